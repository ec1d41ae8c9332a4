// A lesson replayed in the Trainer window (lesson/lesson_replay.h), its instrument in a
// folder of its own under the user's temporary folder (GetTempPathA), made for the replay
// and removed with everything in it after it, so that a replay never writes the user's
// files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lesson/lesson_replay.h"
#include "win32_files.h"

namespace m47::win32 {

class Win32_Replay {
public:
    // Throws Script_Error when the lesson cannot be read or has a bad line, or when no
    // folder can be made for it (or its path would not fit the instrument's module path).
    Win32_Replay(const std::string& lessonPath, int clientWidth, int clientHeight, std::int64_t epochSeconds);
    ~Win32_Replay();
    Win32_Replay(const Win32_Replay&) = delete;
    Win32_Replay& operator=(const Win32_Replay&) = delete;

    Lesson_Replay& Lesson() { return *lesson_; }
    Lesson_Player& Player() { return lesson_->Player(); }
    Script_Session& Session() { return lesson_->Session(); }
    const std::string& Name() const { return lesson_->Name(); }
    const std::string& Folder() const { return folder_; }

private:
    Win32_File_System files_;  // the lesson's, and the replay's instrument's in its folder
    std::string folder_;
    std::unique_ptr<Lesson_Replay> lesson_;
};

// Deletes the files in `folder` and the folder; true when it is gone.
bool Remove_Folder(const std::string& folder);

}  // namespace m47::win32
