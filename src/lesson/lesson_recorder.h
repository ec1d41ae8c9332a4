// Records a session as a lesson: each key press, the instrument's time since the one before
// as tick (whole seconds) and blink (the rest, in 100 ms periods), and a show after the
// press, so that the lesson prints the display line each press led to; and the trainer's
// process changes (process, fault) at their moments. The waits count the
// instrument's periods, not the wall clock, so a replay runs the same periods between the
// same presses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lesson/script_language.h"
#include "sim/process.h"

namespace m47 {

// The lines that set a fresh instrument's process to `process` as it stands: per channel the
// resistivity (or conductivity) and the temperature where they differ from the nominal
// water, a ramp under way as a ramp from there over the time it has left, and a fault. A
// recording begun in the middle of a session starts with them, so that its replay shows
// what the class saw.
std::vector<Script_Command> Process_As_Commands(const Process_State& process);

class Lesson_Recorder {
public:
    // `header`: comment lines for the top of the lesson (without their '#').
    Lesson_Recorder(std::int64_t periodsRun, const std::vector<std::string>& header);

    // A press of `key` with the instrument's clock at `periodsRun` periods.
    void Press(int key, std::int64_t periodsRun);
    // Any other command (a process change), with the instrument's clock at `periodsRun`.
    void Command(const Script_Command& command, std::int64_t periodsRun);
    // The lesson, ending with the wait up to `periodsRun`.
    std::string Text(std::int64_t periodsRun) const;
    int Presses() const { return presses_; }

private:
    static void Append_Wait(std::string& text, std::int64_t periods);

    std::string text_;
    std::int64_t lastPeriods_;
    int presses_ = 0;
};

}  // namespace m47
