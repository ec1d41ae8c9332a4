// The analog output calibration behind "Calibrate Analog": the output (41), then the
// converter counts that give 4 mA (42) and 20 mA (43). The counts are stored and shown
// only; the simulated output currents do not use them.
#pragma once

#include "boundary/host.h"

namespace m47 {

struct Firmware;

void Screen_Cal_Analog(Host& window, Firmware& fw, int key);       // 41
void Screen_Analog_Cal_4mA(Host& window, Firmware& fw, int key);   // 42
void Screen_Analog_Cal_20mA(Host& window, Firmware& fw, int key);  // 43

}  // namespace m47
