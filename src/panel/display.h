// The simulated 16-character display: its line, the underline cursor and both kinds of
// blink (the edit field of a menu screen, the alarm fields of the measurement page).
#pragma once

#include <array>
#include <string_view>

#include "boundary/host.h"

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
};

// Puts a new line on the display: the first 16 characters of text, padded with spaces;
// cursorColumn 0 = no cursor, blinkLength 0 = no edit blink.
void Show_Display_Text(Host& window, std::string_view text, int cursorColumn, int blinkLength, bool clearFirst);
// Draws the line and cursor again without changing them; ends a blank phase.
void Redraw_Display(Host& window);
// Fills the display area with DISPLAY_GREEN.
void Clear_Display_Area(Canvas& dc);
// One step of the blink: the measurement-page fields, then the edit field.
void Toggle_Display_Blink(Host& window);

// The display line as a string of its 16 characters.
std::string_view Display_Text();

}  // namespace m47
