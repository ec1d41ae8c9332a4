/*
 * Computes where the parts of the panel go and sets the panel up from that. Compute_Panel_Layout
 * is plain arithmetic on client size, font metrics and picture sizes; Layout_Panel feeds it from
 * the live Panel_State, stores the result and creates the key windows. Natural_Client_Size runs
 * the same arithmetic on trial sizes until Parts_Fit accepts one. The font metrics must be in
 * Panel_State before Layout_Panel runs, since they are only read here.
 */
#include "panel/layout.h"

#include <iterator>

#include "panel/keys.h"
#include "panel/outputs.h"

namespace m47 {

namespace {

int Trunc_Add(int base, double fraction, int size) {
    return static_cast<int>(static_cast<double>(base) + fraction * static_cast<double>(size));
}

// The largest client size the natural size is looked for up to.
constexpr int NATURAL_SEARCH_LIMIT = 4096;

// One axis is enough, and a distance of exactly gap passes: with gap 8, a right edge at 100 and a
// left edge at 108 are apart.
bool Apart(const Rect& a, const Rect& b, int gap) {
    return a.right + gap <= b.left || b.right + gap <= a.left || a.bottom + gap <= b.top || b.bottom + gap <= a.top;
}

// Whether the layout of a W x H client area keeps its parts apart and inside the margin.
bool Parts_Fit(int W, int H, const Layout_Metrics& m, const Layout_Pictures& pic) {
    // A scratch panel lets Relay_Column_Rect and Output_Box_Rect measure the trial layout without
    // touching the real state.
    Panel_State panel;
    panel.metrics = m;
    panel.pictures = pic;
    panel.layout = Compute_Panel_Layout(W, H, m, pic);
    const Panel_Layout& L = panel.layout;
    const Rect parts[] = {
        Rect{L.PanelLeft, L.PanelTop, L.PanelLeft + L.PanelWidth, L.PanelTop + L.PanelHeight},
        Relay_Column_Rect(panel),
        Rect{L.TerminalLeft, L.TerminalTop, L.TerminalLeft + pic.terminalWidth, L.TerminalTop + pic.terminalHeight},
        Output_Box_Rect(panel, 1),
        Output_Box_Rect(panel, 2),
    };
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const Rect& a = parts[i];
        if (a.left < NATURAL_MARGIN || a.top < NATURAL_MARGIN || a.right > W - NATURAL_MARGIN ||
            a.bottom > H - NATURAL_MARGIN) {
            return false;
        }
        for (std::size_t j = i + 1; j < std::size(parts); ++j) {
            if (!Apart(a, parts[j], NATURAL_GAP)) return false;
        }
    }
    return true;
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
        // Each x builds on the truncated one before, so fractions are lost at every step: from
        // left 50 and width 405 the keys stand at 90, 130, 170, 210, 250 and 290, where a single
        // step of 0.6 would give 293.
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
    // A quarter of the space right of the panel, less one lamp width: with W 1000, panel width 400
    // and lamp width 30 this is 125 + 400 + 118 - 30 = 613.
    L.RelayColumnLeft = L.PanelLeft + L.PanelWidth + (W - L.PanelLeft - L.PanelWidth) / 4 - L.RelayLampWidth;
    L.RelayColumnTop = L.PanelTop;

    L.TerminalLeft = L.PanelLeft + L.PanelWidth - pic.terminalWidth;
    // H plays no part here while PanelTop grows with H / 9, so a taller client area brings the
    // panel's lower edge closer to the terminal.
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

Client_Size Natural_Client_Size(const Layout_Metrics& m, const Layout_Pictures& pic) {
    Client_Size size{NATURAL_SEARCH_LIMIT, NATURAL_SEARCH_LIMIT};
    // The search goes up one by one because a greater height does not always fit better: too tall
    // an area pushes the panel down onto the terminal. If no height fits, the limit stays.
    for (int h = 1; h <= NATURAL_SEARCH_LIMIT; ++h) {
        if (Parts_Fit(NATURAL_SEARCH_LIMIT, h, m, pic)) {
            size.height = h;
            break;
        }
    }
    for (int w = 1; w <= NATURAL_SEARCH_LIMIT; ++w) {
        if (Parts_Fit(w, size.height, m, pic)) {
            size.width = w;
            break;
        }
    }
    return size;
}

void Read_Picture_Sizes(Canvas& dc, Layout_Pictures& pic) {
    dc.Picture_Size(PIC_METER, pic.panelWidth, pic.panelHeight);
    // The lit lamp's size also serves the unlit picture and the mask, which Draw_Relay_Lamp draws
    // at these measures.
    dc.Picture_Size(PIC_RELAY_ON, pic.lampWidth, pic.lampHeight);
    dc.Picture_Size(PIC_TERMINAL, pic.terminalWidth, pic.terminalHeight);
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
        if (dc) Read_Picture_Sizes(*dc, pic);
    }
    panel.pictures = pic;
    panel.layout = Compute_Panel_Layout(clientWidth, clientHeight, panel.metrics, pic);
    panel.FrameRect = panel.layout.FrameRect;

    for (const Key_Window_Spec& spec : Key_Window_Specs(panel.layout).keys) window.Create_Key_Window(spec);
    panel.TerminalFullRedraw = 1;
}

void Lamps_To_Be_Drawn(Panel_State& panel) {
    // -1 matches neither 0 nor 1, so the next Draw_Relay_Lamps that gets a canvas draws all four.
    for (int r = 1; r <= 4; ++r) panel.RelayLastDrawn[r] = -1;
}

}  // namespace m47
