/*
 * Draws the four relay lamps with their captions and the two output meter boxes, and gives the
 * rectangles they cover. Positions come from panel.layout and the font metrics, so the layout must
 * be computed first. Draw_Relay_Lamps notes in RelayLastDrawn what it drew and skips unchanged
 * lamps, while Draw_Output_Meters draws both boxes whenever it gets a canvas. The rectangle
 * functions and the drawing share their position helpers, so a change there moves both.
 */
#include "panel/outputs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "panel/pictures.h"

namespace m47 {

namespace {

// Relays count from 1, so entry 0 is a filler.
constexpr const char* RELAY_CAPTIONS[5] = {"", "Relay #1", "Relay #2", "Relay #3", "Relay #4"};
constexpr const char* METER_CAPTIONS[3] = {"", "Ouput #1", "Ouput #2"};

// The top of relay r's caption; its lamp lies one line of the large font below it.
// The offsets use the large font's metrics although the captions are in the small one.
int Relay_Caption_Top(const Panel_State& panel, int r) {
    const Panel_Layout& L = panel.layout;
    // The step is truncated: a lamp 32 high gives 44. With a LineHeight of 20, relays then lie 64
    // apart and a lamp ends 12 above the next caption.
    const int lampStep = static_cast<int>(1.4 * static_cast<double>(L.RelayLampHeight));
    return L.RelayColumnTop + (r - 1) * (panel.metrics.LineHeight + lampStep);
}

void Draw_Output_Meter(Canvas& dc, const Panel_State& panel, int meter, double current) {
    const Layout_Metrics& m = panel.metrics;
    const Rect box = Output_Box_Rect(panel, meter);
    dc.Box(box, COLOR_BLACK, COLOR_YELLOW, panel.BorderHeight);

    const int x = box.left + m.SmallCharWidth / 2;
    const int y = box.top + m.SmallLineHeight / 2;
    dc.Set_Text_Color(COLOR_WHITE);
    dc.Text_Out(x, y, METER_CAPTIONS[meter]);

    char value[32];
    std::snprintf(value, sizeof value, "%6.3f mA", current);
    dc.Set_Text_Color(COLOR_RED);
    dc.Text_Out(x, y + m.SmallLineHeight, value);
}

}  // namespace

// Both pictures go through the same mask at the same size, so a lit lamp covers exactly the area
// of an unlit one.
void Draw_Relay_Lamp(Canvas& dc, const Panel_State& panel, int x, int y, bool lit) {
    const Panel_Layout& L = panel.layout;
    Draw_Masked_Bitmap(dc, x, y, L.RelayLampWidth, L.RelayLampHeight, lit ? PIC_RELAY_ON : PIC_RELAY_OFF, PIC_RELAY_MASK);
}

void Draw_Relay_Lamps(Host& window, Panel_State& panel, const int (&relayState)[5]) {
    const Panel_Layout& L = panel.layout;
    const Layout_Metrics& m = panel.metrics;

    Window_Canvas dc(window);
    // Without a canvas RelayLastDrawn stays as it is, so a changed lamp is still drawn on a later
    // call.
    if (!dc) return;
    const Bk_Mode oldMode = dc->Set_Bk_Mode(Bk_Mode::Transparent);
    const Color oldText = dc->Set_Text_Color(COLOR_BLUE);
    const Font oldFont = dc->Select_Font(Font::Small);

    const int x = L.RelayColumnLeft;
    for (int r = 1; r <= 4; ++r) {
        const int state = relayState[r];
        if (state != panel.RelayLastDrawn[r]) {
            const int y = Relay_Caption_Top(panel, r);
            dc->Text_Out(x, y, RELAY_CAPTIONS[r]);
            Draw_Relay_Lamp(*dc, panel, x + m.CharWidth, y + m.LineHeight, state != 0);
            panel.RelayLastDrawn[r] = state;
        }
    }

    dc->Select_Font(oldFont);
    dc->Set_Text_Color(oldText);
    dc->Set_Bk_Mode(oldMode);
}

void Draw_Output_Meters(Host& window, const Panel_State& panel, double current1, double current2) {
    Window_Canvas dc(window);
    if (!dc) return;
    const Font oldFont = dc->Select_Font(Font::Small);
    const Color oldBk = dc->Set_Bk_Color(COLOR_BLACK);
    const Bk_Mode oldMode = dc->Set_Bk_Mode(Bk_Mode::Opaque);
    // Draw_Output_Meter sets its own text colours; this call is needed to get the old one for
    // restoring.
    const Color oldText = dc->Set_Text_Color(COLOR_WHITE);

    Draw_Output_Meter(*dc, panel, 1, current1);
    Draw_Output_Meter(*dc, panel, 2, current2);

    dc->Set_Text_Color(oldText);
    dc->Set_Bk_Mode(oldMode);
    dc->Set_Bk_Color(oldBk);
    dc->Select_Font(oldFont);
}

Rect Relay_Column_Rect(const Panel_State& panel) {
    const Panel_Layout& L = panel.layout;
    const Layout_Metrics& m = panel.metrics;
    int captionWidth = 0;
    for (int r = 1; r <= 4; ++r) {
        captionWidth = std::max(captionWidth, static_cast<int>(std::strlen(RELAY_CAPTIONS[r])) * m.SmallCharWidth);
    }
    const int lastTop = Relay_Caption_Top(panel, 4);
    // The lamp is indented by one CharWidth, so either it or the caption can reach further right.
    const int right = std::max(L.RelayColumnLeft + captionWidth, L.RelayColumnLeft + m.CharWidth + L.RelayLampWidth);
    const int bottom = std::max(lastTop + m.SmallLineHeight, lastTop + m.LineHeight + L.RelayLampHeight);
    return Rect{L.RelayColumnLeft, L.RelayColumnTop, right, bottom};
}

// Takes the full column width but only this relay's height, so the gap before the next caption
// stays outside. Relays are numbered 1 to 4.
Rect Relay_Rect(const Panel_State& panel, int relay) {
    const Rect column = Relay_Column_Rect(panel);
    const int top = Relay_Caption_Top(panel, relay);
    const int bottom = std::max(top + panel.metrics.SmallLineHeight,
                                top + panel.metrics.LineHeight + panel.layout.RelayLampHeight);
    return Rect{column.left, top, column.right, bottom};
}

Rect Output_Box_Rect(const Panel_State& panel, int meter) {
    const Panel_Layout& L = panel.layout;
    const Layout_Metrics& m = panel.metrics;
    const int left = meter == 2 ? L.Meter2Left : L.Meter1Left;
    const int top = meter == 2 ? L.Meter2Top : L.Meter1Top;
    // Ten characters hold the nine of a value such as " 4.000 mA" plus half a character on each
    // side; three lines hold the two texts plus half a line above and below.
    return Rect{left, top, left + 10 * m.SmallCharWidth, top + 3 * m.SmallLineHeight};
}

}  // namespace m47
