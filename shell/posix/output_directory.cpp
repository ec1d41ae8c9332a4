/*
 * Creates files inside one directory held open as a descriptor. Pictures and logs both go through
 * Create_New, which checks the name and refuses one that exists. Pictures are encoded in memory
 * and written in one go, while a log keeps its descriptor open for rows to come. After a failure,
 * Remove_New is called only once Create_New has succeeded, so it does not touch a file that was
 * there before.
 */
#include "output_directory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cycle_log_file.h"

namespace m47 {

namespace {

constexpr std::size_t NAME_MAX_BYTES = 255;

}  // namespace

bool Plain_File_Name(std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX_BYTES || name.front() == '.') return false;
    for (const char ch : name) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for
        // control characters without this cast.
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '/' || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

Output_Directory::~Output_Directory() {
    if (fd_ >= 0) ::close(fd_);
}

bool Output_Directory::Open(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // The former directory is let go only after the new one has opened, so a failed Open leaves
    // the object as it was.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    path_ = path;
    return true;
}

int Output_Directory::Create_New(std::string_view name, std::string& why) const {
    if (!Plain_File_Name(name)) {
        why = "not a plain file name (no '/', not starting with '.')";
        return -1;
    }
    if (fd_ < 0) {
        why = "no directory to write in";
        return -1;
    }
    const std::string n(name);
    // The name is resolved against the open descriptor, so files still go to the same directory if
    // its path is renamed meanwhile.
    const int fd = ::openat(fd_, n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) why = errno == EEXIST ? std::string("it exists already; nothing is replaced") : std::strerror(errno);
    return fd;
}

void Output_Directory::Remove_New(std::string_view name) const {
    if (fd_ >= 0 && Plain_File_Name(name)) (void)::unlinkat(fd_, std::string(name).c_str(), 0);
}

bool Output_Directory::Write_New(std::string_view name, std::span<const std::uint8_t> bytes, std::string& why) const {
    const int fd = Create_New(name, why);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing could be written";
            ok = false;
        } else {
            // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next round
            // starts at offset 4096 with 5904 left.
            done += static_cast<std::size_t>(n);
        }
    }
    // EINVAL means that the file's kind does not support syncing, which does not count as a failed
    // write.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
        why = std::strerror(errno);
        ok = false;
    }
    // The close runs whatever happened before, but its error is reported only when no earlier one
    // has already set the reason.
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) Remove_New(name);
    return ok;
}

namespace {

class Log_In_Directory final : public Script_Log {
public:
    bool Write(std::span<const Cycle_Sample> samples) override { return file.Write(samples); }
    Cycle_Log_File file;
};

}  // namespace

bool Output_Directory::Write_Picture(std::string_view name, const Framebuffer& picture, std::string& why) {
    // Encoding comes before the file is created, so a picture that cannot be encoded leaves no
    // file behind.
    const std::vector<std::uint8_t> bytes = Encode_Png(picture);
    if (bytes.empty()) {
        why = "the picture cannot be encoded";
        return false;
    }
    return Write_New(name, bytes, why);
}

std::unique_ptr<Script_Log> Output_Directory::Start_Log(std::string_view name, std::string& why) {
    const int fd = Create_New(name, why);
    if (fd < 0) return nullptr;
    auto log = std::make_unique<Log_In_Directory>();
    // From this call on the log owns the descriptor, even on failure, so only the name is left to
    // remove here.
    if (!log->file.Open_Descriptor(fd, path_ + "/" + std::string(name))) {
        Remove_New(name);
        why = "the log's header cannot be written";
        return nullptr;
    }
    return log;
}

}  // namespace m47
