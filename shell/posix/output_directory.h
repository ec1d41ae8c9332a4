// The one directory a script may write files in (m47qv-script --out DIR): a script is often
// someone else's file, so its png and log lines name plain files there and nothing else.
// Each file is made new (O_CREAT | O_EXCL, which also refuses a link of that name): an
// existing file is never replaced or truncated, a link is never followed, and a write that
// fails removes the file it had just made, never one that was there before.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lesson/script_session.h"

namespace m47 {

// A name a script may give a file: not empty, at most 255 bytes, no '/', not starting with
// '.' (no "..", no hidden files such as .bashrc), no control characters.
bool Plain_File_Name(std::string_view name);

// It is where m47qv-script's png and log lines write (Script_Output).
class Output_Directory final : public Script_Output {
public:
    Output_Directory() = default;
    Output_Directory(const Output_Directory&) = delete;
    Output_Directory& operator=(const Output_Directory&) = delete;
    ~Output_Directory();

    // Opens the directory named by the user; false, with the reason, when it is not one.
    [[nodiscard]] bool Open(const std::string& path, std::string& why);
    bool Is_Open() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // A new file `name` holding `bytes`. False, with the reason, for a name that is not
    // plain, a name already taken, or a write that fails (the new file is removed then).
    [[nodiscard]] bool Write_New(std::string_view name, std::span<const std::uint8_t> bytes, std::string& why) const;
    // A new, empty file `name` open for writing: its descriptor, or -1 with the reason.
    int Create_New(std::string_view name, std::string& why) const;
    // Removes `name`, a file Create_New has just made and that could not be written.
    void Remove_New(std::string_view name) const;

    bool Write_Picture(std::string_view name, const Framebuffer& picture, std::string& why) override;
    std::unique_ptr<Script_Log> Start_Log(std::string_view name, std::string& why) override;

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace m47
