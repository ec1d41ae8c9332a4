// One instrument on a virtual clock that script commands run on: the runner's, and the
// desktop app's replay of a lesson (which runs on a copy of the files, in its own directory).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cycle_log_file.h"
#include "output_directory.h"
#include "posix_files.h"
#include "script_host.h"
#include "script_language.h"
#include "shell/instrument.h"

namespace m47 {

class Script_Session {
public:
    // Starts as the programs do: the defaults, M47SETUP.SET from `directory`, the system
    // file, the first paint with its start-up lines. `directory` is absolute.
    Script_Session(std::string directory, int clientWidth, int clientHeight, std::int64_t epochSeconds);
    Script_Session(const Script_Session&) = delete;
    Script_Session& operator=(const Script_Session&) = delete;

    // Runs a command, printing what show, state and say print on `out`. Returns false at
    // quit, which has closed the instrument. Throws Script_Error when a picture or the
    // log cannot be written, and for a png or log line that may not write (below).
    bool Run(const Script_Command& command, std::FILE* out);

    // What the png and log FILE lines do. A script may be someone else's file, so by
    // default they write nothing and stop the script (Script_Error). With a directory the
    // user named (m47qv-script --out DIR) they make new files of plain names there
    // (output_directory.h); a replay in the app skips them and only counts them.
    void Write_Files_Into(const Output_Directory& directory) { outDirectory_ = &directory; }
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

private:
    void Write_Log();
    // Whether a png or log FILE line goes on to write: false when it is skipped; throws
    // when such lines may not write.
    bool May_Write_File(const Script_Command& command);

    Instrument in_;
    Script_Host host_;
    Posix_File_System files_;
    Cycle_Log_File log_;
    const Output_Directory* outDirectory_ = nullptr;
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
