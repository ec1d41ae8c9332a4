// m47qv: the instrument's panel in an SDL2 window; this file is the app and its event loop.
//
// The window is drawn by the software canvas; SDL only shows the framebuffer and delivers
// the mouse and the keyboard. The loop sleeps until the next event or the next timer that
// falls due, and copies to the window only the part of the picture that was drawn on.
// Beside it: where the files are (paths), the keyboard's keys and their hints (keyboard),
// the menu bar and the About box (about_box), putting the picture on the screen
// (presenter), and the window manager's part (window_manager).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "about_box.h"
#include "desktop_host.h"
#include "keyboard.h"
#include "panel/keys.h"
#include "paths.h"
#include "posix_files.h"
#include "presenter.h"
#include "raster/software_canvas.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/text.h"
#include "single_instance.h"
#include "window_manager.h"

namespace {

using namespace m47;

constexpr char TITLE[] = "Velmoran M47QV";

class App {
public:
    App(SDL_Window* window, int clientWidth, int clientHeight)
        : window_(window), host_(in_, Instrument_Executable_Path(), clientWidth, clientHeight), presenter_(window) {
        trace_ = std::getenv("M47QV_TRACE") != nullptr;
        zoom_ = Load_Zoom();
        host_.onPanelTick = [this] { Instrument_Panel_Tick(host_, in_); };
        host_.onPause = [this] { Present_If_Changed(); };
        host_.onMessageBox = [this](std::string_view text, std::string_view caption) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, std::string(caption).c_str(), std::string(text).c_str(),
                                     window_);
        };
        if (zoom_ > 1) Apply_Zoom();
    }

    void Start() {
        Draw_Menu_Bar(host_.Frame());
        host_.Mark_Dirty();
        // Every pause of the instrument shows what it drew first (the start-up lines).
        Instrument_Create(host_, in_, files_);
        Instrument_Paint(host_, in_, host_.Client_Width(), host_.Client_Height());
        Trace("client %d %d", host_.Client_Width(), host_.Client_Height());
        Present_If_Changed();
        // The timers start now: the first panel tick ends its first second, as a window
        // timer's first message comes one period after it is set.
        timerClock_ = SDL_GetTicks64() + TIMER_SECOND_MS - TIMER_BLINK_MS;
    }

    // Runs until the window is closed; returns the exit status.
    int Run() {
        for (;;) {
            Run_Timers();
            if (instance_ && instance_->Raise_Requested()) Raise();
            Present_If_Changed();
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, Wait_Ms())) {
                // The ticks that fell due while the loop slept come first, in their order.
                Run_Timers();
                do {
                    if (!Handle(e)) {
                        Close();
                        return 0;
                    }
                } while (SDL_PollEvent(&e));
            }
        }
    }

    void Set_Instance(Single_Instance* instance) { instance_ = instance; }

private:
    // ---- timers -------------------------------------------------------------------------

    // The instrument's clock catches up with the real one: the ticks that fell due run in
    // their order.
    void Run_Timers() {
        const Uint64 now = SDL_GetTicks64();
        if (now <= timerClock_) return;
        // After a long stop (a suspended machine) the timers go on from now.
        const Uint64 elapsed = std::min<Uint64>(now - timerClock_, SCHEDULER_HORIZON_MS);
        timerClock_ = now;
        Instrument_Advance(host_, in_, static_cast<std::int64_t>(elapsed));
        Trace_Display();
    }

    // Until the next tick whose effect can be seen; the ticks before it only count down, and
    // run, in their order, when the loop wakes (for that tick or for an event).
    Uint32 Wait_Ms() const {
        const Uint64 now = SDL_GetTicks64();
        const Uint64 due = timerClock_ + static_cast<Uint64>(Instrument_Next_Due_Ms(in_));
        return due > now ? static_cast<Uint32>(due - now) : 0;
    }

    // ---- events -------------------------------------------------------------------------

    bool Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
                if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Instrument_Moved_Or_Sized(host_, in_);
                }
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    host_.Mark_Dirty();
                    presenter_.Mark_Stale();
                }
                return true;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) Mouse_Down(Window_Point(e.button.x, e.button.y), e.button.clicks);
                return true;
            case SDL_MOUSEMOTION:
                Mouse_Move(Window_Point(e.motion.x, e.motion.y));
                return true;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Mouse_Up(Window_Point(e.button.x, e.button.y));
                return true;
            case SDL_KEYDOWN: Key_Down(e.key); return true;
            case SDL_KEYUP: Key_Up(e.key); return true;
            default: return true;
        }
    }

    Point Window_Point(int x, int y) const { return Point{x / zoom_, y / zoom_}; }

    void Mouse_Down(Point p, int clicks) {
        if (about_) {
            About_Click(p);
            return;
        }
        if (p.y < MENU_BAR_HEIGHT) {
            if (p.x < About_Label_Width()) Open_About();
            return;
        }
        const int key = host_.Key_At(p);
        if (key == 0) return;
        held_ = key;
        heldInside_ = true;
        // A second click soon after the first is a double click, which the keys ignore.
        heldIsDoubleClick_ = clicks % 2 == 0;
        host_.Draw_Key(key, true, p);
    }

    void Mouse_Move(Point p) {
        if (held_ == 0) return;
        const bool inside = host_.Key_At(p) == held_;
        if (inside != heldInside_) {
            heldInside_ = inside;
            host_.Draw_Key(held_, inside, p);
        }
    }

    void Mouse_Up(Point p) {
        if (held_ == 0) return;
        const int key = held_;
        const bool inside = host_.Key_At(p) == key;
        held_ = 0;
        if (heldInside_) host_.Draw_Key(key, false, p);
        if (inside && !heldIsDoubleClick_) {
            Instrument_Key_Command(host_, in_, key);
            Trace_Display();
        }
    }

    void Key_Down(const SDL_KeyboardEvent& k) {
        const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
        if (about_) {
            if (k.keysym.sym == SDLK_ESCAPE || k.keysym.sym == SDLK_RETURN) Close_About();
            return;
        }
        if (ctrl && k.keysym.sym == SDLK_c) {
            SDL_SetClipboardText(Windows1252_To_Utf8(Instrument_Display_Text(in_)).c_str());
            return;
        }
        if (ctrl && (k.keysym.sym == SDLK_PLUS || k.keysym.sym == SDLK_EQUALS || k.keysym.sym == SDLK_KP_PLUS)) {
            Set_Zoom(zoom_ + 1);
            return;
        }
        if (ctrl && (k.keysym.sym == SDLK_MINUS || k.keysym.sym == SDLK_KP_MINUS)) {
            Set_Zoom(zoom_ - 1);
            return;
        }
        if (k.keysym.sym == SDLK_F12 || k.keysym.sym == SDLK_h) {
            if (k.repeat == 0) {
                hints_ = !hints_;
                host_.Mark_Dirty();
            }
            return;
        }
        if (k.repeat != 0 || held_ != 0) return;
        if (const Keyboard_Key* kk = Find_Keyboard_Key(k.keysym.sym)) {
            const int window = Key_Window_Of(kk->key);
            keyboardHeld_ = window;
            keyboardSym_ = k.keysym.sym;
            host_.Draw_Key(window, true, host_.Press_Point(kk->key));
        }
    }

    void Key_Up(const SDL_KeyboardEvent& k) {
        if (keyboardHeld_ == 0 || k.keysym.sym != keyboardSym_) return;
        const int window = keyboardHeld_;
        keyboardHeld_ = 0;
        host_.Draw_Key(window, false, Point{});
        Instrument_Key_Command(host_, in_, window);
        Trace_Display();
    }

    // ---- zoom ---------------------------------------------------------------------------

    void Set_Zoom(int zoom) {
        zoom = std::clamp(zoom, 1, MAX_ZOOM);
        if (zoom == zoom_) return;
        zoom_ = zoom;
        Save_Zoom(zoom_);
        Apply_Zoom();
    }

    void Apply_Zoom() {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
        SDL_SetWindowSize(window_, host_.Frame().width * zoom_, host_.Frame().height * zoom_);
        host_.Mark_Dirty();
        presenter_.Mark_Stale();
    }

    // ---- the About box -------------------------------------------------------------------

    void Open_About() {
        about_ = true;
        host_.Mark_Dirty();
    }
    void Close_About() {
        about_ = false;
        host_.Mark_Dirty();
    }
    void About_Click(Point p) {
        const Rect ok = About_Ok_Rect(host_.Frame());
        if (p.x >= ok.left && p.x < ok.right && p.y >= ok.top && p.y < ok.bottom) Close_About();
    }

    // ---- presenting ---------------------------------------------------------------------

    // What was drawn since the last time, on the screen now.
    void Present_If_Changed() {
        const Rect changed = host_.Take_Dirty();
        if (changed.right > changed.left && changed.bottom > changed.top) Show(changed);
    }

    // Shows a rectangle of the framebuffer, with the About box and the hints over it when
    // shown.
    void Show(Rect changed) {
        const Framebuffer* shown = &host_.Frame();
        if (about_ || hints_) {
            composed_ = host_.Frame();
            Software_Canvas dc(composed_, Embedded_Pictures());
            if (hints_) Draw_Hints(dc, host_);
            if (about_) Draw_About_Box(dc, composed_);
            shown = &composed_;
            changed = Rect{0, 0, shown->width, shown->height};
        }
        if (!presenter_.Show(*shown, changed, zoom_)) return;
        if (!presented_) {
            presented_ = true;
            Trace("first frame");
        }
    }

    void Raise() {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    // ---- exit ---------------------------------------------------------------------------

    void Close() {
        Window_Placement placement;
        const Uint32 flags = SDL_GetWindowFlags(window_);
        placement.showCommand = (flags & SDL_WINDOW_MINIMIZED) ? 2 : (flags & SDL_WINDOW_MAXIMIZED) ? 3 : 1;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        placement.normalPosition = Rect{x, y, x + w, y + h};
        Instrument_Close(host_, in_, files_, placement, true);
        Trace("closed");
    }

    // ---- tracing for the end-to-end tests -------------------------------------------------

    template <typename... A>
    void Trace(const char* format, A... a) const {
        if (!trace_) return;
        std::printf(format, a...);
        std::printf("\n");
        std::fflush(stdout);
    }

    void Trace_Display() {
        if (!trace_) return;
        const std::string line = Windows1252_To_Utf8(Instrument_Display_Text(in_));
        if (line == lastTraced_) return;
        lastTraced_ = line;
        Trace("display \"%s\"", line.c_str());
    }

    SDL_Window* window_;
    Instrument in_;
    Desktop_Host host_;
    Presenter presenter_;
    Posix_File_System files_;
    Single_Instance* instance_ = nullptr;
    Framebuffer composed_;
    Uint64 timerClock_ = 0;  // the real time the instrument's clock has reached
    int zoom_ = 1;
    int held_ = 0;
    bool heldInside_ = false;
    bool heldIsDoubleClick_ = false;
    int keyboardHeld_ = 0;
    SDL_Keycode keyboardSym_ = 0;
    bool about_ = false;
    bool hints_ = false;
    bool trace_ = false;
    bool presented_ = false;
    std::string lastTraced_;
};

}  // namespace

namespace {

// Starts SDL's video on a driver that shows a window: the one the user chose with
// SDL_VIDEODRIVER, or else x11 when DISPLAY is set and wayland when WAYLAND_DISPLAY is set.
// SDL on its own would fall back to a driver without a screen (offscreen), and the app
// would run where nobody sees it. Says why and returns false when there is none.
bool Start_Video() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0') {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        std::fprintf(stderr, "m47qv: no display to open a window on (%s); run the headless simulator m47qv-script instead\n",
                     SDL_GetError());
        return false;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasDisplay = display != nullptr && *display != '\0';
    const bool hasWayland = wayland != nullptr && *wayland != '\0';
    for (const char* driver : {hasDisplay ? "x11" : nullptr, hasWayland ? "wayland" : nullptr}) {
        if (driver == nullptr) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    }
    std::fprintf(stderr,
                 "m47qv: no display could be opened (DISPLAY %s%s%s, WAYLAND_DISPLAY %s%s%s); run the headless "
                 "simulator m47qv-script instead\n",
                 hasDisplay ? "'" : "", hasDisplay ? display : "unset", hasDisplay ? "'" : "", hasWayland ? "'" : "",
                 hasWayland ? wayland : "unset", hasWayland ? "'" : "");
    return false;
}

// The directory of the instrument's files, as one name for every way of writing it.
std::string Files_Directory() {
    const std::string exe = Instrument_Executable_Path();
    const std::string directory = exe.substr(0, exe.rfind('/'));
    char* real = ::realpath(directory.c_str(), nullptr);
    if (real == nullptr) return directory;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

}  // namespace

int main(int, char**) {
    struct timespec started {};
    ::clock_gettime(CLOCK_REALTIME, &started);

    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface as the window system's own shared-memory image, not a texture of a
    // 3D renderer: the app sends a few small rectangles a second, and a 3D driver (a software
    // one under Xvfb) would cost far more memory and time than it saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!Start_Video()) return 1;

    // One copy per display and per directory of files: a second start on this display
    // brings the first to the front; one on another display with the same files is refused.
    const std::string files = Files_Directory();
    Single_Instance instance;
    switch (instance.Claim(Display_Key(SDL_GetCurrentVideoDriver()), files)) {
        case Single_Instance::Claim_Result::Claimed: break;
        case Single_Instance::Claim_Result::Raised: SDL_Quit(); return 0;
        case Single_Instance::Claim_Result::Files_In_Use:
            std::fprintf(stderr, "m47qv: a copy on another display keeps its files in %s; close it first\n",
                         files.c_str());
            SDL_Quit();
            return 1;
    }
    // Temporaries of a save that was killed, left by an earlier run; this copy alone writes
    // these files now.
    static constexpr const char* FILE_NAMES[] = {SETUP_FILE_NAME, SYSTEM_FILE_NAME, PLACEMENT_FILE_NAME};
    Posix_File_System().Remove_Stale_Temporaries(files, FILE_NAMES, started);

    SDL_Window* window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024,
                                          700 + MENU_BAR_HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED);
    if (window == nullptr) {
        std::fprintf(stderr, "m47qv: cannot open a window (%s); run the headless simulator m47qv-script instead\n",
                     SDL_GetError());
        SDL_Quit();
        return 1;
    }
    int w = 0, h = 0;
    Settle_Window_Size(window, w, h);
    int status = 0;
    {
        App app(window, std::max(w, 1), std::max(h - MENU_BAR_HEIGHT, 1));
        app.Set_Instance(&instance);
        app.Start();
        status = app.Run();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
