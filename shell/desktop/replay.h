// A lesson replayed in the app: the lesson's own instrument, started in a directory of its
// own that holds a copy of the lesson's starting configuration (LESSON.SET beside the
// lesson, when there is one; else the defaults), so that a replay never writes the user's
// files. The app shows its picture in place of the instrument's, with the lesson's bar
// (workbench/lesson_bar.h) under the panel, and drives its player with the real clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lesson/lesson_player.h"
#include "lesson/script_session.h"
#include "posix_files.h"
#include "raster/software_canvas.h"
#include "workbench/lesson_bar.h"

namespace m47 {

class Replay {
public:
    static constexpr std::size_t MAX_LESSON_BYTES = 4 * 1024 * 1024;

    // Throws Script_Error when the lesson cannot be read or has a bad line.
    Replay(const std::string& lessonPath, int clientWidth, int clientHeight, std::int64_t epochSeconds,
           std::FILE* out);
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    Lesson_Player& Player() { return *player_; }
    Script_Session& Session() { return *session_; }
    const std::string& Name() const { return name_; }

    // Draws the replay into `frame` from row `top` down: what the lesson's instrument drew
    // since the last call. Returns the rectangles drawn on, in frame coordinates;
    // everything the first time.
    std::vector<Rect> Draw_Into(Framebuffer& frame, int top);

    // What the lesson's bar shows of the player.
    workbench::Lesson_Status Status() const;

private:
    std::string directory_;
    std::string name_;
    Posix_File_System files_;  // the replay's instrument's, in its own directory
    std::unique_ptr<Script_Session> session_;
    std::unique_ptr<Lesson_Player> player_;
    bool drawnOnce_ = false;
};

}  // namespace m47
