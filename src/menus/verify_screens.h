// The calibration verify: choose a channel, then watch a live line with a resistivity and
// a temperature reading, which the measurement cycle computes and draws every tick until
// a key freezes it (an arrow) or leaves (any other key).
//
// The channel choice is reached from two places, "Calibrate Verify" in the calibrate list
// (screen 46) and "Verify Calibrate" in the main menu (screen 22); both screens are this
// one function, so their behaviour cannot drift apart.
#pragma once

#include "boundary/host.h"

namespace m47 {

struct Firmware;

// The verify-channel choice: KEY_ENTER starts on channel A, UP/RIGHT and DOWN/LEFT step
// VerifyChannel over A and B, OK goes to the live line (screen 47), any other key leaves the
// menus. Line "Verify Cal: Ch A" / "... Ch B" with the cursor on the letter.
void Run_Verify_Channel_Screen(Host& window, Firmware& fw, int key);

void Screen_Cal_Verify(Host& window, Firmware& fw, int key);       // 46
void Screen_Verify_Readings(Host& window, Firmware& fw, int key);  // 47

}  // namespace m47
