#include "window_manager.h"

#include <SDL_syswm.h>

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

}  // namespace m47
