// What the program does at start, on paint, on its timers and at exit, apart from the
// platform's own calls. Every shell calls these in the order its window system delivers
// the events; the Win32 program maps them one to one onto its messages. Each takes the
// shell's window and the instrument it runs; these are the only calls a shell makes into
// the core, apart from drawing tools of its own (raster/) and the text conversions.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "boundary/files.h"
#include "boundary/host.h"
#include "panel/pictures.h"
#include "shell/files.h"
#include "shell/instrument.h"
#include "shell/scheduler.h"

namespace m47 {

inline constexpr char START_LINE_1[] = "  8157  Ver3.3  ";
inline constexpr char START_LINE_2[] = " Please wait... ";

// Window creation, after the shell has created its fonts: the directory beside the
// executable, the font metrics, the configuration, the idle menu state, the system file;
// then the start of operation (the first panel tick runs a cycle at once).
void Instrument_Create(Host& window, Instrument& in, File_System& files);

// The start of operation on its own: the first panel tick runs the cycle at once and the
// next paint is the first. Instrument_Create ends with it; the Win32 program runs it again
// when the WM_PANEL_START that its window sends itself at the end of creation arrives.
void Instrument_Start_Operation(Instrument& in);

// The natural client size (panel/layout.h Natural_Client_Size) with the fonts and the
// pictures of a canvas: the smallest client area in which the panel and everything beside
// it lie apart. A shell that shows its client area scaled to its window lays the panel out
// at this size.
Client_Size Instrument_Natural_Client_Size(Canvas& dc);

// A paint of the client area (client size at this moment). The first paint lays out the
// panel, creates and draws the key windows, the lamps unlit, the output boxes and the
// terminal, and shows the two start-up lines for a second each; later paints draw the
// panel picture, the display and the keys again.
void Instrument_Paint(Host& window, Instrument& in, int clientWidth, int clientHeight);

// A click on a key window completed (WM_COMMAND with the control id): the function keys and
// OK give their own code, the arrow cluster the arrow its hit test chose.
void Instrument_Key_Command(Host& window, Instrument& in, int controlId);

// A key code that arrives without a key window (before the first paint, or a code no key
// has): it goes to the screen engine as it is.
void Instrument_Panel_Key(Host& window, Instrument& in, int key);

// A key window is to be drawn (WM_DRAWITEM): at rest, held down, or anew in full.
void Instrument_Draw_Key(Host& window, Instrument& in, Canvas& keyCanvas, const Draw_Item& item);

// The window moved or changed size: the display is drawn again and the terminal picture
// comes back at the next cycle.
void Instrument_Moved_Or_Sized(Host& window, Instrument& in);
// The window moved to the given window rectangle (screen coordinates), which the arrow
// cluster's hit test measures the pointer from; then as Instrument_Moved_Or_Sized.
void Instrument_Window_Moved(Host& window, Instrument& in, const Rect& windowRect);

// The panel tick (WM_PANEL_TICK): the measurement cycle.
void Instrument_Panel_Tick(Host& window, Instrument& in);

// One tick of the 100 ms blink timer. Returns true when the blink tick is now due for the
// main window; the shell then delivers it (on Win32 as WM_BLINK_TICK) to Instrument_Blink_Tick.
bool Blink_Timer_Tick(Instrument& in);
// The blink tick: ends a blank phase of the display.
void Instrument_Blink_Tick(Host& window, Instrument& in);

// The exit sequence's saves while the instrument runs on: M47SETUP.SET, the system file and
// the placement file, as a close request writes them, with the blink left reaching the
// window. For a shell whose window can be ended without a close to handle (a web page
// that is hidden may be discarded with no further event).
void Instrument_Save(Host& window, Instrument& in, File_System& files, const Window_Placement& placement);

// The exit sequence's saves, in order: (from a close request) the blink stops reaching the
// window and M47SETUP.SET is saved; the system file; the placement file.
void Instrument_Close(Host& window, Instrument& in, File_System& files, const Window_Placement& placement,
                      bool closeRequest);

// ---- what a shell may show or print of the instrument --------------------------------------

// The display line, its 16 characters (Windows-1252).
std::string_view Instrument_Display_Text(const Instrument& in);
// The runner's `show` line: display "<16 characters in UTF-8>" cursor=.. blink=.. shown=..
std::string Instrument_Show_Line(const Instrument& in);
// The runner's `state` line: menus=.. screen=.. page=.. relays=<4 digits> out1=.. out2=..
std::string Instrument_State_Line(const Instrument& in);
// The font metrics taken at creation, for a trace: "large W H small W H border B".
std::string Instrument_Metrics_Line(const Instrument& in);
// Whether the first paint, with its start-up lines, has been done.
bool Instrument_Panel_Drawn(const Instrument& in);
// The arrow the cluster's last hit test chose (for the Win32 trace).
int Instrument_Pressed_Arrow(const Instrument& in);

}  // namespace m47
