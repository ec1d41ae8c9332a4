// A File_System in memory that puts in the faults a disk can give: a file that cannot be
// opened, a read that stops part-way, a replace or a probe that fails. Replace keeps the
// boundary's promise: on failure the old content stays as it was.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "boundary/files.h"

namespace m47::test {

class Memory_File_System final : public File_System {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::set<std::string> unreadable;   // Read gives -1
    std::set<std::string> unwritable;   // Replace fails
    bool probeFails = false;            // Create_And_Delete fails
    long readLimit = -1;                // when >= 0, a read stops after this many bytes
    long overReport = 0;                // added to the count a read reports (outside the contract)
    std::vector<std::string> replaced;  // paths replaced, in order
    std::vector<std::string> probed;

    long Read(const std::string& path, std::span<std::uint8_t> out) override {
        const auto it = files.find(path);
        if (it == files.end() || unreadable.count(path) != 0) return -1;
        std::size_t n = std::min(out.size(), it->second.size());
        if (readLimit >= 0) n = std::min(n, static_cast<std::size_t>(readLimit));
        std::copy_n(it->second.begin(), n, out.begin());
        return static_cast<long>(n) + overReport;
    }
    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override {
        if (unwritable.count(path) != 0) return false;
        files[path].assign(bytes.begin(), bytes.end());
        replaced.push_back(path);
        return true;
    }
    bool Create_And_Delete(const std::string& path) override {
        probed.push_back(path);
        return !probeFails;
    }
};

}  // namespace m47::test
