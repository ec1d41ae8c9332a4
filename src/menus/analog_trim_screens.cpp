// The trim runs 41 -> 42 -> 43 -> "Save Changes". The output chosen on 41 is kept in
// CalChannel (0 for output 1, 1 for output 2), which indexes the two count arrays.
#include "menus/analog_trim_screens.h"

#include <cstdint>
#include <string>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/screen_fields.h"

namespace m47 {

namespace {

constexpr const char* OUTPUT_LINES[] = {"Cal Analog Ch 1 ", "Cal Analog Ch 2 "};  // by CalChannel

struct Trim_Screen {
    std::uint16_t (UnitSetupRecord::*counts)[3];  // [0] output 1, [1] output 2
    const char* format;                           // output number, five digits
    int okNext;
};

constexpr Trim_Screen TRIM_4MA{&UnitSetupRecord::aoutCount4mA, "%d:Adj  4ma=%s", SCREEN_ANALOG_CAL_20MA};
// OK on the last trim screen is one of the keys that ask to save.
constexpr Trim_Screen TRIM_20MA{&UnitSetupRecord::aoutCount20mA, "%d:Adj 20ma=%s", SCREEN_SAVE_CHANGES};

// UP and DOWN step by 10, LEFT adds 100 and RIGHT takes 100 away.
int Trim_Step(int key) {
    switch (key) {
        case KEY_UP: return +10;
        case KEY_DOWN: return -10;
        case KEY_LEFT: return +100;
        case KEY_RIGHT: return -100;
        default: return 0;
    }
}

void Run_Trim_Screen(Host& window, Firmware& fw, int key, const Trim_Screen& screen) {
    Calibration_State& c = fw.calibration;
    if (Leave_Screen(window, fw, key, Screen_Exits{screen.okNext, SCREEN_SAVE_CHANGES})) return;
    // Screen 41 leaves the output in range; a stray number is brought back before it indexes.
    Wrap_Into(c.CalChannel, 0, Count_Of(OUTPUT_LINES) - 1);
    std::uint16_t& count = (fw.setup.UnitSetup.*screen.counts)[c.CalChannel];
    // A 16-bit count: the sum is taken modulo 65536.
    count = static_cast<std::uint16_t>(count + Trim_Step(key));
    Edit_Text digits{};
    Format_Five_Digits(digits, count);
    const std::string line = Format_Line(screen.format, c.CalChannel + 1, digits.data());
    Show_Screen_Line(window, fw, key, line, Field_Cursor{12, 5});
}

}  // namespace

void Screen_Cal_Analog(Host& window, Firmware& fw, int key) {
    Calibration_State& c = fw.calibration;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_ANALOG_CAL_4MA, SCREEN_EXIT_MENUS})) return;
    if (key == KEY_ENTER) c.CalChannel = 0;
    Step_Choice(c.CalChannel, key, -1, Count_Of(OUTPUT_LINES));
    Show_Screen_Line(window, fw, key, OUTPUT_LINES[c.CalChannel], Field_Cursor{15, 1});
}

void Screen_Analog_Cal_4mA(Host& window, Firmware& fw, int key) { Run_Trim_Screen(window, fw, key, TRIM_4MA); }

void Screen_Analog_Cal_20mA(Host& window, Firmware& fw, int key) { Run_Trim_Screen(window, fw, key, TRIM_20MA); }

}  // namespace m47
