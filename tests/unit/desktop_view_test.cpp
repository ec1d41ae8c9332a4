// The desktop app's picture in its window: fitted and centred with its aspect kept, the
// mouse mapped back to the framebuffer pixel shown, the scaling (crisp at whole factors,
// sharp between them, the same drawn in parts as at once), the changed rectangles, and the
// window sizes it opens and steps at.
#include <gtest/gtest.h>

#ifdef M47_HAVE_DESKTOP_VIEW

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "framebuffer/damage.h"
#include "panel/layout.h"
#include "framebuffer/view.h"
#include "window_size.h"

namespace m47 {
namespace {

// The desktop app's framebuffer: the 19-row menu bar over the natural client area.
constexpr int FRAME_W = 801;
constexpr int FRAME_H = 550;
constexpr int MENU_BAR = 19;

std::tuple<int, int, int, int> Edges(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

Framebuffer Noise(int w, int h, unsigned seed) {
    Framebuffer f(w, h, 0);
    std::mt19937 random(seed);
    for (std::uint32_t& p : f.pixels) p = random() & 0xFFFFFFu;
    return f;
}

// A window buffer the size of the view's window, drawn by the scaler.
std::vector<std::uint32_t> Draw(const Framebuffer& frame, const Window_View& view, const Rect& area,
                                std::vector<std::uint32_t> buffer = {}) {
    if (buffer.empty()) buffer.assign(static_cast<std::size_t>(view.windowWidth) * view.windowHeight, 0xABCDEFu);
    Scaler scaler;
    scaler.Set_View(view);
    scaler.Draw(frame, area, buffer.data(), view.windowWidth);
    return buffer;
}

Rect Whole(const Window_View& v) { return Rect{0, 0, v.windowWidth, v.windowHeight}; }

// ---- fitting -------------------------------------------------------------------------------

TEST(FitView, LargestPictureOfTheAspectCentredWholeFactorsWhereTheyFillTheWindow) {
    struct Case {
        int windowW, windowH;
        Rect picture;
        int whole;
    };
    const Case cases[] = {
        {801, 550, {0, 0, 801, 550}, 1},
        {1602, 1100, {0, 0, 1602, 1100}, 2},
        {1610, 1104, {4, 2, 1606, 1102}, 2},     // a few pixels more: still crisp, a slim margin
        {801, 1200, {0, 325, 801, 875}, 1},       // tall: centred up and down
        {1920, 1080, {173, 0, 1746, 1080}, 0},    // 1.96: smooth, the height filled
        {1100, 700, {40, 0, 1059, 700}, 0},       // 1.27
        {400, 300, {0, 12, 400, 287}, 0},         // smaller than the framebuffer
    };
    for (const Case& c : cases) {
        const Window_View v = Fit_View(FRAME_W, FRAME_H, c.windowW, c.windowH);
        EXPECT_EQ(Edges(v.picture), Edges(c.picture)) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(v.wholeFactor, c.whole) << c.windowW << "x" << c.windowH;
    }
    EXPECT_EQ(Fit_View(FRAME_W, FRAME_H, 0, 0).picture.Width(), 0);
}

// ---- the mouse -------------------------------------------------------------------------------

struct Scale_Case {
    const char* name;
    int windowW, windowH;
};

class AtScale : public testing::TestWithParam<Scale_Case> {
protected:
    Window_View view = Fit_View(FRAME_W, FRAME_H, GetParam().windowW, GetParam().windowH);
};

// Every window pixel maps to a framebuffer pixel that its square covers, so what the mouse
// is over is what the pixel shows; the margin maps to nothing.
TEST_P(AtScale, EveryWindowPixelMapsToAPixelItShows) {
    for (int y = 0; y < view.windowHeight; ++y) {
        for (int x = 0; x < view.windowWidth; ++x) {
            const auto f = Window_To_Frame(view, Point{x, y});
            const Rect& r = view.picture;
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            ASSERT_EQ(f.has_value(), inside) << x << "," << y;
            if (!f) continue;
            ASSERT_TRUE(f->x >= 0 && f->x < FRAME_W && f->y >= 0 && f->y < FRAME_H) << x << "," << y;
            const Rect shown = Frame_To_Window(view, Rect{f->x, f->y, f->x + 1, f->y + 1});
            ASSERT_TRUE(x >= shown.left && x < shown.right && y >= shown.top && y < shown.bottom)
                << "window " << x << "," << y << " maps to " << f->x << "," << f->y;
        }
    }
}

// A click anywhere on a key's picture reaches that key: the pixels inside its window
// rectangle, its centre included, map into the key. Where the picture is not smaller than
// the framebuffer, the window pixel the end-to-end test clicks for a framebuffer pixel,
// floor((2 f + 1) P / 2 F), maps back to exactly that pixel.
TEST_P(AtScale, ClicksOnEveryKeyReachIt) {
    const Panel_Layout layout = Compute_Panel_Layout(FRAME_W, FRAME_H - MENU_BAR, Layout_Metrics{19, 19, 8, 8},
                                                     Layout_Pictures{529, 280, 35, 51, 128, 108});
    for (const Key_Window_Spec& key : Key_Window_Specs(layout).keys) {
        const Rect k{key.rect.left, key.rect.top + MENU_BAR, key.rect.right, key.rect.bottom + MENU_BAR};
        const Rect w = Frame_To_Window(view, k);
        int inside = 0;
        for (int y = w.top; y < w.bottom; ++y) {
            for (int x = w.left; x < w.right; ++x) {
                const auto f = Window_To_Frame(view, Point{x, y});
                const bool hits = f && f->x >= k.left && f->x < k.right && f->y >= k.top && f->y < k.bottom;
                // Only the outermost window pixels may show a neighbour of the key.
                if (x > w.left && x < w.right - 1 && y > w.top && y < w.bottom - 1) {
                    ASSERT_TRUE(hits) << "key " << key.controlId << " at window " << x << "," << y;
                }
                inside += hits;
            }
        }
        EXPECT_GT(inside, 0);
        const auto centre = Window_To_Frame(view, Point{(w.left + w.right) / 2, (w.top + w.bottom) / 2});
        ASSERT_TRUE(centre);
        EXPECT_TRUE(centre->x >= k.left && centre->x < k.right && centre->y >= k.top && centre->y < k.bottom)
            << "the centre of key " << key.controlId;
    }
    const int P = view.picture.Width(), Q = view.picture.Height();
    if (P < FRAME_W) return;
    for (int fx = 0; fx < FRAME_W; ++fx) {
        const int x = view.picture.left + (2 * fx + 1) * P / (2 * FRAME_W);
        const int fy = fx * (FRAME_H - 1) / (FRAME_W - 1);
        const int y = view.picture.top + (2 * fy + 1) * Q / (2 * FRAME_H);
        const auto f = Window_To_Frame(view, Point{x, y});
        ASSERT_TRUE(f);
        ASSERT_EQ(f->x, fx);
        ASSERT_EQ(f->y, fy);
    }
}

// ---- scaling --------------------------------------------------------------------------------

// What is drawn again for a changed rectangle gives the pixels a whole new picture would:
// presenting only what changed leaves no seams.
TEST_P(AtScale, DrawingAChangedRectangleGivesTheWholePicturesPixels) {
    Framebuffer frame = Noise(FRAME_W, FRAME_H, 1);
    std::vector<std::uint32_t> shown = Draw(frame, view, Whole(view));
    const Framebuffer other = Noise(FRAME_W, FRAME_H, 2);
    for (const Rect& changed : {Rect{0, 0, 7, 5}, Rect{300, 200, 317, 219}, Rect{793, 541, 801, 550}, Rect{5, 100, 6, 101}}) {
        for (int y = changed.top; y < changed.bottom; ++y) {
            for (int x = changed.left; x < changed.right; ++x) frame.At(x, y) = other.At(x, y);
        }
        shown = Draw(frame, view, Frame_To_Window(view, changed), shown);
    }
    EXPECT_EQ(shown, Draw(frame, view, Whole(view)));
}

// A flat picture stays flat at every scale: the weights of each window pixel add up.
TEST_P(AtScale, AFlatColourStaysFlat) {
    const Framebuffer frame(FRAME_W, FRAME_H, 0x3C7FE1u);
    const std::vector<std::uint32_t> shown = Draw(frame, view, Whole(view));
    const Rect& r = view.picture;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            ASSERT_EQ(shown[static_cast<std::size_t>(y) * view.windowWidth + x], 0x3C7FE1u) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, AtScale,
                         testing::Values(Scale_Case{"whole1", 801, 550}, Scale_Case{"whole2", 1602, 1100},
                                         Scale_Case{"fit1920x1080", 1920, 1080}, Scale_Case{"fit1100x700", 1100, 700},
                                         Scale_Case{"shrunk", 600, 420}),
                         [](const testing::TestParamInfo<Scale_Case>& p) { return std::string(p.param.name); });

// At a whole factor every window pixel is its framebuffer pixel: nearest, nothing mixed.
TEST(Scaler, WholeFactorsAreTheNearestPixel) {
    const Framebuffer frame = Noise(FRAME_W, FRAME_H, 3);
    for (int k = 1; k <= 3; ++k) {
        const Window_View v = Fit_View(FRAME_W, FRAME_H, k * FRAME_W + 5, k * FRAME_H);
        ASSERT_EQ(v.wholeFactor, k);
        const std::vector<std::uint32_t> shown = Draw(frame, v, Whole(v));
        for (int y = 0; y < k * FRAME_H; y += 7) {
            for (int x = 0; x < k * FRAME_W; ++x) {
                ASSERT_EQ(shown[static_cast<std::size_t>(y) * v.windowWidth + v.picture.left + x], frame.At(x / k, y / k))
                    << "factor " << k << " at " << x << "," << y;
            }
        }
    }
}

// Between whole factors a one-pixel black stroke on white stays sharp: in every row it
// keeps its ink (as dark as `scale` window pixels together), lies within floor(scale) + 2
// window pixels, and only the two on its edges are mixed; a linear filter spreads it over
// about twice its width.
TEST(Scaler, OnePixelStrokesStaySharpBetweenWholeFactors) {
    Framebuffer frame(FRAME_W, FRAME_H, 0xFFFFFFu);
    for (int y = 0; y < FRAME_H; ++y) frame.At(400, y) = 0;
    for (const auto& [w, h] : {std::pair{1100, 700}, std::pair{1920, 1080}, std::pair{1000, 1000}}) {
        const Window_View v = Fit_View(FRAME_W, FRAME_H, w, h);
        ASSERT_EQ(v.wholeFactor, 0);
        const std::vector<std::uint32_t> shown = Draw(frame, v, Whole(v));
        const double scale = static_cast<double>(v.picture.Width()) / FRAME_W;
        for (int y = v.picture.top; y < v.picture.bottom; y += 13) {
            int inked = 0, mixed = 0;
            double ink = 0;
            for (int x = v.picture.left; x < v.picture.right; ++x) {
                const std::uint32_t p = shown[static_cast<std::size_t>(y) * w + x];
                inked += p != 0xFFFFFFu;
                mixed += p != 0 && p != 0xFFFFFFu;
                ink += (255.0 - (p & 0xFFu)) / 255.0;
            }
            EXPECT_NEAR(ink, scale, 2.0 / 256 + 1e-9) << w << "x" << h << " row " << y;
            EXPECT_LE(inked, static_cast<int>(scale) + 2) << w << "x" << h << " row " << y;
            EXPECT_LE(mixed, 2) << w << "x" << h << " row " << y;
        }
    }
}

// ---- the changed rectangles -----------------------------------------------------------------

TEST(ChangedRects, ChangesFarApartAreSeparateRectanglesThatCoverEveryChangedPixel) {
    const Framebuffer before = Noise(FRAME_W, FRAME_H, 4);
    Framebuffer now = before;
    const std::vector<Point> changed = {{130, 180}, {131, 181}, {140, 190}, {600, 100}, {300, 470}, {301, 470}};
    for (const Point& p : changed) now.At(p.x, p.y) ^= 0xFFFFFFu;
    now.At(790, 540) ^= 0xFFFFFFu;  // outside the parts drawn on: not looked at
    now.At(520, 200) ^= 0xFFFFFFu;  // between them: not looked at either
    Framebuffer shown = before;
    const std::vector<Rect> rects = Take_Changed_Rects(now, shown, {Rect{100, 80, 500, 500}, Rect{550, 80, 700, 500}});
    EXPECT_EQ(rects.size(), 3u);
    long area = 0;
    for (const Rect& r : rects) area += static_cast<long>(r.Width()) * r.Height();
    EXPECT_LE(area, 11 * 11 + 1 + 2);  // the boxes of the changed pixels, no more
    for (const Point& p : changed) {
        EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
            return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        })) << p.x << "," << p.y;
        EXPECT_EQ(shown.At(p.x, p.y), now.At(p.x, p.y));
    }
    EXPECT_EQ(shown.At(790, 540), before.At(790, 540));
    EXPECT_EQ(shown.At(520, 200), before.At(520, 200));
    // Looked at as a whole, only the pixels left out before differ; then nothing does.
    EXPECT_EQ(Take_Changed_Rects(now, shown, {Rect{0, 0, FRAME_W, FRAME_H}}).size(), 2u);
    EXPECT_TRUE(Take_Changed_Rects(now, shown, {Rect{0, 0, FRAME_W, FRAME_H}}).empty());
}

TEST(ChangedRects, AChangeAcrossSquaresIsOneRectangle) {
    const Framebuffer before(FRAME_W, FRAME_H, 0);
    Framebuffer now = before;
    for (int y = 30; y < 75; ++y) {
        for (int x = 10; x < 90; ++x) now.At(x, y) = 0xFFu;  // across 6 x 4 squares
    }
    Framebuffer shown = before;
    const std::vector<Rect> rects = Take_Changed_Rects(now, shown, {Rect{0, 0, FRAME_W, FRAME_H}});
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(Edges(rects[0]), Edges(Rect{10, 30, 90, 75}));
}

TEST(ChangedRects, ManyScatteredChangesAreTheirBoundingBoxAndANewSizeIsTheWholeFrame) {
    const Framebuffer before(FRAME_W, FRAME_H, 0);
    Framebuffer now = before;
    for (int i = 0; i < 40; ++i) now.At(20 + 40 * (i % 10), 20 + 40 * (i / 10)) = 1;
    Framebuffer shown = before;
    const std::vector<Rect> rects = Take_Changed_Rects(now, shown, {Rect{0, 0, FRAME_W, FRAME_H}});
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(Edges(rects[0]), Edges(Rect{20, 20, 381, 141}));
    EXPECT_EQ(shown.pixels, now.pixels);

    Framebuffer empty;
    const std::vector<Rect> all = Take_Changed_Rects(now, empty, {Rect{5, 5, 6, 6}});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(Edges(all[0]), Edges(Rect{0, 0, FRAME_W, FRAME_H}));
    EXPECT_EQ(empty.pixels, now.pixels);
}

// ---- the window's sizes ----------------------------------------------------------------------

TEST(WindowSize, OpensAtTheLargestWholeFactorThatFits) {
    const Client_Size frame{FRAME_W, FRAME_H};
    struct Case {
        Client_Size largest, opens;
    };
    const Case cases[] = {
        {{1280, 770}, {801, 550}},    {{1920, 1050}, {801, 550}},  {{2560, 1400}, {1602, 1100}},
        {{3840, 2100}, {2403, 1650}}, {{700, 500}, {700, 480}},    // too small even for 1x: fitted
    };
    for (const Case& c : cases) {
        const Client_Size s = Fitted_Window_Size(frame, c.largest);
        EXPECT_EQ(std::pair(s.width, s.height), std::pair(c.opens.width, c.opens.height))
            << c.largest.width << "x" << c.largest.height;
    }
}

TEST(WindowSize, CtrlPlusAndMinusStepByWholeFactorsWithinTheUsableArea) {
    const Client_Size frame{FRAME_W, FRAME_H};
    struct Case {
        Client_Size current;
        int step;
        Client_Size largest, wanted;
    };
    const Case cases[] = {
        {{801, 550}, +1, {2560, 1400}, {1602, 1100}},
        {{1602, 1100}, +1, {2560, 1400}, {2038, 1400}},  // 3x does not fit: as large as fits
        {{2038, 1400}, +1, {2560, 1400}, {2038, 1400}},  // no further
        {{2038, 1400}, -1, {2560, 1400}, {1602, 1100}},
        {{1602, 1100}, -1, {2560, 1400}, {801, 550}},
        {{801, 550}, -1, {2560, 1400}, {801, 550}},      // never below the framebuffer itself
        {{801, 550}, +1, {1920, 1050}, {1529, 1050}},    // 2x does not fit a 1920 x 1080 screen
        {{1100, 700}, -1, {1920, 1050}, {801, 550}},     // from a dragged size: the factor below
        {{1100, 700}, +1, {2560, 1400}, {1602, 1100}},   // and the one above
        {{1920, 1050}, +1, {1920, 1050}, {1920, 1050}},  // maximised: already as large as fits
    };
    for (const Case& c : cases) {
        const Client_Size s = Stepped_Window_Size(frame, c.current, c.step, c.largest);
        EXPECT_EQ(std::pair(s.width, s.height), std::pair(c.wanted.width, c.wanted.height))
            << c.current.width << "x" << c.current.height << " step " << c.step << " within " << c.largest.width
            << "x" << c.largest.height;
    }
}

TEST(WindowSize, ARememberedSizeIsRestoredOnlyWhereItFits) {
    EXPECT_TRUE(Fits_Within({1602, 1100}, {2560, 1400}));
    EXPECT_TRUE(Fits_Within({2560, 1400}, {2560, 1400}));
    EXPECT_FALSE(Fits_Within({1602, 1100}, {1920, 1050}));  // saved on a larger screen
    EXPECT_FALSE(Fits_Within({2000, 600}, {1920, 1050}));
    EXPECT_FALSE(Fits_Within({0, 600}, {1920, 1050}));
}

}  // namespace
}  // namespace m47

#endif  // M47_HAVE_DESKTOP_VIEW
