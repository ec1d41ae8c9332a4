// Palettes and the file formats the program loads: BMP (1, 4 and 8 bits), ICO and CUR.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace pic {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

Rgb8 To_Rgb8(Rgb c);

// A palette of at most `size` colours for a set of images: the `fixed` colours first (they
// are kept exactly, so that a colour the program paints itself matches), then colours found
// by median cut over all pixels of all images, refined by a few k-means rounds. The same
// palette for a set of pictures gives the same index, and so the same colour, wherever the
// pictures show the same thing, so that a key picture copied over the panel leaves no seam.
std::vector<Rgb8> Build_Palette(const std::vector<const Image*>& images, std::size_t size,
                                const std::vector<Rgb8>& fixed);

struct Indexed {
    int width = 0;
    int height = 0;
    int bits = 8;  // 1, 4 or 8
    std::vector<Rgb8> palette;
    std::vector<std::uint8_t> index;  // row by row from the top
};

// Each pixel as the nearest palette colour.
Indexed Quantize(const Image& image, const std::vector<Rgb8>& palette, int bits);

// A 1-bit mask: index 0 (black) where `opaque`, 1 (white) elsewhere.
Indexed Mask(int width, int height, const std::vector<bool>& opaque);

// Writes a BMP file: BITMAPFILEHEADER, BITMAPINFOHEADER, the palette, bottom-up rows padded
// to four bytes. False when the file cannot be written.
bool Write_Bmp(const std::string& path, const Indexed& picture);

// Writes an icon file with one 4-bit image and its AND mask (transparent where not opaque).
bool Write_Icon(const std::string& path, const Indexed& picture, const std::vector<bool>& opaque);

// Writes a monochrome cursor file. `rows` has one string per row: '#' black, 'o' white,
// ' ' transparent, '~' inverted.
bool Write_Cursor(const std::string& path, const std::vector<const char*>& rows, int hotX, int hotY);

}  // namespace pic
