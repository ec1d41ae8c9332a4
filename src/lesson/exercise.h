// An exercise: a lesson with goals. Its file sets the scene (the record beside it, as a
// lesson's; then its commands: process, fault, ticks ...), and names its goals (goal "TEXT"
// CHECK...), its hints (hint "TEXT") and its time (limit SECONDS). The trainee then works
// the panel freely; each goal is ticked the moment its checks hold (the host asks after
// every key and every cycle) and stays ticked; the exercise ends when every goal has been
// met or the time is up, and its result is one CSV row a trainer can collect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The exercise in `lines`. Throws Script_Error ("line N: ...") for a bad line, for quit, and
// for a file without a goal.
Exercise Parse_Exercise(const std::vector<std::string>& lines, const std::string& name);

// The header of the results' CSV, and where a host keeps the rows: beside the instrument's
// files.
inline constexpr const char* EXERCISE_RESULTS_FILE = "m47qv-exercise-results.csv";
std::string Exercise_Result_Header();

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
