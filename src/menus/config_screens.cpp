#include "menus/config_screens.h"

#include <span>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "panel/display.h"
#include "setup/code_names.h"

namespace m47 {

namespace {

// A single byte, so it takes one column of the line and the cursor columns after it hold.
constexpr char DEGREE_SIGN = '\xB0';  // Windows-1252

constexpr const char* CHANNEL_LETTERS[] = {"A", "B"};

// The editing screens end at the Save Changes question, whichever key leaves them.
constexpr Screen_Exits TO_SAVE_CHANGES{SCREEN_SAVE_CHANGES, SCREEN_SAVE_CHANGES};

// ---- 13: sensor multipliers and adders ------------------------------------------------------

constexpr const char* SENSOR_NAMES[] = {"A Cell", "A Temp", "B Cell", "B Temp"};  // sensors 1..4

// 0 sensor name, 1 'M' or 'A', 2 the number (six characters), 3 its prefix letter.
constexpr Number_Row SENSOR_FACTOR_ROW{2, 4, 5};

// Sensors are numbered from 1 but Code_Index works from 0, hence the subtraction and addition
// around it.
int Sensor(Firmware& fw) { return Code_Index(fw.configScreens.Sensor - 1, Count_Of(SENSOR_NAMES)) + 1; }

// The factor shown: the sensor's multiplier sensorCal[1..4] or its adder sensorCal[5..8].
double& Shown_Factor(Firmware& fw) {
    const int sensor = Sensor(fw);
    // Sensor 2 has its multiplier in sensorCal[2] and its adder in sensorCal[6]. Returning a
    // reference lets loading and storing share this choice.
    return fw.setup.UnitSetup.sensorCal[fw.configScreens.Factor != 0 ? sensor : sensor + 4];
}

void Load_Factor(Firmware& fw) { Load_Scaled(fw.configScreens.SensorFactor, Shown_Factor(fw), SENSOR_FACTOR_ROW.last); }
// Writes to whichever constant Sensor and Factor select now, so it has to run before either of
// them changes.
void Store_Factor(Firmware& fw) { Shown_Factor(fw) = Scaled_Value(fw.configScreens.SensorFactor); }

// Columns count from 1 in a line such as "A Cell M=", whose number fills columns 10 to 15 and is
// followed by the prefix letter in 16. Within the number the cursor covers one digit, chosen by
// position.
Field_Cursor Sensor_Cal_Cursor(Firmware& fw, int field) {
    switch (field) {
        case 0: return {1, 6};
        case 1: return {8, 1};
        case 2: return {10 + fw.configScreens.SensorFactor.position, 1};
        default: return {16, 1};
    }
}

// ---- 14 and 15: one choice per channel --------------------------------------------------------

struct Channel_Choice {
    const char* format;                 // channel letter, then the name of the value
    std::span<const char* const> names;  // by value
    // A view of the record's own array, so a step made through it changes the setup itself.
    std::span<std::int32_t> values;      // by channel, 0 = A and 1 = B
    Field_Cursor valueCursor;
};

// The value under UP and DOWN is written to the record at once; nothing is stored on leaving.
void Run_Channel_Choice(Host& window, Firmware& fw, int key, const Channel_Choice& screen) {
    // OK on channel A moves on to B, and only OK on B gets as far as Leave_Screen. The test for A
    // must therefore come first, or channel B would be skipped.
    Config_Screens_State& c = fw.configScreens;
    int& field = fw.menus.EditField;
    if (key == KEY_ENTER) {
        field = 0;
        c.Channel = 0;
    } else if (key == KEY_OK && c.Channel == 0) {
        c.Channel = 1;  // on to channel B, the cursor on the same field
    } else if (Leave_Screen(window, fw, key, TO_SAVE_CHANGES)) {
        return;
    }
    // The highest value allowed: six compensation names give 0 to 5.
    const int top = static_cast<int>(screen.names.size()) - 1;
    const Index_Value_Fields fields{c.Channel, 0, 1, screen.values, Value_Step::Count, 0, top};
    Index_Value_Key(fields, field, key);
    const std::string line = Format_Line(screen.format, CHANNEL_LETTERS[Code_Index(c.Channel, Count_Of(CHANNEL_LETTERS))],
                                         screen.names[Code_Index(Current_Value(fields), top + 1)]);
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{1, 1} : screen.valueCursor);
}

// ---- 16: set temperature --------------------------------------------------------------------

// 0 channel letter, 1 the number (five characters, plain degrees), 2 Off or On.
constexpr Number_Row SET_TEMPERATURE_ROW{1, 3, 4};

// Channel is shared with the averaging and compensation screens, which count from 0. Here 2 means
// B and anything else is taken as A, so the result is a valid index whatever was left in it.
int Temperature_Channel(Firmware& fw) { return fw.configScreens.Channel == 2 ? 2 : 1; }  // setTemp and setTempOn use 1 and 2

void Load_Temperature(Firmware& fw) {
    Load_Unscaled(fw.configScreens.SetTemperature, fw.setup.UnitSetup.setTemp[Temperature_Channel(fw)], SET_TEMPERATURE_ROW.last);
}
void Store_Temperature(Firmware& fw) { fw.setup.UnitSetup.setTemp[Temperature_Channel(fw)] = Scaled_Value(fw.configScreens.SetTemperature); }

void Step_Temperature_Channel(Firmware& fw, int step) {
    // The edited number still belongs to the old channel; storing it after the step would put it
    // in the other channel's place.
    Store_Temperature(fw);
    fw.configScreens.Channel = Temperature_Channel(fw) + step;
    // Stepping up from channel 2 gives 3, which wraps round to 1.
    Wrap_Into(fw.configScreens.Channel, 1, 2);
    Load_Temperature(fw);
}

// In "A:T=" the number starts at column 5 and takes five columns; the degree sign, C and two
// spaces follow, which puts Off or On at 14.
Field_Cursor Set_Temperature_Cursor(Firmware& fw, int field) {
    switch (field) {
        case 0: return {1, 1};
        case 1: return {5 + fw.configScreens.SetTemperature.position, 1};
        default: return {14, 3};
    }
}

// ---- 17: display list -------------------------------------------------------------------------

constexpr Menu_Entry DISPLAY_LIST[] = {
    {SCREEN_AUTO_SCROLL, "Set: Auto Scroll"},
    {SCREEN_DISPLAY_FORMAT, "Set: Disp Format"},
};

}  // namespace

void Screen_Edit_Sensor_Cal(Host& window, Firmware& fw, int key) {
    Config_Screens_State& c = fw.configScreens;
    int& field = fw.menus.EditField;
    if (Is_Leaving_Key(key)) {
        // Done for every leaving key, so the record already holds the edited number when the Save
        // Changes question comes up.
        Store_Factor(fw);
        Leave_Screen(window, fw, key, TO_SAVE_CHANGES);
        return;
    }
    if (key == KEY_ENTER) {
        field = 0;
        c.SensorFactor.position = 0;
        // Entry starts on the multiplier of sensor 1. Both selectors must be set before
        // Load_Factor, which uses them to find the constant.
        c.Factor = 1;
        c.Sensor = 1;
        Load_Factor(fw);
    } else if (!Number_Row_Key(c.SensorFactor, field, key, SENSOR_FACTOR_ROW)) {
        // UP or DOWN on a field other than the number.
        const int step = (key == KEY_UP) ? +1 : -1;
        if (field == 0) {
            // Store, step, load: the number on display is kept for the old sensor before the next
            // one replaces it. Going up from sensor 4 wraps to 1.
            Store_Factor(fw);
            c.Sensor = Sensor(fw) + step;
            Wrap_Into(c.Sensor, 1, Count_Of(SENSOR_NAMES));
            Load_Factor(fw);
        } else if (field == 1) {
            // Multiplier and adder share one entry buffer, so the one shown is stored before the
            // switch.
            Store_Factor(fw);
            c.Factor = (c.Factor != 0) ? 0 : 1;
            Load_Factor(fw);
        } else if (field == 3) {
            // Changes only the entry; the scaled value reaches the record at the next
            // Store_Factor.
            if (step > 0) Prefix_Up(c.SensorFactor.prefix);
            else Prefix_Down(c.SensorFactor.prefix);
        }
    }
    // Keeps the field within 0 to 3 before the cursor is chosen from it.
    Wrap_Into(field, 0, SENSOR_FACTOR_ROW.fieldCount - 1);
    const std::string line = Format_Line("%s %c=%s%c", SENSOR_NAMES[Sensor(fw) - 1], c.Factor != 0 ? 'M' : 'A',
                                         c.SensorFactor.text.data(), c.SensorFactor.prefix);
    Show_Screen_Line(window, fw, key, line, Sensor_Cal_Cursor(fw, field));
}

void Screen_Averaging(Host& window, Firmware& fw, int key) {
    // "A: Average=" takes 11 columns, so the value starts at 12; the longest names have four
    // letters.
    Run_Channel_Choice(window, fw, key, Channel_Choice{"%s: Average=%s", AVERAGING_NAMES, fw.setup.UnitSetup.averaging, {12, 4}});
}

void Screen_Compensation(Host& window, Firmware& fw, int key) {
    Run_Channel_Choice(window, fw, key, Channel_Choice{"%s:Comp=%s", COMPENSATION_NAMES, fw.setup.UnitSetup.compensation, {8, 8}});
}

void Screen_Set_Temperature(Host& window, Firmware& fw, int key) {
    Config_Screens_State& c = fw.configScreens;
    int& field = fw.menus.EditField;
    if (key == KEY_ENTER) {
        field = 0;
        c.SetTemperature.position = 0;
        c.Channel = 1;
        Load_Temperature(fw);
    } else if (key == KEY_OK && Temperature_Channel(fw) == 1) {
        Step_Temperature_Channel(fw, +1);  // on to channel B; field and digit position stay
    } else if (Is_Leaving_Key(key)) {
        Store_Temperature(fw);
        Leave_Screen(window, fw, key, TO_SAVE_CHANGES);
        return;
    } else if (!Number_Row_Key(c.SetTemperature, field, key, SET_TEMPERATURE_ROW)) {
        // UP or DOWN on a field other than the number.
        if (field == 0) Step_Temperature_Channel(fw, key == KEY_UP ? +1 : -1);
        else if (field == 2) Toggle_Flag(fw.setup.UnitSetup.setTempOn[Temperature_Channel(fw)]);
    }
    Wrap_Into(field, 0, SET_TEMPERATURE_ROW.fieldCount - 1);
    const int channel = Temperature_Channel(fw);
    const std::string line = Format_Line("%s:T=%s%cC  %-3s", CHANNEL_LETTERS[channel - 1], c.SetTemperature.text.data(),
                                         DEGREE_SIGN, Flag_Name(OFF_ON, fw.setup.UnitSetup.setTempOn[channel]));
    Show_Screen_Line(window, fw, key, line, Set_Temperature_Cursor(fw, field));
}

void Screen_Display_Menu(Host& window, Firmware& fw, int key) {
    // The cursor covers the 11 characters after "Set: ", from column 6 to 16, and UP moves to the
    // previous entry.
    Run_Menu_List(window, fw, key,
                  Menu_List{.entries = DISPLAY_LIST, .upStep = -1, .cursorColumn = 6, .blinkLength = 11, .clearOnEveryKey = false});
}

}  // namespace m47
