#include "replay.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/files.h"

namespace m47 {

Replay::Replay(const std::string& lessonPath, int w, int h, std::int64_t epochSeconds, std::FILE* out) {
    const Lesson_File lesson = Read_Lesson_File(files_, lessonPath);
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
    try {
        lesson_ = std::make_unique<Lesson_Replay>(files_, lesson, directory_, w, h, epochSeconds, out);
    } catch (...) {
        std::filesystem::remove_all(directory_, ec);
        throw;
    }
}

Replay::~Replay() {
    lesson_.reset();
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
}

}  // namespace m47
