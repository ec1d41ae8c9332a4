// Picture lookup by resource name or number, and the pictures built into the program.
#include <cctype>
#include <string>

#include "raster/embedded_files.h"
#include "raster/software_canvas.h"

namespace m47 {

namespace {

bool Same_Name(const std::string& key, const char* name) {
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= key.size()) return false;
        const auto a = static_cast<unsigned char>(key[i]);
        const auto b = static_cast<unsigned char>(name[i]);
        if (std::toupper(a) != std::toupper(b)) return false;
    }
    return i == key.size();
}

bool Matches(const std::string& key, const Picture& picture) {
    if (picture.name != nullptr) return Same_Name(key, picture.name);
    return key == std::to_string(picture.id);
}

Picture_List Decode_Embedded_Files() {
    Picture_List list;
    for (const Embedded_File* const* file = EMBEDDED_PICTURE_FILES; *file != nullptr; ++file) {
        Bitmap bitmap;
        if (Decode_Bmp((*file)->data, (*file)->size, bitmap)) list.Add((*file)->name, std::move(bitmap));
    }
    return list;
}

}  // namespace

void Picture_List::Add(std::string key, Bitmap bitmap) {
    for (auto& entry : entries_) {
        if (Same_Name(entry.first, key.c_str())) {
            entry.second = std::move(bitmap);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(bitmap));
}

const Bitmap* Picture_List::Find(const Picture& picture) const {
    for (const auto& entry : entries_) {
        if (Matches(entry.first, picture)) return &entry.second;
    }
    return nullptr;
}

// Decoded once, at the first call; the pictures never change while the program runs.
const Picture_Store& Embedded_Pictures() {
    static const Picture_List pictures = Decode_Embedded_Files();
    return pictures;
}

}  // namespace m47
