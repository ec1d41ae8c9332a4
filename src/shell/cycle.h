// The measurement cycle: the handler of every panel tick. It ties the readings to the
// screen engine (the menu time-out, the live lines of the calibration screens), so it sits
// above both.
#pragma once

#include "boundary/host.h"
#include "menus/firmware.h"

namespace m47 {

// Counts down the blink hold, the menu time-out, the auto scroll and the cycle itself;
// every third tick (or at once when asked) produces readings and updates the outputs.
// Returns whether it produced readings.
bool Run_Measurement_Cycle(Host& window, Firmware& fw);

}  // namespace m47
