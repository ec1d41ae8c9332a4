// Where the desktop app keeps its files: the instrument's files (beside the executable, or
// in the user's data directory when that is not writable) and the app's own zoom setting
// (in the user's configuration directory).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace m47 {

inline constexpr int MAX_ZOOM = 4;

// The largest settings file read; a larger one is taken as none.
inline constexpr std::size_t SETTINGS_FILE_LIMIT = 64 * 1024;

// The content of a settings file, or nothing when there is none to read: it is missing, is
// not a regular file (a FIFO or a device is never waited on or read from) or holds more
// than limit bytes.
std::optional<std::string> Read_Settings_File(const std::string& path, std::size_t limit = SETTINGS_FILE_LIMIT);

// The executable path the instrument derives its directory from.
std::string Instrument_Executable_Path();

// The saved zoom factor, 1..MAX_ZOOM; 1 when none is saved.
int Load_Zoom();
void Save_Zoom(int zoom);

}  // namespace m47
