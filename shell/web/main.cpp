// m47qv in a web page: the instrument's panel drawn by the software canvas into a
// framebuffer at its natural size and shown in a <canvas>, and the workbench beside it
// (the Process panel with its trend, in a second <canvas>; lessons played with their bar
// under the panel): index.html holds the page and its script; this file is the shell's
// side in WebAssembly, the calls the page makes. What the picture shows, how it is
// arranged for a screen held upright, and where the pointer and the keys go is the
// workbench's (workbench/workbench.h); this side hands it the instrument and the clock.
//
// The page drives everything: it calls web_start once the module is loaded, hands over
// the pointer, the keyboard and its buttons, and sleeps between the wakes this side asks
// for (web_wake returns how long, from Instrument_Next_Due_Ms). Every call that can reach
// one of the instrument's pauses (the start-up lines, a locked key's message, a self-test)
// is made through Asyncify: the pause is an emscripten_sleep, during which the browser goes
// on drawing and the page queues what arrives, as the programs do while they block.
//
// Test mode (index.html?clock=virtual&epoch=SECONDS): the timers run only when the page's
// test hook says (m47.tick, m47.blink), and the calendar is the epoch plus the timers' and
// the pauses' time, as in m47qv-script; the pauses still last their real time.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framebuffer/damage.h"
#include "framebuffer/framebuffer_host.h"
#include "framebuffer/key_press.h"
#include "framebuffer/keyboard_map.h"
#include "panel/keys.h"
#include "raster/software_canvas.h"
#include "setup/unit_setup.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/text.h"
#include "framebuffer/shell_clocks.h"
#include "framebuffer/view.h"
#include "lesson/lesson_replay.h"
#include "shell/training.h"
#include "web_files.h"
#include "setup/settings.h"
#include "workbench/screen_help_box.h"
#include "workbench/workbench.h"

namespace {

using namespace m47;

// The page's side of drawing and telling (index.html, window.M47Page).
EM_JS(void, js_put_image, (const std::uint8_t* rgba, int x, int y, int w, int h), {
    M47Page.putImage(HEAPU8.subarray(rgba, rgba + w * h * 4), x, y, w, h);
});
EM_JS(void, js_picture_size, (int w, int h), { M47Page.pictureSize(w, h); });
EM_JS(void, js_put_bench, (const std::uint8_t* rgba, int x, int y, int w, int h), {
    M47Page.putBench(HEAPU8.subarray(rgba, rgba + w * h * 4), x, y, w, h);
});
// state: 0 no lesson, 1 playing, 2 ended, 3 stopped at an error.
EM_JS(void, js_lesson_shown, (const char* caption, int state), {
    M47Page.lessonShown(UTF8ToString(caption), state);
});
// The exercise's bar as lines of text (the task, the goals, the status), and its state: 0
// no exercise, 1 running, 2 ended (every goal met or the time up).
EM_JS(void, js_exercise_shown, (const char* lines, int state), {
    M47Page.exerciseShown(UTF8ToString(lines), state);
});
// The exercise whole (workbench/exercise_desk.h: Box), its title and then its lines.
EM_JS(void, js_exercise_box, (const char* text), { M47Page.exerciseBox(UTF8ToString(text)); });
EM_JS(void, js_notice, (const char* text), { M47Page.notice(UTF8ToString(text)); });
EM_JS(void, js_display_shown, (const char* line), { M47Page.displayShown(UTF8ToString(line)); });
EM_JS(void, js_message_box, (const char* text, const char* caption), {
    M47Page.messageBox(UTF8ToString(text), UTF8ToString(caption));
});

// The web page's Host: the framebuffer host with no menu bar (the page's own buttons lie
// beside the canvas), on the browser's clock or, in test mode, on a virtual calendar.
class Web_Host final : public Framebuffer_Host {
public:
    Web_Host(Instrument& instrument, Client_Size size, std::optional<std::int64_t> epoch)
        : Framebuffer_Host(instrument, size.width, size.height, 0) {
        if (epoch) calendar_.emplace(*epoch);
    }

    // Called before the instrument pauses, so that what it drew is on the page meanwhile.
    void (*onPause)() = nullptr;

    void Sleep_Ms(int milliseconds) override {
        if (onPause != nullptr) onPause();
        if (calendar_) calendar_->Pause(milliseconds);
        emscripten_sleep(static_cast<unsigned>(milliseconds > 0 ? milliseconds : 0));
    }
    std::int64_t Calendar_Seconds() override {
        if (calendar_) return calendar_->Seconds(Instrument_Timer_Ms(in_));
        return static_cast<std::int64_t>(std::time(nullptr));
    }
    void Send_Panel_Tick() override { Instrument_Panel_Tick(*this, in_); }
    void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind) override {
        // The page shows it beside the panel and goes on, as the timers go on under a box.
        js_message_box(std::string(text).c_str(), std::string(caption).c_str());
    }
    std::string Executable_Path() override { return "/m47qv/m47qv"; }

    bool Virtual_Clock() const { return calendar_.has_value(); }

private:
    std::optional<Virtual_Calendar> calendar_;
};

// The web page's names of the computer keys (KeyboardEvent.code) and how a key map calls them.
struct Web_Key {
    const char* code;
    const char* label;
    Computer_Key computerKey;
};
constexpr Web_Key WEB_KEYS[] = {
    {"F1", "F1", Computer_Key::F1},
    {"F2", "F2", Computer_Key::F2},
    {"F3", "F3", Computer_Key::F3},
    {"F4", "F4", Computer_Key::F4},
    {"F5", "F5", Computer_Key::F5},
    {"F6", "F6", Computer_Key::F6},
    {"ArrowUp", "\xE2\x86\x91", Computer_Key::Up},
    {"ArrowRight", "\xE2\x86\x92", Computer_Key::Right},
    {"ArrowDown", "\xE2\x86\x93", Computer_Key::Down},
    {"ArrowLeft", "\xE2\x86\x90", Computer_Key::Left},
    {"Enter", "Enter", Computer_Key::Enter},
    {"NumpadEnter", "keypad Enter", Computer_Key::Keypad_Enter},
};

const Web_Key* Find_Web_Key(std::string_view code) {
    for (const Web_Key& k : WEB_KEYS) {
        if (code == k.code) return &k;
    }
    return nullptr;
}

Client_Size Natural_Size() {
    Framebuffer probe(1, 1, 0);
    Software_Canvas probeCanvas(probe, Embedded_Pictures());
    return Instrument_Natural_Client_Size(probeCanvas);
}

// RGBA rows of a framebuffer's rectangle, for the page's putImageData.
void To_Rgba(const Framebuffer& frame, const Rect& r, std::vector<std::uint8_t>& out) {
    out.resize(static_cast<std::size_t>(r.Width()) * static_cast<std::size_t>(r.Height()) * 4);
    std::uint8_t* o = out.data();
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = frame.At(x, y);  // 0x00RRGGBB
            *o++ = static_cast<std::uint8_t>(p >> 16);
            *o++ = static_cast<std::uint8_t>(p >> 8);
            *o++ = static_cast<std::uint8_t>(p);
            *o++ = 0xFF;
        }
    }
}

// One rectangle around every change of `now` against `shown` within `drawn` (shown takes
// the change); empty when nothing changed.
Rect Changed(const Framebuffer& now, Framebuffer& shown, const std::vector<Rect>& drawn) {
    Rect changed;
    for (const Rect& r : Take_Changed_Rects(now, shown, drawn)) Add_Touched(changed, r);
    return changed;
}

// A key name the lesson's bar takes, for a KeyboardEvent.code; empty for none.
std::string_view Lesson_Key_Name(std::string_view code) {
    if (code == "Space") return "Space";
    if (code == "KeyN") return "N";
    if (code == "KeyF") return "F";
    if (code == "Escape") return "Escape";
    return {};
}

workbench::Pointer_Input Pointer_Of(int kind, Point p, int wheel) {
    workbench::Pointer_Input input;
    input.kind = kind == 0   ? workbench::Pointer_Kind::Down
                 : kind == 1 ? workbench::Pointer_Kind::Move
                 : kind == 2 ? workbench::Pointer_Kind::Up
                             : workbench::Pointer_Kind::Wheel;
    input.at = p;
    input.wheelSteps = wheel;
    return input;
}

class App {
public:
    App(Client_Size natural, std::optional<std::int64_t> epoch, workbench::Arrangement arrangement)
        : host_(in_, natural, epoch), press_(host_), bench_(natural), arrangement_(arrangement) {}

    void Start() {
        host_.Mark_Dirty();
        Instrument_Create(host_, in_, files_);
        Instrument_Record_Cycles(in_, true);
        Instrument_Paint(host_, in_, host_.Client_Width(), host_.Client_Height());
        bench_.Arrange(in_.panel, arrangement_);
        Present();
        timers_.Start(Now_Ms());
    }

    // The real clock's wake: the ticks that fell due run (a lesson's while one plays, the
    // live instrument standing still meanwhile); the time until the next wake, or -1 when
    // nothing is due (the virtual clock, which moves only when the test hook says; a
    // lesson paused or ended).
    double Wake() {
        if (host_.Virtual_Clock()) {
            Present();
            return -1;
        }
        const std::uint64_t now = Now_Ms();
        if (workbench::Exercise_Desk* exercise = bench_.Exercise()) {
            const std::uint64_t elapsed = std::min<std::uint64_t>(now - lessonClock_, SCHEDULER_HORIZON_MS);
            lessonClock_ = now;
            Exercise_Event(bench_.Advance_Exercise(static_cast<std::int64_t>(elapsed)));
            Present();
            if (!bench_.Exercise()) return 0;
            const std::optional<std::int64_t> due = exercise->Due_Ms();
            return due ? static_cast<double>(std::clamp<std::int64_t>(*due, 0, SCHEDULER_HORIZON_MS)) : -1;
        }
        if (bench_.Playing()) {
            const std::uint64_t elapsed = std::min<std::uint64_t>(now - lessonClock_, SCHEDULER_HORIZON_MS);
            lessonClock_ = now;
            bench_.Advance_Lesson(static_cast<std::int64_t>(elapsed));
            Present();
            const std::optional<std::int64_t> due = bench_.Lesson_Due_Ms();
            return due ? static_cast<double>(std::clamp<std::int64_t>(*due, 0, SCHEDULER_HORIZON_MS)) : -1;
        }
        timers_.Catch_Up(host_, in_, now);
        bench_.Take_Cycles(in_);
        Present();
        return static_cast<double>(timers_.Wait_Ms(in_, Now_Ms()));
    }

    void Advance_Virtual(long periods, int periodMs) {
        if (!host_.Virtual_Clock()) return;
        for (long i = 0; i < periods; ++i) {
            if (bench_.Playing()) {
                // A lesson's real time, a period at a time, so that each caption is shown.
                bench_.Advance_Lesson(periodMs);
            } else if (bench_.Exercise()) {
                Exercise_Event(bench_.Advance_Exercise(periodMs));
            } else {
                Instrument_Advance(host_, in_, periodMs);
                bench_.Take_Cycles(in_);
            }
            Present();
        }
    }

    // The pointer on the instrument's picture (picture coordinates).
    void Pointer(int kind, Point p, bool doubleClick) {
        const workbench::Pointer_Input input = Pointer_Of(kind, p, 0);
        const workbench::Workbench::Picture_Answer a = bench_.Picture_Pointer(input, doubleClick);
        if (a.exercise.taken) {
            Exercise_Event(a.exercise);
        } else if (bench_.Playing() || a.lesson.taken) {
            Run_Lesson(a.lesson.command);
        } else {
            const Point at = a.instrument.value_or(Point{-1, -1});
            switch (kind) {
                case 0: press_.Pointer_Down(at, doubleClick); break;
                case 1: press_.Pointer_Move(at); break;
                default:
                    if (const int key = press_.Pointer_Up(at)) Instrument_Key_Command(host_, in_, key);
                    break;
            }
        }
        Present();
    }

    // A computer key down or up; false when it is none of the panel's (the page lets the
    // browser have it). While a lesson plays, its bar's keys.
    bool Key(std::string_view code, bool down, bool repeat) {
        if (workbench::Exercise_Desk* exercise = bench_.Exercise()) {
            // The panel's keys go to the exercise's instrument; Esc stops the exercise.
            if (code == "Escape") {
                if (down && !repeat) Exercise_Event(exercise->Run(workbench::Exercise_Command::Stop));
                Present();
                return true;
            }
            const Web_Key* k = Find_Web_Key(code);
            if (k == nullptr) return false;
            if (down) {
                if (!repeat) (void)exercise->Keyboard_Down(k->computerKey);
            } else {
                Exercise_Event(exercise->Keyboard_Up(k->computerKey));
            }
            Present();
            return true;
        }
        if (bench_.Playing()) {
            const std::string_view name = Lesson_Key_Name(code);
            if (name.empty()) return false;
            if (down) {
                const workbench::Lesson_Answer a = bench_.Lesson_Key(name);
                if (a.command == workbench::Lesson_Command::Step || !repeat) Run_Lesson(a.command);
            }
            Present();
            return true;
        }
        if (code == "F12" || code == "KeyH") {
            if (down && !repeat) Toggle_Hints();
            return true;
        }
        const Web_Key* k = Find_Web_Key(code);
        if (k == nullptr) return false;
        if (down) {
            if (!repeat) press_.Keyboard_Down(k->computerKey);
        } else if (const int window = press_.Keyboard_Up(k->computerKey)) {
            Instrument_Key_Command(host_, in_, window);
        }
        Present();
        return true;
    }

    // ---- the workbench's picture: the Process panel ----------------------------------------

    void Bench_Pointer(int kind, Point p, int wheel) {
        const workbench::Panel_Answer a = bench_.Bench_Pointer(Pointer_Of(kind, p, wheel), in_);
        Apply(a.action);
        Present();
    }
    bool Bench_Key(std::string_view name) {
        const workbench::Panel_Answer a = bench_.Bench_Key(name, in_);
        Apply(a.action);
        Present();
        return a.taken;
    }
    bool Bench_Text(std::string_view text) {
        const workbench::Panel_Answer a = bench_.Bench_Text(text, in_);
        Apply(a.action);
        Present();
        return a.taken;
    }

    // The Process panel's canvas shown or hidden: hidden, it is not drawn.
    void Show_Bench(bool shown) {
        benchShown_ = shown;
        if (shown) bench_.Mark_Bench();
    }

    void Start_Log() { bench_.Start_Log(); }
    std::string Stop_Log() { return bench_.Stop_Log(in_); }
    bool Logging() const { return bench_.Logging(); }

    // ---- lessons --------------------------------------------------------------------------

    // Plays a lesson; the reason when it cannot be played, else empty.
    std::string Play(const Lesson_File& lesson) {
        try {
            const std::int64_t epoch =
                virtualEpoch_ ? *virtualEpoch_ : static_cast<std::int64_t>(std::time(nullptr));
            bench_.Play(lesson, epoch);
        } catch (const Script_Error& e) {
            return e.message;
        }
        (void)press_.Pointer_Up(Point{-1, -1});  // a key held when the lesson began is let go
        lessonClock_ = Now_Ms();
        if (const int writes = bench_.Lesson_File_Writes(); writes > 0) {
            js_notice(("This lesson asked to write " + std::to_string(writes) + (writes == 1 ? " file" : " files") +
                       "; nothing was written")
                          .c_str());
        }
        Present();
        return {};
    }

    // ---- exercises -----------------------------------------------------------------------

    // Starts an exercise; the reason when it cannot start, else empty.
    std::string Start_Exercise(const Lesson_File& file) {
        try {
            bench_.Start_Exercise(file, virtualEpoch_ ? *virtualEpoch_ : static_cast<std::int64_t>(std::time(nullptr)));
        } catch (const Script_Error& e) {
            return e.message;
        }
        (void)press_.Pointer_Up(Point{-1, -1});  // a key held when the exercise began is let go
        lessonClock_ = Now_Ms();
        Present();
        return {};
    }
    // A Hint or Stop from the page's own buttons.
    void Exercise_Command(workbench::Exercise_Command command) {
        if (workbench::Exercise_Desk* exercise = bench_.Exercise()) Exercise_Event(exercise->Run(command));
        Present();
    }

    void Set_Virtual_Epoch(std::optional<std::int64_t> epoch) { virtualEpoch_ = epoch; }

    void Arrange(workbench::Arrangement arrangement) {
        if (arrangement == arrangement_) return;
        arrangement_ = arrangement;
        bench_.Arrange(in_.panel, arrangement_);
        Present();
    }

    void Save() { Instrument_Save(host_, in_, files_, Placement()); }
    void Close() { Instrument_Close(host_, in_, files_, Placement(), true); }

    // What changed since the last present, on the page: one rectangle around every change
    // of each picture; the display line and the lesson's caption when they changed.
    void Present() {
        const std::vector<Rect> drawn = host_.Take_Dirty_Rects();
        const std::string line = Windows1252_To_Utf8(Instrument_Display_Text(in_));
        if (line != shownLine_) {
            shownLine_ = line;
            js_display_shown(line.c_str());
        }
        Show_Exercise();
        const workbench::Lesson_Status lesson = bench_.Lesson_Now();
        const int state = !lesson.shown ? 0 : !lesson.finished ? 1 : lesson.error.empty() ? 2 : 3;
        const std::string caption = lesson.error.empty() ? lesson.caption : "Stopped at " + lesson.error;
        if (state != shownLessonState_ || caption != shownCaption_) {
            shownLessonState_ = state;
            shownCaption_ = caption;
            js_lesson_shown(caption.c_str(), state);
        }
        const Framebuffer* frame = &host_.Frame();
        if (hints_ && !drawn.empty()) {
            composed_ = host_.Frame();
            Software_Canvas dc(composed_, Embedded_Pictures());
            Draw_Key_Hints(dc, host_);
        }
        if (hints_) frame = &composed_;
        const std::vector<Rect> arranged = bench_.Compose(*frame, drawn);
        const Framebuffer& picture = bench_.Picture();
        if (picture.width != shown_.width || picture.height != shown_.height) {
            js_picture_size(picture.width, picture.height);
            shown_ = Framebuffer();
        }
        if (!arranged.empty()) {
            const Rect changed = Changed(picture, shown_, arranged);
            if (changed.Width() > 0 && changed.Height() > 0) {
                To_Rgba(picture, changed, rgba_);
                js_put_image(rgba_.data(), changed.left, changed.top, changed.Width(), changed.Height());
            }
        }
        if (benchShown_ && bench_.Draw_Bench(in_)) {
            const Framebuffer& b = bench_.Bench();
            const Rect changed = Changed(b, shownBench_, {Rect{0, 0, b.width, b.height}});
            if (changed.Width() > 0 && changed.Height() > 0) {
                To_Rgba(b, changed, rgba_);
                js_put_bench(rgba_.data(), changed.left, changed.top, changed.Width(), changed.Height());
            }
        }
    }

    const Instrument& Instrument_Of() const { return in_; }
    Web_Host& Host_Of() { return host_; }
    workbench::Workbench& Bench_Of() { return bench_; }

private:
    static std::uint64_t Now_Ms() { return static_cast<std::uint64_t>(emscripten_get_now()); }

    void Toggle_Hints() {
        hints_ = !hints_;
        host_.Mark_Dirty();
    }

    void Apply(const workbench::Panel_Action& a) {
        const std::string notice = bench_.Apply(in_, a);
        if (!notice.empty()) js_notice(notice.c_str());
    }

    // What came of an input or the clock for the exercise: the result saved when it ended,
    // the exercise ended on Stop and the live instrument going on from now.
    void Exercise_Event(const workbench::Exercise_Event& e) {
        workbench::Exercise_Desk* exercise = bench_.Exercise();
        if (exercise == nullptr) return;
        if (e.box) {
            const workbench::Screen_Help_Box box = exercise->Box();
            std::string text = box.title;
            for (const std::string& line : box.lines) text += "\n" + line;
            js_exercise_box(text.c_str());
        }
        if (e.ended || e.stop) Save_Exercise_Result(*exercise);
        if (e.stop) {
            bench_.End_Exercise();
            timers_.Start(Now_Ms());
            host_.Mark_Dirty();
        }
    }

    // The result's row, once, after the rows kept in this browser beside the instrument's
    // files (the page offers them as a download).
    void Save_Exercise_Result(workbench::Exercise_Desk& exercise) {
        if (exercise.Result_Taken()) return;
        const Exercise_Results before = Read_Exercise_Results(files_, EXERCISE_RESULTS_FILE);
        const std::string text = *exercise.Take_Result(before.text);
        const Exercise_Run& run = exercise.Play().Run();
        const std::string met = std::to_string(run.Goals_Met()) + " of " + std::to_string(run.Of().goals.size());
        if (before.Full() ||
            !files_.Replace(EXERCISE_RESULTS_FILE,
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
            js_notice(("The exercise's result (" + met + " goals met) was not saved: this browser's storage is full or off")
                          .c_str());
            return;
        }
        js_notice(("Result saved in this browser: " + met + " goals met. \"Save the exercise results\" downloads them.")
                      .c_str());
    }

    void Show_Exercise() {
        const workbench::Exercise_Desk* exercise = bench_.Exercise();
        const int state = exercise == nullptr ? 0 : exercise->Play().Run().Finished() ? 2 : 1;
        std::string lines;
        if (exercise != nullptr) {
            for (const std::string& line : workbench::Exercise_Bar::Lines(exercise->Status())) lines += line + '\n';
        }
        if (state == shownExerciseState_ && lines == shownExercise_) return;
        shownExerciseState_ = state;
        shownExercise_ = lines;
        js_exercise_shown(lines.c_str(), state);
    }

    void Run_Lesson(workbench::Lesson_Command command) {
        if (command == workbench::Lesson_Command::None) return;
        const bool stop = command == workbench::Lesson_Command::Stop;
        const std::string notice = bench_.Run_Lesson(command);
        if (!notice.empty()) js_notice(notice.c_str());
        lessonClock_ = Now_Ms();
        if (stop) {
            // The instrument goes on from now, as if the lesson's time had not passed.
            timers_.Start(Now_Ms());
            host_.Mark_Dirty();
        }
    }

    Window_Placement Placement() const {
        Window_Placement placement;
        placement.showCommand = 1;
        placement.normalPosition = Rect{0, 0, host_.Client_Width(), host_.Client_Height()};
        return placement;
    }

    Instrument in_;
    Web_Host host_;
    Key_Press press_;
    Web_File_System files_;
    Real_Time_Timers timers_;
    workbench::Workbench bench_;
    workbench::Arrangement arrangement_;
    std::optional<std::int64_t> virtualEpoch_;
    std::uint64_t lessonClock_ = 0;  // the real time a lesson or an exercise has been driven to
    Framebuffer shown_;       // what the panel's <canvas> shows
    Framebuffer shownBench_;  // what the workbench's <canvas> shows
    Framebuffer composed_;    // the framebuffer with the key hints over it
    std::vector<std::uint8_t> rgba_;
    std::string shownLine_;
    std::string shownCaption_;
    int shownLessonState_ = 0;
    std::string shownExercise_;
    int shownExerciseState_ = 0;
    bool hints_ = false;
    bool benchShown_ = false;
};

std::unique_ptr<App> app;
std::string answer;  // the text a call returns, until the next such call
// The arrangement the page's screen asks for (web_arrange), kept over a restart.
workbench::Arrangement arrangement = workbench::Arrangement::Landscape;
bool benchShown = false;  // the page shows the Process panel's canvas (web_show_bench)
// The trend's picture as the page reads it: width, height, then RGBA rows.
std::vector<std::uint8_t> picture;

// The configuration record the instrument holds, as its exit sequence writes it to
// M47SETUP.SET: the live record while it runs; after its exit sequence, the record it held
// then; none after a stop without one (the factory reset) or before the first start.
std::array<std::uint8_t, UNIT_SETUP_SIZE> heldRecord{};
bool recordHeld = false;

void Hold_Record() {
    if (!app) return;
    const auto bytes = Record_Bytes(app->Instrument_Of().setup.UnitSetup);
    std::copy(bytes.begin(), bytes.end(), heldRecord.begin());
    recordHeld = true;
}

void Present_Now() {
    if (app) app->Present();
}

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

// A lesson or an exercise as the page hands it over: its file name, its bytes, and the
// bytes of the configuration it starts from (setupSize < 0: none). Throws Script_Error for
// a file too large.
Lesson_File File_Of(const char* name, const std::uint8_t* bytes, int size, const std::uint8_t* setup, int setupSize) {
    Lesson_File file;
    file.name = name;
    file.lines = Lesson_Lines(std::span(bytes, static_cast<std::size_t>(std::max(size, 0))));
    if (setupSize >= 0) {
        const std::size_t kept = std::min(static_cast<std::size_t>(setupSize), UNIT_SETUP_SIZE);
        file.setup = std::vector<std::uint8_t>(setup, setup + kept);
    }
    return file;
}

}  // namespace

extern "C" {

// The panel's natural size, which the page gives its <canvas>.
EMSCRIPTEN_KEEPALIVE int web_frame_width() { return Natural_Size().width; }
EMSCRIPTEN_KEEPALIVE int web_frame_height() { return Natural_Size().height; }
// The record's size: how much of a loaded file the instrument reads.
EMSCRIPTEN_KEEPALIVE int web_setup_size() { return static_cast<int>(UNIT_SETUP_SIZE); }

// A fresh start (the files from storage, the start-up lines); epoch < 0: the real clock.
EMSCRIPTEN_KEEPALIVE void web_start(double epoch) {
    app.reset();
    const std::optional<std::int64_t> e =
        epoch < 0 ? std::nullopt : std::optional<std::int64_t>(static_cast<std::int64_t>(epoch));
    app = std::make_unique<App>(Natural_Size(), e, arrangement);
    app->Set_Virtual_Epoch(e);
    app->Show_Bench(benchShown);
    app->Host_Of().onPause = Present_Now;
    app->Start();
}

// The instrument switched off without its exit sequence (the factory reset clears the files).
EMSCRIPTEN_KEEPALIVE void web_stop() {
    app.reset();
    recordHeld = false;
}

EMSCRIPTEN_KEEPALIVE double web_wake() { return app ? app->Wake() : -1; }
EMSCRIPTEN_KEEPALIVE void web_tick(int seconds) {
    if (app) app->Advance_Virtual(seconds, TIMER_SECOND_MS);
}
EMSCRIPTEN_KEEPALIVE void web_blink(int periods) {
    if (app) app->Advance_Virtual(periods, TIMER_BLINK_MS);
}

// kind: 0 down, 1 move, 2 up; x, y in the picture's pixels.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int x, int y, int doubleClick) {
    if (app) app->Pointer(kind, Point{x, y}, doubleClick != 0);
}
EMSCRIPTEN_KEEPALIVE int web_key(const char* code, int down, int repeat) {
    return app && app->Key(code, down != 0, repeat != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_save() {
    if (app) app->Save();
}
// The exit sequence; the instrument is off afterwards.
EMSCRIPTEN_KEEPALIVE void web_close() {
    if (app) app->Close();
    Hold_Record();
    app.reset();
}

// Download: the record's UNIT_SETUP_SIZE bytes as the instrument holds them (whether or not
// the storage took its last save), or null when it holds none.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_setup_record() {
    Hold_Record();
    return recordHeld ? heldRecord.data() : nullptr;
}

// Load, with the instrument off: a file's first bytes (up to the record's size) over the
// defaults, as Load_Unit_Setup reads M47SETUP.SET, stored whole as that file for the next
// start. Whole, because a stored entry of any other size reads as no file (web_files.h).
// 1 when stored, 0 when the storage refused it (full or switched off).
EMSCRIPTEN_KEEPALIVE int web_load_setup(const std::uint8_t* bytes, int size) {
    UnitSetupRecord record{};
    Set_Record_Defaults(record);
    const auto out = Record_Bytes(record);
    std::copy_n(bytes, std::clamp(size, 0, static_cast<int>(out.size())), out.begin());
    Web_File_System files;
    return files.Replace(SETUP_FILE_NAME, out) ? 1 : 0;
}

// ---- what the page and its test hook read ---------------------------------------------

EMSCRIPTEN_KEEPALIVE const char* web_display_line() {
    return Answer(app ? Windows1252_To_Utf8(Instrument_Display_Text(app->Instrument_Of())) : "");
}
EMSCRIPTEN_KEEPALIVE const char* web_show_line() { return Answer(app ? Instrument_Show_Line(app->Instrument_Of()) : ""); }
EMSCRIPTEN_KEEPALIVE const char* web_state_line() {
    return Answer(app ? Instrument_State_Line(app->Instrument_Of()) : "");
}
// "left top right bottom" of a key window, and "x y" of where a press of a panel key puts
// the pointer (inside its arrow for the arrow cluster), in framebuffer pixels.
// Both in the picture's pixels, as arranged for the screen.
EMSCRIPTEN_KEEPALIVE const char* web_key_rect(int controlId) {
    if (!app) return "";
    const Rect r = app->Host_Of().Key_Rect(controlId);
    const workbench::Picture_Arrangement& a = app->Bench_Of().Arranged();
    const Point topLeft = workbench::Instrument_To_Arranged(a, Point{r.left, r.top}).value_or(Point{-1, -1});
    const Point last = workbench::Instrument_To_Arranged(a, Point{r.right - 1, r.bottom - 1}).value_or(Point{-2, -2});
    return Answer(std::to_string(topLeft.x) + " " + std::to_string(topLeft.y) + " " + std::to_string(last.x + 1) + " " +
                  std::to_string(last.y + 1));
}
EMSCRIPTEN_KEEPALIVE const char* web_press_point(int key) {
    if (!app) return "";
    const Point p = workbench::Instrument_To_Arranged(app->Bench_Of().Arranged(), app->Host_Of().Press_Point(key))
                        .value_or(Point{-1, -1});
    return Answer(std::to_string(p.x) + " " + std::to_string(p.y));
}
// The key map: one line a computer key, "code<TAB>label<TAB>panel key" (code as
// KeyboardEvent.code names it).
EMSCRIPTEN_KEEPALIVE const char* web_key_map() {
    std::string map;
    for (const Web_Key& w : WEB_KEYS) {
        if (const Keyboard_Key* k = Find_Keyboard_Key(w.computerKey)) {
            map += std::string(w.code) + "\t" + w.label + "\t" + k->name + "\n";
        }
    }
    return Answer(map);
}
// The picture's size in a box of the page (device pixels): "width height wholeFactor", the
// desktop app's fitting (view.h), so that whole factors are kept where they fit. With
// `beside`, the Process panel's picture shares the box at the same scale, to the right:
// "width height wholeFactor benchWidth benchHeight".
EMSCRIPTEN_KEEPALIVE const char* web_fit(int boxWidth, int boxHeight, int beside) {
    const Client_Size n = app ? app->Bench_Of().Arranged().size : Natural_Size();
    if (beside != 0) {
        const workbench::Side_By_Side_Fit f =
            workbench::Fit_Side_By_Side(n, app ? app->Bench_Of().Bench_Size() : n, boxWidth, boxHeight);
        return Answer(std::to_string(f.picture.picture.Width()) + " " + std::to_string(f.picture.picture.Height()) +
                      " " + std::to_string(f.picture.wholeFactor) + " " + std::to_string(f.bench.width) + " " +
                      std::to_string(f.bench.height));
    }
    const Window_View v = Fit_View(n.width, n.height, boxWidth, boxHeight);
    return Answer(std::to_string(v.picture.Width()) + " " + std::to_string(v.picture.Height()) + " " +
                  std::to_string(v.wholeFactor));
}

// Memory for what the page hands over (a lesson's bytes).
EMSCRIPTEN_KEEPALIVE std::uint8_t* web_alloc(int size) {
    return static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(std::max(size, 1))));
}
EMSCRIPTEN_KEEPALIVE void web_free(std::uint8_t* p) { std::free(p); }

// ---- the workbench -------------------------------------------------------------------

// The page's screen, in CSS pixels: upright, the picture is arranged for it (the panel's
// keys across the width, the lamps, the outputs and the terminal under them).
EMSCRIPTEN_KEEPALIVE void web_arrange(int screenWidth, int screenHeight) {
    arrangement = workbench::Arrangement_For(screenWidth, screenHeight);
    if (app) app->Arrange(arrangement);
}
// The Process panel's picture: its size, then the pointer (kind: 0 down, 1 move, 2 up, 3
// the wheel by `wheel` notches, positive away from the user), keys by name, typed text.
EMSCRIPTEN_KEEPALIVE int web_bench_width() { return workbench::PROCESS_PANEL_WIDTH; }
EMSCRIPTEN_KEEPALIVE int web_bench_height() { return Natural_Size().height; }
EMSCRIPTEN_KEEPALIVE void web_show_bench(int shown) {
    benchShown = shown != 0;
    if (!app) return;
    app->Show_Bench(benchShown);
    app->Present();
}
EMSCRIPTEN_KEEPALIVE void web_bench_pointer(int kind, int x, int y, int wheel) {
    if (app) app->Bench_Pointer(kind, Point{x, y}, wheel);
}
EMSCRIPTEN_KEEPALIVE int web_bench_key(const char* name) { return app && app->Bench_Key(name) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int web_bench_text(const char* text) { return app && app->Bench_Text(text) ? 1 : 0; }

// The CSV log: on, or off with its text (empty when none ran).
EMSCRIPTEN_KEEPALIVE int web_logging() { return app && app->Logging() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void web_log_start() {
    if (app) app->Start_Log();
}
EMSCRIPTEN_KEEPALIVE const char* web_log_stop() { return Answer(app ? app->Stop_Log() : ""); }
// The trend shown: its cycles as CSV, or its picture at twice its size (two 32-bit words,
// width and height, then the RGBA rows).
EMSCRIPTEN_KEEPALIVE const char* web_trend_csv() { return Answer(app ? app->Bench_Of().Trend_Csv() : ""); }
// The help of the screen the picture shows (the workbench's box: its title, then its
// lines), and the settings of its record by name (the record in force: while the menus are
// open, the one they would put back), each a line a line, in UTF-8.
EMSCRIPTEN_KEEPALIVE const char* web_screen_help() {
    if (!app) return Answer("");
    const workbench::Screen_Help_Box help =
        workbench::Help_For_Display(app->Bench_Of().Shown_Instrument(app->Instrument_Of()));
    std::string text = help.title;
    for (const std::string& line : help.lines) text += "\n" + line;
    return Answer(text);
}
EMSCRIPTEN_KEEPALIVE const char* web_settings_text() {
    if (!app) return Answer("");
    const Instrument& shown = app->Bench_Of().Shown_Instrument(app->Instrument_Of());
    std::string text;
    for (const std::string& line :
         Settings_Lines(shown.menus.InMenus ? shown.setup.SetupBackup : shown.setup.UnitSetup)) {
        text += line + "\n";
    }
    return Answer(text);
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_trend_picture() {
    if (!app) return nullptr;
    const Framebuffer frame = app->Bench_Of().Trend_Picture();
    picture.assign(8, 0);
    const std::int32_t size[2] = {frame.width, frame.height};
    std::memcpy(picture.data(), size, sizeof size);
    std::vector<std::uint8_t> rgba;
    To_Rgba(frame, Rect{0, 0, frame.width, frame.height}, rgba);
    picture.insert(picture.end(), rgba.begin(), rgba.end());
    return picture.data();
}

// A lesson (File_Of). Empty when it plays, else why it cannot.
EMSCRIPTEN_KEEPALIVE const char* web_lesson_play(const char* name, const std::uint8_t* bytes, int size,
                                                 const std::uint8_t* setup, int setupSize) {
    if (!app) return Answer("the instrument is off");
    try {
        return Answer(app->Play(File_Of(name, bytes, size, setup, setupSize)));
    } catch (const Script_Error& e) {
        return Answer(e.message);
    }
}
// An exercise (File_Of). Empty when it starts, else why it cannot.
EMSCRIPTEN_KEEPALIVE const char* web_exercise_start(const char* name, const std::uint8_t* bytes, int size,
                                                    const std::uint8_t* setup, int setupSize) {
    if (!app) return Answer("the instrument is off");
    try {
        return Answer(app->Start_Exercise(File_Of(name, bytes, size, setup, setupSize)));
    } catch (const Script_Error& e) {
        return Answer(e.message);
    }
}
// The page's Hint (1) and Stop (2) buttons (Exercise_Command).
EMSCRIPTEN_KEEPALIVE void web_exercise_command(int command) {
    if (app) app->Exercise_Command(static_cast<workbench::Exercise_Command>(command));
}
// The results kept in this browser, as CSV (empty: none yet).
EMSCRIPTEN_KEEPALIVE const char* web_exercise_results() {
    Web_File_System files;
    return Answer(Read_Exercise_Results(files, EXERCISE_RESULTS_FILE).text);
}
// A button of the exercise's bar (1 Hint, 2 Stop), "left top right bottom" in the picture's
// pixels; empty when no exercise runs.
EMSCRIPTEN_KEEPALIVE const char* web_exercise_button(int command) {
    const workbench::Exercise_Desk* exercise = app ? app->Bench_Of().Exercise() : nullptr;
    if (exercise == nullptr) return Answer("");
    const Rect r = exercise->Bar().Button(static_cast<workbench::Exercise_Command>(command));
    return Answer(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                  std::to_string(r.bottom));
}
// The workbench's pieces for the page's tests: a line each, "name left top right bottom"
// in the Process panel's pixels: its controls ("value 0", "ramp 1", "preset 0 2", ...), the
// trend and its strips ("strip 0" the cells .. "strip 3" the relays).
EMSCRIPTEN_KEEPALIVE const char* web_bench_layout() {
    if (!app) return "";
    static const char* const KINDS[] = {"slider", "value", "temperature", "ramp", "unit", "preset", "fault", "span"};
    const workbench::Process_Panel& panel = app->Bench_Of().Shown_Panel();
    std::string out;
    const auto row = [&out](const std::string& name, const Rect& r) {
        out += name + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom) + "\n";
    };
    for (const workbench::Process_Panel::Control& c : panel.Controls()) {
        std::string name = std::string(KINDS[static_cast<int>(c.kind)]) + " " + std::to_string(c.channel);
        if (c.kind == workbench::Process_Panel::Control::Kind::Preset ||
            c.kind == workbench::Process_Panel::Control::Kind::Fault ||
            c.kind == workbench::Process_Panel::Control::Kind::Span) {
            name += " " + std::to_string(c.index);
        }
        row(name, c.rect);
    }
    const workbench::Trend_Layout t = panel.Trend().Layout();
    row("trend", t.area);
    for (int i = 0; i < 4; ++i) row("strip " + std::to_string(i), t.strip[i]);
    return Answer(out);
}
// A button of the lesson's bar (1 play/pause, 2 step, 3 faster, 4 stop: Lesson_Command),
// "left top right bottom" in the picture's pixels.
EMSCRIPTEN_KEEPALIVE const char* web_lesson_button(int command) {
    if (!app) return "";
    const Rect r = app->Bench_Of().Lesson_Button(static_cast<workbench::Lesson_Command>(command));
    return Answer(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                  std::to_string(r.bottom));
}
EMSCRIPTEN_KEEPALIVE int web_trend_samples() {
    return app ? static_cast<int>(app->Bench_Of().Shown_Panel().Sample_Count()) : 0;
}

}  // extern "C"
