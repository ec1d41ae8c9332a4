// The engine's own screens: leaving the menus, saving or discarding the changes, the three
// menu lists, the router of the function keys with the lockout, and the password check.
#include <cstring>
#include <string>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/screen_fields.h"
#include "panel/display.h"

namespace m47 {

namespace {

constexpr Menu_Entry MAIN_MENU[] = {
    {SCREEN_EXIT_MENUS, "Menus use arrows"},      {SCREEN_EDIT_SENSOR_CAL, "Edit Sensor Cal "},
    {SCREEN_SET_CLR_LOCKOUT, "Set/Clr Lockout "}, {SCREEN_AVERAGING, "Set Averaging   "},
    {SCREEN_COMPENSATION, "Compensation    "},    {SCREEN_SET_TEMPERATURE, "Set Temperature "},
    {SCREEN_DISPLAY_MENU, "Display Menus   "},    {SCREEN_SYSTEM_RESET, "System Reset    "},
    {SCREEN_DIAGNOSTICS, "Diagnostic Menu "},     {SCREEN_CHANGE_PASSWORD, "Change Password "},
    {SCREEN_SOFTWARE_REV, "Software Rev    "},    {SCREEN_VERIFY_CALIBRATE, "Verify Calibrate"},
    {SCREEN_SERIAL_PORT, "Set Serial Port "},     {SCREEN_FREQUENCY, "Set Frequency   "},
    {SCREEN_EXIT_MENUS, "End of Menus    "},
};

constexpr Menu_Entry CALIBRATE_MENU[] = {
    {SCREEN_CAL_SENSOR, "Calibrate Sensor"},
    {SCREEN_CAL_ANALOG, "Calibrate Analog"},
    {SCREEN_CAL_METER, "Calibrate Meter "},
    {SCREEN_CAL_VERIFY, "Calibrate Verify"},
};

constexpr Menu_Entry OUTPUTS_MENU[] = {
    {SCREEN_AOUT_SIGNAL, "Output:  Analog"},
    {SCREEN_SERIAL_OUTPUT, "Output:  Serial"},
};

}  // namespace

void Run_Menu_List(Host& window, Firmware& fw, int key, const Menu_List& list) {
    Menu_State& m = fw.menus;
    const int count = static_cast<int>(list.entries.size());
    if (key == KEY_OK) {
        // MenuChoice is kept inside the list by every key that changes it; a stale value
        // (a list entered without KEY_ENTER) is brought back into it the same way.
        const int choice = Code_Index(m.MenuChoice, count);
        Dispatch_Screen(window, fw, list.entries[choice].next, KEY_ENTER);
        return;
    }
    if (key == KEY_ENTER) {
        m.MenuChoice = 0;
    } else if (!Is_Arrow_Key(key)) {
        Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER);
        return;
    }
    Step_Choice(m.MenuChoice, key, list.upStep, count);
    Show_Display_Text(window, fw, list.entries[m.MenuChoice].title, list.cursorColumn, list.blinkLength,
                      list.clearOnEveryKey || key == KEY_ENTER);
}

namespace {

// Whether the typed entry equals the configured password (terminated at byte 5 by the
// caller). All six bytes are compared whatever differs, so the time taken does not tell
// how many leading digits were right; since the entry is five digits and a zero byte, this
// is the same as comparing the two texts.
bool Matches_Configured_Password(const Edit_Text& entry, const char (&configured)[6]) {
    unsigned difference = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        difference |= static_cast<unsigned char>(entry[i]) ^ static_cast<unsigned char>(configured[i]);
    }
    return difference == 0;
}

}  // namespace

void Screen_Exit_Menus(Host& window, Firmware& fw, int) {
    Show_Display_Text(window, fw, " Exiting Menus ", 0, 0, true);
    fw.menus.InMenus = 0;
    fw.sim.CycleCountdown = 1;
    fw.display.BlinkHoldTicks = 3;
}

void Screen_Save_Changes(Host& window, Firmware& fw, int key) {
    Menu_State& m = fw.menus;
    if (Is_Arrow_Key(key)) {
        m.MenuChoice = (m.MenuChoice == 0) ? 1 : 0;
    } else if (key == KEY_ENTER) {
        m.MenuChoice = 0;
    } else if (key == KEY_OK) {
        m.CurrentScreen = SCREEN_EXIT_MENUS;
        fw.sim.CycleCountdown = 3;
        if (m.MenuChoice != 0) {
            fw.setup.UnitSetup = fw.setup.SetupBackup;
            Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER);
            m.InMenus = 0;
        } else {
            m.InMenus = 0;
            Show_Display_Text(window, fw, " Saving Changes", 0, 3, true);
            fw.display.BlinkHoldTicks = 3;
        }
        return;
    }
    const std::string line = std::string("Save Changes ") + (m.MenuChoice == 0 ? "Yes" : "No");
    Show_Display_Text(window, fw, line, 14, 3, key == KEY_ENTER);
    fw.display.BlinkHoldTicks = 3;
}

void Screen_Main_Menu(Host& window, Firmware& fw, int key) {
    Run_Menu_List(window, fw, key,
                  Menu_List{.entries = MAIN_MENU, .upStep = +1, .cursorColumn = 0, .blinkLength = 0, .clearOnEveryKey = true});
}

void Screen_Calibrate_Menu(Host& window, Firmware& fw, int key) {
    Run_Menu_List(window, fw, key,
                  Menu_List{.entries = CALIBRATE_MENU, .upStep = +1, .cursorColumn = 11, .blinkLength = 6, .clearOnEveryKey = false});
}

void Screen_Outputs_Menu(Host& window, Firmware& fw, int key) {
    Run_Menu_List(window, fw, key,
                  Menu_List{.entries = OUTPUTS_MENU, .upStep = -1, .cursorColumn = 10, .blinkLength = 6, .clearOnEveryKey = false});
}

void Screen_Key_Router(Host& window, Firmware& fw, int code) {
    for (const Key_Route& r : KEY_ROUTES) {
        if (r.screen != code) continue;
        if (Is_Locked(fw.setup.UnitSetup, r.lockout)) {
            fw.menus.PendingScreen = r.screen;
            fw.menus.CurrentScreen = SCREEN_PASSWORD;
        } else {
            fw.menus.CurrentScreen = r.screen;
        }
        Dispatch_Screen(window, fw, fw.menus.CurrentScreen, KEY_ENTER);
        return;
    }
}

void Screen_Password(Host& window, Firmware& fw, int key) {
    Menu_State& m = fw.menus;
    if (key == KEY_ENTER || Is_Arrow_Key(key)) {
        if (key == KEY_ENTER) {
            Format_Five_Digits(m.PasswordEntry, 0);
            m.PasswordPosition = 0;
        } else {
            Edit_Digits(m.PasswordEntry, key, m.PasswordPosition, 5);
        }
        const std::string line = std::string("Password = ") + std::string(View(m.PasswordEntry));
        Show_Display_Text(window, fw, line, m.PasswordPosition + 12, 1, key == KEY_ENTER);
        return;
    }
    if (key == KEY_OK) {
        fw.setup.UnitSetup.password[5] = 0;
        const bool accepted = Matches_Configured_Password(m.PasswordEntry, fw.setup.UnitSetup.password) ||
                              Check_Service_Password(m.ServicePassword, View(m.PasswordEntry));
        // The typed digits are not kept once checked; the screen starts again from "00000".
        m.PasswordEntry.fill(0);
        if (accepted) {
            Dispatch_Screen(window, fw, m.PendingScreen, KEY_ENTER);
        } else {
            fw.sim.CycleCountdown = 3;
            Show_Display_Text(window, fw, "Invalid Password", 0, 0, true);
            m.InMenus = 0;
        }
        return;
    }
    Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER);
}

}  // namespace m47
