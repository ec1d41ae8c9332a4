#include "web_files.h"

#include <emscripten.h>

#include "menus/service_password.h"
#include "setup/unit_setup.h"
#include "shell/files.h"

namespace m47 {

namespace {

std::string File_Name(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Entry_Name(const std::string& path) { return WEB_STORAGE_PREFIX + File_Name(path); }

// The size the instrument writes for a file, the only size its entry may have; -1 for any
// other name (any size).
int Written_Size(const std::string& path) {
    const std::string name = File_Name(path);
    if (name == SETUP_FILE_NAME) return static_cast<int>(UNIT_SETUP_SIZE);
    // The system file is exactly its one record, the service password's (shell/files.cpp).
    if (name == SYSTEM_FILE_NAME) return static_cast<int>(SERVICE_PASSWORD_RECORD_SIZE);
    if (name == PLACEMENT_FILE_NAME) return static_cast<int>(PLACEMENT_SIZE);
    return -1;
}

// The entry's bytes (up to `capacity`) into `out`; their count, or -1 without an entry or
// when the entry is not one Replace wrote (web_files.h): not base64, or of another size
// than `size` (-1: any).
EM_JS(int, js_storage_read, (const char* name, std::uint8_t* out, int capacity, int size), {
    const key = UTF8ToString(name);
    let text;
    try {
        text = localStorage.getItem(key);
    } catch (e) {
        return -1;  // the storage switched off
    }
    if (text === null) return -1;
    let bytes = null;
    try {
        bytes = atob(text);
    } catch (e) {
        // not base64
    }
    if (bytes === null || (size >= 0 && bytes.length !== size)) {
        console.warn("m47qv: the stored " + key + " is damaged and reads as no file");
        return -1;
    }
    const n = Math.min(bytes.length, capacity);
    for (let i = 0; i < n; ++i) HEAPU8[out + i] = bytes.charCodeAt(i);
    return n;
});

EM_JS(int, js_storage_write, (const char* name, const std::uint8_t* bytes, int size), {
    let text = "";
    for (let i = 0; i < size; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    try {
        localStorage.setItem(UTF8ToString(name), btoa(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, js_storage_probe, (const char* name), {
    try {
        const key = UTF8ToString(name);
        // This overwrites an existing entry of that name before removing it, so probe only with a
        // name whose content is not needed.
        localStorage.setItem(key, "");
        localStorage.removeItem(key);
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

long Web_File_System::Read(const std::string& path, std::span<std::uint8_t> out) {
    return js_storage_read(Entry_Name(path).c_str(), out.data(), static_cast<int>(out.size()), Written_Size(path));
}

bool Web_File_System::Replace(const std::string& path, std::span<const std::uint8_t> bytes) {
    return js_storage_write(Entry_Name(path).c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

bool Web_File_System::Create_And_Delete(const std::string& path) {
    return js_storage_probe(Entry_Name(path).c_str()) != 0;
}

}  // namespace m47
