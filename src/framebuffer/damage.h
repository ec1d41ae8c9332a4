// What changed since the last present: the framebuffer is compared with a copy of what was
// last shown, within the part that was drawn on, and the changed pixels are gathered into a
// few rectangles. The cycle draws the display, the output boxes and the terminal again in
// full, although only a few digits differ; comparing costs far less than scaling and
// sending the rest.
//
// Plain C++ on the framebuffer, without SDL or a POSIX call: the desktop app and the web
// page both present their changes with it, and the unit tests check it.
#pragma once

#include <vector>

#include "boundary/types.h"
#include "raster/software_canvas.h"

namespace m47 {

// The comparison works in squares of this many pixels: a square with changed pixels gives
// their bounding box, neighbouring squares' boxes are joined.
inline constexpr int DAMAGE_TILE = 16;
// More rectangles than this are sent as their bounding box.
inline constexpr int DAMAGE_MAX_RECTS = 32;

// The rectangles, within the areas drawn on (which do not overlap), where `now` differs
// from `shown` (covering every changed pixel and as little else as the squares allow),
// after copying them into `shown`, so that it holds what is shown once they are. When the
// sizes differ, `shown` becomes a copy of `now` and the whole framebuffer is the one
// rectangle.
std::vector<Rect> Take_Changed_Rects(const Framebuffer& now, Framebuffer& shown, const std::vector<Rect>& drawn);

}  // namespace m47
