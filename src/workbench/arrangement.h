// How a host shows the instrument's picture: as drawn (landscape), or rearranged for a
// screen held upright (portrait), where the panel picture is to fill the screen's width.
//
// Portrait cuts the panel picture to its display and keys (its plain border left out, so
// the keys come out as large as the width allows) and moves the relay lamps, the output
// boxes and the terminal, which lie beside and below it, into rows under it, with room for
// the lesson's bar between when a lesson plays. The instrument still draws its own layout
// at its natural size; the arrangement is a list of pieces copied out of that picture, and
// a point of the arranged picture maps back to the instrument's, so its keys take the
// pointer where they are shown.
#pragma once

#include <optional>
#include <vector>

#include "boundary/types.h"
#include "framebuffer/view.h"
#include "panel/layout.h"
#include "raster/software_canvas.h"

namespace m47::workbench {

enum class Arrangement { Landscape, Portrait };

// Portrait for a screen taller than it is wide, landscape for any other.
Arrangement Arrangement_For(int screenWidth, int screenHeight);

// The room left beside the keys when the panel picture is cut for portrait, and between
// the pieces below it.
inline constexpr int PORTRAIT_MARGIN = 6;
inline constexpr int PORTRAIT_GAP = 8;

// A rectangle of the instrument's picture and where its top left corner goes.
struct Picture_Piece {
    Rect from;
    Point to;
};

struct Picture_Arrangement {
    Arrangement arrangement = Arrangement::Landscape;
    Client_Size size;                   // the arranged picture
    std::vector<Picture_Piece> pieces;  // none in landscape: the picture as drawn
    Rect lessonBar;                     // where the lesson's bar goes, in arranged coordinates
};

// The arrangement of the picture of `natural` size that `panel` lays out (after its first
// paint), with room for a lesson's bar of `barHeight` rows (0: none).
Picture_Arrangement Arrange_Picture(Arrangement arrangement, const Panel_State& panel, Client_Size natural,
                                    int barHeight);

// The instrument's point under a point of the arranged picture; nothing off every piece.
std::optional<Point> Arranged_To_Instrument(const Picture_Arrangement& a, Point p);
// Where a point of the instrument's picture is shown; nothing when it is not.
std::optional<Point> Instrument_To_Arranged(const Picture_Arrangement& a, Point p);
// The arranged rectangles that show a rectangle of the instrument's picture.
std::vector<Rect> Arranged_Rects(const Picture_Arrangement& a, const Rect& instrument);

// Copies the parts of `picture` within the instrument's rectangles `drawn` into `out` (made
// the arranged size, the gaps filled with `background`, when it is not); returns the
// arranged rectangles drawn on.
std::vector<Rect> Arrange_Into(const Picture_Arrangement& a, const Framebuffer& picture, const std::vector<Rect>& drawn,
                               Framebuffer& out, std::uint32_t background);

// The picture and the Process panel's picture side by side, fitted together into a box as
// one picture is (Fit_View: a whole factor where it fits): the picture's size in the box
// and its whole factor (0: scaled smoothly), and the panel's size at the same scale.
struct Side_By_Side_Fit {
    Window_View picture;
    Client_Size bench;
};
Side_By_Side_Fit Fit_Side_By_Side(Client_Size picture, Client_Size bench, int boxWidth, int boxHeight);

}  // namespace m47::workbench
