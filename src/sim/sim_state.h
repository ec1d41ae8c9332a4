// The measurement and control simulation's state: readings, alarms, relays, output
// currents, the cycle's countdowns and the flags through which screens steer it.
#pragma once

#include <array>

namespace m47 {

// What the calibration and verify screens tell the measurement cycle: which kind of
// calibration runs, at which point, on which item, and which channel the verify line shows.
struct Calibration_Target {
    int CalMeterMode = 0;    // 0 = sensor calibration, 1 = meter calibration; kept after it ends
    int CalMeterPoint2 = 0;  // the meter calibration is at its second point
    int CalItem = 0;         // sensor: 0 Res, 1 oF, 2 oC, 3 Con; meter: 0 Res Hi, 1 Temp, 2 Res Lo
    int VerifyChannel = 0;   // channel of the verify line: 0 = A, 1 = B
};

struct Sim_State {
    double MeasValue[5] = {};       // [1..4] in the base unit of each measurement's unit
    int CycleCountdown = 0;         // panel ticks before the next cycle; <= 0 runs it
    int AutoScrollTicks = 5;        // panel ticks before the next automatic page advance
    int CalLiveReading = 0;         // the calibration reading screen is open
    int VerifyActive = 0;           // the verify screen is open
    double CalReading = 0.0;
    double VerifyReading1 = 0.0;
    double VerifyReading2 = 0.0;
    int MeasAlarm[5] = {};          // [1..4]
    int SetpointActive[5] = {};     // [1..4]
    int RelayState[5] = {1, 1, 1, 1, 1};  // [1..4], 1 = energised
    double OutputCurrent[3] = {};   // [1..2] mA
    std::array<char, 32> ScreenLine{};    // where pages and screens compose their line
};

}  // namespace m47
