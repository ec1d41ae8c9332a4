#include "sim/terminal.h"

#include "panel/pictures.h"
#include "sim/format.h"

namespace m47 {

std::string Terminal_Line(const UnitSetupRecord& u, const Sim_State& sim, int i) {
    constexpr char LETTERS[5] = {' ', 'A', 'a', 'B', 'b'};
    if (i < 1 || i > 4) return {};
    const Reading_Text r = Format_Measurement(u, sim, i, 5, 2, Unit_Style::Short);
    std::string line(1, LETTERS[i]);
    line += sim.MeasAlarm[i] != 0 ? '>' : ' ';
    line += r.number + r.unit + "  ";
    return line;
}

void Draw_Terminal(Host& window, Panel_State& panel, const UnitSetupRecord& u, const Sim_State& sim, int x, int y,
                   const Picture& picture, const Picture& mask) {
    Window_Canvas dc(window);
    if (!dc) return;  // TerminalFullRedraw stays set: the next cycle tries again

    if (panel.TerminalFullRedraw != 0) {
        Draw_Masked_Bitmap(*dc, x, y, picture, mask);
        panel.TerminalFullRedraw = 0;
    }

    // White on an opaque black background, in the small font whose line height steps the
    // lines down: four of them fit the text area whole (the device context's own font is
    // twice as high, and each line would cover the lower half of the one above).
    const Font oldFont = dc->Select_Font(Font::Small);
    const Color oldBk = dc->Set_Bk_Color(COLOR_BLACK);
    const Color oldText = dc->Set_Text_Color(COLOR_WHITE);
    Rect rect = panel.layout.TerminalTextRect;
    dc->Fill_Rect(rect, COLOR_BLACK);
    const bool serialOn = u.serialOutput != 0;
    for (int i = 1; i <= 4; ++i) {
        dc->Draw_Text(rect, serialOn ? Terminal_Line(u, sim, i) : std::string());
        rect.top += panel.metrics.SmallLineHeight;
    }
    dc->Set_Text_Color(oldText);
    dc->Set_Bk_Color(oldBk);
    dc->Select_Font(oldFont);
}

}  // namespace m47
