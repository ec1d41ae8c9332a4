// m47qv: the instrument's panel in an SDL2 window.
//
// The window is drawn by the software canvas; SDL only shows the framebuffer and delivers
// the mouse and the keyboard. The loop sleeps until the next event or the next timer that
// falls due, and copies to the window only the part of the picture that was drawn on.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "desktop_host.h"
#include "instrument.h"
#include "menus/keys.h"
#include "panel/display.h"
#include "panel/layout.h"
#include "panel/pictures.h"
#include "posix_files.h"
#include "raster/software_canvas.h"
#include "shell/lifecycle.h"
#include "shell/text.h"
#include "single_instance.h"
#include "window_manager.h"
#include "sim/cycle.h"

namespace {

using namespace m47;

constexpr char TITLE[] = "Velmoran M47QV";
constexpr int MAX_ZOOM = 4;
constexpr std::uint32_t MENU_BAR_COLOR = 0xD4D0C8;

std::string Executable_Path() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.empty() ? std::string("./m47qv") : path;
}

void Make_Directories(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// The instrument keeps its files beside the executable. Installed where the user cannot
// write (a package puts it in /usr/bin), it keeps them in the user's data directory instead,
// so that the configuration is still saved.
std::string Instrument_Executable_Path() {
    const std::string exe = Executable_Path();
    const std::string dir = exe.substr(0, exe.rfind('/'));
    if (::access(dir.c_str(), W_OK) == 0) return exe;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string data = xdg && *xdg ? std::string(xdg) : (home ? std::string(home) + "/.local/share" : std::string());
    if (data.empty()) return exe;
    Make_Directories(data + "/m47qv");
    return data + "/m47qv/m47qv";
}

// The zoom factor is the desktop app's own setting, kept in the user's configuration.
std::string Settings_Path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string dir = xdg && *xdg ? xdg : (home ? std::string(home) + "/.config" : std::string());
    return dir.empty() ? std::string() : dir + "/m47qv/desktop.cfg";
}

int Load_Zoom() {
    std::ifstream f(Settings_Path());
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind("zoom=", 0) == 0) return std::clamp(std::atoi(line.c_str() + 5), 1, MAX_ZOOM);
    }
    return 1;
}

void Save_Zoom(int zoom) {
    const std::string path = Settings_Path();
    if (path.empty()) return;
    Make_Directories(path.substr(0, path.rfind('/')));
    std::ofstream(path) << "zoom=" << zoom << "\n";
}

struct Keyboard_Key {
    SDL_Keycode sym;
    int key;
    const char* hint;
};
constexpr Keyboard_Key KEYBOARD[] = {
    {SDLK_F1, KEY_MEASURE, "F1"},   {SDLK_F2, KEY_SETPOINT, "F2"}, {SDLK_F3, KEY_RELAYS, "F3"},
    {SDLK_F4, KEY_OUTPUTS, "F4"},   {SDLK_F5, KEY_CALIBRATE, "F5"}, {SDLK_F6, KEY_MENUS, "F6"},
    {SDLK_UP, KEY_UP, "^"},         {SDLK_RIGHT, KEY_RIGHT, ">"},   {SDLK_DOWN, KEY_DOWN, "v"},
    {SDLK_LEFT, KEY_LEFT, "<"},     {SDLK_RETURN, KEY_OK, "Enter"}, {SDLK_KP_ENTER, KEY_OK, "Enter"},
};

class App {
public:
    App(SDL_Window* window, int clientWidth, int clientHeight)
        : window_(window), host_(Instrument_Executable_Path(), clientWidth, clientHeight) {
        trace_ = std::getenv("M47QV_TRACE") != nullptr;
        zoom_ = Load_Zoom();
        host_.onPanelTick = [this] { Run_Measurement_Cycle(host_); };
        host_.onPause = [this] { Present_If_Changed(); };
        host_.onMessageBox = [this](std::string_view text, std::string_view caption) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, std::string(caption).c_str(), std::string(text).c_str(),
                                     window_);
        };
        if (zoom_ > 1) Apply_Zoom();
    }

    void Start() {
        Draw_Menu_Bar();
        // Every pause of the instrument shows what it drew first (the start-up lines).
        Instrument_Create(host_, files_);
        Instrument_Paint(host_, host_.Client_Width(), host_.Client_Height());
        Trace("client %d %d", host_.Client_Width(), host_.Client_Height());
        Present_If_Changed();
        const Uint64 now = SDL_GetTicks64();
        nextSecond_ = now + TIMER_SECOND_MS;
        nextBlink_ = now + TIMER_BLINK_MS;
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

    void Run_Timers() {
        const Uint64 now = SDL_GetTicks64();
        // The blink timer only counts down an armed countdown; while it rests at -1 its
        // ticks change nothing, so the loop sleeps through them and keeps their phase.
        while (nextBlink_ <= now) {
            if (nextSecond_ <= nextBlink_) Second_Tick();
            if (Blink_Timer_Tick()) Instrument_Blink_Tick(host_);
            nextBlink_ += TIMER_BLINK_MS;
            if (The_Instrument().display.BlinkCountdown < 0) {
                while (nextBlink_ <= now) nextBlink_ += TIMER_BLINK_MS;
            }
        }
        if (nextSecond_ <= now) Second_Tick();
        // After a long stop (a suspended machine) the timers go on from now.
        if (nextSecond_ + 10 * TIMER_SECOND_MS < now) nextSecond_ = now + TIMER_SECOND_MS;
    }

    void Second_Tick() {
        Run_Measurement_Cycle(host_);
        nextSecond_ += TIMER_SECOND_MS;
        Trace_Display();
    }

    // Until the next tick that does something: the panel tick, or the blink tick that brings
    // an armed countdown to 0. The blink ticks before it only count down; they run, in their
    // order, when the loop wakes (for that tick, the panel tick or an event).
    Uint32 Wait_Ms() const {
        const Uint64 now = SDL_GetTicks64();
        Uint64 due = nextSecond_;
        const int countdown = The_Instrument().display.BlinkCountdown;
        if (countdown > 0) due = std::min(due, nextBlink_ + static_cast<Uint64>(countdown - 1) * TIMER_BLINK_MS);
        return due > now ? static_cast<Uint32>(due - now) : 0;
    }

    // ---- events -------------------------------------------------------------------------

    bool Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
                if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Instrument_Moved_Or_Sized(host_);
                }
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    host_.Mark_Dirty();
                    windowStale_ = true;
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
            Instrument_Key_Command(host_, key);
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
            SDL_SetClipboardText(Windows1252_To_Utf8(Display_Text()).c_str());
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
        for (const Keyboard_Key& kk : KEYBOARD) {
            if (kk.sym != k.keysym.sym) continue;
            const int window = Key_Window_Of(kk.key);
            keyboardHeld_ = window;
            keyboardSym_ = k.keysym.sym;
            host_.Draw_Key(window, true, host_.Press_Point(kk.key));
            return;
        }
    }

    void Key_Up(const SDL_KeyboardEvent& k) {
        if (keyboardHeld_ == 0 || k.keysym.sym != keyboardSym_) return;
        const int window = keyboardHeld_;
        keyboardHeld_ = 0;
        host_.Draw_Key(window, false, Point{});
        Instrument_Key_Command(host_, window);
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
        windowStale_ = true;
    }

    // ---- the menu bar and the About box --------------------------------------------------

    static int About_Label_Width() { return 8 + 5 * 7 + 8; }

    void Draw_Menu_Bar() {
        Software_Canvas dc(host_.Frame(), Embedded_Pictures());
        dc.Fill_Rect(Rect{0, 0, host_.Frame().width, MENU_BAR_HEIGHT}, MENU_BAR_COLOR);
        dc.Set_Bk_Mode(Bk_Mode::Transparent);
        dc.Text_Out(8, 2, "ABOUT");
        host_.Mark_Dirty();
    }

    Rect About_Rect() const {
        const int w = 246, h = 177;
        const int x = (host_.Frame().width - w) / 2, y = (host_.Frame().height - h) / 2;
        return Rect{x, y, x + w, y + h};
    }
    Rect About_Ok_Rect() const {
        const Rect r = About_Rect();
        return Rect{r.left + 28, r.top + 150, r.left + 103, r.top + 171};
    }

    void Open_About() {
        about_ = true;
        host_.Mark_Dirty();
    }
    void Close_About() {
        about_ = false;
        host_.Mark_Dirty();
    }
    void About_Click(Point p) {
        const Rect ok = About_Ok_Rect();
        if (p.x >= ok.left && p.x < ok.right && p.y >= ok.top && p.y < ok.bottom) Close_About();
    }

    void Draw_About(Canvas& dc) const {
        const Rect r = About_Rect();
        dc.Box(r, 0xC8D0D4, COLOR_BLACK, 1);
        dc.Fill_Rect(Rect{r.left + 1, r.top + 1, r.right - 1, r.top + 20}, Rgb(0, 0, 128));
        dc.Set_Bk_Mode(Bk_Mode::Transparent);
        dc.Set_Text_Color(COLOR_WHITE);
        dc.Text_Out(r.left + 6, r.top + 2, "About M47Demo");
        dc.Set_Text_Color(COLOR_BLACK);
        dc.Box(Rect{r.left + 36, r.top + 34, r.left + 208, r.top + 125}, 0xC8D0D4, Rgb(128, 128, 128), 1);
        dc.Text_Out(r.left + 60, r.top + 46, "   M47QV Demo");
        dc.Text_Out(r.left + 80, r.top + 66, "Version 1.00");
        dc.Text_Out(r.left + 56, r.top + 86, "Simulator of the");
        dc.Text_Out(r.left + 52, r.top + 104, "analyzer's panel");
        const Rect ok = About_Ok_Rect();
        dc.Box(ok, 0xC8D0D4, COLOR_BLACK, 1);
        dc.Text_Out(ok.left + 30, ok.top + 3, "OK");
        const Rect credits{r.left + 124, ok.top, r.left + 199, ok.bottom};
        dc.Box(credits, 0xC8D0D4, Rgb(128, 128, 128), 1);
        dc.Text_Out(credits.left + 10, credits.top + 3, "Credits");
    }

    void Draw_Hints(Canvas& dc) const {
        dc.Set_Bk_Mode(Bk_Mode::Opaque);
        dc.Set_Bk_Color(COLOR_YELLOW);
        dc.Set_Text_Color(COLOR_BLACK);
        for (const Keyboard_Key& kk : KEYBOARD) {
            if (kk.sym == SDLK_KP_ENTER) continue;
            const int window = Key_Window_Of(kk.key);
            const Rect r = host_.Key_Rect(window);
            Point p{r.left + 2, r.bottom - 16};
            if (window == KEY_ARROWS) {
                // Just outside the diamond, on the side of its arrow.
                const Point a = Arrow_Point(kk.key);
                const int cx = r.left + ARROWS_HALF + (a.x - ARROWS_HALF) * 2 / 3;
                const int cy = r.top + ARROWS_HALF + (a.y - ARROWS_HALF) * 2 / 3;
                p = Point{cx - 3, cy - 8};
            }
            dc.Text_Out(p.x, p.y, kk.hint);
        }
        dc.Set_Bk_Color(MENU_BAR_COLOR);
        dc.Text_Out(About_Label_Width() + 8, 2, "F1-F6 keys  arrows  Enter=OK  Ctrl+C copy  Ctrl+/- zoom  F12 hints");
    }

    // ---- presenting ---------------------------------------------------------------------

    // What was drawn since the last time, on the screen now.
    void Present_If_Changed() {
        const Rect changed = host_.Take_Dirty();
        if (changed.right > changed.left && changed.bottom > changed.top) Show(changed);
    }

    // Copies a rectangle of the framebuffer (with the About box and the hints over it, when
    // shown) to the window surface at the zoom factor, and sends that part to the screen.
    void Show(Rect changed) {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target == nullptr) return;
        Framebuffer* shown = &host_.Frame();
        if (about_ || hints_) {
            composed_ = host_.Frame();
            Software_Canvas dc(composed_, Embedded_Pictures());
            if (hints_) Draw_Hints(dc);
            if (about_) Draw_About(dc);
            shown = &composed_;
            changed = Rect{0, 0, shown->width, shown->height};
        }
        if (windowStale_) {
            // The window surface is new or was uncovered: the margin beside the picture too.
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 128, 128, 128));
            changed = Rect{0, 0, shown->width, shown->height};
        }
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(shown->pixels.data(), shown->width, shown->height, 32,
                                                                 shown->width * 4, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr) return;
        SDL_Rect from{changed.left, changed.top, changed.Width(), changed.Height()};
        SDL_Rect to{changed.left * zoom_, changed.top * zoom_, changed.Width() * zoom_, changed.Height() * zoom_};
        if (zoom_ == 1) {
            SDL_BlitSurface(source, &from, target, &to);
        } else {
            SDL_BlitScaled(source, &from, target, &to);
        }
        SDL_FreeSurface(source);
        if (windowStale_) {
            SDL_UpdateWindowSurface(window_);
            windowStale_ = false;
        } else if (to.w > 0 && to.h > 0) {
            SDL_UpdateWindowSurfaceRects(window_, &to, 1);
        }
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
        Instrument_Close(host_, files_, placement, true);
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
        const std::string line = Windows1252_To_Utf8(Display_Text());
        if (line == lastTraced_) return;
        lastTraced_ = line;
        Trace("display \"%s\"", line.c_str());
    }

    SDL_Window* window_;
    Desktop_Host host_;
    Posix_File_System files_;
    Single_Instance* instance_ = nullptr;
    Framebuffer composed_;
    Uint64 nextSecond_ = 0;
    Uint64 nextBlink_ = 0;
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
    bool windowStale_ = true;
    std::string lastTraced_;
};

// The size of the window's client area once the window manager has maximised it: the
// first size change, or what the window has after a while; at once without a manager.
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

}  // namespace

int main(int, char**) {
    Single_Instance instance;
    if (!instance.Claim(Instance_Name())) return 0;

    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface as the window system's own shared-memory image, not a texture of a
    // 3D renderer: the app sends a few small rectangles a second, and a 3D driver (a software
    // one under Xvfb) would cost far more memory and time than it saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "m47qv: no display to open a window on (%s); run the headless simulator m47qv-script instead\n",
                     SDL_GetError());
        return 1;
    }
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
