// Drawing that waits until it is looked at: the replayed picture is the one drawing at once
// gives, whatever was dropped on the way, and what a later drawing covers is dropped.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "raster/drawing_log.h"
#include "raster/software_canvas.h"

namespace m47 {
namespace {

Bitmap Colour_Picture(int w, int h, std::uint32_t seed) {
    Bitmap b;
    b.width = w;
    b.height = h;
    for (int i = 0; i < w * h; ++i) b.pixels.push_back((seed * 2654435761u + static_cast<std::uint32_t>(i) * 40503u) & 0xFFFFFFu);
    return b;
}

Bitmap Mono_Picture(int w, int h) {
    Bitmap b;
    b.width = w;
    b.height = h;
    b.monochrome = true;
    for (int i = 0; i < w * h; ++i) b.bits.push_back(static_cast<std::uint8_t>((i * 7 + i / w) % 3 == 0));
    return b;
}

// One random call on a canvas, from a seeded generator, so that two canvases given the same
// generator state get the same call; returns what the call returned, for comparison.
struct Random_Calls {
    explicit Random_Calls(std::uint32_t seed) : rng(seed) {}

    int Coord() { return std::uniform_int_distribution<int>(-20, 90)(rng); }
    Color Colour() { return static_cast<Color>(rng() & 0xFFFFFFu); }

    long Apply(Canvas& dc) {
        static const Picture PICTURES[] = {Picture::Named("COLOUR"), Picture::Named("MONO"), Picture::Numbered(1101),
                                           Picture::Named("MISSING")};
        static const char* const TEXTS[] = {"A0.06uS  B18.2M", "", "&Menu", "two\r\nlines", "x", "  8157  Ver3.3  "};
        const int kind = std::uniform_int_distribution<int>(0, 11)(rng);
        const Rect r{Coord(), Coord(), Coord(), Coord()};
        switch (kind) {
            case 0: return static_cast<long>(dc.Select_Font(static_cast<Font>(rng() % 3)));
            case 1: return static_cast<long>(dc.Set_Text_Color(Colour()));
            case 2: return static_cast<long>(dc.Set_Bk_Color(Colour()));
            case 3: return static_cast<long>(dc.Set_Bk_Mode(rng() % 2 ? Bk_Mode::Opaque : Bk_Mode::Transparent));
            case 4: return dc.Get_Text_Metrics().averageCharWidth * 100 + dc.Get_Text_Metrics().height;
            case 5: dc.Fill_Rect(r, Colour()); return 0;
            case 6: dc.Line(r.left, r.top, r.right, r.bottom, static_cast<int>(rng() % 4), Colour()); return 0;
            case 7: dc.Box(r, Colour(), Colour(), static_cast<int>(rng() % 4)); return 0;
            case 8: dc.Text_Out(r.left, r.top, TEXTS[rng() % std::size(TEXTS)]); return 0;
            case 9: dc.Draw_Text(r, TEXTS[rng() % std::size(TEXTS)]); return 0;
            case 10: {
                int w = -1, h = -1;
                const bool found = dc.Picture_Size(PICTURES[rng() % std::size(PICTURES)], w, h);
                return found ? w * 1000 + h : -1;
            }
            default: {
                const Rop rop = static_cast<Rop>(rng() % 3);
                return dc.Blit(PICTURES[rng() % std::size(PICTURES)], r.left, r.top, r.right + 20, r.bottom + 20, rop);
            }
        }
    }

    std::mt19937 rng;
};

class DrawingLog : public testing::Test {
protected:
    DrawingLog() {
        pictures.Add("COLOUR", Colour_Picture(30, 20, 7));
        pictures.Add("MONO", Mono_Picture(25, 33));
        pictures.Add("1101", Colour_Picture(40, 64, 3));
    }
    Picture_List pictures;
};

bool Inside(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

// Random calls of every kind, with canvases at several origins, checked at random moments
// against the same calls drawn at once: the answers, the pixels, and that every pixel the
// replay changed lies in a rectangle it reported (what a shell sends to the screen).
TEST_F(DrawingLog, ReplayGivesThePixelsOfDrawingAtOnce) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Framebuffer now(80, 70, 0x808080), later(80, 70, 0x808080);
        std::vector<Rect> drawn;
        Drawing_Log log(later, pictures, [&](const Rect& r) { drawn.push_back(r); });
        Random_Calls a(seed), b(seed);
        std::mt19937 steps(seed);
        Framebuffer shown = later;
        for (int session = 0; session < 60; ++session) {
            const Point origin{static_cast<int>(steps() % 30) - 10, static_cast<int>(steps() % 30) - 10};
            Software_Canvas direct(now, pictures, origin);
            Canvas* deferred = log.Acquire(origin);
            const int calls = static_cast<int>(steps() % 12);
            for (int c = 0; c < calls; ++c) ASSERT_EQ(a.Apply(direct), b.Apply(*deferred)) << "seed " << seed;
            ASSERT_TRUE(log.Release(deferred));
            if (steps() % 4 != 0 && session != 59) continue;
            log.Replay();
            ASSERT_EQ(log.Size(), 0u);
            ASSERT_TRUE(now.pixels == later.pixels) << "seed " << seed << ", session " << session;
            for (int y = 0; y < later.height; ++y) {
                for (int x = 0; x < later.width; ++x) {
                    if (later.At(x, y) != shown.At(x, y)) {
                        ASSERT_TRUE(Inside(drawn, x, y)) << x << "," << y << " seed " << seed;
                    }
                }
            }
            shown = later;
            drawn.clear();
        }
    }
}

// A drawing covered whole by a later fill, box or copied picture is dropped; one that shows
// through (a masked picture, text on a transparent background) is kept; the log never holds
// more than MAX_KEPT.
TEST_F(DrawingLog, DropsWhatIsCoveredAndStaysBounded) {
    Framebuffer frame(200, 100, 0);
    Drawing_Log log(frame, pictures, nullptr);
    Canvas* dc = log.Acquire(Point{10, 10});
    dc->Fill_Rect(Rect{0, 0, 50, 40}, COLOR_RED);
    dc->Set_Bk_Mode(Bk_Mode::Transparent);
    dc->Text_Out(2, 2, "12");
    dc->Line(5, 30, 40, 30, 2, COLOR_BLACK);
    EXPECT_EQ(log.Size(), 3u);
    dc->Fill_Rect(Rect{0, 0, 50, 40}, COLOR_WHITE);  // the display cleared again
    EXPECT_EQ(log.Size(), 1u);
    dc->Box(Rect{-5, -5, 60, 50}, COLOR_BLACK, COLOR_YELLOW, 1);
    EXPECT_EQ(log.Size(), 1u);
    dc->Blit(Picture::Named("COLOUR"), 100, 0, 30, 20, Rop::SrcInvert);
    dc->Blit(Picture::Named("MONO"), 100, 0, 30, 20, Rop::SrcAnd);
    EXPECT_EQ(log.Size(), 3u) << "a masked picture depends on what is under it";
    dc->Blit(Picture::Named("1101"), 95, -10, 40, 64, Rop::SrcCopy);
    EXPECT_EQ(log.Size(), 2u);
    dc->Fill_Rect(Rect{-30, -30, -10, -10}, COLOR_BLUE);  // nothing of it on the framebuffer
    dc->Draw_Text(Rect{5, 5, 5, 30}, "empty");         // an empty rectangle draws nothing
    EXPECT_EQ(log.Size(), 2u);
    for (std::size_t i = 0; i < 3 * Drawing_Log::MAX_KEPT; ++i) {
        dc->Blit(Picture::Named("COLOUR"), static_cast<int>(i % 7), 50, 30, 20, Rop::SrcInvert);
        ASSERT_LE(log.Size(), Drawing_Log::MAX_KEPT);
    }
    EXPECT_TRUE(log.Release(dc));
    EXPECT_FALSE(log.Release(dc)) << "a canvas is given back once";
}

}  // namespace
}  // namespace m47
