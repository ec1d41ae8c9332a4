/*
 * Sends a panel key to the current screen while the menus are open; otherwise a function key
 * becomes a route code for the key router, and UP or DOWN steps the display page unless that is
 * locked. Screens call Dispatch_Screen again from their own handlers to move on, so one key press
 * can run through several nested handlers, all sharing the state in fw.
 */
#include "menus/engine.h"

#include "menus/firmware.h"
#include "panel/keys.h"
#include "panel/display.h"

namespace m47 {

namespace {

// The route code of a function key: its first screen (KEY_ROUTES), or a code that routes
// nowhere.
constexpr int NO_ROUTE = -1;

int Route_Code(int key) {
    for (const Key_Route& r : KEY_ROUTES) {
        if (r.key == key) return r.screen;
    }
    return NO_ROUTE;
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
            if (Is_Locked(u, LOCKOUT_PAGE_KEYS)) {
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
    // The copy is taken only on the way in from outside the menus, before InMenus is set, so
    // moving between screens keeps the record as it was before editing. The flag is set before the
    // handler runs because a handler that leaves the menus clears it again.
    if (fw.menus.InMenus == 0) fw.setup.SetupBackup = fw.setup.UnitSetup;
    fw.menus.InMenus = 1;
    if (const Screen_Handler handler = Find_Screen_Handler(s)) handler(window, fw, k);
}

}  // namespace m47
