/*
 * Drives one instrument from creation through paints, keys and timer ticks to the saves at exit,
 * handing parts of the caller's Instrument to the panel, menu, cycle and file code. What must last
 * between calls is kept in that Instrument. Instrument_Create has to come before the first paint,
 * since it fills the font metrics and the setup record that painting passes on. PanelDrawn then
 * splits painting in two: the long first paint sets it, and Instrument_Start_Operation clears it.
 */
#include "shell/lifecycle.h"

#include <cstdio>

#include "menus/engine.h"
#include "panel/display.h"
#include "panel/keys.h"
#include "panel/layout.h"
#include "panel/outputs.h"
#include "panel/pictures.h"
#include "shell/cycle.h"
#include "shell/text.h"
#include "sim/terminal.h"

namespace m47 {

namespace {

// A line's height includes the external leading: height 16 with leading 2 gives 18. The font found
// on entry is selected again at the end, because the canvas may belong to the caller, as in
// Instrument_Natural_Client_Size.
Layout_Metrics Read_Font_Metrics(Canvas& dc) {
    Layout_Metrics metrics;
    const Font old = dc.Select_Font(Font::Large);
    Font_Metrics m = dc.Get_Text_Metrics();
    metrics.CharWidth = m.averageCharWidth;
    metrics.LineHeight = m.height + m.externalLeading;
    dc.Select_Font(Font::Small);
    m = dc.Get_Text_Metrics();
    metrics.SmallCharWidth = m.averageCharWidth;
    metrics.SmallLineHeight = m.height + m.externalLeading;
    dc.Select_Font(old);
    return metrics;
}

// Without a canvas the metrics keep their earlier values; the border height comes from the window
// and is taken either way.
void Take_Font_Metrics(Host& window, Panel_State& panel) {
    panel.BorderHeight = window.Border_Height();
    Window_Canvas dc(window);
    if (dc) panel.metrics = Read_Font_Metrics(*dc);
}

// Reads PanelLeft and PanelTop, so Layout_Panel must have run.
void Draw_Panel_Picture(Host& window, const Panel_State& panel) {
    const Panel_Layout& L = panel.layout;
    Window_Canvas dc(window);
    if (dc) Draw_Masked_Bitmap(*dc, L.PanelLeft, L.PanelTop, PIC_METER, PIC_METER_MASK);
}

// The lamps, the output boxes and the terminal before the first cycle: every lamp unlit,
// the boxes with the outputs' currents (none computed yet), the terminal's screen black as
// before its first line. The first cycle draws them all again, as at every later paint.
void Draw_Outputs_At_Rest(Host& window, Instrument& in) {
    constexpr int UNLIT[5] = {};
    Draw_Relay_Lamps(window, in.panel, UNLIT);
    Lamps_To_Be_Drawn(in.panel);
    Draw_Output_Meters(window, in.panel, in.sim.OutputCurrent[1], in.sim.OutputCurrent[2]);
    // A copy, so that the serial output can be off for this one drawing while the live record,
    // which the exit saves, keeps its setting.
    UnitSetupRecord noLines = in.setup.UnitSetup;
    noLines.serialOutput = 0;
    Draw_Terminal(window, in.panel, noLines, in.sim, in.panel.layout.TerminalLeft, in.panel.layout.TerminalTop,
                  PIC_TERMINAL, PIC_TERMINAL_MASK);
    // Raised after Draw_Terminal, so the request still stands when the first cycle comes, whatever
    // that drawing did with the flag.
    in.panel.TerminalFullRedraw = 1;
}

// Every key window draws itself now: the function keys, the arrow cluster, the OK key.
void Update_Key_Windows(Host& window) {
    // Relies on the ids from KEY_MEASURE to KEY_MENUS being consecutive. The four arrows share one
    // window, so they need one update.
    for (int id = KEY_MEASURE; id <= KEY_MENUS; ++id) window.Update_Key_Window(id);
    window.Update_Key_Window(KEY_ARROWS);
    window.Update_Key_Window(KEY_OK);
}

}  // namespace

void Instrument_Create(Host& window, Instrument& in, File_System& files) {
    // Comes first because the files loaded below are looked for in this directory.
    Set_Module_Directory(in.shell, window.Executable_Path());
    Take_Font_Metrics(window, in.panel);
    (void)Load_Unit_Setup(in, files);  // without a readable file the instrument starts on the defaults
    in.menus.InMenus = 0;
    in.menus.CurrentScreen = 0;
    in.menus.PendingScreen = 0;
    in.menus.MenuChoice = -1;
    in.sim.AutoScrollTicks = 5;
    (void)Read_System_File(in, files);  // without one the default service password is in force
    Instrument_Start_Operation(in);
}

// Needs a canvas but no Instrument, so a shell can ask for the size before Instrument_Create has
// run.
Client_Size Instrument_Natural_Client_Size(Canvas& dc) {
    Layout_Pictures pictures;
    Read_Picture_Sizes(dc, pictures);
    return Natural_Client_Size(Read_Font_Metrics(dc), pictures);
}

// Running it twice before the first paint changes nothing more. After a paint it makes the next
// one a first paint again, with new layout and both start-up lines.
void Instrument_Start_Operation(Instrument& in) {
    in.sim.CycleCountdown = -1;
    in.shell.PanelDrawn = 0;
}

void Instrument_Paint(Host& window, Instrument& in, int clientWidth, int clientHeight) {
    // Later paints draw neither the terminal nor the lamps themselves; they leave both marked for
    // the next cycle.
    in.panel.TerminalFullRedraw = 1;
    if (in.shell.PanelDrawn == 0) {
        // The layout goes first, as the drawing below uses its positions. The client size counts
        // only here: later paints keep this layout.
        Layout_Panel(window, in.panel, clientWidth, clientHeight);
        Draw_Panel_Picture(window, in.panel);
        Update_Key_Windows(window);
        Draw_Outputs_At_Rest(window, in);
        Show_Display_Text(window, in, START_LINE_1, 0, 0, true);
        window.Sleep_Ms(1000);
        Show_Display_Text(window, in, START_LINE_2, 0, 0, true);
        window.Sleep_Ms(1000);
        // Set only after both pauses, so a move or size event handled before then does not redraw
        // the display over the start-up lines.
        in.shell.PanelDrawn = 1;
        return;
    }
    Draw_Panel_Picture(window, in.panel);
    Redraw_Display(window, in.display, in.panel);
    Update_Key_Windows(window);
    Lamps_To_Be_Drawn(in.panel);
}

void Instrument_Key_Command(Host& window, Instrument& in, int controlId) {
    // An id in this range says only that the cluster was clicked. The arrow itself comes from
    // PressedArrowKey, so the hit test must have run before. Ids outside both ranges do nothing.
    if (controlId >= KEY_ARROWS && controlId <= KEY_LEFT) {
        Handle_Panel_Key(window, in, in.panel.PressedArrowKey);
    } else if ((controlId >= KEY_MEASURE && controlId <= KEY_MENUS) || controlId == KEY_OK) {
        Handle_Panel_Key(window, in, controlId);
    }
}

void Instrument_Panel_Key(Host& window, Instrument& in, int key) { Handle_Panel_Key(window, in, key); }

void Instrument_Draw_Key(Host& window, Instrument& in, Canvas& keyCanvas, const Draw_Item& item) {
    Draw_Panel_Key(window, in.panel, keyCanvas, item);
}

void Instrument_Moved_Or_Sized(Host& window, Instrument& in) {
    if (in.shell.PanelDrawn != 0) Redraw_Display(window, in.display, in.panel);
    in.panel.TerminalFullRedraw = 1;
}

void Instrument_Window_Moved(Host& window, Instrument& in, const Rect& windowRect) {
    in.panel.FrameRect = windowRect;
    Instrument_Moved_Or_Sized(window, in);
}

// Drops the cycle's result, whether it produced readings; the scheduler calls the cycle directly
// because it needs that.
void Instrument_Panel_Tick(Host& window, Instrument& in) { Run_Measurement_Cycle(window, in); }

bool Blink_Timer_Tick(Instrument& in) {
    // The blink timer is the instrument's clock: the process's ramps move on with it.
    Advance_Process_Clock(in.process, TIMER_BLINK_MS);
    Display_State& d = in.display;
    // The countdown stops at -1, so a tick falls due once per loading: from 3 it goes 2, 1, 0 and
    // is due at 0, then rests at -1. With BlinkTarget false it still runs down, but nothing is
    // delivered.
    if (d.BlinkCountdown >= 0) d.BlinkCountdown -= 1;
    return d.BlinkCountdown == 0 && d.BlinkTarget;
}

void Instrument_Blink_Tick(Host& window, Instrument& in) {
    // A tick that finds the text already showing does nothing, so it cannot start a blank phase.
    if (in.display.TextShown == 0) Toggle_Display_Blink(window, in.display, in.panel, in.menus.InMenus == 0);
}

namespace {

// The exit goes on past every file that cannot be written: a failed save leaves the old
// file whole, the system file shows its own warning, and the placement fails silently.
void Save_Files(Host& window, Instrument& in, File_System& files, const Window_Placement& placement, bool setup) {
    // An exit without a close request leaves M47SETUP.SET as it was.
    if (setup) (void)Save_Unit_Setup(in, files);
    (void)Write_System_File(window, in, files);
    const auto bytes = Encode_Placement(placement);
    (void)Write_Placement_File(in.shell, files, bytes);
}

}  // namespace

void Instrument_Save(Host& window, Instrument& in, File_System& files, const Window_Placement& placement) {
    Save_Files(window, in, files, placement, true);
}

void Instrument_Close(Host& window, Instrument& in, File_System& files, const Window_Placement& placement,
                      bool closeRequest) {
    // Cleared before the saves, so no blink tick falls due while the system file's warning box is
    // up.
    if (closeRequest) in.display.BlinkTarget = false;
    Save_Files(window, in, files, placement, closeRequest);
}

std::string_view Instrument_Display_Text(const Instrument& in) { return Display_Text(in.display); }

std::string Instrument_Show_Line(const Instrument& in) {
    const Display_State& d = in.display;
    // Holds the numbers only: three ints of up to 11 characters and 23 of text make 56. The
    // display text, which can grow in UTF-8, stays in the string.
    char tail[64];
    std::snprintf(tail, sizeof tail, "\" cursor=%d blink=%d shown=%d", d.CursorColumn, d.BlinkLength, d.TextShown);
    return "display \"" + Windows1252_To_Utf8(Display_Text(d)) + tail;
}

std::string Instrument_State_Line(const Instrument& in) {
    char line[160];
    // Relays count from 1, so element 0 is not printed: relays 1 and 4 on give 1001. An overlong
    // line is cut at 159 characters.
    std::snprintf(line, sizeof line, "menus=%d screen=%d page=%d relays=%d%d%d%d out1=%.3f out2=%.3f", in.menus.InMenus,
                  in.menus.CurrentScreen, in.setup.UnitSetup.displayPage, in.sim.RelayState[1], in.sim.RelayState[2],
                  in.sim.RelayState[3], in.sim.RelayState[4], in.sim.OutputCurrent[1], in.sim.OutputCurrent[2]);
    return line;
}

// Reports the stored metrics without measuring again.
std::string Instrument_Metrics_Line(const Instrument& in) {
    const Layout_Metrics& m = in.panel.metrics;
    char line[96];
    std::snprintf(line, sizeof line, "large %d %d small %d %d border %d", m.CharWidth, m.LineHeight, m.SmallCharWidth,
                  m.SmallLineHeight, in.panel.BorderHeight);
    return line;
}

bool Instrument_Panel_Drawn(const Instrument& in) { return in.shell.PanelDrawn != 0; }

int Instrument_Pressed_Arrow(const Instrument& in) { return in.panel.PressedArrowKey; }

}  // namespace m47
