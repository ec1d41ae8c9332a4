/*
 * Runs one panel tick: the timers advance on each call, and when the cycle countdown runs out a
 * full pass refreshes the readings, output currents, relay states and, while recording, the
 * recorder. The counters live in the Firmware object passed in, so they carry over between calls.
 * Within a pass the readings come first, because the later steps are handed the state that holds
 * them.
 */
#include "shell/cycle.h"

#include "panel/keys.h"
#include "panel/outputs.h"
#include "setup/units.h"
#include "sim/control.h"
#include "sim/pages.h"
#include "sim/recorder.h"
#include "sim/simulate.h"
#include "sim/terminal.h"

namespace m47 {

bool Run_Measurement_Cycle(Host& window, Firmware& fw) {
    Sim_State& s = fw.sim;
    UnitSetupRecord& u = fw.setup.UnitSetup;
    Display_State& d = fw.display;

    s.CycleCountdown -= 1;
    // The toggle runs before the hold is reduced, so it still sees a hold of 1 on that hold's last
    // tick.
    Toggle_Display_Blink(window, d, fw.panel, fw.menus.InMenus == 0);
    if (d.BlinkHoldTicks > 0) d.BlinkHoldTicks -= 1;

    if (fw.menus.InMenus != 0) {
        fw.menus.MenuIdleTicks -= 1;
        // Fires on the tick that takes the count below zero: a count of 2 passes through 1 and 0
        // and dispatches on the third tick.
        if (fw.menus.MenuIdleTicks < 0) Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER);
    }

    if (u.autoScroll != 0) {
        s.AutoScrollTicks -= 1;
        if (s.AutoScrollTicks < 0) {
            Step_Display_Page(u, +1);
            s.AutoScrollTicks = 5;
            // Makes the countdown test below pass in this same tick, so the new page does not wait
            // for the cycle. Reloaded with 5, the scroll steps on every sixth tick.
            s.CycleCountdown = -1;
        }
    }

    if (s.CycleCountdown > 0) return false;
    // From 3 the countdown gives 2, 1, 0: two calls return early and the third runs the pass.
    s.CycleCountdown = 3;

    // Readings: the calibration screen's, the verify line's, or the four measurements.
    if (s.CalLiveReading != 0) {
        s.CalReading = Simulate_Cal_Reading(window, u, fw.process, fw.calibration, fw.calibration.CalItem);
        Show_Cal_Reading(window, s, fw.calibration, d, fw.panel);
    } else if (s.VerifyActive != 0) {
        s.VerifyReading1 = Simulate_Cal_Reading(window, u, fw.process, fw.calibration, 0);
        s.VerifyReading2 = Simulate_Cal_Reading(window, u, fw.process, fw.calibration, 2);
        Show_Verify_Readings(window, u, s, fw.calibration, d, fw.panel, UNIT_OHM_CM, UNIT_DEGC);
    } else {
        for (int i = 1; i <= 4; ++i) {
            // Measurements 1 and 2 belong to channel A (0), 3 and 4 to channel B (1), matching the
            // zero-based averaging array.
            const int channel = (i <= 2) ? 0 : 1;
            s.MeasValue[i] = Simulate_Measurement(window, u, fw.process, i, u.measUnit[i], u.averaging[channel]);
        }
        // Cleared once ahead of the tests, not per measurement, so that a later measurement's turn
        // cannot wipe what an earlier test left in the flags.
        for (int sp = 1; sp <= 4; ++sp) s.SetpointActive[sp] = 0;
        for (int i = 1; i <= 4; ++i) s.MeasAlarm[i] = Test_Setpoints(u, s, i, s.MeasValue[i]);
        // Inside the menus the display belongs to the screens.
        if (fw.menus.InMenus == 0) Show_Measurement_Page(window, u, s, d, fw.panel);
    }

    // The outputs, the terminal and the relays follow the last measurements in every case.
    Panel_State& panel = fw.panel;
    s.OutputCurrent[1] = Compute_Output_Current(u, s, 1);
    s.OutputCurrent[2] = Compute_Output_Current(u, s, 2);
    Draw_Output_Meters(window, panel, s.OutputCurrent[1], s.OutputCurrent[2]);
    Draw_Terminal(window, panel, u, s, panel.layout.TerminalLeft, panel.layout.TerminalTop, PIC_TERMINAL,
                  PIC_TERMINAL_MASK);
    for (int r = 1; r <= 4; ++r) s.RelayState[r] = Compute_Relay_State(u, s, r);
    Draw_Relay_Lamps(window, panel, s.RelayState);
    // Sampled last, so the state passed in already holds this pass's currents and relay states.
    if (fw.recorder.recording) Record_Cycle(fw.recorder, Make_Cycle_Sample(window.Calendar_Seconds(), u, s, fw.process));
    return true;
}

}  // namespace m47
