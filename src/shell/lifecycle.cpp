#include "shell/lifecycle.h"

#include "instrument.h"
#include "menus/engine.h"
#include "menus/keys.h"
#include "panel/display.h"
#include "panel/layout.h"
#include "panel/pictures.h"

namespace m47 {

namespace {

void Take_Font_Metrics(Host& window) {
    Shell_State& s = The_Instrument().shell;
    s.BorderHeight = window.Border_Height();
    Window_Canvas dc(window);
    if (!dc) return;
    const Font old = dc->Select_Font(Font::Large);
    Font_Metrics m = dc->Get_Text_Metrics();
    s.CharWidth = m.averageCharWidth;
    s.LineHeight = m.height + m.externalLeading;
    dc->Select_Font(Font::Small);
    m = dc->Get_Text_Metrics();
    s.SmallCharWidth = m.averageCharWidth;
    s.SmallLineHeight = m.height + m.externalLeading;
    dc->Select_Font(old);
}

void Draw_Panel_Picture(Host& window) {
    const Panel_Layout& L = The_Instrument().panel.layout;
    Window_Canvas dc(window);
    if (dc) Draw_Masked_Bitmap(*dc, L.PanelLeft, L.PanelTop, PIC_METER, PIC_METER_MASK);
}

// Every key window draws itself now: the function keys, the arrow cluster, the OK key.
void Update_Key_Windows(Host& window) {
    for (int id = KEY_MEASURE; id <= KEY_MENUS; ++id) window.Update_Key_Window(id);
    window.Update_Key_Window(KEY_ARROWS);
    window.Update_Key_Window(KEY_OK);
}

void Lamps_To_Be_Drawn() {
    for (int r = 1; r <= 4; ++r) The_Instrument().panel.RelayLastDrawn[r] = -1;
}

}  // namespace

void Instrument_Create(Host& window, File_System& files) {
    Instrument& in = The_Instrument();
    Set_Module_Directory(window.Executable_Path());
    Take_Font_Metrics(window);
    Load_Unit_Setup(files);
    in.menus.InMenus = 0;
    in.menus.CurrentScreen = 0;
    in.menus.PendingScreen = 0;
    in.menus.MenuChoice = -1;
    in.sim.AutoScrollTicks = 5;
    Read_System_File(files);
    Instrument_Start_Operation();
}

void Instrument_Start_Operation() {
    Instrument& in = The_Instrument();
    in.sim.CycleCountdown = -1;
    in.shell.PanelDrawn = 0;
}

void Instrument_Paint(Host& window, int clientWidth, int clientHeight) {
    Instrument& in = The_Instrument();
    in.shell.TerminalFullRedraw = 1;
    if (in.shell.PanelDrawn == 0) {
        Layout_Panel(window, clientWidth, clientHeight);
        Draw_Panel_Picture(window);
        Update_Key_Windows(window);
        Lamps_To_Be_Drawn();
        Show_Display_Text(window, START_LINE_1, 0, 0, true);
        window.Sleep_Ms(1000);
        Show_Display_Text(window, START_LINE_2, 0, 0, true);
        window.Sleep_Ms(1000);
        in.shell.PanelDrawn = 1;
        return;
    }
    Draw_Panel_Picture(window);
    Redraw_Display(window);
    Update_Key_Windows(window);
    Lamps_To_Be_Drawn();
}

void Instrument_Key_Command(Host& window, int controlId) {
    if (controlId >= KEY_ARROWS && controlId <= KEY_LEFT) {
        Handle_Panel_Key(window, The_Instrument().panel.PressedArrowKey);
    } else if ((controlId >= KEY_MEASURE && controlId <= KEY_MENUS) || controlId == KEY_OK) {
        Handle_Panel_Key(window, controlId);
    }
}

void Instrument_Moved_Or_Sized(Host& window) {
    Instrument& in = The_Instrument();
    if (in.shell.PanelDrawn != 0) Redraw_Display(window);
    in.shell.TerminalFullRedraw = 1;
}

bool Blink_Timer_Tick() {
    Display_State& d = The_Instrument().display;
    if (d.BlinkCountdown >= 0) d.BlinkCountdown -= 1;
    return d.BlinkCountdown == 0 && d.BlinkTarget;
}

void Instrument_Blink_Tick(Host& window) {
    if (The_Instrument().display.TextShown == 0) Toggle_Display_Blink(window);
}

void Instrument_Close(Host& window, File_System& files, const Window_Placement& placement, bool closeRequest) {
    if (closeRequest) {
        The_Instrument().display.BlinkTarget = false;
        Save_Unit_Setup(files);
    }
    Write_System_File(window, files);
    const auto bytes = Encode_Placement(placement);
    Write_Placement_File(files, bytes);
}

}  // namespace m47
