// Reading BMP files: the pictures of the panel, its keys, the lamps and the terminal.
#include <array>
#include <cstring>

#include "raster/software_canvas.h"

namespace m47 {

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;  // BITMAPINFOHEADER; V4 and V5 headers are longer
constexpr std::uint32_t BI_RGB = 0;
// Larger pictures are refused rather than allocated: the program's own are a few hundred
// pixels wide.
constexpr long long MAX_SIDE = 16384;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t I32(const std::uint8_t* p) {
    const std::uint32_t u = U32(p);
    std::int32_t i;
    std::memcpy(&i, &u, sizeof i);
    return i;
}

// The index of the pixel at column x of a row of 1, 4 or 8 bits per pixel.
unsigned Index_At(const std::uint8_t* row, int x, int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return (row[x / 8] >> (7 - x % 8)) & 0x1u;
        case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu;
        default: return row[x];
    }
}

}  // namespace

bool Decode_Bmp(const std::uint8_t* data, std::size_t size, Bitmap& out) {
    if (data == nullptr || size < FILE_HEADER_SIZE + INFO_HEADER_SIZE) return false;
    if (data[0] != 'B' || data[1] != 'M') return false;
    const std::uint32_t pixelOffset = U32(data + 10);
    const std::uint8_t* info = data + FILE_HEADER_SIZE;
    const std::uint32_t headerSize = U32(info);
    if (headerSize < INFO_HEADER_SIZE || headerSize > size - FILE_HEADER_SIZE) return false;

    const long long width = I32(info + 4);
    const long long rawHeight = I32(info + 8);
    const unsigned planes = U16(info + 12);
    const int bitsPerPixel = U16(info + 14);
    const std::uint32_t compression = U32(info + 16);
    const std::uint32_t colorsUsed = U32(info + 32);
    const bool topDown = rawHeight < 0;
    const long long height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
    if (planes != 1 || compression != BI_RGB) return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) return false;

    // The palette follows the header: colorsUsed entries, or all 2^bits when that is 0.
    std::array<std::uint32_t, 256> palette{};  // indices beyond the palette show black
    std::size_t paletteSize = 0;
    const std::size_t paletteStart = FILE_HEADER_SIZE + headerSize;
    if (bitsPerPixel <= 8) {
        const std::size_t full = std::size_t{1} << bitsPerPixel;
        paletteSize = colorsUsed == 0 ? full : colorsUsed;
        if (paletteSize > full) return false;
        if (paletteStart + 4 * paletteSize > size || paletteStart + 4 * paletteSize > pixelOffset) return false;
        for (std::size_t i = 0; i < paletteSize; ++i) {
            const std::uint8_t* q = data + paletteStart + 4 * i;  // blue, green, red, reserved
            palette[i] = (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
        }
    } else if (pixelOffset < paletteStart) {
        return false;
    }

    // Rows are padded to a multiple of 4 bytes.
    const long long stride = (width * bitsPerPixel + 31) / 32 * 4;
    if (pixelOffset > size || static_cast<unsigned long long>(stride * height) > size - pixelOffset) return false;

    Bitmap picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.monochrome = bitsPerPixel == 1 && paletteSize == 2 && palette[0] == 0x000000u && palette[1] == 0xFFFFFFu;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (picture.monochrome) picture.bits.resize(count); else picture.pixels.resize(count);

    for (long long y = 0; y < height; ++y) {
        const long long fileRow = topDown ? y : height - 1 - y;
        const std::uint8_t* row = data + pixelOffset + static_cast<std::size_t>(fileRow * stride);
        const std::size_t base = static_cast<std::size_t>(y * width);
        for (int x = 0; x < picture.width; ++x) {
            if (bitsPerPixel == 24) {
                const std::uint8_t* p = row + 3 * x;
                picture.pixels[base + x] = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
            } else if (picture.monochrome) {
                picture.bits[base + x] = static_cast<std::uint8_t>(Index_At(row, x, 1));
            } else {
                picture.pixels[base + x] = palette[Index_At(row, x, bitsPerPixel)];
            }
        }
    }
    out = std::move(picture);
    return true;
}

}  // namespace m47
