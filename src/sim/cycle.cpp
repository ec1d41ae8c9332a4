/*
 * Advances the simulated instrument by one tick. Each call first runs the timers that are on, and
 * returns after them unless the cycle is due. A due cycle takes one of three kinds of reading,
 * then recomputes currents and relays from the shared Sim_State. The order matters: measurements
 * feed the setpoint flags, and the flags feed the relays.
 */
#include "sim/cycle.h"

#include "instrument.h"
#include "menus/keys.h"
#include "panel/outputs.h"
#include "sim/control.h"
#include "sim/pages.h"
#include "sim/simulate.h"
#include "sim/terminal.h"
#include "sim/units.h"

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
        // Reloaded with 5 and tested below zero, the count scrolls on every sixth tick. The -1
        // makes the cycle due in this same tick, so the new page need not wait.
        if (s.AutoScrollTicks < 0) {
            Step_Display_Page(u, +1);
            s.AutoScrollTicks = 5;
            s.CycleCountdown = -1;
        }
    }

    if (s.CycleCountdown > 0) return;
    // Reloaded before the readings, because the calibration and verify lines set it to 1 to run
    // again on the next tick. From 3, the third tick is the next one due.
    s.CycleCountdown = 3;

    // Readings: the calibration screen's, the verify line's, or the four measurements.
    if (s.CalLiveReading != 0) {
        s.CalReading = Simulate_Cal_Reading(window, in.calibration.CalItem);
        Show_Cal_Reading(window);
    } else if (s.VerifyActive != 0) {
        s.VerifyReading1 = Simulate_Cal_Reading(window, 0);
        s.VerifyReading2 = Simulate_Cal_Reading(window, 2);
        Show_Verify_Readings(window, UNIT_OHM_CM, UNIT_DEGC);
    } else {
        for (int i = 1; i <= 4; ++i) {
            const int channel = (i <= 2) ? 0 : 1;
            s.MeasValue[i] = Simulate_Measurement(window, i, u.measUnit[i], u.averaging[channel]);
        }
        // Test_Setpoints sets flags without clearing any, so all four are cleared before the first
        // test; clearing between tests would lose a flag set by an earlier measurement.
        for (int sp = 1; sp <= 4; ++sp) s.SetpointActive[sp] = 0;
        for (int i = 1; i <= 4; ++i) s.MeasAlarm[i] = Test_Setpoints(i, s.MeasValue[i]);
        // Inside the menus the display belongs to the screens.
        if (in.menus.InMenus == 0) Show_Measurement_Page(window);
    }

    // The outputs, the terminal and the relays follow the last measurements in every case.
    s.OutputCurrent[1] = Compute_Output_Current(1);
    s.OutputCurrent[2] = Compute_Output_Current(2);
    Draw_Output_Meters(window, s.OutputCurrent[1], s.OutputCurrent[2]);
    Draw_Terminal(window, in.panel.layout.TerminalLeft, in.panel.layout.TerminalTop, PIC_TERMINAL, PIC_TERMINAL_MASK);
    for (int r = 1; r <= 4; ++r) s.RelayState[r] = Compute_Relay_State(r);
    Draw_Relay_Lamps(window);
}

}  // namespace m47
