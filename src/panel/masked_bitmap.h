// Drawing a picture through its monochrome mask: where the mask is black the picture
// replaces what was there, where it is white the background shows through.
#pragma once

#include "boundary/canvas.h"

namespace m47 {

// Draws the picture at (x, y) in its own size. Draws nothing and returns false when the
// picture or its mask does not exist.
bool Draw_Masked_Bitmap(Canvas& dc, int x, int y, const Picture& picture, const Picture& mask);

// The same with the size given (pictures whose size the layout has already read).
bool Draw_Masked_Bitmap(Canvas& dc, int x, int y, int width, int height, const Picture& picture, const Picture& mask);

}  // namespace m47
