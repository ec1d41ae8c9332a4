/*
 * Runs the menu screens that reset the unit and edit its password, serial port, mains frequency
 * and key lockout. An editing screen is called once per key: KEY_ENTER sets its starting state,
 * arrows change it, and once Leave_Screen has taken a key the handler must return without drawing.
 * Serial port, frequency and lockout edits go straight into fw.setup.UnitSetup, so both their
 * exits lead to the Save Changes question. MenuChoice and EditField are shared between screens, so
 * a screen that uses them sets them on entry.
 */
#include "menus/system_screens.h"

#include <algorithm>
#include <type_traits>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/verify_screens.h"
#include "panel/display.h"
#include "setup/code_names.h"
#include "setup/unit_setup.h"

namespace m47 {

namespace {

constexpr Screen_Exits TO_SAVE_CHANGES{SCREEN_SAVE_CHANGES, SCREEN_SAVE_CHANGES};
constexpr Screen_Exits TO_EXIT_MENUS{SCREEN_EXIT_MENUS, SCREEN_EXIT_MENUS};

constexpr const char* RESET_CHOICES[] = {"Reset Unit? Yes", "Reset Unit? No "};
constexpr const char* LOCKOUT_LINES[] = {
    "Enable Lockout ", "Lock Measure   ", "Lock Setpoint  ", "Lock Relays    ",
    "Lock Outputs   ", "Lock Calibrate ", "Lock Menus     ", "Lock Display   ",
};
// One line for every flag of the record's lockout[], by flag.
constexpr int LOCKOUT_COUNT = Count_Of(LOCKOUT_LINES);
static_assert(LOCKOUT_COUNT == std::extent_v<decltype(UnitSetupRecord::lockout)>);

constexpr int PASSWORD_DIGITS = 5;
static_assert(sizeof(UnitSetupRecord::password) == PASSWORD_DIGITS + 1);

constexpr char SOFTWARE_REV_LINE[] = " 8157  Ver3.3";

// The lockout line shown: MenuChoice, which only this screen sets while it is current.
int Lockout_Line(Firmware& fw) { return Code_Index(fw.menus.MenuChoice, LOCKOUT_COUNT); }

}  // namespace

void Screen_System_Reset(Host& window, Firmware& fw, int key) {
    Menu_State& m = fw.menus;
    // Tested before Leave_Screen, which would take OK as an exit. OK on the No line, MenuChoice 1,
    // falls through to it and leaves without a reset.
    if (key == KEY_OK && m.MenuChoice == 0) {
        // The reset ends the menu visit here: no exit screen and no Save Changes question,
        // so the backup taken on entering is not put back.
        Set_Unit_Defaults(fw);
        fw.sim.CycleCountdown = 3;
        Show_Display_Text(window, fw, " Unit is Reset", 0, 0, true);
        m.InMenus = 0;
        return;
    }
    if (Leave_Screen(window, fw, key, TO_EXIT_MENUS)) return;
    if (key == KEY_ENTER) m.MenuChoice = 0;
    Step_Choice(m.MenuChoice, key, -1, Count_Of(RESET_CHOICES));
    Show_Screen_Line(window, fw, key, RESET_CHOICES[m.MenuChoice], {13, 3});
}

// The password screen goes on to PendingScreen, so that must be set before the dispatch.
void Screen_Change_Password(Host& window, Firmware& fw, int) {
    fw.menus.PendingScreen = SCREEN_NEW_PASSWORD;
    Dispatch_Screen(window, fw, SCREEN_PASSWORD, KEY_ENTER);
}

// Edits the digits in NewPassword and copies them to the record only on OK, so leaving by another
// key changes nothing there.
void Screen_New_Password(Host& window, Firmware& fw, int key) {
    Digits_Entry& entry = fw.systemScreens.NewPassword;
    if (key == KEY_OK) {
        char* password = fw.setup.UnitSetup.password;
        std::copy_n(entry.text.begin(), PASSWORD_DIGITS, password);
        password[PASSWORD_DIGITS] = 0;
        Dispatch_Screen(window, fw, SCREEN_SAVE_CHANGES, KEY_ENTER);
        return;
    }
    if (Leave_Screen(window, fw, key, {SCREEN_SAVE_CHANGES, SCREEN_EXIT_MENUS})) return;  // the old password stays
    if (key == KEY_ENTER) {
        entry.position = 0;
        Format_Five_Digits(entry.text, 0);
    } else {
        Edit_Digits(entry.text, key, entry.position, PASSWORD_DIGITS);
    }
    // "New Pass = " takes 11 columns, so digit 0 is at column 12 and digit 4 at column 16, the
    // last one.
    Show_Screen_Line(window, fw, key, Format_Line("New Pass = %s", entry.text.data()), {12 + entry.position, 1});
}

void Screen_Software_Rev(Host& window, Firmware& fw, int key) {
    if (Leave_Screen(window, fw, key, TO_EXIT_MENUS)) return;
    Show_Display_Text(window, fw, SOFTWARE_REV_LINE, 0, 0, false);  // never cleared first
}

void Screen_Verify_Calibrate(Host& window, Firmware& fw, int key) { Run_Verify_Channel_Screen(window, fw, key); }

void Screen_Serial_Port(Host& window, Firmware& fw, int key) {
    UnitSetupRecord& u = fw.setup.UnitSetup;
    int& field = fw.menus.EditField;
    if (Leave_Screen(window, fw, key, TO_SAVE_CHANGES)) return;
    if (key == KEY_ENTER) {
        field = 0;
    } else if (key == KEY_UP || key == KEY_DOWN) {
        Step_Code(field == 1 ? u.parityIndex : u.baudIndex, key == KEY_UP ? +1 : -1);
    } else {
        field += (key == KEY_RIGHT) ? +1 : -1;
    }
    // Entry comes through here too, so a stored code outside the tables is brought into range
    // before it is shown.
    Wrap_Into(u.baudIndex, 0, Count_Of(BAUD_RATE_NAMES) - 1);
    Wrap_Into(u.parityIndex, 0, Count_Of(PARITY_NAMES) - 1);
    Wrap_Into(field, 0, 1);
    const std::string line = Format_Line("Baud=%s P=%s", BAUD_RATE_NAMES[Code_Index(u.baudIndex, Count_Of(BAUD_RATE_NAMES))],
                                         PARITY_NAMES[Code_Index(u.parityIndex, Count_Of(PARITY_NAMES))]);
    // "Baud=" puts the rate at column 6; four characters for it and three for " P=" put the parity
    // at 13.
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{6, 4} : Field_Cursor{13, 4});
}

void Screen_Frequency(Host& window, Firmware& fw, int key) {
    UnitSetupRecord& u = fw.setup.UnitSetup;
    if (Leave_Screen(window, fw, key, TO_SAVE_CHANGES)) return;
    if (key == KEY_UP || key == KEY_DOWN) Toggle_Flag(u.lineFrequency);
    Show_Screen_Line(window, fw, key, Format_Line("Frequency=%s", Flag_Name(LINE_FREQUENCY_NAMES, u.lineFrequency)), {11, 2});
}

void Screen_Set_Clr_Lockout(Host& window, Firmware& fw, int) {
    fw.menus.PendingScreen = SCREEN_LOCKOUT;
    Dispatch_Screen(window, fw, SCREEN_PASSWORD, KEY_ENTER);
}

// Works in two stages. The first shows the master flag alone: OK with it off leaves, OK with it on
// opens the lock lines. There EditField 0 lets UP and DOWN walk the lines, and EditField 1 lets
// them toggle the flag of the line shown.
void Screen_Lockout(Host& window, Firmware& fw, int key) {
    Menu_State& m = fw.menus;
    System_Screens_State& s = fw.systemScreens;
    auto& lockout = fw.setup.UnitSetup.lockout;
    int& field = m.EditField;
    if (key == KEY_ENTER) {
        s.LockoutFirstLine = 1;
        m.MenuChoice = LOCKOUT_MASTER;
        field = 1;
    } else if (key == KEY_OK && s.LockoutFirstLine != 0 && lockout[LOCKOUT_MASTER] != 0) {
        // The lockout is on: the lock lines follow, the cursor staying on the letter.
        s.LockoutFirstLine = 0;
        m.MenuChoice = LOCKOUT_MEASURE;
    } else if (Leave_Screen(window, fw, key, TO_SAVE_CHANGES)) {
        return;
    } else if (key == KEY_UP || key == KEY_DOWN) {
        // On the first line EditField stays 1, since LEFT and RIGHT are ignored there, so UP and
        // DOWN can only toggle the master flag.
        if (field == 1) Toggle_Flag(lockout[Lockout_Line(fw)]);
        else if (s.LockoutFirstLine == 0) m.MenuChoice += (key == KEY_UP) ? +1 : -1;
    } else if (s.LockoutFirstLine == 0) {
        field += (key == KEY_RIGHT) ? +1 : -1;
    }
    Wrap_Into(field, 0, 1);
    // On the first line MenuChoice is LOCKOUT_MASTER, which this range leaves out, so wrapping
    // there would lose the master line.
    if (s.LockoutFirstLine == 0) Wrap_Into(m.MenuChoice, LOCKOUT_MEASURE, LOCKOUT_COUNT - 1);  // the lock lines only
    const int line = Lockout_Line(fw);
    const std::string text = Format_Line("%s%s", LOCKOUT_LINES[line], Flag_Name(LOCKOUT_FLAG_LETTERS, lockout[line]));
    // The lockout texts are 15 characters long, so the flag letter falls on column 16. "Lock "
    // takes five, leaving the name ten characters from column 6.
    const Field_Cursor cursor = (line == LOCKOUT_MASTER || field == 1) ? Field_Cursor{16, 1} : Field_Cursor{6, 10};
    Show_Display_Text(window, fw, text, cursor.column, cursor.blink, true);  // cleared on every key
}

}  // namespace m47
