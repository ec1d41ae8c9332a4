/*
 * Tests the menu engine from the key press down to the screen that handles it: routing of function
 * keys, lockout and password, the backup with its save question, the page keys, and the idle
 * time-out. Press sends keys as the panel would, while Dispatch_Screen enters a screen directly
 * where the route to it does not matter. A function key passes the router, which opens its first
 * screen or parks that screen in PendingScreen behind the password. Many cases also check
 * CycleCountdown, which decides how soon a measurement page replaces a closing message.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "panel/display.h"
#include "shell/cycle.h"

namespace m47 {
namespace {

using test::Fake_Host;
using test::Press;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { test::Start_Fresh_Instrument(host); }
    std::string Line() { return std::string(Display_Text(host.in.display)); }
    Instrument& in() { return host.in; }
    UnitSetupRecord& setup() { return in().setup.UnitSetup; }
    // Expects five decimal digits and a password screen just opened at "00000". For "10345" it
    // presses UP once, not at all, three, four and five times, with a RIGHT after each digit.
    void Enter_Password(const char* digits) {
        // From "00000" at the first digit: UP n times on each digit, RIGHT to the next.
        for (int i = 0; i < 5; ++i) {
            for (int n = 0; n < digits[i] - '0'; ++n) Press(host, {KEY_UP});
            Press(host, {KEY_RIGHT});
        }
        // The RIGHT after the fifth digit is harmless, because OK takes the whole entry wherever
        // the cursor stands.
        Press(host, {KEY_OK});
    }
    Fake_Host host;
};

// Opening the menus sets the idle counter to 240, the number of ticks they stay open.
TEST_F(EngineTest, MenusKeyShowsTheFirstEntry) {
    Press(host, {KEY_MENUS});
    EXPECT_EQ(Line(), "Menus use arrows");
    EXPECT_EQ(in().display.CursorColumn, 0);
    EXPECT_EQ(in().menus.InMenus, 1);
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(in().menus.MenuIdleTicks, 240);
}

// Fifteen UPs bring the main menu back to its first entry, so that list has fifteen. RIGHT steps
// as UP does and LEFT as DOWN does. The submenus also set a cursor and a blinking field, which the
// main menu leaves at 0.
TEST_F(EngineTest, MenuListsWrapInBothDirections) {
    struct Case {
        int functionKey;
        std::vector<int> keys;
        const char* line;
        int cursor, blink;
    };
    const Case cases[] = {
        {KEY_MENUS, {KEY_DOWN}, "End of Menus    ", 0, 0},
        {KEY_MENUS, {KEY_UP, KEY_RIGHT}, "Set/Clr Lockout ", 0, 0},
        {KEY_MENUS, std::vector<int>(15, KEY_UP), "Menus use arrows", 0, 0},
        {KEY_CALIBRATE, {}, "Calibrate Sensor", 11, 6},
        {KEY_CALIBRATE, {KEY_LEFT}, "Calibrate Verify", 11, 6},
        {KEY_CALIBRATE, {KEY_UP, KEY_UP}, "Calibrate Meter ", 11, 6},
        {KEY_OUTPUTS, {}, "Output:  Analog", 10, 6},
        {KEY_OUTPUTS, {KEY_UP}, "Output:  Serial", 10, 6},
        {KEY_OUTPUTS, {KEY_DOWN, KEY_LEFT}, "Output:  Analog", 10, 6},
    };
    for (const Case& c : cases) {
        // The host is shared by the cases of a test, so each one has to start from a fresh
        // instrument.
        test::Start_Fresh_Instrument(host);
        Press(host, {c.functionKey});
        for (int k : c.keys) Press(host, {k});
        EXPECT_EQ(Line(), std::string(c.line) + std::string(16 - std::strlen(c.line), ' ')) << c.line;
        EXPECT_EQ(in().display.CursorColumn, c.cursor) << c.line;
        EXPECT_EQ(in().display.BlinkLength, c.blink) << c.line;
    }
}

// Five ways out that must end in the same state: the first and last entries of the main menu, a
// function key from two of the menus, and the code 0. The page returns at the next tick and its
// fields do not blink for three ticks.
TEST_F(EngineTest, EntriesLeadingToScreenZeroAndFunctionKeysLeaveTheMenus) {
    for (const std::vector<int>& keys : {std::vector<int>{KEY_MENUS, KEY_OK}, {KEY_MENUS, KEY_DOWN, KEY_OK},
                                        {KEY_MENUS, KEY_UP, KEY_SETPOINT}, {KEY_CALIBRATE, KEY_MEASURE},
                                        {KEY_OUTPUTS, 0}}) {
        test::Start_Fresh_Instrument(host);
        for (int k : keys) Press(host, {k});
        EXPECT_EQ(Line(), " Exiting Menus  ");
        EXPECT_EQ(in().menus.InMenus, 0);
        EXPECT_EQ(in().display.BlinkHoldTicks, 3);
        EXPECT_EQ(in().sim.CycleCountdown, 1);
    }
}

// The backup must hold the setup as it was before the menus opened. A second copy on returning to
// the main menu would take in the edits, and "No" could then no longer undo them.
TEST_F(EngineTest, EnteringTheMenusTakesTheBackupOnce) {
    setup().spValue[1] = 1.0;
    Press(host, {KEY_MENUS});
    setup().spValue[1] = 2.0;
    Dispatch_Screen(host, host.in, SCREEN_MAIN_MENU, KEY_ENTER);  // inside the menus: no second copy
    EXPECT_EQ(in().setup.SetupBackup.spValue[1], 1.0);
}

// The edits are of different kinds: a set point, a unit, password bytes and an output count. "No"
// must bring back the record byte for byte, which the memcmp checks without naming the fields.
TEST_F(EngineTest, SaveChangesNoRestoresEveryFieldYesKeepsThem) {
    for (const bool keep : {false, true}) {
        test::Start_Fresh_Instrument(host);
        const UnitSetupRecord before = setup();
        Press(host, {KEY_MENUS});
        setup().spValue[3] = 42.0;
        setup().measUnit[1] = 0;
        // Copies five digits only and leaves the terminator behind them in place.
        std::memcpy(setup().password, "11111", 5);
        setup().aoutCount20mA[1] = 7;
        Dispatch_Screen(host, host.in, SCREEN_SAVE_CHANGES, KEY_ENTER);
        EXPECT_EQ(Line(), "Save Changes Yes");
        EXPECT_EQ(in().display.CursorColumn, 14);
        EXPECT_EQ(in().display.BlinkLength, 3);
        if (!keep) {
            // The question starts at "Yes", so a single arrow selects "No".
            Press(host, {KEY_LEFT});
            EXPECT_EQ(Line(), "Save Changes No ");
        }
        Press(host, {KEY_SETPOINT});  // a function key only redraws the question
        EXPECT_EQ(in().menus.CurrentScreen, SCREEN_SAVE_CHANGES);
        Press(host, {KEY_OK});
        EXPECT_EQ(in().menus.InMenus, 0);
        // "No" leaves through the exit screen, which brings the page back at the next tick.
        EXPECT_EQ(in().sim.CycleCountdown, keep ? 3 : 1);
        if (keep) {
            EXPECT_EQ(Line(), " Saving Changes ");
            EXPECT_EQ(setup().spValue[3], 42.0);
            EXPECT_EQ(setup().aoutCount20mA[1], 7);
        } else {
            EXPECT_EQ(Line(), " Exiting Menus  ");
            EXPECT_EQ(std::memcmp(&setup(), &before, sizeof before), 0);
        }
    }
}

// lockout[0] is the master flag and the others each belong to a key. Both must be set before the
// password is asked for; the screen behind it waits in PendingScreen.
TEST_F(EngineTest, LockoutNeedsTheMasterFlagAndTheKeysFlag) {
    setup().lockout[2] = 1;
    Press(host, {KEY_MENUS, KEY_OK});  // Menus is not locked; leave again
    // Makes sure the master flag is off, so that only the Setpoint key's own flag is set for the
    // next press.
    setup().lockout[0] = 0;
    Press(host, {KEY_SETPOINT});
    EXPECT_NE(in().menus.CurrentScreen, SCREEN_PASSWORD) << "the key's own flag alone locks nothing";

    test::Start_Fresh_Instrument(host);
    setup().lockout[0] = 1;
    setup().lockout[6] = 1;
    Press(host, {KEY_MENUS});
    EXPECT_EQ(Line(), "Password = 00000");
    EXPECT_EQ(in().display.CursorColumn, 12);
    EXPECT_EQ(in().display.BlinkLength, 1);
    EXPECT_EQ(in().menus.PendingScreen, SCREEN_MAIN_MENU);
}

// Every function key, with the master flag set and one other flag set at a time: its own
// flag sends it to the password screen, which then opens its first screen; any other flag
// lets it through to that screen at once.
TEST_F(EngineTest, EachFunctionKeyIsStoppedByItsOwnLockoutFlagOnly) {
    struct Route {
        int key;
        int screen;
        int flag;
    };
    const Route routes[] = {
        {KEY_MEASURE, SCREEN_MEAS_UNITS, 1},      {KEY_SETPOINT, SCREEN_SETPOINT_SIGNAL, 2},
        {KEY_RELAYS, SCREEN_RELAY_DELAY, 3},      {KEY_OUTPUTS, SCREEN_OUTPUTS_MENU, 4},
        {KEY_CALIBRATE, SCREEN_CALIBRATE_MENU, 5}, {KEY_MENUS, SCREEN_MAIN_MENU, 6},
    };
    // Six keys times seven flags make 42 combinations. Flag 7 belongs to no function key, so in
    // that round each of them passes.
    for (const Route& r : routes) {
        for (int flag = 1; flag <= 7; ++flag) {
            test::Start_Fresh_Instrument(host);
            setup().lockout[0] = 1;
            setup().lockout[flag] = 1;
            Press(host, {r.key});
            EXPECT_EQ(in().menus.InMenus, 1) << r.key << " flag " << flag;
            if (flag != r.flag) {
                EXPECT_EQ(in().menus.CurrentScreen, r.screen) << r.key << " flag " << flag;
                continue;
            }
            EXPECT_EQ(in().menus.CurrentScreen, SCREEN_PASSWORD) << r.key;
            EXPECT_EQ(in().menus.PendingScreen, r.screen) << r.key;
            // The password screen opens at "00000", which already equals the default, so OK alone
            // is enough.
            Press(host, {KEY_OK});  // the configured password of the defaults, "00000"
            EXPECT_EQ(in().menus.CurrentScreen, r.screen) << r.key;
        }
    }
}

// The router takes its key as a route code, the first screen of a function key. Inside the
// menus it is the current screen for every key after a code that routes nowhere, and a key
// code is not a route code.
TEST_F(EngineTest, TheRouterKnowsRouteCodesOnly) {
    // The code -1 is no route, but the dispatch still opens the menus and makes the router the
    // current screen. Later keys then arrive there as plain key codes and change nothing.
    Dispatch_Screen(host, host.in, SCREEN_KEY_ROUTER, -1);
    EXPECT_EQ(in().menus.InMenus, 1);
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_KEY_ROUTER);
    Press(host, {KEY_SETPOINT, KEY_OK});
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_KEY_ROUTER);
    setup().lockout[0] = 1;
    setup().lockout[2] = 1;
    // The value is the screen number and not KEY_SETPOINT, so the router knows it and applies the
    // same two flags.
    Press(host, {SCREEN_SETPOINT_SIGNAL});
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_PASSWORD) << "a route code is locked as its key is";
    EXPECT_EQ(in().menus.PendingScreen, SCREEN_SETPOINT_SIGNAL);
}

// Either password opens the screen that was waiting, here the main menu, and leaves the menus
// open.
TEST_F(EngineTest, PasswordScreenAcceptsTheConfiguredAndTheServicePassword) {
    for (const char* typed : {"12345", "73906"}) {
        test::Start_Fresh_Instrument(host);
        // Six bytes, so the terminator is copied along with the digits.
        std::memcpy(setup().password, "12345", 6);
        setup().lockout[0] = 1;
        setup().lockout[6] = 1;
        Press(host, {KEY_MENUS});
        Enter_Password(typed);
        EXPECT_EQ(Line(), "Menus use arrows") << typed;
        EXPECT_EQ(in().menus.InMenus, 1);
    }
}

// A wrong password does not restore the backup, so edits made since the menus opened remain. The
// password screen stays the current one although the menus are closed, and the message is given
// three ticks.
TEST_F(EngineTest, WrongPasswordClosesTheMenusAndKeepsEdits) {
    setup().lockout[0] = 1;
    setup().lockout[6] = 1;
    Press(host, {KEY_MENUS});
    setup().spValue[1] = 9.0;  // an edit made while the menus are open
    Enter_Password("54321");
    EXPECT_EQ(Line(), "Invalid Password");
    EXPECT_EQ(in().menus.InMenus, 0);
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_PASSWORD);
    EXPECT_EQ(in().sim.CycleCountdown, 3);
    EXPECT_EQ(setup().spValue[1], 9.0);
}

// The second byte is not a digit, so no typed number can equal this password.
TEST_F(EngineTest, APasswordWithNonDigitBytesOpensOnlyWithTheServicePassword) {
    // The literal is split because a hex escape would otherwise take in the digits after it. The
    // sixth byte, 'X', overwrites the terminator, which the check of password[5] below expects to
    // be 0 again.
    std::memcpy(setup().password, "1\x01" "345X", 6);
    setup().lockout[0] = 1;
    setup().lockout[6] = 1;
    Press(host, {KEY_MENUS});
    Enter_Password("10345");
    EXPECT_EQ(Line(), "Invalid Password");
    EXPECT_EQ(setup().password[5], 0);
    Press(host, {KEY_MENUS});
    Enter_Password("73906");
    EXPECT_EQ(Line(), "Menus use arrows");
}

// Outside the menus UP and DOWN change the page and send a panel tick at once, so the new page
// shows without waiting for the timer. RIGHT, LEFT and OK do nothing there.
TEST_F(EngineTest, PageKeysOutsideTheMenus) {
    Press(host, {KEY_UP});
    EXPECT_EQ(setup().displayPage, 1);
    EXPECT_EQ(host.panelTicksSent, 1);
    EXPECT_EQ(in().sim.CycleCountdown, 3) << "the immediate tick ran a cycle";
    // From page 1 the two presses give 0 and then -1, which becomes the last page, 3.
    Press(host, {KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(setup().displayPage, 3) << "the key steps to -1, the page drawn at once stores 3";
    EXPECT_EQ(Line().substr(0, 1), "B");
    Press(host, {KEY_RIGHT, KEY_LEFT, KEY_OK});
    EXPECT_EQ(setup().displayPage, 3);
    EXPECT_EQ(in().menus.InMenus, 0);

    setup().lockout[0] = 1;
    // Flag 7 locks the page keys. There is no password question, just a message for one second,
    // and the page stays as it was.
    setup().lockout[7] = 1;
    Press(host, {KEY_UP});
    EXPECT_EQ(Line(), "This key locked ");
    EXPECT_EQ(host.sleeps.back(), 1000);
    EXPECT_EQ(setup().displayPage, 3);
}

// Keys do not restart the count: UP is pressed at ticks 50, 100, 150 and 200, and the menus still
// close at 241, through the exit screen.
TEST_F(EngineTest, MenusCloseOnThe241stTickWhateverKeysArePressed) {
    Press(host, {KEY_MENUS});
    for (int tick = 1; tick <= 240; ++tick) {
        Run_Measurement_Cycle(host, host.in);
        if (tick % 50 == 0) Press(host, {KEY_UP});
        ASSERT_EQ(in().menus.InMenus, 1) << "tick " << tick;
    }
    Run_Measurement_Cycle(host, host.in);
    EXPECT_EQ(in().menus.InMenus, 0);
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_EXIT_MENUS);
}

// A number without a screen still becomes the current screen, and the keys that follow are dropped
// there.
TEST_F(EngineTest, ScreenNumbersWithoutAScreenDoNothing) {
    Dispatch_Screen(host, host.in, 48, KEY_ENTER);
    Dispatch_Screen(host, host.in, 28, KEY_OK);
    EXPECT_EQ(in().menus.CurrentScreen, 28);
    Press(host, {KEY_OK, 1234});
    EXPECT_EQ(in().menus.CurrentScreen, 28);
    // Called directly, not through Dispatch_Screen, so the current screen would change only if the
    // router itself sent the code on.
    Screen_Key_Router(host, host.in, 99);  // the router ignores a code that is not a route
    EXPECT_EQ(in().menus.CurrentScreen, 28);
}

}  // namespace
}  // namespace m47
