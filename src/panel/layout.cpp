#include "panel/layout.h"

#include "panel/keys.h"

namespace m47 {

namespace {

int Trunc_Add(int base, double fraction, int size) {
    return static_cast<int>(static_cast<double>(base) + fraction * static_cast<double>(size));
}

}  // namespace

Panel_Layout Compute_Panel_Layout(int W, int H, const Layout_Metrics& m, const Layout_Pictures& pic) {
    Panel_Layout L;
    L.FrameRect = Rect{0, 0, W, H};
    L.PanelLeft = W / 8;
    L.PanelTop = H / 9;
    L.PanelWidth = pic.panelWidth;
    L.PanelHeight = pic.panelHeight;

    int x = L.PanelLeft;
    const int keyY = Trunc_Add(L.PanelTop, 0.6, L.PanelHeight);
    for (int k = 1; k <= 6; ++k) {
        x = Trunc_Add(x, 0.1, L.PanelWidth);
        L.FunctionKey[k] = Point{x, keyY};
    }
    L.OkKey = Point{Trunc_Add(L.PanelLeft, 0.74, L.PanelWidth), Trunc_Add(L.PanelTop, 0.68, L.PanelHeight)};
    L.ArrowLeft = Trunc_Add(L.PanelLeft, 0.7, L.PanelWidth);
    L.ArrowTop = Trunc_Add(L.PanelTop, 0.2, L.PanelHeight);

    L.DisplayLeft = Trunc_Add(L.PanelLeft, 0.1, L.PanelWidth);
    L.DisplayTop = Trunc_Add(L.PanelTop, 0.35, L.PanelHeight);
    L.DisplayWidth = 18 * m.CharWidth;
    L.DisplayHeight = 2 * m.LineHeight;

    L.RelayLampWidth = pic.lampWidth;
    L.RelayLampHeight = pic.lampHeight;
    L.RelayColumnLeft = L.PanelLeft + L.PanelWidth + (W - L.PanelLeft - L.PanelWidth) / 4 - L.RelayLampWidth;
    L.RelayColumnTop = L.PanelTop;

    L.TerminalLeft = L.PanelLeft + L.PanelWidth - pic.terminalWidth;
    L.TerminalTop = L.PanelHeight + 3 * m.LineHeight + 70;
    const int textLeft = L.TerminalLeft + 15;
    const int textTop = L.TerminalTop + 15;
    L.TerminalTextRect = Rect{textLeft, textTop, textLeft + pic.terminalWidth - 30, textTop + pic.terminalHeight - 45};

    L.Meter1Left = L.PanelLeft;
    L.Meter1Top = L.TerminalTop + 2 * m.SmallLineHeight;
    L.Meter2Left = L.PanelLeft + 22 * m.SmallCharWidth;
    L.Meter2Top = L.TerminalTop + 2 * m.SmallLineHeight;
    return L;
}

Key_Windows Key_Window_Specs(const Panel_Layout& L) {
    static const char* const FUNCTION_TEXTS[7] = {"", "1", "2", "3", "4", "5", "6"};
    Key_Windows w;
    for (int k = 1; k <= 6; ++k) {
        const Point p = L.FunctionKey[k];
        w.keys[k - 1] = Key_Window_Spec{KEY_MEASURE + k - 1, FUNCTION_TEXTS[k],
                                        Rect{p.x, p.y, p.x + FUNCTION_KEY_WIDTH, p.y + FUNCTION_KEY_HEIGHT}};
    }
    w.keys[6] = Key_Window_Spec{KEY_OK, "OK Key",
                                Rect{L.OkKey.x, L.OkKey.y, L.OkKey.x + OK_KEY_WIDTH, L.OkKey.y + OK_KEY_HEIGHT}};
    w.keys[7] = Key_Window_Spec{KEY_ARROWS, "Arrows",
                                Rect{L.ArrowLeft, L.ArrowTop, L.ArrowLeft + ARROWS_SIZE, L.ArrowTop + ARROWS_SIZE}};
    return w;
}

void Layout_Panel(Host& window, Panel_State& panel, int clientWidth, int clientHeight) {
    Layout_Pictures pic = panel.pictures;  // a picture that cannot be read keeps its size
    {
        Window_Canvas dc(window);
        if (dc) {
            dc->Picture_Size(PIC_METER, pic.panelWidth, pic.panelHeight);
            dc->Picture_Size(PIC_RELAY_ON, pic.lampWidth, pic.lampHeight);
            dc->Picture_Size(PIC_TERMINAL, pic.terminalWidth, pic.terminalHeight);
        }
    }
    panel.pictures = pic;
    panel.layout = Compute_Panel_Layout(clientWidth, clientHeight, panel.metrics, pic);
    panel.FrameRect = panel.layout.FrameRect;

    for (const Key_Window_Spec& spec : Key_Window_Specs(panel.layout).keys) window.Create_Key_Window(spec);
    panel.TerminalFullRedraw = 1;
}

void Lamps_To_Be_Drawn(Panel_State& panel) {
    for (int r = 1; r <= 4; ++r) panel.RelayLastDrawn[r] = -1;
}

}  // namespace m47
