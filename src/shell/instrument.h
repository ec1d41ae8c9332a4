// The whole instrument: the firmware's state (menus/firmware.h) and what the program keeps
// about its window and files. A shell owns one and hands it to the entry points of the
// instrument layer (shell/lifecycle.h), which pass it, or its parts, down. Nothing keeps
// an instrument of its own: a test builds as many as it needs.
#pragma once

#include "menus/firmware.h"
#include "shell/shell_state.h"

namespace m47 {

struct Instrument : Firmware {
    Shell_State shell;
    Timer_State timers;
};

}  // namespace m47
