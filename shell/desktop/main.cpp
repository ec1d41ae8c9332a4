// m47qv: the instrument's panel in an SDL2 window; this file is the app and its event loop.
//
// The panel is laid out once, at its natural size (the smallest client area in which its
// parts lie apart), and drawn by the software canvas into a framebuffer of that size with
// the menu bar above it. SDL only shows the framebuffer, scaled to fit the window, and
// delivers the mouse and the keyboard. The loop sleeps until the next event or the next
// timer that falls due, and sends to the window only what changed.
// Beside it: where the files are (paths), the keyboard's keys and their hints (keyboard),
// the menu bar (menu_bar), the About box (about_box), the user guide's opening with
// xdg-open (open_document), the picture fitted to the window (view, damage, presenter), the
// window's sizes (window_size), the window manager's part (window_manager), a lesson's
// replay (replay) and the desktop's file dialog for one (file_chooser), and the trainer's
// Process panel with the trend (the workbench's, workbench/process_panel.h), shown beside
// the panel's picture: the framebuffer the window shows then grows to the right, and the
// window with it.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "about_box.h"
#include "cycle_log_file.h"
#include "desktop_host.h"
#include "file_chooser.h"
#include "key_press.h"
#include "keyboard.h"
#include "lesson_recorder.h"
#include "m47/version.h"
#include "open_document.h"
#include "panel/keys.h"
#include "paths.h"
#include "posix_files.h"
#include "presenter.h"
#include "raster/software_canvas.h"
#include "replay.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell_clocks.h"
#include "shell/text.h"
#include "shell/training.h"
#include "sim/recorder.h"
#include "single_instance.h"
#include "workbench/process_panel.h"
#include "window_manager.h"
#include "window_size.h"
#include "workbench/lesson_bar.h"
#include "workbench/menu_bar.h"
#include "workbench/notice.h"

namespace {

using namespace m47;

constexpr char TITLE[] = "Velmoran M47QV";
using workbench::LONG_NOTICE_MS;
using workbench::Menu_Command;
using workbench::Menu_Context;
using workbench::NOTICE_MS;
constexpr std::int64_t UNTIL_DISMISSED = 0;  // a failure's notice: until a press on it or Esc

// The framebuffer's size: the menu bar over the panel's natural client area.
Client_Size Frame_Size(Client_Size natural) { return Client_Size{natural.width, natural.height + MENU_BAR_HEIGHT}; }

bool Same_Size(Client_Size a, Client_Size b) { return a.width == b.width && a.height == b.height; }

// What the command line asks for besides the instrument: a lesson to play (and the app ends
// with it), or one to record from the start.
struct Lesson_Options {
    std::string play;
    std::string record;
    int speed = 1;
    std::int64_t epoch = -1;  // the replay's calendar start; -1: now
};

// The time now in UTC as ISO 8601 ("2026-12-18T23:10:05Z").
std::string Utc_Now() { return Iso8601_Utc(static_cast<std::int64_t>(std::time(nullptr))); }

// The same for a file name: "20261218-231005".
std::string Utc_Now_For_File_Name() {
    std::string name;
    for (const char c : Utc_Now()) {
        if (c == 'T') {
            name += '-';
        } else if (c >= '0' && c <= '9') {
            name += c;
        }
    }
    return name;
}

class App {
public:
    App(SDL_Window* window, Client_Size natural, const std::string& filesDirectory, std::string guide,
        Lesson_Options lessons)
        : window_(window),
          lessons_(std::move(lessons)),
          host_(in_, Instrument_Program_Path(filesDirectory), natural.width, natural.height),
          presenter_(window, MENU_BAR_HEIGHT),
          press_(host_),
          natural_(natural),
          frameSize_(Frame_Size(natural)),
          process_(Rect{natural.width, MENU_BAR_HEIGHT, natural.width + workbench::PROCESS_PANEL_WIDTH,
                        MENU_BAR_HEIGHT + natural.height}),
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

    // Starts the instrument, or with --play only the lesson: the user's instrument (and its
    // files) stays untouched until the replay ends.
    bool Start() {
        startEpoch_ = static_cast<std::int64_t>(std::time(nullptr));
        if (!lessons_.play.empty()) {
            Draw_Bar();
            host_.Mark_Dirty();
            if (!Start_Replay(lessons_.play, lessons_.epoch)) return false;
            replay_->Player().Set_Speed(lessons_.speed);
            return true;
        }
        Start_Instrument();
        if (!lessons_.record.empty()) Start_Recording(lessons_.record, "from the instrument's start");
        return true;
    }

    void Start_Instrument() {
        liveStarted_ = true;
        Draw_Bar();
        host_.Mark_Dirty();
        // Every pause of the instrument shows what it drew first (the start-up lines).
        Instrument_Create(host_, in_, files_);
        // The trend records from the start, whether or not the panel is shown.
        Instrument_Record_Cycles(in_, true);
        Trace("client %d %d", host_.Client_Width(), host_.Client_Height());
        Instrument_Paint(host_, in_, host_.Client_Width(), host_.Client_Height());
        Present_If_Changed();
        timers_.Start(SDL_GetTicks64());
    }

    // Runs until the window is closed; returns the exit status: 1 when a recording asked
    // for with --record or a lesson played with --play failed.
    int Run() {
        for (;;) {
            Run_Timers();
            if (quit_) {
                Close();
                return Exit_Status();
            }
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
                        return Exit_Status();
                    }
                } while (SDL_PollEvent(&e));
            }
        }
    }

    void Set_Instance(Single_Instance* instance) { instance_ = instance; }

private:
    int Exit_Status() const {
        return ((recordingFailed_ && !lessons_.record.empty()) || (lessonFailed_ && !liveStarted_)) ? 1 : 0;
    }

    // ---- timers -------------------------------------------------------------------------

    // The instrument's clock catches up with the real one: the ticks that fell due run in
    // their order.
    void Run_Timers() {
        if (replay_) {
            Run_Replay();
            return;
        }
        if (!liveStarted_) return;
        if (timers_.Catch_Up(host_, in_, SDL_GetTicks64())) {
            Take_Cycles();
            Trace_Display();
        }
    }

    // The cycles run since the last time: to the trend, and to the log while it is on.
    void Take_Cycles() {
        const std::vector<Cycle_Sample> samples = Instrument_Take_Cycles(in_);
        if (samples.empty()) return;
        for (const Cycle_Sample& sample : samples) process_.Add_Sample(sample);
        if (log_.Is_Open() && !log_.Write(samples)) {
            Trace("log failed");
            Show_Failure("The CSV log cannot be written");
        }
        if (processShown_) panelDirty_ = true;
    }

    // Until the next tick whose effect can be seen; the ticks before it only count down, and
    // run, in their order, when the loop wakes (for that tick or for an event).
    Uint32 Wait_Ms() const {
        const Uint64 now = SDL_GetTicks64();
        Uint64 wait = SCHEDULER_HORIZON_MS;
        if (replay_) {
            // A paused or ended replay waits for the user alone.
            const auto next = replay_->Player().Next_Due_Ms();
            const Uint64 due = replayClock_ + static_cast<Uint64>(next.value_or(SCHEDULER_HORIZON_MS));
            wait = due > now ? due - now : 0;
        } else if (liveStarted_) {
            wait = timers_.Wait_Ms(in_, now);
        }
        if (const auto left = notice_.Ms_Left(static_cast<std::int64_t>(now))) wait = std::min<Uint64>(wait, *left);
        return static_cast<Uint32>(wait);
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
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                Process_Pointer(workbench::Pointer_Kind::Wheel, Window_Point(x, y), steps);
                return true;
            }
            case SDL_TEXTINPUT:
                (void)lessonBar_.Type(e.text.text);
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
        if (notice_.Pointer({workbench::Pointer_Kind::Down, p}, composed_.width).taken) {
            host_.Mark_Dirty();
            return;
        }
        const workbench::Menu_Answer menu = menu_.Pointer({workbench::Pointer_Kind::Down, p}, Menu_State());
        if (menu.redraw) host_.Mark_Dirty();
        if (menu.taken) {
            Run_Command(menu.command);
            return;
        }
        if (replay_ || recorder_) {
            const workbench::Lesson_Answer a = lessonBar_.Pointer({workbench::Pointer_Kind::Down, p}, Lesson_Now(), Recording_Now());
            if (a.taken) {
                Run_Lesson_Command(a);
                return;
            }
        }
        // The Process panel takes a press on it; its trend one inside it (its buttons, a
        // drag), also during a replay. A press elsewhere takes the keys back from both.
        if (Process_Pointer(workbench::Pointer_Kind::Down, p)) return;
        if (replay_) return;  // a replay's keys are the lesson's
        // A second click soon after the first is a double click, which the keys ignore.
        press_.Pointer_Down(p, clicks % 2 == 0);
    }

    void Mouse_Move(Point p) {
        if (menu_.Is_Open()) {
            if (menu_.Pointer({workbench::Pointer_Kind::Move, p}, Menu_State()).redraw) host_.Mark_Dirty();
            return;
        }
        (void)Process_Pointer(workbench::Pointer_Kind::Move, p);
        press_.Pointer_Move(p);
    }

    void Mouse_Up(Point p) {
        (void)Process_Pointer(workbench::Pointer_Kind::Up, p);
        if (const int key = press_.Pointer_Up(p)) Key_Command(key);
    }

    // The pointer to the Process panel and its trend while the panel is shown; whether it
    // took it. A press is traced with the focus it leaves.
    bool Process_Pointer(workbench::Pointer_Kind kind, Point p, int wheelSteps = 0) {
        if (!processShown_) return false;
        workbench::Process_Panel& panel = Shown_Process_Panel();
        const std::string focus = panel.Focused_Name();
        const workbench::Panel_Answer a = panel.Pointer({kind, p, wheelSteps}, Shown_Process());
        if (a.redraw) panelDirty_ = true;
        if (kind == workbench::Pointer_Kind::Down && !replay_) {
            Apply(a.action);
            if (a.taken || panel.Focused_Name() != focus) Trace("focus %s", panel.Focused_Name().c_str());
        }
        return a.taken;
    }

    // A completed press of a key window; traced with the key it gives (for the arrow
    // cluster the arrow its hit test chose).
    void Key_Command(int key) {
        const int given = key == KEY_ARROWS ? Instrument_Pressed_Arrow(in_) : key;
        Trace("key %d", given);
        Instrument_Key_Command(host_, in_, key);
        if (recorder_) recorder_->Press(given, in_.timers.periodsRun);
        Take_Cycles();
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
        if (menu_.Is_Open()) {
            if (menu_.Key(sym == SDLK_ESCAPE ? "Escape" : "").redraw) host_.Mark_Dirty();
            return;
        }
        if (lessonBar_.Editing()) {
            // The caption's field takes every key but Ctrl+Q; its text comes as text input.
            const char* name = sym == SDLK_RETURN || sym == SDLK_KP_ENTER ? "Enter" : sym == SDLK_ESCAPE ? "Escape"
                               : sym == SDLK_BACKSPACE ? "Backspace" : "";
            Run_Lesson_Command(lessonBar_.Key(name, Lesson_Now()));
            return;
        }
        if (sym == SDLK_ESCAPE && notice_.Key("Escape").taken) {
            host_.Mark_Dirty();
            return;
        }
        if (processShown_ && Process_Key(k)) return;
        if (replay_) {
            // The Process panel and the trend show the lesson's instrument, read-only.
            if (sym == SDLK_F9) {
                if (k.repeat == 0) Toggle_Process_Panel();
                return;
            }
            Replay_Key(sym, k.repeat != 0);
            return;
        }
        if (sym == SDLK_F9) {
            if (k.repeat == 0) Toggle_Process_Panel();
            return;
        }
        if (ctrl && sym == SDLK_l) {
            if (k.repeat == 0) Toggle_Log();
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
        if (k.repeat != 0) return;
        if (const Keyboard_Key* kk = Find_Keyboard_Key(k.keysym.sym)) press_.Keyboard_Down(kk->computerKey);
    }

    void Key_Up(const SDL_KeyboardEvent& k) {
        const Keyboard_Key* kk = Find_Keyboard_Key(k.keysym.sym);
        if (kk == nullptr) return;
        if (const int window = press_.Keyboard_Up(kk->computerKey)) Key_Command(window);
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

    // The bar with its labels across the framebuffer's top rows.
    void Draw_Bar() {
        Software_Canvas dc(host_.Frame(), Embedded_Pictures());
        workbench::Menu_Bar::Draw_Bar(dc, host_.Frame().width);
    }

    void Run_Command(Menu_Command command) {
        switch (command) {
            case Menu_Command::Play_Lesson: Play_Chosen_Lesson(); break;
            case Menu_Command::Record_Lesson: Record_From_Menu(); break;
            case Menu_Command::Stop_Recording: Stop_Recording(); break;
            case Menu_Command::Quit: quit_ = true; break;
            case Menu_Command::Keys: Toggle_Hints(); break;
            case Menu_Command::Guide: Open_Guide(); break;
            case Menu_Command::About: Open_About(); break;
            case Menu_Command::Process_Panel: Toggle_Process_Panel(); break;
            case Menu_Command::Log: Toggle_Log(); break;
            case Menu_Command::Open_Folder: Open_Files_Folder(); break;
            case Menu_Command::None: break;
        }
    }

    Menu_Context Menu_State() const {
        return Menu_Context{processShown_, log_.Is_Open(), recorder_.has_value(), replay_ != nullptr};
    }

    void Toggle_Hints() {
        hints_ = !hints_;
        Trace("hints %s", hints_ ? "on" : "off");
        host_.Mark_Dirty();
    }

    // ---- the Process panel and the log ------------------------------------------------------

    // Shows or hides the panel; the window grows or shrinks by its width, at the whole
    // factor it had where the screen holds that.
    void Toggle_Process_Panel() {
        const Client_Size old = frameSize_;
        processShown_ = !processShown_;
        frameSize_ = Client_Size{natural_.width + (processShown_ ? workbench::PROCESS_PANEL_WIDTH : 0), old.height};
        Trace("frame %d %d", frameSize_.width, frameSize_.height);
        const Client_Size now = Window_Size();
        const int factor = std::max(1, now.width / std::max(old.width, 1));
        const Client_Size wanted{frameSize_.width * factor, frameSize_.height * factor};
        const Client_Size largest = Largest_Client_Size(window_);
        Resize_To(Fits_Within(wanted, largest) ? wanted : Fitted_Window_Size(frameSize_, largest));
        panelDirty_ = true;
        host_.Mark_Dirty();
    }

    // The keys of the Process panel by name (its trend's while that has them; Tab enters the
    // panel), and the characters of a number for its focused field. False when the key is
    // not the panel's. During a replay the panel is read-only: only its trend takes keys.
    bool Process_Key(const SDL_KeyboardEvent& k) {
        const SDL_Keycode sym = k.keysym.sym;
        const bool shift = (k.keysym.mod & KMOD_SHIFT) != 0;
        const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
        const char* name = nullptr;
        switch (sym) {
            case SDLK_TAB: name = shift ? "Shift+Tab" : "Tab"; break;
            case SDLK_LEFT: name = shift ? "Shift+Left" : "Left"; break;
            case SDLK_RIGHT: name = shift ? "Shift+Right" : "Right"; break;
            case SDLK_HOME: name = shift ? "Shift+Home" : "Home"; break;
            case SDLK_END: name = shift ? "Shift+End" : "End"; break;
            case SDLK_PAGEUP: name = "PageUp"; break;
            case SDLK_PAGEDOWN: name = "PageDown"; break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: name = "Enter"; break;
            case SDLK_SPACE: name = "Space"; break;
            case SDLK_BACKSPACE: name = "Backspace"; break;
            case SDLK_DELETE: name = "Delete"; break;
            case SDLK_ESCAPE: name = "Escape"; break;
            case SDLK_a: name = ctrl ? "Ctrl+A" : nullptr; break;
            default: break;
        }
        workbench::Process_Panel& panel = Shown_Process_Panel();
        workbench::Panel_Answer a;
        if (name != nullptr) {
            a = panel.Key(name, Shown_Process());
        } else if (!ctrl) {
            // The characters of a number, from the main keys and the keypad.
            char c = 0;
            if (sym >= SDLK_0 && sym <= SDLK_9) c = static_cast<char>('0' + (sym - SDLK_0));
            if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) c = static_cast<char>('1' + (sym - SDLK_KP_1));
            if (sym == SDLK_KP_0) c = '0';
            if (sym == SDLK_PERIOD || sym == SDLK_KP_PERIOD) c = '.';
            if (sym == SDLK_e) c = 'e';
            if (sym == SDLK_MINUS || sym == SDLK_KP_MINUS) c = '-';
            if (sym == SDLK_PLUS || sym == SDLK_KP_PLUS || (sym == SDLK_EQUALS && shift)) c = '+';
            if (c != 0) a = panel.Text(std::string(1, c), Shown_Process());
        }
        if (a.redraw) panelDirty_ = true;
        if (a.taken && !replay_) {
            Apply(a.action);
            Trace("focus %s", panel.Focused_Name().c_str());
        }
        return a.taken;
    }

    // What the panel asked for, to the instrument.
    void Apply(const workbench::Panel_Action& a) {
        using workbench::Panel_Action_Kind;
        bool ok = true;
        switch (a.kind) {
            case Panel_Action_Kind::None: return;
            case Panel_Action_Kind::Span: panelDirty_ = true; return;
            case Panel_Action_Kind::Refused:
                Trace("process refused: %s", a.reason.c_str());
                Show_Notice(a.reason);
                panelDirty_ = true;
                return;
            case Panel_Action_Kind::Resistivity:
                ok = Instrument_Set_Process(in_, a.channel, Process_Quantity::Resistivity, a.value, a.rampSeconds);
                Trace("process %c resistivity %g ramp %g %s", 'A' + a.channel, a.value, a.rampSeconds, ok ? "ok" : "refused");
                break;
            case Panel_Action_Kind::Conductivity:
                ok = Instrument_Set_Process(in_, a.channel, Process_Quantity::Conductivity, a.value, a.rampSeconds);
                Trace("process %c conductivity %g ramp %g %s", 'A' + a.channel, a.value, a.rampSeconds, ok ? "ok" : "refused");
                break;
            case Panel_Action_Kind::Temperature:
                ok = Instrument_Set_Process(in_, a.channel, Process_Quantity::Temperature, a.value, a.rampSeconds);
                Trace("process %c temperature %g ramp %g %s", 'A' + a.channel, a.value, a.rampSeconds, ok ? "ok" : "refused");
                break;
            case Panel_Action_Kind::Preset:
                ok = Instrument_Process_Preset(in_, a.channel, a.preset);
                Trace("process %c preset %s", 'A' + a.channel, a.preset.c_str());
                break;
            case Panel_Action_Kind::Fault:
                ok = Instrument_Set_Fault(in_, a.channel, a.fault);
                Trace("fault %c %s", 'A' + a.channel, std::string(Process_Fault_Name(a.fault)).c_str());
                break;
        }
        if (!ok) Show_Notice("Out of range");
        if (ok && recorder_) recorder_->Command(Script_Command_Of(a), in_.timers.periodsRun);
        panelDirty_ = true;
    }

    // The script line a change of the panel stands for, as a lesson records it.
    static Script_Command Script_Command_Of(const workbench::Panel_Action& a) {
        using workbench::Panel_Action_Kind;
        Script_Command c;
        c.channel = a.channel;
        switch (a.kind) {
            case Panel_Action_Kind::Resistivity:
            case Panel_Action_Kind::Conductivity:
            case Panel_Action_Kind::Temperature:
                c.verb = Script_Verb::Process;
                c.quantity = a.kind == Panel_Action_Kind::Resistivity    ? Process_Quantity::Resistivity
                             : a.kind == Panel_Action_Kind::Conductivity ? Process_Quantity::Conductivity
                                                                         : Process_Quantity::Temperature;
                c.value = a.value;
                c.rampSeconds = a.rampSeconds;
                break;
            case Panel_Action_Kind::Preset:
                c.verb = Script_Verb::Preset;
                c.text = a.preset;
                break;
            case Panel_Action_Kind::Fault:
                c.verb = Script_Verb::Fault;
                c.fault = a.fault;
                break;
            case Panel_Action_Kind::None:
            case Panel_Action_Kind::Span:
            case Panel_Action_Kind::Refused: break;
        }
        return c;
    }

    // FILE > CSV log: starts a log beside the instrument's files, named by the start's
    // time, or stops the one running.
    void Toggle_Log() {
        if (log_.Is_Open()) {
            Take_Cycles();
            Trace("log stopped %s", log_.Path().c_str());
            const std::string path = log_.Path();
            log_.Close();
            Show_Notice("CSV log stopped: " + Shown_Path(path), LONG_NOTICE_MS);
            return;
        }
        const std::string exe = host_.Executable_Path();
        const std::string path = exe.substr(0, exe.rfind('/') + 1) + "m47qv-log-" + Utc_Now_For_File_Name() + ".csv";
        // Cycles before the start are the trend's only.
        Take_Cycles();
        if (!log_.Open(path)) {
            Trace("log failed %s", path.c_str());
            Show_Failure("The CSV log cannot be written: " + Shown_Path(path));
            return;
        }
        Trace("log started %s", path.c_str());
        Show_Notice("CSV log started: " + Shown_Path(path), LONG_NOTICE_MS);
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

    // FILE > Open files folder: the folder of the instrument's files, the CSV logs and the
    // recorded lessons, in the user's file manager through xdg-open; else its path.
    void Open_Files_Folder() {
        const std::string exe = host_.Executable_Path();
        const std::string folder = exe.substr(0, exe.rfind('/'));
        if (Open_Document(folder) == Open_Result::Opened) {
            Trace("folder opened %s", folder.c_str());
            return;
        }
        Trace("folder not opened %s", folder.c_str());
        Show_Notice("Files folder: " + Shown_Path(folder), LONG_NOTICE_MS);
    }

    // ---- the notice -----------------------------------------------------------------------

    // A notice for ms, or with UNTIL_DISMISSED until a press on it or Esc (a failure's, so
    // that it is read). The text is UTF-8.
    void Show_Notice(const std::string& text, std::int64_t ms = NOTICE_MS) {
        if (ms == UNTIL_DISMISSED) {
            notice_.Show_Until_Dismissed(text);
        } else {
            notice_.Show(text, static_cast<std::int64_t>(SDL_GetTicks64()), ms);
        }
        Trace("notice %s", Printable(text).c_str());
        host_.Mark_Dirty();
    }

    // A failure: on standard error as well, and until dismissed.
    void Show_Failure(const std::string& text) {
        std::fprintf(stderr, "m47qv: %s\n", Printable(text).c_str());
        Show_Notice(text, UNTIL_DISMISSED);
    }

    void End_Notice_When_Due() {
        if (notice_.End_When_Due(static_cast<std::int64_t>(SDL_GetTicks64()))) host_.Mark_Dirty();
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
        std::vector<Rect> drawn = host_.Take_Dirty_Rects();
        if (replay_) {
            const std::vector<Rect> replayed = replay_->Draw_Into(replayFrame_, MENU_BAR_HEIGHT);
            drawn.insert(drawn.end(), replayed.begin(), replayed.end());
        }
        if (processShown_ && panelDirty_) drawn.push_back(Shown_Process_Panel().Area());
        panelDirty_ = false;
        if (std::string bar = Lesson_Bar_Signature(); bar != drawnBar_) {
            drawnBar_ = std::move(bar);
            drawn.push_back(lessonBar_.Placed());
        }
        if (!drawn.empty() || presenter_.Stale()) Show(drawn);
    }

    // Shows the framebuffer, with the hints, an open menu, the notice and the About box over
    // it when shown; of it what differs from what the window shows, within the parts drawn
    // on.
    void Show(const std::vector<Rect>& drawn) {
        const Framebuffer* shown = replay_ ? &replayFrame_ : &host_.Frame();
        if (about_ || hints_ || menu_.Is_Open() || notice_.Shown() || processShown_ || replay_ || recorder_) {
            Compose_Frame(*shown);
            Software_Canvas dc(composed_, Embedded_Pictures());
            if (hints_) Draw_Hints(dc, host_);
            lessonBar_.Draw(dc, Lesson_Now(), Recording_Now());
            notice_.Draw(dc, composed_.width);
            menu_.Draw_Open(dc, Menu_State());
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

    // The framebuffer the window shows: the instrument's, with the Process panel beside it
    // when it is shown (the menu bar drawn on across the panel's width).
    void Compose_Frame(const Framebuffer& frame) {
        if (!processShown_) {
            composed_ = frame;
            return;
        }
        if (composed_.width != frameSize_.width || composed_.height != frameSize_.height) {
            composed_ = Framebuffer(frameSize_.width, frameSize_.height, Pixel_Of(MENU_BAR_COLOR));
        }
        for (int y = 0; y < frame.height; ++y) {
            std::copy_n(&frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width)],
                        frame.width, &composed_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(composed_.width)]);
        }
        Software_Canvas dc(composed_, Embedded_Pictures());
        dc.Fill_Rect(Rect{frame.width, 0, composed_.width, MENU_BAR_HEIGHT}, MENU_BAR_COLOR);
        Shown_Process_Panel().Draw(dc, Shown_Process());
    }

    // The live instrument's panel, or during a replay the lesson's instrument's (read-only),
    // and the process it shows.
    workbench::Process_Panel& Shown_Process_Panel() { return replay_ ? *replayProcess_ : process_; }
    const Process_State& Shown_Process() const { return Instrument_Process(replay_ ? replay_->Session().In() : in_); }

    void Raise() {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    // ---- lessons --------------------------------------------------------------------------

    // Where recorded lessons go and the chooser opens: lessons/ beside the instrument's files.
    std::string Lessons_Directory() {
        const std::string exe = host_.Executable_Path();
        return exe.substr(0, exe.rfind('/')) + "/lessons";
    }

    bool Start_Replay(const std::string& path, std::int64_t epoch) {
        try {
            replay_ = std::make_unique<Replay>(path, host_.Client_Width(), host_.Client_Height(),
                                               epoch >= 0 ? epoch : static_cast<std::int64_t>(std::time(nullptr)),
                                               stdout);
        } catch (const Script_Error& e) {
            std::fprintf(stderr, "m47qv: %s\n", Printable(e.message).c_str());
            Show_Notice("Cannot play: " + e.message, UNTIL_DISMISSED);
            return false;
        }
        if (const int writes = replay_->Player().File_Writes(); writes > 0) {
            const std::string text = "This lesson asked to write " + std::to_string(writes) +
                                     (writes == 1 ? " file" : " files") + "; nothing was written";
            std::fprintf(stderr, "m47qv: %s: %s\n", Printable(replay_->Name()).c_str(), text.c_str());
            Show_Notice(text, LONG_NOTICE_MS);
        }
        replay_->Session().Keep_Cycles();
        Place_Lesson_Bar();
        replayProcess_.emplace(process_.Area());
        replayProcess_->Set_Read_Only(true);
        replayFrame_ = host_.Frame();
        replayClock_ = SDL_GetTicks64();
        presenter_.Mark_Stale();
        Trace("replay %s", path.c_str());
        return true;
    }

    // The replay catches up with the real clock.
    void Run_Replay() {
        const Uint64 now = SDL_GetTicks64();
        const Uint64 elapsed = std::min<Uint64>(now - replayClock_, SCHEDULER_HORIZON_MS);
        replayClock_ = now;
        Lesson_Player& player = replay_->Player();
        const bool wasFinished = player.Finished();
        player.Advance(static_cast<std::int64_t>(elapsed));
        const std::vector<Cycle_Sample> samples = replay_->Session().Take_Cycles();
        for (const Cycle_Sample& sample : samples) replayProcess_->Add_Sample(sample);
        if (processShown_ && !samples.empty()) panelDirty_ = true;
        if (player.Finished() && !wasFinished) Replay_Finished();
    }

    // The replay has ended: an error in the lesson is shown (the instrument goes on), and a
    // lesson that ends with quit ends a --play run with it.
    void Replay_Finished() {
        const Lesson_Player& player = replay_->Player();
        Trace("replay ended");
        if (!player.Error().empty()) {
            lessonFailed_ = true;
            Show_Failure("The lesson " + replay_->Name() + " stopped at " + player.Error());
            return;
        }
        if (player.Quit() && !liveStarted_) quit_ = true;
    }

    // Space pauses and resumes, N steps (pausing first), F goes faster, Esc stops: the
    // lesson's bar's keys.
    void Replay_Key(SDL_Keycode sym, bool repeat) {
        const char* name = sym == SDLK_SPACE ? "Space" : sym == SDLK_n ? "N" : sym == SDLK_f ? "F"
                           : sym == SDLK_ESCAPE ? "Escape" : "";
        const workbench::Lesson_Answer a = lessonBar_.Key(name, replay_->Status());
        if (a.command == workbench::Lesson_Command::Step || !repeat) Run_Lesson_Command(a);
    }

    // What the lesson's bar asked for.
    void Run_Lesson_Command(const workbench::Lesson_Answer& a) {
        using workbench::Lesson_Command;
        if (a.command == Lesson_Command::Add_Caption) {
            Add_Caption(a.caption);
            return;
        }
        if (!replay_) return;
        Lesson_Player& player = replay_->Player();
        switch (a.command) {
            case Lesson_Command::Play_Pause:
                if (player.Paused()) {
                    player.Resume();
                } else {
                    player.Pause();
                }
                Trace("replay %s", player.Paused() ? "paused" : "resumed");
                return;
            case Lesson_Command::Step: {
                player.Pause();
                const bool wasFinished = player.Finished();
                if (player.Step() == Lesson_Player::Step_Result::Refused) {
                    Show_Notice("N steps over waits of up to 24 hours; Space plays this one", LONG_NOTICE_MS);
                    Trace("replay step refused at line %d", player.Line());
                    return;
                }
                Trace("replay step to line %d", player.Line());
                if (player.Finished() && !wasFinished) Replay_Finished();
                return;
            }
            case Lesson_Command::Faster:
                player.Faster();
                Trace("replay speed %d", player.Speed());
                return;
            case Lesson_Command::Stop: End_Replay(); return;
            case Lesson_Command::Add_Caption:
            case Lesson_Command::None: return;
        }
    }

    // "Add caption" while recording: the text as a say line at this moment.
    void Add_Caption(const std::string& text) {
        if (!recorder_ || text.empty()) return;
        Script_Command say;
        say.verb = Script_Verb::Say;
        say.text = text;
        say.count = 0;  // until the next caption
        recorder_->Command(say, in_.timers.periodsRun);
        Trace("caption added %s", Printable(text).c_str());
        Show_Notice("Caption added at " + Recording_Clock(), NOTICE_MS);
    }

    workbench::Recording_Status Recording_Now() const {
        return workbench::Recording_Status{recorder_.has_value(),
                                           (in_.timers.periodsRun - recordStartPeriods_) / BLINK_PERIODS_PER_SECOND};
    }

    std::string Recording_Clock() const {
        const std::int64_t t = Recording_Now().seconds;
        char text[24];
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(t / 60), static_cast<long long>(t % 60));
        return text;
    }

    workbench::Lesson_Status Lesson_Now() const { return replay_ ? replay_->Status() : workbench::Lesson_Status{}; }

    // The lesson's bar under the panel of the instrument shown.
    void Place_Lesson_Bar() {
        const Panel_Layout& layout = replay_ ? replay_->Session().In().panel.layout : in_.panel.layout;
        lessonBar_.Place(workbench::Lesson_Bar::Area(layout, MENU_BAR_HEIGHT));
        const Rect add = lessonBar_.Button(workbench::Lesson_Command::Add_Caption);
        Trace("lesson bar %d %d %d %d add caption %d %d", lessonBar_.Placed().left, lessonBar_.Placed().top,
              lessonBar_.Placed().right, lessonBar_.Placed().bottom, (add.left + add.right) / 2, (add.top + add.bottom) / 2);
    }

    // What the bar shows, to learn when it must be drawn again.
    std::string Lesson_Bar_Signature() const {
        const workbench::Lesson_Status l = Lesson_Now();
        const workbench::Recording_Status r = Recording_Now();
        if (!l.shown && !r.recording) return {};
        return l.caption + '\n' + l.error + '\n' + std::to_string(l.line) + ' ' + std::to_string(l.speed) +
               (l.paused ? " p" : "") + (l.finished ? " f" : "") + (r.recording ? " rec " + std::to_string(r.seconds) : "") +
               (lessonBar_.Editing() ? " edit " + lessonBar_.Typed() : "");
    }

    void End_Replay() {
        replay_.reset();
        replayProcess_.reset();
        panelDirty_ = true;
        Trace("replay stopped");
        if (!liveStarted_) {
            quit_ = true;  // --play: the app ends with its lesson
            return;
        }
        // The instrument goes on from now, as if the replay's time had not passed.
        timers_.Start(SDL_GetTicks64());
        host_.Mark_Dirty();
        presenter_.Mark_Stale();
    }

    void Play_Chosen_Lesson() {
        if (replay_ || !liveStarted_) return;
        std::string path;
        switch (Choose_Lesson_File(Lessons_Directory(), path)) {
            case Chooser_Result::Chosen:
                if (Start_Replay(path, -1) && replay_->Player().File_Writes() == 0) Show_Notice("Playing " + replay_->Name());
                break;
            case Chooser_Result::Cancelled: break;
            case Chooser_Result::Unavailable:
                Show_Notice("No file dialog (zenity); play a lesson with: m47qv --play FILE");
                break;
        }
    }

    void Record_From_Menu() {
        std::error_code ec;
        std::filesystem::create_directories(Lessons_Directory(), ec);
        Start_Recording(Lessons_Directory() + "/lesson-" + Utc_Now_For_File_Name() + ".m47", "from a running instrument");
    }

    // Records from now: the configuration it starts from is written beside the lesson, the
    // lesson itself when the recording stops (or the app closes).
    void Start_Recording(const std::string& path, const char* from) {
        if (recorder_) {
            Show_Notice("Already recording " + recordPath_);
            return;
        }
        const std::filesystem::path lesson(path);
        const std::string setupName = lesson.stem().string() + ".SET";
        const std::string setupPath = (lesson.parent_path() / setupName).string();
        // Both files only where a regular file or nothing is (a FIFO would hold the app,
        // a device take the recording); the lesson is checked now, written at the stop.
        std::string why;
        if (!Regular_Or_Absent(path, why)) {
            Recording_Failed("Cannot record the lesson " + path + ": " + why);
            return;
        }
        const auto bytes = Record_Bytes(in_.setup.UnitSetup);
        if (!Write_Regular_File(setupPath, bytes, why)) {
            Recording_Failed("Cannot record: cannot write " + setupPath + ": " + why);
            return;
        }
        const std::string name = lesson.filename().string();
        recorder_.emplace(in_.timers.periodsRun,
                          std::vector<std::string>{
                              "A lesson recorded with m47qv on " + Utc_Now() + ", " + from + ".",
                              "It starts from a first start with the configuration in " + setupName + " beside it.",
                              "Play it with: m47qv --play " + name,
                              "Its display lines: m47qv-script --epoch " + std::to_string(startEpoch_) + " --dir DIR " +
                                  name + " (DIR holding " + setupName + " as M47SETUP.SET).",
                              ""});
        // The process as it stands: a recording begun in the middle of a session replays
        // the water and the faults the class saw (from the instrument's start, nothing).
        for (const Script_Command& c : Process_As_Commands(Instrument_Process(in_))) {
            recorder_->Command(c, in_.timers.periodsRun);
        }
        recordPath_ = path;
        recordStartPeriods_ = in_.timers.periodsRun;
        Place_Lesson_Bar();
        Trace("recording %s", path.c_str());
        Show_Notice("Recording " + Shown_Path(path), LONG_NOTICE_MS);
    }

    // Writes the lesson whole (crash-safe); a failure is said on standard error and in a
    // notice that stays, and a --record run exits with status 1.
    void Stop_Recording() {
        if (!recorder_) return;
        const std::string text = recorder_->Text(in_.timers.periodsRun);
        std::string why;
        const bool written = Write_Regular_File(
            recordPath_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
        Trace("recorded %d presses in %s", recorder_->Presses(), recordPath_.c_str());
        if (written) {
            Show_Notice("Lesson saved: " + Shown_Path(recordPath_), LONG_NOTICE_MS);
        } else {
            Recording_Failed("The lesson was not saved: cannot write " + recordPath_ + ": " + why);
        }
        recorder_.reset();
    }

    void Recording_Failed(const std::string& text) {
        recordingFailed_ = true;
        Trace("recording failed");
        Show_Failure(text);
    }

    // ---- exit ---------------------------------------------------------------------------

    void Close() {
        Stop_Recording();
        replay_.reset();
        Remember_Size();
        if (!liveStarted_) return;  // a --play run leaves the instrument's files alone
        Window_Placement placement;
        const Uint32 flags = SDL_GetWindowFlags(window_);
        placement.showCommand = (flags & SDL_WINDOW_MINIMIZED) ? 2 : (flags & SDL_WINDOW_MAXIMIZED) ? 3 : 1;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        placement.normalPosition = Rect{x, y, x + w, y + h};
        Instrument_Close(host_, in_, files_, placement, true);
        Take_Cycles();
        log_.Close();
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
    const Lesson_Options lessons_;
    Instrument in_;
    Desktop_Host host_;
    Presenter presenter_;
    Key_Press press_;
    Posix_File_System files_;
    Single_Instance* instance_ = nullptr;
    const Client_Size natural_;
    Client_Size frameSize_;  // what the window shows: the framebuffer, and the panel when shown
    Framebuffer composed_;
    workbench::Process_Panel process_;
    bool processShown_ = false;
    bool panelDirty_ = false;
    Cycle_Log_File log_;
    Window_View tracedView_;
    Real_Time_Timers timers_;
    workbench::Menu_Bar menu_;
    const std::string guide_;  // the user guide's path
    workbench::Notice notice_;
    bool quit_ = false;
    bool about_ = false;
    bool hints_ = false;
    bool trace_ = false;
    bool presented_ = false;
    std::string lastTraced_;
    bool liveStarted_ = false;
    std::int64_t startEpoch_ = 0;
    std::unique_ptr<Replay> replay_;
    std::optional<workbench::Process_Panel> replayProcess_;  // the replay's panel and trend, while it plays
    workbench::Lesson_Bar lessonBar_;            // under the panel while a lesson plays or records
    std::string drawnBar_;                       // what the bar showed when last drawn
    std::int64_t recordStartPeriods_ = 0;
    Framebuffer replayFrame_;  // the menu bar over the replay's picture
    Uint64 replayClock_ = 0;   // the real time the replay has been driven to
    std::string lastReplayLine_;
    std::optional<Lesson_Recorder> recorder_;
    std::string recordPath_;
    bool recordingFailed_ = false;  // a recording could not be started or saved
    bool lessonFailed_ = false;     // a lesson stopped at an error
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

// The command line: m47qv [--dir DIR] [--play LESSON [--speed N] [--epoch S] | --record LESSON]
// | --help | --version.
struct Options {
    std::optional<std::string> directory;
    Lesson_Options lessons;
};

void Print_Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: m47qv [--dir DIR] [--play LESSON [--speed 1|2|4] [--epoch SECONDS] | --record LESSON]\n"
                 "       m47qv --help | --version\n"
                 "The M47QV simulator's front panel in a window. The instrument's files (M47SETUP.SET,\n"
                 "M47SYS.SET, M47FPOS.POS) are kept in $XDG_DATA_HOME/m47qv (~/.local/share/m47qv), or\n"
                 "beside the program when it runs from its build tree.\n"
                 "  --dir DIR          keep the instrument's files in DIR instead\n"
                 "  --play LESSON      replay a lesson (a script with captions) on a copy of its own\n"
                 "                     configuration, at --speed 1, 2 or 4, on the calendar from --epoch;\n"
                 "                     the instrument and its files are not started\n"
                 "  --record LESSON    record the session from the start as a lesson\n"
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
        } else if (a == "--play" || a == "--record" || a == "--speed" || a == "--epoch") {
            if (i + 1 >= argc) Usage_Error(a + " needs a value");
            const std::string v = argv[++i];
            if (a == "--play") {
                o.lessons.play = v;
            } else if (a == "--record") {
                o.lessons.record = v;
            } else if (a == "--speed") {
                const auto speed = Parse_Number<int>(v);
                if (!speed || (*speed != 1 && *speed != 2 && *speed != 4)) Usage_Error("bad --speed " + Quoted(v) + " (1, 2 or 4)");
                o.lessons.speed = *speed;
            } else {
                const auto e = Parse_Number<std::int64_t>(v);
                if (!Is_Decimal(v) || !e || *e > MAX_EPOCH_SECONDS) Usage_Error("bad --epoch " + Quoted(v));
                o.lessons.epoch = *e;
            }
        } else {
            Usage_Error(a.empty() || a[0] != '-' ? "unexpected argument '" + a + "'" : "unknown option " + a);
        }
    }
    const Lesson_Options& l = o.lessons;
    if (!l.play.empty() && !l.record.empty()) Usage_Error("--play and --record together");
    if (l.play.empty() && (l.speed != 1 || l.epoch >= 0)) Usage_Error("--speed and --epoch are for --play");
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
        if (place.usageError) Usage_Error(place.problem);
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
        App app(window, natural, files, User_Guide_Path(executable), options.lessons);
        app.Open_At_Start_Size(remembered);
        app.Set_Instance(&instance);
        status = app.Start() ? app.Run() : 1;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
