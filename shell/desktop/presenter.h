// Puts the picture on the screen: copies the changed part of a framebuffer to the SDL
// window's surface at the zoom factor and sends that part to the screen.
#pragma once

#include <SDL.h>

#include "raster/software_canvas.h"

namespace m47 {

class Presenter {
public:
    explicit Presenter(SDL_Window* window) : window_(window) {}

    // The window surface is new or was uncovered: the next Show fills it all, the margin
    // beside the picture too.
    void Mark_Stale() { windowStale_ = true; }

    // Shows the rectangle `changed` of the framebuffer; false when the window has no
    // surface to show it on.
    bool Show(const Framebuffer& shown, Rect changed, int zoom);

private:
    SDL_Window* window_;
    bool windowStale_ = true;
};

}  // namespace m47
