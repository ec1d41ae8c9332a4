// The files beside the executable, through the Windows file API.
#pragma once

#include <windows.h>

#include "boundary/files.h"
#include "shell/files.h"

namespace m47::win32 {

class Win32_File_System final : public File_System {
public:
    long Read(const std::string& path, std::span<std::uint8_t> out) override;
    // Writes "<path>.tmp" in the same directory, flushes it, then moves it over the old
    // file with MoveFileExW (replace existing, write through), retrying briefly while
    // another process holds the file open.
    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool Create_And_Delete(const std::string& path) override;
};

// The main window's placement as GetWindowPlacement reports it (length set to 44 first).
Window_Placement Get_Placement(HWND window);

}  // namespace m47::win32
