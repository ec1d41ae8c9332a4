#include "desktop_host.h"

#include <SDL.h>
#include <ctime>
#include <utility>

namespace m47 {

Desktop_Host::Desktop_Host(Instrument& instrument, std::string executablePath, int w, int h)
    : Framebuffer_Host(instrument, w, h, MENU_BAR_HEIGHT), executablePath_(std::move(executablePath)) {
    // Only what is presented is drawn: a cycle clears the display four times and writes it
    // three times, and the window shows the last.
    Defer_Drawing(true);
}

void Desktop_Host::Sleep_Ms(int milliseconds) {
    // The callback may be unset. It has to run first because SDL_Delay blocks this thread until
    // the time is up.
    if (onPause) onPause();
    SDL_Delay(static_cast<Uint32>(milliseconds));
}

std::int64_t Desktop_Host::Calendar_Seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace m47
