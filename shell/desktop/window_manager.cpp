/*
 * Finds out whether a window manager is present, waits for the frame it puts around the window,
 * and works out the client area that such a frame leaves on the display. The wait asks for the
 * manager first and returns at once without one. The size calculation uses the borders SDL reports
 * at the time of the call, so it accounts for the frame only once the borders are known.
 */
#include "window_manager.h"

#include <SDL_syswm.h>

#include <algorithm>

#if M47_HAVE_X11 && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace m47 {

bool Window_Manager_Runs(SDL_Window* window) {
#if M47_HAVE_X11 && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        // True looks the atom up without creating it, so None means that no client of this X
        // server has ever used the name.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long rest = 0;
        unsigned char* data = nullptr;
        // A length of 1 asks for one 32-bit item, a single window id. A missing property also
        // returns Success, but with a count of 0, so the status alone does not decide.
        const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                              &type, &format, &count, &rest, &data);
        const bool runs = status == Success && data != nullptr && count == 1;
        if (data != nullptr) XFree(data);
        return runs;
    }
#else
    (void)window;
#endif
    return true;
}

void Settle_Window(SDL_Window* window) {
    if (!Window_Manager_Runs(window)) return;
    // The first exposure in the frame decides: the frame's borders are known by then (the
    // manager sets them before it maps the frame). An exposure before the frame leaves a
    // moment for it; without either the app goes on after 400 ms.
    Uint64 until = SDL_GetTicks64() + 400;
    SDL_Event e;
    while (SDL_GetTicks64() < until) {
        const Uint64 now = SDL_GetTicks64();
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(until - now))) continue;
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            int top = 0, left = 0, bottom = 0, right = 0;
            if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left > 0) return;
            // The minimum only ever shortens the wait: an exposure without borders at 50 ms moves
            // the end from 400 to 150 ms, one at 350 ms leaves it at 400.
            until = std::min(until, SDL_GetTicks64() + 100);
        }
    }
}

Client_Size Largest_Client_Size(SDL_Window* window) {
    SDL_Rect usable{0, 0, 0, 0};
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    // A usable area of 1920 by 1040 with borders of 30 above and 5 on the other sides gives 1910
    // by 1005.
    return Client_Size{std::max(usable.w - left - right, 1), std::max(usable.h - top - bottom, 1)};
}

}  // namespace m47
