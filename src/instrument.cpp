/*
 * Keeps one static Instrument; resetting assigns over it, so references stay valid.
 */
#include "instrument.h"

namespace m47 {

namespace {
Instrument g_instrument;
}

Instrument& The_Instrument() { return g_instrument; }

void Reset_Instrument() { g_instrument = Instrument{}; }

}  // namespace m47
