// The output screens: the analog chain (30 signal, 31 value at 4 mA, 32 value at 20 mA,
// 300 level on error) and the serial output (33).
#pragma once

#include "boundary/host.h"
#include "menus/screen_fields.h"

namespace m47 {

struct Firmware;

struct Output_Screens_State {
    int AoutChannel = 1;     // output 1..2 of screens 30, 31, 32; screen 30 starts it at 1
    Number_Entry MinValue;   // screen 31
    Number_Entry MaxValue;   // screen 32
    int ErrorOutput = 1;     // screen 300's own output, 1 on entry
    Digits_Entry Interval;   // screen 33: 3 digits
};

void Screen_Aout_Signal(Host& window, Firmware& fw, int key);    // 30
void Screen_Aout_Min(Host& window, Firmware& fw, int key);       // 31
void Screen_Aout_Max(Host& window, Firmware& fw, int key);       // 32
void Screen_Serial_Output(Host& window, Firmware& fw, int key);  // 33
void Screen_Aout_On_Error(Host& window, Firmware& fw, int key);  // 300

}  // namespace m47
