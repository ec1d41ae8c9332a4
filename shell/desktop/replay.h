// A lesson replayed in the app (lesson/lesson_replay.h) in a directory of its own under
// TMPDIR, made for the replay and removed after it, so that a replay never writes the
// user's files. The app shows its picture in place of the instrument's, with the lesson's
// bar (workbench/lesson_bar.h) under the panel, and drives its player with the real clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "lesson/lesson_replay.h"
#include "posix_files.h"

namespace m47 {

class Replay {
public:
    // Throws Script_Error when the lesson cannot be read or has a bad line, or when no
    // directory can be made for it.
    Replay(const std::string& lessonPath, int clientWidth, int clientHeight, std::int64_t epochSeconds,
           std::FILE* out);
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    Lesson_Replay& Lesson() { return *lesson_; }
    Lesson_Player& Player() { return lesson_->Player(); }
    Script_Session& Session() { return lesson_->Session(); }
    const std::string& Name() const { return lesson_->Name(); }

private:
    Posix_File_System files_;  // the lesson's, and the replay's instrument's in its own directory
    std::string directory_;
    std::unique_ptr<Lesson_Replay> lesson_;
};

}  // namespace m47
