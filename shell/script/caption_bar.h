// The caption bar of a lesson: under the instrument's panel, the current say text (up to
// two lines) and a status line, drawn by the software canvas. The desktop app's replay and
// the runner's frames for the guide draw the same bar.
#pragma once

#include <string_view>

#include "boundary/types.h"
#include "panel/layout.h"
#include "raster/software_canvas.h"

namespace m47 {

// The bar's rectangle in client coordinates: the panel's width, just below it.
Rect Caption_Bar_Rect(const Panel_Layout& layout);

// Draws the bar into `frame`, whose client area starts `top` rows down. The texts are UTF-8.
void Draw_Caption_Bar(Framebuffer& frame, const Panel_Layout& layout, int top, std::string_view caption,
                      std::string_view status);

}  // namespace m47
