// Where everything on the panel goes: computed once, at the first paint, from the client
// size, the font metrics and the picture sizes.
#pragma once

#include "boundary/host.h"
#include "boundary/types.h"

namespace m47 {

inline constexpr int FUNCTION_KEY_WIDTH = 40;
inline constexpr int FUNCTION_KEY_HEIGHT = 64;
inline constexpr int OK_KEY_WIDTH = 80;
inline constexpr int OK_KEY_HEIGHT = 40;
inline constexpr int ARROWS_SIZE = 122;
inline constexpr int ARROWS_HALF = 61;

// Font metrics the layout depends on (taken from the fonts at creation).
struct Layout_Metrics {
    int CharWidth = 0;
    int LineHeight = 0;
    int SmallCharWidth = 0;
    int SmallLineHeight = 0;
};

// The layout values, in client coordinates of the main window.
struct Panel_Layout {
    Rect FrameRect;
    int PanelLeft = 0;
    int PanelTop = 0;
    int PanelWidth = 0;
    int PanelHeight = 0;
    Point FunctionKey[7];  // [1..6]
    Point OkKey;
    int ArrowLeft = 0;
    int ArrowTop = 0;
    int DisplayLeft = 0;
    int DisplayTop = 0;
    int DisplayWidth = 0;
    int DisplayHeight = 0;
    int RelayLampWidth = 0;
    int RelayLampHeight = 0;
    int RelayColumnLeft = 0;
    int RelayColumnTop = 0;
    int TerminalLeft = 0;
    int TerminalTop = 0;
    Rect TerminalTextRect;
    int Meter1Left = 0;
    int Meter1Top = 0;
    int Meter2Left = 0;
    int Meter2Top = 0;
};

// Picture sizes the layout reads. A picture that cannot be loaded keeps the value given
// here (the previous value of the layout).
struct Layout_Pictures {
    int panelWidth = 0, panelHeight = 0;
    int lampWidth = 0, lampHeight = 0;
    int terminalWidth = 0, terminalHeight = 0;
};

// The pure computation: every layout value from the client size W x H.
Panel_Layout Compute_Panel_Layout(int clientWidth, int clientHeight, const Layout_Metrics& metrics,
                                  const Layout_Pictures& pictures);

// A client area's size.
struct Client_Size {
    int width = 0;
    int height = 0;
};

// The natural size of the client area: the smallest W x H whose layout puts the panel
// picture, the relay column, the terminal picture and the two output boxes at least
// NATURAL_GAP apart and at least NATURAL_MARGIN inside the client area's edges. The layout's
// x coordinates depend on W alone and its y coordinates on H alone, so H is the smallest
// that fits with room across, then W the smallest that fits at that H.
inline constexpr int NATURAL_MARGIN = 16;
inline constexpr int NATURAL_GAP = 8;
Client_Size Natural_Client_Size(const Layout_Metrics& metrics, const Layout_Pictures& pictures);

// Reads the sizes of the pictures the layout places; a picture that cannot be read keeps
// the size `pictures` holds.
void Read_Picture_Sizes(Canvas& dc, Layout_Pictures& pictures);

// The key windows in their creation order: the six function keys, the OK key, the arrows.
struct Key_Windows {
    Key_Window_Spec keys[8];
};
Key_Windows Key_Window_Specs(const Panel_Layout& layout);

// The front panel's own state.
struct Panel_State {
    Layout_Metrics metrics;    // the fonts' metrics, taken when the window is created
    int BorderHeight = 1;      // SM_CYBORDER: the unit pen width
    Panel_Layout layout;
    Layout_Pictures pictures;  // sizes read at the first paint
    Rect FrameRect;            // client rectangle at the first paint, window rectangle after a move
    int TerminalFullRedraw = 1;  // draw the whole terminal picture at its next update
    int PressedArrowKey = 0;   // the arrow chosen by the last hit test; 0 before the first
    int RelayLastDrawn[5] = {-1, -1, -1, -1, -1};  // [1..4]; -1: draw at the next update
};

// Computes the layout for the current client size, reading the picture sizes through a
// canvas, stores it, creates the eight key windows and sets TerminalFullRedraw.
void Layout_Panel(Host& window, Panel_State& panel, int clientWidth, int clientHeight);

// Every lamp is drawn again at its next update.
void Lamps_To_Be_Drawn(Panel_State& panel);

}  // namespace m47
