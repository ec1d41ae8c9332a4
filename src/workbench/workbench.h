// The workbench as a whole, for a host that shows two pictures: the instrument's (its
// panel, or a lesson's instrument while one plays, with the lesson's bar under its panel,
// arranged for the screen: workbench/arrangement.h) and the Process panel's with its trend.
// The web page is such a host: a <canvas> each, its script handing over the pointer and
// the keys by name and carrying out what comes back.
//
// It holds what a host would otherwise keep beside the instrument: the Process panel (a
// read-only one for a lesson's instrument while it plays), the lesson's bar, the lesson's
// replay itself in a directory held in memory (so a replay never touches the host's files),
// and the CSV log's text while it runs. The host owns the live instrument and its clock,
// hands both in, and keeps the live instrument still while a lesson plays.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/lesson_replay.h"
#include "lesson/memory_files.h"
#include "lesson/script_language.h"
#include "raster/software_canvas.h"
#include "shell/instrument.h"
#include "workbench/arrangement.h"
#include "workbench/exercise_desk.h"
#include "workbench/input.h"
#include "workbench/lesson_bar.h"
#include "workbench/process_actions.h"
#include "workbench/process_panel.h"

namespace m47::workbench {

// The directories a replay's and an exercise's instrument keep their files in, inside
// their memory.
inline constexpr char REPLAY_DIRECTORY[] = "/m47qv-lesson";
inline constexpr char EXERCISE_DIRECTORY[] = "/m47qv-exercise";

class Workbench {
public:
    // `natural`: the instrument's client size, the picture it draws.
    explicit Workbench(Client_Size natural);

    // ---- the instrument's picture ---------------------------------------------------------

    // After the instrument's first paint (its layout), and whenever the screen turns.
    void Arrange(const Panel_State& panel, Arrangement arrangement);
    const Picture_Arrangement& Arranged() const { return arranged_; }

    // The picture to show, brought up to date: from `live` (the live instrument's frame,
    // with whatever the host draws over it; `drawn` what changed in it) while no lesson
    // plays, else from the lesson's instrument, with the lesson's bar (or the exercise's,
    // with its bar). Returns the rectangles of the picture drawn on.
    std::vector<Rect> Compose(const Framebuffer& live, const std::vector<Rect>& drawn);
    const Framebuffer& Picture() const { return picture_; }

    // The pointer on the picture, in its coordinates. While a lesson plays it goes to the
    // lesson's bar and reaches no instrument; during an exercise to the exercise (its bar
    // and its keys: `exercise` says what came of it); else `instrument` is the live
    // instrument's point under it (nothing off its pieces).
    struct Picture_Answer {
        Lesson_Answer lesson;
        Exercise_Event exercise;
        std::optional<Point> instrument;
    };
    Picture_Answer Picture_Pointer(const Pointer_Input& input, bool doubleClick = false);

    // ---- the Process panel ----------------------------------------------------------------

    Client_Size Bench_Size() const { return Client_Size{PROCESS_PANEL_WIDTH, natural_.height}; }
    // The live instrument's panel, or while a lesson plays or an exercise runs its
    // instrument's (read-only: the exercise's process is the scene it set).
    Process_Panel& Shown_Panel() { return Other() ? *replayPanel_ : panel_; }
    const Process_Panel& Shown_Panel() const { return Other() ? *replayPanel_ : panel_; }
    const Process_State& Shown_Process(const Instrument& live) const;
    // The instrument the picture shows: the lesson's or the exercise's, else the live one.
    const Instrument& Shown_Instrument(const Instrument& live) const;

    // Input for the panel (coordinates of its picture; keys by name, workbench/input.h);
    // the answer's action is for Apply.
    Panel_Answer Bench_Pointer(const Pointer_Input& input, const Instrument& live);
    Panel_Answer Bench_Key(std::string_view name, const Instrument& live);
    Panel_Answer Bench_Text(std::string_view typed, const Instrument& live);

    // What an action asks of the live instrument, carried out (nothing while a lesson
    // plays or an exercise runs: their panel is read-only): the notice to show, empty for
    // none.
    std::string Apply(Instrument& live, const Panel_Action& a);

    // The panel is drawn again at the next Draw_Bench.
    void Mark_Bench() { benchStale_ = true; }
    // Draws the panel when it changed (or its process ramps); whether it drew.
    bool Draw_Bench(const Instrument& live);
    const Framebuffer& Bench() const { return bench_; }

    // ---- cycles, the log, the trend's files ------------------------------------------------

    // The live instrument's cycles since the last call, to the trend and the log.
    void Take_Cycles(Instrument& live);
    bool Logging() const { return log_.has_value(); }
    // Starts the log: its header, then a row each cycle taken.
    void Start_Log();
    // Stops it: the CSV text, empty when none ran.
    std::string Stop_Log(Instrument& live);
    std::string Trend_Csv() const { return Shown_Panel().Trend().Csv(); }
    // The trend drawn at twice the size it has on the panel, to save as a picture.
    Framebuffer Trend_Picture() const;

    // ---- lessons -------------------------------------------------------------------------

    // Plays a lesson on an instrument of its own, from the calendar second `epochSeconds`.
    // Throws Script_Error for a lesson that cannot be played (a bad line); the one playing
    // before, if any, ends (and an exercise running).
    void Play(const Lesson_File& lesson, std::int64_t epochSeconds);
    bool Playing() const { return replay_ != nullptr; }
    // The real clock moved on by `wallMs` while a lesson plays.
    void Advance_Lesson(std::int64_t wallMs);
    // Real time until the lesson has something to show; nothing while paused or ended.
    std::optional<std::int64_t> Lesson_Due_Ms() const;
    Lesson_Status Lesson_Now() const;
    int Lesson_File_Writes() const { return replay_ ? replay_->Player().File_Writes() : 0; }
    // A key for the lesson's bar (Space, N, F, Escape) while a lesson plays.
    Lesson_Answer Lesson_Key(std::string_view name) { return bar_.Key(name, Lesson_Now()); }
    // Carries out a command of the bar: the notice to show, empty for none.
    std::string Run_Lesson(Lesson_Command command);
    void End_Lesson();
    // Where a button of the lesson's bar lies in the picture.
    Rect Lesson_Button(Lesson_Command command) const { return bar_.Button(command); }
    // The lesson's own files, for a host's test that a replay kept to them.
    const Memory_Files* Lesson_Files() const { return lessonFiles_.get(); }

    // ---- exercises -----------------------------------------------------------------------

    // Starts an exercise on an instrument of its own (its files in memory), from the
    // calendar second `epochSeconds`: its picture in place of the live instrument's, with
    // its bar. Throws Script_Error for one that cannot start (a bad line, no goal), leaving
    // what ran before as it was; else a lesson playing or an exercise running before ends.
    // The host drives it through Exercise(): the keyboard, the clock, the result.
    void Start_Exercise(const Lesson_File& exercise, std::int64_t epochSeconds);
    Exercise_Desk* Exercise() { return exercise_.get(); }
    const Exercise_Desk* Exercise() const { return exercise_.get(); }
    // The exercise's clock moved on by `ms`: its cycles to its panel.
    Exercise_Event Advance_Exercise(std::int64_t ms);
    void End_Exercise();
    // The exercise's own files, for a host's test that it kept to them.
    const Memory_Files* Exercise_Files() const { return exercise_ ? exerciseFiles_.get() : nullptr; }

private:
    // The instrument shown in place of the live one: a lesson's or an exercise's.
    const Script_Session* Other() const;
    void Show_Other(Script_Session& session, std::string_view whose);
    void Back_To_Live();
    void Rearrange();
    std::string Bar_Signature() const;

    Client_Size natural_;
    Panel_State panel_state_;
    bool arrangedOnce_ = false;
    Arrangement arrangement_ = Arrangement::Landscape;
    Picture_Arrangement arranged_;
    Framebuffer picture_;
    bool recomposeAll_ = true;
    std::string drawnBar_;

    Process_Panel panel_;
    std::optional<Process_Panel> replayPanel_;
    Framebuffer bench_;
    bool benchStale_ = true;
    Lesson_Bar bar_;

    std::optional<std::string> log_;

    std::unique_ptr<Memory_Files> lessonFiles_;
    std::unique_ptr<Lesson_Replay> replay_;
    std::unique_ptr<Memory_Files> exerciseFiles_;
    std::unique_ptr<Exercise_Desk> exercise_;
    Framebuffer replayFrame_;  // the picture of the lesson's or the exercise's instrument
};

}  // namespace m47::workbench
