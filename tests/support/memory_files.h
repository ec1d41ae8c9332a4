// A File_System in memory, for the harnesses that run the instrument without a disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "boundary/files.h"

namespace m47::test {

// Keeps file contents in a map keyed by path: Replace stores a complete new content, creating the
// entry if needed, and Read copies back as much as the caller's span holds.
class Memory_Files final : public File_System {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;

    long Read(const std::string& path, std::span<std::uint8_t> out) override {
        const auto it = files.find(path);
        // An absent path gives -1, while a stored empty file gives 0.
        if (it == files.end()) return -1;
        const std::size_t n = std::min(out.size(), it->second.size());
        // Empty spans and vectors may hold null pointers, which memcpy must not get even for 0
        // bytes.
        if (n > 0) std::memcpy(out.data(), it->second.data(), n);
        return static_cast<long>(n);
    }
    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override {
        files[path].assign(bytes.begin(), bytes.end());
        return true;
    }
    bool Create_And_Delete(const std::string&) override { return true; }
};

}  // namespace m47::test
