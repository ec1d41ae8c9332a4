// What the calibration and verify screens share with the measurement cycle: which kind of
// calibration runs, at which point, on which item, and which channel the verify line shows;
// and the calibration screens' own state, kept between screens and between calibrations.
#pragma once

#include "menus/screen_fields.h"

namespace m47 {

struct Calibration_State {
    int CalMeterMode = 0;    // 0 = sensor calibration, 1 = meter calibration; kept after it ends
    int CalMeterPoint2 = 0;  // the meter calibration is at its second point
    int CalItem = 0;         // sensor: 0 Res, 1 oF, 2 oC, 3 Con; meter: 0 Res Hi, 1 Temp, 2 Res Lo
    int VerifyChannel = 0;   // channel of the verify line: 0 = A, 1 = B

    int CalChannel = 0;      // channel 0 = A, 1 = B; on the analog trim screens output 1 or 2
    int CalPoint2 = 0;       // the second point is being taken
    double CalRef1 = 0.0;    // reference values of points 1 and 2
    double CalRef2 = 0.0;
    double CalMeas1 = 0.0;   // live readings accepted for points 1 and 2
    double CalMeas2 = 0.0;
    int CalDoPoint2 = 0;     // the second-point question: 0 "Yes", 1 "No"
    Number_Entry Ref1Entry;  // the reference being edited for point 1 (screens 38, 51)
    Number_Entry Ref2Entry;  // and for point 2 (screen 45)
};

}  // namespace m47
