/*
 * Supplies the lettering for the pictures in two forms: small bitmap fonts drawn pixel by pixel,
 * and larger letters built as geometric strokes. For the bitmap fonts, measuring and drawing look
 * glyphs up the same way and step by the same amounts, which is what makes centring work. For the
 * stroke letters a single function yields both the shapes and the advance, so the measured width
 * follows the layout. A character without a glyph ends the program with an error message, so no
 * picture is produced with a letter left out.
 */
#include "fonts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pic {

namespace {

// Does not return null: a missing character exits, and the callers dereference the result
// unchecked. The space has no entry in either font, so callers must handle it before they come
// here.
const Glyph* Find(const Bitmap_Font& font, char c) {
    for (const Glyph& g : font.glyphs)
        if (g.ch == c) return &g;
    std::fprintf(stderr, "m47_pictures: no glyph for '%c'\n", c);
    std::exit(1);
}

// The first row sets the width for the whole glyph. Every row of a glyph must be equally long,
// since Draw_Text reads that many characters from each.
int Glyph_Width(const Glyph& g) { return static_cast<int>(std::strlen(g.rows[0])); }

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. It has capitals, digits and three signs but no lower-case letters. Glyphs are three
// columns wide except M and W with five, N, O and Q with four and the full stop with one. The
// square zero and the wider, rounded O stay distinct.
const Bitmap_Font& Font_3x5() {
    static const Bitmap_Font font{5, 1, 2, {
        {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
        {'B', {"##.", "#.#", "##.", "#.#", "##."}},
        {'C', {".##", "#..", "#..", "#..", ".##"}},
        {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'E', {"###", "#..", "##.", "#..", "###"}},
        {'F', {"###", "#..", "##.", "#..", "#.."}},
        {'G', {".##", "#..", "#.#", "#.#", ".##"}},
        {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
        {'I', {"###", ".#.", ".#.", ".#.", "###"}},
        {'J', {"..#", "..#", "..#", "#.#", ".#."}},
        {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
        {'L', {"#..", "#..", "#..", "#..", "###"}},
        {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
        {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
        {'P', {"##.", "#.#", "##.", "#..", "#.."}},
        {'Q', {".##.", "#..#", "#..#", "#.##", ".###"}},
        {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
        {'S', {".##", "#..", ".#.", "..#", "##."}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
        {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
        {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
        {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
        {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
        {'Z', {"###", "..#", ".#.", "#..", "###"}},
        {'0', {"###", "#.#", "#.#", "#.#", "###"}},
        {'1', {".#.", "##.", ".#.", ".#.", "###"}},
        {'2', {"##.", "..#", ".#.", "#..", "###"}},
        {'3', {"##.", "..#", ".#.", "..#", "##."}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}},
        {'5', {"###", "#..", "##.", "..#", "##."}},
        {'6', {".##", "#..", "###", "#.#", "###"}},
        {'7', {"###", "..#", ".#.", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}},
        {'9', {"###", "#.#", "###", "..#", "##."}},
        {'-', {"...", "...", "###", "...", "..."}},
        {'/', {"..#", "..#", ".#.", "#..", "#.."}},
        {'.', {".", ".", ".", ".", "#"}},
    }};
    return font;
}

const Bitmap_Font& Font_5x7() {
    static const Bitmap_Font font{7, 1, 3, {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
        {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
        {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
        {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
        {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
        {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
        {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
        {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
        {'l', {"##.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
        {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
        {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
        {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
        {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
        {'-', {"....", "....", "....", "####", "....", "....", "...."}},
        {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
        {'.', {".", ".", ".", ".", ".", ".", "#"}},
    }};
    return font;
}

// Spacing goes between characters and not after the last, so the result is the width from the
// first column to the last, and 0 for empty text. With a spacing of 1 and a spaceWidth of 2, "A M"
// in the 3x5 font is 3 + 1 + 2 + 1 + 5 = 12.
int Text_Width(const Bitmap_Font& font, std::string_view text) {
    int w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) w += font.spacing;
        w += text[i] == ' ' ? font.spaceWidth : Glyph_Width(*Find(font, text[i]));
    }
    return w;
}

// x and y are the top left corner of the first glyph. Only '#' cells are painted, so the picture
// shows through the rest of each glyph.
void Draw_Text(Image& image, const Bitmap_Font& font, std::string_view text, int x, int y, Rgb colour) {
    for (const char c : text) {
        if (c == ' ') {
            // The step must match what Text_Width counts for a space, or centred text would drift
            // from its centre.
            x += font.spaceWidth + font.spacing;
            continue;
        }
        const Glyph& g = *Find(font, c);
        const int gw = Glyph_Width(g);
        for (int row = 0; row < font.height; ++row)
            for (int col = 0; col < gw; ++col) {
                const int px = x + col;
                const int py = y + row;
                // Each pixel is tested against the image bounds, so text that runs over an edge is
                // clipped there and may even start at a negative position.
                if (g.rows[row][col] == '#' && px >= 0 && py >= 0 && px < image.width && py < image.height)
                    image.at(px, py) = colour;
            }
        x += gw + font.spacing;
    }
}

void Draw_Text_Centred(Image& image, const Bitmap_Font& font, std::string_view text, double cx, int y,
                       Rgb colour) {
    // Adding 0.5 and taking the floor rounds to the nearest column, with halves going up. For cx =
    // 20 a width of 7 gives 20 - 3.5 + 0.5 = 17. The floor keeps this rule for negative positions,
    // where a bare cast would round towards zero.
    const int x = static_cast<int>(std::floor(cx - Text_Width(font, text) / 2.0 + 0.5));
    Draw_Text(image, font, text, x, y, colour);
}

namespace {

// One brand glyph: its strokes and its advance, for an origin on the baseline.
struct Brand_Glyph {
    std::vector<Shape> strokes;
    // Distance from this letter's x to that of the next, in the same units as the strokes.
    double advance;
};

// Builds a letter whose left edge is at x and whose baseline is at `base`, with y growing
// downwards. w acts as half the stroke's thickness, so centre lines are set in by w to keep the
// ink within the letter's box. With cap 100, w 8 and base 0 the centre lines run from -92 to -8,
// the x-height is 72 and ro is (72 - 16) / 2 = 28. w must stay below 0.36 of cap, or ro is no
// longer positive.
Brand_Glyph Brand(char c, double x, double base, double cap, double w) {
    const double top = base - cap + w;       // centre line of a stroke at cap height
    const double bottom = base - w;          // centre line of a stroke on the baseline
    const double xh = cap * 0.72;            // x-height
    const double xtop = base - xh + w;
    const double ro = (xh - 2 * w) / 2;      // radius of the round lower-case letters
    const double cy = base - xh / 2;
    const double gap = cap * 0.16;
    auto line = [&](double x0, double y0, double x1, double y1) { return capsule({x0, y0}, {x1, y1}, w); };
    // Joins n points with n - 1 strokes. Neighbouring strokes share an end point, so the corners
    // close.
    auto poly = [&](std::vector<Vec> pts) {
        std::vector<Shape> s;
        for (std::size_t i = 1; i < pts.size(); ++i) s.push_back(capsule(pts[i - 1], pts[i], w));
        return s;
    };
    switch (c) {
    case 'V': {
        const double wd = cap * 0.86;
        return {poly({{x + w, top}, {x + wd / 2, bottom}, {x + wd - w, top}}), wd + gap};
    }
    case 'e': {
        const Vec o{x + w + ro, cy};
        // With y downwards, angles grow clockwise on the picture, and the stretch left out from 0
        // to a quarter of pi is the opening at the lower right. The arc ends at 2 pi, where it
        // meets the right end of the crossbar.
        return {{line(x + w, cy, x + w + 2 * ro, cy), arc(o, ro, M_PI / 4, 2 * M_PI, w)},
                2 * (w + ro) + gap};
    }
    case 'l':
        // The l rises slightly above the capitals, to 1.02 of their height.
        return {{line(x + w, base - cap * 1.02 + w, x + w, bottom)}, 2 * w + gap};
    case 'o':
        return {{arc({x + w + ro, cy}, ro, 0, 2 * M_PI, w)}, 2 * (w + ro) + gap};
    case 'a': {
        const Vec o{x + w + ro, cy};
        // A full ring with a stem along its right side; the stem's centre line touches the ring's
        // at the rightmost point.
        return {{arc(o, ro, 0, 2 * M_PI, w), line(x + w + 2 * ro, xtop, x + w + 2 * ro, bottom)},
                2 * (w + ro) + gap};
    }
    case 'n': {
        const double ra = ro * 0.92;
        const double sx = x + w;
        // The arc from pi to 2 pi is the upper half of a circle. It starts on the stem at xtop +
        // ra and ends where the right leg begins, so the leg must start at that height to join it.
        return {{line(sx, xtop, sx, bottom), arc({sx + ra, xtop + ra}, ra, M_PI, 2 * M_PI, w),
                 line(sx + 2 * ra, xtop + ra, sx + 2 * ra, bottom)},
                2 * (w + ra) + gap};
    }
    case 'm': {
        // The arches are narrower than the n's because two of them share the middle leg: the
        // centre lines span 4 * ra, against 2 * ra in the n.
        const double ra = ro * 0.72;
        const double sx = x + w;
        return {{line(sx, xtop, sx, bottom), arc({sx + ra, xtop + ra}, ra, M_PI, 2 * M_PI, w),
                 line(sx + 2 * ra, xtop + ra, sx + 2 * ra, bottom),
                 arc({sx + 3 * ra, xtop + ra}, ra, M_PI, 2 * M_PI, w),
                 line(sx + 4 * ra, xtop + ra, sx + 4 * ra, bottom)},
                4 * ra + 2 * w + gap};
    }
    case 'r': {
        const double ra = ro * 0.95;
        const double sx = x + w;
        // The arc stops at 1.72 pi, so the arm stays open and reaches about 1.64 * ra from the
        // stem. The advance counts only 1.25 * ra and 0.6 of the gap, which draws the next letter
        // in towards the open side.
        return {{line(sx, xtop, sx, bottom), arc({sx + ra, xtop + ra}, ra, M_PI, M_PI * 1.72, w)},
                ra * 1.25 + 2 * w + gap * 0.6};
    }
    case 'M': {
        const double wd = cap * 0.98;
        // The middle point stops at 0.28 of cap above the baseline, so the inner strokes do not
        // come down as far as the legs.
        return {poly({{x + w, bottom}, {x + w, top}, {x + wd / 2, base - cap * 0.28}, {x + wd - w, top},
                      {x + wd - w, bottom}}),
                wd + gap};
    }
    case '4': {
        const double wd = cap * 0.78;
        const double stem = x + wd * 0.70;
        const double bar = base - cap * 0.30;
        // The diagonal runs from the top of the stem to the left end of the bar. The stem stands
        // at 0.70 of the width, which lets the bar project to its right.
        return {{line(stem, bottom, stem, top), line(stem, top, x + w, bar), line(x + w, bar, x + wd - w, bar)},
                wd + gap};
    }
    case '7': {
        const double wd = cap * 0.70;
        return {poly({{x + w, top}, {x + wd - w, top}, {x + wd * 0.36, bottom}}), wd + gap};
    }
    case 'Q': {
        // The ring fills the whole cap height, so its outer width equals cap and the advance comes
        // to cap + gap. The tail starts inside the ring, at a quarter of the radius in both
        // directions, and crosses it to the lower right.
        const double rq = cap / 2 - w;
        const Vec o{x + w + rq, base - cap / 2};
        return {{arc(o, rq, 0, 2 * M_PI, w),
                 line(o.x + rq * 0.25, o.y + rq * 0.25, o.x + rq * 1.02, o.y + rq * 1.02)},
                2 * (w + rq) + gap};
    }
    case ' ':
        // A space has no strokes and advances by 0.4 of cap, with no letter gap added.
        return {{}, cap * 0.4};
    default:
        std::fprintf(stderr, "m47_pictures: no brand glyph for '%c'\n", c);
        std::exit(1);
    }
}

}  // namespace

// Lays the letters out from x to the right and joins the strokes of the whole text into one shape,
// which the caller can then paint in one go.
Shape Brand_Text(std::string_view text, double x, double baseline, double cap, double w) {
    std::vector<Shape> all;
    for (const char c : text) {
        Brand_Glyph g = Brand(c, x, baseline, cap, w);
        // The strokes are moved out of g, which leaves its advance intact for the next line.
        for (Shape& s : g.strokes) all.push_back(std::move(s));
        x += g.advance;
    }
    return unite(std::move(all));
}

// Calls Brand at the origin, which is enough because the advances depend on cap and w but not on
// the position. For "o" with cap 100 and w 8 the advance is 2 * (8 + 28) + 16 = 88, and the width
// returned is 72.
double Brand_Text_Width(std::string_view text, double cap, double w) {
    double x = 0;
    for (const char c : text) x += Brand(c, 0, 0, cap, w).advance;
    // The last advance includes the letter gap, which is not part of the ink.
    return text.empty() ? 0 : x - cap * 0.16;
}

}  // namespace pic
