// What the calibration and verify screens share with the measurement cycle: which kind of
// calibration runs, at which point, on which item, and which channel the verify line shows.
#pragma once

namespace m47 {

struct Calibration_State {
    int CalMeterMode = 0;    // 0 = sensor calibration, 1 = meter calibration; kept after it ends
    int CalMeterPoint2 = 0;  // the meter calibration is at its second point
    int CalItem = 0;         // sensor: 0 Res, 1 oF, 2 oC, 3 Con; meter: 0 Res Hi, 1 Temp, 2 Res Lo
    int VerifyChannel = 0;   // channel of the verify line: 0 = A, 1 = B
};

}  // namespace m47
