/*
 * Reads a lesson and the record beside it, and sets up a replay on an instrument of its own.
 * Read_Lesson_File fills a Lesson_File; the Lesson_Replay constructor writes its record into the
 * replay's directory, starts a session there and gives that session to the player. Pictures go the
 * other way: Draw_Into calls Copy_Drawn, which takes the rectangles the session's host has marked
 * as drawn and copies their pixels into the program's frame.
 */
#include "lesson/lesson_replay.h"

#include <algorithm>
#include <utility>

#include "setup/unit_setup.h"
#include "shell/files.h"

namespace m47 {

std::vector<std::string> Lesson_Lines(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MAX_LESSON_BYTES) throw Script_Error{"the lesson is larger than 4 MiB"};
    std::vector<std::string> lines;
    std::string line;
    for (const std::uint8_t b : bytes) {
        if (b == '\n') {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is cleared before the next line
            // is gathered.
            line.clear();
        } else {
            line += static_cast<char>(b);
        }
    }
    // A last line without a newline still counts, while a closing newline adds no empty line:
    // "a\nb" and "a\nb\n" both give two lines.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

namespace {

std::size_t Name_Start(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string Setup_Beside(const std::string& lessonPath) {
    const std::size_t start = Name_Start(lessonPath);
    const std::size_t dot = lessonPath.rfind('.');
    // A dot counts as an extension only after the first character of the file name: "a.b/x" gives
    // "a.b/x.SET", and "a.b/x.m47" gives the same.
    const std::size_t end = dot == std::string::npos || dot <= start ? lessonPath.size() : dot;
    return lessonPath.substr(0, end) + ".SET";
}

Lesson_File Read_Lesson_File(File_System& files, const std::string& path) {
    Lesson_File lesson;
    lesson.name = path.substr(Name_Start(path));
    // One byte more than the limit, so that a file that is too large shows itself by filling the
    // extra byte.
    std::vector<std::uint8_t> bytes(MAX_LESSON_BYTES + 1);
    const long count = files.Read(path, bytes);
    if (count < 0) throw Script_Error{"cannot read the lesson " + path + " (not a readable regular file)"};
    if (static_cast<std::size_t>(count) > MAX_LESSON_BYTES) {
        throw Script_Error{"the lesson " + path + " is larger than 4 MiB"};
    }
    // Without this cut the unused zero bytes of the buffer would be read as part of the lesson's
    // last line.
    bytes.resize(static_cast<std::size_t>(count));
    lesson.lines = Lesson_Lines(bytes);
    // The record's bytes from LESSON.SET, as the instrument would read them: at most the
    // record's size.
    std::vector<std::uint8_t> setup(UNIT_SETUP_SIZE);
    const long setupCount = files.Read(Setup_Beside(path), setup);
    // A failed read is no error: setup stays unset, and Place_Lesson_Record then writes nothing.
    if (setupCount >= 0) {
        setup.resize(static_cast<std::size_t>(setupCount));
        lesson.setup = std::move(setup);
    }
    return lesson;
}

void Place_Lesson_Record(File_System& files, const Lesson_File& lesson, const std::string& directory) {
    if (!lesson.setup) return;
    const char separator = Directory_Separator(directory);
    std::vector<std::uint8_t> setup = *lesson.setup;
    if (setup.size() > UNIT_SETUP_SIZE) setup.resize(UNIT_SETUP_SIZE);
    (void)files.Replace(directory + separator + SETUP_FILE_NAME, setup);
}

Lesson_Replay::Lesson_Replay(File_System& files, const Lesson_File& lesson, const std::string& directory, int w,
                             int h, std::int64_t epochSeconds, std::FILE* out)
    : name_(lesson.name) {
    // The order matters: the record must be in the directory before an instrument starts there,
    // and the player keeps a reference to the session, which therefore has to exist first.
    Place_Lesson_Record(files, lesson, directory);
    session_ = std::make_unique<Script_Session>(files, directory, w, h, epochSeconds);
    // A lesson writes no files: its png and log lines are skipped (and counted).
    session_->Skip_File_Lines();
    player_ = std::make_unique<Lesson_Player>(lesson.lines, *session_, out);
}

std::vector<Rect> Lesson_Replay::Draw_Into(Framebuffer& frame, int top) {
    std::vector<Rect> drawn = Copy_Drawn(*session_, frame, top, !drawnOnce_);
    drawnOnce_ = true;
    return drawn;
}

std::vector<Rect> Copy_Drawn(Script_Session& session, Framebuffer& frame, int top, bool whole) {
    const Framebuffer& picture = session.Host().Frame();
    std::vector<Rect> drawn = session.Host().Take_Dirty_Rects();
    if (whole) drawn.assign(1, Rect{0, 0, picture.width, picture.height});
    for (Rect& r : drawn) {
        // Rectangles are cut to the picture here, and to the frame by the break below and the
        // limit on x, so a frame smaller than the picture gets only the part that fits.
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.height); ++y) {
            if (y + top >= frame.height) break;
            for (int x = std::max(r.left, 0); x < std::min({r.right, picture.width, frame.width}); ++x) {
                frame.At(x, y + top) = picture.At(x, y);
            }
        }
        // Moved only after the copy, which needs picture rows: with `top` 20, rows 5 to 9 are
        // reported as 25 to 29.
        r.top += top;
        r.bottom += top;
    }
    return drawn;
}

}  // namespace m47
