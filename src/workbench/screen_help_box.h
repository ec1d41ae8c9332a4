// The help of the screen on the display, which the ? key shows over the picture: the
// screen's entry of the screen table (menus/screen_help.h), or what the keys do on the
// measurement pages outside the menus. Any key or a click closes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "boundary/canvas.h"
#include "menus/firmware.h"

namespace m47::workbench {

// The help's title and its lines (UTF-8), wrapped to the box.
struct Screen_Help_Box {
    std::string title;
    std::vector<std::string> lines;
};
// Its lines wrapped to at most `columns` characters (HELP_COLUMNS, or what a narrower
// picture holds: Help_Columns).
inline constexpr std::size_t HELP_COLUMNS = 64;
Screen_Help_Box Help_For_Display(const Firmware& fw, std::size_t columns = HELP_COLUMNS);
// The columns the box holds in a picture `width` pixels wide, at most HELP_COLUMNS.
std::size_t Help_Columns(int width);

// Draws the box in the middle of a picture of width x height.
void Draw_Screen_Help_Box(Canvas& dc, int width, int height, const Screen_Help_Box& help);

}  // namespace m47::workbench
