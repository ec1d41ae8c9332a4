// A File_System held in memory: the directory a lesson's replay runs in where a host has no
// disk of its own to spare (the web page, whose own files are in the browser's storage),
// so that nothing a replay's instrument writes reaches the host's files. Each file is its
// bytes under its path; Replace puts the new bytes in place whole, so a reader sees the old
// content or the new one, never a mix. Lives as long as the replay that writes into it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "boundary/files.h"

namespace m47 {

class Memory_Files final : public File_System {
public:
    long Read(const std::string& path, std::span<std::uint8_t> out) override {
        const auto it = files_.find(path);
        if (it == files_.end()) return -1;
        const std::size_t n = std::min(out.size(), it->second.size());
        std::copy_n(it->second.begin(), n, out.begin());
        return static_cast<long>(n);
    }
    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override {
        files_[path] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        return true;
    }
    // Nothing is left behind: the probe's file is never kept.
    bool Create_And_Delete(const std::string&) override { return true; }

    // A file's whole content, or nothing when there is none.
    const std::vector<std::uint8_t>* Find(const std::string& path) const {
        const auto it = files_.find(path);
        return it == files_.end() ? nullptr : &it->second;
    }
    std::size_t Count() const { return files_.size(); }

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

}  // namespace m47
