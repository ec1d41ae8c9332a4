#include "menus/verify_screens.h"

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/screen_fields.h"

namespace m47 {

namespace {

constexpr const char* VERIFY_LINES[] = {"Verify Cal: Ch A", "Verify Cal: Ch B"};  // by channel

}  // namespace

void Run_Verify_Channel_Screen(Host& window, Firmware& fw, int key) {
    int& channel = fw.calibration.VerifyChannel;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_VERIFY_READINGS, SCREEN_EXIT_MENUS})) return;
    if (key == KEY_ENTER) channel = 0;
    Step_Choice(channel, key, +1, Count_Of(VERIFY_LINES));
    Show_Screen_Line(window, fw, key, VERIFY_LINES[channel], Field_Cursor{16, 1});
}

void Screen_Cal_Verify(Host& window, Firmware& fw, int key) { Run_Verify_Channel_Screen(window, fw, key); }

void Screen_Verify_Readings(Host& window, Firmware& fw, int key) {
    Sim_State& s = fw.sim;
    switch (Classify_Key(key)) {
        case Key_Class::Enter:
            // Nothing is drawn here: the next tick computes the readings and shows the line.
            s.VerifyActive = 1;
            s.CycleCountdown = 0;
            return;
        case Key_Class::Arrow:
            // Dispatch_Screen has cleared VerifyActive for this key; leaving it clear freezes
            // the line with its last readings.
            return;
        default: Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER); return;
    }
}

}  // namespace m47
