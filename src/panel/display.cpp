/*
 * Keeps the 16-column line of the simulated display and paints it, with a black underline at the
 * cursor column. New text goes through Show_Display_Text, which records line and cursor in
 * Display_State before it draws; Redraw_Display paints the recorded line again.
 * Toggle_Display_Blink builds both blink phases on Show_Display_Text: it shows a copy with the
 * field blanked, then puts the real line back into DisplayLine, so the stored text survives the
 * blank phase. Positions come from the panel's layout and metrics at each drawing.
 */
#include "panel/display.h"

#include <algorithm>


namespace m47 {

namespace {

struct Display_Geometry {
    int left, top, width, height;
    int textX, textY;
    int charWidth, lineHeight, penWidth;
};

Display_Geometry Geometry(const Panel_State& panel) {
    const Panel_Layout& L = panel.layout;
    Display_Geometry g{};
    g.left = L.DisplayLeft;
    g.top = L.DisplayTop;
    g.width = L.DisplayWidth;
    g.height = L.DisplayHeight;
    g.charWidth = panel.metrics.CharWidth;
    g.lineHeight = panel.metrics.LineHeight;
    g.penWidth = 2 * panel.BorderHeight;
    g.textX = L.DisplayLeft;
    g.textY = L.DisplayTop + panel.metrics.LineHeight / 2;
    return g;
}

// Columns count from 1, so column 16 with a character width of 10 runs from left + 150 to left +
// 160. With a line height of 20 and a pen of 2, the text starts at top + 10 and the underline lies
// at top + 32, within the display height of 40.
void Draw_Underline(Canvas& dc, const Display_Geometry& g, int column, Color color) {
    const int yu = g.textY + g.lineHeight + g.penWidth;
    dc.Line(g.left + (column - 1) * g.charWidth, yu, g.left + column * g.charWidth, yu, g.penWidth, color);
}

void Draw_Line_Text(Canvas& dc, const Display_Geometry& g, const Display_State& d) {
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Text_Out(g.textX, g.textY, Display_Text(d));
}

// Blanks count characters of the line from index first on, staying inside the 16 columns.
void Blank(std::array<char, DISPLAY_COLUMNS + 1>& line, int first, int count) {
    const int from = std::max(first, 0);
    const int to = std::min(first + count, DISPLAY_COLUMNS);
    for (int i = from; i < to; ++i) line[static_cast<std::size_t>(i)] = ' ';
}

}  // namespace

// The view leaves out the terminator and points into d, so it changes with DisplayLine and must
// not outlive d.
std::string_view Display_Text(const Display_State& d) { return std::string_view(d.DisplayLine.data(), DISPLAY_COLUMNS); }

void Clear_Display_Area(Canvas& dc, const Panel_State& panel) {
    const Display_Geometry g = Geometry(panel);
    dc.Fill_Rect(Rect{g.left, g.top, g.left + g.width, g.top + g.height}, DISPLAY_GREEN);
}

void Show_Display_Text(Host& window, Display_State& d, const Panel_State& panel, std::string_view text, int c, int n,
                       bool clearFirst) {
    d.CursorColumn = c;
    d.BlinkLength = n;
    // Take the text before the line is overwritten: callers may pass the line itself.
    std::array<char, DISPLAY_COLUMNS + 1> line;
    line.fill(' ');
    const std::size_t used = std::min<std::size_t>(text.size(), DISPLAY_COLUMNS);
    std::copy_n(text.begin(), used, line.begin());
    line[DISPLAY_COLUMNS] = 0;
    d.DisplayLine = line;
    d.TextShown = 1;
    d.DrawnLine = line;
    d.DrawnUnderline = c > 0 ? c : 0;

    Window_Canvas dc(window);
    if (clearFirst) d.LastCursorColumn = 0;
    const int erase = d.LastCursorColumn;
    d.LastCursorColumn = (c > 0) ? c : 0;
    if (!dc) return;

    const Display_Geometry g = Geometry(panel);
    const Font oldFont = dc->Select_Font(Font::Large);
    if (clearFirst) Clear_Display_Area(*dc, panel);
    Clear_Display_Area(*dc, panel);
    Draw_Line_Text(*dc, g, d);
    if (erase >= 1 && erase <= DISPLAY_COLUMNS) Draw_Underline(*dc, g, erase, DISPLAY_GREEN);
    if (c > 0) Draw_Underline(*dc, g, c, COLOR_BLACK);
    dc->Select_Font(oldFont);
}

void Redraw_Display(Host& window, Display_State& d, const Panel_State& panel) {
    d.TextShown = 1;
    d.DrawnLine = d.DisplayLine;
    d.DrawnUnderline = d.CursorColumn > 0 ? d.CursorColumn : 0;
    Window_Canvas dc(window);
    if (!dc) return;
    const Display_Geometry g = Geometry(panel);
    const Font oldFont = dc->Select_Font(Font::Large);
    Clear_Display_Area(*dc, panel);
    Draw_Line_Text(*dc, g, d);
    if (d.CursorColumn > 0) Draw_Underline(*dc, g, d.CursorColumn, COLOR_BLACK);
    dc->Select_Font(oldFont);
}

void Toggle_Display_Blink(Host& window, Display_State& d, const Panel_State& panel, bool pageFieldsBlink) {
    // A. The measurement-page fields.
    if (pageFieldsBlink && d.BlinkHoldTicks <= 0) {
        if (d.TextShown == 1) {
            const auto saved = d.DisplayLine;
            auto blanked = d.DisplayLine;
            // A start of 0 means no field, and the span counts the characters after the first:
            // start 5 with span 3 blanks indexes 5 to 8.
            if (d.PageBlinkStart1 > 0) Blank(blanked, d.PageBlinkStart1, d.PageBlinkSpan1 + 1);
            if (d.PageBlinkStart2 > 0) Blank(blanked, d.PageBlinkStart2, d.PageBlinkSpan2 + 1);
            Show_Display_Text(window, d, panel, std::string_view(blanked.data(), DISPLAY_COLUMNS), 0, 0, false);
            // Show_Display_Text has stored the blanked copy and set TextShown to 1. Both are set
            // back here, or the next step would find the field's characters gone.
            d.DisplayLine = saved;
            d.TextShown = 0;
            d.BlinkTarget = true;
        } else {
            Show_Display_Text(window, d, panel, Display_Text(d), 0, 0, false);
        }
        d.BlinkCountdown = 2;
    }

    // B. The edit field of a menu screen.
    if (d.CursorColumn != 0 && d.BlinkLength != 0) {
        // Not reached when the page step above has run, since that step passes a cursor column of
        // 0. Both values are saved because the blank phase passes zeros too.
        const int c = d.CursorColumn;
        const int n = d.BlinkLength;
        if (d.TextShown == 1) {
            const auto saved = d.DisplayLine;
            auto blanked = d.DisplayLine;
            // The cursor column counts from 1 and the line's indexes from 0, so column 16 with
            // length 1 blanks index 15.
            Blank(blanked, c - 1, n);
            Show_Display_Text(window, d, panel, std::string_view(blanked.data(), DISPLAY_COLUMNS), 0, 0, false);
            d.CursorColumn = c;
            d.BlinkLength = n;
            d.DisplayLine = saved;
            d.TextShown = 0;
            d.BlinkTarget = true;
            d.BlinkCountdown = 2;
        } else {
            Show_Display_Text(window, d, panel, Display_Text(d), c, n, false);
        }
    }
}

}  // namespace m47
