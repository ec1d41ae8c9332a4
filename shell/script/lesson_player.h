// Plays a lesson (a script) on an instrument in real time, as a replay shows it: each press
// drawn held down for a moment, each wait (tick, blink) taking its time on the wall clock at
// the chosen speed, the captions of say kept until the next one (or for their seconds).
//
// The instrument's clock moves only as the lesson's waits say, whatever the wall clock does:
// a replay prints the same lines as m47qv-script given the same lesson and epoch. Pausing
// stops the wall clock's effect; a step runs the next command whole at once.
//
// Plain C++ over the script session: the shells drive it with their clock and draw what it
// says.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "caption_bar.h"
#include "script_language.h"
#include "script_session.h"

namespace m47 {

class Lesson_Player {
public:
    static constexpr std::int64_t PRESS_HOLD_MS = 200;  // a press shows the key held down this long
    static constexpr std::int64_t PRESS_GAP_MS = 200;   // and the result this long before the next command
    static constexpr int SPEEDS[] = {1, 2, 4};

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
    // The rest of the command under way, or the next one, at once.
    void Step();
    // The next of SPEEDS, round to the first.
    void Faster();
    int Speed() const { return speed_; }
    void Set_Speed(int speed);

    bool Finished() const { return finished_; }
    // The lesson ended with quit: the instrument has been closed.
    bool Quit() const { return quit_; }
    const std::string& Caption() const { return caption_.Text(); }
    // The line of the command under way (1-based), 0 before the first.
    int Line() const { return line_; }
    int Lines() const { return static_cast<int>(commands_.size()); }

private:
    struct Entry {
        Script_Command command;
        int line;
    };
    enum class Phase { Idle, Holding, Gap, Waiting };

    void Begin_Next();
    void Finish_Press();
    void Pass_Virtual(std::int64_t virtualMs);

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
};

}  // namespace m47
