// The software canvas: a framebuffer and a Canvas that draws into it with the pixels GDI
// would give, so that the portable shells and the pixel tests see what the Win32 program
// shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "boundary/canvas.h"

namespace m47 {

// 32-bit pixels 0x00RRGGBB, row by row from the top.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Framebuffer() = default;
    Framebuffer(int w, int h, std::uint32_t fill);
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A picture decoded from a BMP file: 1, 4, 8 or 24 bits per pixel.
struct Bitmap {
    int width = 0;
    int height = 0;
    bool monochrome = false;           // 1 bit per pixel: bits kept as 0/1 in `bits`
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, for colour pictures
    std::vector<std::uint8_t> bits;    // 0 or 1, for monochrome pictures
};

// Decodes a BMP file image; false on a malformed file.
bool Decode_Bmp(const std::uint8_t* data, std::size_t size, Bitmap& out);

// The pictures the panel draws (METER, 1101, ...), looked up by name or number.
class Picture_Store {
public:
    virtual ~Picture_Store() = default;
    virtual const Bitmap* Find(const Picture& picture) const = 0;
};

// The pictures built into the program from res/.
const Picture_Store& Embedded_Pictures();

// A device context on a framebuffer, with its origin at `origin` (a key window's canvas has
// its origin at the key's top-left corner), clipped to the framebuffer.
class Software_Canvas final : public Canvas {
public:
    Software_Canvas(Framebuffer& target, const Picture_Store& pictures, Point origin = {});
    // ... Canvas overrides
};

// Writes the framebuffer as an 8-bit RGB PNG file; false on failure.
bool Write_Png(const Framebuffer& frame, const std::string& path);

}  // namespace m47
