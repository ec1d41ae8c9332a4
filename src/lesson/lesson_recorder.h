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
#include "shell/instrument.h"
#include "sim/process.h"

namespace m47 {

// The lines that set a fresh instrument's process to `process` as it stands: per channel the
// resistivity (or conductivity) and the temperature where they differ from the nominal
// water, a ramp under way as a ramp from there over the time it has left, and a fault. A
// recording begun in the middle of a session starts with them, so that its replay shows
// what the class saw.
std::vector<Script_Command> Process_As_Commands(const Process_State& process);

// Where a recording comes from, for the comment lines at the top of its lesson.
struct Recording_Origin {
    std::string program;     // the program that records: "m47qv", "M47QV.exe"
    std::string startedUtc;  // when, in ISO 8601 ("2026-12-18T23:10:05Z")
    std::string from;        // "from a running instrument", "from the instrument's start"
    std::string lessonPath;  // the lesson's path (either kind of slash); the record goes beside it
    std::string playWith;    // how a user plays it: "m47qv --play NAME"
    std::int64_t epoch = 0;  // the instrument's calendar start, for m47qv-script --epoch
};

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
    // A caption typed while recording: a say line at this moment, shown until the next one.
    void Caption(const std::string& text, std::int64_t periodsRun);

private:
    static void Append_Wait(std::string& text, std::int64_t periods);

    std::string text_;
    std::int64_t lastPeriods_;
    int presses_ = 0;
};

// A recording of `in` from now: the header (the origin, and the record beside the lesson,
// Setup_Beside's file, which the host writes from the live record), then the lines that set
// the process as it stands (Process_As_Commands), so that a recording begun in the middle of
// a session replays the water and the faults the class saw.
Lesson_Recorder Start_Lesson_Recorder(const Instrument& in, const Recording_Origin& origin);

}  // namespace m47
