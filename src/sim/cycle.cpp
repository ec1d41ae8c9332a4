#include "sim/cycle.h"

#include "instrument.h"
#include "menus/keys.h"

namespace m47 {

void Run_Measurement_Cycle(Host& window) {
    Instrument& in = The_Instrument();
    Sim_State& s = in.sim;
    UnitSetupRecord& u = in.setup.UnitSetup;

    s.CycleCountdown -= 1;
    Toggle_Display_Blink(window);
    if (in.display.BlinkHoldTicks > 0) in.display.BlinkHoldTicks -= 1;

    if (in.menus.InMenus != 0) {
        in.menus.MenuIdleTicks -= 1;
        if (in.menus.MenuIdleTicks < 0) Dispatch_Screen(window, SCREEN_EXIT_MENUS, KEY_ENTER);
    }

    if (u.autoScroll != 0) {
        s.AutoScrollTicks -= 1;
        if (s.AutoScrollTicks < 0) {
            Step_Display_Page(u, +1);
            s.AutoScrollTicks = 5;
            s.CycleCountdown = -1;
        }
    }

    if (s.CycleCountdown > 0) return;
    s.CycleCountdown = 3;

    // Readings, setpoints, the page, the outputs, the terminal and the relays follow here.
}

}  // namespace m47
