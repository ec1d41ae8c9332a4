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
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long rest = 0;
        unsigned char* data = nullptr;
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

void Settle_Window_Size(SDL_Window* window, int& w, int& h) {
    if (Window_Manager_Runs(window)) {
        Uint64 until = SDL_GetTicks64() + 400;
        SDL_Event e;
        while (SDL_GetTicks64() < until) {
            const Uint64 now = SDL_GetTicks64();
            if (!SDL_WaitEventTimeout(&e, static_cast<int>(until - now))) continue;
            if (e.type == SDL_QUIT) break;
            // The manager may move and size the window in several steps: take the last.
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)) {
                until = std::min(until, SDL_GetTicks64() + 30);
            }
        }
    }
    SDL_GetWindowSize(window, &w, &h);
}

}  // namespace m47
