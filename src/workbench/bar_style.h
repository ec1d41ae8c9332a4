// What the bars under the panel share (the lesson's and the exercise's), so that they look
// alike: their colours, the default font's cell and line, and a button.
#pragma once

#include <string_view>

#include "boundary/canvas.h"
#include "boundary/types.h"
#include "panel/layout.h"

namespace m47::workbench::bar {

inline constexpr Color BACK = Rgb(24, 24, 24);
inline constexpr Color CAPTION_TEXT = Rgb(255, 255, 160);
inline constexpr Color STATUS_TEXT = Rgb(170, 170, 170);
inline constexpr Color BUTTON = Rgb(70, 70, 70);
inline constexpr Color BUTTON_EDGE = Rgb(140, 140, 140);
inline constexpr int LETTER = 7;  // the default font's cell
inline constexpr int LINE_HEIGHT = 15;
inline constexpr int PAD = 4;
inline constexpr int BUTTON_HEIGHT = 16;
inline constexpr int BUTTON_WIDTH = 56;

// A bar of `height` rows under the panel of `l`, across its width, `top` rows down the
// host's picture.
inline Rect Under_Panel(const Panel_Layout& l, int top, int height) {
    const int y = top + l.PanelTop + l.PanelHeight + 6;
    return Rect{l.PanelLeft, y, l.PanelLeft + l.PanelWidth, y + height};
}

// A button: its face, its edge and its label in the middle, in the default font.
inline void Draw_Button(Canvas& dc, const Rect& r, std::string_view label) {
    dc.Box(r, BUTTON, BUTTON_EDGE, 1);
    dc.Set_Text_Color(COLOR_WHITE);
    dc.Text_Out(r.left + (r.Width() - static_cast<int>(label.size()) * LETTER) / 2, r.top + 1, label);
}

}  // namespace m47::workbench::bar
