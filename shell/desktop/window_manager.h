// The window manager: whether one will arrange the app's window (maximise it) after it is
// mapped, and the window's size once it has.
#pragma once

#include <SDL.h>

namespace m47 {

// On X11: whether a window manager announces itself on the root window
// (_NET_SUPPORTING_WM_CHECK). On other window systems one is assumed.
bool Window_Manager_Runs(SDL_Window* window);

// The size of the window's client area once the window manager has maximised it: the
// first size change, or what the window has after a while; at once without a manager.
void Settle_Window_Size(SDL_Window* window, int& w, int& h);

}  // namespace m47
