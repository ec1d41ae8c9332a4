/*
 * Carries out the core's drawing on a framebuffer, at once on software canvases or later through a
 * log, and gathers the rectangles touched. Both ways end in Add_Dirty: direct drawing when a key
 * is painted or a canvas released, logged drawing through the callback given to the log. Frame and
 * Take_Dirty_Rects replay the log first, so that waiting drawing is in what they return. Key
 * windows are stored in client coordinates and shifted by clientTop_ on the way to or from
 * framebuffer points.
 */
#include "framebuffer/framebuffer_host.h"

#include <utility>

#include "panel/keys.h"
#include "panel/pictures.h"
#include "shell/lifecycle.h"

namespace m47 {

namespace {

constexpr std::uint32_t WINDOW_BACKGROUND = 0x808080;  // the stock gray brush

}  // namespace

int Key_Window_Of(int key) { return Is_Arrow_Key(key) ? KEY_ARROWS : key; }

// Members are built in the order they are declared, so frame_ must stay ahead of dirty_, canvases_
// and log_, which are set up from it.
Framebuffer_Host::Framebuffer_Host(Instrument& instrument, int clientWidth, int clientHeight, int clientTop)
    : in_(instrument),
      clientTop_(clientTop),
      frame_(clientWidth, clientTop + clientHeight, WINDOW_BACKGROUND),
      canvases_(frame_, Embedded_Pictures(), Point{0, clientTop}),
      log_(frame_, Embedded_Pictures(), [this](const Rect& r) { Add_Dirty(r); }) {}

Framebuffer& Framebuffer_Host::Frame() {
    log_.Replay();
    return frame_;
}

const Framebuffer& Framebuffer_Host::Frame() const {
    log_.Replay();
    return frame_;
}

void Framebuffer_Host::Defer_Drawing(bool on) {
    // What waits is drawn before the switch, so that later direct drawing lands on top of it.
    if (!on) log_.Replay();
    deferred_ = on;
}

Canvas* Framebuffer_Host::Acquire_Canvas() {
    return deferred_ ? log_.Acquire(Point{0, clientTop_}) : canvases_.Acquire();
}

// The pointer leads into keys_ and holds only until another key window is created.
const Key_Window_Spec* Framebuffer_Host::Find(int controlId) const {
    for (const Key_Window_Spec& k : keys_) {
        if (k.controlId == controlId) return &k;
    }
    return nullptr;
}

Rect Framebuffer_Host::Key_Rect(int controlId) const {
    const Key_Window_Spec* k = Find(controlId);
    const Rect r = k ? k->rect : Rect{};
    return Rect{r.left, r.top + clientTop_, r.right, r.bottom + clientTop_};
}

int Framebuffer_Host::Key_At(Point point) const {
    const Point p{point.x, point.y - clientTop_};
    for (const Key_Window_Spec& k : keys_) {
        if (p.x >= k.rect.left && p.x < k.rect.right && p.y >= k.rect.top && p.y < k.rect.bottom) return k.controlId;
    }
    return 0;
}

Point Framebuffer_Host::Press_Point(int key) const {
    if (Key_Window_Of(key) != KEY_ARROWS) return Point{};
    const Rect r = Key_Rect(KEY_ARROWS);
    const Point a = Arrow_Point(key);
    return Point{r.left + a.x, r.top + a.y};
}

// The canvas has its origin at the key's top left corner, so the key is drawn in its own
// coordinates in both modes.
void Framebuffer_Host::Paint_Key(const Key_Window_Spec& key, const Draw_Item& item) {
    const Point origin{key.rect.left, key.rect.top + clientTop_};
    if (deferred_) {
        Canvas* dc = log_.Acquire(origin);
        Instrument_Draw_Key(*this, in_, *dc, item);
        log_.Release(dc);
        return;
    }
    Software_Canvas dc(frame_, Embedded_Pictures(), origin);
    Instrument_Draw_Key(*this, in_, dc, item);
    Add_Dirty(dc.Take_Touched());
}

void Framebuffer_Host::Release_Canvas(Canvas* canvas) {
    // The log is asked first, whatever deferred_ says now, because the mode may have changed since
    // the canvas was acquired.
    if (log_.Release(canvas)) return;
    if (auto* dc = dynamic_cast<Software_Canvas*>(canvas)) Add_Dirty(dc->Take_Touched());
    canvases_.Release(canvas);
}

void Framebuffer_Host::Add_Dirty(Rect r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Joined with every rectangle it overlaps or touches, until it meets none.
    for (std::size_t i = 0; i < dirty_.size();) {
        const Rect& d = dirty_[i];
        if (d.left <= r.right && r.left <= d.right && d.top <= r.bottom && r.top <= d.bottom) {
            // d refers into dirty_, so it is joined to r before the erase makes it invalid.
            Add_Touched(r, d);
            dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(i));
            // r has grown and may now meet rectangles already passed, so the search starts again;
            // it ends because each join removes one entry. With 0..10 and 20..30 listed, a new
            // 10..20 in the same rows touches both and leaves 0..30.
            i = 0;
        } else {
            ++i;
        }
    }
    dirty_.push_back(r);
    if (dirty_.size() > MAX_DIRTY_RECTS) {
        Rect all;
        for (const Rect& d : dirty_) Add_Touched(all, d);
        dirty_.assign(1, all);
    }
}

void Framebuffer_Host::Draw_Key(int controlId, bool selected, Point pointer) {
    const Key_Window_Spec* key = Find(controlId);
    if (key == nullptr) return;
    // Stored before painting, so that Pointer_Screen_Position already gives this point while the
    // key is drawn.
    pointer_ = pointer;
    Paint_Key(*key, Key_Window_Item(*key, selected, false));
}

void Framebuffer_Host::Update_Key_Window(int controlId) {
    if (const Key_Window_Spec* key = Find(controlId)) Paint_Key(*key, Key_Window_Item(*key, false, true));
}

std::vector<Rect> Framebuffer_Host::Take_Dirty_Rects() {
    log_.Replay();
    // Canvases still held have not been released into the list yet.
    Add_Dirty(canvases_.Take_Touched());
    return std::exchange(dirty_, {});
}

// Empties the same list as Take_Dirty_Rects, so a change is reported by whichever of the two is
// called first.
Rect Framebuffer_Host::Take_Dirty() {
    Rect all;
    for (const Rect& r : Take_Dirty_Rects()) Add_Touched(all, r);
    return all;
}

}  // namespace m47
