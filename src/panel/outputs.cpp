#include "panel/outputs.h"

#include <cstdio>

#include "instrument.h"
#include "panel/pictures.h"

namespace m47 {

namespace {

constexpr const char* RELAY_CAPTIONS[5] = {"", "Relay #1", "Relay #2", "Relay #3", "Relay #4"};
constexpr const char* METER_CAPTIONS[3] = {"", "Ouput #1", "Ouput #2"};

void Draw_Output_Meter(Canvas& dc, int meter, int left, int top, double current) {
    const Shell_State& sh = The_Instrument().shell;
    const Rect box{left, top, left + 10 * sh.SmallCharWidth, top + 3 * sh.SmallLineHeight};
    dc.Box(box, COLOR_BLACK, COLOR_YELLOW, sh.BorderHeight);

    const int x = left + sh.SmallCharWidth / 2;
    const int y = top + sh.SmallLineHeight / 2;
    dc.Set_Text_Color(COLOR_WHITE);
    dc.Text_Out(x, y, METER_CAPTIONS[meter]);

    char value[32];
    std::snprintf(value, sizeof value, "%6.3f mA", current);
    dc.Set_Text_Color(COLOR_RED);
    dc.Text_Out(x, y + sh.SmallLineHeight, value);
}

}  // namespace

void Draw_Relay_Lamp(Canvas& dc, int x, int y, bool lit) {
    const Panel_Layout& L = The_Instrument().panel.layout;
    Draw_Masked_Bitmap(dc, x, y, L.RelayLampWidth, L.RelayLampHeight, lit ? PIC_RELAY_ON : PIC_RELAY_OFF, PIC_RELAY_MASK);
}

void Draw_Relay_Lamps(Host& window) {
    Instrument& in = The_Instrument();
    const Panel_Layout& L = in.panel.layout;
    const Shell_State& sh = in.shell;

    Window_Canvas dc(window);
    if (!dc) return;
    const Bk_Mode oldMode = dc->Set_Bk_Mode(Bk_Mode::Transparent);
    const Color oldText = dc->Set_Text_Color(COLOR_BLUE);
    const Font oldFont = dc->Select_Font(Font::Small);

    // The offsets use the large font's metrics although the captions are in the small one.
    const int lampStep = static_cast<int>(1.4 * static_cast<double>(L.RelayLampHeight));
    const int x = L.RelayColumnLeft;
    int y = L.RelayColumnTop;
    for (int r = 1; r <= 4; ++r) {
        const int state = in.sim.RelayState[r];
        if (state != in.panel.RelayLastDrawn[r]) {
            dc->Text_Out(x, y, RELAY_CAPTIONS[r]);
            Draw_Relay_Lamp(*dc, x + sh.CharWidth, y + sh.LineHeight, state != 0);
            in.panel.RelayLastDrawn[r] = state;
        }
        y += sh.LineHeight;
        if (r <= 3) y += lampStep;
    }

    dc->Select_Font(oldFont);
    dc->Set_Text_Color(oldText);
    dc->Set_Bk_Mode(oldMode);
}

void Draw_Output_Meters(Host& window, double current1, double current2) {
    const Panel_Layout& L = The_Instrument().panel.layout;
    Window_Canvas dc(window);
    if (!dc) return;
    const Font oldFont = dc->Select_Font(Font::Small);
    const Color oldBk = dc->Set_Bk_Color(COLOR_BLACK);
    const Bk_Mode oldMode = dc->Set_Bk_Mode(Bk_Mode::Opaque);
    const Color oldText = dc->Set_Text_Color(COLOR_WHITE);

    Draw_Output_Meter(*dc, 1, L.Meter1Left, L.Meter1Top, current1);
    Draw_Output_Meter(*dc, 2, L.Meter2Left, L.Meter2Top, current2);

    dc->Set_Text_Color(oldText);
    dc->Set_Bk_Mode(oldMode);
    dc->Set_Bk_Color(oldBk);
    dc->Select_Font(oldFont);
}

}  // namespace m47
