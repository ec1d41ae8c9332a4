// m47qv: the instrument's panel in an SDL2 window; this file is the app and its event loop.
//
// The panel is laid out once, at its natural size (the smallest client area in which its
// parts lie apart), and drawn by the software canvas into a framebuffer of that size with
// the menu bar above it. SDL only shows the framebuffer, scaled to fit the window, and
// delivers the mouse and the keyboard. The loop sleeps until the next event or the next
// timer that falls due, and sends to the window only what changed.
// Beside it: where the files are (paths), the keyboard's keys and their hints (keyboard),
// the menu bar (menu_bar), the About box (about_box), the user guide's opening with
// xdg-open (open_document), the picture fitted to the window
// (view, damage, presenter), the window's sizes (window_size) and the window manager's
// part (window_manager).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "about_box.h"
#include "desktop_host.h"
#include "keyboard.h"
#include "m47/version.h"
#include "menu_bar.h"
#include "open_document.h"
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
#include "window_size.h"

namespace {

using namespace m47;

constexpr char TITLE[] = "Velmoran M47QV";
constexpr Uint64 NOTICE_MS = 1500;        // how long "Copied" stays
constexpr Uint64 LONG_NOTICE_MS = 10000;  // and a notice with a path to read

// The framebuffer's size: the menu bar over the panel's natural client area.
Client_Size Frame_Size(Client_Size natural) { return Client_Size{natural.width, natural.height + MENU_BAR_HEIGHT}; }

bool Same_Size(Client_Size a, Client_Size b) { return a.width == b.width && a.height == b.height; }

class App {
public:
    App(SDL_Window* window, Client_Size natural, const std::string& filesDirectory, std::string guide)
        : window_(window),
          host_(in_, filesDirectory + "/m47qv", natural.width, natural.height),
          presenter_(window, MENU_BAR_HEIGHT),
          frameSize_(Frame_Size(natural)),
          guide_(std::move(guide)) {
        trace_ = std::getenv("M47QV_TRACE") != nullptr;
        Trace("files %s", filesDirectory.c_str());
        Trace("guide %s", guide_.c_str());
        host_.onPanelTick = [this] { Instrument_Panel_Tick(host_, in_); };
        host_.onPause = [this] { Present_If_Changed(); };
        host_.onMessageBox = [this](std::string_view text, std::string_view caption) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, std::string(caption).c_str(), std::string(text).c_str(),
                                     window_);
        };
    }

    // Once the window manager has framed the window: the remembered size when it still fits
    // the screen, else the fitted size (the window was opened at a guess without the frame).
    void Open_At_Start_Size(std::optional<Client_Size> remembered) {
        const Client_Size largest = Largest_Client_Size(window_);
        const Client_Size wanted =
            remembered && Fits_Within(*remembered, largest) ? *remembered : Fitted_Window_Size(frameSize_, largest);
        if (!Same_Size(wanted, Window_Size())) Resize_To(wanted);
    }

    void Start() {
        Draw_Menu_Bar(host_.Frame());
        host_.Mark_Dirty();
        // Every pause of the instrument shows what it drew first (the start-up lines).
        Instrument_Create(host_, in_, files_);
        Trace("client %d %d", host_.Client_Width(), host_.Client_Height());
        Instrument_Paint(host_, in_, host_.Client_Width(), host_.Client_Height());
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
            End_Notice_When_Due();
            Present_If_Changed();
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, Wait_Ms())) {
                // The ticks that fell due while the loop slept come first, in their order.
                Run_Timers();
                do {
                    if (!Handle(e) || quit_) {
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
        Uint64 due = timerClock_ + static_cast<Uint64>(Instrument_Next_Due_Ms(in_));
        if (noticeUntil_ != 0) due = std::min(due, noticeUntil_);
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

    // The framebuffer point under a window point; in the margin beside the picture, a
    // point outside the framebuffer, on no key and no menu.
    Point Window_Point(int x, int y) const { return presenter_.Frame_Point(Point{x, y}).value_or(Point{-1, -1}); }

    void Mouse_Down(Point p, int clicks) {
        if (about_) {
            About_Click(p);
            return;
        }
        if (openMenu_ != MENU_NONE) {
            Menu_Click(p);
            return;
        }
        if (p.y >= 0 && p.y < MENU_BAR_HEIGHT) {
            Open_Menu(Menu_At(p), p);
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
        if (openMenu_ != MENU_NONE) {
            Menu_Hover(p);
            return;
        }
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
        if (inside && !heldIsDoubleClick_) Key_Command(key);
    }

    // A completed press of a key window; traced with the key it gives (for the arrow
    // cluster the arrow its hit test chose).
    void Key_Command(int key) {
        Trace("key %d", key == KEY_ARROWS ? Instrument_Pressed_Arrow(in_) : key);
        Instrument_Key_Command(host_, in_, key);
        Trace_Display();
    }

    void Key_Down(const SDL_KeyboardEvent& k) {
        const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
        const SDL_Keycode sym = k.keysym.sym;
        if (ctrl && sym == SDLK_q) {
            quit_ = true;
            return;
        }
        if (about_) {
            if (sym == SDLK_ESCAPE || sym == SDLK_RETURN || sym == SDLK_KP_ENTER) Close_About();
            return;
        }
        if (openMenu_ != MENU_NONE) {
            if (sym == SDLK_ESCAPE) Close_Menu();
            return;
        }
        if (ctrl && sym == SDLK_c) {
            SDL_SetClipboardText(Windows1252_To_Utf8(Instrument_Display_Text(in_)).c_str());
            Show_Notice("Copied");
            return;
        }
        if (ctrl && (sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS)) {
            Step_Size(+1);
            return;
        }
        if (ctrl && (sym == SDLK_MINUS || sym == SDLK_KP_MINUS)) {
            Step_Size(-1);
            return;
        }
        if (ctrl && (sym == SDLK_0 || sym == SDLK_KP_0)) {
            Resize_To(Fitted_Window_Size(frameSize_, Largest_Client_Size(window_)));
            return;
        }
        if (sym == SDLK_F12 || sym == SDLK_h) {
            if (k.repeat == 0) Toggle_Hints();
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
        Key_Command(window);
    }

    // ---- the window's size ----------------------------------------------------------------

    Client_Size Window_Size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return Client_Size{w, h};
    }

    // Ctrl+plus, Ctrl+minus: a whole factor up or down, never beyond the usable area.
    void Step_Size(int step) {
        const Client_Size now = Window_Size();
        const Client_Size wanted = Stepped_Window_Size(frameSize_, now, step, Largest_Client_Size(window_));
        if (!Same_Size(wanted, now)) Resize_To(wanted);
    }

    // Sizes the window's client area, keeping the window's middle where it is as far as the
    // usable area allows. The picture is fitted again when the size change arrives.
    void Resize_To(Client_Size size) {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        const Client_Size old = Window_Size();
        SDL_Rect usable{0, 0, 0, 0};
        const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
        const auto place = [](int at, int oldExtent, int extent, int low, int high) {
            const int wanted = at + (oldExtent - extent) / 2;
            return high - extent < low ? low : std::clamp(wanted, low, high - extent);
        };
        x = place(x, old.width, size.width, usable.x + left, usable.x + usable.w - right);
        y = place(y, old.height, size.height, usable.y + top, usable.y + usable.h - bottom);
        SDL_SetWindowSize(window_, size.width, size.height);
        SDL_SetWindowPosition(window_, x, y);
        presenter_.Mark_Stale();
    }

    // What is remembered at exit: the size the window has when it is not the one it opens
    // at; nothing when it is, so that a later start on another screen fits that one.
    void Remember_Size() {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
        const Client_Size size = Window_Size();
        const bool fitted = Same_Size(size, Fitted_Window_Size(frameSize_, Largest_Client_Size(window_)));
        Save_Window_Size(fitted ? std::nullopt : std::optional<Client_Size>(size));
    }

    // ---- the menus ------------------------------------------------------------------------

    void Open_Menu(int menu, Point p) {
        if (menu == MENU_NONE) return;
        openMenu_ = menu;
        menuPointer_ = p;
        host_.Mark_Dirty();
    }

    void Close_Menu() {
        openMenu_ = MENU_NONE;
        host_.Mark_Dirty();
    }

    // While a menu is open, a click on an item runs it, one on another label opens that
    // menu, and any other click closes it.
    void Menu_Click(Point p) {
        const int open = openMenu_;
        const Menu_Command command = Menu_Item_At(open, p);
        const int other = Menu_At(p);
        Close_Menu();
        if (other != MENU_NONE && other != open) Open_Menu(other, p);
        switch (command) {
            case Menu_Command::Quit: quit_ = true; break;
            case Menu_Command::Keys: Toggle_Hints(); break;
            case Menu_Command::Guide: Open_Guide(); break;
            case Menu_Command::About: Open_About(); break;
            case Menu_Command::None: break;
        }
    }

    void Menu_Hover(Point p) {
        const int over = Menu_At(p);
        if (over != MENU_NONE && over != openMenu_) {
            Open_Menu(over, p);
            return;
        }
        if (Menu_Item_At(openMenu_, p) != Menu_Item_At(openMenu_, menuPointer_)) host_.Mark_Dirty();
        menuPointer_ = p;
    }

    void Toggle_Hints() {
        hints_ = !hints_;
        Trace("hints %s", hints_ ? "on" : "off");
        host_.Mark_Dirty();
    }

    // HELP > User guide: the guide in the user's viewer through xdg-open; where xdg-open is
    // missing or fails, the notice says where the guide is.
    void Open_Guide() {
        struct stat status;
        if (::stat(guide_.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            Trace("guide missing %s", guide_.c_str());
            Show_Notice("No user guide at " + guide_, LONG_NOTICE_MS);
            return;
        }
        switch (Open_Document(guide_)) {
            case Open_Result::Opened: Trace("guide opened %s", guide_.c_str()); break;
            case Open_Result::No_Opener:
                Trace("guide without xdg-open %s", guide_.c_str());
                Show_Notice("User guide: " + guide_, LONG_NOTICE_MS);
                break;
            case Open_Result::Failed:
                Trace("guide not opened %s", guide_.c_str());
                Show_Notice("User guide: " + guide_, LONG_NOTICE_MS);
                break;
        }
    }

    // ---- the notice -----------------------------------------------------------------------

    void Show_Notice(const std::string& text, Uint64 ms = NOTICE_MS) {
        notice_ = text;
        noticeUntil_ = SDL_GetTicks64() + ms;
        Trace("notice %s", text.c_str());
        host_.Mark_Dirty();
    }

    void End_Notice_When_Due() {
        if (noticeUntil_ == 0 || SDL_GetTicks64() < noticeUntil_) return;
        noticeUntil_ = 0;
        notice_.clear();
        host_.Mark_Dirty();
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

    // What changed since the last time, on the screen now.
    void Present_If_Changed() {
        const std::vector<Rect> drawn = host_.Take_Dirty_Rects();
        if (!drawn.empty() || presenter_.Stale()) Show(drawn);
    }

    // Shows the framebuffer, with the hints, an open menu, the notice and the About box over
    // it when shown; of it what differs from what the window shows, within the parts drawn
    // on.
    void Show(const std::vector<Rect>& drawn) {
        const Framebuffer* shown = &host_.Frame();
        if (about_ || hints_ || openMenu_ != MENU_NONE || !notice_.empty()) {
            composed_ = host_.Frame();
            Software_Canvas dc(composed_, Embedded_Pictures());
            if (hints_) Draw_Hints(dc, host_);
            if (!notice_.empty()) Draw_Notice(dc, composed_, notice_);
            if (openMenu_ != MENU_NONE) Draw_Open_Menu(dc, openMenu_, menuPointer_);
            if (about_) Draw_About_Box(dc, composed_);
            shown = &composed_;
        }
        if (!presenter_.Show(*shown, drawn)) return;
        if (!presented_) {
            presented_ = true;
            Trace("first frame");
        }
        if (trace_ && !presenter_.Sent().empty()) {
            long pixels = 0;
            for (const SDL_Rect& r : presenter_.Sent()) pixels += static_cast<long>(r.w) * r.h;
            long looked = 0;
            for (const Rect& r : drawn) looked += static_cast<long>(r.Width()) * r.Height();
            Trace("sent %d rectangles %ld pixels, of %ld drawn on", static_cast<int>(presenter_.Sent().size()), pixels,
                  looked);
        }
        const Window_View& view = presenter_.Current_View();
        if (!(view == tracedView_)) {
            tracedView_ = view;
            Trace("view %d %d %d %d in %d %d", view.picture.left, view.picture.top, view.picture.Width(),
                  view.picture.Height(), view.windowWidth, view.windowHeight);
        }
    }

    void Raise() {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    // ---- exit ---------------------------------------------------------------------------

    void Close() {
        Remember_Size();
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
        if constexpr (sizeof...(A) == 0) {
            std::fputs(format, stdout);
        } else {
            std::printf(format, a...);
        }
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
    const Client_Size frameSize_;
    Framebuffer composed_;
    Window_View tracedView_;
    Uint64 timerClock_ = 0;  // the real time the instrument's clock has reached
    int openMenu_ = MENU_NONE;
    Point menuPointer_{-1, -1};
    const std::string guide_;  // the user guide's path
    std::string notice_;       // empty without one
    Uint64 noticeUntil_ = 0;   // when the notice goes; 0 without one
    bool quit_ = false;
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

// The command line: m47qv [--dir DIR] | --help | --version.
struct Options {
    std::optional<std::string> directory;
};

void Print_Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: m47qv [--dir DIR]\n"
                 "       m47qv --help | --version\n"
                 "The M47QV simulator's front panel in a window. The instrument's files (M47SETUP.SET,\n"
                 "M47SYS.SET, M47FPOS.POS) are kept in $XDG_DATA_HOME/m47qv (~/.local/share/m47qv), or\n"
                 "beside the program when it runs from its build tree.\n"
                 "  --dir DIR          keep the instrument's files in DIR instead\n"
                 "  --help             this text; --version: the version\n");
}

[[noreturn]] void Usage_Error(const std::string& message) {
    std::fprintf(stderr, "m47qv: %s\n", message.c_str());
    Print_Usage(stderr);
    std::exit(2);
}

Options Parse_Options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            Print_Usage(stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("m47qv %s\n", M47_VERSION_STRING);
            std::exit(0);
        } else if (a == "--dir") {
            if (i + 1 >= argc) Usage_Error("--dir needs a value");
            o.directory = argv[++i];
        } else if (a.rfind("--dir=", 0) == 0) {
            o.directory = a.substr(6);
        } else {
            Usage_Error(a.empty() || a[0] != '-' ? "unexpected argument '" + a + "'" : "unknown option " + a);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    struct timespec started {};
    ::clock_gettime(CLOCK_REALTIME, &started);
    const Options options = Parse_Options(argc, argv);
    const std::string executable = Executable_Path();
    const Files_Place place = Instrument_Files_Place(executable, options.directory);
    if (place.directory.empty()) {
        if (options.directory) Usage_Error(place.problem);
        std::fprintf(stderr, "m47qv: %s\n", place.problem.c_str());
        return 1;
    }
    if (!place.problem.empty()) std::fprintf(stderr, "m47qv: %s\n", place.problem.c_str());

    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface as the window system's own shared-memory image, not a texture of a
    // 3D renderer: the app sends a few small rectangles a second, and a 3D driver (a software
    // one under Xvfb) would cost far more memory and time than it saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!Start_Video()) return 1;

    // One copy per display and per directory of files: a second start on this display
    // brings the first to the front; one on another display with the same files is refused.
    const std::string& files = place.directory;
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


    // The panel's natural size, from the software canvas's fonts and pictures.
    Framebuffer probe(1, 1, 0);
    Software_Canvas probeCanvas(probe, Embedded_Pictures());
    const Client_Size natural = Instrument_Natural_Client_Size(probeCanvas);
    // A first guess at the size without the window's frame, which is known once it is mapped.
    const std::optional<Client_Size> remembered = Load_Window_Size();
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const Client_Size largest{std::max(usable.w, 1), std::max(usable.h, 1)};
    const Client_Size guess = remembered && Fits_Within(*remembered, largest)
                                  ? *remembered
                                  : Fitted_Window_Size(Frame_Size(natural), largest);
    SDL_Window* window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, guess.width,
                                          guess.height, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        std::fprintf(stderr, "m47qv: cannot open a window (%s); run the headless simulator m47qv-script instead\n",
                     SDL_GetError());
        SDL_Quit();
        return 1;
    }
    Settle_Window(window);
    int status = 0;
    {
        App app(window, natural, files, User_Guide_Path(executable));
        app.Open_At_Start_Size(remembered);
        app.Set_Instance(&instance);
        app.Start();
        status = app.Run();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
