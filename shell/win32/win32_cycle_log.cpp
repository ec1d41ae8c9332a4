/*
 * Sends header and rows alike through Put, where a failed write closes the log, so that Write then
 * returns false until another Open succeeds.
 */
#include "win32_cycle_log.h"

namespace m47::win32 {

bool Win32_Cycle_Log::Open(const std::string& path) {
    Close();
    // CREATE_NEW fails on an existing file, so an earlier log is not overwritten.
    file_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    path_ = path;
    return Put(Cycle_Log_Header());
}

bool Win32_Cycle_Log::Write(std::span<const Cycle_Sample> samples) {
    if (!Is_Open()) return false;
    std::string text;
    for (const Cycle_Sample& s : samples) text += Cycle_Log_Row(s);
    return Put(text);
}

bool Win32_Cycle_Log::Put(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!WriteFile(file_, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
            written == 0) {
            Close();
            return false;
        }
        // After 40 of 100 bytes, the next pass sends the remaining 60.
        done += written;
    }
    // Written through, so that a spreadsheet opening the file sees every finished cycle.
    FlushFileBuffers(file_);
    return true;
}

void Win32_Cycle_Log::Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    // The reset lets Close run again, as the destructor does after a failed Put.
    file_ = INVALID_HANDLE_VALUE;
}

}  // namespace m47::win32
