/*
 * Restores the configuration record and the runtime state beside it to their starting values.
 */
#include "menus/firmware.h"

namespace m47 {

void Set_Unit_Defaults(Firmware& fw) {
    Set_Record_Defaults(fw.setup.UnitSetup);
    fw.sim.CycleCountdown = 3;
    fw.display.BlinkCountdown = 10;
    fw.display.TextShown = 1;
    fw.display.PageBlinkStart1 = 0;
    fw.display.PageBlinkSpan1 = 0;
    fw.display.PageBlinkStart2 = 0;
    fw.display.PageBlinkSpan2 = 0;
    // Relays are numbered from 1, so index 0 stays untouched.
    for (int r = 1; r <= 4; ++r) {
        fw.sim.RelayState[r] = 1;
        fw.panel.RelayLastDrawn[r] = -1;
    }
}

}  // namespace m47
