/*
 * Turns each file operation into one synchronous script call on the page's storage. The methods
 * build the entry name with Entry_Name, pass it with pointers into the WebAssembly heap, and
 * translate the integer that comes back. Storage exceptions are caught in the scripts, so a full
 * or blocked storage reaches C++ as a result value.
 */
#include "web_files.h"

#include <emscripten.h>

namespace m47 {

namespace {

std::string Entry_Name(const std::string& path) {
    // Both separators count: "C:\m47\A.SET" and "/m47/A.SET" both give "m47qv/A.SET", so files
    // that differ only in directory share one entry.
    const std::size_t cut = path.find_last_of("\\/");
    return WEB_STORAGE_PREFIX + (cut == std::string::npos ? path : path.substr(cut + 1));
}

// The entry's bytes (up to `capacity`) into `out`; their count, or -1 without an entry.
EM_JS(int, js_storage_read, (const char* name, std::uint8_t* out, int capacity), {
    let text;
    try {
        text = localStorage.getItem(UTF8ToString(name));
    } catch (e) {
        return -1;
    }
    if (text === null) return -1;
    let bytes;
    try {
        bytes = atob(text);
    } catch (e) {
        return 0;  // not base64: read as an empty file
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
    return js_storage_read(Entry_Name(path).c_str(), out.data(), static_cast<int>(out.size()));
}

bool Web_File_System::Replace(const std::string& path, std::span<const std::uint8_t> bytes) {
    return js_storage_write(Entry_Name(path).c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

bool Web_File_System::Create_And_Delete(const std::string& path) {
    return js_storage_probe(Entry_Name(path).c_str()) != 0;
}

}  // namespace m47
