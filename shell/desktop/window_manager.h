// The window manager: whether one will put a frame around the app's window after it is
// mapped, and waiting for it to do so.
#pragma once

#include <SDL.h>

#include "panel/layout.h"

namespace m47 {

// On X11: whether a window manager announces itself on the root window
// (_NET_SUPPORTING_WM_CHECK). On other window systems one is assumed.
bool Window_Manager_Runs(SDL_Window* window);

// Waits until the window manager has mapped the window in its frame, so that the frame's
// borders are known: until the first exposure with borders, or a moment at most; at once
// without a manager.
void Settle_Window(SDL_Window* window);

// The largest client area the usable area of the window's display holds with the window's
// frame around it.
Client_Size Largest_Client_Size(SDL_Window* window);

}  // namespace m47
