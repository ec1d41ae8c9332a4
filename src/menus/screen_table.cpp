// The table of screen handlers. Each group of screens declares its handlers in its own
// header; adding a screen is one row here and nothing in the engine.
#include <algorithm>
#include <iterator>

#include "menus/analog_trim_screens.h"
#include "menus/calibration_screens.h"
#include "menus/config_screens.h"
#include "menus/diagnostic_screen.h"
#include "menus/display_screens.h"
#include "menus/engine.h"
#include "menus/output_screens.h"
#include "menus/setpoint_screens.h"
#include "menus/system_screens.h"
#include "menus/verify_screens.h"

namespace m47 {

namespace {

// One row ties a screen number to the function that draws the screen and acts on its keys. It has
// no room for further arguments, which is why screens 31 and 32, though they share their code,
// each have a small handler of their own.
struct Screen_Entry {
    int screen;
    Screen_Handler handler;
};

// The lookup compares numbers, so the order of the rows does not affect which handler is found as
// long as each number stands here once. With a number entered twice, the upper row would win and
// the lower handler would not be reached through the lookup.
constexpr Screen_Entry SCREENS[] = {
    {SCREEN_EXIT_MENUS, Screen_Exit_Menus},
    {SCREEN_SAVE_CHANGES, Screen_Save_Changes},
    {SCREEN_MAIN_MENU, Screen_Main_Menu},
    {SCREEN_CALIBRATE_MENU, Screen_Calibrate_Menu},
    {SCREEN_OUTPUTS_MENU, Screen_Outputs_Menu},
    {SCREEN_RELAY_DELAY, Screen_Relay_Delay},
    {SCREEN_SETPOINT_SIGNAL, Screen_Setpoint_Signal},
    {SCREEN_MEAS_UNITS, Screen_Meas_Units},
    {SCREEN_SETPOINT_VALUE, Screen_Setpoint_Value},
    {SCREEN_SETPOINT_RELAY, Screen_Setpoint_Relay},
    {SCREEN_SETPOINT_OVERRANGE, Screen_Setpoint_Overrange},
    {SCREEN_RELAY_HYSTERESIS, Screen_Relay_Hysteresis},
    {SCREEN_RELAY_STATE, Screen_Relay_State},
    {SCREEN_AOUT_SIGNAL, Screen_Aout_Signal},
    {SCREEN_AOUT_MIN, Screen_Aout_Min},
    {SCREEN_AOUT_MAX, Screen_Aout_Max},
    {SCREEN_SERIAL_OUTPUT, Screen_Serial_Output},
    {SCREEN_EDIT_SENSOR_CAL, Screen_Edit_Sensor_Cal},
    {SCREEN_AVERAGING, Screen_Averaging},
    {SCREEN_COMPENSATION, Screen_Compensation},
    {SCREEN_SET_TEMPERATURE, Screen_Set_Temperature},
    {SCREEN_DISPLAY_MENU, Screen_Display_Menu},
    {SCREEN_SYSTEM_RESET, Screen_System_Reset},
    {SCREEN_CHANGE_PASSWORD, Screen_Change_Password},
    {SCREEN_NEW_PASSWORD, Screen_New_Password},
    {SCREEN_SOFTWARE_REV, Screen_Software_Rev},
    {SCREEN_VERIFY_CALIBRATE, Screen_Verify_Calibrate},
    {SCREEN_SERIAL_PORT, Screen_Serial_Port},
    {SCREEN_FREQUENCY, Screen_Frequency},
    {SCREEN_DIAGNOSTICS, Screen_Diagnostics},
    {SCREEN_SET_CLR_LOCKOUT, Screen_Set_Clr_Lockout},
    {SCREEN_LOCKOUT, Screen_Lockout},
    {SCREEN_AUTO_SCROLL, Screen_Auto_Scroll},
    {SCREEN_DISPLAY_FORMAT, Screen_Display_Format},
    {SCREEN_CAL_SENSOR, Screen_Cal_Sensor},
    {SCREEN_SENSOR_CAL_ITEM, Screen_Sensor_Cal_Item},
    {SCREEN_SENSOR_CAL_REF1, Screen_Sensor_Cal_Ref1},
    {SCREEN_CAL_READING, Screen_Cal_Reading},
    {SCREEN_CAL_DONE, Screen_Cal_Done},
    {SCREEN_CAL_ANALOG, Screen_Cal_Analog},
    {SCREEN_ANALOG_CAL_4MA, Screen_Analog_Cal_4mA},
    {SCREEN_ANALOG_CAL_20MA, Screen_Analog_Cal_20mA},
    {SCREEN_CAL_POINT2, Screen_Cal_Point2},
    {SCREEN_CAL_REF2, Screen_Cal_Ref2},
    {SCREEN_CAL_VERIFY, Screen_Cal_Verify},
    {SCREEN_VERIFY_READINGS, Screen_Verify_Readings},
    {SCREEN_CAL_METER, Screen_Cal_Meter},
    {SCREEN_METER_CAL_ITEM, Screen_Meter_Cal_Item},
    {SCREEN_METER_CAL_REF1, Screen_Meter_Cal_Ref1},
    {SCREEN_KEY_ROUTER, Screen_Key_Router},
    {SCREEN_PASSWORD, Screen_Password},
    {SCREEN_AOUT_ON_ERROR, Screen_Aout_On_Error},
};

}  // namespace

// Searches from the top and returns the handler of the first row with this number; 31, for
// example, gives Screen_Aout_Min. A number without a row gives nullptr, so the result has to be
// tested before it is called.
Screen_Handler Find_Screen_Handler(int screen) {
    const auto it = std::find_if(std::begin(SCREENS), std::end(SCREENS),
                                 [screen](const Screen_Entry& e) { return e.screen == screen; });
    // The end test comes first because the end iterator points past the last row and must not be
    // dereferenced.
    return it == std::end(SCREENS) ? nullptr : it->handler;
}

// Collects the numbers in table order, unsorted, into a new vector that belongs to the caller. It
// reads the same table as the lookup, so every number it returns has a row to be found.
std::vector<int> Screen_Numbers() {
    std::vector<int> numbers;
    for (const Screen_Entry& e : SCREENS) numbers.push_back(e.screen);
    return numbers;
}

}  // namespace m47
