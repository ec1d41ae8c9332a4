#include "menus/display_screens.h"

#include <cstdint>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/screen_fields.h"
#include "setup/code_names.h"

namespace m47 {

namespace {

// Ticks before the next automatic page advance once auto scroll is confirmed: the first
// advance comes at the sixth tick.
constexpr int AUTO_SCROLL_RESTART = 5;

struct Flag_Screen {
    std::int32_t UnitSetupRecord::*flag;
    const char* format;                 // the name of the flag's value
    const char* const (&names)[2];      // flag 0, flag nonzero
    Field_Cursor cursor;
    bool okRestartsScroll;
};

constexpr Flag_Screen AUTO_SCROLL{&UnitSetupRecord::autoScroll, "Auto Scroll= %s", OFF_ON, Field_Cursor{14, 3}, true};
constexpr Flag_Screen DISPLAY_FORMAT{&UnitSetupRecord::twoPerLine, "Meas per line: %s", MEAS_PER_LINE_NAMES,
                                     Field_Cursor{16, 1}, false};

// OK asks to save; any other key leaves the menus with the setting as it was toggled.
void Run_Flag_Screen(Host& window, Firmware& fw, int key, const Flag_Screen& screen) {
    std::int32_t& flag = fw.setup.UnitSetup.*screen.flag;
    if (key == KEY_OK && screen.okRestartsScroll) fw.sim.AutoScrollTicks = AUTO_SCROLL_RESTART;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_SAVE_CHANGES, SCREEN_EXIT_MENUS})) return;
    if (Is_Arrow_Key(key)) Toggle_Flag(flag);
    Show_Screen_Line(window, fw, key, Format_Line(screen.format, Flag_Name(screen.names, flag)), screen.cursor);
}

}  // namespace

void Screen_Auto_Scroll(Host& window, Firmware& fw, int key) { Run_Flag_Screen(window, fw, key, AUTO_SCROLL); }

void Screen_Display_Format(Host& window, Firmware& fw, int key) { Run_Flag_Screen(window, fw, key, DISPLAY_FORMAT); }

}  // namespace m47
