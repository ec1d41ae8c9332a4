// The files beside the executable: the configuration M47SETUP.SET, the system file
// M47SYS.SET and the window placement M47FPOS.POS, and the help file's path.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boundary/files.h"
#include "boundary/host.h"
#include "shell/instrument.h"

namespace m47 {

inline constexpr char SETUP_FILE_NAME[] = "M47SETUP.SET";
inline constexpr char SYSTEM_FILE_NAME[] = "M47SYS.SET";
inline constexpr char PLACEMENT_FILE_NAME[] = "M47FPOS.POS";
inline constexpr char HELP_FILE_NAME[] = "M47HELP.HLP";
inline constexpr char WRITE_PROBE_NAME[] = "pqzd.zqs";
inline constexpr int HELP_PATH_CAPACITY = 128;
inline constexpr int MODULE_PATH_CAPACITY = 256;

// Sets ModuleDirectory from the executable's full path: cut at the last separator, which
// is dropped; empty when there is none. Only the path's first MODULE_PATH_CAPACITY bytes
// are kept.
void Set_Module_Directory(Shell_State& shell, const std::string& executablePath);
// Whether a program's full path (the directory of its files, a separator and its name)
// fits the module path. A longer one would be cut by Set_Module_Directory, and the files
// would go to one of the named directory's ancestors; so the programs refuse such a
// directory at start, with Module_Path_Refusal's line, instead of using another one.
[[nodiscard]] bool Fits_Module_Path(std::string_view programPath);
// For a program path that does not fit: "'DIR' is too long: ..." with the directory, its
// length in bytes and the longest one that fits with the program's name, on one line.
std::string Module_Path_Refusal(std::string_view programPath);
// The separator of the paths in a directory as a host names it: '\\' for a Windows
// directory (backslashes and no slash: "C:\\Temp\\m47-1"), '/' for every other (a POSIX
// directory may hold a backslash in a name).
char Directory_Separator(std::string_view directory);
// ModuleDirectory, a separator and the file name.
std::string Module_File_Path(const Shell_State& shell, const char* name);

// The file functions return true when done, false when the file could not be read or
// written; what each leaves behind on failure is said at each.

// Defaults, then up to 568 bytes of M47SETUP.SET over them. False when the file could not
// be opened (the defaults stay).
[[nodiscard]] bool Load_Unit_Setup(Instrument& in, File_System& files);
// Writes the live record to M47SETUP.SET. False when it could not be written (the old
// file, if any, stays whole).
[[nodiscard]] bool Save_Unit_Setup(const Instrument& in, File_System& files);

// The system file M47SYS.SET (layout in shell/files.cpp and docs/system-file.md): its
// records by kind, the buffer and its size, or nullptr and -1 for a kind without a record.
std::uint8_t* Get_System_Record(System_Records& records, int kind, int& size);
// Reads M47SYS.SET kind by kind and takes the service password from its record (the default
// when there is no valid one). False when the file could not be opened (the default stays).
[[nodiscard]] bool Read_System_File(Instrument& in, File_System& files);
// The bytes of M47SYS.SET as the exit writes them, the service password in force included.
std::vector<std::uint8_t> Encode_System_File(Instrument& in);
// Writes M47SYS.SET after the write probe (WRITE_PROBE_NAME created and deleted in the
// current directory, a relative name); when the file cannot be written, shows the warning
// box. False when the probe failed (nothing tried, nothing shown) or the file was not written.
[[nodiscard]] bool Write_System_File(Host& window, Instrument& in, File_System& files);

// The window placement record as M47FPOS.POS holds it (a WINDOWPLACEMENT, 44 bytes).
struct Window_Placement {
    std::uint32_t flags = 0;
    std::uint32_t showCommand = 3;  // 1 normal, 2 minimised, 3 maximised
    Point minimisedPosition{-1, -1};
    Point maximisedPosition{-1, -1};
    Rect normalPosition;
};
inline constexpr std::size_t PLACEMENT_SIZE = 44;
std::array<std::uint8_t, PLACEMENT_SIZE> Encode_Placement(const Window_Placement& placement);
// Writes M47FPOS.POS; a failure shows nothing. False when it was not written.
[[nodiscard]] bool Write_Placement_File(const Shell_State& shell, File_System& files,
                                        std::span<const std::uint8_t, PLACEMENT_SIZE> bytes);

// HelpFilePath from the executable's path: its directory (up to and including the last
// backslash or colon) and "M47HELP.HLP", or "?" in place of the name when it would not fit.
void Build_Help_Path(Shell_State& shell, const std::string& executablePath);

}  // namespace m47
