// Where the desktop app keeps its files: the instrument's files (beside the executable, or
// in the user's data directory when that is not writable) and the app's own zoom setting
// (in the user's configuration directory).
#pragma once

#include <string>

namespace m47 {

inline constexpr int MAX_ZOOM = 4;

// The executable path the instrument derives its directory from.
std::string Instrument_Executable_Path();

// The saved zoom factor, 1..MAX_ZOOM; 1 when none is saved.
int Load_Zoom();
void Save_Zoom(int zoom);

}  // namespace m47
