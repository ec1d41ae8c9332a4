// A lesson replayed in the app (lesson/lesson_replay.h), and an exercise played in it
// (lesson/exercise.h), each in a directory of its own under TMPDIR, made for it and
// removed after it, so that neither ever writes the user's files. The app shows the
// picture of their instrument in place of its own, with the lesson's or the exercise's bar
// (workbench/lesson_bar.h, workbench/exercise_bar.h) under the panel, and drives them with
// the real clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "lesson/exercise.h"
#include "lesson/lesson_replay.h"
#include "posix_files.h"
#include "workbench/exercise_desk.h"

namespace m47 {

// A new directory under TMPDIR, removed with what it holds when this goes. Throws
// Script_Error when none can be made, or when its path would not fit the instrument's
// module path (a long TMPDIR).
class Scratch_Directory {
public:
    explicit Scratch_Directory(const char* kind);
    ~Scratch_Directory();
    Scratch_Directory(const Scratch_Directory&) = delete;
    Scratch_Directory& operator=(const Scratch_Directory&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class Replay {
public:
    // Throws Script_Error when the lesson cannot be read or has a bad line, or when no
    // directory can be made for it.
    Replay(const std::string& lessonPath, int clientWidth, int clientHeight, std::int64_t epochSeconds,
           std::FILE* out);
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    Lesson_Replay& Lesson() { return *lesson_; }
    Lesson_Player& Player() { return lesson_->Player(); }
    Script_Session& Session() { return lesson_->Session(); }
    const std::string& Name() const { return lesson_->Name(); }

private:
    Posix_File_System files_;  // the lesson's, and the replay's instrument's in its own directory
    Scratch_Directory directory_{"replay"};
    std::unique_ptr<Lesson_Replay> lesson_;  // gone before its directory
};

class Exercise_Session {
public:
    // Throws Script_Error when the exercise cannot be read, has a bad line or no goal, or
    // when no directory can be made for it.
    // Its picture lies `top` rows down the app's frame.
    Exercise_Session(const std::string& path, Client_Size natural, int top, std::int64_t epochSeconds);
    Exercise_Session(const Exercise_Session&) = delete;
    Exercise_Session& operator=(const Exercise_Session&) = delete;

    workbench::Exercise_Desk& Desk() { return *desk_; }
    const workbench::Exercise_Desk& Desk() const { return *desk_; }
    Exercise_Play& Play() { return desk_->Play(); }
    const Exercise_Play& Play() const { return desk_->Play(); }

private:
    Posix_File_System files_;
    Scratch_Directory directory_{"exercise"};
    std::unique_ptr<workbench::Exercise_Desk> desk_;  // gone before its directory
};

}  // namespace m47
