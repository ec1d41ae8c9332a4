// Where the desktop app keeps its files: the instrument's files (beside the executable, or
// in the user's data directory when that is not writable) and the app's own setting, the
// window size the user chose (in the user's configuration directory).
#pragma once

#include <optional>
#include <string>

#include "panel/layout.h"

namespace m47 {

// The executable path the instrument derives its directory from.
std::string Instrument_Executable_Path();

// The window's client size the user chose, when one is saved.
std::optional<Client_Size> Load_Window_Size();
// Saves it; nothing removes the saved one (the window is back at the size it opens at).
void Save_Window_Size(std::optional<Client_Size> size);

}  // namespace m47
