// The desktop app's menu bar, with its one command ABOUT at the left, and the About box that
// command opens. Both are drawn by hand on the software canvas; the box shows the core's
// About text (shell/about.h), as the Win32 program's About dialog does.
#pragma once

#include <cstdint>

#include "boundary/canvas.h"
#include "raster/software_canvas.h"

namespace m47 {

inline constexpr std::uint32_t MENU_BAR_COLOR = 0xD4D0C8;

// The width of the ABOUT label at the menu bar's left: a click on it opens the About box.
int About_Label_Width();

// Draws the menu bar over the framebuffer's top MENU_BAR_HEIGHT rows.
void Draw_Menu_Bar(Framebuffer& frame);

// The About box lies in the middle of the window; its OK button closes it.
Rect About_Ok_Rect(const Framebuffer& frame);
void Draw_About_Box(Canvas& dc, const Framebuffer& frame);

}  // namespace m47
