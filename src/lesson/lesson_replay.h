// A lesson replayed in a program: the lesson's own instrument, started in a directory of
// its own that holds a copy of the lesson's starting configuration (LESSON.SET beside the
// lesson, when there is one; else the defaults), so that a replay never writes the user's
// files. The program shows its picture (in place of the instrument's, or in a window of
// its own), with the lesson's bar (workbench/lesson_bar.h), and drives its player with the
// real clock.
//
// Platform-free: the host reads the lesson (Read_Lesson_File through its File_System, or
// the bytes a user chose in a browser), makes the directory and removes it afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "boundary/files.h"
#include "lesson/lesson_player.h"
#include "lesson/script_session.h"
#include "raster/software_canvas.h"

namespace m47 {

inline constexpr std::size_t MAX_LESSON_BYTES = 4 * 1024 * 1024;

// A lesson as read: its file name, its lines, and the bytes of the record it starts from.
struct Lesson_File {
    std::string name;
    std::vector<std::string> lines;
    std::optional<std::vector<std::uint8_t>> setup;  // LESSON.SET's, at most the record's size
};

// The lines of a lesson's bytes. Throws Script_Error for more than MAX_LESSON_BYTES.
std::vector<std::string> Lesson_Lines(std::span<const std::uint8_t> bytes);
// LESSON.SET for LESSON.m47 (either kind of slash).
std::string Setup_Beside(const std::string& lessonPath);
// Copies into `frame`, from row `top` down, what the instrument of `session` drew since the
// last call (all of it with `whole`); the rectangles drawn on, in frame coordinates.
std::vector<Rect> Copy_Drawn(Script_Session& session, Framebuffer& frame, int top, bool whole);

// Writes the lesson's record into `directory` (an empty one the host made), where the
// instrument of a replay or an exercise reads it as M47SETUP.SET.
void Place_Lesson_Record(File_System& files, const Lesson_File& lesson, const std::string& directory);

// Reads the lesson at `path` and the record beside it through `files`. Only what `files`
// reads is read (the POSIX one refuses a FIFO or a device); throws Script_Error when the
// lesson cannot be read or is too large.
Lesson_File Read_Lesson_File(File_System& files, const std::string& path);

class Lesson_Replay {
public:
    // `directory`: an empty directory the host made for the replay's instrument, absolute,
    // its separator '/' or '\\' as the host's paths have it. Throws Script_Error for a bad
    // line, before anything runs. `files` outlives the replay.
    Lesson_Replay(File_System& files, const Lesson_File& lesson, const std::string& directory, int clientWidth,
                  int clientHeight, std::int64_t epochSeconds, std::FILE* out);
    Lesson_Replay(const Lesson_Replay&) = delete;
    Lesson_Replay& operator=(const Lesson_Replay&) = delete;

    Lesson_Player& Player() { return *player_; }
    const Lesson_Player& Player() const { return *player_; }
    Script_Session& Session() { return *session_; }
    const std::string& Name() const { return name_; }

    // Copies the replay into `frame` from row `top` down: what the lesson's instrument drew
    // since the last call. Returns the rectangles drawn on, in frame coordinates;
    // everything the first time.
    std::vector<Rect> Draw_Into(Framebuffer& frame, int top);

private:
    std::string name_;
    std::unique_ptr<Script_Session> session_;
    std::unique_ptr<Lesson_Player> player_;
    bool drawnOnce_ = false;
};

}  // namespace m47
