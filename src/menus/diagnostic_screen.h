// The self-test menu (screen 25): five tests that report "Passed" after a second, a test
// current for each analog output stepped on the display, the display test and the keypad
// test. The tests are acted out on the display only: nothing in UnitSetup or the
// simulation changes.
#pragma once

#include "boundary/host.h"

namespace m47 {

struct Firmware;

enum class Diag_State {
    DIAG_LIST,          // the list line of the test shown (MenuChoice)
    DIAG_PASSED,        // a simple test has run
    DIAG_AOUT_TEST,     // an analog output test shows AoutTestCurrent
    DIAG_DISPLAY_TEST,  // the line is filled with DisplayTestChar
    DIAG_KEYPAD_TEST,   // the name of the last key pressed
};

struct Diagnostic_State {
    Diag_State DiagState = Diag_State::DIAG_LIST;
    int KeypadOkSeen = 0;         // OK has been pressed once since the keypad test started
    int AoutTestCurrent = 12;     // mA, 0..20, shared by both outputs; 12 again after OK ends a test
    char DisplayTestChar = '0';
};

void Screen_Diagnostics(Host& window, Firmware& fw, int key);  // 25

}  // namespace m47
