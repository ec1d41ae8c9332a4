/*
 * Turns an exercise's lines into a scene, goals, hints and a time limit, plays the scene on a
 * script session, and then tracks the trainee until the goals are met or the time is up.
 * Exercise_Play owns the session and the run: each key and each slice of time goes to the session
 * first and is followed by Check, which ticks goals. Elapsed time is read from the instrument's
 * clock, and the calendar is used just for the start time in the CSV row.
 */
#include "lesson/exercise.h"

#include <algorithm>
#include <cstdio>

#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "sim/recorder.h"

namespace m47 {

Exercise Parse_Exercise(const std::vector<std::string>& lines, const std::string& name) {
    Exercise e;
    e.name = name;
    std::int64_t sceneMs = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        std::optional<Script_Command> c;
        try {
            c = Parse_Script_Line(lines[i]);
        } catch (const Script_Error& bad) {
            throw Script_Error{"line " + std::to_string(number) + ": " + bad.message};
        }
        if (!c) continue;
        const std::string at = "line " + std::to_string(number) + ": ";
        switch (c->verb) {
            case Script_Verb::Goal:
                if (e.goals.size() == MAX_GOALS) throw Script_Error{at + "more than " + std::to_string(MAX_GOALS) + " goals"};
                break;
            case Script_Verb::Hint:
                if (e.hints.size() == MAX_HINTS) throw Script_Error{at + "more than " + std::to_string(MAX_HINTS) + " hints"};
                break;
            case Script_Verb::Tick:
            case Script_Verb::Blink:
                // Waits add up over the whole scene, so many short ones are bounded like one long
                // one. A sum equal to the limit still passes.
                sceneMs += c->count * (c->verb == Script_Verb::Tick ? TIMER_SECOND_MS : TIMER_BLINK_MS);
                if (sceneMs > MAX_SCENE_SECONDS * 1000) {
                    throw Script_Error{at + "the scene takes more than " + std::to_string(MAX_SCENE_SECONDS) +
                                       " seconds of the instrument's time"};
                }
                break;
            default: break;
        }
        // Goals, hints and limits are not run as part of the scene, so they don't count towards
        // its bound.
        if (c->verb != Script_Verb::Goal && c->verb != Script_Verb::Hint && c->verb != Script_Verb::Limit &&
            e.scene.size() == MAX_SCENE_COMMANDS) {
            throw Script_Error{at + "the scene has more than " + std::to_string(MAX_SCENE_COMMANDS) + " commands"};
        }
        switch (c->verb) {
            case Script_Verb::Goal: e.goals.push_back({c->text, c->checks, number}); break;
            case Script_Verb::Hint: e.hints.push_back(c->text); break;
            // A later limit line replaces an earlier one.
            case Script_Verb::Limit: e.limitSeconds = c->count; break;
            case Script_Verb::Quit:
                throw Script_Error{"line " + std::to_string(number) + ": an exercise's scene cannot quit"};
            default: e.scene.emplace_back(std::move(*c), number); break;
        }
    }
    if (e.goals.empty()) throw Script_Error{"the exercise has no goal (goal \"TEXT\" CHECK...)"};
    return e;
}

std::string Exercise_Result_Header() { return "exercise,started_utc,seconds,goals_met,goals,keys,hints\n"; }

Exercise_Results Read_Exercise_Results(File_System& files, const std::string& path) {
    std::vector<std::uint8_t> bytes(MAX_RESULTS_BYTES);
    Exercise_Results r;
    // The buffer's size caps the read, so a count equal to MAX_RESULTS_BYTES means there may be
    // more in the file; Full() reports that case.
    r.count = files.Read(path, bytes);
    if (r.count > 0) r.text.assign(bytes.begin(), bytes.begin() + r.count);
    return r;
}

std::string Exercise_Results_With_Row(std::string existing, const std::string& row) {
    // The header goes in first, which also makes back() valid on the next line. A file whose last
    // row lacks its line end gets one, or the new row would run on from it.
    if (existing.empty()) existing = Exercise_Result_Header();
    if (existing.back() != '\n') existing += '\n';
    return existing + row;
}

Exercise_Run::Exercise_Run(const Exercise& exercise, Script_Session& session)
    : exercise_(exercise), session_(session), met_(exercise.goals.size(), false) {
    // Must come before the scene's commands, which would otherwise carry out their png and log
    // lines.
    session_.Skip_File_Lines();
    for (const auto& [command, line] : exercise_.scene) {
        try {
            (void)session_.Run(command, nullptr);
        } catch (const Script_Error& bad) {
            throw Script_Error{"line " + std::to_string(line) + ": " + bad.message};
        }
    }
    // The start is read after the scene has run, so the scene's own ticks don't count as the
    // trainee's time.
    startMs_ = session_.In().timers.nowMs;
    startCalendar_ = session_.Host().Calendar_Seconds();
}

bool Exercise_Run::Check() {
    // Once the exercise is finished, goals are frozen: one whose checks come to hold after the
    // time is up is not ticked.
    if (Finished()) return false;
    bool newly = false;
    for (std::size_t g = 0; g < met_.size(); ++g) {
        // A met goal is not checked again, so it stays met when its checks later fail.
        if (met_[g]) continue;
        bool holds = true;
        for (const Script_Check& check : exercise_.goals[g].checks) holds = holds && !Check_Failure(session_.In(), check);
        if (holds) met_[g] = newly = true;
    }
    // Set once, when the last goal is met. When the time runs out instead it stays -1, and
    // Seconds() caps the running clock at the limit.
    if (All_Met() && endMs_ < 0) endMs_ = session_.In().timers.nowMs;
    return newly;
}

std::optional<std::string> Exercise_Run::Open_Hint() {
    if (static_cast<std::size_t>(hintsOpened_) >= exercise_.hints.size()) return std::nullopt;
    // The counter is both the index of the next hint and the number opened that the result
    // reports.
    return exercise_.hints[static_cast<std::size_t>(hintsOpened_++)];
}

std::size_t Exercise_Run::Goals_Met() const {
    std::size_t n = 0;
    for (const bool m : met_) n += m ? 1 : 0;
    return n;
}

std::int64_t Exercise_Run::Seconds() const {
    const std::int64_t now = endMs_ >= 0 ? endMs_ : session_.In().timers.nowMs;
    // Whole seconds, rounded down: 2999 ms gives 2. With a limit of 60 and the clock 61500 ms past
    // the start, 61 is cut to 60.
    std::int64_t seconds = (now - startMs_) / 1000;
    if (exercise_.limitSeconds > 0 && seconds > exercise_.limitSeconds) seconds = exercise_.limitSeconds;
    return seconds;
}

std::optional<std::int64_t> Exercise_Run::Seconds_Left() const {
    if (exercise_.limitSeconds == 0) return std::nullopt;
    return exercise_.limitSeconds - Seconds();
}

bool Exercise_Run::Time_Up() const {
    // Meeting all goals rules out time up for good, even though the instrument's clock may pass
    // the limit afterwards.
    return !All_Met() && exercise_.limitSeconds > 0 &&
           session_.In().timers.nowMs - startMs_ >= exercise_.limitSeconds * 1000;
}

std::string Exercise_Run::Goal_Failure(std::size_t goal) const {
    // Gives the first failing check; an empty string means that the goal holds now.
    for (const Script_Check& check : exercise_.goals[goal].checks) {
        if (const auto failure = Check_Failure(session_.In(), check)) return *failure;
    }
    return {};
}

std::string Exercise_Run::Result_Row() const {
    std::string name;
    // CSV quoting: a quote inside the name is doubled, so a"b is written as "a""b".
    for (const char ch : exercise_.name) name += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    char tail[96];
    std::snprintf(tail, sizeof tail, ",%s,%lld,%zu,%zu,%d,%d\n", Iso8601_Utc(startCalendar_).c_str(),
                  static_cast<long long>(Seconds()), Goals_Met(),
                  met_.size(), keys_, hintsOpened_);
    // The name is joined here and not in `tail`, because its length is not bounded by that fixed
    // buffer.
    return "\"" + name + "\"" + tail;
}

Exercise_Play::Exercise_Play(File_System& files, const Lesson_File& file, const std::string& directory, int w, int h,
                             std::int64_t epochSeconds) {
    // Parsing comes first, so a bad file throws before the record is placed or a session is made.
    const Exercise exercise = Parse_Exercise(file.lines, file.name);
    // Each say overwrites the one before, which leaves the last as the task.
    for (const auto& [command, line] : exercise.scene) {
        if (command.verb == Script_Verb::Say) task_ = command.text;
    }
    // The record has to be in the directory before the session is made, as the instrument starts
    // from it.
    Place_Lesson_Record(files, file, directory);
    session_ = std::make_unique<Script_Session>(files, directory, w, h, epochSeconds);
    // The run copies the exercise but keeps a reference to the session, so session_ must outlive
    // run_; their declaration order sees to that. The check that follows ticks goals the scene
    // already satisfies.
    run_.emplace(exercise, *session_);
    (void)run_->Check();
}

bool Exercise_Play::Key(int key) {
    if (run_->Finished()) return false;
    run_->Key_Pressed();
    Instrument_Key_Command(session_->Host(), session_->In(), key);
    return run_->Check();
}

bool Exercise_Play::Advance(std::int64_t ms) {
    bool newly = false;
    while (ms > 0 && !run_->Finished()) {
        // Time passes in slices of at most one blink period with a check after each, so a goal
        // that holds briefly within a long `ms` can be caught, and the clock stops soon after the
        // finish.
        const std::int64_t step = std::min<std::int64_t>(ms, TIMER_BLINK_MS);
        session_->Advance_Ms(step);
        // Check() stands on the left so that it runs in every slice; after `newly ||` it would be
        // skipped once a goal was met.
        newly = run_->Check() || newly;
        ms -= step;
    }
    return newly;
}

std::vector<Rect> Exercise_Play::Draw_Into(Framebuffer& frame, int top) {
    std::vector<Rect> drawn = Copy_Drawn(*session_, frame, top, !drawnOnce_);
    drawnOnce_ = true;
    return drawn;
}

}  // namespace m47
