// The Linux app: the window, its events and its files around one instrument and the
// workbench's parts (the menu bar, the notice, the Process panel, the lesson's bar), which
// it hosts: SDL events in, pixels out. One class, its jobs in files of their own:
//   app.cpp          start, the event loop, the timers, the events, the exit
//   app_window.cpp   the window's size, the menus, the notice, the About box, presenting
//   app_trainer.cpp  the Process panel, the CSV log, the guide and the files folder
//   app_lessons.cpp  lessons played and recorded
//   app_exercise.cpp exercises
#pragma once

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
#include "framebuffer/key_press.h"
#include "keyboard.h"
#include "lesson/lesson_recorder.h"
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
#include "framebuffer/shell_clocks.h"
#include "shell/text.h"
#include "shell/training.h"
#include "sim/recorder.h"
#include "single_instance.h"
#include "workbench/process_panel.h"
#include "window_manager.h"
#include "window_size.h"
#include "workbench/exercise_desk.h"
#include "workbench/lesson_bar.h"
#include "workbench/menu_bar.h"
#include "workbench/screen_help_box.h"
#include "workbench/text_view.h"
#include "workbench/notice.h"

namespace m47::desktop {

inline constexpr char TITLE[] = "Velmoran M47QV";
using workbench::LONG_NOTICE_MS;
using workbench::Menu_Command;
using workbench::Menu_Context;
using workbench::NOTICE_MS;
constexpr std::int64_t UNTIL_DISMISSED = 0;  // a failure's notice: until a press on it or Esc

// The framebuffer's size: the menu bar over the panel's natural client area.
inline Client_Size Frame_Size(Client_Size natural) { return Client_Size{natural.width, natural.height + MENU_BAR_HEIGHT}; }

inline bool Same_Size(Client_Size a, Client_Size b) { return a.width == b.width && a.height == b.height; }

// What the command line asks for besides the instrument: a lesson to play (and the app ends
// with it), or one to record from the start.
struct Lesson_Options {
    std::string play;
    std::string exercise;  // an exercise to work (and the app ends with it)
    std::string record;
    int speed = 1;
    std::int64_t epoch = -1;  // the replay's calendar start; -1: now
};

class App {
public:
    App(SDL_Window* window, Client_Size natural, const std::string& filesDirectory, std::string guide, Lesson_Options lessons);

    // Once the window manager has framed the window: the remembered size when it still fits
    // the screen, else the fitted size (the window was opened at a guess without the frame).
    void Open_At_Start_Size(std::optional<Client_Size> remembered);

    // Starts the instrument, or with --play only the lesson: the user's instrument (and its
    // files) stays untouched until the replay ends.
    bool Start();

    void Start_Instrument();

    // Runs until the window is closed; returns the exit status: 1 when a recording asked
    // for with --record or a lesson played with --play failed.
    int Run();

    void Set_Instance(Single_Instance* instance) { instance_ = instance; }

private:
    int Exit_Status() const;

    // ---- timers -------------------------------------------------------------------------

    // The instrument's clock catches up with the real one: the ticks that fell due run in
    // their order.
    void Run_Timers();

    // The cycles run since the last time: to the trend, and to the log while it is on.
    void Take_Cycles();

    // Until the next tick whose effect can be seen; the ticks before it only count down, and
    // run, in their order, when the loop wakes (for that tick or for an event).
    Uint32 Wait_Ms() const;

    // ---- events -------------------------------------------------------------------------

    bool Handle(const SDL_Event& e);

    // The framebuffer point under a window point; in the margin beside the picture, a
    // point outside the framebuffer, on no key and no menu.
    Point Window_Point(int x, int y) const { return presenter_.Frame_Point(Point{x, y}).value_or(Point{-1, -1}); }

    void Mouse_Down(Point p, int clicks);

    void Mouse_Move(Point p);

    void Mouse_Up(Point p);

    // The wheel to the settings' view while it is open, else to the Process panel.
    void Mouse_Wheel(Point p, int steps);

    // The pointer to the Process panel and its trend while the panel is shown; whether it
    // took it. A press is traced with the focus it leaves.
    bool Process_Pointer(workbench::Pointer_Kind kind, Point p, int wheelSteps = 0);

    // A completed press of a key window; traced with the key it gives (for the arrow
    // cluster the arrow its hit test chose).
    void Key_Command(int key);

    void Key_Down(const SDL_KeyboardEvent& k);

    void Key_Up(const SDL_KeyboardEvent& k);

    // Ctrl+plus, Ctrl+minus, Ctrl+0 (the key without Ctrl): the window a whole factor larger,
    // smaller, or fitted to the screen again; false for any other key.
    bool Size_Key(SDL_Keycode sym);

    // ---- the window's size ----------------------------------------------------------------

    Client_Size Window_Size() const;

    // Ctrl+plus, Ctrl+minus: a whole factor up or down, never beyond the usable area.
    void Step_Size(int step);

    // Sizes the window's client area, keeping the window's middle where it is as far as the
    // usable area allows. The picture is fitted again when the size change arrives.
    void Resize_To(Client_Size size);

    // What is remembered at exit: the size the window has when it is not the one it opens
    // at; nothing when it is, so that a later start on another screen fits that one.
    void Remember_Size();

    // ---- the menus ------------------------------------------------------------------------

    // The bar with its labels across the framebuffer's top rows.
    void Draw_Bar();

    void Run_Command(Menu_Command command);

    Menu_Context Menu_State() const;

    void Toggle_Hints();

    // ---- the Process panel and the log ------------------------------------------------------

    // Shows or hides the panel; the window grows or shrinks by its width, at the whole
    // factor it had where the screen holds that.
    void Toggle_Process_Panel();

    // The keys of the Process panel by name (its trend's while that has them; Tab enters the
    // panel), and the characters of a number for its focused field. False when the key is
    // not the panel's. During a replay the panel is read-only: only its trend takes keys.
    bool Process_Key(const SDL_KeyboardEvent& k);

    // What the panel asked for, to the instrument.
    void Apply(const workbench::Panel_Action& a);

    // The script line a change of the panel stands for, as a lesson records it.
    static Script_Command Script_Command_Of(const workbench::Panel_Action& a);

    // FILE > CSV log: starts a log beside the instrument's files, named by the start's
    // time, or stops the one running.
    void Toggle_Log();

    // HELP > User guide: the guide in the user's viewer through xdg-open; where xdg-open is
    // missing or fails, the notice says where the guide is.
    void Open_Guide();

    // FILE > Open files folder: the folder of the instrument's files, the CSV logs and the
    // recorded lessons, in the user's file manager through xdg-open; else its path.
    void Open_Files_Folder();

    // FILE > Save trend as CSV / PNG: the cycles the trend shows, or its picture (at twice
    // the panel's size), as a new file beside the instrument's files, named by the time.
    void Save_Trend(bool picture);

    // FILE > Show settings: the shown instrument's record by name, in a view to scroll.
    void Show_Settings();

    // ---- the notice -----------------------------------------------------------------------

    // A notice for ms, or with UNTIL_DISMISSED until a press on it or Esc (a failure's, so
    // that it is read). The text is UTF-8.
    void Show_Notice(const std::string& text, std::int64_t ms = NOTICE_MS);

    // A failure: on standard error as well, and until dismissed.
    void Show_Failure(const std::string& text);

    void End_Notice_When_Due();

    // ---- the About box -------------------------------------------------------------------

    void Open_About();
    void Close_About();
    void About_Click(Point p);
    // ?: the help of the screen on the display, over the picture until a key or a click.
    void Open_Screen_Help();
    void Close_Screen_Help();

    // ---- presenting ---------------------------------------------------------------------

    // What changed since the last time, on the screen now.
    void Present_If_Changed();

    // Shows the framebuffer, with the hints, an open menu, the notice and the About box over
    // it when shown; of it what differs from what the window shows, within the parts drawn
    // on.
    void Show(const std::vector<Rect>& drawn);

    // The framebuffer the window shows: the instrument's, with the Process panel beside it
    // when it is shown (the menu bar drawn on across the panel's width).
    void Compose_Frame(const Framebuffer& frame);

    // The live instrument's panel, or during a replay or an exercise their instrument's
    // (read-only), and the process it shows.
    workbench::Process_Panel& Shown_Process_Panel() { return replayProcess_ ? *replayProcess_ : process_; }
    // The picture shown in place of the live instrument's: a replay's or an exercise's.
    bool Other_Instrument() const { return replay_ != nullptr || exercise_ != nullptr; }
    const Process_State& Shown_Process() const {
        return Instrument_Process(replay_ ? replay_->Session().In() : exercise_ ? exercise_->Desk().In() : in_);
    }

    void Raise();

    // ---- lessons --------------------------------------------------------------------------

    // Where recorded lessons go and the chooser opens: lessons/ beside the instrument's files.
    std::string Lessons_Directory();

    bool Start_Replay(const std::string& path, std::int64_t epoch);

    // The replay catches up with the real clock.
    void Run_Replay();

    // The replay has ended: an error in the lesson is shown (the instrument goes on), and a
    // lesson that ends with quit ends a --play run with it.
    void Replay_Finished();

    // Space pauses and resumes, N steps (pausing first), F goes faster, Esc stops: the
    // lesson's bar's keys.
    void Replay_Key(SDL_Keycode sym, bool repeat);

    // What the lesson's bar asked for.
    void Run_Lesson_Command(const workbench::Lesson_Answer& a);

    // "Add caption" while recording: the text as a say line at this moment.
    void Add_Caption(const std::string& text);

    workbench::Recording_Status Recording_Now() const;

    std::string Recording_Clock() const;

    workbench::Lesson_Status Lesson_Now() const { return replay_ ? workbench::Lesson_Status_Of(replay_->Player(), replay_->Name()) : workbench::Lesson_Status{}; }

    // The lesson's bar under the panel of the instrument shown.
    void Place_Lesson_Bar();

    // What the bar shows, to learn when it must be drawn again.
    std::string Lesson_Bar_Signature() const;

    void End_Replay();

    void Play_Chosen_Lesson();

    void Record_From_Menu();

    // Records from now: the configuration it starts from is written beside the lesson, the
    // lesson itself when the recording stops (or the app closes).
    void Start_Recording(const std::string& path, const char* from);

    // Writes the lesson whole (crash-safe); a failure is said on standard error and in a
    // notice that stays, and a --record run exits with status 1.
    void Stop_Recording();

    void Recording_Failed(const std::string& text);

    // ---- exercises ------------------------------------------------------------------------

    bool Start_Exercise(const std::string& path);
    // Where FILE > Start exercise... opens: the shipped exercises, else the lessons' folder.
    std::string Exercises_Directory();
    void Start_Chosen_Exercise();
    // The exercise's instrument catches up with the real clock; its goals are checked.
    void Run_Exercise();
    // What came of an input or of the clock: traced, the result saved when it ended, the
    // exercise ended on Stop.
    void Exercise_Event(const workbench::Exercise_Event& e);
    // The result's row, once, appended to the results beside the instrument's files.
    void Save_Exercise_Result();
    void End_Exercise();

    // ---- exit ---------------------------------------------------------------------------

    void Close();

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

    void Trace_Display();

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
    bool panelStale_ = true;      // the panel's kept picture is out of date
    Framebuffer panelPicture_;    // the panel and its trend as last drawn
    Cycle_Log_File log_;
    Window_View tracedView_;
    Real_Time_Timers timers_;
    workbench::Menu_Bar menu_;
    const std::string guide_;  // the user guide's path
    workbench::Notice notice_;
    bool quit_ = false;
    bool about_ = false;
    std::optional<workbench::Screen_Help_Box> help_;
    workbench::Text_View textView_;  // FILE > Show settings
    bool hints_ = false;
    bool trace_ = false;
    bool presented_ = false;
    std::string lastTraced_;
    bool liveStarted_ = false;
    std::int64_t startEpoch_ = 0;
    std::unique_ptr<Replay> replay_;
    std::optional<workbench::Process_Panel> replayProcess_;  // a replay's or an exercise's panel and trend
    workbench::Lesson_Bar lessonBar_;            // under the panel while a lesson plays or records
    std::string drawnBar_;                       // what the bar showed when last drawn
    std::int64_t recordStartPeriods_ = 0;
    Framebuffer replayFrame_;  // the menu bar over the replay's picture
    Uint64 replayClock_ = 0;   // the real time the replay has been driven to
    std::string lastReplayLine_;
    std::optional<Lesson_Recorder> recorder_;
    std::string recordPath_;
    std::unique_ptr<Exercise_Session> exercise_;
    Uint64 exerciseClock_ = 0;  // the real time the exercise has been driven to
    bool recordingFailed_ = false;  // a recording could not be started or saved
    bool lessonFailed_ = false;     // a lesson stopped at an error
};

}  // namespace m47::desktop
