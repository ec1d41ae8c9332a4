// The system screens of the Menus list: the reset to defaults (18), the password change
// (19, then the password screen and 20), the software revision (21), the channel of the
// calibration verify (22), the serial port (23), the mains frequency (24) and the key
// lockout (26, then the password screen and 27).
#pragma once

#include "boundary/host.h"
#include "menus/screen_fields.h"

namespace m47 {

struct Firmware;

struct System_Screens_State {
    Digits_Entry NewPassword;  // screen 20: five digits
    int LockoutFirstLine = 0;  // screen 27: only the "Enable Lockout " line is shown
};

void Screen_System_Reset(Host& window, Firmware& fw, int key);      // 18
void Screen_Change_Password(Host& window, Firmware& fw, int key);   // 19
void Screen_New_Password(Host& window, Firmware& fw, int key);      // 20
void Screen_Software_Rev(Host& window, Firmware& fw, int key);      // 21
void Screen_Verify_Calibrate(Host& window, Firmware& fw, int key);  // 22, the verify's channel (verify_screens.h)
void Screen_Serial_Port(Host& window, Firmware& fw, int key);       // 23
void Screen_Frequency(Host& window, Firmware& fw, int key);         // 24
void Screen_Set_Clr_Lockout(Host& window, Firmware& fw, int key);   // 26
void Screen_Lockout(Host& window, Firmware& fw, int key);           // 27

}  // namespace m47
