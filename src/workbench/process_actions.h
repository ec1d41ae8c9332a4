// The changes the Process panel asks for (Panel_Action), carried out on the instrument
// through shell/training.h, and the script line each stands for, as a lesson records it.
// Every host applies the panel's changes through these, so that a change does the same in
// each and a recording holds the same line for it.
#pragma once

#include <optional>

#include "lesson/script_language.h"
#include "shell/instrument.h"
#include "workbench/process_panel.h"

namespace m47::workbench {

// The script line of a change of the process (a value, a preset, a fault); nothing for the
// actions that change no process (None, Span, Refused).
std::optional<Script_Command> Panel_Script_Command(const Panel_Action& action);

enum class Panel_Applied {
    Nothing,       // the action changes no process
    Done,          // the process changed
    Out_Of_Range,  // the instrument refused it (shell/training.h's checks), and nothing changed
};
Panel_Applied Apply_Panel_Action(Instrument& in, const Panel_Action& action);

}  // namespace m47::workbench
