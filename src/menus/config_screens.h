// The measurement configuration screens of the Menus list: the sensors' multipliers and
// adders (13), averaging (14) and temperature compensation (15) per channel, the set
// temperature per channel (16), and the display list (17).
#pragma once

#include "boundary/host.h"
#include "menus/screen_fields.h"

namespace m47 {

struct Firmware;

struct Config_Screens_State {
    int Sensor = 1;              // screen 13: sensor 1..4
    int Factor = 1;              // screen 13: 1 = the multiplier "M" is shown, 0 = the adder "A"
    Number_Entry SensorFactor;   // screen 13: six characters and a prefix letter
    int Channel = 0;             // screens 14 and 15: 0 = A, 1 = B; screen 16: 1 = A, 2 = B
    Number_Entry SetTemperature; // screen 16: five characters, no prefix
};

void Screen_Edit_Sensor_Cal(Host& window, Firmware& fw, int key);   // 13
void Screen_Averaging(Host& window, Firmware& fw, int key);         // 14
void Screen_Compensation(Host& window, Firmware& fw, int key);      // 15
void Screen_Set_Temperature(Host& window, Firmware& fw, int key);   // 16
void Screen_Display_Menu(Host& window, Firmware& fw, int key);      // 17

}  // namespace m47
