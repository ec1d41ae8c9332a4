// The setpoint chain (6 signal, 8 value/prefix/type, 9 relay, 10 over-range), the relay
// chain (5 delay, 11 hysteresis, 12 Normal/Invert) and the measurement units (7). Every
// screen edits the live record; leaving by OK moves along its chain, leaving by any other
// key stores what is edited and asks "Save Changes".
#include "menus/setpoint_screens.h"

#include <climits>
#include <string>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "setup/code_names.h"
#include "setup/units.h"

namespace m47 {

namespace {

constexpr int FIRST_ITEM = 1;  // setpoints, relays and measurements are numbered 1..4
constexpr int LAST_ITEM = 4;

// ---- screen 8: the setpoint value --------------------------------------------------------

constexpr int SETPOINT_WIDTH = 4;  // Format_Scaled width: five characters
constexpr Number_Row SETPOINT_ROW{1, 4, SETPOINT_WIDTH};  // 0 setpoint, 1 value, 2 prefix, 3 type

void Load_Setpoint_Value(Firmware& fw) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    Load_Scaled(s.SetpointValue, fw.setup.UnitSetup.spValue[s.SetpointIndex], SETPOINT_WIDTH);
}

void Store_Setpoint_Value(Firmware& fw) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    fw.setup.UnitSetup.spValue[s.SetpointIndex] = Scaled_Value(s.SetpointValue);
}

// ---- screens 5 and 11: relay number and digits ----------------------------------------------

struct Relay_Digits_Screen {
    std::int32_t (UnitSetupRecord::*values)[5];    // indexed by relay
    Digits_Entry Setpoint_Screens_State::*entry;  // the screen's own edit text
    int digits;
    const char* format;  // relay number, digits
    int firstDigitColumn;
    bool startsAtFirstRelay;  // entering starts at relay 1, else keeps RelayIndex
    int next;                 // the screen after OK
};

constexpr Relay_Digits_Screen DELAY_SCREEN{&UnitSetupRecord::relayDelay,
                                           &Setpoint_Screens_State::RelayDelay,
                                           3,
                                           "R%d Delay=%s sec",
                                           10,
                                           true,
                                           SCREEN_RELAY_HYSTERESIS};
constexpr Relay_Digits_Screen HYSTERESIS_SCREEN{&UnitSetupRecord::relayHysteresis,
                                                &Setpoint_Screens_State::Hysteresis,
                                                2,
                                                "R%d Hyster=%s%%",
                                                11,
                                                false,
                                                SCREEN_RELAY_STATE};

Digits_Entry& Relay_Entry(Firmware& fw, const Relay_Digits_Screen& screen) { return fw.setpointScreens.*screen.entry; }

void Load_Relay_Digits(Firmware& fw, const Relay_Digits_Screen& screen) {
    const int relay = fw.setpointScreens.RelayIndex;
    Load_Digits(Relay_Entry(fw, screen), (fw.setup.UnitSetup.*screen.values)[relay], screen.digits);
}

// Relay 0 stands only for the moment before the first relay is loaded; it is never stored.
void Store_Relay_Digits(Firmware& fw, const Relay_Digits_Screen& screen) {
    const int relay = fw.setpointScreens.RelayIndex;
    if (relay < FIRST_ITEM || relay > LAST_ITEM) return;
    (fw.setup.UnitSetup.*screen.values)[relay] = Digits_Value(Relay_Entry(fw, screen));
}

void Relay_Step(Firmware& fw, const Relay_Digits_Screen& screen, int step) {
    Store_Relay_Digits(fw, screen);
    fw.setpointScreens.RelayIndex += step;
    Wrap_Into(fw.setpointScreens.RelayIndex, FIRST_ITEM, LAST_ITEM);
    Load_Relay_Digits(fw, screen);
}

void Run_Relay_Digits_Screen(Host& window, Firmware& fw, int key, const Relay_Digits_Screen& screen) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    Digits_Entry& entry = Relay_Entry(fw, screen);
    int& field = fw.menus.EditField;
    if (Is_Leaving_Key(key)) {
        Store_Relay_Digits(fw, screen);
        Leave_Screen(window, fw, key, Screen_Exits{screen.next, SCREEN_SAVE_CHANGES});
        return;
    }
    if (key == KEY_ENTER) {
        field = 0;
        entry.position = 0;
        if (screen.startsAtFirstRelay) {
            s.RelayIndex = 0;
            Relay_Step(fw, screen, +1);
        } else {
            Wrap_Into(s.RelayIndex, FIRST_ITEM, LAST_ITEM);
            Load_Relay_Digits(fw, screen);
        }
    } else {
        Wrap_Into(s.RelayIndex, FIRST_ITEM, LAST_ITEM);
        if (!Digits_Row_Key(entry, field, key, screen.digits)) Relay_Step(fw, screen, key == KEY_UP ? +1 : -1);
    }
    Wrap_Into(field, 0, 1);
    const std::string line = Format_Line(screen.format, s.RelayIndex, entry.text.data());
    const Field_Cursor cursor =
        (field == 0) ? Field_Cursor{2, 1} : Field_Cursor{screen.firstDigitColumn + entry.position, 1};
    Show_Screen_Line(window, fw, key, line, cursor);
}

// ---- screen 7: the units rules -------------------------------------------------------------

// The prefix of a unit whose prefix follows the counter: the counter's fixed prefixes, or
// "(Auto )" with the counter back at 0.
void Counter_Prefix(std::int32_t& p, int& t, int first, int second, int third) {
    switch (t) {
        case 1: p = first; break;
        case 2: p = second; break;
        case 3: p = third; break;
        default: p = PREFIX_SETTING_AUTO; t = 0; break;
    }
}

// Applied after every key that stays on the screen, in this order. The unit is wrapped
// last, so the rules see a unit that has just stepped out of range as it is. The units
// after S/m (the concentrations, s/cm U, None and codes above the range) show no prefix,
// except s/cm U, whose counter rule comes after; A/B and A-B keep the prefix they have.
void Apply_Unit_Rules(std::int32_t& u, std::int32_t& p, int& t) {
    if (u == UNIT_NONE) p = PREFIX_SETTING_BLANK;
    if (u == UNIT_DEGC) p = PREFIX_SETTING_BLANK;
    if (u == UNIT_DEGF) p = PREFIX_SETTING_BLANK;
    if (u > UNIT_S_M) p = PREFIX_SETTING_BLANK;
    if (u == UNIT_OHM_CM) Counter_Prefix(p, t, PREFIX_SETTING_UNITS, PREFIX_SETTING_KILO, PREFIX_SETTING_MEGA);
    if (u == UNIT_S_CM || u == UNIT_S_M || u == UNIT_S_CM_U) {
        Counter_Prefix(p, t, PREFIX_SETTING_UNITS, PREFIX_SETTING_MILLI, PREFIX_SETTING_MICRO);
    }
    if (u == UNIT_TDS) Counter_Prefix(p, t, PREFIX_SETTING_PPK, PREFIX_SETTING_PPM, PREFIX_SETTING_PPB);
    if (u == UNIT_PERCENT_REJ) p = PREFIX_SETTING_BLANK;
    Wrap_Into(u, 0, Count_Of(UNIT_LONG) - 1);
    Wrap_Into(p, 0, Count_Of(PREFIX_SETTING_NAMES) - 1);
}

}  // namespace

// ---- the setpoint chain ----------------------------------------------------------------------

void Screen_Setpoint_Signal(Host& window, Firmware& fw, int key) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    int& field = fw.menus.EditField;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_SETPOINT_VALUE, SCREEN_SAVE_CHANGES})) return;
    if (key == KEY_ENTER) {
        field = 0;
        s.SetpointIndex = 1;
    }
    const Index_Value_Fields signal{s.SetpointIndex, FIRST_ITEM, LAST_ITEM, fw.setup.UnitSetup.spSignal, Value_Step::Count, 0,
                                    Count_Of(SIGNAL_LETTERS) - 1};
    Index_Value_Key(signal, field, key);
    const std::string line = Format_Line("SP%1d on signal: %s", s.SetpointIndex,
                                         SIGNAL_LETTERS[Code_Index(Current_Value(signal), Count_Of(SIGNAL_LETTERS))]);
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{3, 1} : Field_Cursor{16, 1});
}

void Screen_Setpoint_Value(Host& window, Firmware& fw, int key) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    Number_Entry& value = s.SetpointValue;
    int& field = fw.menus.EditField;
    // Screen 6 leaves the setpoint in range; a stray number is brought back before it indexes.
    Wrap_Into(s.SetpointIndex, FIRST_ITEM, LAST_ITEM);
    if (Is_Leaving_Key(key)) {
        Store_Setpoint_Value(fw);
        Leave_Screen(window, fw, key, Screen_Exits{SCREEN_SETPOINT_RELAY, SCREEN_SAVE_CHANGES});
        return;
    }
    if (key == KEY_ENTER) {
        field = 0;
        value.position = 0;
        // The setpoint is cut to the digits it is shown with from the moment it is shown.
        Load_Setpoint_Value(fw);
        Store_Setpoint_Value(fw);
        Load_Setpoint_Value(fw);
    } else if (!Number_Row_Key(value, field, key, SETPOINT_ROW)) {
        const int step = (key == KEY_UP) ? +1 : -1;
        if (field == 0) {
            Store_Setpoint_Value(fw);
            s.SetpointIndex += step;
            Wrap_Into(s.SetpointIndex, FIRST_ITEM, LAST_ITEM);
            Load_Setpoint_Value(fw);
        } else if (field == 2) {
            if (step > 0) Prefix_Up(value.prefix);
            else Prefix_Down(value.prefix);
        } else if (field == 3) {
            std::int32_t& type = fw.setup.UnitSetup.spType[s.SetpointIndex];
            Step_Code(type, step);
            Wrap_Into(type, 0, Count_Of(SP_TYPE_NAMES) - 1);
        }
    }
    const std::string line =
        Format_Line("SP%1d=%s %c %s", s.SetpointIndex, value.text.data(), value.prefix,
                    SP_TYPE_NAMES[Code_Index(fw.setup.UnitSetup.spType[s.SetpointIndex], Count_Of(SP_TYPE_NAMES))]);
    Field_Cursor cursor{3, 1};
    if (field == 1) cursor = Field_Cursor{5 + value.position, 1};
    else if (field == 2) cursor = Field_Cursor{11, 1};
    else if (field == 3) cursor = Field_Cursor{13, 4};
    Show_Screen_Line(window, fw, key, line, cursor);
}

void Screen_Setpoint_Relay(Host& window, Firmware& fw, int key) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    int& field = fw.menus.EditField;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_SETPOINT_OVERRANGE, SCREEN_SAVE_CHANGES})) return;
    if (key == KEY_ENTER) field = 0;
    const Index_Value_Fields relay{s.SetpointIndex, FIRST_ITEM, LAST_ITEM, fw.setup.UnitSetup.spRelay, Value_Step::Count, 0,
                                   LAST_ITEM};
    Index_Value_Key(relay, field, key);
    const std::string line = Format_Line("SP%d use Relay #%s", s.SetpointIndex,
                                         RELAY_NUMBERS[Code_Index(Current_Value(relay), Count_Of(RELAY_NUMBERS))]);
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{3, 1} : Field_Cursor{16, 1});
}

void Screen_Setpoint_Overrange(Host& window, Firmware& fw, int key) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    int& field = fw.menus.EditField;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_SAVE_CHANGES, SCREEN_SAVE_CHANGES})) return;
    if (key == KEY_ENTER) {
        field = 0;
        s.OverRangeSetpoint = 1;
    }
    const Index_Value_Fields overRange{s.OverRangeSetpoint, FIRST_ITEM, LAST_ITEM, fw.setup.UnitSetup.spOverRange,
                                       Value_Step::Toggle};
    Index_Value_Key(overRange, field, key);
    const std::string line =
        Format_Line("SP%d overange %s", s.OverRangeSetpoint, Flag_Name(NO_YES, Current_Value(overRange)));
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{3, 1} : Field_Cursor{14, 3});
}

// ---- the relay chain -------------------------------------------------------------------------

void Screen_Relay_Delay(Host& window, Firmware& fw, int key) { Run_Relay_Digits_Screen(window, fw, key, DELAY_SCREEN); }

void Screen_Relay_Hysteresis(Host& window, Firmware& fw, int key) { Run_Relay_Digits_Screen(window, fw, key, HYSTERESIS_SCREEN); }

void Screen_Relay_State(Host& window, Firmware& fw, int key) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    int& field = fw.menus.EditField;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_SAVE_CHANGES, SCREEN_SAVE_CHANGES})) return;
    if (key == KEY_ENTER) field = 0;
    const Index_Value_Fields state{s.RelayIndex, FIRST_ITEM, LAST_ITEM, fw.setup.UnitSetup.relayNormal, Value_Step::Toggle};
    Index_Value_Key(state, field, key);
    const std::string line = Format_Line("R%d State=%s", s.RelayIndex, Flag_Name(RELAY_STATE_NAMES, Current_Value(state)));
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{2, 1} : Field_Cursor{10, 6});
}

// ---- the measurement units -----------------------------------------------------------------

void Screen_Meas_Units(Host& window, Firmware& fw, int key) {
    Setpoint_Screens_State& s = fw.setpointScreens;
    UnitSetupRecord& u = fw.setup.UnitSetup;
    int& m = s.UnitsMeasurement;
    int& t = s.PrefixCounter;
    int& field = fw.menus.EditField;
    Wrap_Into(m, FIRST_ITEM, LAST_ITEM);  // kept in range by every key; stray values never index
    switch (Classify_Key(key)) {
        case Key_Class::Enter:
            field = 1;
            m = 1;
            t = 0;
            break;
        case Key_Class::Ok:
            if (++m > LAST_ITEM) {
                Dispatch_Screen(window, fw, SCREEN_SAVE_CHANGES, KEY_ENTER);
                return;
            }
            break;
        case Key_Class::Other: Dispatch_Screen(window, fw, SCREEN_SAVE_CHANGES, KEY_ENTER); return;
        case Key_Class::Arrow:
            if (key == KEY_RIGHT) ++field;
            else if (key == KEY_LEFT) --field;
            else if (key == KEY_UP) {
                if (field == 0) ++m;
                else if (field == 1) Step_Code(u.measUnit[m], +1);
                else if (field == 2 && t < INT_MAX) ++t;
            } else {
                if (field == 0) --m;
                else if (field == 1) Step_Code(u.measUnit[m], -1);
                else if (field == 2) Step_Code(u.measPrefix[m], -1);
            }
            break;
    }
    Wrap_Into(m, FIRST_ITEM, LAST_ITEM);
    Wrap_Into(field, 0, 2);
    Apply_Unit_Rules(u.measUnit[m], u.measPrefix[m], t);
    const std::string line =
        Format_Line("%s=%-6s %7s", SIGNAL_LETTERS[m], UNIT_LONG[Code_Index(u.measUnit[m], Count_Of(UNIT_LONG))],
                    PREFIX_SETTING_NAMES[Code_Index(u.measPrefix[m], Count_Of(PREFIX_SETTING_NAMES))]);
    Field_Cursor cursor{1, 1};
    if (field == 1) cursor = Field_Cursor{3, 6};
    else if (field == 2) cursor = Field_Cursor{11, 5};
    Show_Screen_Line(window, fw, key, line, cursor);
}

}  // namespace m47
