// One instrument on a virtual clock that script commands run on: the runner's, and the
// desktop app's replay of a lesson (which runs on a copy of the files, in its own directory).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cycle_log_file.h"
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
    // log cannot be written.
    bool Run(const Script_Command& command, std::FILE* out);

    // The instrument's clock moves on by `ms`: the periods that end meanwhile run, and the
    // cycles they ran go to the log while it is on.
    void Advance_Ms(std::int64_t ms);
    // Closes the instrument as the programs do at exit, writing its files (once).
    void Close();

    Script_Host& Host() { return host_; }
    Instrument& In() { return in_; }

private:
    void Write_Log();

    Instrument in_;
    Script_Host host_;
    Posix_File_System files_;
    Cycle_Log_File log_;
    bool closed_ = false;
};

// The line say prints: say "TEXT", the text as given.
std::string Say_Line(const std::string& text);

}  // namespace m47
