#include "sim/terminal.h"

#include "instrument.h"
#include "panel/pictures.h"
#include "sim/format.h"

namespace m47 {

std::string Terminal_Line(int i) {
    constexpr char LETTERS[5] = {' ', 'A', 'a', 'B', 'b'};
    if (i < 1 || i > 4) return {};
    const Reading_Text r = Format_Measurement(i, 5, 2, Unit_Style::Short);
    std::string line(1, LETTERS[i]);
    line += The_Instrument().sim.MeasAlarm[i] != 0 ? '>' : ' ';
    line += r.number + r.unit + "  ";
    return line;
}

void Draw_Terminal(Host& window, int x, int y, const Picture& picture, const Picture& mask) {
    Instrument& in = The_Instrument();
    Window_Canvas dc(window);
    if (!dc) return;  // TerminalFullRedraw stays set: the next cycle tries again

    if (in.shell.TerminalFullRedraw != 0) {
        Draw_Masked_Bitmap(*dc, x, y, picture, mask);
        in.shell.TerminalFullRedraw = 0;
    }

    // The terminal keeps the device context's own font: white on an opaque black background.
    const Color oldBk = dc->Set_Bk_Color(COLOR_BLACK);
    const Color oldText = dc->Set_Text_Color(COLOR_WHITE);
    Rect rect = in.panel.layout.TerminalTextRect;
    dc->Fill_Rect(rect, COLOR_BLACK);
    const bool serialOn = in.setup.UnitSetup.serialOutput != 0;
    for (int i = 1; i <= 4; ++i) {
        dc->Draw_Text(rect, serialOn ? Terminal_Line(i) : std::string());
        rect.top += in.shell.SmallLineHeight;
    }
    dc->Set_Text_Color(oldText);
    dc->Set_Bk_Color(oldBk);
}

}  // namespace m47
