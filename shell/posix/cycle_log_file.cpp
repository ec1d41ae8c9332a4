/*
 * Writes measurement cycles to a CSV file through one stdio stream. Both ways of opening close the
 * previous log and meet in Start, which writes the header. A failed header or row write closes the
 * stream, so later writes return false until a log is opened again.
 */
#include "cycle_log_file.h"

#include <unistd.h>

namespace m47 {

bool Cycle_Log_File::Open(const std::string& path) {
    Close();
    return Start(std::fopen(path.c_str(), "w"), path);
}

bool Cycle_Log_File::Open_Descriptor(int fd, const std::string& path) {
    Close();
    std::FILE* file = ::fdopen(fd, "w");
    // A failed fdopen leaves the descriptor open, so it is closed here; Start then turns the null
    // stream into false.
    if (file == nullptr) ::close(fd);
    return Start(file, path);
}

bool Cycle_Log_File::Start(std::FILE* file, const std::string& path) {
    file_ = file;
    if (file_ == nullptr) return false;
    path_ = path;
    const std::string header = Cycle_Log_Header();
    if (std::fputs(header.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        Close();
        return false;
    }
    return true;
}

bool Cycle_Log_File::Write(std::span<const Cycle_Sample> samples) {
    if (file_ == nullptr) return false;
    if (samples.empty()) return true;
    std::string text;
    for (const Cycle_Sample& s : samples) text += Cycle_Log_Row(s);
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        Close();
        return false;
    }
    return true;
}

void Cycle_Log_File::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    path_.clear();
}

}  // namespace m47
