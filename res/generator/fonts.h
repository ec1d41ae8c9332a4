// The lettering of the pictures: two small bitmap fonts drawn pixel for pixel (key labels,
// key caps, the subtitle) and the stroke glyphs of the brand and model line.
#pragma once

#include <string_view>
#include <vector>

#include "raster.h"

namespace pic {

struct Glyph {
    char ch;
    std::vector<const char*> rows;  // '#' set, anything else clear; all rows one width
};

struct Bitmap_Font {
    int height;
    int spacing;     // clear columns between glyphs
    int spaceWidth;  // advance of ' '
    std::vector<Glyph> glyphs;
};

// Capitals, digits and a few signs, 5 pixels high (most glyphs 3 wide).
const Bitmap_Font& Font_3x5();
// Capitals, digits, some lower case and signs, 7 pixels high (most glyphs 5 wide).
const Bitmap_Font& Font_5x7();

// Width in pixels of a text; an unknown character stops the generator.
int Text_Width(const Bitmap_Font& font, std::string_view text);
// Sets the pixels of a text with its top-left corner at (x, y).
void Draw_Text(Image& image, const Bitmap_Font& font, std::string_view text, int x, int y, Rgb colour);
// The same, centred horizontally on cx.
void Draw_Text_Centred(Image& image, const Bitmap_Font& font, std::string_view text, double cx, int y,
                       Rgb colour);

// The brand lettering as one shape: a geometric sans drawn with strokes of half width w,
// cap height `cap` pixels, baseline at y, starting at x. Knows the letters it needs:
// "Velmoran" and "M47QV".
Shape Brand_Text(std::string_view text, double x, double baseline, double cap, double w);
// Advance width of the same text.
double Brand_Text_Width(std::string_view text, double cap, double w);

}  // namespace pic
