/*
 * Lays out and paints a three-line bar below the instrument's panel. The rectangle comes from the
 * panel layout alone; drawing shifts it down by `top` and fills it before the wrapped caption and
 * the status line go on.
 */
#include "lesson/caption_bar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "shell/text.h"

namespace m47 {

namespace {

constexpr Color CAPTION_BACK = Rgb(24, 24, 24);
constexpr Color CAPTION_TEXT = Rgb(255, 255, 160);
constexpr Color STATUS_TEXT = Rgb(170, 170, 170);
constexpr int LETTER_WIDTH = 7;  // the default font's cell
constexpr int LINE_HEIGHT = 15;
constexpr int PAD = 6;

}  // namespace

Rect Caption_Bar_Rect(const Panel_Layout& l) {
    // Six pixels of gap, then 3 * 15 + 2 * 6 = 57 pixels of bar.
    const int top = l.PanelTop + l.PanelHeight + 6;
    return Rect{l.PanelLeft, top, l.PanelLeft + l.PanelWidth, top + 3 * LINE_HEIGHT + 2 * PAD};
}

void Draw_Caption_Bar(Framebuffer& frame, const Panel_Layout& layout, int top, std::string_view caption,
                      std::string_view status) {
    Rect r = Caption_Bar_Rect(layout);
    r.top += top;
    r.bottom += top;
    Software_Canvas dc(frame, Embedded_Pictures());
    dc.Box(r, CAPTION_BACK, CAPTION_BACK, 1);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    // The maximum keeps at least one column in a very narrow bar.
    const std::size_t columns = static_cast<std::size_t>(std::max(r.Width() - 2 * PAD, LETTER_WIDTH) / LETTER_WIDTH);
    dc.Set_Text_Color(CAPTION_TEXT);
    int y = r.top + PAD;
    for (const std::string& line : Wrap_Words(Utf8_To_Drawable(caption), columns, 2)) {
        dc.Text_Out(r.left + PAD, y, line);
        y += LINE_HEIGHT;
    }
    dc.Set_Text_Color(STATUS_TEXT);
    // The status keeps the third row even under a one-line caption, and is cut where the caption
    // wraps.
    dc.Text_Out(r.left + PAD, r.top + PAD + 2 * LINE_HEIGHT, Utf8_To_Drawable(status).substr(0, columns));
}

}  // namespace m47
