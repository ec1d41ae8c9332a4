// Helpers for the software-canvas tests: a tiny BMP encoder for picture fixtures, and
// ways of looking at a framebuffer.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "raster/software_canvas.h"

namespace m47::test {

// A BMP file to encode. `values` holds one value per pixel, top row first: palette indices
// for 1, 4 and 8 bits, 0x00RRGGBB for 24 bits. `palette` entries are 0x00RRGGBB.
struct Bmp_Image {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    bool topDown = false;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint32_t> values;
    std::uint32_t colorsUsed = 0;  // the header's biClrUsed; 0 writes the palette's size
};

// Encodes a BITMAPFILEHEADER + BITMAPINFOHEADER file, rows padded to 4 bytes.
std::vector<std::uint8_t> Encode_Bmp(const Bmp_Image& image);

// A monochrome mask as a 1-bit BMP with the palette black, white; rows of '#' (black, 0)
// and '.' (white, 1).
std::vector<std::uint8_t> Encode_Mask(const std::vector<std::string>& rows);

// Decodes or fails the test.
Bitmap Decoded(const std::vector<std::uint8_t>& file);

// The coordinates of the pixels that differ from `background`.
std::set<std::pair<int, int>> Pixels_Not(const Framebuffer& frame, std::uint32_t background);

// A picture of the framebuffer as rows of characters: '.' for `background`, '#' for any
// other pixel; handy in failure messages.
std::string Picture_Of(const Framebuffer& frame, std::uint32_t background);

// The pixel positions given as rows of characters ('#' set, anything else not), offset by
// (x0, y0).
std::set<std::pair<int, int>> Pixels_From_Rows(const std::vector<std::string>& rows, int x0 = 0, int y0 = 0);

}  // namespace m47::test
