#include "replay.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "posix_files.h"
#include "setup/unit_setup.h"
#include "shell/files.h"

namespace m47 {

namespace {

// The lesson's lines. Only a regular file is read (a FIFO or a device of that name is
// refused at once instead of blocking the app), and at most MAX_LESSON_BYTES of it.
std::vector<std::string> Read_Lines(const std::string& path) {
    std::vector<std::uint8_t> bytes(Replay::MAX_LESSON_BYTES + 1);
    const long count = Posix_File_System().Read(path, bytes);
    if (count < 0) throw Script_Error{"cannot read the lesson " + path + " (not a readable regular file)"};
    if (static_cast<std::size_t>(count) > Replay::MAX_LESSON_BYTES) {
        throw Script_Error{"the lesson " + path + " is larger than 4 MiB"};
    }
    std::vector<std::string> lines;
    std::string line;
    for (long i = 0; i < count; ++i) {
        const char c = static_cast<char>(bytes[static_cast<std::size_t>(i)]);
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// The lesson's starting configuration: LESSON.SET for LESSON.m47.
std::string Setup_Beside(const std::string& lessonPath) {
    const std::filesystem::path p(lessonPath);
    return (p.parent_path() / p.stem()).string() + ".SET";
}

}  // namespace

Replay::Replay(const std::string& lessonPath, int w, int h, std::int64_t epochSeconds, std::FILE* out) {
    const std::vector<std::string> lines = Read_Lines(lessonPath);
    name_ = std::filesystem::path(lessonPath).filename().string();
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    std::string pattern = (temporary / "m47qv-replay-XXXXXX").string();
    if (ec) throw Script_Error{"cannot make a directory for the replay"};
    // The replay's instrument keeps its files in this directory: one that does not fit the
    // module path (a long TMPDIR) would put them in one of its ancestors, so it is refused.
    if (!Fits_Module_Path(Script_Host::Program_Path(pattern))) {
        throw Script_Error{"the replay's directory " + Module_Path_Refusal(Script_Host::Program_Path(pattern)) +
                           "; choose a shorter TMPDIR"};
    }
    if (::mkdtemp(pattern.data()) == nullptr) throw Script_Error{"cannot make a directory for the replay"};
    directory_ = pattern;
    // The record's bytes from LESSON.SET, as the instrument would read them (at most the
    // record's size, a regular file only), copied into the replay's own directory.
    std::vector<std::uint8_t> setup(UNIT_SETUP_SIZE);
    const long count = files_.Read(Setup_Beside(lessonPath), setup);
    if (count >= 0) {
        setup.resize(static_cast<std::size_t>(count));
        (void)files_.Replace(directory_ + "/" + SETUP_FILE_NAME, setup);
    }
    try {
        session_ = std::make_unique<Script_Session>(files_, directory_, w, h, epochSeconds);
        // A lesson writes no files: its png and log lines are skipped (and counted).
        session_->Skip_File_Lines();
        player_ = std::make_unique<Lesson_Player>(lines, *session_, out);
    } catch (...) {
        session_.reset();
        std::filesystem::remove_all(directory_, ec);
        throw;
    }
}

Replay::~Replay() {
    player_.reset();
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
}


workbench::Lesson_Status Replay::Status() const {
    const Lesson_Player& p = *player_;
    workbench::Lesson_Status s;
    s.shown = true;
    s.name = name_;
    s.line = p.Line();
    s.lines = p.Source_Lines();
    s.speed = p.Speed();
    s.paused = p.Paused();
    s.finished = p.Finished();
    s.error = p.Error();
    s.caption = p.Caption();
    s.captionLines = p.Caption_Lines();
    return s;
}

std::vector<Rect> Replay::Draw_Into(Framebuffer& frame, int top) {
    const Framebuffer& picture = session_->Host().Frame();
    std::vector<Rect> drawn = session_->Host().Take_Dirty_Rects();
    if (!drawnOnce_) drawn.assign(1, Rect{0, 0, picture.width, picture.height});
    for (Rect& r : drawn) {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.height); ++y) {
            if (y + top >= frame.height) break;
            for (int x = std::max(r.left, 0); x < std::min({r.right, picture.width, frame.width}); ++x) {
                frame.At(x, y + top) = picture.At(x, y);
            }
        }
        r.top += top;
        r.bottom += top;
    }
    drawnOnce_ = true;
    return drawn;
}

}  // namespace m47
