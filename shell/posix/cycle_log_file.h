// The CSV log of measurement cycles as a file: the header when it opens (a new file, or
// the old one emptied), then the rows of the samples handed to it, written through at once
// so that a spreadsheet sees every finished cycle. The runner and the desktop app share it;
// the text of the rows is the core's (sim/recorder.h).
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "sim/recorder.h"

namespace m47 {

class Cycle_Log_File {
public:
    Cycle_Log_File() = default;
    Cycle_Log_File(const Cycle_Log_File&) = delete;
    Cycle_Log_File& operator=(const Cycle_Log_File&) = delete;
    ~Cycle_Log_File() { Close(); }

    // Starts a log at path (closing one that is open); false when it cannot be written.
    [[nodiscard]] bool Open(const std::string& path);
    // The same on a new file open for writing (the log takes the descriptor, and closes it
    // on failure too); `path` names it in messages.
    [[nodiscard]] bool Open_Descriptor(int fd, const std::string& path);
    // Appends the rows; false (and the log closed) when the write fails.
    [[nodiscard]] bool Write(std::span<const Cycle_Sample> samples);
    void Close();
    bool Is_Open() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

private:
    bool Start(std::FILE* file, const std::string& path);

    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace m47
