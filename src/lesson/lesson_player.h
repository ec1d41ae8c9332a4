// Plays a lesson (a script) on an instrument in real time, as a replay shows it: each press
// drawn held down for a moment, each wait (tick, blink) taking its time on the wall clock at
// the chosen speed, the captions of say kept until the next one (or for their seconds).
//
// The instrument's clock moves only as the lesson's waits say, whatever the wall clock does:
// a replay prints the same lines as m47qv-script given the same lesson and epoch. Pausing
// stops the wall clock's effect; a step runs the next command whole.
//
// A lesson is someone else's file, so nothing in it may hold up the program that plays it:
// each call does a bounded slice of work (at most COMMANDS_PER_SLICE commands that take no
// time, at most STEP_SLICE_MS of the instrument's time for a step), and the host handles its
// events between slices; a step over a wait longer than STEP_LIMIT_MS is refused. A line
// that fails while it runs ends the replay with Error() naming it; nothing is thrown.
//
// Plain C++ over the script session: the shells drive it with their clock and draw what it
// says.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "lesson/caption_bar.h"
#include "lesson/script_language.h"
#include "lesson/script_session.h"

namespace m47 {

class Lesson_Player {
public:
    static constexpr std::int64_t PRESS_HOLD_MS = 200;  // a press shows the key held down this long
    static constexpr std::int64_t PRESS_GAP_MS = 200;   // and the result this long before the next command
    static constexpr int SPEEDS[] = {1, 2, 4};
    static constexpr std::size_t COMMANDS_PER_SLICE = 64;
    static constexpr std::int64_t STEP_SLICE_MS = 60 * 1000;
    static constexpr std::int64_t STEP_LIMIT_MS = 24LL * 60 * 60 * 1000;  // a day

    // `lines`: the lesson's text, a line each. Throws Script_Error (with the line number in
    // its message) for a bad line, before anything runs.
    Lesson_Player(const std::vector<std::string>& lines, Script_Session& session, std::FILE* out);

    // Real time has moved on by `wallMs`: the commands that fall due run.
    void Advance(std::int64_t wallMs);
    // Real time until the player has something to do (the instrument shows a change, a press
    // ends, a caption ends); nothing while paused or finished.
    std::optional<std::int64_t> Next_Due_Ms() const;

    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    bool Paused() const { return paused_; }
    // The rest of the command under way, or the next one (with the commands that take no
    // time before it), as fast as the instrument runs: Done when it has run whole,
    // Under_Way when it goes on over the next calls of Advance (paused or not), Refused,
    // and nothing run, when its wait is longer than STEP_LIMIT_MS.
    enum class Step_Result { Done, Under_Way, Refused };
    Step_Result Step();
    bool Stepping() const { return stepping_; }
    // The next of SPEEDS, round to the first.
    void Faster();
    int Speed() const { return speed_; }
    void Set_Speed(int speed);

    bool Finished() const { return finished_; }
    // Why the replay ended early: "line N: what failed"; empty when nothing failed.
    const std::string& Error() const { return error_; }
    // The lesson's png and log FILE lines: files it asks to write.
    int File_Writes() const { return fileWrites_; }
    // The lesson ended with quit: the instrument has been closed.
    bool Quit() const { return quit_; }
    const std::string& Caption() const { return caption_.Text(); }
    // The line of the command under way (1-based), 0 before the first.
    int Line() const { return line_; }
    int Lines() const { return static_cast<int>(commands_.size()); }
    // The lesson's lines, blank and comment lines included (what Line() counts in), and
    // those holding a say, for a timeline.
    int Source_Lines() const { return sourceLines_; }
    std::vector<int> Caption_Lines() const;

private:
    struct Entry {
        Script_Command command;
        int line;
    };
    enum class Phase { Idle, Holding, Gap, Waiting };

    void Begin_Next();
    void Finish_Press();
    void Pass_Virtual(std::int64_t virtualMs);
    void Run_Slice(std::int64_t wallMs);
    void Step_Slice();
    // The instrument's time the step from here would run: the wait under way, or the next
    // timed command's.
    std::int64_t Step_Wait_Ms() const;
    // Runs `work`; a Script_Error ends the replay with the line's number and the message.
    template <typename Work>
    void Guarded(Work work);

    std::vector<Entry> commands_;
    Script_Session& session_;
    std::FILE* out_;
    std::size_t next_ = 0;
    int line_ = 0;
    Phase phase_ = Phase::Idle;
    std::int64_t phaseLeftMs_ = 0;  // Holding, Gap: real ms; Waiting: the instrument's ms
    int pressKey_ = 0;
    Lesson_Caption caption_;
    int speed_ = 1;
    bool paused_ = false;
    bool finished_ = false;
    bool quit_ = false;
    bool stepping_ = false;
    std::string error_;
    int fileWrites_ = 0;
    int sourceLines_ = 0;
};

}  // namespace m47
