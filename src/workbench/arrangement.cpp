/*
 * Works out where each part of the instrument's picture is shown, and moves points, rectangles and
 * pixels between the two layouts. Arrange_Picture builds the result the other functions read: in
 * portrait a list of pieces, each moved without scaling, in landscape an empty list, which they
 * take to mean that both pictures share the same coordinates. Arrange_Into then copies pixels
 * along those pieces, while the point and rectangle functions apply the same offsets to input and
 * redraw areas. Fit_Side_By_Side stands apart from the pieces and deals only with sizes.
 */
#include "workbench/arrangement.h"

#include <algorithm>

#include "panel/outputs.h"
#include "workbench/lesson_bar.h"

namespace m47::workbench {

namespace {

// Rectangles that do not meet give a negative width or height here, so callers test the result
// with Empty before they use it.
Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool Empty(const Rect& r) { return r.Width() <= 0 || r.Height() <= 0; }

// The panel picture cut to the display and the keys, with PORTRAIT_MARGIN beside them.
Rect Keys_Cut(const Panel_Layout& l) {
    // The cut spans the outermost of display and keys and keeps the panel's full height. With the
    // display at 40 and the first function key at 30, the left edge is 30 - 6 = 24, unless the
    // panel itself starts further right: the clamps below keep the margin from reaching past the
    // panel.
    int left = std::min(l.DisplayLeft, l.FunctionKey[1].x);
    int right = std::max({l.DisplayLeft + l.DisplayWidth, l.ArrowLeft + ARROWS_SIZE, l.OkKey.x + OK_KEY_WIDTH,
                          l.FunctionKey[6].x + FUNCTION_KEY_WIDTH});
    left = std::max(l.PanelLeft, left - PORTRAIT_MARGIN);
    right = std::min(l.PanelLeft + l.PanelWidth, right + PORTRAIT_MARGIN);
    return Rect{left, l.PanelTop, right, l.PanelTop + l.PanelHeight};
}

}  // namespace

Arrangement Arrangement_For(int screenWidth, int screenHeight) {
    return screenHeight > screenWidth ? Arrangement::Portrait : Arrangement::Landscape;
}

Picture_Arrangement Arrange_Picture(Arrangement arrangement, const Panel_State& panel, Client_Size natural,
                                    int barHeight) {
    Picture_Arrangement a;
    a.arrangement = arrangement;
    const Panel_Layout& l = panel.layout;
    if (arrangement == Arrangement::Landscape) {
        a.size = natural;
        a.lessonBar = Lesson_Bar::Area(l, 0);
        if (barHeight > 0) a.lessonBar.bottom = a.lessonBar.top + barHeight;  // an exercise's is taller
        return a;
    }
    const Rect cut = Keys_Cut(l);
    const int width = cut.Width();
    // The panel goes first, at the origin, and its width becomes the width of the whole arranged
    // picture; the rows below are wrapped and centred within it.
    a.pieces.push_back(Picture_Piece{cut, Point{0, 0}});
    int y = cut.Height();
    if (barHeight > 0) {
        a.lessonBar = Rect{0, y + PORTRAIT_GAP, width, y + PORTRAIT_GAP + barHeight};
        y = a.lessonBar.bottom;
    }
    // The rest in rows under it, left to right and each row centred: the four relays side
    // by side, the terminal, the two output boxes.
    const Rect rest[] = {
        Relay_Rect(panel, 1), Relay_Rect(panel, 2), Relay_Rect(panel, 3), Relay_Rect(panel, 4),
        Rect{l.TerminalLeft, l.TerminalTop, l.TerminalLeft + panel.pictures.terminalWidth,
             l.TerminalTop + panel.pictures.terminalHeight},
        Output_Box_Rect(panel, 1),
        Output_Box_Rect(panel, 2),
    };
    y += PORTRAIT_GAP;
    std::size_t rowStart = a.pieces.size();
    int x = PORTRAIT_MARGIN, rowHeight = 0;
    const auto end_row = [&] {
        // x stands one gap past the row's last piece, so the gap is added back before the free
        // space is halved. In a width of 400, one piece 100 wide leaves x at 6 + 100 + 8 = 114,
        // and the shift is (400 - 6 - 114 + 8) / 2 = 144: the piece runs from 150 to 250. A row
        // wider than the room is not moved left.
        const int shift = (width - PORTRAIT_MARGIN - x + PORTRAIT_GAP) / 2;
        for (std::size_t i = rowStart; i < a.pieces.size(); ++i) a.pieces[i].to.x += std::max(shift, 0);
        rowStart = a.pieces.size();
        y += rowHeight + PORTRAIT_GAP;
        x = PORTRAIT_MARGIN;
        rowHeight = 0;
    };
    for (const Rect& r : rest) {
        if (Empty(r)) continue;
        // The first test lets a piece too wide for any row still have a row of its own, and keeps
        // an empty row from being closed.
        if (x > PORTRAIT_MARGIN && x + r.Width() > width - PORTRAIT_MARGIN) end_row();
        a.pieces.push_back(Picture_Piece{r, Point{x, y}});
        x += r.Width() + PORTRAIT_GAP;
        rowHeight = std::max(rowHeight, r.Height());
    }
    if (x > PORTRAIT_MARGIN) end_row();
    // y already includes the gap after the last row, which gives way to the bottom margin.
    a.size = Client_Size{width, y - PORTRAIT_GAP + PORTRAIT_MARGIN};
    return a;
}

std::optional<Point> Arranged_To_Instrument(const Picture_Arrangement& a, Point p) {
    if (a.pieces.empty()) {
        if (p.x < 0 || p.y < 0 || p.x >= a.size.width || p.y >= a.size.height) return std::nullopt;
        return p;
    }
    for (const Picture_Piece& piece : a.pieces) {
        const Rect shown{piece.to.x, piece.to.y, piece.to.x + piece.from.Width(), piece.to.y + piece.from.Height()};
        // Undoes the piece's move: its offset from the shown corner is added to the corner it was
        // cut from. The first piece that holds the point wins.
        if (shown.Contains(p)) return Point{piece.from.left + p.x - piece.to.x, piece.from.top + p.y - piece.to.y};
    }
    return std::nullopt;
}

std::optional<Point> Instrument_To_Arranged(const Picture_Arrangement& a, Point p) {
    // Without pieces the mapping is the same in both directions, bounds check included.
    if (a.pieces.empty()) return Arranged_To_Instrument(a, p);
    for (const Picture_Piece& piece : a.pieces) {
        if (piece.from.Contains(p)) return Point{piece.to.x + p.x - piece.from.left, piece.to.y + p.y - piece.from.top};
    }
    return std::nullopt;
}

std::vector<Rect> Arranged_Rects(const Picture_Arrangement& a, const Rect& instrument) {
    std::vector<Rect> out;
    if (a.pieces.empty()) {
        const Rect r = Intersect(instrument, Rect{0, 0, a.size.width, a.size.height});
        if (!Empty(r)) out.push_back(r);
        return out;
    }
    for (const Picture_Piece& piece : a.pieces) {
        // One rectangle may touch several pieces, and each contributes its own moved part; what
        // lies in no piece is dropped.
        const Rect r = Intersect(instrument, piece.from);
        if (Empty(r)) continue;
        const int dx = piece.to.x - piece.from.left, dy = piece.to.y - piece.from.top;
        out.push_back(Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    }
    return out;
}

std::vector<Rect> Arrange_Into(const Picture_Arrangement& a, const Framebuffer& picture, const std::vector<Rect>& drawn,
                               Framebuffer& out, std::uint32_t background) {
    std::vector<Rect> changed;
    // A buffer of another size is replaced and filled with the background, so its old content is
    // gone. The whole picture must then be copied, whatever `drawn` says, and the one full
    // rectangle already in `changed` covers it.
    if (out.width != a.size.width || out.height != a.size.height) {
        out = Framebuffer(a.size.width, a.size.height, background);
        changed.push_back(Rect{0, 0, a.size.width, a.size.height});
    }
    const auto copy = [&](const Rect& from, Point to) {
        for (int y = 0; y < from.Height(); ++y) {
            const int sy = from.top + y, dy = to.y + y;
            // Rows and columns outside either buffer are skipped, since a piece or a drawn
            // rectangle may reach past the picture's edge.
            if (sy < 0 || sy >= picture.height || dy < 0 || dy >= out.height) continue;
            for (int x = 0; x < from.Width(); ++x) {
                const int sx = from.left + x, dx = to.x + x;
                if (sx >= 0 && sx < picture.width && dx >= 0 && dx < out.width) out.At(dx, dy) = picture.At(sx, sy);
            }
        }
    };
    const bool whole = !changed.empty();
    const std::vector<Rect> all{Rect{0, 0, picture.width, picture.height}};
    for (const Rect& d : whole ? all : drawn) {
        if (a.pieces.empty()) {
            const Rect r = Intersect(d, Rect{0, 0, a.size.width, a.size.height});
            if (Empty(r)) continue;
            copy(r, Point{r.left, r.top});
            if (!whole) changed.push_back(r);
            continue;
        }
        for (const Picture_Piece& piece : a.pieces) {
            const Rect r = Intersect(d, piece.from);
            if (Empty(r)) continue;
            // The drawn part keeps its place within the piece: a part starting 10 pixels into the
            // piece's source starts 10 pixels into its target.
            const Point to{piece.to.x + r.left - piece.from.left, piece.to.y + r.top - piece.from.top};
            copy(r, to);
            if (!whole) changed.push_back(Rect{to.x, to.y, to.x + r.Width(), to.y + r.Height()});
        }
    }
    return changed;
}

// Both pictures are fitted as one, as wide as the two together and as high as the taller, so they
// get the same scale. With widths 600 and 200 shown 400 wide in all, the scale is 0.5 and they
// take 300 and 100.
Side_By_Side_Fit Fit_Side_By_Side(Client_Size picture, Client_Size bench, int boxWidth, int boxHeight) {
    const int width = picture.width + bench.width, height = std::max(picture.height, bench.height);
    const Window_View both = Fit_View(width, height, boxWidth, boxHeight);
    Side_By_Side_Fit fit;
    const double scale = width > 0 ? static_cast<double>(both.picture.Width()) / width : 0.0;
    // A whole factor multiplies exactly; otherwise the size is rounded to the nearest pixel. The
    // zero scale above avoids a division by a zero width.
    const auto scaled = [&](int n) { return both.wholeFactor > 0 ? n * both.wholeFactor : static_cast<int>(n * scale + 0.5); };
    fit.picture = both;
    // The view keeps the shared top left corner and factor, but its frame and rectangle are
    // narrowed to the instrument's picture alone.
    fit.picture.frameWidth = picture.width;
    fit.picture.frameHeight = picture.height;
    fit.picture.picture = Rect{both.picture.left, both.picture.top, both.picture.left + scaled(picture.width),
                               both.picture.top + scaled(picture.height)};
    fit.bench = Client_Size{scaled(bench.width), scaled(bench.height)};
    return fit;
}

}  // namespace m47::workbench
