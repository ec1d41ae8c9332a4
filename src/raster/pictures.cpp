// Picture lookup by resource name or number, and the pictures built into the program.
#include <charconv>
#include <string>
#include <system_error>

#include "raster/embedded_files.h"
#include "raster/software_canvas.h"

namespace m47 {

namespace {

// Resource names are ASCII and compared without regard to case.
constexpr unsigned char Ascii_Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

bool Same_Name(const std::string& key, const char* name) {
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= key.size()) return false;
        if (Ascii_Upper(static_cast<unsigned char>(key[i])) != Ascii_Upper(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return i == key.size();
}

// The number a key names when it is one written as std::to_string writes it ("1101", not
// "01101"), so that a numbered lookup finds exactly the keys it would find by text.
bool Key_Number(const std::string& key, int& number) {
    int value = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (ec != std::errc{} || end != key.data() + key.size() || std::to_string(value) != key) return false;
    number = value;
    return true;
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
        if (Same_Name(entry.key, key.c_str())) {
            entry.bitmap = std::move(bitmap);
            return;
        }
    }
    Entry entry;
    entry.numbered = Key_Number(key, entry.number);
    entry.key = std::move(key);
    entry.bitmap = std::move(bitmap);
    entries_.push_back(std::move(entry));
}

const Bitmap* Picture_List::Find(const Picture& picture) const {
    for (const auto& entry : entries_) {
        const bool match = picture.name != nullptr ? Same_Name(entry.key, picture.name)
                                                    : entry.numbered && entry.number == picture.id;
        if (match) return &entry.bitmap;
    }
    return nullptr;
}

// Decoded once, at the first call; the pictures never change while the program runs.
const Picture_Store& Embedded_Pictures() {
    static const Picture_List pictures = Decode_Embedded_Files();
    return pictures;
}

}  // namespace m47
