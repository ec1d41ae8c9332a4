// File_System: the few file operations the core needs for the files beside the executable.
//
// The POSIX shells implement it with open/write/fsync/rename, the Win32 shell with the
// Windows file API; tests put faults in through it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace m47 {

class File_System {
public:
    virtual ~File_System() = default;

    // Opens the file for reading and reads up to out.size() bytes from its start. Returns
    // the count read (0 for an empty file), or -1 when the file cannot be opened.
    virtual long Read(const std::string& path, std::span<std::uint8_t> out) = 0;

    // Makes the bytes the file's whole content, crash-safe: they are written to a new
    // temporary file in the same directory, flushed to the disk, and only then put in the
    // place of the old file. Returns true when the new content is in place; on failure the
    // old file is left as it was and no temporary file remains.
    virtual bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) = 0;

    // Creates an empty file (a relative path names the current directory) and deletes it
    // again; returns whether it could be created.
    virtual bool Create_And_Delete(const std::string& path) = 0;
};

}  // namespace m47
