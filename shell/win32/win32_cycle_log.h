// The CSV log of measurement cycles as a file of the Windows file API: the header when it
// opens (a new file), then the rows of the samples handed to it, written through at once so
// that a spreadsheet sees every finished cycle. The text is the core's (sim/recorder.h).
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "sim/recorder.h"

namespace m47::win32 {

class Win32_Cycle_Log {
public:
    Win32_Cycle_Log() = default;
    Win32_Cycle_Log(const Win32_Cycle_Log&) = delete;
    Win32_Cycle_Log& operator=(const Win32_Cycle_Log&) = delete;
    ~Win32_Cycle_Log() { Close(); }

    // Starts a log in a new file at path; false when it exists or cannot be written.
    [[nodiscard]] bool Open(const std::string& path);
    // Appends the rows; false (and the log closed) when the write fails.
    [[nodiscard]] bool Write(std::span<const Cycle_Sample> samples);
    void Close();
    bool Is_Open() const { return file_ != INVALID_HANDLE_VALUE; }
    const std::string& Path() const { return path_; }

private:
    bool Put(const std::string& text);

    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::string path_;
};

}  // namespace m47::win32
