// Pixels of the software canvas's filling, lines, boxes and clipping. The expected pixels
// of lines and boxes were measured on GDI as Wine implements it (a 32-bit DIB section).
#include <gtest/gtest.h>

#include <climits>

#include "raster/software_canvas.h"
#include "raster_fixtures.h"

namespace m47 {
namespace {

using test::Picture_Of;
using test::Pixels_From_Rows;
using test::Pixels_Not;

// Framebuffer pixels are 0x00RRGGBB. Frames start out white and whatever is not white counts as
// drawn, so drawing in white leaves no trace in these tests.
constexpr std::uint32_t WHITE = 0xFFFFFF;
const Picture_List NO_PICTURES;

TEST(RasterColor, PixelOfReordersColorrefChannels) {
    EXPECT_EQ(Pixel_Of(Rgb(0x12, 0x34, 0x56)), 0x123456u);
    EXPECT_EQ(Pixel_Of(DISPLAY_GREEN), 0xB1E4B7u);
}

struct Fill_Case {
    const char* name;
    Rect rect;
    Rect filled;  // expected, in framebuffer pixels; empty for none
};

TEST(RasterCanvas, FillRectCoversLeftTopButNotRightBottom) {
    // In the reversed case left is 5 and right is 2, so columns 3 to 5 are filled and the
    // half-open expectation runs from 3 to 6. Each axis is turned on its own: reversing x leaves
    // rows 1 and 2 as they are.
    const Fill_Case cases[] = {
        {"plain", {2, 3, 6, 5}, {2, 3, 6, 5}},
        {"empty width", {4, 4, 4, 8}, {0, 0, 0, 0}},
        {"empty height", {4, 4, 8, 4}, {0, 0, 0, 0}},
        // A reversed rectangle is filled from right + 1 to left (measured on GDI).
        {"reversed", {5, 5, 2, 2}, {3, 3, 6, 6}},
        {"reversed x only", {5, 1, 2, 3}, {3, 1, 6, 3}},
    };
    for (const Fill_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Framebuffer frame(10, 10, WHITE);
        Software_Canvas canvas(frame, NO_PICTURES);
        canvas.Fill_Rect(c.rect, COLOR_RED);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
                ASSERT_EQ(frame.At(x, y), inside ? 0xFF0000u : WHITE) << "at " << x << "," << y << "\n"
                                                                       << Picture_Of(frame, WHITE);
            }
        }
    }
}

struct Line_Case {
    // End minus start. As the end point is left out, a case lists max(|dx|, |dy|) pixels, and none
    // for a line of no length.
    int dx, dy;
    std::vector<std::pair<int, int>> pixels;  // offsets from the start point
};

// One-pixel lines from (10, 10), end point excluded: one case per octant, with slopes
// where the error term reaches 0 so that the direction-dependent rounding shows.
TEST(RasterCanvas, ThinLinesFollowGdiBresenhamInEveryOctant) {
    // Each step moves one pixel along the longer axis, and the other axis takes the pixel nearest
    // to the true line. A tie goes to the smaller coordinate whatever the direction: for (8, 4)
    // the offset 0.5 after one step gives row 0, while for (-8, -4) the offset -0.5 gives row -1.
    // Opposite directions are therefore not mirror images of each other, and each needs its own
    // list.
    const Line_Case cases[] = {
        {8, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}}},
        {8, 4, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {4, 8, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}}},
        {3, 8, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {3, 7}}},
        {-8, 4, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}, {-4, 2}, {-5, 2}, {-6, 3}, {-7, 3}}},
        {-4, 8, {{0, 0}, {-1, 1}, {-1, 2}, {-2, 3}, {-2, 4}, {-3, 5}, {-3, 6}, {-4, 7}}},
        {-3, 8, {{0, 0}, {0, 1}, {-1, 2}, {-1, 3}, {-2, 4}, {-2, 5}, {-2, 6}, {-3, 7}}},
        {-8, -3, {{0, 0}, {-1, 0}, {-2, -1}, {-3, -1}, {-4, -2}, {-5, -2}, {-6, -2}, {-7, -3}}},
        {-8, -4, {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}, {-4, -2}, {-5, -3}, {-6, -3}, {-7, -4}}},
        {-4, -8, {{0, 0}, {-1, -1}, {-1, -2}, {-2, -3}, {-2, -4}, {-3, -5}, {-3, -6}, {-4, -7}}},
        {-3, -8, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}, {-2, -4}, {-2, -5}, {-2, -6}, {-3, -7}}},
        {8, -4, {{0, 0}, {1, -1}, {2, -1}, {3, -2}, {4, -2}, {5, -3}, {6, -3}, {7, -4}}},
        {8, -3, {{0, 0}, {1, 0}, {2, -1}, {3, -1}, {4, -2}, {5, -2}, {6, -2}, {7, -3}}},
        {4, -8, {{0, 0}, {0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}, {3, -6}, {3, -7}}},
        {6, 6, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {-6, -6, {{0, 0}, {-1, -1}, {-2, -2}, {-3, -3}, {-4, -4}, {-5, -5}}},
        {5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {0, -3, {{0, 0}, {0, -1}, {0, -2}}},
        {0, 0, {}},
    };
    for (const Line_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d = " << c.dx << ", " << c.dy);
        // The longest line reaches 8 pixels from the centre, so clipping plays no part here.
        Framebuffer frame(21, 21, WHITE);
        Software_Canvas canvas(frame, NO_PICTURES);
        canvas.Line(10, 10, 10 + c.dx, 10 + c.dy, 1, COLOR_BLACK);
        std::set<std::pair<int, int>> expected;
        for (auto [x, y] : c.pixels) expected.emplace(10 + x, 10 + y);
        EXPECT_EQ(Pixels_Not(frame, WHITE), expected) << Picture_Of(frame, WHITE);
    }
}

TEST(RasterCanvas, PenWidthZeroDrawsLikeWidthOne) {
    Framebuffer a(12, 12, WHITE);
    Framebuffer b(12, 12, WHITE);
    Software_Canvas(a, NO_PICTURES).Line(1, 2, 10, 7, 0, COLOR_BLACK);
    Software_Canvas(b, NO_PICTURES).Line(1, 2, 10, 7, 1, COLOR_BLACK);
    EXPECT_EQ(a.pixels, b.pixels);
    // Two blank frames would also be equal, so this makes sure that a line was drawn.
    EXPECT_FALSE(Pixels_Not(a, WHITE).empty());
}

struct Wide_Case {
    const char* name;
    int x0, y0, x1, y1, width;
    std::vector<std::string> rows;  // the frame from (0, 0)
};

// Wide pens have round ends and include both end points: the display's underline
// (width 2) covers one column before its start.
TEST(RasterCanvas, WideLinesAreBandsWithRoundEnds) {
    // A pen of even width w covers w/2 pixels before the point and w/2 - 1 after it on both axes;
    // an odd one covers the same on either side. Width 4 from (2, 3) to (10, 3) thus fills rows 1
    // to 4 and reaches columns 0 to 11, with the two outer rows one pixel shorter at each end.
    // Swapping the end points gives the same band.
    const Wide_Case cases[] = {
        {"width 2 to the right", 2, 5, 10, 5, 2,
         {"............", "............", "............", "............",
          ".##########.", ".##########.", "............"}},
        {"width 2 to the left", 10, 5, 2, 5, 2,
         {"............", "............", "............", "............",
          ".##########.", ".##########.", "............"}},
        {"width 2 down", 3, 1, 3, 4, 2, {"..##..", "..##..", "..##..", "..##..", "..##..", "......"}},
        {"width 2 up", 3, 4, 3, 1, 2, {"..##..", "..##..", "..##..", "..##..", "..##..", "......"}},
        {"width 2, one pixel long", 5, 3, 6, 3, 2,
         {"........", "........", "....###.", "....###.", "........"}},
        {"width 2, no length", 5, 3, 5, 3, 2,
         {"........", "........", "....##..", "....##..", "........"}},
        {"width 3", 2, 10, 10, 10, 3,
         {"............", "............", "............", "............", "............",
          "............", "............", "............", "............",
          "..#########.", ".###########", "..#########.", "............"}},
        {"width 4", 2, 3, 10, 3, 4,
         {"............", ".##########.", "############", "############",
          ".##########.", "............"}},
        {"width 6", 6, 5, 10, 5, 6,
         {"................", "................", ".....######.....", "....########....",
          "...##########...", "...##########...", "....########....", ".....######.....",
          "................"}},
    };
    for (const Wide_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Framebuffer frame(16, 16, WHITE);
        Software_Canvas canvas(frame, NO_PICTURES);
        canvas.Line(c.x0, c.y0, c.x1, c.y1, c.width, COLOR_BLACK);
        // Positions outside a case's picture count as not set, so a stray pixel elsewhere in the
        // frame fails too.
        EXPECT_EQ(Pixels_Not(frame, WHITE), Pixels_From_Rows(c.rows)) << Picture_Of(frame, WHITE);
    }
}

struct Box_Case {
    const char* name;
    Rect rect;
    int penWidth;
    std::vector<std::string> rows;  // 'R' pen, 'B' fill, '.' untouched, from (0, 0)
};

TEST(RasterCanvas, BoxOutlinesOnTheEdgePixelsAndFillsInside) {
    // The outline runs through the pixels at left, top, right - 1 and bottom - 1, and wider pens
    // spread around these as they do for lines. For {2, 2, 8, 7} and width 2 the right edge is at
    // column 7 and covers 6 and 7, which leaves columns 3 to 5 for the fill. Width 3 rounds each
    // corner off by one pixel. Unlike a fill, a box with reversed corners covers the same pixels
    // as the ordered one.
    const Box_Case cases[] = {
        {"width 1", {2, 2, 8, 6}, 1,
         {"..........", "..........", "..RRRRRR..", "..RBBBBR..", "..RBBBBR..", "..RRRRRR..", ".........."}},
        {"width 1, reversed corners", {8, 6, 2, 2}, 1,
         {"..........", "..........", "..RRRRRR..", "..RBBBBR..", "..RBBBBR..", "..RRRRRR..", ".........."}},
        {"width 1, one column", {3, 1, 4, 4}, 1, {".....", "...R.", "...R.", "...R.", "....."}},
        {"width 1, two columns", {3, 1, 5, 4}, 1, {"......", "...RR.", "...RR.", "...RR.", "......"}},
        {"width 1, no width", {3, 1, 3, 4}, 1, {"....."}},
        {"width 2", {2, 2, 8, 7}, 2,
         {"..........", ".RRRRRRR..", ".RRRRRRR..", ".RRBBBRR..", ".RRBBBRR..", ".RRRRRRR..",
          ".RRRRRRR..", ".........."}},
        {"width 3", {2, 2, 9, 8}, 3,
         {"...........", "..RRRRRRR..", ".RRRRRRRRR.", ".RRRRRRRRR.", ".RRRBBBRRR.", ".RRRBBBRRR.",
          ".RRRRRRRRR.", ".RRRRRRRRR.", "..RRRRRRR..", "..........."}},
    };
    for (const Box_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Framebuffer frame(12, 12, WHITE);
        Software_Canvas canvas(frame, NO_PICTURES);
        canvas.Box(c.rect, COLOR_BLUE, COLOR_RED, c.penWidth);
        std::string expected;
        std::string actual;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                char want = '.';
                if (y < static_cast<int>(c.rows.size()) && x < static_cast<int>(c.rows[y].size())) want = c.rows[y][x];
                expected.push_back(want);
                const std::uint32_t p = frame.At(x, y);
                // A colour that is neither pen, fill nor background becomes '?', which no expected
                // picture contains.
                actual.push_back(p == 0xFF0000u ? 'R' : p == 0x0000FFu ? 'B' : p == WHITE ? '.' : '?');
            }
            expected.push_back('\n');
            actual.push_back('\n');
        }
        EXPECT_EQ(actual, expected);
    }
}

// Clipping must neither write outside the framebuffer nor move the pixels that remain:
// everything drawn on a small frame equals the same corner of a large frame.
TEST(RasterCanvas, ClippingAtTheFrameEdgesKeepsTheVisiblePixels) {
    const auto draw = [](Canvas& c) {
        c.Fill_Rect({-5, -5, 3, 2}, COLOR_RED);
        // This starts left of the small frame. After 7 of its 20 steps it has gone 7 * 8 / 20 =
        // 2.8 rows down, so it enters column 0 at row 4. A line cut at the edge and started afresh
        // there would lose the fraction and could turn up in other pixels.
        c.Line(-7, 1, 13, 9, 1, COLOR_BLACK);
        c.Line(14, -3, 2, 11, 1, COLOR_BLUE);
        c.Line(6, 9, 30, 9, 2, COLOR_YELLOW);
        c.Box({7, -4, 30, 4}, COLOR_BLUE, COLOR_RED, 2);
        c.Text_Out(-4, 5, "Ag");
    };
    Framebuffer large(40, 40, WHITE);
    // This origin puts the small frame's area at (10, 10) to (19, 19) of the large one, so nothing
    // is cut at the borders of that area.
    Software_Canvas bigCanvas(large, NO_PICTURES, {10, 10});
    draw(bigCanvas);
    Framebuffer small(10, 10, WHITE);
    Software_Canvas smallCanvas(small, NO_PICTURES);
    draw(smallCanvas);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) ASSERT_EQ(small.At(x, y), large.At(x + 10, y + 10)) << x << "," << y;
    }
    EXPECT_FALSE(Pixels_Not(small, WHITE).empty());
}

TEST(RasterCanvas, OriginMovesAndClipRectLimitsDrawing) {
    Framebuffer frame(20, 12, WHITE);
    Software_Canvas canvas(frame, NO_PICTURES, {5, 3});
    canvas.Fill_Rect({0, 0, 2, 2}, COLOR_BLACK);
    EXPECT_EQ(Pixels_Not(frame, WHITE), (std::set<std::pair<int, int>>{{5, 3}, {6, 3}, {5, 4}, {6, 4}}));

    // A key window of 4 x 3 pixels at (5, 3): nothing leaves it, even with a negative start.
    Framebuffer keyed(20, 12, WHITE);
    Software_Canvas key(keyed, NO_PICTURES, {5, 3});
    // The clip rectangle is in canvas coordinates and moves with the origin: it leaves frame
    // columns 5 to 8 and rows 3 to 5.
    key.Clip_To({0, 0, 4, 3});
    key.Fill_Rect({-3, -3, 50, 50}, COLOR_BLACK);
    key.Text_Out(-1, -1, "WW");
    // Drawn last so that neither the fill nor the text can cover it. Canvas row 1 is frame row 4,
    // which is read back below at the first and last columns of the clip and just past it.
    key.Line(-2, 1, 40, 1, 1, COLOR_RED);
    for (const auto& [x, y] : Pixels_Not(keyed, WHITE)) {
        EXPECT_TRUE(x >= 5 && x < 9 && y >= 3 && y < 6) << x << "," << y;
    }
    EXPECT_EQ(keyed.At(5, 4), 0xFF0000u);
    EXPECT_EQ(keyed.At(8, 4), 0xFF0000u);
    EXPECT_EQ(keyed.At(9, 4), WHITE);
}

TEST(RasterCanvas, FarAwayCoordinatesDrawNothingAndDoNotOverflow) {
    Framebuffer frame(8, 8, WHITE);
    // With an origin of 3, adding it to a coordinate near INT_MAX leaves the range of int, where
    // signed overflow is undefined.
    Software_Canvas canvas(frame, NO_PICTURES, {3, 3});
    // The height here, INT_MAX - INT_MIN, is 2^32 - 1 and does not fit an int either.
    canvas.Fill_Rect({INT_MIN, INT_MIN, INT_MIN + 5, INT_MAX}, COLOR_BLACK);
    canvas.Line(INT_MAX - 2, 0, INT_MAX, 1, 1, COLOR_BLACK);
    canvas.Line(1000000, 0, 1000100, 0, 3, COLOR_BLACK);
    canvas.Box({INT_MAX - 10, 0, INT_MAX, 5}, COLOR_BLACK, COLOR_BLACK, 1);
    canvas.Text_Out(INT_MAX - 20, 0, "AAAA");
    canvas.Draw_Text({INT_MAX - 20, 0, INT_MAX, 20}, "AAAA");
    canvas.Line(INT_MAX, 0, INT_MAX, 5, 2, COLOR_BLACK);
    canvas.Line(INT_MIN, -1, INT_MIN, -9, 3, COLOR_BLACK);
    canvas.Line(0, INT_MIN, 3, INT_MIN, 4, COLOR_BLACK);
    // A reversed rectangle includes its left column, so its exclusive end would be INT_MAX + 1.
    canvas.Fill_Rect({INT_MAX, 0, INT_MAX - 3, 5}, COLOR_BLACK);
    canvas.Text_Out(0, INT_MAX, "A");
    canvas.Text_Out(0, INT_MIN, "A");
    EXPECT_TRUE(Pixels_Not(frame, WHITE).empty()) << Picture_Of(frame, WHITE);
}

TEST(RasterCanvas, StateSettersReturnThePreviousValueStartingFromTheDefaults) {
    Framebuffer frame(4, 4, WHITE);
    Software_Canvas canvas(frame, NO_PICTURES);
    // The tests read the state through what the setters return: the first call gives the default,
    // and a second one shows that the first took effect.
    EXPECT_EQ(canvas.Select_Font(Font::Large), Font::Default);
    EXPECT_EQ(canvas.Select_Font(Font::Small), Font::Large);
    EXPECT_EQ(canvas.Set_Text_Color(COLOR_RED), COLOR_BLACK);
    EXPECT_EQ(canvas.Set_Text_Color(COLOR_BLUE), COLOR_RED);
    EXPECT_EQ(canvas.Set_Bk_Color(COLOR_BLACK), COLOR_WHITE);
    EXPECT_EQ(canvas.Set_Bk_Mode(Bk_Mode::Transparent), Bk_Mode::Opaque);
    EXPECT_EQ(canvas.Set_Bk_Mode(Bk_Mode::Opaque), Bk_Mode::Transparent);
}

// A shell's device contexts come from a pool: one given back and acquired again is the same
// storage but starts afresh, not in the state its last user left; several can be out at
// once; and a canvas the pool did not give is not taken.
TEST(RasterCanvasPool, ReusedCanvasesStartInTheDefaultStateAtThePoolsOrigin) {
    Framebuffer frame(6, 6, WHITE);
    Software_Canvas_Pool pool(frame, NO_PICTURES, Point{2, 3});
    Software_Canvas* first = pool.Acquire();
    // Four settings are moved off their defaults, so that one kept through the release would show
    // in the checks below.
    first->Select_Font(Font::Large);
    first->Set_Text_Color(COLOR_RED);
    first->Set_Bk_Color(COLOR_BLUE);
    first->Set_Bk_Mode(Bk_Mode::Transparent);
    Software_Canvas* second = pool.Acquire();
    EXPECT_NE(second, first);
    pool.Release(first);

    Software_Canvas stranger(frame, NO_PICTURES);
    pool.Release(&stranger);
    // A second release must not upset the pool: the next Acquire still gives `first`, and the one
    // after it must not give `second`, which is still out.
    pool.Release(first);  // already given back

    Software_Canvas* again = pool.Acquire();
    EXPECT_EQ(again, first);
    EXPECT_NE(pool.Acquire(), second);
    EXPECT_EQ(again->Select_Font(Font::Small), Font::Default);
    EXPECT_EQ(again->Set_Text_Color(COLOR_BLACK), COLOR_BLACK);
    EXPECT_EQ(again->Set_Bk_Color(COLOR_WHITE), COLOR_WHITE);
    EXPECT_EQ(again->Set_Bk_Mode(Bk_Mode::Opaque), Bk_Mode::Opaque);
    // The origin must outlast the reset: canvas (0, 0) is still frame (2, 3).
    again->Fill_Rect(Rect{0, 0, 1, 1}, COLOR_BLACK);
    EXPECT_EQ(Pixels_Not(frame, WHITE), (std::set<std::pair<int, int>>{{2, 3}})) << Picture_Of(frame, WHITE);
}

}  // namespace
}  // namespace m47
