// File_System on POSIX: open/read for reading, a flushed temporary file and rename(2) for
// every write, so a crash or a full disk never leaves a partial file in place.
#pragma once

#include "boundary/files.h"

namespace m47 {

class Posix_File_System final : public File_System {
public:
    long Read(const std::string& path, std::span<std::uint8_t> out) override;
    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool Create_And_Delete(const std::string& path) override;
};

}  // namespace m47
