// The screens behind three function keys: the Setpoint key's chain (6, 8, 9, 10), the
// Relays key's chain (5, 11, 12) and the Measure key's units and prefixes (7).
#pragma once

#include "boundary/host.h"
#include "menus/screen_fields.h"

namespace m47 {

struct Firmware;

struct Setpoint_Screens_State {
    int SetpointIndex = 1;      // screens 6, 8, 9; screen 6 starts it at 1
    int RelayIndex = 1;         // screens 5, 11, 12; screen 5 starts it at 1
    int OverRangeSetpoint = 1;  // screen 10's own setpoint, 1 on entry
    Number_Entry SetpointValue;  // screen 8: the value, its cursor and prefix letter
    Digits_Entry RelayDelay;     // screen 5: 3 digits
    Digits_Entry Hysteresis;     // screen 11: 2 digits
    int UnitsMeasurement = 1;   // screen 7: measurement 1..4
    int PrefixCounter = 0;      // screen 7: which prefix the UP key has reached
};

void Screen_Relay_Delay(Host& window, Firmware& fw, int key);         // 5
void Screen_Setpoint_Signal(Host& window, Firmware& fw, int key);     // 6
void Screen_Meas_Units(Host& window, Firmware& fw, int key);          // 7
void Screen_Setpoint_Value(Host& window, Firmware& fw, int key);      // 8
void Screen_Setpoint_Relay(Host& window, Firmware& fw, int key);      // 9
void Screen_Setpoint_Overrange(Host& window, Firmware& fw, int key);  // 10
void Screen_Relay_Hysteresis(Host& window, Firmware& fw, int key);    // 11
void Screen_Relay_State(Host& window, Firmware& fw, int key);         // 12

}  // namespace m47
