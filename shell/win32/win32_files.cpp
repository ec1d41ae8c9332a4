/*
 * Reads, replaces and probes files through the wide-character Windows API, and copies a window's
 * placement into the core's own type. Paths arrive as ANSI strings and pass through Wide before a
 * file is opened. Replace builds the new content in a temporary file and moves it over the target
 * only after writing and flushing have succeeded.
 */
#include "win32_files.h"

#include <algorithm>
#include <string>

#include "trace.h"

namespace m47::win32 {

namespace {

// Paths are formed from GetModuleFileNameA, so they are in the ANSI code page.
std::wstring Wide(const std::string& path) {
    // MultiByteToWideChar fails on a length of zero, so an empty path is answered before the call.
    if (path.empty()) return std::wstring();
    // The first call only measures. The length is passed explicitly, so the count has no
    // terminator in it and the string is sized exactly.
    const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), w.data(), n);
    return w;
}

// WriteFile may take less than it is offered, so the loop continues from the bytes really written.
// Chunks are at most 1 MiB: 2.5 MiB needs at least three calls.
bool Write_All(HANDLE file, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        // A successful call that wrote nothing counts as a failure; otherwise the loop would never
        // end.
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

constexpr int MOVE_ATTEMPTS = 5;
constexpr DWORD MOVE_RETRY_MS = 50;

}  // namespace

long Win32_File_System::Read(const std::string& path, std::span<std::uint8_t> out) {
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    std::size_t done = 0;
    while (done < out.size()) {
        DWORD got = 0;
        // Ends at the end of the file or on a read error; both return the count read so far, and
        // -1 is kept for a file that did not open.
        if (!ReadFile(file, out.data() + done, static_cast<DWORD>(out.size() - done), &got, nullptr) || got == 0) break;
        done += got;
    }
    CloseHandle(file);
    return static_cast<long>(done);
}

bool Win32_File_System::Replace(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::wstring target = Wide(path);
    const std::wstring temporary = target + L".tmp";

    // CREATE_ALWAYS overwrites a temporary file left by an interrupted run, and the share mode of
    // 0 keeps others from opening it while it is written.
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        M47_TRACE_LINE("replace %s: temporary not created (%lu)", path.c_str(), GetLastError());
        return false;
    }
    const bool whole = Write_All(file, bytes) && FlushFileBuffers(file);
    // Must come before the move: the handle was opened without sharing and would block the rename.
    CloseHandle(file);

    bool moved = false;
    DWORD error = 0;
    if (whole) {
        for (int attempt = 1; attempt <= MOVE_ATTEMPTS; ++attempt) {
            if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                moved = true;
                break;
            }
            error = GetLastError();
            // Only a sharing or lock violation is likely to pass, so other errors end the loop at
            // once. With 5 attempts and 50 ms after each failure, the calling thread is held for
            // up to about 250 ms of sleep.
            if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) break;
            Sleep(MOVE_RETRY_MS);
        }
    }
    if (!moved) {
        // The error was saved before this call, which may change the last error. It is still 0 in
        // the trace when writing or flushing failed and no move was tried.
        DeleteFileW(temporary.c_str());
        M47_TRACE_LINE("replace %s: failed (%lu)", path.c_str(), error);
        return false;
    }
    M47_TRACE_LINE("replace %s: %u bytes", path.c_str(), static_cast<unsigned>(bytes.size()));
    return true;
}

bool Win32_File_System::Create_And_Delete(const std::string& path) {
    const std::wstring name = Wide(path);
    // CREATE_ALWAYS empties an existing file of this name and the file is then deleted, so the
    // path must not name anything worth keeping.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    DeleteFileW(name.c_str());
    return true;
}

Window_Placement Get_Placement(HWND window) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(WINDOWPLACEMENT);
    // Stops the build if the structure's size differs from the placement size the core works with.
    static_assert(sizeof(WINDOWPLACEMENT) == PLACEMENT_SIZE);
    Window_Placement p;
    if (!GetWindowPlacement(window, &wp)) wp = WINDOWPLACEMENT{};  // written as reported: all zero
    p.flags = wp.flags;
    p.showCommand = wp.showCmd;
    p.minimisedPosition = Point{wp.ptMinPosition.x, wp.ptMinPosition.y};
    p.maximisedPosition = Point{wp.ptMaxPosition.x, wp.ptMaxPosition.y};
    p.normalPosition = Rect{wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                            wp.rcNormalPosition.bottom};
    return p;
}

}  // namespace m47::win32
