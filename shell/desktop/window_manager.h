// Whether a window manager will arrange the app's window (maximise it) after it is mapped.
#pragma once

#include <SDL.h>

namespace m47 {

// On X11: whether a window manager announces itself on the root window
// (_NET_SUPPORTING_WM_CHECK). On other window systems one is assumed.
bool Window_Manager_Runs(SDL_Window* window);

}  // namespace m47
