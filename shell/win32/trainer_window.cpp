#include "trainer_window.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lesson/exercise.h"
#include "lesson/lesson_recorder.h"
#include "raster/software_canvas.h"
#include "resource.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/text.h"
#include "shell/training.h"
#include "trace.h"
#include "trainer_exercise.h"
#include "win32_cycle_log.h"
#include "win32_files.h"
#include "win32_host.h"
#include "win32_replay.h"
#include "workbench/lesson_bar.h"
#include "workbench/lesson_control.h"
#include "workbench/menu_bar.h"
#include "workbench/notice.h"
#include "workbench/process_actions.h"
#include "workbench/process_panel.h"
#include "workbench/screen_help_box.h"

namespace m47::win32 {

namespace {

constexpr char TRAINER_CLASS[] = "M47QV Trainer";
constexpr char TRAINER_TITLE[] = "Trainer";
constexpr UINT_PTR TRAINER_TIMER = 1;
constexpr UINT REPLAY_TIMER_MS = 30;  // a replay's presses and waits, and its picture
constexpr UINT IDLE_TIMER_MS = 250;   // the notice's end, a ramp's values, the recording's clock
// The strip under the panel that holds the lesson's bar while a session records.
constexpr int BAR_MARGIN = 6;

using workbench::Lesson_Command;
using workbench::Panel_Action_Kind;

struct Trainer {
    HWND window = nullptr;
    bool started = false;
    std::int64_t startEpoch = 0;  // the live instrument's calendar start
    Client_Size natural{};        // the instrument's natural client size: a replay's picture
    std::optional<workbench::Process_Panel> panel;        // the live instrument's
    std::optional<workbench::Process_Panel> replayPanel;  // a replay's or an exercise's, read-only
    workbench::Lesson_Bar bar;
    workbench::Notice notice;
    std::unique_ptr<Win32_Replay> replay;
    std::unique_ptr<Trainer_Exercise> exercise;  // its picture where a replay's is
    Framebuffer replayPicture;
    ULONGLONG replayClock = 0;
    std::string lastCaption;
    std::optional<Lesson_Recorder> recorder;
    std::string recordPath;
    std::int64_t recordStartPeriods = 0;
    Win32_Cycle_Log log;
    Framebuffer frame;
    bool dirty = true;
    bool capture = false;
    bool placed = false;  // the window has been given its first place
    std::optional<workbench::Screen_Help_Box> help;  // HELP > This screen, until a key or a click
};

Trainer& The_Trainer() {
    static Trainer trainer;
    return trainer;
}

Win32_File_System& Trainer_Files() {
    static Win32_File_System files;
    return files;
}

std::int64_t Now_Ms() { return static_cast<std::int64_t>(GetTickCount64()); }

// ---- what is shown ------------------------------------------------------------------------

workbench::Process_Panel& Shown_Panel() {
    Trainer& t = The_Trainer();
    return t.replayPanel ? *t.replayPanel : *t.panel;
}

const Process_State& Shown_Process() {
    Trainer& t = The_Trainer();
    return Instrument_Process(t.replay ? t.replay->Session().In() : t.exercise ? t.exercise->In() : The_Instrument());
}

// The panel lies right of a replay's or an exercise's picture; without one it is the
// window's left part.
int Panel_Left() {
    const Trainer& t = The_Trainer();
    return (t.replay || t.exercise) ? t.natural.width : 0;
}

int Bar_Height() { return workbench::Lesson_Bar::Area(Panel_Layout{}, 0).Height(); }

Client_Size Frame_Size() {
    const Trainer& t = The_Trainer();
    const int width = Panel_Left() + workbench::PROCESS_PANEL_WIDTH;
    const int strip = (t.recorder && !t.replay) ? Bar_Height() + 2 * BAR_MARGIN : 0;
    return Client_Size{width, t.natural.height + strip};
}

workbench::Lesson_Status Lesson_Now() {
    const Trainer& t = The_Trainer();
    return t.replay ? workbench::Lesson_Status_Of(t.replay->Player(), t.replay->Name()) : workbench::Lesson_Status{};
}

workbench::Recording_Status Recording_Now() {
    const Trainer& t = The_Trainer();
    return workbench::Recording_Status{t.recorder.has_value(),
                                       (The_Instrument().timers.periodsRun - t.recordStartPeriods) /
                                           BLINK_PERIODS_PER_SECOND};
}

workbench::Menu_Context Menu_State() {
    const Trainer& t = The_Trainer();
    return workbench::Menu_Context{true, t.log.Is_Open(), t.recorder.has_value(), t.replay || t.exercise};
}

void Mark_Dirty() {
    Trainer& t = The_Trainer();
    t.dirty = true;
    if (t.window != nullptr) InvalidateRect(t.window, nullptr, FALSE);
}

void Show_Notice(const std::string& text, std::int64_t ms = workbench::NOTICE_MS) {
    The_Trainer().notice.Show(text, Now_Ms(), ms);
    M47_TRACE_LINE("trainer notice %s", Printable(text).c_str());
    Mark_Dirty();
}

// A failure stays until it is dismissed (a press on it, or Esc), so that it is read.
void Show_Failure(const std::string& text) {
    The_Trainer().notice.Show_Until_Dismissed(text);
    M47_TRACE_LINE("trainer notice %s", Printable(text).c_str());
    Mark_Dirty();
}

// The lesson's bar: under the replay's panel as the Linux app shows it, else in the strip
// under the Process panel.
void Place_Bar() {
    Trainer& t = The_Trainer();
    if (t.replay) {
        t.bar.Place(workbench::Lesson_Bar::Area(t.replay->Session().In().panel.layout, 0));
    } else {
        const int top = t.natural.height + BAR_MARGIN;
        t.bar.Place(Rect{0, top, workbench::PROCESS_PANEL_WIDTH, top + Bar_Height()});
    }
    [[maybe_unused]] const Rect& r = t.bar.Placed();
    [[maybe_unused]] const Rect add = t.bar.Button(Lesson_Command::Add_Caption);
    [[maybe_unused]] const Rect stop = t.bar.Button(Lesson_Command::Stop);
    M47_TRACE_LINE("trainer lesson bar %d %d %d %d add caption %d %d stop %d %d", r.left, r.top, r.right, r.bottom,
                   (add.left + add.right) / 2, (add.top + add.bottom) / 2, (stop.left + stop.right) / 2,
                   (stop.top + stop.bottom) / 2);
}

[[maybe_unused]] const char* Control_Kind_Name(workbench::Process_Panel::Control::Kind kind) {
    using Kind = workbench::Process_Panel::Control::Kind;
    switch (kind) {
        case Kind::Slider: return "slider";
        case Kind::Value: return "value";
        case Kind::Temperature: return "temperature";
        case Kind::Ramp: return "ramp";
        case Kind::Unit: return "unit";
        case Kind::Preset: return "preset";
        case Kind::Fault: return "fault";
        case Kind::Span: return "span";
    }
    return "?";
}

// The window's outer size for the frame, and where it goes: first at the right of the work
// area, at its top, so that the main window's panel and lamps stay in view; later, when it
// grows or shrinks (a replay's picture, the recording's bar), with its right edge and top
// where the user left them, within the work area.
void Fit_Window() {
    Trainer& t = The_Trainer();
    const Client_Size size = Frame_Size();
    RECT r{0, 0, size.width, size.height};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(t.window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(t.window, GWL_EXSTYLE));
    AdjustWindowRectEx(&r, style, TRUE, exStyle);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    int right = work.right;
    int top = work.top;
    if (t.placed) {
        RECT now{};
        GetWindowRect(t.window, &now);
        right = std::min<int>(now.right, work.right);
        top = std::clamp<int>(now.top, work.top, std::max<int>(work.top, work.bottom - h));
    }
    t.placed = true;
    const int x = std::max<int>(work.left, right - w);
    SetWindowPos(t.window, nullptr, x, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // The menu bar may wrap in a narrow window: the client area is made the frame's size.
    RECT client{};
    GetClientRect(t.window, &client);
    if (client.bottom != size.height) {
        SetWindowPos(t.window, nullptr, 0, 0, w, h + size.height - client.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    GetClientRect(t.window, &client);
    POINT origin{0, 0};
    ClientToScreen(t.window, &origin);
    M47_TRACE_LINE("trainer window client %ld %ld at %ld %ld", client.right, client.bottom, origin.x, origin.y);
    Mark_Dirty();
}

// ---- drawing ------------------------------------------------------------------------------

void Compose() {
    Trainer& t = The_Trainer();
    const Client_Size size = Frame_Size();
    if (t.frame.width != size.width || t.frame.height != size.height) {
        t.frame = Framebuffer(size.width, size.height, Pixel_Of(workbench::MENU_BAR_COLOR));
    }
    std::fill(t.frame.pixels.begin(), t.frame.pixels.end(), Pixel_Of(workbench::MENU_BAR_COLOR));
    if (t.replay) (void)t.replay->Lesson().Draw_Into(t.replayPicture, 0);
    if (t.replay || t.exercise) {
        const Framebuffer& picture = t.exercise ? t.exercise->Picture() : t.replayPicture;
        for (int y = 0; y < std::min(picture.height, t.frame.height); ++y) {
            for (int x = 0; x < std::min(picture.width, t.frame.width); ++x) t.frame.At(x, y) = picture.At(x, y);
        }
    }
    {
        Software_Canvas dc(t.frame, Embedded_Pictures(), Point{Panel_Left(), 0});
        Shown_Panel().Draw(dc, Shown_Process());
    }
    Software_Canvas dc(t.frame, Embedded_Pictures());
    t.bar.Draw(dc, Lesson_Now(), Recording_Now());
    t.notice.Draw(dc, t.frame.width);
    if (t.help) workbench::Draw_Screen_Help_Box(dc, t.frame.width, t.frame.height, *t.help);
    t.dirty = false;
}

void On_Paint(HWND window) {
    Trainer& t = The_Trainer();
    if (t.dirty || t.frame.width == 0) Compose();
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = t.frame.width;
    info.bmiHeader.biHeight = -t.frame.height;  // top row first, as the framebuffer holds it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // 0x00RRGGBB little-endian is the DIB's blue, green, red, unused.
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(t.frame.width), static_cast<DWORD>(t.frame.height), 0, 0, 0,
                      static_cast<UINT>(t.frame.height), t.frame.pixels.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &ps);
}

// ---- the panel's changes --------------------------------------------------------------------

void Apply(const workbench::Panel_Action& a) {
    Trainer& t = The_Trainer();
    switch (a.kind) {
        case Panel_Action_Kind::None: return;
        case Panel_Action_Kind::Span: Mark_Dirty(); return;
        case Panel_Action_Kind::Refused:
            Show_Notice(a.reason, workbench::LONG_NOTICE_MS);
            return;
        default: break;
    }
    Instrument& in = The_Instrument();
    const workbench::Panel_Applied applied = workbench::Apply_Panel_Action(in, a);
    const std::optional<Script_Command> line = workbench::Panel_Script_Command(a);
    M47_TRACE_LINE("trainer %s %s", line ? Script_Line(*line).c_str() : "?",
                   applied == workbench::Panel_Applied::Done ? "ok" : "refused");
    if (applied == workbench::Panel_Applied::Out_Of_Range) Show_Notice("Out of range");
    if (applied == workbench::Panel_Applied::Done && t.recorder && line) t.recorder->Command(*line, in.timers.periodsRun);
    Mark_Dirty();
}

void Answered(const workbench::Panel_Answer& a, bool traceFocus) {
    if (a.redraw) Mark_Dirty();
    if (The_Trainer().replayPanel) return;  // a replay's or an exercise's panel is read-only
    Apply(a.action);
    if (traceFocus) M47_TRACE_LINE("trainer focus %s", Shown_Panel().Focused_Name().c_str());
}

// ---- lessons --------------------------------------------------------------------------------

std::string Files_Folder() { return The_Instrument().shell.ModuleDirectory; }

std::string In_Files_Folder(const std::string& name) {
    return Files_Folder() + The_Instrument().shell.PathSeparator + name;
}

// "20261218-231005", the time now in UTC, for a new file's name.
std::string Time_For_File_Name() {
    SYSTEMTIME s{};
    GetSystemTime(&s);
    char text[32];
    wsprintfA(text, "%04u%02u%02u-%02u%02u%02u", s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond);
    return text;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A new file in the files' folder: "<stem>-<time><extension>", or with "-2", "-3"... after
// the time when a file of that name is there already.
std::string New_File(const std::string& stem, const std::string& extension) {
    const std::string base = In_Files_Folder(stem + "-" + Time_For_File_Name());
    std::string path = base + extension;
    for (int n = 2; Exists(path) || Exists(Setup_Beside(path)); ++n) path = base + "-" + std::to_string(n) + extension;
    return path;
}

void Lesson_Ended() {
    const Lesson_Player& player = The_Trainer().replay->Player();
    M47_TRACE_LINE("trainer lesson ended%s%s", player.Error().empty() ? "" : ": ", Printable(player.Error()).c_str());
    if (!player.Error().empty()) {
        Show_Failure("The lesson " + The_Trainer().replay->Name() + " stopped at " + player.Error());
    }
}

void Trace_Caption() {
    Trainer& t = The_Trainer();
    const std::string& caption = t.replay->Player().Caption();
    if (caption == t.lastCaption) return;
    t.lastCaption = caption;
    if (!caption.empty()) M47_TRACE_LINE("trainer caption |%s|", Printable(caption).c_str());
}

void End_Replay() {
    Trainer& t = The_Trainer();
    if (!t.replay) return;
    const std::string folder = t.replay->Folder();
    t.replay.reset();
    t.replayPanel.reset();
    t.lastCaption.clear();
    M47_TRACE_LINE("trainer replay stopped, folder %s %s", folder.c_str(),
                   GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES ? "removed" : "left");
    Place_Bar();
    Fit_Window();
}

void Start_Replay(const std::string& path) {
    Trainer& t = The_Trainer();
    if (t.replay || t.recorder || t.exercise) return;
    try {
        t.replay = std::make_unique<Win32_Replay>(path, t.natural.width, t.natural.height,
                                                  static_cast<std::int64_t>(std::time(nullptr)));
    } catch (const Script_Error& e) {
        M47_TRACE_LINE("trainer cannot play: %s", Printable(e.message).c_str());
        Show_Failure("Cannot play: " + e.message);
        return;
    }
    if (const int writes = t.replay->Player().File_Writes(); writes > 0) {
        Show_Notice("This lesson asked to write " + std::to_string(writes) + (writes == 1 ? " file" : " files") +
                        "; nothing was written",
                    workbench::LONG_NOTICE_MS);
    } else {
        Show_Notice("Playing " + t.replay->Name());
    }
    t.replay->Session().Keep_Cycles();
    t.replayPanel.emplace(t.panel->Area());
    t.replayPanel->Set_Read_Only(true);
    t.replayPicture = Framebuffer(t.natural.width, t.natural.height, 0);
    t.replayClock = GetTickCount64();
    M47_TRACE_LINE("trainer replay %s in %s", path.c_str(), t.replay->Folder().c_str());
    Place_Bar();
    Fit_Window();
}

void Run_Replay() {
    Trainer& t = The_Trainer();
    const ULONGLONG now = GetTickCount64();
    const ULONGLONG elapsed = std::min<ULONGLONG>(now - t.replayClock, SCHEDULER_HORIZON_MS);
    t.replayClock = now;
    Lesson_Player& player = t.replay->Player();
    const bool wasFinished = player.Finished();
    player.Advance(static_cast<std::int64_t>(elapsed));
    for (const Cycle_Sample& sample : t.replay->Session().Take_Cycles()) t.replayPanel->Add_Sample(sample);
    Trace_Caption();
    if (player.Finished() && !wasFinished) Lesson_Ended();
    Mark_Dirty();
}

// The open-file dialog for a lesson or an exercise (*.m47), from `folder`; empty when it
// was cancelled.
std::string Choose_M47_File(HWND owner, const std::string& folder, const char* filter, const char* title) {
    char file[MAX_PATH + 1] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = "m47";
    // The current directory stays: the instrument's write probe is made there at exit.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    return GetOpenFileNameA(&ofn) ? std::string(file) : std::string();
}

// LESSON > Play lesson...: the open-file dialog, from the files' folder.
void Play_Chosen_Lesson(HWND owner) {
    Trainer& t = The_Trainer();
    if (t.replay || t.recorder || t.exercise) return;
    const std::string path =
        Choose_M47_File(owner, Files_Folder(), "Lessons (*.m47)\0*.m47\0All files (*.*)\0*.*\0", "Play lesson");
    if (!path.empty()) Start_Replay(path);
}

// ---- exercises ------------------------------------------------------------------------------

void Carry_Out(const Exercise_Outcome& out);

// Ends the exercise, its result saved if it was not yet; the window shows the live
// instrument's panel again (`refit`: not at the program's exit).
void End_Exercise(bool refit = true) {
    Trainer& t = The_Trainer();
    if (!t.exercise) return;
    const Exercise_Outcome saved = t.exercise->Save_Result();
    t.exercise.reset();
    t.replayPanel.reset();
    M47_TRACE_LINE("trainer exercise stopped");
    Carry_Out(saved);
    if (refit && t.window != nullptr) Fit_Window();
}

void Carry_Out(const Exercise_Outcome& out) {
    Trainer& t = The_Trainer();
    if (out.box && t.exercise) {
        // What the bar has a line of room for, whole; a key or a click closes it.
        t.help = t.exercise->Box(workbench::Help_Columns(t.frame.width));
        M47_TRACE_LINE("trainer help %s", Printable(t.help->title).c_str());
        Mark_Dirty();
    }
    if (!out.notice.empty()) Show_Notice(out.notice, workbench::LONG_NOTICE_MS);
    if (!out.failure.empty()) Show_Failure(out.failure);
    if (out.redraw) Mark_Dirty();
    if (out.end) End_Exercise();
}

void Start_Exercise(const std::string& path) {
    Trainer& t = The_Trainer();
    if (t.replay || t.recorder || t.exercise) return;
    try {
        t.exercise = std::make_unique<Trainer_Exercise>(Trainer_Files(), path, In_Files_Folder(EXERCISE_RESULTS_FILE),
                                                        t.natural, static_cast<std::int64_t>(std::time(nullptr)));
    } catch (const Script_Error& e) {
        M47_TRACE_LINE("trainer cannot start the exercise: %s", Printable(e.message).c_str());
        Show_Failure("Cannot start the exercise: " + e.message);
        return;
    }
    // The window's keys are the exercise's now: a control of the panel gives them back. A
    // notice of what went before goes with it; a failure's stays until it is dismissed.
    if (t.panel->Key("Escape", Shown_Process()).redraw) Mark_Dirty();
    if (!t.notice.Sticky()) t.notice.End();
    // The Process panel shows the exercise's process, read-only: the scene's faults are
    // there to be found, not mended from the panel.
    t.replayPanel.emplace(t.panel->Area());
    t.replayPanel->Set_Read_Only(true, "exercise's");
    Fit_Window();
    t.exercise->Trace_Start(path);
    SetTimer(t.window, TRAINER_TIMER, REPLAY_TIMER_MS, nullptr);
}

// LESSON > Start exercise...: the open-file dialog, from the exercises that come with the
// program when they lie beside it, else from the files' folder.
void Start_Chosen_Exercise(HWND owner) {
    Trainer& t = The_Trainer();
    if (t.replay || t.recorder || t.exercise) return;
    const std::string path = Choose_M47_File(owner, Exercises_Folder(Files_Folder(), In_Files_Folder("exercises")),
                                             "Exercises (*.m47)\0*.m47\0All files (*.*)\0*.*\0", "Start exercise");
    if (!path.empty()) Start_Exercise(path);
}

void Start_Recording() {
    Trainer& t = The_Trainer();
    if (t.recorder || t.replay || t.exercise) return;
    Instrument& in = The_Instrument();
    const std::string path = New_File("lesson", ".m47");
    const std::string setup = Setup_Beside(path);
    if (!Trainer_Files().Replace(setup, Record_Bytes(in.setup.UnitSetup))) {
        M47_TRACE_LINE("trainer recording failed: %s", setup.c_str());
        Show_Failure("Cannot record: cannot write " + setup);
        return;
    }
    t.recorder.emplace(Start_Lesson_Recorder(
        in, Recording_Origin{"M47QV.exe", Iso8601_Utc(static_cast<std::int64_t>(std::time(nullptr))),
                             "from a running instrument", path, "M47QV.exe, TRAINER > LESSON > Play lesson...",
                             t.startEpoch}));
    t.recordPath = path;
    t.recordStartPeriods = in.timers.periodsRun;
    M47_TRACE_LINE("trainer recording %s", path.c_str());
    Place_Bar();
    Fit_Window();
    Show_Notice("Recording " + path, workbench::LONG_NOTICE_MS);
}

void Stop_Recording() {
    Trainer& t = The_Trainer();
    if (!t.recorder) return;
    const std::string text = t.recorder->Text(The_Instrument().timers.periodsRun);
    const bool written = Trainer_Files().Replace(
        t.recordPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    M47_TRACE_LINE("trainer recorded %d presses in %s%s", t.recorder->Presses(), t.recordPath.c_str(),
                   written ? "" : ": not written");
    t.recorder.reset();
    if (t.window != nullptr) {
        Place_Bar();
        Fit_Window();
    }
    if (written) {
        Show_Notice("Lesson saved: " + t.recordPath, workbench::LONG_NOTICE_MS);
    } else {
        Show_Failure("The lesson was not saved: cannot write " + t.recordPath);
    }
}

void Add_Caption(const std::string& text) {
    Trainer& t = The_Trainer();
    if (!t.recorder || text.empty()) return;
    t.recorder->Caption(text, The_Instrument().timers.periodsRun);
    M47_TRACE_LINE("trainer caption added %s", Printable(text).c_str());
    Show_Notice("Caption added");
}

void Run_Lesson_Command(const workbench::Lesson_Answer& a) {
    Trainer& t = The_Trainer();
    if (a.redraw) Mark_Dirty();
    if (a.command == Lesson_Command::Add_Caption) {
        Add_Caption(a.caption);
        return;
    }
    if (!t.replay) return;
    using Outcome = workbench::Lesson_Control::Outcome;
    [[maybe_unused]] const Lesson_Player& player = t.replay->Player();  // for the trace lines
    const workbench::Lesson_Control c = workbench::Control_Lesson(t.replay->Player(), a.command);
    switch (c.outcome) {
        case Outcome::Paused:
        case Outcome::Resumed: M47_TRACE_LINE("trainer replay %s", player.Paused() ? "paused" : "resumed"); break;
        case Outcome::Step_Refused:
            Show_Notice("N steps over waits of up to 24 hours; Space plays this one", workbench::LONG_NOTICE_MS);
            break;
        case Outcome::Stepped:
            M47_TRACE_LINE("trainer replay step to line %d", player.Line());
            Trace_Caption();
            break;
        case Outcome::Faster: M47_TRACE_LINE("trainer replay speed %d", player.Speed()); break;
        case Outcome::Stop: End_Replay(); return;
        case Outcome::None: break;
    }
    if (c.finished) Lesson_Ended();
    Mark_Dirty();
}

// ---- the CSV log ----------------------------------------------------------------------------

void Take_Cycles() {
    Trainer& t = The_Trainer();
    const std::vector<Cycle_Sample> samples = Instrument_Take_Cycles(The_Instrument());
    if (samples.empty()) return;
    for (const Cycle_Sample& sample : samples) t.panel->Add_Sample(sample);
    M47_TRACE_LINE("trainer trend %u cycles", static_cast<unsigned>(t.panel->Sample_Count()));
    if (t.log.Is_Open() && !t.log.Write(samples)) {
        M47_TRACE_LINE("trainer log failed %s", t.log.Path().c_str());
        Show_Failure("The CSV log cannot be written: " + t.log.Path());
    }
    if (!t.replay) Mark_Dirty();
}

void Toggle_Log() {
    Trainer& t = The_Trainer();
    // Cycles before the start are the trend's only; those before the stop go to the log.
    Take_Cycles();
    if (t.log.Is_Open()) {
        t.log.Close();
        M47_TRACE_LINE("trainer log stopped %s", t.log.Path().c_str());
        Show_Notice("CSV log stopped: " + t.log.Path(), workbench::LONG_NOTICE_MS);
        return;
    }
    const std::string path = New_File("m47qv-log", ".csv");
    if (!t.log.Open(path)) {
        M47_TRACE_LINE("trainer log failed %s", path.c_str());
        Show_Failure("The CSV log cannot be written: " + path);
        return;
    }
    M47_TRACE_LINE("trainer log started %s", path.c_str());
    Show_Notice("CSV log started: " + path, workbench::LONG_NOTICE_MS);
}

// ---- input ----------------------------------------------------------------------------------

// The workbench's name of a key (workbench/input.h), or nullptr for a key it has no use for.
const char* Key_Name(WPARAM vk) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (ctrl) return vk == 'A' ? "Ctrl+A" : nullptr;
    switch (vk) {
        case VK_TAB: return shift ? "Shift+Tab" : "Tab";
        case VK_LEFT: return shift ? "Shift+Left" : "Left";
        case VK_RIGHT: return shift ? "Shift+Right" : "Right";
        case VK_HOME: return shift ? "Shift+Home" : "Home";
        case VK_END: return shift ? "Shift+End" : "End";
        case VK_PRIOR: return "PageUp";
        case VK_NEXT: return "PageDown";
        case VK_RETURN: return "Enter";
        case VK_SPACE: return "Space";
        case VK_BACK: return "Backspace";
        case VK_DELETE: return "Delete";
        case VK_ESCAPE: return "Escape";
        case 'N': return "N";
        case 'F': return "F";
        default: return nullptr;
    }
}

bool Is_Replay_Key(std::string_view name) {
    return name == "Space" || name == "N" || name == "F" || name == "Escape";
}

void Pointer(workbench::Pointer_Kind kind, Point p, int wheelSteps = 0, bool doubleClick = false) {
    Trainer& t = The_Trainer();
    if (kind == workbench::Pointer_Kind::Down && t.help) {
        t.help.reset();  // a click closes the help, and does nothing else
        Mark_Dirty();
        return;
    }
    if (kind == workbench::Pointer_Kind::Down) {
        if (t.notice.Pointer({kind, p}, t.frame.width).taken) {
            Mark_Dirty();
            return;
        }
    }
    if (t.exercise) {
        // The exercise's picture and bar take a press on them, and the moves and the
        // release after it; the read-only panel beside takes its trend's.
        if (kind != workbench::Pointer_Kind::Wheel) Carry_Out(t.exercise->Pointer(kind, p, doubleClick));
        if (kind == workbench::Pointer_Kind::Down && p.x < Panel_Left()) return;
        if (!t.exercise) return;  // stopped or closed by the press
    }
    if (kind == workbench::Pointer_Kind::Down) {
        if (t.replay || t.recorder) {
            const workbench::Lesson_Answer a = t.bar.Pointer({kind, p}, Lesson_Now(), Recording_Now());
            if (a.taken) {
                Run_Lesson_Command(a);
                return;
            }
        }
    }
    workbench::Process_Panel& panel = Shown_Panel();
    const std::string focus = panel.Focused_Name();
    const Point at{p.x - Panel_Left(), p.y};
    const workbench::Panel_Answer a = panel.Pointer({kind, at, wheelSteps}, Shown_Process());
    if (kind == workbench::Pointer_Kind::Down) {
        Answered(a, a.taken || panel.Focused_Name() != focus);
    } else if (a.redraw) {
        Mark_Dirty();
    }
}

Point Client_Point(LPARAM lParam) {
    return Point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// A character typed in the window (the ANSI code page), for the caption being typed or
// the panel's focused number field.
void On_Char(WPARAM c) {
    Trainer& t = The_Trainer();
    if (c < 32 || c == 127) return;
    const char ansi = static_cast<char>(c);
    if (t.bar.Editing()) {
        wchar_t wide = 0;
        char utf8[8] = {};
        if (MultiByteToWideChar(CP_ACP, 0, &ansi, 1, &wide, 1) == 1) {
            const int n = WideCharToMultiByte(CP_UTF8, 0, &wide, 1, utf8, sizeof utf8, nullptr, nullptr);
            if (n > 0 && t.bar.Type(std::string_view(utf8, static_cast<std::size_t>(n)))) Mark_Dirty();
        }
        return;
    }
    Answered(Shown_Panel().Text(std::string(1, ansi), Shown_Process()), true);
}

void On_Init_Menu(HMENU menu) {
    const workbench::Menu_Context context = Menu_State();
    const struct {
        UINT id;
        workbench::Menu_Command command;
    } items[] = {{IDM_PLAY_LESSON, workbench::Menu_Command::Play_Lesson},
                 {IDM_START_EXERCISE, workbench::Menu_Command::Start_Exercise},
                 {IDM_RECORD_LESSON, workbench::Menu_Command::Record_Lesson},
                 {IDM_STOP_RECORDING, workbench::Menu_Command::Stop_Recording},
                 {IDM_CSV_LOG, workbench::Menu_Command::Log}};
    for (const auto& item : items) {
        const workbench::Menu_Item_State s = workbench::Item_State(item.command, context);
        EnableMenuItem(menu, item.id, MF_BYCOMMAND | (s.disabled ? MF_GRAYED : MF_ENABLED));
        CheckMenuItem(menu, item.id, MF_BYCOMMAND | (s.checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

// HELP > This screen: the help of the screen on the display the window shows (the
// exercise's during one, the replay's while a lesson plays, else the live instrument's), the
// box the Linux app draws.
void Show_Screen_Help() {
    Trainer& t = The_Trainer();
    const Instrument& shown = t.exercise ? t.exercise->In() : t.replay ? t.replay->Session().In() : The_Instrument();
    t.help = workbench::Help_For_Display(shown, workbench::Help_Columns(t.frame.width));
    M47_TRACE_LINE("trainer help %s", Printable(t.help->title).c_str());
    Mark_Dirty();
}

void On_Command(HWND window, WORD id) {
    switch (id) {
        case IDM_THIS_SCREEN: Show_Screen_Help(); break;
        case IDM_PLAY_LESSON: Play_Chosen_Lesson(window); break;
        case IDM_START_EXERCISE: Start_Chosen_Exercise(window); break;
        case IDM_RECORD_LESSON: Start_Recording(); break;
        case IDM_STOP_RECORDING: Stop_Recording(); break;
        case IDM_CSV_LOG: Toggle_Log(); break;
        default: break;
    }
}

void On_Timer() {
    Trainer& t = The_Trainer();
    // Hidden, the window has nothing to show (the trend and the log take the cycles after
    // every message); showing it sets the timer again.
    if (!IsWindowVisible(t.window)) {
        KillTimer(t.window, TRAINER_TIMER);
        return;
    }
    if (t.replay) Run_Replay();
    if (t.exercise) {
        Carry_Out(t.exercise->Tick());
        if (t.exercise) {
            const std::vector<Cycle_Sample> samples = t.exercise->Take_Cycles();
            for (const Cycle_Sample& sample : samples) t.replayPanel->Add_Sample(sample);
            if (!samples.empty() || Process_Ramping(Shown_Process())) Mark_Dirty();
        }
    }
    if (t.notice.End_When_Due(Now_Ms())) Mark_Dirty();
    // A ramp moves the panel's values between the cycles; a recording's clock goes on.
    if (!t.replay && (t.recorder || Process_Ramping(Instrument_Process(The_Instrument())))) Mark_Dirty();
    SetTimer(t.window, TRAINER_TIMER, (t.replay || t.exercise) ? REPLAY_TIMER_MS : IDLE_TIMER_MS, nullptr);
}

LRESULT CALLBACK Trainer_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Trainer& t = The_Trainer();
    switch (message) {
        case WM_PAINT: On_Paint(window); return 0;
        case WM_ERASEBKGND: return 1;  // the frame covers the whole client area
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The second press of a double click is a press for the panel; the exercise's
            // keys ignore it.
            SetFocus(window);
            SetCapture(window);
            t.capture = true;
            Pointer(workbench::Pointer_Kind::Down, Client_Point(lParam), 0, message == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE: Pointer(workbench::Pointer_Kind::Move, Client_Point(lParam)); return 0;
        case WM_LBUTTONUP:
            if (t.capture) ReleaseCapture();
            t.capture = false;
            Pointer(workbench::Pointer_Kind::Up, Client_Point(lParam));
            return 0;
        case WM_MOUSEWHEEL: {
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(window, &p);
            Pointer(workbench::Pointer_Kind::Wheel, Point{p.x, p.y}, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        }
        case WM_CHAR: On_Char(wParam); return 0;
        case WM_INITMENUPOPUP: On_Init_Menu(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == 0) On_Command(window, LOWORD(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == TRAINER_TIMER) On_Timer();
            return 0;
        case WM_CLOSE:
            // Closing the window ends a replay and an exercise (its result saved); the trend,
            // the log and a recording go on, and TRAINER shows the window again.
            End_Replay();
            End_Exercise();
            ShowWindow(window, SW_HIDE);
            M47_TRACE_LINE("trainer window closed");
            return 0;
        case WM_DESTROY:
            KillTimer(window, TRAINER_TIMER);
            t.window = nullptr;
            return 0;
        default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void Trainer_Start() {
    Trainer& t = The_Trainer();
    if (t.started) return;
    t.started = true;
    t.startEpoch = static_cast<std::int64_t>(std::time(nullptr));
    Framebuffer scratch(1, 1, 0);
    Software_Canvas dc(scratch, Embedded_Pictures());
    t.natural = Instrument_Natural_Client_Size(dc);
    t.panel.emplace(Rect{0, 0, workbench::PROCESS_PANEL_WIDTH, t.natural.height});
    // The trend records from the start, whether or not the window is shown.
    Instrument_Record_Cycles(The_Instrument(), true);
}

void Open_Trainer_Window(HWND owner) {
    Trainer& t = The_Trainer();
    Trainer_Start();
    if (t.window == nullptr) {
        const HINSTANCE instance = Handles().instance;
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = Trainer_Proc;
        wc.hInstance = instance;
        wc.hIcon = Handles().icon;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = TRAINER_CLASS;
        RegisterClassA(&wc);
        t.window = CreateWindowExA(0, TRAINER_CLASS, TRAINER_TITLE, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner, LoadMenuA(instance, "TRAINER_MENU"),
                                   instance, nullptr);
        if (t.window == nullptr) return;
        Place_Bar();
        for ([[maybe_unused]] const auto& c : t.panel->Controls()) {
            M47_TRACE_LINE("trainer control %c %s %d %d %d %d %d", 'A' + c.channel, Control_Kind_Name(c.kind), c.index,
                           c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
        }
    }
    Fit_Window();
    ShowWindow(t.window, SW_SHOWNORMAL);
    SetTimer(t.window, TRAINER_TIMER, IDLE_TIMER_MS, nullptr);
    SetForegroundWindow(t.window);
    SetFocus(t.window);
    M47_TRACE_LINE("trainer window open");
}

HWND Trainer_Window() { return The_Trainer().window; }

const Instrument& Trainer_Copied_Instrument() {
    const Trainer& t = The_Trainer();
    if (t.exercise && t.window != nullptr && GetActiveWindow() == t.window) return t.exercise->In();
    return The_Instrument();
}

bool Trainer_Key_Message(const MSG& msg) {
    Trainer& t = The_Trainer();
    if (t.window == nullptr || msg.hwnd != t.window) return false;
    if (msg.message == WM_KEYDOWN && t.help) {
        // Any key closes the help, and does nothing else.
        t.help.reset();
        M47_TRACE_LINE("trainer help closed");
        Mark_Dirty();
        return true;
    }
    if (t.exercise) {
        // The panel's keys as the main window's key map gives them, and Esc, are the
        // exercise's (a failure's notice takes Esc first); the rest do nothing here, but
        // for those with Ctrl, which go on to that map.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && t.notice.Key("Escape").taken) {
            Mark_Dirty();
            return true;
        }
        const auto out = t.exercise->Key(msg.message, msg.wParam, msg.lParam);
        if (out) Carry_Out(*out);
        return out.has_value();
    }
    if (msg.message != WM_KEYDOWN) return false;
    const char* name = Key_Name(msg.wParam);
    if (name == nullptr) return false;
    const std::string_view key(name);
    if (t.bar.Editing()) {
        // The caption's field: its text arrives as characters; these keys edit it.
        if (key != "Enter" && key != "Escape" && key != "Backspace") return false;
        Run_Lesson_Command(t.bar.Key(key, Lesson_Now()));
        Mark_Dirty();
        return true;
    }
    if (key == "Escape" && t.notice.Key("Escape").taken) {
        Mark_Dirty();
        return true;
    }
    workbench::Process_Panel& panel = Shown_Panel();
    const workbench::Panel_Answer a = panel.Key(key, Shown_Process());
    if (a.taken) {
        Answered(a, true);
        return true;
    }
    if (a.redraw) Mark_Dirty();
    if (t.replay && Is_Replay_Key(key)) {
        if ((msg.lParam & (1 << 30)) == 0 || key == "N") Run_Lesson_Command(t.bar.Key(key, Lesson_Now()));
        return true;
    }
    return false;
}

void Trainer_After_Message() {
    Trainer& t = The_Trainer();
    if (!t.started) return;
    Take_Cycles();
}

void Trainer_Key_Pressed(int key) {
    Trainer& t = The_Trainer();
    if (t.recorder) t.recorder->Press(key, The_Instrument().timers.periodsRun);
}

void Trainer_Close() {
    Trainer& t = The_Trainer();
    if (!t.started) return;
    End_Exercise(false);
    Stop_Recording();
    t.replay.reset();
    Take_Cycles();
    t.log.Close();
}

}  // namespace m47::win32
