#include "replay.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/files.h"

namespace m47 {

Scratch_Directory::Scratch_Directory(const char* kind) {
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    const std::string what = std::string("the ") + kind;
    if (ec) throw Script_Error{"cannot make a directory for " + what};
    std::string pattern = (temporary / ("m47qv-" + std::string(kind) + "-XXXXXX")).string();
    // The instrument keeps its files in this directory: one that does not fit the module
    // path (a long TMPDIR) would put them in one of its ancestors, so it is refused.
    if (!Fits_Module_Path(Script_Host::Program_Path(pattern))) {
        throw Script_Error{what + "'s directory " + Module_Path_Refusal(Script_Host::Program_Path(pattern)) +
                           "; choose a shorter TMPDIR"};
    }
    if (::mkdtemp(pattern.data()) == nullptr) throw Script_Error{"cannot make a directory for " + what};
    path_ = pattern;
}

Scratch_Directory::~Scratch_Directory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Replay::Replay(const std::string& lessonPath, int w, int h, std::int64_t epochSeconds, std::FILE* out)
    : lesson_(std::make_unique<Lesson_Replay>(files_, Read_Lesson_File(files_, lessonPath), directory_.Path(), w, h,
                                              epochSeconds, out)) {}

Exercise_Session::Exercise_Session(const std::string& path, Client_Size natural, int top, std::int64_t epochSeconds)
    : desk_(std::make_unique<workbench::Exercise_Desk>(files_, directory_.Path(), Read_Lesson_File(files_, path),
                                                       natural, top, epochSeconds)) {}

}  // namespace m47
