// What the program does at start, on paint, on its timers and at exit, apart from the
// platform's own calls. Every shell calls these in the order its window system delivers
// the events; the Win32 program maps them one to one onto its messages.
#pragma once

#include <span>

#include "boundary/files.h"
#include "boundary/host.h"
#include "shell/files.h"

namespace m47 {

inline constexpr int TIMER_SECOND_MS = 1000;
inline constexpr int TIMER_BLINK_MS = 100;

inline constexpr char START_LINE_1[] = "  8157  Ver3.3  ";
inline constexpr char START_LINE_2[] = " Please wait... ";

// Window creation, after the shell has created its fonts: the directory beside the
// executable, the font metrics, the configuration, the idle menu state, the system file;
// then the start of operation (the first panel tick runs a cycle at once).
void Instrument_Create(Host& window, File_System& files);

// The start of operation on its own: the first panel tick runs the cycle at once and the
// next paint is the first. Instrument_Create ends with it; the Win32 program runs it again
// when the WM_PANEL_START that its window sends itself at the end of creation arrives.
void Instrument_Start_Operation();

// A paint of the client area (client size at this moment). The first paint lays out the
// panel, creates and draws the key windows and shows the two start-up lines for a second
// each; later paints draw the panel picture, the display and the keys again.
void Instrument_Paint(Host& window, int clientWidth, int clientHeight);

// A click on a key window completed (WM_COMMAND with the control id): the function keys and
// OK give their own code, the arrow cluster the arrow its hit test chose.
void Instrument_Key_Command(Host& window, int controlId);

// The window moved or changed size: the display is drawn again and the terminal picture
// comes back at the next cycle.
void Instrument_Moved_Or_Sized(Host& window);

// One tick of the 100 ms blink timer. Returns true when the blink tick is now due for the
// main window; the shell then delivers it (on Win32 as WM_BLINK_TICK) to Instrument_Blink_Tick.
bool Blink_Timer_Tick();
// The blink tick: ends a blank phase of the display.
void Instrument_Blink_Tick(Host& window);

// The exit sequence's saves, in order: (from a close request) the blink stops reaching the
// window and M47SETUP.SET is saved; the system file; the placement file.
void Instrument_Close(Host& window, File_System& files, const Window_Placement& placement, bool closeRequest);

}  // namespace m47
