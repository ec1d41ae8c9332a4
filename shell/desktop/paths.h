// Where the desktop app keeps its files: the instrument's files (beside the executable, or
// in the user's data directory when that is not writable) and the app's own setting, the
// window size the user chose (in the user's configuration directory).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "panel/layout.h"

namespace m47 {

// The largest settings file read; a larger one is taken as none.
inline constexpr std::size_t SETTINGS_FILE_LIMIT = 64 * 1024;

// The content of a settings file, or nothing when there is none to read: it is missing, is
// not a regular file (a FIFO or a device is never waited on or read from) or holds more
// than limit bytes.
std::optional<std::string> Read_Settings_File(const std::string& path, std::size_t limit = SETTINGS_FILE_LIMIT);

// The executable path the instrument derives its directory from.
std::string Instrument_Executable_Path();

// The window's client size the user chose, when one is saved.
std::optional<Client_Size> Load_Window_Size();
// Saves it; nothing removes the saved one (the window is back at the size it opens at).
void Save_Window_Size(std::optional<Client_Size> size);

}  // namespace m47
