// Text on the software canvas: the built-in fonts, TextOut in both background modes, and
// DrawText's lines, clipping and mnemonic prefixes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "raster/fonts.h"
#include "raster/software_canvas.h"
#include "raster_fixtures.h"

namespace m47 {
namespace {

using test::Picture_Of;
using test::Pixels_Not;

// Differs from the red, blue, black and white the tests draw with, so a pixel still holding it was
// not painted in any of those colours.
constexpr std::uint32_t PAPER = 0x203040;  // the frame before drawing
const Picture_List NO_PICTURES;

// Ties a selectable font to its glyph table and to fixed expected numbers. The tests that loop
// over FONTS take cell sizes from `table`, and the metrics test pins that table to `metrics`.
struct Font_Case {
    Font font;
    const Raster_Font* table;
    Font_Metrics metrics;  // what GDI reports for the Win32 build's fonts under Wine
};

// The metrics are average width, height and external leading. The Draw_Text tests further down
// write the default font's 7 x 16 cell out as plain numbers, so a change of that cell must be
// carried into them too.
const Font_Case FONTS[] = {
    {Font::Large, &LARGE_FONT, {19, 19, 0}},
    {Font::Small, &SMALL_FONT, {8, 8, 0}},
    {Font::Default, &DEFAULT_FONT, {7, 16, 0}},
};

// Asks Lit for each pixel of the cell and collects the lit ones, shifted by (x0, y0) so the result
// can be compared directly with pixels of a frame. A blank glyph gives an empty set, and two
// glyphs are equal exactly when their ink is.
std::set<std::pair<int, int>> Glyph_Pixels(const Raster_Font& f, unsigned char ch, int x0 = 0, int y0 = 0) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < f.cellHeight; ++y) {
        for (int x = 0; x < f.cellWidth; ++x) {
            if (f.Lit(ch, x, y)) out.emplace(x0 + x, y0 + y);
        }
    }
    return out;
}

TEST(RasterText, MetricsAreTheCellSizes) {
    for (const Font_Case& c : FONTS) {
        // One pixel is enough, since the test only asks for metrics and draws nothing.
        Framebuffer frame(1, 1, 0);
        Software_Canvas canvas(frame, NO_PICTURES);
        canvas.Select_Font(c.font);
        const Font_Metrics m = canvas.Get_Text_Metrics();
        EXPECT_EQ(m.averageCharWidth, c.metrics.averageCharWidth);
        EXPECT_EQ(m.height, c.metrics.height);
        EXPECT_EQ(m.externalLeading, 0);
        // The canvas and the glyph table are held to the same expected numbers, so neither can
        // change its size without the other.
        EXPECT_EQ(c.table->cellWidth, c.metrics.averageCharWidth);
        EXPECT_EQ(c.table->cellHeight, c.metrics.height);
    }
}

TEST(RasterText, EveryPrintableCharacterHasItsOwnGlyphInsideTheCell) {
    for (const Font_Case& c : FONTS) {
        const Raster_Font& f = *c.table;
        SCOPED_TRACE(testing::Message() << f.cellWidth << " x " << f.cellHeight);
        for (int ch = 0; ch < 256; ++ch) {
            for (int y = 0; y < f.cellHeight; ++y) {
                // A row keeps its ink in the low cellWidth bits, so shifting those away must leave
                // nothing. In the 7-pixel font the largest allowed row value is 0x7F. All 256
                // codes are checked here, unprintable ones included.
                ASSERT_EQ(f.Row(static_cast<unsigned char>(ch), y) >> f.cellWidth, 0u) << "ink right of the cell in " << ch;
            }
        }
        EXPECT_TRUE(Glyph_Pixels(f, ' ').empty());
        EXPECT_TRUE(Glyph_Pixels(f, 0xA0).empty());  // no-break space
        // The counter is an int because an unsigned char could never exceed 0xFF and the loop
        // would not end.
        for (int ch = 0x21; ch <= 0xFF; ++ch) {
            // Skips 0x7F to 0xA0: DEL, the control codes after it and the no-break space, which
            // need no ink of their own.
            if (ch >= 0x7F && ch <= 0xA0) continue;
            EXPECT_FALSE(Glyph_Pixels(f, static_cast<unsigned char>(ch)).empty()) << "empty glyph " << ch;
        }
        std::map<std::vector<std::uint32_t>, int> seen;
        for (int ch = 0x21; ch <= 0x7E; ++ch) {
            // The table is flat, with cellHeight rows for each character code. In the default font
            // 'A' (65) starts at row 65 * 16 = 1040.
            const std::uint32_t* rows = f.glyphRows + ch * f.cellHeight;
            // The whole glyph is the map's key. When an equal glyph is already there, emplace adds
            // nothing and `where` points to the earlier character, so the message can name both.
            const auto [where, added] = seen.emplace(std::vector<std::uint32_t>(rows, rows + f.cellHeight), ch);
            EXPECT_TRUE(added) << "'" << static_cast<char>(ch) << "' looks like '" << static_cast<char>(where->second) << "'";
        }
    }
}

// The display shows temperatures in degrees and conductivities in microsiemens: both
// signs must be real glyphs, the degree sign high in the cell, the micro sign reaching
// below the baseline.
TEST(RasterText, DegreeAndMicroSignsAreRealGlyphs) {
    constexpr unsigned char DEGREE = 0xB0;
    constexpr unsigned char MICRO = 0xB5;
    for (const Font_Case& c : FONTS) {
        const Raster_Font& f = *c.table;
        SCOPED_TRACE(testing::Message() << f.cellWidth << " x " << f.cellHeight);
        const auto degree = Glyph_Pixels(f, DEGREE);
        const auto micro = Glyph_Pixels(f, MICRO);
        ASSERT_FALSE(degree.empty());
        ASSERT_FALSE(micro.empty());
        // Ink alone proves little, because a substitute glyph has ink as well. The signs must
        // therefore differ from the question mark and from the missing-character box.
        EXPECT_NE(degree, Glyph_Pixels(f, '?'));
        EXPECT_NE(micro, Glyph_Pixels(f, '?'));
        EXPECT_NE(degree, Glyph_Pixels(f, 0x00));  // the box of missing characters
        EXPECT_NE(micro, Glyph_Pixels(f, 0x00));
        EXPECT_NE(micro, Glyph_Pixels(f, 'u'));
        for (const auto& [x, y] : degree) EXPECT_LT(y, f.ascent / 2 + 1) << "degree ink too low";
        int lowest = 0;
        for (const auto& [x, y] : micro) lowest = std::max(lowest, y);
        // Rows count down from the top of the cell, so row `ascent` is the first one below the
        // baseline and ink there or lower is a descender.
        EXPECT_GE(lowest, f.ascent) << "micro sign without a descender";
    }
}

// The display font is a wide one: its capitals span most of the 19-pixel cell.
TEST(RasterText, LargeFontCapitalsFillTheWideCell) {
    for (unsigned char ch : std::string("AHMW08")) {
        // Both bounds start outside the cell, the wrong way round. A glyph without ink leaves them
        // so and gives -1 - 19 + 1 = -19, which fails the width check instead of passing by
        // accident.
        int left = LARGE_FONT.cellWidth;
        int right = -1;
        for (const auto& [x, y] : Glyph_Pixels(LARGE_FONT, ch)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
        EXPECT_GE(right - left + 1, 12) << ch;
    }
}

TEST(RasterText, TransparentTextDrawsOnlyTheGlyphsOpaqueTextAlsoFillsTheCells) {
    // A hex escape takes in every hex digit that follows it. The 'g' is not one, so \xB5 ends
    // there; a letter from a to f in its place would be swallowed by the escape.
    const std::string text = "A\xB5g";
    for (const Font_Case& c : FONTS) {
        const Raster_Font& f = *c.table;
        SCOPED_TRACE(testing::Message() << f.cellWidth << " x " << f.cellHeight);
        const int x0 = 3;
        const int y0 = 2;
        std::set<std::pair<int, int>> ink;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Characters follow each other at exactly one cell width, with no extra spacing. Even
            // the large font stays inside the 80 x 30 frame: its text ends before column 3 + 3 *
            // 19 = 60 and row 2 + 19 = 21.
            const auto glyph = Glyph_Pixels(f, static_cast<unsigned char>(text[i]), x0 + static_cast<int>(i) * f.cellWidth, y0);
            ink.insert(glyph.begin(), glyph.end());
        }

        Framebuffer transparent(80, 30, PAPER);
        Software_Canvas t(transparent, NO_PICTURES);
        t.Select_Font(c.font);
        t.Set_Text_Color(COLOR_RED);
        // A background colour is set although the mode is transparent, so that a canvas filling
        // the cells anyway would leave blue pixels and fail.
        t.Set_Bk_Color(COLOR_BLUE);
        t.Set_Bk_Mode(Bk_Mode::Transparent);
        t.Text_Out(x0, y0, text);
        // Comparing whole sets catches missing ink and stray pixels alike; the loop after it then
        // checks the colour of the ink.
        EXPECT_EQ(Pixels_Not(transparent, PAPER), ink) << Picture_Of(transparent, PAPER);
        for (const auto& [x, y] : ink) ASSERT_EQ(transparent.At(x, y), 0xFF0000u);

        Framebuffer opaque(80, 30, PAPER);
        Software_Canvas o(opaque, NO_PICTURES);
        o.Select_Font(c.font);
        o.Set_Text_Color(COLOR_RED);
        o.Set_Bk_Color(COLOR_BLUE);
        o.Text_Out(x0, y0, text);  // opaque is the default mode
        // First column after the text, itself outside the cells: 3 + 3 * 7 = 24 in the default
        // font.
        const int right = x0 + static_cast<int>(text.size()) * f.cellWidth;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool inCells = x >= x0 && x < right && y >= y0 && y < y0 + f.cellHeight;
                // Three outcomes: untouched paper outside the cells, red where a glyph has ink,
                // blue in the rest of the cells.
                const std::uint32_t want = !inCells ? PAPER : ink.count({x, y}) != 0 ? 0xFF0000u : 0x0000FFu;
                ASSERT_EQ(opaque.At(x, y), want) << x << "," << y;
            }
        }
    }
}

// Draws `text` with Draw_Text into `rect` on a fresh frame in the default font.
Framebuffer Drawn_Text(const Rect& rect, std::string_view text, Bk_Mode mode = Bk_Mode::Transparent) {
    // No font is selected here or in Written_Lines, so both rely on a new canvas starting with the
    // default font. Their frame size and colours must stay the same too, or comparing their frames
    // would mean nothing.
    Framebuffer frame(60, 60, PAPER);
    Software_Canvas canvas(frame, NO_PICTURES);
    canvas.Set_Text_Color(COLOR_WHITE);
    canvas.Set_Bk_Color(COLOR_BLACK);
    canvas.Set_Bk_Mode(mode);
    canvas.Draw_Text(rect, text);
    return frame;
}

// The same lines written with Text_Out, for comparison.
Framebuffer Written_Lines(const std::vector<std::pair<Point, std::string>>& lines, Bk_Mode mode = Bk_Mode::Transparent) {
    Framebuffer frame(60, 60, PAPER);
    Software_Canvas canvas(frame, NO_PICTURES);
    canvas.Set_Text_Color(COLOR_WHITE);
    canvas.Set_Bk_Color(COLOR_BLACK);
    canvas.Set_Bk_Mode(mode);
    for (const auto& [at, s] : lines) canvas.Text_Out(at.x, at.y, s);
    return frame;
}

TEST(RasterText, DrawTextClipsToItsRectangle) {
    const Rect rect{4, 6, 25, 17};  // three characters wide and a bit, 11 rows of the 16
    for (Bk_Mode mode : {Bk_Mode::Transparent, Bk_Mode::Opaque}) {
        SCOPED_TRACE(mode == Bk_Mode::Opaque ? "opaque" : "transparent");
        const Framebuffer drawn = Drawn_Text(rect, "W@M#Q", mode);
        // The unclipped reference: five characters end before column 4 + 5 * 7 = 39, well within
        // the 60-pixel frame.
        const Framebuffer full = Written_Lines({{{4, 6}, "W@M#Q"}}, mode);
        bool inkInside = false;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                ASSERT_EQ(drawn.At(x, y), inside ? full.At(x, y) : PAPER) << x << "," << y;
                // Remembers whether any white ink turned up inside the rectangle. Without it the
                // comparison would also pass if both helpers drew no glyphs.
                inkInside = inkInside || (inside && drawn.At(x, y) == 0xFFFFFFu);
            }
        }
        EXPECT_TRUE(inkInside);
    }
}

TEST(RasterText, DrawTextOpaqueFillsOnlyBehindTheText) {
    const Framebuffer drawn = Drawn_Text({2, 3, 58, 58}, "ab", Bk_Mode::Opaque);
    EXPECT_EQ(drawn.At(2, 3), 0x000000u);
    // Last column and last row of the two cells, (15, 18). The next two probes lie one step
    // further, at column 16 and at row 19, and must still be paper.
    EXPECT_EQ(drawn.At(2 + 2 * 7 - 1, 3 + 15), 0x000000u);
    EXPECT_EQ(drawn.At(2 + 2 * 7, 3), PAPER);
    EXPECT_EQ(drawn.At(2, 3 + 16), PAPER);
}

TEST(RasterText, DrawTextBreaksLinesAtCrLfAndPairsOfThem) {
    struct Case {
        const char* text;
        std::vector<std::pair<Point, std::string>> lines;
    };
    // A line is 16 rows high, so the second starts at y = 2 + 16 = 18, and at 34 when an empty
    // line lies between. CR LF and LF CR each count as one break, while two LFs count as two.
    const Case cases[] = {
        {"ab\ncd", {{{1, 2}, "ab"}, {{1, 18}, "cd"}}},
        {"ab\r\ncd", {{{1, 2}, "ab"}, {{1, 18}, "cd"}}},
        {"ab\n\rcd", {{{1, 2}, "ab"}, {{1, 18}, "cd"}}},
        {"ab\rcd", {{{1, 2}, "ab"}, {{1, 18}, "cd"}}},
        {"ab\n\ncd", {{{1, 2}, "ab"}, {{1, 34}, "cd"}}},
        {"ab\r\n\r\ncd", {{{1, 2}, "ab"}, {{1, 34}, "cd"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(Drawn_Text({1, 2, 60, 60}, c.text).pixels, Written_Lines(c.lines).pixels);
    }
    // Lines below the rectangle are not drawn at all.
    EXPECT_EQ(Drawn_Text({1, 2, 60, 18}, "ab\ncd").pixels, Written_Lines({{{1, 2}, "ab"}}).pixels);
}

TEST(RasterText, DrawTextTurnsAmpersandsIntoUnderlinedMnemonics) {
    struct Case {
        const char* text;
        const char* shown;
        int underlined;  // index of the underlined character in `shown`, -1 for none
    };
    // `shown` is what Text_Out must draw to give the same picture, since that call is used here as
    // the plain rendering without prefix handling.
    const Case cases[] = {
        {"a&&b", "a&b", -1},
        {"&ab", "ab", 0},
        {"a&b&c", "abc", 2},  // the last mnemonic of a line wins
        {"ab&", "ab&", -1},   // an '&' ending the text is drawn
        {"a&&&", "a&&", -1},
        {"a&\nb", "a", -1},   // an '&' before a line break is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Framebuffer drawn = Drawn_Text({1, 2, 60, 17}, c.text);
        Framebuffer expected = Written_Lines({{{1, 2}, c.shown}});
        // The underline is painted into the reference by hand. For "a&b&c" it covers columns 15 to
        // 20 of row 16, the last row inside a rectangle whose bottom is 17.
        if (c.underlined >= 0) {
            // One row below the baseline (row 13 of the cell), 6 of the 7 columns.
            for (int x = 0; x < 6; ++x) expected.At(1 + 7 * c.underlined + x, 2 + 14) = 0xFFFFFFu;
        }
        EXPECT_EQ(Picture_Of(drawn, PAPER), Picture_Of(expected, PAPER));
    }
    // The underline is clipped like the text.
    const Framebuffer clipped = Drawn_Text({1, 2, 60, 16}, "&_");
    // With the bottom at 16, row 16 is cut off and the underline with it, so the prefixed and the
    // plain text must give identical frames.
    const Framebuffer plain = Drawn_Text({1, 2, 60, 16}, "_");
    EXPECT_EQ(clipped.pixels, plain.pixels);
}

}  // namespace
}  // namespace m47
