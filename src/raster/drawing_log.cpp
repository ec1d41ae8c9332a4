/*
 * Turns drawing calls into records and later plays them back through a Software_Canvas. Each
 * drawing method of a Recording_Canvas works out which framebuffer pixels the call may change,
 * gives up when there are none, fills the slot Begin hands out and ends with Keep. Keep counts the
 * slot, drops what it covers, and replays or compacts a log that has grown. Arguments are stored
 * in canvas coordinates with the origin, so Draw can repeat the call as it was made. The canvases
 * of one log share its slots, so their drawings keep one common order.
 */
#include "raster/drawing_log.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

#include "raster/fonts.h"

namespace m47 {

namespace {

constexpr int MAX_PEN_WIDTH = 1024;  // as the software canvas draws wider pens

// The footprint of a dropped drawing: no rectangle on a framebuffer contains it.
constexpr Rect DROPPED{0, 0, INT_MAX, INT_MAX};

// Footprints are cut to the framebuffer, so the two far edges are enough to tell a dropped slot.
bool Is_Dropped(const Rect& r) { return r.right == INT_MAX && r.bottom == INT_MAX; }

bool Is_Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Shared edges count as inside, so a drawing repeated over the same area drops the earlier one. A
// DROPPED footprint reaches past what any drawing covers, so no slot is dropped, and live_
// lowered, twice.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A rectangle in canvas coordinates (64-bit, so that far-away arguments do not overflow)
// moved to the framebuffer and cut to it; empty when nothing of it is on the framebuffer.
Rect On_Frame(long long left, long long top, long long right, long long bottom, Point origin, const Framebuffer& f) {
    // A rectangle from -10 to 30 on a canvas with origin 4 becomes -6 to 34 and is cut to 0 to 34.
    const long long l = std::max<long long>(left + origin.x, 0);
    const long long t = std::max<long long>(top + origin.y, 0);
    const long long r = std::min<long long>(right + origin.x, f.width);
    const long long b = std::min<long long>(bottom + origin.y, f.height);
    if (r <= l || b <= t) return Rect{};
    return Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
}

}  // namespace

// Holds the state a device context would have and copies it into each drawing, so a later change
// of font or colour leaves the drawings already noted as they were.
class Drawing_Log::Recording_Canvas final : public Canvas {
public:
    Recording_Canvas(Drawing_Log& log, Point origin) : log_(log), origin_(origin) {}

    // False once released; the object stays in canvases_ for Acquire to hand out again.
    bool in_use = true;

    Font Select_Font(Font font) override { return std::exchange(font_, font); }
    Color Set_Text_Color(Color color) override { return std::exchange(textColor_, color); }
    Color Set_Bk_Color(Color color) override { return std::exchange(bkColor_, color); }
    Bk_Mode Set_Bk_Mode(Bk_Mode mode) override { return std::exchange(bkMode_, mode); }

    Font_Metrics Get_Text_Metrics() override {
        const Raster_Font& f = Raster_Font_Of(font_);
        return Font_Metrics{f.cellWidth, f.cellHeight, 0};
    }

    void Fill_Rect(const Rect& rect, Color color) override {
        // A reversed axis as the software canvas fills it: from right + 1 up to left included.
        long long left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
        // The pair is built from the old values before tie assigns either. Left 10 and right 4
        // become 5 and 11, which is columns 5 to 10.
        if (right < left) std::tie(left, right) = std::pair(right + 1, left + 1);
        if (bottom < top) std::tie(top, bottom) = std::pair(bottom + 1, top + 1);
        const Rect area = On_Frame(left, top, right, bottom, origin_, log_.target_);
        if (Is_Empty(area)) return;
        Drawing& d = Begin(Drawing::Kind::Fill, area);
        d.rect = rect;
        d.color = color;
        d.covers = area;
        log_.Keep();
    }

    void Line(int x0, int y0, int x1, int y1, int penWidth, Color color) override {
        // A generous bound. Too large a footprint only makes the line harder to drop, while too
        // small a one could drop a line that still shows.
        const long long reach = std::clamp(penWidth, 1, MAX_PEN_WIDTH) + 1;
        const Rect area = On_Frame(std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max<long long>(x0, x1) + reach,
                                   std::max<long long>(y0, y1) + reach, origin_, log_.target_);
        if (Is_Empty(area)) return;
        Drawing& d = Begin(Drawing::Kind::Line, area);
        d.rect = Rect{x0, y0, x1, y1};
        d.penWidth = penWidth;
        d.color = color;
        log_.Keep();
    }

    void Box(const Rect& rect, Color fillColor, Color penColor, int penWidth) override {
        const long long left = std::min(rect.left, rect.right);
        const long long right = std::max(rect.left, rect.right);
        const long long top = std::min(rect.top, rect.bottom);
        const long long bottom = std::max(rect.top, rect.bottom);
        if (right == left || bottom == top) return;
        // The pen runs through the edge pixels and spreads w / 2 outwards on the top and left
        // edges, w - 1 - w / 2 on the others, its ends included; the brush fills the inside.
        // Up to a width of 2 the pen's ends are whole squares, so every pixel of that area is
        // set; a wider pen's round ends leave the outer corners, and only the rectangle is.
        const int w = std::clamp(penWidth, 1, MAX_PEN_WIDTH);
        // Width 1 gives 0 and 0, width 2 gives 1 and 0, width 3 gives 1 and 1. A box from 10 to 20
        // with a pen of 2 thus covers 9 to 20.
        const long long out = w / 2;
        const long long in = w - 1 - w / 2;
        const Rect area = On_Frame(left - out, top - out, right + in, bottom + in, origin_, log_.target_);
        if (Is_Empty(area)) return;
        Drawing& d = Begin(Drawing::Kind::Box, area);
        d.rect = rect;
        d.color = fillColor;
        d.penColor = penColor;
        d.penWidth = penWidth;
        d.covers = w <= 2 ? area : On_Frame(left, top, right, bottom, origin_, log_.target_);
        log_.Keep();
    }

    void Text_Out(int x, int y, std::string_view text) override {
        const Raster_Font& f = Raster_Font_Of(font_);
        const Rect area = On_Frame(x, y, x + static_cast<long long>(text.size()) * f.cellWidth,
                                   static_cast<long long>(y) + f.cellHeight, origin_, log_.target_);
        if (Is_Empty(area)) return;
        Drawing& d = Begin(Drawing::Kind::Text_Out, area);
        d.rect = Rect{x, y, 0, 0};
        // Copied, since the view's characters need not outlive this call.
        d.text.assign(text);
        log_.Keep();
    }

    void Draw_Text(const Rect& rect, std::string_view text) override {
        // Everything it draws lies inside the rectangle.
        const Rect area = On_Frame(rect.left, rect.top, rect.right, rect.bottom, origin_, log_.target_);
        if (Is_Empty(area) || text.empty()) return;
        Drawing& d = Begin(Drawing::Kind::Draw_Text, area);
        d.rect = rect;
        d.text.assign(text);
        log_.Keep();
    }

    bool Picture_Size(const Picture& picture, int& width, int& height) override {
        const Bitmap* bitmap = log_.pictures_.Find(picture);
        if (bitmap == nullptr) return false;
        width = bitmap->width;
        height = bitmap->height;
        return true;
    }

    // The answer is given now, not at the replay: false means the picture was not found, while one
    // wholly off the framebuffer returns true and notes nothing.
    bool Blit(const Picture& picture, int x, int y, int width, int height, Rop rop) override {
        const Bitmap* bitmap = log_.pictures_.Find(picture);
        if (bitmap == nullptr) return false;
        const int w = std::min(width, bitmap->width);
        const int h = std::min(height, bitmap->height);
        if (w <= 0 || h <= 0) return true;
        const Rect area = On_Frame(x, y, static_cast<long long>(x) + w, static_cast<long long>(y) + h, origin_, log_.target_);
        if (Is_Empty(area)) return true;
        Drawing& d = Begin(Drawing::Kind::Blit, area);
        d.rect = Rect{x, y, width, height};
        d.picture = picture;
        d.rop = rop;
        // Other raster operations may mix in the pixel already there, so what lies beneath them
        // has to stay in the log.
        if (rop == Rop::SrcCopy) d.covers = area;
        log_.Keep();
        return true;
    }

    void Reset(Point origin) {
        origin_ = origin;
        font_ = Font::Default;
        textColor_ = COLOR_BLACK;
        bkColor_ = COLOR_WHITE;
        bkMode_ = Bk_Mode::Opaque;
        in_use = true;
    }

private:
    // The slot may hold an older drawing, so covers is cleared; a leftover could drop drawings
    // that still show. Fields set neither here nor by the caller keep old values, which Draw does
    // not read for that kind.
    Drawing& Begin(Drawing::Kind kind, const Rect& footprint) {
        Drawing& d = log_.Next_Slot();
        d.kind = kind;
        d.font = font_;
        d.bkMode = bkMode_;
        d.textColor = textColor_;
        d.bkColor = bkColor_;
        d.origin = origin_;
        d.footprint = footprint;
        d.covers = Rect{};
        return d;
    }

    Drawing_Log& log_;
    Point origin_;
    Font font_ = Font::Default;
    Color textColor_ = COLOR_BLACK;
    Color bkColor_ = COLOR_WHITE;
    Bk_Mode bkMode_ = Bk_Mode::Opaque;
};

Drawing_Log::Drawing_Log(Framebuffer& target, const Picture_Store& pictures, std::function<void(const Rect&)> drawn)
    : target_(target), pictures_(pictures), drawn_(std::move(drawn)) {}

// Defined here because canvases_ can destroy a Recording_Canvas only where that class is complete.
// Drawings still held are discarded, not drawn.
Drawing_Log::~Drawing_Log() = default;

// The canvases are held by pointer, so one handed out stays valid when the vector grows.
Canvas* Drawing_Log::Acquire(Point origin) {
    for (auto& c : canvases_) {
        if (!c->in_use) {
            c->Reset(origin);
            return c.get();
        }
    }
    canvases_.push_back(std::make_unique<Recording_Canvas>(*this, origin));
    return canvases_.back().get();
}

bool Drawing_Log::Release(const Canvas* canvas) {
    for (auto& c : canvases_) {
        // The exchange yields the earlier in_use, so a second release returns false.
        if (c.get() == canvas) return std::exchange(c->in_use, false);
    }
    return false;
}

Drawing_Log::Drawing& Drawing_Log::Next_Slot() {
    if (count_ == kept_.size()) {
        kept_.emplace_back();
        footprints_.emplace_back();
    }
    return kept_[count_];
}

// The slot from Next_Slot must be filled before this call. The search stops short of count_, so a
// drawing cannot drop itself.
void Drawing_Log::Keep() {
    const Rect covers = kept_[count_].covers;
    if (!Is_Empty(covers)) {
        // Every drawing before it that lies inside what it covers can no longer show.
        for (std::size_t i = 0; i < count_; ++i) {
            if (Contains(covers, footprints_[i])) {
                footprints_[i] = DROPPED;
                --live_;
            }
        }
    }
    footprints_[count_] = kept_[count_].footprint;
    ++count_;
    ++live_;
    // The new drawing is already counted, so the replay that the 33rd live one sets off includes
    // it.
    if (live_ > MAX_KEPT) {
        Replay();
    } else if (count_ - live_ > live_) {
        // Keeps the slots in use at 64 or fewer between calls. Three drawings covered by a fourth
        // give count_ 4 and live_ 1; 3 is more than 1, so the log shrinks to one slot.
        Compact();
    }
}

// The dropped slots move behind the log, keeping their storage for later drawings.
void Drawing_Log::Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        if (Is_Dropped(footprints_[i])) continue;
        if (kept != i) {
            // The swap sends the dropped slot back with its string storage. Its footprint can be
            // left behind, as Keep writes that entry anew before the slot counts again.
            std::swap(kept_[kept], kept_[i]);
            footprints_[kept] = footprints_[i];
        }
        ++kept;
    }
    count_ = kept;
}

void Drawing_Log::Draw(const Drawing& d) {
    Software_Canvas dc(target_, pictures_, d.origin);
    dc.Select_Font(d.font);
    dc.Set_Text_Color(d.textColor);
    dc.Set_Bk_Color(d.bkColor);
    dc.Set_Bk_Mode(d.bkMode);
    switch (d.kind) {
        case Drawing::Kind::Fill: dc.Fill_Rect(d.rect, d.color); break;
        case Drawing::Kind::Line: dc.Line(d.rect.left, d.rect.top, d.rect.right, d.rect.bottom, d.penWidth, d.color); break;
        case Drawing::Kind::Box: dc.Box(d.rect, d.color, d.penColor, d.penWidth); break;
        case Drawing::Kind::Text_Out: dc.Text_Out(d.rect.left, d.rect.top, d.text); break;
        case Drawing::Kind::Draw_Text: dc.Draw_Text(d.rect, d.text); break;
        case Drawing::Kind::Blit: dc.Blit(d.picture, d.rect.left, d.rect.top, d.rect.right, d.rect.bottom, d.rop); break;
    }
    // The callback gets the area the canvas reports, not the noted footprint, which may be larger.
    const Rect touched = dc.Take_Touched();
    if (drawn_ && !Is_Empty(touched)) drawn_(touched);
}

// Only the counts are reset; the slots and their strings stay allocated for later drawings.
void Drawing_Log::Replay() {
    const std::size_t count = std::exchange(count_, 0);
    live_ = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!Is_Dropped(footprints_[i])) Draw(kept_[i]);
    }
}

}  // namespace m47
