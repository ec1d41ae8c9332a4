// File_System in a browser: each of the instrument's files is one entry of the page's
// localStorage, named after the file ("m47qv/M47SETUP.SET"), its bytes in base64.
//
// Why localStorage and not IndexedDB: the files are three records of at most a few hundred
// bytes, and the exit sequence runs when the page is hidden or closed. localStorage is
// written synchronously, so a save made in `pagehide` is done when the handler returns,
// while IndexedDB (and Emscripten's IDBFS over it) completes later, after the page may be
// gone. Crash safety: setItem replaces an entry's value whole, so an interrupted save
// leaves the old content or the new one, never a mix (the browser keeps an entry's value
// as one record of its own database, which it writes to the disk in transactions, so a
// browser killed after the call comes back with one of the two); a save that fails
// (storage full or switched off) throws and leaves the old entry as it was. Each file's
// entry is replaced on its own, as each file is on a disk.
//
// A stored entry reads as a file only when it is what Replace writes for that file: base64
// of the size the instrument writes (M47SETUP.SET its record's 568 bytes, M47SYS.SET its
// one 64-byte record, M47FPOS.POS 44 bytes; the page's Load stores a whole record too).
// Anything else (not base64, cut short, longer, empty) was left by something other than
// this page, and reads as no file: the instrument starts on that file's defaults, as when
// it is missing, and its exit sequence replaces the entry.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "boundary/files.h"

namespace m47 {

// The entry of a file: its name (the path's last part) after this prefix.
inline constexpr char WEB_STORAGE_PREFIX[] = "m47qv/";

class Web_File_System final : public File_System {
public:
    long Read(const std::string& path, std::span<std::uint8_t> out) override;
    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool Create_And_Delete(const std::string& path) override;
};

}  // namespace m47
