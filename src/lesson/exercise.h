// An exercise: a lesson with goals. Its file sets the scene (the record beside it, as a
// lesson's; then its commands: process, fault, ticks ...), and names its goals (goal "TEXT"
// CHECK...), its hints (hint "TEXT") and its time (limit SECONDS). The trainee then works
// the panel freely; each goal is ticked the moment its checks hold (the host asks after
// every key and every cycle) and stays ticked; the exercise ends when every goal has been
// met or the time is up, and its result is one CSV row a trainer can collect.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lesson/lesson_replay.h"
#include "lesson/script_language.h"
#include "lesson/script_session.h"

namespace m47 {

struct Exercise_Goal {
    std::string text;
    std::vector<Script_Check> checks;
    int line = 0;
};

struct Exercise {
    std::string name;  // its file's name
    std::vector<std::pair<Script_Command, int>> scene;  // the commands that set it, with their lines
    std::vector<Exercise_Goal> goals;
    std::vector<std::string> hints;
    std::int64_t limitSeconds = 0;  // 0: no limit
};

// What an exercise may hold: it is someone else's file, and its scene runs at once when it
// starts, so that neither its checks nor its scene can hold the program that opens it.
inline constexpr std::size_t MAX_GOALS = 32;
inline constexpr std::size_t MAX_HINTS = 32;
inline constexpr std::size_t MAX_SCENE_COMMANDS = 4096;
inline constexpr std::int64_t MAX_SCENE_SECONDS = 3600;

// The exercise in `lines`. Throws Script_Error ("line N: ...") for a bad line, for quit, for
// a file without a goal, and past the bounds above.
Exercise Parse_Exercise(const std::vector<std::string>& lines, const std::string& name);

// The header of the results' CSV, and where a host keeps the rows: beside the instrument's
// files.
inline constexpr const char* EXERCISE_RESULTS_FILE = "m47qv-exercise-results.csv";
std::string Exercise_Result_Header();
// `existing` (the results' CSV so far, empty for none) with `row` added: the header first
// when there is none, a line end kept between rows.
std::string Exercise_Results_With_Row(std::string existing, const std::string& row);

// The most of the results' CSV a host reads back before adding a row: a file that fills it
// is left alone, as its rows would be cut.
inline constexpr std::size_t MAX_RESULTS_BYTES = 1024 * 1024;
struct Exercise_Results {
    std::string text;  // the rows so far (empty for none)
    long count = -1;   // as File_System::Read gave it: -1 for no file or one that cannot be read
    bool Full() const { return count >= static_cast<long>(MAX_RESULTS_BYTES); }
};
// The results' CSV at `path`, read through `files` (at most MAX_RESULTS_BYTES).
Exercise_Results Read_Exercise_Results(File_System& files, const std::string& path);

class Exercise_Run {
public:
    // Sets the scene on `session` (its commands run at once, png and log lines skipped);
    // throws Script_Error ("line N: ...") when one fails.
    Exercise_Run(const Exercise& exercise, Script_Session& session);

    // Ticks the goals whose checks hold now; true when one was newly met. The host calls it
    // after every key and every cycle.
    bool Check();
    void Key_Pressed() { ++keys_; }
    // The next hint not yet opened, or nothing when all are open.
    std::optional<std::string> Open_Hint();
    int Hints_Opened() const { return hintsOpened_; }

    const Exercise& Of() const { return exercise_; }
    bool Met(std::size_t goal) const { return met_[goal]; }
    std::size_t Goals_Met() const;
    bool All_Met() const { return Goals_Met() == met_.size(); }
    // The instrument's seconds since the scene was set.
    std::int64_t Seconds() const;
    std::optional<std::int64_t> Seconds_Left() const;
    bool Time_Up() const;
    bool Finished() const { return All_Met() || Time_Up(); }
    // Why a goal does not hold now ("expected ..., found ..."), for the goals not met.
    std::string Goal_Failure(std::size_t goal) const;

    // The result as a row of the CSV (Exercise_Result_Header): the exercise, the calendar
    // time it started (UTC), the seconds taken, the goals met and set, the keys pressed,
    // the hints opened.
    std::string Result_Row() const;

private:
    Exercise exercise_;
    Script_Session& session_;
    std::vector<bool> met_;
    std::int64_t startMs_ = 0;
    std::int64_t startCalendar_ = 0;
    std::int64_t endMs_ = -1;  // when it finished, on the instrument's clock
    int keys_ = 0;
    int hintsOpened_ = 0;
};

}  // namespace m47

namespace m47 {

// An exercise played in a program: its own instrument, in a directory the host made (as a
// lesson's replay has), started from the record the exercise brought, its scene set; the
// trainee's keys go to it, the program's clock moves it, and its goals are checked after
// every key and every blink period.
class Exercise_Play {
public:
    // Throws Script_Error for a bad exercise or a scene line that fails. `files` outlives it.
    Exercise_Play(File_System& files, const Lesson_File& file, const std::string& directory, int clientWidth,
                  int clientHeight, std::int64_t epochSeconds);
    Exercise_Play(const Exercise_Play&) = delete;
    Exercise_Play& operator=(const Exercise_Play&) = delete;

    Script_Session& Session() { return *session_; }
    const Script_Session& Session() const { return *session_; }
    Exercise_Run& Run() { return *run_; }
    const Exercise_Run& Run() const { return *run_; }
    // The task as the scene's last say put it (UTF-8); empty when it has none.
    const std::string& Task() const { return task_; }

    // A completed press of a key by the trainee; true when a goal was newly met.
    bool Key(int key);
    // The clock has moved on by `ms`; true when a goal was newly met. Nothing runs once the
    // exercise is finished: its instrument stands still for the result to be read.
    bool Advance(std::int64_t ms);

    // Copies what the instrument drew since the last call into `frame` from row `top` down.
    std::vector<Rect> Draw_Into(Framebuffer& frame, int top);

private:
    std::unique_ptr<Script_Session> session_;
    std::optional<Exercise_Run> run_;
    std::string task_;
    bool drawnOnce_ = false;
};

}  // namespace m47
