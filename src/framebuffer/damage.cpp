/*
 * Finds where a new picture differs from the one last shown and brings the shown copy up to date.
 * For each drawn area, Changed_Rects_In clips it, marks the rows that differ, walks it in bands of
 * squares and joins the boxes that Diff_Box finds. Take_Changed_Rects compares all areas before it
 * copies anything, so the copying cannot hide a change from a later area. Rectangles are
 * half-open: right and bottom lie just outside.
 */
#include "framebuffer/damage.h"

#include <algorithm>
#include <cstring>

namespace m47 {

namespace {

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty rectangle is left out rather than joined, as its corner would stretch the result; this
// lets callers start a sum from Rect{}.
Rect Union(const Rect& a, const Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Rows follow each other without padding. The point must lie inside the frame, which
// Changed_Rects_In ensures by clipping first.
const std::uint32_t* Row(const Framebuffer& f, int x, int y) {
    return f.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x);
}
std::uint32_t* Row(Framebuffer& f, int x, int y) {
    return f.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x);
}

// The bounding box of the pixels of `area` that differ, looking only at the rows that
// `differs` marks (indexed from `firstRow`).
Rect Diff_Box(const Framebuffer& now, const Framebuffer& shown, const Rect& area, const std::vector<char>& differs,
              int firstRow) {
    Rect box;
    const std::size_t width = static_cast<std::size_t>(area.Width());
    for (int y = area.top; y < area.bottom; ++y) {
        if (!differs[static_cast<std::size_t>(y - firstRow)]) continue;
        const std::uint32_t* a = Row(now, area.left, y);
        const std::uint32_t* b = Row(shown, area.left, y);
        // A marked row differs somewhere in the whole area, perhaps not in this square. Skipping
        // equal rows also guarantees a differing pixel for the two scans below, which have no
        // other bound.
        if (std::memcmp(a, b, width * sizeof *a) == 0) continue;
        std::size_t first = 0, last = width;
        while (a[first] == b[first]) ++first;
        while (a[last - 1] == b[last - 1]) --last;
        // With area.left 16 and pixels 3 and 7 of the row differing, first is 3 and last is 8,
        // giving 19 to 24.
        box = Union(box, Rect{area.left + static_cast<int>(first), y, area.left + static_cast<int>(last), y + 1});
    }
    return box;
}

// Both frames must have the same size and r must lie inside them.
void Copy(const Framebuffer& from, Framebuffer& to, const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(Row(to, r.left, y), Row(from, r.left, y), static_cast<std::size_t>(r.Width()) * sizeof(std::uint32_t));
    }
}

// The changed rectangles of one area, added to `done`.
void Changed_Rects_In(const Framebuffer& now, const Framebuffer& shown, Rect within, std::vector<Rect>& done) {
    within = Rect{std::max(within.left, 0), std::max(within.top, 0), std::min(within.right, now.width),
                  std::min(within.bottom, now.height)};
    if (Empty(within)) return;

    // Most rows of the part drawn on are as they were: one comparison of each row finds
    // those that are not, and only they are looked at square by square.
    std::vector<char> differs(static_cast<std::size_t>(within.Height()));
    const std::size_t span = static_cast<std::size_t>(within.Width()) * sizeof(std::uint32_t);
    for (int y = within.top; y < within.bottom; ++y) {
        differs[static_cast<std::size_t>(y - within.top)] =
            std::memcmp(Row(now, within.left, y), Row(shown, within.left, y), span) != 0;
    }

    std::vector<Rect> open;  // rectangles that reach the bottom of the row of squares above
    // Squares sit on a grid fixed to the frame, not to the area: a left edge of 37 starts at
    // column 32, and the first square is then cut to 37..48.
    const int firstColumn = within.left / DAMAGE_TILE * DAMAGE_TILE;
    for (int ty = within.top / DAMAGE_TILE * DAMAGE_TILE; ty < within.bottom; ty += DAMAGE_TILE) {
        const int top = std::max(ty, within.top), bottom = std::min(ty + DAMAGE_TILE, within.bottom);
        const bool any = std::any_of(differs.begin() + (top - within.top), differs.begin() + (bottom - within.top),
                                     [](char d) { return d != 0; });
        // An unchanged band separates what is above from what is below, so the open rectangles can
        // grow no further.
        if (!any) {
            done.insert(done.end(), open.begin(), open.end());
            open.clear();
            continue;
        }
        // Changed squares side by side join into one run.
        std::vector<Rect> runs;
        Rect run;
        for (int tx = firstColumn; tx < within.right; tx += DAMAGE_TILE) {
            const Rect box = Diff_Box(now, shown, Rect{std::max(tx, within.left), top, std::min(tx + DAMAGE_TILE, within.right), bottom},
                                      differs, within.top);
            if (!Empty(box)) {
                // Boxes of neighbouring squares join even with unchanged pixels between them: 3..5
                // and 20..22 become 3..22. A square without changes ends the run.
                run = Union(run, box);
            } else if (!Empty(run)) {
                runs.push_back(run);
                run = Rect{};
            }
        }
        // A run that reaches the right edge has no unchanged square after it to end it.
        if (!Empty(run)) runs.push_back(run);
        // A run joins the rectangle above it that it overlaps across.
        std::vector<Rect> next;
        for (const Rect& r : runs) {
            const auto above = std::find_if(open.begin(), open.end(),
                                            [&](const Rect& o) { return o.left < r.right && r.left < o.right; });
            if (above != open.end()) {
                next.push_back(Union(*above, r));
                // Each open rectangle is taken by one run at most; a second run below the same
                // rectangle starts its own.
                open.erase(above);
            } else {
                next.push_back(r);
            }
        }
        // What is still in open was met by no run of this band and is finished.
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
}

}  // namespace

std::vector<Rect> Take_Changed_Rects(const Framebuffer& now, Framebuffer& shown, const std::vector<Rect>& drawn) {
    // Rows of different widths do not line up, so nothing can be compared.
    if (shown.width != now.width || shown.height != now.height) {
        shown = now;
        return {Rect{0, 0, now.width, now.height}};
    }
    std::vector<Rect> done;
    for (const Rect& area : drawn) Changed_Rects_In(now, shown, area, done);
    // The 33rd rectangle turns the list into one box. It may take in pixels outside the drawn
    // areas; they are copied and reported alike.
    if (static_cast<int>(done.size()) > DAMAGE_MAX_RECTS) {
        Rect all;
        for (const Rect& r : done) all = Union(all, r);
        done.assign(1, all);
    }
    for (const Rect& r : done) Copy(now, shown, r);
    return done;
}

}  // namespace m47
