// The measurement cycle: the handler of every panel tick.
#pragma once

#include "boundary/host.h"

namespace m47 {

// Counts down the blink hold, the menu time-out, the auto scroll and the cycle itself;
// every third tick (or at once when asked) produces readings and updates the outputs.
void Run_Measurement_Cycle(Host& window);

}  // namespace m47
