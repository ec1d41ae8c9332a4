// What the program keeps about its window and files: the directory beside the executable,
// the help file's path, the system file's records, and whether the first paint is done.
#pragma once

#include <cstdint>
#include <string>

#include "menus/service_password.h"

namespace m47 {

// The buffers of the system file's records, by kind (Get_System_Record, shell/files.h).
struct System_Records {
    Service_Password_Record servicePassword{};  // kind 1
    std::uint8_t text[20] = {};                 // kind 12
    std::uint8_t block1[60] = {};               // kind 13
    std::uint8_t block2[60] = {};               // kind 14
    std::uint8_t value[4] = {};                 // kind 15
};

// The instrument's two timers on one clock (shell/scheduler.h): time is cut into periods of
// the blink timer, and each period's ticks run once the clock has reached its end.
struct Timer_State {
    std::int64_t nowMs = 0;       // how far the clock has been advanced
    std::int64_t periodsRun = 0;  // blink periods whose ticks have run
};

struct Shell_State {
    std::string ModuleDirectory;   // the executable's directory, without a trailing separator
    char PathSeparator = '\\';       // the separator ModuleDirectory was cut at
    std::string HelpFilePath;      // at most 128 characters
    int PanelDrawn = 0;            // the first paint has finished
    System_Records SystemRecords;
};

}  // namespace m47
