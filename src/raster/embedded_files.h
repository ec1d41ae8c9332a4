// The picture files built into the program: the build turns every res/bitmaps/<NAME>.bmp
// into one generated source holding its bytes, and writes an index of them all
// (cmake/M47Pictures.cmake).
#pragma once

#include <cstddef>

namespace m47 {

struct Embedded_File {
    const char* name;  // the file name without ".bmp": a resource name or number
    const unsigned char* data;
    std::size_t size;
};

// Every embedded picture file, in file-name order, then nullptr.
extern const Embedded_File* const EMBEDDED_PICTURE_FILES[];

}  // namespace m47
