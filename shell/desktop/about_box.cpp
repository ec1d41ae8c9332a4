/*
 * Lays out and paints the About dialog from fixed pixel offsets within a 246 by 177 box centred in
 * the frame. The box and its OK button are both worked out from the frame's size alone, so their
 * positions agree only between frames of equal size. Painting runs from back to front, each fill
 * before the text on it.
 */
#include "about_box.h"

#include <string>
#include <string_view>

#include "desktop_host.h"
#include "shell/about.h"

namespace m47 {

namespace {

constexpr std::uint32_t FACE_COLOR = 0xC8D0D4;

// In an 800 by 600 frame the box starts at (277, 211), the odd half pixel being dropped.
Rect About_Rect(const Framebuffer& frame) {
    const int w = 246, h = 177;
    const int x = (frame.width - w) / 2, y = (frame.height - h) / 2;
    return Rect{x, y, x + w, y + h};
}

// A line centred in the box, whatever its length.
void Centred_Line(Canvas& dc, const Rect& box, int y, std::string_view text) {
    // Uses the average character width, so centring is exact only for a fixed-width font: 20
    // characters of 7 pixels in a box 172 wide start 16 pixels in.
    const int width = static_cast<int>(text.size()) * dc.Get_Text_Metrics().averageCharWidth;
    dc.Text_Out(box.left + (box.Width() - width) / 2, y, text);
}

}  // namespace

Rect About_Ok_Rect(const Framebuffer& frame) {
    const Rect r = About_Rect(frame);
    return Rect{r.left + 28, r.top + 150, r.left + 103, r.top + 171};
}

void Draw_About_Box(Canvas& dc, const Framebuffer& frame) {
    const About_Text& text = About_Box_Text();
    const Rect r = About_Rect(frame);
    dc.Box(r, FACE_COLOR, COLOR_BLACK, 1);
    dc.Fill_Rect(Rect{r.left + 1, r.top + 1, r.right - 1, r.top + 20}, Rgb(0, 0, 128));
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Set_Text_Color(COLOR_WHITE);
    dc.Text_Out(r.left + 6, r.top + 2, text.caption);
    dc.Set_Text_Color(COLOR_BLACK);
    const Rect group{r.left + 36, r.top + 34, r.left + 208, r.top + 125};
    dc.Box(group, FACE_COLOR, Rgb(128, 128, 128), 1);
    // The title keeps its place, its leading blanks as in the Win32 dialog; the lines below
    // it are centred.
    dc.Text_Out(r.left + 60, r.top + 46, text.title);
    // The joined string is a temporary that lives until the call returns, long enough for the
    // string_view made from it.
    Centred_Line(dc, group, r.top + 66, std::string(text.versionLabel) + " " + std::string(text.version));
    Centred_Line(dc, group, r.top + 86, text.notices[0]);
    Centred_Line(dc, group, r.top + 104, text.notices[1]);
    const Rect ok = About_Ok_Rect(frame);
    dc.Box(ok, FACE_COLOR, COLOR_BLACK, 1);
    dc.Text_Out(ok.left + 30, ok.top + 3, "OK");
    const Rect credits{r.left + 124, ok.top, r.left + 199, ok.bottom};
    dc.Box(credits, FACE_COLOR, Rgb(128, 128, 128), 1);
    dc.Text_Out(credits.left + 10, credits.top + 3, "Credits");
}

}  // namespace m47
