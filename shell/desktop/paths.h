// Where the desktop app keeps its files: the instrument's files (beside the executable for a
// build-tree run, in the user's data directory when installed, or where --dir says), the
// app's own setting, the window size the user chose (in the user's configuration
// directory), and where the user guide is.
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

// The file that CMake writes beside m47qv in the build tree (shell/desktop/CMakeLists.txt),
// and that is never installed: an executable with it beside it runs from a build tree. Its
// line "source=DIR" names the source tree.
inline constexpr char BUILD_TREE_MARKER[] = "m47qv.build-tree";

// The running executable's full path (/proc/self/exe).
std::string Executable_Path();

// True for /usr and every directory below it: an executable there is installed, whatever
// lies beside it, and nothing is ever written there.
bool Under_System_Prefix(const std::string& directory);

// The source tree of a build-tree run: what the marker in the executable's directory names.
// Nothing when there is no marker there, or the directory lies under /usr.
std::optional<std::string> Build_Tree_Source(const std::string& executableDirectory);

// The user's data directory: $XDG_DATA_HOME when it is an absolute path (XDG's base
// directory rules ignore a relative one), else $HOME/.local/share, else the same below the
// home directory of the user's passwd entry; empty when there is none.
std::string User_Data_Home();

// The program path the app gives the instrument for a directory of its files: the
// directory and the app's name. The instrument's ModuleDirectory is that directory.
std::string Instrument_Program_Path(const std::string& filesDirectory);

// Where the instrument's files go.
struct Files_Place {
    std::string directory;    // absolute, without a trailing separator; empty when there is none
    std::string problem;      // why there is none, or why files may not be saved there
    bool usageError = false;  // the problem is the command line's: --dir names no directory
};

// The directory of the instrument's files: the option's DIR when given (it must be a
// directory); beside the executable for a build-tree run; otherwise the user's data
// directory's m47qv (made, 0700, when missing). Never a directory under /usr, and never
// one whose program path does not fit the instrument's module path: that one is refused
// (no directory, the problem said), before anything is made.
Files_Place Instrument_Files_Place(const std::string& executablePath, const std::optional<std::string>& dirOption);

// The user guide in HTML, for the browser: the source tree's docs/guide.html for a build-tree
// run, otherwise PREFIX/share/doc/m47qv/guide.html for an executable in PREFIX/bin (the
// Debian package's /usr/share/doc/m47qv/guide.html).
std::string User_Guide_Path(const std::string& executablePath);

// A path as a notice shows it: under the home directory ($HOME) as "~/...".
std::string Shown_Path(const std::string& path);

// The window's client size the user chose, when one is saved.
std::optional<Client_Size> Load_Window_Size();
// Saves it; nothing removes the saved one (the window is back at the size it opens at).
void Save_Window_Size(std::optional<Client_Size> size);

// The time now in UTC as ISO 8601 ("2026-12-18T23:10:05Z"), and the same for a file name
// ("20261218-231005"): the names of the logs, trends and lessons the app writes.
std::string Utc_Now();
std::string Utc_Now_For_File_Name();

}  // namespace m47
