#include <gtest/gtest.h>

#include <cstring>

#include "menu_screen_fixture.h"
#include "menus/engine.h"
#include "menus/keys.h"
#include "setup/unit_setup.h"

namespace m47 {
namespace {

using test::Line_Case;

// Positions of the screens in the Menus list.
constexpr int ENTRY_LOCKOUT = 2;
constexpr int ENTRY_RESET = 7;
constexpr int ENTRY_PASSWORD = 9;
constexpr int ENTRY_SOFTWARE_REV = 10;
constexpr int ENTRY_VERIFY = 11;
constexpr int ENTRY_SERIAL = 12;
constexpr int ENTRY_FREQUENCY = 13;

constexpr int UP = KEY_UP, DOWN = KEY_DOWN, RIGHT = KEY_RIGHT, LEFT = KEY_LEFT, OK = KEY_OK;

class SystemScreens : public test::Menu_Screen_Test {
protected:
    // The defaults as a fresh start has them.
    static UnitSetupRecord Defaults() {
        const UnitSetupRecord saved = The_Instrument().setup.UnitSetup;
        The_Instrument().setup.UnitSetup = UnitSetupRecord{};
        Set_Unit_Defaults();
        const UnitSetupRecord defaults = The_Instrument().setup.UnitSetup;
        The_Instrument().setup.UnitSetup = saved;
        return defaults;
    }
};

// ---- 18 ---------------------------------------------------------------------------------------

TEST_F(SystemScreens, ResetChoice) {
    Expect_Lines(ENTRY_RESET, {
        {{}, "Reset Unit? Yes", 13, 3},
        {{DOWN}, "Reset Unit? No ", 13, 3},
        {{LEFT}, "Reset Unit? No ", 13, 3},
        {{UP}, "Reset Unit? No ", 13, 3},
        {{RIGHT, RIGHT}, "Reset Unit? Yes", 13, 3},
    });
}

TEST_F(SystemScreens, ResetRestoresDefaultsButKeepsPasswordAndLockoutAndLeavesAtOnce) {
    Keys({KEY_MENUS});
    // Edits of this menu visit, the password and lockout among them.
    std::memcpy(setup().password, "12345", 6);
    setup().lockout[0] = 1;
    setup().lockout[3] = 1;
    setup().baudIndex = 0;
    setup().sensorCal[1] = 5.0;
    setup().averaging[1] = 0;
    setup().autoScroll = 1;
    setup().aoutCount20mA[1] = 7;
    setup().displayPage = 2;
    for (int i = 0; i < ENTRY_RESET; ++i) Keys({UP});
    Keys({OK, OK});

    EXPECT_EQ(Line(), " Unit is Reset  ");
    EXPECT_EQ(in().display.CursorColumn, 0);
    EXPECT_EQ(in().display.BlinkLength, 0);
    EXPECT_EQ(in().menus.InMenus, 0);
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_SYSTEM_RESET) << "left without the exit screen";
    EXPECT_EQ(in().sim.CycleCountdown, 3);

    UnitSetupRecord expected = Defaults();
    std::memcpy(expected.password, "12345", 6);
    expected.lockout[0] = 1;
    expected.lockout[3] = 1;
    EXPECT_EQ(std::memcmp(&setup(), &expected, sizeof expected), 0);
    EXPECT_EQ(in().setup.SetupBackup.baudIndex, 4) << "the backup is not put back";

    Keys({KEY_MENUS});  // a new visit takes a new backup
    EXPECT_EQ(in().setup.SetupBackup.sensorCal[1], 0.1);
}

TEST_F(SystemScreens, ResetDeclinedLeavesThroughTheExitScreen) {
    for (const std::vector<int>& keys : {std::vector<int>{DOWN, OK}, {KEY_MENUS}, {0}, {UP, KEY_RELAYS}}) {
        Start_Fresh_Instrument(host);
        Open_Menu_Entry(ENTRY_RESET);
        setup().baudIndex = 1;
        Keys(keys);
        EXPECT_EQ(Line(), " Exiting Menus  ") << Key_Names(keys);
        EXPECT_EQ(in().menus.InMenus, 0);
        EXPECT_EQ(in().menus.CurrentScreen, SCREEN_EXIT_MENUS);
        EXPECT_EQ(setup().baudIndex, 1) << "no reset";
    }
}

// ---- 19, 20 -----------------------------------------------------------------------------------

TEST_F(SystemScreens, ChangePasswordAlwaysAsksTheOldOne) {
    Open_Menu_Entry(ENTRY_PASSWORD);
    EXPECT_EQ(Line(), "Password = 00000");
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_PASSWORD);
    EXPECT_EQ(in().menus.PendingScreen, SCREEN_NEW_PASSWORD);
    Type_Password("00000");
    EXPECT_EQ(Line(), "New Pass = 00000");
    EXPECT_EQ(in().display.CursorColumn, 12);
    EXPECT_EQ(in().display.BlinkLength, 1);
}

TEST_F(SystemScreens, ChangePasswordWithTheUntouchedEntry) {
    std::memcpy(setup().password, "12345", 6);
    Open_Menu_Entry(ENTRY_PASSWORD);
    Type_Password("12345");
    Keys({OK});
    EXPECT_STREQ(setup().password, "00000");
    EXPECT_EQ(Line(), "Save Changes Yes");
}

TEST_F(SystemScreens, NewPasswordDigits) {
    const std::vector<Line_Case> cases = {
        {{}, "New Pass = 00000", 12, 1},
        {{LEFT}, "New Pass = 00000", 16, 1},  // from the first digit to the fifth
        {{DOWN}, "New Pass = 90000", 12, 1},
        {{RIGHT, UP, UP}, "New Pass = 02000", 13, 1},
        {{RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, "New Pass = 00000", 12, 1},
        {{LEFT, UP, LEFT, DOWN}, "New Pass = 00091", 15, 1},
    };
    for (const Line_Case& c : cases) {
        Start_Fresh_Instrument(host);
        Open_Menu_Entry(ENTRY_PASSWORD);
        Type_Password("00000");
        Keys(c.keys);
        EXPECT_EQ(Line(), c.line) << Key_Names(c.keys);
        EXPECT_EQ(in().display.CursorColumn, c.cursor) << Key_Names(c.keys);
    }
}

TEST_F(SystemScreens, NewPasswordIsStoredOnlyByOk) {
    struct Case {
        std::vector<int> keys;
        const char* password;
        int screen;
    };
    const Case cases[] = {
        {{UP, RIGHT, RIGHT, DOWN, OK}, "10900", SCREEN_SAVE_CHANGES},
        {{UP, KEY_OUTPUTS}, "00000", SCREEN_EXIT_MENUS},
        {{UP, 0}, "00000", SCREEN_EXIT_MENUS},
    };
    for (const Case& c : cases) {
        Start_Fresh_Instrument(host);
        Open_Menu_Entry(ENTRY_PASSWORD);
        Type_Password("00000");
        Keys(c.keys);
        EXPECT_STREQ(setup().password, c.password) << Key_Names(c.keys);
        EXPECT_EQ(setup().pad362[0], 0) << "nothing written past the field";
        EXPECT_EQ(in().menus.CurrentScreen, c.screen);
    }
}

TEST_F(SystemScreens, WrongPasswordNeverReachesTheNewPassword) {
    Open_Menu_Entry(ENTRY_PASSWORD);
    Type_Password("11111");
    EXPECT_EQ(Line(), "Invalid Password");
    EXPECT_EQ(in().menus.InMenus, 0);
    EXPECT_STREQ(setup().password, "00000");
}

TEST_F(SystemScreens, ANewPasswordOpensTheLockedMenusKey) {
    Open_Menu_Entry(ENTRY_PASSWORD);
    Type_Password("00000");
    Keys({UP, UP, UP, OK, OK});  // "30000", then Save Changes: Yes
    setup().lockout[0] = 1;
    setup().lockout[6] = 1;
    Keys({KEY_MENUS});
    Type_Password("30000");
    EXPECT_EQ(Line(), "Menus use arrows");
}

// ---- 21 ---------------------------------------------------------------------------------------

TEST_F(SystemScreens, SoftwareRevisionStaysForArrowsAndIsNeverClearedFirst) {
    Expect_Lines(ENTRY_SOFTWARE_REV, {
        {{}, " 8157  Ver3.3", 0, 0},
        {{UP, RIGHT, DOWN, LEFT}, " 8157  Ver3.3", 0, 0},
        {{UP, OK}, " Exiting Menus ", 0, 0},
        {{KEY_SETPOINT}, " Exiting Menus ", 0, 0},
    });
    Start_Fresh_Instrument(host);
    Keys({KEY_MENUS});
    for (int i = 0; i < ENTRY_SOFTWARE_REV; ++i) Keys({UP});
    EXPECT_EQ(Display_Fills_Of({OK}), 1) << "entered without clearing";
    Start_Fresh_Instrument(host);
    Keys({KEY_MENUS});
    for (int i = 0; i < ENTRY_SERIAL; ++i) Keys({UP});
    EXPECT_EQ(Display_Fills_Of({OK}), 2) << "an ordinary screen clears when it is entered";
}

// ---- 22 ---------------------------------------------------------------------------------------

TEST_F(SystemScreens, VerifyChannel) {
    Expect_Lines(ENTRY_VERIFY, {
        {{}, "Verify Cal: Ch A", 16, 1},
        {{UP}, "Verify Cal: Ch B", 16, 1},
        {{RIGHT, RIGHT}, "Verify Cal: Ch A", 16, 1},
        {{DOWN}, "Verify Cal: Ch B", 16, 1},
        {{LEFT, LEFT}, "Verify Cal: Ch A", 16, 1},
    });
}

TEST_F(SystemScreens, VerifyChannelLeadsToTheReadingsAndStaysAfterLeaving) {
    Open_Menu_Entry(ENTRY_VERIFY);
    Keys({UP, OK});
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_VERIFY_READINGS);
    EXPECT_EQ(in().calibration.VerifyChannel, 1);

    Start_Fresh_Instrument(host);
    Open_Menu_Entry(ENTRY_VERIFY);
    Keys({DOWN, KEY_CALIBRATE});
    EXPECT_EQ(Line(), " Exiting Menus  ");
    EXPECT_EQ(in().calibration.VerifyChannel, 1);
    Open_Menu_Entry(ENTRY_VERIFY);
    EXPECT_EQ(in().calibration.VerifyChannel, 0) << "set again on entry";
}

// ---- 23, 24 -----------------------------------------------------------------------------------

TEST_F(SystemScreens, SerialPort) {
    Expect_Lines(ENTRY_SERIAL, {
        {{}, "Baud=19.2 P=Even", 6, 4},
        {{UP}, "Baud=1200 P=Even", 6, 4},  // 19.2 wraps to 1200
        {{DOWN}, "Baud=9600 P=Even", 6, 4},
        {{DOWN, DOWN, DOWN, DOWN, DOWN}, "Baud=19.2 P=Even", 6, 4},
        {{RIGHT}, "Baud=19.2 P=Even", 13, 4},
        {{RIGHT, UP}, "Baud=19.2 P=None", 13, 4},
        {{RIGHT, DOWN, DOWN}, "Baud=19.2 P=Even", 13, 4},
        {{RIGHT, RIGHT}, "Baud=19.2 P=Even", 6, 4},  // from the parity round to the baud rate
        {{LEFT}, "Baud=19.2 P=Even", 13, 4},
        {{OK}, "Save Changes Yes", 14, 3},
        {{KEY_MENUS}, "Save Changes Yes", 14, 3},
    });
}

TEST_F(SystemScreens, SerialPortCodesFromAFileWrapIntoTheirTables) {
    setup().baudIndex = 77;
    setup().parityIndex = -3;
    Open_Menu_Entry(ENTRY_SERIAL);
    EXPECT_EQ(Line(), "Baud=1200 P=None");
    EXPECT_EQ(setup().baudIndex, 0);
    EXPECT_EQ(setup().parityIndex, 1);
}

TEST_F(SystemScreens, Frequency) {
    Expect_Lines(ENTRY_FREQUENCY, {
        {{}, "Frequency=60 Hz", 11, 2},
        {{UP}, "Frequency=50 Hz", 11, 2},
        {{UP, UP}, "Frequency=60 Hz", 11, 2},
        {{DOWN}, "Frequency=50 Hz", 11, 2},
        {{LEFT, RIGHT}, "Frequency=60 Hz", 11, 2},
        {{UP, OK}, "Save Changes Yes", 14, 3},
    });
    Start_Fresh_Instrument(host);
    setup().lineFrequency = 7;  // any nonzero value is 50 Hz
    Open_Menu_Entry(ENTRY_FREQUENCY);
    EXPECT_EQ(Line(), test::Padded("Frequency=50 Hz"));
    Keys({DOWN});
    EXPECT_EQ(setup().lineFrequency, 0);
}

// ---- 26, 27 -----------------------------------------------------------------------------------

class LockoutScreen : public SystemScreens {
protected:
    void SetUp() override {
        SystemScreens::SetUp();
        Open_Menu_Entry(ENTRY_LOCKOUT);
        Type_Password("00000");
    }
};

TEST_F(LockoutScreen, AlwaysAsksThePassword) {
    Start_Fresh_Instrument(host);
    Open_Menu_Entry(ENTRY_LOCKOUT);
    EXPECT_EQ(Line(), "Password = 00000");
    EXPECT_EQ(in().menus.PendingScreen, SCREEN_LOCKOUT);
    Type_Password("99999");
    EXPECT_EQ(Line(), "Invalid Password");
    EXPECT_EQ(in().menus.InMenus, 0);
}

TEST_F(LockoutScreen, Lines) {
    struct Case {
        std::vector<int> keys;
        const char* line;
        int cursor, blink;
    };
    const Case cases[] = {
        {{}, "Enable Lockout N", 16, 1},
        {{LEFT}, "Enable Lockout N", 16, 1},  // first-line mode ignores LEFT and RIGHT
        {{RIGHT, RIGHT, LEFT}, "Enable Lockout N", 16, 1},
        {{UP}, "Enable Lockout Y", 16, 1},
        {{UP, DOWN}, "Enable Lockout N", 16, 1},
        {{UP, OK}, "Lock Measure   N", 16, 1},
        {{UP, OK, UP}, "Lock Measure   Y", 16, 1},
        {{UP, OK, LEFT}, "Lock Measure   N", 6, 10},
        {{UP, OK, RIGHT}, "Lock Measure   N", 6, 10},
        {{UP, OK, LEFT, LEFT}, "Lock Measure   N", 16, 1},
        {{UP, OK, LEFT, DOWN}, "Lock Display   N", 6, 10},  // the lock lines cycle without the first
        {{UP, OK, LEFT, UP}, "Lock Setpoint  N", 6, 10},
        {{UP, OK, LEFT, UP, UP, UP, UP, UP, UP, UP}, "Lock Measure   N", 6, 10},
        {{UP, OK, LEFT, UP, UP, UP, UP, UP, RIGHT, UP}, "Lock Menus     Y", 16, 1},
        {{OK}, "Save Changes Yes", 14, 3},          // lockout left off
        {{UP, OK, OK}, "Save Changes Yes", 14, 3},  // OK on a lock line
        {{UP, KEY_MENUS}, "Save Changes Yes", 14, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        Keys(c.keys);
        EXPECT_EQ(Line(), c.line) << Key_Names(c.keys);
        EXPECT_EQ(in().display.CursorColumn, c.cursor) << Key_Names(c.keys);
        EXPECT_EQ(in().display.BlinkLength, c.blink) << Key_Names(c.keys);
    }
}

TEST_F(LockoutScreen, FlagsChangeAtEachKeyAndTheLineIsClearedEveryTime) {
    EXPECT_EQ(Display_Fills_Of({UP}), 2);
    EXPECT_EQ(Display_Fills_Of({OK}), 2);
    EXPECT_EQ(Display_Fills_Of({LEFT}), 2);
    Keys({UP, UP, UP, UP, UP, RIGHT, UP});  // Lock Menus: Y
    EXPECT_EQ(setup().lockout[0], 1);
    EXPECT_EQ(setup().lockout[6], 1);
    for (int i : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(setup().lockout[i], 0) << i;
    Keys({OK, OK});  // Save Changes: Yes
    Keys({KEY_MENUS});
    EXPECT_EQ(Line(), "Password = 00000") << "the Menus key is locked now";
}

}  // namespace
}  // namespace m47
