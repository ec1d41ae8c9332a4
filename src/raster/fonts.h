// The built-in bitmap fonts of the software canvas. The glyph tables are generated once by
// tools/fontgen/fontgen.py from public-domain misc-fixed fonts and committed as font_*.cpp.
#pragma once

#include <cstdint>

#include "boundary/types.h"

namespace m47 {

// A fixed-pitch bitmap font: every one of the 256 single-byte (Windows-1252) characters has
// a glyph filling a cell of cellWidth x cellHeight pixels; the advance is the cell width.
struct Raster_Font {
    int cellWidth;
    int cellHeight;
    int ascent;                      // rows of the cell above the baseline
    const std::uint32_t* glyphRows;  // 256 x cellHeight rows; bit x is the pixel in column x

    std::uint32_t Row(unsigned char ch, int y) const {
        return glyphRows[static_cast<int>(ch) * cellHeight + y];
    }
    bool Lit(unsigned char ch, int x, int y) const { return ((Row(ch, y) >> x) & 1u) != 0; }
};

extern const Raster_Font LARGE_FONT;    // 19 x 19, the simulated display
extern const Raster_Font SMALL_FONT;    //  8 x  8, relay captions and output meters
extern const Raster_Font DEFAULT_FONT;  //  7 x 16, a device context's own font

inline const Raster_Font& Raster_Font_Of(Font font) {
    switch (font) {
        case Font::Large: return LARGE_FONT;
        case Font::Small: return SMALL_FONT;
        case Font::Default: break;
    }
    return DEFAULT_FONT;
}

}  // namespace m47
