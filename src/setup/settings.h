// The settings by name: one entry for every element of the 568-byte record that has a
// meaning, with the name the code uses (spValue[1], baudIndex), what it means, its unit,
// the texts the display shows for its codes, the values the screens let it take and the
// screen that edits it. The support tool (m47qv-setup) and the programs' "show settings"
// read and change a record through this table only.
//
// Texts are UTF-8 (a unit may hold the degree sign; the code names are ASCII). The password
// is never given in the clear: it reads "(default)" or "(set)", and it cannot be assigned
// here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "setup/unit_setup.h"

namespace m47 {

// How the menus group what they edit, in the order the settings are listed.
enum class Setting_Group {
    Measurement,    // the MEASURE key: units and prefixes
    Setpoints,      // the SETPOINT key
    Relays,         // the RELAYS key
    Outputs,        // the OUTPUTS key: analog and serial
    Calibration,    // sensor factors (MENUS, and the CALIBRATE walk) and the analog trim
    Channels,       // MENUS: averaging, compensation, set temperature
    Display,        // MENUS > Display Menus, and the page keys
    Serial_Port,    // MENUS: serial port and line frequency
    Lockout,        // MENUS > Set/Clr Lockout
    Password,       // MENUS > Change Password
    Not_On_Screen,  // kept in the record, edited by no screen
};

// The group's heading, as the listing shows it.
const char* Setting_Group_Title(Setting_Group group);

// How a setting's value is entered on its screen, which decides what it may hold.
enum class Setting_Kind {
    Code,      // an int32 code 0..count-1 stepped by the arrows; texts[code] is shown
    Prefix,    // measPrefix: a code of PREFIX_SETTING_NAMES, limited by the unit (Allowed_Prefixes)
    Flag,      // an int32 toggled 0/1; texts[0] is shown for 0, texts[1] for any other value
    Whole,     // an int32 entered as digits, low..high
    Scaled,    // a double entered as `chars` characters and a prefix letter u m _ K M
    Plain,     // a double entered as `chars` characters without a prefix
    Trim,      // a uint16 count stepped by 10 and 100, modulo 65536
    Password,  // the five digits: a secret
    Fixed,     // no screen changes it
};

// How an element lies in the record.
enum class Field_Type { Int32, Double, UInt16, Chars };

struct Field_Place {
    const char* member;  // the record's member, as the code names it
    int index;           // the element, in the record's own indexing; -1 for a member that is no array
    std::size_t offset;  // of the element in the record
    std::size_t size;    // of the element
    Field_Type type;
};

// The screen of a setting edited outside the numbered screens, and of one edited by none.
inline constexpr int SCREEN_OF_PAGE_KEYS = -2;
inline constexpr int NO_SCREEN = -1;

struct Setting {
    Field_Place place;
    Setting_Group group;
    const char* meaning;  // a short phrase
    const char* unit;     // "" when it has none
    Setting_Kind kind;
    std::span<const char* const> texts;  // Code, Prefix, Flag: the display's text by code
    int low = 0;                         // Whole: the range; Scaled, Plain: low is the characters
    int high = 0;
    int screen = NO_SCREEN;  // the menu screen that edits it, or SCREEN_OF_PAGE_KEYS
};

// The table, in the order of the groups and, within a group, of the screens.
std::span<const Setting> Settings();

// "spValue[1]", "baudIndex".
std::string Setting_Name(const Setting& s);
// The entry of that name, or nullptr.
const Setting* Find_Setting(std::string_view name);

// The record a first start begins with: a zeroed record with the defaults written over it
// (what the instrument uses where M47SETUP.SET gives no bytes).
UnitSetupRecord Default_Record();
// Whether the record's password is the one Default_Record holds.
bool Has_Default_Password(const UnitSetupRecord& u);

// The prefix settings screen 7 lets a measurement in `unit` take: bit p for PREFIX_SETTING p.
std::uint32_t Allowed_Prefixes(std::int32_t unit);

// The value as the record holds it: "2", "0.1", "10707"; "(default)" or "(set)" for the
// password. Doubles are written in the shortest form that reads back as the same double.
std::string Setting_Value(const Setting& s, const UnitSetupRecord& u);
// The display's text for the value, trimmed ("Low", "(micro)", "Yes"), "not a code" for a
// code outside its table, "" for a setting without texts.
std::string Setting_Text(const Setting& s, const UnitSetupRecord& u);
// What the screens let it take: "0..999", "0 Off, 1 High, 2 Low, 3 USP", ...
std::string Setting_Range(const Setting& s);
// Whether the value is one the screens could have given it (a file may hold others); for
// measPrefix, with the unit the record holds.
bool Setting_Value_Allowed(const Setting& s, const UnitSetupRecord& u);
// Whether the element's bytes differ between two records (the password's too).
bool Setting_Differs(const Setting& s, const UnitSetupRecord& a, const UnitSetupRecord& b);

// "spType[1] = 2 (Low)", "relayDelay[1] = 30  s", "password = (set)".
std::string Format_Setting(const Setting& s, const UnitSetupRecord& u);

// Every setting, one line each under its group's heading, with its unit and its screen:
// for a person reading a record (the support tool's show, the programs' settings view).
// A value the screens do not give is marked " !", and a last line then says what the mark
// means.
std::vector<std::string> Settings_Lines(const UnitSetupRecord& u);

// Takes "NAME=VALUE" and writes the value into the record when the screens would allow
// it. VALUE is the code number or the display's text of a code (spType[1]=High,
// spType[1]=1), or a number with the setting's unit or prefix letter where it has one
// (relayDelay[1]=30s, spValue[1]=1.5K). A number is stored as the screen stores what it
// shows, and refused when the screen's characters cannot hold it. On refusal the record is
// unchanged and `why` says what the screens allow.
bool Apply_Setting(UnitSetupRecord& u, std::string_view assignment, std::string& why);

// All the assignments, or none: each is applied in turn to a copy, then measPrefix is
// checked against measUnit for every measurement either was assigned for. True and the
// record replaced when all are good; otherwise the record is unchanged and `errors` holds
// one message for each refused assignment.
bool Apply_Settings(UnitSetupRecord& u, std::span<const std::string> assignments, std::vector<std::string>& errors);

}  // namespace m47
