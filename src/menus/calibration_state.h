// The calibration screens' state, kept between screens and between calibrations: what
// they tell the measurement cycle (Calibration_Target, sim/sim_state.h) and their own.
#pragma once

#include "menus/screen_fields.h"
#include "sim/sim_state.h"

namespace m47 {

struct Calibration_State : Calibration_Target {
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
