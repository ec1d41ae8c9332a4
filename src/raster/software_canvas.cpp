// The software canvas: each operation gives the pixels GDI (as Wine implements it) gives
// for the same call on a 32-bit device context.
#include "raster/software_canvas.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "raster/fonts.h"

namespace m47 {

Framebuffer::Framebuffer(int w, int h, std::uint32_t fill)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

namespace {

// Larger than any coordinate a caller uses, small enough that sums stay inside int.
constexpr int FAR_AWAY = INT_MAX / 4;
// Pens wider than this are drawn this wide (the panel's widest pen is 2).
constexpr int MAX_PEN_WIDTH = 1024;
constexpr Rect UNBOUNDED{-FAR_AWAY, -FAR_AWAY, FAR_AWAY, FAR_AWAY};

int Clamp_To_Int(long long v) {
    return static_cast<int>(std::clamp<long long>(v, -FAR_AWAY, FAR_AWAY));
}

Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool Is_Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void Add_Touched(Rect& area, const Rect& more) {
    if (Is_Empty(more)) return;
    if (Is_Empty(area)) {
        area = more;
        return;
    }
    area = Rect{std::min(area.left, more.left), std::min(area.top, more.top), std::max(area.right, more.right),
                std::max(area.bottom, more.bottom)};
}

namespace {

// The pixels of a one-pixel-wide line from (x0, y0) towards (x1, y1), end point excluded,
// in the order they are drawn. This is the Bresenham walk of GDI: the major axis is x when
// |dx| > |dy|, otherwise y; the error starts at 2 * minor - major and the minor coordinate
// steps when error + bias > 0, where the bias is 1 for the lines going left (dx < 0, dy <= 0,
// and dx <= 0, dy > 0 when y is major) and for the x-major lines going up and right. The
// bias makes a line cover the same pixels as the line drawn back from its end.
// `plot(x, y)` returns false to stop the walk early.
template <typename Plot>
void Walk_Gdi_Line(int x0, int y0, int x1, int y1, Plot plot) {
    const long long dx = static_cast<long long>(x1) - x0;
    const long long dy = static_cast<long long>(y1) - y0;
    const long long adx = std::llabs(dx);
    const long long ady = std::llabs(dy);
    const bool xMajor = adx > ady;
    bool bias;
    if (dy > 0) {
        bias = !xMajor && dx <= 0;  // steep, down and to the left
    } else {
        bias = dx < 0 || (xMajor && dx >= 0);  // up or level to the left; shallow up to the right
    }
    const long long major = xMajor ? adx : ady;
    const long long minor = xMajor ? ady : adx;
    const long long stepX = dx < 0 ? -1 : 1;
    const long long stepY = dy < 0 ? -1 : 1;
    long long err = 2 * minor - major;
    long long x = x0;
    long long y = y0;
    for (long long n = 0; n < major; ++n) {
        if (!plot(x, y)) return;
        if (err + (bias ? 1 : 0) > 0) {
            if (xMajor) y += stepY; else x += stepX;
            err += 2 * minor - 2 * major;
        } else {
            err += 2 * minor;
        }
        if (xMajor) x += stepX; else y += stepY;
    }
}

// One row of a glyph on `count` pixels: bit k of `bits` lit means pixel k takes the ink;
// the others take the paper when opaque and stay as they are otherwise. Only the lit pixels
// are visited, lowest bit first.
void Draw_Glyph_Row(std::uint32_t* pixels, std::uint32_t bits, int count, std::uint32_t ink, std::uint32_t paper,
                    bool opaque) {
    if (opaque) std::fill_n(pixels, count, paper);
    bits &= static_cast<std::uint32_t>((std::uint64_t{1} << count) - 1u);
    for (; bits != 0; bits &= bits - 1) pixels[std::countr_zero(bits)] = ink;
}

}  // namespace

Software_Canvas::Software_Canvas(Framebuffer& target, const Picture_Store& pictures, Point origin)
    : target_(target), pictures_(pictures), origin_(origin), clip_{0, 0, target.width, target.height} {}

void Software_Canvas::Clip_To(const Rect& rect) {
    const Rect device{Clamp_To_Int(static_cast<long long>(rect.left) + origin_.x),
                      Clamp_To_Int(static_cast<long long>(rect.top) + origin_.y),
                      Clamp_To_Int(static_cast<long long>(rect.right) + origin_.x),
                      Clamp_To_Int(static_cast<long long>(rect.bottom) + origin_.y)};
    clip_ = Intersect(clip_, device);
}

Font Software_Canvas::Select_Font(Font font) { return std::exchange(font_, font); }
Color Software_Canvas::Set_Text_Color(Color color) { return std::exchange(textColor_, color); }
Color Software_Canvas::Set_Bk_Color(Color color) { return std::exchange(bkColor_, color); }
Bk_Mode Software_Canvas::Set_Bk_Mode(Bk_Mode mode) { return std::exchange(bkMode_, mode); }

Font_Metrics Software_Canvas::Get_Text_Metrics() {
    const Raster_Font& f = Raster_Font_Of(font_);
    return Font_Metrics{f.cellWidth, f.cellHeight, 0};
}

void Software_Canvas::Put(int x, int y, std::uint32_t pixel) {
    const long long px = static_cast<long long>(x) + origin_.x;
    const long long py = static_cast<long long>(y) + origin_.y;
    if (px < clip_.left || px >= clip_.right || py < clip_.top || py >= clip_.bottom) return;
    target_.At(static_cast<int>(px), static_cast<int>(py)) = pixel;
    Touch(Rect{static_cast<int>(px), static_cast<int>(py), static_cast<int>(px) + 1, static_cast<int>(py) + 1});
}

void Software_Canvas::Touch(const Rect& device) { Add_Touched(touched_, device); }

Rect Software_Canvas::Take_Touched() { return std::exchange(touched_, Rect{}); }

void Software_Canvas::Fill_Span(Rect rect, std::uint32_t pixel) {
    const Rect device = Intersect(clip_, Rect{Clamp_To_Int(static_cast<long long>(rect.left) + origin_.x),
                                              Clamp_To_Int(static_cast<long long>(rect.top) + origin_.y),
                                              Clamp_To_Int(static_cast<long long>(rect.right) + origin_.x),
                                              Clamp_To_Int(static_cast<long long>(rect.bottom) + origin_.y)});
    if (Is_Empty(device)) return;
    Touch(device);
    for (int y = device.top; y < device.bottom; ++y) {
        std::fill_n(&target_.At(device.left, y), device.right - device.left, pixel);
    }
}

// FillRect: [left, right) x [top, bottom). A reversed axis is filled as PatBlt fills a
// negative extent: from right + 1 up to left included (likewise for top and bottom).
void Software_Canvas::Fill_Rect(const Rect& rect, Color color) {
    long long left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
    if (right < left) std::tie(left, right) = std::pair(right + 1, left + 1);
    if (bottom < top) std::tie(top, bottom) = std::pair(bottom + 1, top + 1);
    Fill_Span(Rect{Clamp_To_Int(left), Clamp_To_Int(top), Clamp_To_Int(right), Clamp_To_Int(bottom)}, Pixel_Of(color));
}

void Software_Canvas::Thin_Line(int x0, int y0, int x1, int y1, std::uint32_t pixel) {
    // Stop once the walk has left the clip area for good along its major axis.
    const bool xMajor = std::llabs(static_cast<long long>(x1) - x0) > std::llabs(static_cast<long long>(y1) - y0);
    const bool forward = xMajor ? x1 >= x0 : y1 >= y0;
    const long long limitLow = (xMajor ? clip_.left - origin_.x : clip_.top - origin_.y);
    const long long limitHigh = (xMajor ? clip_.right - origin_.x : clip_.bottom - origin_.y);
    Walk_Gdi_Line(x0, y0, x1, y1, [&](long long x, long long y) {
        const long long m = xMajor ? x : y;
        if (forward ? m >= limitHigh : m < limitLow) return false;
        Put(static_cast<int>(x), static_cast<int>(y), pixel);
        return true;
    });
}

// The round dot a wide pen leaves at a point: the pixels of the w x w square from
// (x - w / 2, y - w / 2) whose centres lie close enough to the square's centre,
// (2i + 1 - w)^2 + (2j + 1 - w)^2 <= w^2 - 4 for column i and row j, and the whole square
// for widths 1 and 2. So width 3 is a plus, widths 4 and 5 are the square without its corner
// pixels, width 6 loses three pixels at each corner, as GDI draws the round pen ends.
void Software_Canvas::Pen_Dot(int x, int y, int penWidth, std::uint32_t pixel) {
    const int w = penWidth;
    const int limit = w <= 2 ? 2 : w * w - 4;
    const int left = Clamp_To_Int(static_cast<long long>(x) - w / 2);
    const int top = Clamp_To_Int(static_cast<long long>(y) - w / 2);
    for (int j = 0; j < w; ++j) {
        for (int i = 0; i < w; ++i) {
            const int di = 2 * i + 1 - w;
            const int dj = 2 * j + 1 - w;
            if (di * di + dj * dj <= limit) Put(left + i, top + j, pixel);
        }
    }
}

// A line drawn with a wide solid pen (round ends, as CreatePen gives for a width above 1).
// A horizontal line covers the penWidth rows y - penWidth / 2 .. y - penWidth / 2 + penWidth - 1
// from x0 to x1, both end points included, plus the pen's round dot at each end: with width
// 2 that is rows y - 1 and y, columns min(x0, x1) - 1 .. max(x0, x1). A vertical line is the
// same with the axes swapped. A slanted line (which the panel never draws) is approximated
// by the pen's dot at every pixel of the thin line and at its end point.
void Software_Canvas::Wide_Segment(int x0, int y0, int x1, int y1, int penWidth, std::uint32_t pixel) {
    const int w = std::min(penWidth, MAX_PEN_WIDTH);
    // The band as (first, past the last) along the line and across it.
    const auto from = [](int a, int b) { return std::min(a, b); };
    const auto past = [](int a, int b) { return Clamp_To_Int(static_cast<long long>(std::max(a, b)) + 1); };
    const auto first_across = [w](int c) { return Clamp_To_Int(static_cast<long long>(c) - w / 2); };
    const auto past_across = [w](int c) { return Clamp_To_Int(static_cast<long long>(c) - w / 2 + w); };
    if (y0 == y1) {
        Fill_Span(Rect{from(x0, x1), first_across(y0), past(x0, x1), past_across(y0)}, pixel);
    } else if (x0 == x1) {
        Fill_Span(Rect{first_across(x0), from(y0, y1), past_across(x0), past(y0, y1)}, pixel);
    } else {
        Walk_Gdi_Line(x0, y0, x1, y1, [&](long long x, long long y) {
            Pen_Dot(static_cast<int>(x), static_cast<int>(y), w, pixel);
            return true;
        });
    }
    Pen_Dot(x0, y0, w, pixel);
    Pen_Dot(x1, y1, w, pixel);
}

void Software_Canvas::Line(int x0, int y0, int x1, int y1, int penWidth, Color color) {
    if (penWidth <= 1) {
        Thin_Line(x0, y0, x1, y1, Pixel_Of(color));  // width 0 is the one-pixel cosmetic pen
    } else {
        Wide_Segment(x0, y0, x1, y1, penWidth, Pixel_Of(color));
    }
}

// Rectangle with a solid brush and a solid pen. The corners are put in order first. The pen
// runs through the centres of the edge pixels: columns left and right - 1, rows top and
// bottom - 1, so that a width of 1 draws exactly those pixels; a wider pen spreads around
// them as a wide line does (width 2: one pixel outside and the edge pixel itself), with
// round corners. The brush fills [left + 1, right - 1) x [top + 1, bottom - 1) before the
// outline is drawn.
void Software_Canvas::Box(const Rect& rect, Color fillColor, Color penColor, int penWidth) {
    const int left = std::min(rect.left, rect.right);
    const int right = std::max(rect.left, rect.right);
    const int top = std::min(rect.top, rect.bottom);
    const int bottom = std::max(rect.top, rect.bottom);
    if (right == left || bottom == top) return;
    Fill_Span(Rect{left + 1, top + 1, right - 1, bottom - 1}, Pixel_Of(fillColor));
    const int w = std::max(penWidth, 1);
    const std::uint32_t pen = Pixel_Of(penColor);
    Wide_Segment(left, top, right - 1, top, w, pen);
    Wide_Segment(right - 1, top, right - 1, bottom - 1, w, pen);
    Wide_Segment(right - 1, bottom - 1, left, bottom - 1, w, pen);
    Wide_Segment(left, bottom - 1, left, top, w, pen);
}

void Software_Canvas::Draw_Run(int x, int y, std::string_view text, const Rect& bound, std::size_t underlined) {
    if (y < -FAR_AWAY || y > FAR_AWAY) return;  // nowhere near the frame
    const Raster_Font& font = Raster_Font_Of(font_);
    const std::uint32_t ink = Pixel_Of(textColor_);
    const std::uint32_t paper = Pixel_Of(bkColor_);
    const bool opaque = bkMode_ == Bk_Mode::Opaque;
    // The rows of the cells that can be seen (the same for every cell), as glyph rows.
    const long long deviceTop = static_cast<long long>(y) + origin_.y;
    const long long firstRow =
        std::max<long long>(std::max<long long>(y, bound.top) + origin_.y, clip_.top) - deviceTop;
    const long long pastRow =
        std::min<long long>(std::min<long long>(static_cast<long long>(y) + font.cellHeight, bound.bottom) + origin_.y,
                            clip_.bottom) -
        deviceTop;
    const auto width = static_cast<std::size_t>(target_.width);
    Rect drawn;  // the visible cells, added to the touched area once
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long long cellLeft = static_cast<long long>(x) + static_cast<long long>(i) * font.cellWidth;
        if (cellLeft >= bound.right || cellLeft >= FAR_AWAY) break;
        const int cx = static_cast<int>(cellLeft);
        if (cx + font.cellWidth <= bound.left) continue;
        // The columns of the cell that can be seen, as glyph columns.
        const long long deviceLeft = cellLeft + origin_.x;
        const long long firstCol =
            std::max<long long>(std::max<long long>(cellLeft, bound.left) + origin_.x, clip_.left) - deviceLeft;
        const long long pastCol =
            std::min<long long>(std::min<long long>(cellLeft + font.cellWidth, bound.right) + origin_.x, clip_.right) -
            deviceLeft;
        if (firstCol < pastCol && firstRow < pastRow) {
            Add_Touched(drawn, Rect{static_cast<int>(deviceLeft + firstCol), static_cast<int>(deviceTop + firstRow),
                                    static_cast<int>(deviceLeft + pastCol), static_cast<int>(deviceTop + pastRow)});
            const auto count = static_cast<int>(pastCol - firstCol);
            const std::uint32_t* glyph = &font.glyphRows[static_cast<std::size_t>(static_cast<unsigned char>(text[i])) *
                                                             static_cast<std::size_t>(font.cellHeight) +
                                                         static_cast<std::size_t>(firstRow)];
            std::uint32_t* first =
                &target_.At(static_cast<int>(deviceLeft + firstCol), static_cast<int>(deviceTop + firstRow));
            for (std::size_t row = 0, rows = static_cast<std::size_t>(pastRow - firstRow); row < rows; ++row) {
                const std::uint32_t bits = glyph[row] >> firstCol;
                if (bits != 0 || opaque) Draw_Glyph_Row(first + row * width, bits, count, ink, paper, opaque);
            }
        }
        if (i == underlined) {
            // The mnemonic underline: a one-pixel line one row below the baseline, from the
            // cell's left edge to one pixel short of the next cell.
            const int row = y + font.ascent + 1;
            if (row >= bound.top && row < bound.bottom) {
                Fill_Span(Rect{std::max(cx, bound.left), row, std::min(cx + font.cellWidth - 1, bound.right), row + 1}, ink);
            }
        }
    }
    Touch(drawn);
}

void Software_Canvas::Text_Out(int x, int y, std::string_view text) {
    Draw_Run(x, y, text, UNBOUNDED, std::string_view::npos);
}

// DrawTextA without format flags: each line starts at the rectangle's left edge, the first
// at its top, the next one font height lower; everything is clipped to the rectangle. A line
// ends at CR or LF, or at a pair of them (CR LF or LF CR). '&' is not drawn but underlines
// the character after it (the last such one in a line), "&&" draws one '&', an '&' just
// before a line break is dropped and one at the very end of the text is drawn.
void Software_Canvas::Draw_Text(const Rect& rect, std::string_view text) {
    const auto is_break = [](char c) { return c == '\r' || c == '\n'; };
    const int lineHeight = Raster_Font_Of(font_).cellHeight;
    long long top = rect.top;
    std::size_t pos = 0;
    while (pos < text.size() && top < rect.bottom) {
        std::string visible;
        std::size_t underlined = std::string_view::npos;
        while (pos < text.size() && !is_break(text[pos])) {
            if (text[pos] == '&' && pos + 1 < text.size()) {
                ++pos;
                if (is_break(text[pos])) break;
                if (text[pos] != '&') underlined = visible.size();
            }
            visible.push_back(text[pos++]);
        }
        if (pos < text.size()) {
            const char first = text[pos++];
            if (pos < text.size() && is_break(text[pos]) && text[pos] != first) ++pos;
        }
        Draw_Run(rect.left, static_cast<int>(top), visible, rect, underlined);
        top += lineHeight;
    }
}

bool Software_Canvas::Picture_Size(const Picture& picture, int& width, int& height) {
    const Bitmap* bitmap = pictures_.Find(picture);
    if (bitmap == nullptr) return false;
    width = bitmap->width;
    height = bitmap->height;
    return true;
}

namespace {

// One row of a blit: the raster operation applied to `count` destination pixels, the source
// pixel of each given by source(i). The operation is chosen once per row so that the loops
// stay simple enough for the compiler to vectorise.
template <typename Source>
void Blit_Row(Rop rop, std::uint32_t* destination, std::size_t count, Source source) {
    switch (rop) {
        case Rop::SrcInvert:
            for (std::size_t i = 0; i < count; ++i) destination[i] = (source(i) ^ destination[i]) & 0xFFFFFFu;
            return;
        case Rop::SrcAnd:
            for (std::size_t i = 0; i < count; ++i) destination[i] = source(i) & destination[i];
            return;
        case Rop::SrcCopy: break;
    }
    for (std::size_t i = 0; i < count; ++i) destination[i] = source(i);
}

}  // namespace

// BitBlt from a memory device context holding the picture: only the part of the source
// rectangle that lies on the picture is copied. A monochrome picture is expanded with this
// canvas's colours: 0-bits (black) in the text colour, 1-bits (white) in the background
// colour.
bool Software_Canvas::Blit(const Picture& picture, int x, int y, int width, int height, Rop rop) {
    const Bitmap* bitmap = pictures_.Find(picture);
    if (bitmap == nullptr) return false;
    const int w = std::min(width, bitmap->width);
    const int h = std::min(height, bitmap->height);
    if (w <= 0 || h <= 0) return true;
    // The destination rectangle in framebuffer coordinates, clipped; the source follows it.
    const long long left = static_cast<long long>(x) + origin_.x;
    const long long top = static_cast<long long>(y) + origin_.y;
    const long long x0 = std::max<long long>(left, clip_.left);
    const long long x1 = std::min<long long>(left + w, clip_.right);
    const long long y0 = std::max<long long>(top, clip_.top);
    const long long y1 = std::min<long long>(top + h, clip_.bottom);
    if (x0 >= x1 || y0 >= y1) return true;
    const auto count = static_cast<std::size_t>(x1 - x0);
    const auto pictureWidth = static_cast<std::size_t>(bitmap->width);
    const std::uint32_t zero = Pixel_Of(textColor_);
    const std::uint32_t one = Pixel_Of(bkColor_);
    Touch(Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
    for (long long py = y0; py < y1; ++py) {
        const std::size_t first = static_cast<std::size_t>(py - top) * pictureWidth + static_cast<std::size_t>(x0 - left);
        std::uint32_t* row = &target_.At(static_cast<int>(x0), static_cast<int>(py));
        if (bitmap->monochrome) {
            const std::uint8_t* bits = bitmap->bits.data() + first;
            Blit_Row(rop, row, count, [bits, zero, one](std::size_t i) { return bits[i] != 0 ? one : zero; });
        } else {
            const std::uint32_t* pixels = bitmap->pixels.data() + first;
            Blit_Row(rop, row, count, [pixels](std::size_t i) { return pixels[i]; });
        }
    }
    return true;
}

Rect Software_Canvas_Pool::Take_Touched() {
    Rect touched = std::exchange(released_, Rect{});
    for (auto& slot : slots_) {
        if (slot->has_value()) Add_Touched(touched, (*slot)->Take_Touched());
    }
    return touched;
}

Software_Canvas* Software_Canvas_Pool::Acquire() {
    for (auto& slot : slots_) {
        if (!slot->has_value()) return &slot->emplace(target_, pictures_, origin_);
    }
    slots_.push_back(std::make_unique<std::optional<Software_Canvas>>());
    return &slots_.back()->emplace(target_, pictures_, origin_);
}

void Software_Canvas_Pool::Release(const Canvas* canvas) {
    for (auto& slot : slots_) {
        if (slot->has_value() && &**slot == canvas) {
            Add_Touched(released_, (*slot)->Take_Touched());
            slot->reset();
            return;
        }
    }
}

// A part of a picture; beside the canvas rather than the PNG writer, since a lesson's
// replay crops the display in builds that write no PNG (the web page).
Framebuffer Crop(const Framebuffer& frame, Rect area) {
    const int left = std::max(area.left, 0), top = std::max(area.top, 0);
    const int right = std::min(area.right, frame.width), bottom = std::min(area.bottom, frame.height);
    if (right <= left || bottom <= top) return {};
    Framebuffer part(right - left, bottom - top, 0);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) part.At(x - left, y - top) = frame.At(x, y);
    }
    return part;
}

}  // namespace m47
