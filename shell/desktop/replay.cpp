#include "replay.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "caption_bar.h"
#include "shell/files.h"

namespace m47 {

namespace {

std::vector<std::string> Read_Lines(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw Script_Error{"cannot read the lesson " + path + ": " + ec.message()};
    if (size > Replay::MAX_LESSON_BYTES) throw Script_Error{"the lesson " + path + " is larger than 4 MiB"};
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Script_Error{"cannot read the lesson " + path};
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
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
    std::string pattern = (std::filesystem::temp_directory_path() / "m47qv-replay-XXXXXX").string();
    std::error_code ec;
    // The replay's instrument keeps its files in this directory: one that does not fit the
    // module path (a long TMPDIR) would put them in one of its ancestors, so it is refused.
    if (!Fits_Module_Path(Script_Host::Program_Path(pattern))) {
        throw Script_Error{"the replay's directory " + Module_Path_Refusal(Script_Host::Program_Path(pattern)) +
                           "; choose a shorter TMPDIR"};
    }
    if (::mkdtemp(pattern.data()) == nullptr) throw Script_Error{"cannot make a directory for the replay"};
    directory_ = pattern;
    const std::string setup = Setup_Beside(lessonPath);
    if (std::filesystem::is_regular_file(setup, ec)) {
        std::filesystem::copy_file(setup, directory_ + "/" + SETUP_FILE_NAME, ec);
    }
    session_ = std::make_unique<Script_Session>(directory_, w, h, epochSeconds);
    player_ = std::make_unique<Lesson_Player>(lines, *session_, out);
}

Replay::~Replay() {
    player_.reset();
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
}

Rect Replay::Caption_Rect() const { return Caption_Bar_Rect(session_->In().panel.layout); }

std::string Replay::Status_Line() const {
    const Lesson_Player& p = *player_;
    std::string s = name_ + "  line " + std::to_string(p.Line()) + "  " + std::to_string(p.Speed()) + "x  ";
    if (p.Finished()) return s + "ended.  Esc: back";
    return s + (p.Paused() ? "paused.  Space: resume  N: step" : "Space: pause") + "  F: faster  Esc: stop";
}

void Replay::Draw_Caption(Framebuffer& frame, int top) const {
    Draw_Caption_Bar(frame, session_->In().panel.layout, top, player_->Caption(), Status_Line());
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
    const std::string caption = player_->Caption() + "\n" + Status_Line();
    if (!drawnOnce_ || caption != drawnCaption_ || !drawn.empty()) {
        // The caption bar lies over the replay's picture: drawn again over what was copied.
        drawnCaption_ = caption;
        Draw_Caption(frame, top);
        Rect r = Caption_Rect();
        drawn.push_back(Rect{r.left, r.top + top, r.right, r.bottom + top});
    }
    drawnOnce_ = true;
    return drawn;
}

}  // namespace m47
