#include "menus/engine.h"

#include "menus/firmware.h"
#include "panel/keys.h"
#include "panel/display.h"

namespace m47 {

namespace {

// The function keys' route codes: the number of each key's first screen.
int Route_Code(int key) {
    switch (key) {
        case KEY_MEASURE: return SCREEN_MEAS_UNITS;
        case KEY_SETPOINT: return SCREEN_SETPOINT_SIGNAL;
        case KEY_RELAYS: return SCREEN_RELAY_DELAY;
        case KEY_OUTPUTS: return SCREEN_OUTPUTS_MENU;
        case KEY_CALIBRATE: return SCREEN_CALIBRATE_MENU;
        case KEY_MENUS: return SCREEN_MAIN_MENU;
        default: return -1;
    }
}

}  // namespace

void Handle_Panel_Key(Host& window, Firmware& fw, int k) {
    Menu_State& m = fw.menus;
    if (m.InMenus != 0) {
        Dispatch_Screen(window, fw, m.CurrentScreen, k);
        return;
    }
    m.MenuIdleTicks = MENU_IDLE_TICKS;
    if (Is_Function_Key(k)) {
        m.CurrentScreen = SCREEN_KEY_ROUTER;
        Dispatch_Screen(window, fw, SCREEN_KEY_ROUTER, Route_Code(k));
        return;
    }
    switch (k) {
        case KEY_UP:
        case KEY_DOWN: {
            UnitSetupRecord& u = fw.setup.UnitSetup;
            if (u.lockout[0] != 0 && u.lockout[7] != 0) {
                Show_Display_Text(window, fw, "This key locked", 0, 0, true);
                window.Sleep_Ms(1000);
                return;
            }
            Step_Display_Page(u, k == KEY_UP ? +1 : -1);
            fw.sim.CycleCountdown = 0;
            window.Send_Panel_Tick();
            return;
        }
        case KEY_RIGHT:
        case KEY_LEFT:
        case KEY_OK:
            return;
        default:
            Dispatch_Screen(window, fw, m.CurrentScreen, k);
            return;
    }
}

void Dispatch_Screen(Host& window, Firmware& fw, int s, int k) {
    fw.menus.CurrentScreen = s;
    fw.sim.CalLiveReading = 0;
    fw.sim.VerifyActive = 0;
    if (fw.menus.InMenus == 0) fw.setup.SetupBackup = fw.setup.UnitSetup;
    fw.menus.InMenus = 1;
    if (const Screen_Handler handler = Find_Screen_Handler(s)) handler(window, fw, k);
}

}  // namespace m47
