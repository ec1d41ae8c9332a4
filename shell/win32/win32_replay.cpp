#include "win32_replay.h"

#include <windows.h>

#include "lesson/script_host.h"
#include "shell/files.h"

namespace m47::win32 {

namespace {

// A new folder "m47qv-replay-<process>-<n>" in the temporary folder, without its last
// backslash; empty when none can be made.
std::string Make_Replay_Folder() {
    char temporary[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(MAX_PATH, temporary);
    if (n == 0 || n > MAX_PATH) return {};
    std::string base(temporary, n);
    while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::string folder = base + "\\m47qv-replay-" + std::to_string(GetCurrentProcessId()) + "-" +
                                   std::to_string(GetTickCount64() % 100000) + std::to_string(attempt);
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

}  // namespace

bool Remove_Folder(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                DeleteFileA((folder + "\\" + found.cFileName).c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return RemoveDirectoryA(folder.c_str()) != 0;
}

Win32_Replay::Win32_Replay(const std::string& lessonPath, int w, int h, std::int64_t epochSeconds) {
    const Lesson_File lesson = Read_Lesson_File(files_, lessonPath);
    folder_ = Make_Replay_Folder();
    if (folder_.empty()) throw Script_Error{"cannot make a folder for the replay"};
    // The replay's instrument keeps its files in this folder: one that does not fit the
    // module path would put them in one of its ancestors, so it is refused.
    if (!Fits_Module_Path(Script_Host::Program_Path(folder_))) {
        Remove_Folder(folder_);
        throw Script_Error{"the replay's folder " + Module_Path_Refusal(Script_Host::Program_Path(folder_))};
    }
    try {
        lesson_ = std::make_unique<Lesson_Replay>(files_, lesson, folder_, w, h, epochSeconds, nullptr);
    } catch (...) {
        Remove_Folder(folder_);
        throw;
    }
}

Win32_Replay::~Win32_Replay() {
    lesson_.reset();
    Remove_Folder(folder_);
}

}  // namespace m47::win32
