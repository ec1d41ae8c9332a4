// The simulated 16-character display: its line, the underline cursor and both kinds of
// blink (the edit field of a menu screen, the alarm fields of the measurement page).
#pragma once

#include <array>
#include <string_view>

#include "boundary/host.h"
#include "panel/layout.h"

namespace m47 {

inline constexpr int DISPLAY_COLUMNS = 16;

struct Display_State {
    std::array<char, DISPLAY_COLUMNS + 1> DisplayLine{};  // always 16 characters once written
    int CursorColumn = 0;      // 1-based; 0 = no cursor
    int BlinkLength = 0;       // characters of the edit field from CursorColumn; 0 = none
    int TextShown = 1;         // 0 while a blink field is blanked
    int LastCursorColumn = 0;  // the underline drawn last; 0 = none
    int BlinkCountdown = 10;   // blink-timer ticks until WM_BLINK_TICK; -1 = idle
    bool BlinkTarget = false;  // whether the main window receives WM_BLINK_TICK
    int BlinkHoldTicks = 0;    // panel ticks during which the page blink is held off
    int PageBlinkStart1 = 0, PageBlinkSpan1 = 0;
    int PageBlinkStart2 = 0, PageBlinkSpan2 = 0;
    // What the display area shows after the last drawing: the 16 characters as drawn (a
    // blank phase's spaces included) and the underlined column (0 = none). Kept whether or
    // not a canvas could be had, so that the scheduler can tell a tick that changes the
    // picture from one that draws the same picture again.
    std::array<char, DISPLAY_COLUMNS + 1> DrawnLine{};
    int DrawnUnderline = 0;
};

// Every function draws the display where the panel's layout puts it, with its metrics.

// Puts a new line on the display: the first 16 characters of text, padded with spaces;
// cursorColumn 0 = no cursor, blinkLength 0 = no edit blink.
void Show_Display_Text(Host& window, Display_State& display, const Panel_State& panel, std::string_view text,
                       int cursorColumn, int blinkLength, bool clearFirst);
// Draws the line and cursor again without changing them; ends a blank phase.
void Redraw_Display(Host& window, Display_State& display, const Panel_State& panel);
// Fills the display area with DISPLAY_GREEN.
void Clear_Display_Area(Canvas& dc, const Panel_State& panel);
// One step of the blink: the measurement-page fields (only while pageFieldsBlink, that is
// outside the menus), then the edit field.
void Toggle_Display_Blink(Host& window, Display_State& display, const Panel_State& panel, bool pageFieldsBlink);

// The display line as a string of its 16 characters.
std::string_view Display_Text(const Display_State& display);

}  // namespace m47
