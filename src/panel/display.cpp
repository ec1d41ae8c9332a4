#include "panel/display.h"

#include <algorithm>

#include "instrument.h"

namespace m47 {

namespace {

Display_State& D() { return The_Instrument().display; }

struct Display_Geometry {
    int left, top, width, height;
    int textX, textY;
    int charWidth, lineHeight, penWidth;
};

Display_Geometry Geometry() {
    const Instrument& in = The_Instrument();
    const Panel_Layout& L = in.panel.layout;
    Display_Geometry g{};
    g.left = L.DisplayLeft;
    g.top = L.DisplayTop;
    g.width = L.DisplayWidth;
    g.height = L.DisplayHeight;
    g.charWidth = in.shell.CharWidth;
    g.lineHeight = in.shell.LineHeight;
    g.penWidth = 2 * in.shell.BorderHeight;
    g.textX = L.DisplayLeft;
    g.textY = L.DisplayTop + in.shell.LineHeight / 2;
    return g;
}

void Draw_Underline(Canvas& dc, const Display_Geometry& g, int column, Color color) {
    const int yu = g.textY + g.lineHeight + g.penWidth;
    dc.Line(g.left + (column - 1) * g.charWidth, yu, g.left + column * g.charWidth, yu, g.penWidth, color);
}

void Draw_Line_Text(Canvas& dc, const Display_Geometry& g) {
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    dc.Text_Out(g.textX, g.textY, Display_Text());
}

// Blanks count characters of the line from index first on, staying inside the 16 columns.
void Blank(std::array<char, DISPLAY_COLUMNS + 1>& line, int first, int count) {
    const int from = std::max(first, 0);
    const int to = std::min(first + count, DISPLAY_COLUMNS);
    for (int i = from; i < to; ++i) line[static_cast<std::size_t>(i)] = ' ';
}

}  // namespace

std::string_view Display_Text() { return std::string_view(D().DisplayLine.data(), DISPLAY_COLUMNS); }

void Clear_Display_Area(Canvas& dc) {
    const Display_Geometry g = Geometry();
    dc.Fill_Rect(Rect{g.left, g.top, g.left + g.width, g.top + g.height}, DISPLAY_GREEN);
}

void Show_Display_Text(Host& window, std::string_view text, int c, int n, bool clearFirst) {
    Display_State& d = D();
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

    Window_Canvas dc(window);
    if (clearFirst) d.LastCursorColumn = 0;
    const int erase = d.LastCursorColumn;
    d.LastCursorColumn = (c > 0) ? c : 0;
    if (!dc) return;

    const Display_Geometry g = Geometry();
    const Font oldFont = dc->Select_Font(Font::Large);
    if (clearFirst) Clear_Display_Area(*dc);
    Clear_Display_Area(*dc);
    Draw_Line_Text(*dc, g);
    if (erase >= 1 && erase <= DISPLAY_COLUMNS) Draw_Underline(*dc, g, erase, DISPLAY_GREEN);
    if (c > 0) Draw_Underline(*dc, g, c, COLOR_BLACK);
    dc->Select_Font(oldFont);
}

void Redraw_Display(Host& window) {
    Display_State& d = D();
    d.TextShown = 1;
    Window_Canvas dc(window);
    if (!dc) return;
    const Display_Geometry g = Geometry();
    const Font oldFont = dc->Select_Font(Font::Large);
    Clear_Display_Area(*dc);
    Draw_Line_Text(*dc, g);
    if (d.CursorColumn > 0) Draw_Underline(*dc, g, d.CursorColumn, COLOR_BLACK);
    dc->Select_Font(oldFont);
}

void Toggle_Display_Blink(Host& window) {
    Instrument& in = The_Instrument();
    Display_State& d = in.display;

    // A. The measurement-page fields.
    if (in.menus.InMenus == 0 && d.BlinkHoldTicks <= 0) {
        if (d.TextShown == 1) {
            const auto saved = d.DisplayLine;
            auto blanked = d.DisplayLine;
            if (d.PageBlinkStart1 > 0) Blank(blanked, d.PageBlinkStart1, d.PageBlinkSpan1 + 1);
            if (d.PageBlinkStart2 > 0) Blank(blanked, d.PageBlinkStart2, d.PageBlinkSpan2 + 1);
            Show_Display_Text(window, std::string_view(blanked.data(), DISPLAY_COLUMNS), 0, 0, false);
            d.DisplayLine = saved;
            d.TextShown = 0;
            d.BlinkTarget = true;
        } else {
            Show_Display_Text(window, Display_Text(), 0, 0, false);
        }
        d.BlinkCountdown = 2;
    }

    // B. The edit field of a menu screen.
    if (d.CursorColumn != 0 && d.BlinkLength != 0) {
        const int c = d.CursorColumn;
        const int n = d.BlinkLength;
        if (d.TextShown == 1) {
            const auto saved = d.DisplayLine;
            auto blanked = d.DisplayLine;
            Blank(blanked, c - 1, n);
            Show_Display_Text(window, std::string_view(blanked.data(), DISPLAY_COLUMNS), 0, 0, false);
            d.CursorColumn = c;
            d.BlinkLength = n;
            d.DisplayLine = saved;
            d.TextShown = 0;
            d.BlinkTarget = true;
            d.BlinkCountdown = 2;
        } else {
            Show_Display_Text(window, Display_Text(), c, n, false);
        }
    }
}

}  // namespace m47
