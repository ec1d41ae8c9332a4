/*
 * Fits a framebuffer into a window, converts points and rectangles between the two, and draws the
 * scaled picture. Fit_View makes the Window_View the rest works from; its picture rectangle is the
 * part of the window the frame fills. Scaler::Set_View turns a view into weight tables for columns
 * and rows, and must run before Draw, which mixes pixels by them. The weights of one window pixel
 * add up to 256 in each table, and Draw's arithmetic depends on that.
 */
#include "framebuffer/view.h"

#include <algorithm>

namespace m47 {

namespace {

// Rectangles that do not meet give Rect{} instead of one with its edges crossed, so callers need
// only look for an empty result.
Rect Intersect(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.right > r.left && r.bottom > r.top ? r : Rect{};
}

// round(a * b / c) for non-negative values.
int Scaled(long long a, long long b, long long c) { return static_cast<int>((2 * a * b + c) / (2 * c)); }

}  // namespace

Window_View Fit_View(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    Window_View v;
    v.frameWidth = frameWidth;
    v.frameHeight = frameHeight;
    v.windowWidth = windowWidth;
    v.windowHeight = windowHeight;
    // Returns before the divisions below, leaving the picture rectangle at its default.
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return v;

    int width = 0, height = 0;
    const int whole = std::min(windowWidth / frameWidth, windowHeight / frameHeight);
    const double fit = std::min(static_cast<double>(windowWidth) / frameWidth,
                                static_cast<double>(windowHeight) / frameHeight);
    // A whole factor is kept while the best fit is only slightly larger, at the cost of a wider
    // margin. A 400 x 300 frame in an 810 x 620 window has whole 2 and fit 2.025, so factor 2 is
    // used if the slack is at least 0.0125.
    if (whole >= 1 && fit <= whole * (1.0 + WHOLE_FACTOR_SLACK)) {
        v.wholeFactor = whole;
        width = whole * frameWidth;
        height = whole * frameHeight;
    } else if (static_cast<long long>(windowWidth) * frameHeight <= static_cast<long long>(windowHeight) * frameWidth) {
        // The width is the tighter limit. A 400 x 300 frame in a 600 x 500 window fills the 600
        // and becomes 450 high, with 25 rows free above and below.
        width = windowWidth;
        // The lower bound keeps a very flat frame visible: 1000 x 1 in a window 100 wide would
        // round to height 0.
        height = std::clamp(Scaled(frameHeight, windowWidth, frameWidth), 1, windowHeight);
    } else {
        height = windowHeight;
        width = std::clamp(Scaled(frameWidth, windowHeight, frameHeight), 1, windowWidth);
    }
    const int left = (windowWidth - width) / 2;
    const int top = (windowHeight - height) / 2;
    v.picture = Rect{left, top, left + width, top + height};
    return v;
}

std::optional<Point> Window_To_Frame(const Window_View& v, Point p) {
    const Rect& r = v.picture;
    // Past this test the result stays inside the frame: with 400 frame columns shown on 600, the
    // last offset 599 gives 1199 * 400 / 1200 = 399.
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return std::nullopt;
    // The centre of window pixel i lies at (i + 1/2) / scale in the framebuffer.
    const long long x = (2LL * (p.x - r.left) + 1) * v.frameWidth / (2LL * r.Width());
    const long long y = (2LL * (p.y - r.top) + 1) * v.frameHeight / (2LL * r.Height());
    return Point{static_cast<int>(x), static_cast<int>(y)};
}

// Rounds outwards, so that each window pixel the frame rectangle has a share in is covered. With
// 400 frame columns shown on 600, frame column 1..2 gives 600 / 400 = 1 and (1200 + 399) / 400 =
// 3, that is 1..3.
Rect Frame_To_Window(const Window_View& v, const Rect& frame) {
    const Rect& r = v.picture;
    if (r.Width() <= 0 || frame.right <= frame.left || frame.bottom <= frame.top) return Rect{};
    // Window pixel i covers [i, i + 1) / scale of the framebuffer: it meets framebuffer
    // pixels l .. r - 1 when i * F < r * P and (i + 1) * F > l * P.
    const auto low = [](long long edge, int size, int frameSize) {
        return static_cast<int>(edge * size / frameSize);
    };
    const auto high = [](long long edge, int size, int frameSize) {
        return static_cast<int>((edge * size + frameSize - 1) / frameSize);
    };
    const Rect in{r.left + low(frame.left, r.Width(), v.frameWidth), r.top + low(frame.top, r.Height(), v.frameHeight),
                  r.left + high(frame.right, r.Width(), v.frameWidth),
                  r.top + high(frame.bottom, r.Height(), v.frameHeight)};
    // Cuts off what a rectangle reaching beyond the frame would add outside the picture.
    return Intersect(in, r);
}

// Builds the table for one direction. Window pixel i mixes frame pixels from first[i] on, with the
// weights from offset[i] up to offset[i + 1], each the share of i that a frame pixel covers, in
// 256ths. With 400 shown on 600, window pixel 1 lies half on frame pixel 0 and half on 1, so it
// gets 128 and 128.
Scaler::Axis Scaler::Make_Axis(int frameSize, int pictureSize) {
    Axis a;
    a.first.resize(static_cast<std::size_t>(pictureSize));
    a.offset.resize(static_cast<std::size_t>(pictureSize) + 1);
    const long long F = frameSize, P = pictureSize;
    for (int i = 0; i < pictureSize; ++i) {
        // In units of 1 / P framebuffer pixels: the window pixel covers [lo, hi), framebuffer
        // pixel j covers [j P, (j + 1) P).
        const long long lo = i * F, hi = (i + 1) * F;
        const int j0 = static_cast<int>(lo / P), j1 = static_cast<int>((hi - 1) / P);
        a.offset[static_cast<std::size_t>(i)] = static_cast<int>(a.weights.size());
        int total = 0;
        std::size_t largest = a.weights.size();
        bool started = false;
        for (int j = j0; j <= j1 && j < frameSize; ++j) {
            const long long covered = std::min(hi, (j + 1) * P) - std::max(lo, j * P);
            const int w = static_cast<int>((covered * 256 + F / 2) / F);
            // Leading shares that round to 0 are dropped, so first names a pixel that counts.
            if (w == 0 && !started) continue;
            if (!started) a.first[static_cast<std::size_t>(i)] = j;
            started = true;
            // Among equal shares the first is kept: three frame pixels shrunk into one get 85
            // each, and the first is raised to 86 to reach 256.
            if (largest == a.weights.size() || w > a.weights[largest]) largest = a.weights.size();
            a.weights.push_back(static_cast<std::uint16_t>(w));
            total += w;
        }
        if (!started) {  // a shrink so strong that no share reaches 1/256: the first pixel alone
            a.first[static_cast<std::size_t>(i)] = j0;
            largest = a.weights.size();
            // A placeholder that the remainder below raises to the full 256.
            a.weights.push_back(0);
        }
        // The rounding's remainder goes to the largest share, so that a flat colour stays flat.
        a.weights[largest] = static_cast<std::uint16_t>(a.weights[largest] + 256 - total);
        while (a.weights.back() == 0) a.weights.pop_back();
    }
    // The closing entry gives the last window pixel an end for its weights too.
    a.offset[static_cast<std::size_t>(pictureSize)] = static_cast<int>(a.weights.size());
    return a;
}

void Scaler::Set_View(const Window_View& view) {
    // The tables are kept while the view stays the same. The test for empty columns makes the
    // first call build them even for a view equal to the default one.
    if (view == view_ && !columns_.first.empty()) return;
    view_ = view;
    columns_ = Make_Axis(view.frameWidth, view.picture.Width());
    rows_ = Make_Axis(view.frameHeight, view.picture.Height());
}

// pixels points at the window's top left corner, not the area's, and pitch counts pixels rather
// than bytes. Nothing outside the picture is written, so the margins are left to the caller. alpha
// is combined by OR into each pixel written.
void Scaler::Draw(const Framebuffer& frame, const Rect& area, std::uint32_t* pixels, int pitch,
                  std::uint32_t alpha) const {
    const Rect& r = view_.picture;
    const Rect a = Intersect(area, r);
    // The tables index a frame of the view's size; with another size they could point outside it.
    if (a.Width() <= 0 || frame.width != view_.frameWidth || frame.height != view_.frameHeight) return;
    for (int y = a.top; y < a.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - r.top);
        const int firstRow = rows_.first[row];
        const int rowTaps = rows_.offset[row + 1] - rows_.offset[row];
        const std::uint16_t* rowWeights = rows_.weights.data() + rows_.offset[row];
        std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = a.left; x < a.right; ++x) {
            const std::size_t column = static_cast<std::size_t>(x - r.left);
            const int firstColumn = columns_.first[column];
            const int columnTaps = columns_.offset[column + 1] - columns_.offset[column];
            // A single weight is the full 256, so the frame pixel is copied unmixed.
            if (rowTaps == 1 && columnTaps == 1) {
                out[x] = frame.At(firstColumn, firstRow) | alpha;
                continue;
            }
            const std::uint16_t* columnWeights = columns_.weights.data() + columns_.offset[column];
            std::uint32_t red = 0, green = 0, blue = 0;
            for (int ty = 0; ty < rowTaps; ++ty) {
                for (int tx = 0; tx < columnTaps; ++tx) {
                    // Row and column weights multiply to shares that add up to 65536. A channel's
                    // sum is thus at most 255 * 65536, which fits 32 bits.
                    const std::uint32_t w = static_cast<std::uint32_t>(rowWeights[ty]) * columnWeights[tx];
                    const std::uint32_t p = frame.At(firstColumn + tx, firstRow + ty);
                    red += w * ((p >> 16) & 0xFFu);
                    green += w * ((p >> 8) & 0xFFu);
                    blue += w * (p & 0xFFu);
                }
            }
            // Half of 65536 is added to round to nearest. If one of four equally weighted pixels
            // has red 255 and the others 0, red is 255 * 16384, or 63.75, and becomes 64.
            out[x] = (((red + 32768) >> 16) << 16) | (((green + 32768) >> 16) << 8) | ((blue + 32768) >> 16) | alpha;
        }
    }
}

}  // namespace m47
