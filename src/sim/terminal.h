// The monitor beside the panel: the terminal on the serial port, with one line per
// measurement while serial output is on and a black screen while it is off.
#pragma once

#include <string>

#include "boundary/host.h"
#include "panel/layout.h"
#include "setup/unit_setup.h"
#include "sim/sim_state.h"

namespace m47 {

// The serial line of measurement 1..4: its letter, '>' while in alarm (else a space), the
// reading and two spaces.
std::string Terminal_Line(const UnitSetupRecord& u, const Sim_State& sim, int index);

// Draws the monitor picture at (x, y) when TerminalFullRedraw is set (and clears it), then
// the text area, in the panel's terminal text rectangle: cleared and written again at every
// call, with the four lines (in the small font, one small line height apart) while serial
// output is on.
void Draw_Terminal(Host& window, Panel_State& panel, const UnitSetupRecord& u, const Sim_State& sim, int x, int y,
                   const Picture& picture, const Picture& mask);

}  // namespace m47
