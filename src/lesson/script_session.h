// One instrument on a virtual clock that script commands run on: the runner's, and the
// programs' replay of a lesson (which runs on a copy of the files, in its own directory).
// Platform-free: the files come through the File_System the host gives, and what a png
// or log line writes goes to the host's Script_Output, when it gives one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boundary/files.h"
#include "lesson/script_host.h"
#include "lesson/script_language.h"
#include "raster/software_canvas.h"
#include "shell/instrument.h"
#include "sim/recorder.h"

namespace m47 {

// A CSV log a script's log line started: the rows of the cycles handed to it.
class Script_Log {
public:
    virtual ~Script_Log() = default;
    // Appends the rows; false when the write fails.
    [[nodiscard]] virtual bool Write(std::span<const Cycle_Sample> samples) = 0;
};

// Where a script's png and log FILE lines write: the one place the user named for them
// (m47qv-script --out DIR). Each file is new; nothing that exists is replaced.
class Script_Output {
public:
    virtual ~Script_Output() = default;
    // A new file `name` holding `picture` as PNG; false, with the reason, when it cannot be.
    [[nodiscard]] virtual bool Write_Picture(std::string_view name, const Framebuffer& picture, std::string& why) = 0;
    // A new CSV log `name`, its header written; nothing, with the reason, when it cannot be.
    virtual std::unique_ptr<Script_Log> Start_Log(std::string_view name, std::string& why) = 0;
};

class Script_Session {
public:
    // Starts as the programs do: the defaults, M47SETUP.SET from `directory` through
    // `files`, the system file, the first paint with its start-up lines. `directory` is
    // absolute; `files` outlives the session.
    Script_Session(File_System& files, std::string directory, int clientWidth, int clientHeight,
                   std::int64_t epochSeconds);
    Script_Session(const Script_Session&) = delete;
    Script_Session& operator=(const Script_Session&) = delete;

    // Runs a command, printing what show, state and say print on `out` (nowhere when it is
    // null). Returns false at
    // quit, which has closed the instrument. Throws Script_Error when a picture or the
    // log cannot be written, and for a png or log line that may not write (below).
    bool Run(const Script_Command& command, std::FILE* out);

    // What the png and log FILE lines do. A script may be someone else's file, so by
    // default they write nothing and stop the script (Script_Error). With a directory the
    // user named (m47qv-script --out DIR) they make new files of plain names there
    // through it; a replay in the programs skips them and only counts them.
    void Write_Files_Into(Script_Output& output) { output_ = &output; }
    void Skip_File_Lines() { skipFileLines_ = true; }
    // The cycles run from now on are also kept for the caller (a replay's trend), whatever
    // the lesson's log lines do; Take_Cycles hands them over.
    void Keep_Cycles();
    std::vector<Cycle_Sample> Take_Cycles();
    int Skipped_File_Lines() const { return skippedFileLines_; }

    // The instrument's clock moves on by `ms`: the periods that end meanwhile run, and the
    // cycles they ran go to the log while it is on.
    void Advance_Ms(std::int64_t ms);
    // Closes the instrument as the programs do at exit, writing its files (once).
    void Close();

    Script_Host& Host() { return host_; }
    Instrument& In() { return in_; }
    const Instrument& In() const { return in_; }

private:
    void Write_Log();
    // Whether a png or log FILE line goes on to write: false when it is skipped; throws
    // when such lines may not write.
    bool May_Write_File(const Script_Command& command);

    Instrument in_;
    Script_Host host_;
    File_System& files_;
    std::unique_ptr<Script_Log> log_;
    Script_Output* output_ = nullptr;
    bool skipFileLines_ = false;
    bool keepCycles_ = false;
    std::vector<Cycle_Sample> kept_;
    int skippedFileLines_ = 0;
    bool closed_ = false;
};

// The line say prints: say "TEXT", the text as given but for its control characters, which
// are written as escapes ("\x1b") so that a lesson cannot drive the terminal.
std::string Say_Line(const std::string& text);

}  // namespace m47
