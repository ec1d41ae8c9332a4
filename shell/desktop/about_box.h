// The About box that HELP > About opens, drawn by hand on the software canvas over the
// picture; it shows the core's About text (shell/about.h), as the Win32 program's About
// dialog does.
#pragma once

#include <cstdint>

#include "boundary/canvas.h"
#include "raster/software_canvas.h"

namespace m47 {

// The About box lies in the middle of the window; its OK button closes it.
Rect About_Ok_Rect(const Framebuffer& frame);
void Draw_About_Box(Canvas& dc, const Framebuffer& frame);

}  // namespace m47
