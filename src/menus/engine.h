// The screen engine: every panel key arrives at Handle_Panel_Key; inside the menus it goes
// to the current screen through Dispatch_Screen, the one place where a screen is entered
// or receives a key.
#pragma once

#include <array>
#include <vector>
#include <span>

#include "boundary/host.h"
#include "menus/service_password.h"
#include "menus/value_entry.h"
#include "panel/keys.h"
#include "setup/unit_setup.h"

namespace m47 {

struct Firmware;

inline constexpr int SCREEN_EXIT_MENUS = 0;
inline constexpr int SCREEN_SAVE_CHANGES = 1;
inline constexpr int SCREEN_MAIN_MENU = 2;
inline constexpr int SCREEN_CALIBRATE_MENU = 3;
inline constexpr int SCREEN_OUTPUTS_MENU = 4;
inline constexpr int SCREEN_RELAY_DELAY = 5;
inline constexpr int SCREEN_SETPOINT_SIGNAL = 6;
inline constexpr int SCREEN_MEAS_UNITS = 7;
inline constexpr int SCREEN_SETPOINT_VALUE = 8;
inline constexpr int SCREEN_SETPOINT_RELAY = 9;
inline constexpr int SCREEN_SETPOINT_OVERRANGE = 10;
inline constexpr int SCREEN_RELAY_HYSTERESIS = 11;
inline constexpr int SCREEN_RELAY_STATE = 12;
inline constexpr int SCREEN_EDIT_SENSOR_CAL = 13;
inline constexpr int SCREEN_AVERAGING = 14;
inline constexpr int SCREEN_COMPENSATION = 15;
inline constexpr int SCREEN_SET_TEMPERATURE = 16;
inline constexpr int SCREEN_DISPLAY_MENU = 17;
inline constexpr int SCREEN_SYSTEM_RESET = 18;
inline constexpr int SCREEN_CHANGE_PASSWORD = 19;
inline constexpr int SCREEN_NEW_PASSWORD = 20;
inline constexpr int SCREEN_SOFTWARE_REV = 21;
inline constexpr int SCREEN_VERIFY_CALIBRATE = 22;
inline constexpr int SCREEN_SERIAL_PORT = 23;
inline constexpr int SCREEN_FREQUENCY = 24;
inline constexpr int SCREEN_DIAGNOSTICS = 25;
inline constexpr int SCREEN_SET_CLR_LOCKOUT = 26;
inline constexpr int SCREEN_LOCKOUT = 27;
inline constexpr int SCREEN_AOUT_SIGNAL = 30;
inline constexpr int SCREEN_AOUT_MIN = 31;
inline constexpr int SCREEN_AOUT_MAX = 32;
inline constexpr int SCREEN_SERIAL_OUTPUT = 33;
inline constexpr int SCREEN_AUTO_SCROLL = 34;
inline constexpr int SCREEN_DISPLAY_FORMAT = 35;
inline constexpr int SCREEN_CAL_SENSOR = 36;
inline constexpr int SCREEN_SENSOR_CAL_ITEM = 37;
inline constexpr int SCREEN_SENSOR_CAL_REF1 = 38;
inline constexpr int SCREEN_CAL_READING = 39;
inline constexpr int SCREEN_CAL_DONE = 40;
inline constexpr int SCREEN_CAL_ANALOG = 41;
inline constexpr int SCREEN_ANALOG_CAL_4MA = 42;
inline constexpr int SCREEN_ANALOG_CAL_20MA = 43;
inline constexpr int SCREEN_CAL_POINT2 = 44;
inline constexpr int SCREEN_CAL_REF2 = 45;
inline constexpr int SCREEN_CAL_VERIFY = 46;
inline constexpr int SCREEN_VERIFY_READINGS = 47;
inline constexpr int SCREEN_CAL_METER = 49;
inline constexpr int SCREEN_METER_CAL_ITEM = 50;
inline constexpr int SCREEN_METER_CAL_REF1 = 51;
inline constexpr int SCREEN_KEY_ROUTER = 52;
inline constexpr int SCREEN_PASSWORD = 99;
inline constexpr int SCREEN_AOUT_ON_ERROR = 300;

inline constexpr int MENU_IDLE_TICKS = 240;

// The function keys: each key's first screen and the lockout flag that guards it. Outside
// the menus a function key enters the key router (screen 52) with its first screen as the
// route code. The router opens that screen; when the key is locked it opens the password
// screen instead, which opens the first screen (PendingScreen) once the password is right.
// A route code that is no screen of this table routes nowhere: the router stays current.
struct Key_Route {
    int key;
    int screen;
    int lockout;  // the index of its flag in UnitSetupRecord::lockout
};
inline constexpr Key_Route KEY_ROUTES[] = {
    {KEY_MEASURE, SCREEN_MEAS_UNITS, LOCKOUT_MEASURE},
    {KEY_SETPOINT, SCREEN_SETPOINT_SIGNAL, LOCKOUT_SETPOINT},
    {KEY_RELAYS, SCREEN_RELAY_DELAY, LOCKOUT_RELAYS},
    {KEY_OUTPUTS, SCREEN_OUTPUTS_MENU, LOCKOUT_OUTPUTS},
    {KEY_CALIBRATE, SCREEN_CALIBRATE_MENU, LOCKOUT_CALIBRATE},
    {KEY_MENUS, SCREEN_MAIN_MENU, LOCKOUT_MENUS},
};

struct Menu_State {
    int InMenus = 0;
    int CurrentScreen = 0;
    int MenuIdleTicks = 0;
    int PendingScreen = 0;
    int MenuChoice = -1;
    int EditField = 0;
    Edit_Text PasswordEntry{};   // the digits typed on the password screen
    int PasswordPosition = 0;    // 0..4
    // The service password, held only as its hash: the default until the system file
    // gives a valid record (menus/service_password.h).
    Service_Password_Hash ServicePassword = SERVICE_PASSWORD_DEFAULT;
};

// A screen: receives KEY_ENTER when it is entered, then every key while it is current.
using Screen_Handler = void (*)(Host& window, Firmware& fw, int key);

// The handler of a screen number, or nullptr for a number without a screen (or one whose
// screen is not built).
Screen_Handler Find_Screen_Handler(int screen);

// The numbers of every screen the table holds, in its order.
std::vector<int> Screen_Numbers();

// A list screen: constant (next screen, title) entries; the title is the whole line.
struct Menu_Entry {
    int next;
    const char* title;
};

// How a list steps and shows its entry.
struct Menu_List {
    std::span<const Menu_Entry> entries;  // the whole list: its size is the entry count
    int upStep;                           // added by UP and RIGHT; DOWN and LEFT subtract it
    int cursorColumn;                     // the blinking word, or 0
    int blinkLength;
    bool clearOnEveryKey;
};

// One key on a list screen, whose index is MenuChoice: KEY_ENTER starts at entry 0, the
// arrows step and wrap, OK enters the entry's screen, every other key leaves the menus.
void Run_Menu_List(Host& window, Firmware& fw, int key, const Menu_List& list);

void Handle_Panel_Key(Host& window, Firmware& fw, int key);
void Dispatch_Screen(Host& window, Firmware& fw, int screen, int key);

// The engine's own screens.
void Screen_Exit_Menus(Host& window, Firmware& fw, int key);     // 0
void Screen_Save_Changes(Host& window, Firmware& fw, int key);   // 1
void Screen_Main_Menu(Host& window, Firmware& fw, int key);      // 2
void Screen_Calibrate_Menu(Host& window, Firmware& fw, int key); // 3
void Screen_Outputs_Menu(Host& window, Firmware& fw, int key);   // 4
void Screen_Key_Router(Host& window, Firmware& fw, int code);    // 52, given a route code as its key
void Screen_Password(Host& window, Firmware& fw, int key);       // 99

}  // namespace m47
