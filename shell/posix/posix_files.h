// File_System on POSIX: open/read for reading, a flushed temporary file and rename(2) for
// every write, so a crash or a full disk never leaves a partial file in place.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <span>
#include <string>

#include "boundary/files.h"

namespace m47 {

// The system calls Posix_File_System makes. The real ones are the default; tests give a
// table of their own to put in faults (a short write, a failing flush or rename, a crash
// between two steps).
struct Posix_File_Operations {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    int (*fstat)(int fd, struct stat* status);
    int (*stat)(const char* path, struct stat* status);
    int (*mkstemp)(char* pattern);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
};

const Posix_File_Operations& Real_Posix_File_Operations();

class Posix_File_System final : public File_System {
public:
    explicit Posix_File_System(const Posix_File_Operations& operations = Real_Posix_File_Operations())
        : os_(operations) {}

    // Reads only regular files (a FIFO or a device of that name gives -1 at once instead of
    // blocking the start-up).
    long Read(const std::string& path, std::span<std::uint8_t> out) override;
    // The new file gets the old file's permission bits, or 0644 when there is none. The
    // temporary file is PATH.XXXXXX (six letters or digits). When path is a symbolic link
    // the file it leads to is replaced, in that file's directory, and the link stays; a
    // dangling link or a loop of links gives false and nothing is written.
    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool Create_And_Delete(const std::string& path) override;

    // Removes from directory the temporary files that a Replace of one of the names left
    // when its program was killed during the save: regular files of this user named
    // NAME.XXXXXX as Replace makes them, last modified before startTime (the program's
    // start, so a save under way in another program is left alone). Nothing else is
    // touched; a temporary beside the target of a link is not looked for. Returns the
    // count removed. The POSIX shells call it at start, for the files beside the program.
    int Remove_Stale_Temporaries(const std::string& directory, std::span<const char* const> names,
                                 const struct timespec& startTime);

private:
    Posix_File_Operations os_;
};

// For a file a person names (a recorded lesson and its configuration): true when `path`
// (through its links) is a regular file or nothing; false, with the reason, for a FIFO, a
// device, a directory or a dangling link, whose writing could block or reach a device.
bool Regular_Or_Absent(const std::string& path, std::string& why);
// Writes such a file whole, crash-safe as Replace does, after the check above; false, with
// the reason, when it is refused or fails (an old file then stays as it was).
bool Write_Regular_File(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why);

}  // namespace m47
