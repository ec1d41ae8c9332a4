#include "posix_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace m47 {

namespace {

int Open_File(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int Stat_Path(const char* path, struct stat* status) { return ::stat(path, status); }

constexpr Posix_File_Operations REAL_OPERATIONS = {
    Open_File, ::read, ::write, ::fstat, Stat_Path, ::mkstemp, ::fchmod, ::fsync, ::close, ::rename, ::unlink,
};

// Writes all bytes, going on after short writes and interruptions. A write that makes no
// progress counts as a failure, so a device that takes nothing cannot hold the exit.
bool Write_All(const Posix_File_Operations& os, int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = os.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Directory_Of(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

// The file a save writes: the path itself, or, when the path is a symbolic link, the file
// the link leads to (through every link of a chain), so that the link stays a link and its
// target gets the new content. Empty when the link leads nowhere: it dangles, or the links
// form a loop.
std::string Save_Target(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::string();
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Whether name is base followed by a dot and the six letters or digits mkstemp puts in
// place of "XXXXXX": the name of a temporary file Replace makes for base.
bool Is_Temporary_Name(std::string_view name, std::string_view base) {
    constexpr std::size_t SUFFIX = 6;
    if (name.size() != base.size() + 1 + SUFFIX || name.substr(0, base.size()) != base || name[base.size()] != '.') {
        return false;
    }
    for (const char c : name.substr(base.size() + 1)) {
        const bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alphanumeric) return false;
    }
    return true;
}

bool Before(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Makes a rename in the directory durable.
void Sync_Directory(const Posix_File_Operations& os, const std::string& directory) {
    const int fd = os.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    os.fsync(fd);
    os.close(fd);
}

}  // namespace

const Posix_File_Operations& Real_Posix_File_Operations() { return REAL_OPERATIONS; }

long Posix_File_System::Read(const std::string& path, std::span<std::uint8_t> out) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = os_.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) return -1;
    struct stat status;
    if (os_.fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        os_.close(fd);
        return -1;
    }
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = os_.read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    os_.close(fd);
    return static_cast<long>(done);
}

bool Posix_File_System::Replace(const std::string& linkOrPath, std::span<const std::uint8_t> bytes) {
    const std::string path = Save_Target(linkOrPath);
    if (path.empty()) return false;
    struct stat old;
    const mode_t mode = (os_.stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ? (old.st_mode & 07777) : 0644;
    std::string temporary = path + ".XXXXXX";
    const int fd = os_.mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp creates the file readable only by its owner.
    os_.fchmod(fd, mode);
    bool ok = Write_All(os_, fd, bytes) && os_.fsync(fd) == 0;
    ok = (os_.close(fd) == 0) && ok;
    if (ok) ok = os_.rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        os_.unlink(temporary.c_str());
        return false;
    }
    Sync_Directory(os_, Directory_Of(path));
    return true;
}

int Posix_File_System::Remove_Stale_Temporaries(const std::string& directory, std::span<const char* const> names,
                                                const struct timespec& startTime) {
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return 0;
    const int fd = ::dirfd(listing);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        bool ours = false;
        for (const char* base : names) ours = ours || Is_Temporary_Name(name, base);
        if (!ours) continue;
        // Only a regular file of this user, last written before the program started: a
        // save running now in another program has not been interrupted.
        struct stat status;
        if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid() || !Before(status.st_mtim, startTime)) {
            continue;
        }
        if (::unlinkat(fd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

bool Posix_File_System::Create_And_Delete(const std::string& path) {
    // A symlink of that name is not followed (its target would be truncated) and a FIFO is
    // not waited on: either is removed and the probe created in its place. A regular file
    // is emptied, as creating it would; so programs probing in one directory at the same
    // time do not make each other fail.
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = os_.open(path.c_str(), flags, 0644);
    if (fd < 0 && (errno == ELOOP || errno == ENXIO) && os_.unlink(path.c_str()) == 0) {
        fd = os_.open(path.c_str(), flags, 0644);
    }
    if (fd < 0) return false;
    os_.close(fd);
    os_.unlink(path.c_str());
    return true;
}

bool Regular_Or_Absent(const std::string& path, std::string& why) {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISREG(status.st_mode)) return true;
        why = S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file (a FIFO, a device or a socket)";
        return false;
    }
    if (errno != ENOENT) {
        why = std::strerror(errno);
        return false;
    }
    if (::lstat(path.c_str(), &status) == 0) {
        why = "it is a link that leads nowhere";
        return false;
    }
    return true;
}

bool Write_Regular_File(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why) {
    if (!Regular_Or_Absent(path, why)) return false;
    errno = 0;
    if (Posix_File_System().Replace(path, bytes)) return true;
    why = errno != 0 ? std::strerror(errno) : "it cannot be written";
    return false;
}

}  // namespace m47
