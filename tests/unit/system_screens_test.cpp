/*
 * Presses menu keys on a Fake_Host and checks the line shown, its cursor column and blink width,
 * and the setup record behind it. The key paths below are the shared way in: a menu entry,
 * followed by the password digits where a screen asks for them. Table tests append the keys of a
 * row to such a path, while the longer tests keep one host across several presses, so their order
 * matters. Edits go straight into the live record, and a separate backup taken on entering the
 * menus is checked beside it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "memory_files.h"
#include "menus/engine.h"
#include "screen_test_support.h"
#include "setup/unit_setup.h"
#include "shell/files.h"
#include "shell/lifecycle.h"

namespace m47 {
namespace {

using namespace m47::test;

Instrument& In(Fake_Host& host) { return host.in; }

// Columns count from 1, as in "Reset Unit? Yes" where the Y is column 13; a line with nothing to
// edit has cursor 0 and blink width 0.
const Shown EXITING{" Exiting Menus ", 0, 0};

// A path starts with the key that opens the menus, so it can also be pressed again after leaving
// them, and ends with the OK that opens the screen. The fill-count test depends on that last key
// when it pops it and presses OK separately.
const std::vector<int> TO_LOCKOUT = Menus_Entry(2);
const std::vector<int> TO_RESET = Menus_Entry(7);
const std::vector<int> TO_CHANGE_PASSWORD = Menus_Entry(9);
const std::vector<int> TO_SOFTWARE_REV = Menus_Entry(10);
const std::vector<int> TO_VERIFY = Menus_Entry(11);
const std::vector<int> TO_SERIAL_PORT = Menus_Entry(12);
const std::vector<int> TO_FREQUENCY = Menus_Entry(13);

// Takes the first list by value, so extending one of the shared constant paths leaves the constant
// itself unchanged.
std::vector<int> Then(std::vector<int> keys, const std::vector<int>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// With the fresh start's password of five fill digits.
const std::vector<int> TO_NEW_PASSWORD = Then(TO_CHANGE_PASSWORD, Password_Keys("00000"));
// Must stay below TO_LOCKOUT: objects at namespace scope are constructed in the order of their
// definitions, and further up this would copy a vector not yet constructed.
const std::vector<int> TO_LOCKOUT_LINES = Then(TO_LOCKOUT, Password_Keys("00000"));

// Returns a copy of the record, since the host that owns it ends with this function.
UnitSetupRecord Defaults_Of_A_Fresh_Start() {
    Fake_Host host;
    Start_Fresh_Instrument(host);
    return Record(host);
}

// ---- screen 18 --------------------------------------------------------------------------------

TEST(SystemResetScreen, Lines) {
    // A row holds its name, the keys pressed after the way in, the expected line and, optionally,
    // a change to the record made at the start. With two choices, one arrow in either direction
    // gives No and two give Yes again.
    Run_Screen_Cases(TO_RESET, {
        {"entered on Yes", {}, {"Reset Unit? Yes", 13, 3}},
        {"down", {DN}, {"Reset Unit? No ", 13, 3}},
        {"left", {LT}, {"Reset Unit? No ", 13, 3}},
        {"up wraps", {UP}, {"Reset Unit? No ", 13, 3}},
        {"right twice", {RT, RT}, {"Reset Unit? Yes", 13, 3}},
        {"No", {DN, OK}, EXITING},
        {"a function key", {KEY_MENUS}, EXITING},
        {"the code 0", {0}, EXITING},
    });
}

TEST(SystemResetScreen, DefaultsExceptPasswordAndLockoutAndTheMenusLeftAtOnce) {
    // Taken from a second host, so that edits to the tested instrument cannot leak into the
    // expected record.
    UnitSetupRecord expected = Defaults_Of_A_Fresh_Start();
    Fake_Host host;
    // The menus are opened before the edits, so the backup made on entry holds baudIndex 4 while
    // the live record goes on to 0.
    Start_With(host, nullptr, {KEY_MENUS});
    // Edits of this menu visit, the password and the lockout among them.
    std::memcpy(Record(host).password, "12345", 6);
    Record(host).lockout[0] = 1;
    Record(host).lockout[3] = 1;
    Record(host).baudIndex = 0;
    Record(host).sensorCal[1] = 5.0;
    Record(host).averaging[1] = 0;
    Record(host).autoScroll = 1;
    Record(host).aoutCount20mA[1] = 7;
    Record(host).displayPage = 2;
    // Seven UP steps reach the reset entry, the first OK opens its screen on Yes and the second OK
    // carries out the reset.
    Press_All(host, {UP, UP, UP, UP, UP, UP, UP, OK, OK});

    EXPECT_SHOWN(" Unit is Reset", 0, 0);
    EXPECT_EQ(In(host).menus.InMenus, 0);
    EXPECT_EQ(Current_Screen(host), SCREEN_SYSTEM_RESET) << "left without the exit screen";
    // The reset reaches beyond the record: 3 is the countdown that Set_Unit_Defaults leaves.
    EXPECT_EQ(In(host).sim.CycleCountdown, 3);
    // Six bytes are the five digits and the terminating zero, which the byte comparison below
    // covers as well.
    std::memcpy(expected.password, "12345", 6);
    expected.lockout[0] = 1;
    expected.lockout[3] = 1;
    // Compares the whole record with its padding, so a field missed by the reset shows up without
    // being named here. Both records began with a fresh start, so bytes the reset leaves alone
    // agree too.
    EXPECT_EQ(std::memcmp(&Record(host), &expected, sizeof expected), 0);
    EXPECT_EQ(In(host).setup.SetupBackup.baudIndex, 4) << "the backup is not put back";

    Press_All(host, {KEY_MENUS});  // a new visit takes a new backup
    EXPECT_EQ(In(host).setup.SetupBackup.sensorCal[1], 0.1);
}

// An instrument calibrated away from every default, reset from the screen and then closed:
// the saved file holds the default multipliers and adders of the four sensors and the
// default trim counts, and keeps sensorCal[0], which no measurement reads.
TEST(SystemResetScreen, TheSavedRecordHoldsTheDefaultCalibration) {
    Fake_Host host;
    Memory_File_System files;
    Start_Fresh_Instrument(host);
    // Fixes the directory the setup path is built from, so the file placed here is the one that
    // loading reads and closing writes.
    Set_Module_Directory(host.in.shell, host.Executable_Path());
    const std::string path = Module_File_Path(host.in.shell, SETUP_FILE_NAME);
    UnitSetupRecord calibrated = Record(host);
    // Gives 1.5, 2.5 and so on up to 9.5. None of them is a default, so a multiplier or adder left
    // over from before the reset cannot pass unnoticed.
    for (int i = 0; i <= 8; ++i) calibrated.sensorCal[i] = 1.5 + i;
    for (int i = 0; i <= 2; ++i) {
        calibrated.aoutCount4mA[i] = static_cast<std::uint16_t>(11000 + i);
        calibrated.aoutCount20mA[i] = static_cast<std::uint16_t>(52000 + i);
    }
    const auto calibratedBytes = Record_Bytes(calibrated);
    files.files[path].assign(calibratedBytes.begin(), calibratedBytes.end());
    // Calibration arrives through the file as at a real start. The assertion is fatal because
    // without the load the record would already hold defaults and the rest would prove nothing.
    ASSERT_TRUE(Load_Unit_Setup(host.in, files));

    Press_All(host, Then(TO_RESET, {OK}));
    ASSERT_EQ(host.in.menus.InMenus, 0);
    Instrument_Close(host, host.in, files, Window_Placement{}, true);

    UnitSetupRecord saved{};
    // The size is settled before the copy, which would otherwise read past the end of a short
    // file.
    ASSERT_EQ(files.files[path].size(), sizeof saved);
    std::memcpy(&saved, files.files[path].data(), sizeof saved);
    // The leading 1.5 is the calibrated value 1.5 + 0 that survived the reset; the other eight are
    // defaults.
    const double sensorCal[9] = {1.5, 0.1, 1.0, 0.1, 1.0, 0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(saved.sensorCal[i], sensorCal[i]) << "sensorCal[" << i << "]";
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(saved.aoutCount4mA[i], 10707) << "aoutCount4mA[" << i << "]";
        EXPECT_EQ(saved.aoutCount20mA[i], 53535) << "aoutCount20mA[" << i << "]";
    }
}

TEST(SystemResetScreen, DeclinedNothingIsReset) {
    // Three ways to decline: OK on No, a function key while Yes is still shown, and the code 0
    // after moving to No. They leave through the exit screen, which an accepted reset skips.
    for (const std::vector<int>& keys : {std::vector<int>{DN, OK}, {KEY_RELAYS}, {UP, 0}}) {
        Fake_Host host;
        Start_With(host, nullptr, TO_RESET);
        // Any value but the default 4 will do, since a reset would turn it back into 4.
        Record(host).baudIndex = 1;
        Press_All(host, keys);
        EXPECT_EQ(Current_Screen(host), SCREEN_EXIT_MENUS);
        EXPECT_EQ(Record(host).baudIndex, 1);
    }
}

// ---- screens 19 and 20 ------------------------------------------------------------------------

TEST(ChangePasswordScreen, AlwaysAsksTheOldPasswordFirst) {
    Fake_Host host;
    Start_With(host, nullptr, TO_CHANGE_PASSWORD);
    EXPECT_SHOWN("Password = 00000", 12, 1);
    EXPECT_EQ(Current_Screen(host), SCREEN_PASSWORD);
    // The password screen stands in front, and PendingScreen remembers where a correct answer
    // leads.
    EXPECT_EQ(In(host).menus.PendingScreen, SCREEN_NEW_PASSWORD);
    Press_All(host, Password_Keys("00000"));
    EXPECT_SHOWN("New Pass = 00000", 12, 1);

    // A wrong answer ends the menu visit instead of asking again.
    Start_With(host, nullptr, Then(TO_CHANGE_PASSWORD, Password_Keys("11111")));
    EXPECT_SHOWN("Invalid Password", 0, 0);
    EXPECT_EQ(In(host).menus.InMenus, 0);
}

TEST(ChangePasswordScreen, OkOnTheUntouchedEntryStoresItsFiveDigits) {
    Fake_Host host;
    // The stored password is changed before the keys are pressed, so 12345 is what the
    // old-password question expects.
    Start_With(host, [](UnitSetupRecord& u) { std::memcpy(u.password, "12345", 6); },
               Then(TO_CHANGE_PASSWORD, Password_Keys("12345")));
    Press_All(host, {OK});
    // The entry starts at 00000 and not at the stored password, so an immediate OK replaces 12345
    // with 00000.
    EXPECT_STREQ(Record(host).password, "00000");
    EXPECT_SHOWN(SAVE_CHANGES.line, SAVE_CHANGES.cursor, SAVE_CHANGES.blink);
}

TEST(NewPasswordScreen, Lines) {
    // Digits wrap one by one without a carry, and the cursor runs over columns 12 to 16. In the
    // row for the last two digits, LEFT wraps to the fifth, UP makes it 1, LEFT goes to the fourth
    // and DOWN turns 0 into 9, giving 00091 at column 15.
    Run_Screen_Cases(TO_NEW_PASSWORD, {
        {"LEFT on the first digit: the fifth", {LT}, {"New Pass = 00000", 16, 1}},
        {"0 down is 9", {DN}, {"New Pass = 90000", 12, 1}},
        {"second digit twice up", {RT, UP, UP}, {"New Pass = 02000", 13, 1}},
        {"RIGHT wraps over the five digits", {RT, RT, RT, RT, RT}, {"New Pass = 00000", 12, 1}},
        {"last two digits", {LT, UP, LT, DN}, {"New Pass = 00091", 15, 1}},
        {"OK", {UP, OK}, SAVE_CHANGES},
        {"a function key", {UP, KEY_OUTPUTS}, EXITING},
    });
}

TEST(NewPasswordScreen, OnlyOkChangesThePassword) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        const char* password;
    };
    // In the first row UP makes the first digit 1, two RIGHT steps reach the third and DOWN wraps
    // it to 9: 10900. The other rows edit the entry too, but leave without storing it.
    const Case cases[] = {
        {"OK", {UP, RT, RT, DN, OK}, "10900"},
        {"function key", {UP, KEY_OUTPUTS}, "00000"},
        {"code 0", {UP, 0}, "00000"},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, Then(TO_NEW_PASSWORD, c.keys));
        EXPECT_STREQ(Record(host).password, c.password) << c.what;
        EXPECT_EQ(Record(host).pad362[0], 0) << "nothing written past the field";
    }
}

TEST(NewPasswordScreen, TheNewPasswordOpensALockedKey) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_NEW_PASSWORD, {UP, UP, UP, OK, OK}));  // 30000, saved
    // Flag 0 turns the lockout on and flag 6 locks the Menus key. They are set only now, after the
    // path above has used that key without being asked.
    Record(host).lockout[0] = 1;
    Record(host).lockout[6] = 1;
    Press_All(host, Then({KEY_MENUS}, Password_Keys("30000")));
    EXPECT_SHOWN("Menus use arrows", 0, 0);
}

// ---- screen 21 --------------------------------------------------------------------------------

TEST(SoftwareRevScreen, Lines) {
    Run_Screen_Cases(TO_SOFTWARE_REV, {
        {"entered", {}, {" 8157  Ver3.3", 0, 0}},
        {"the arrows keep it", {UP, RT, DN, LT}, {" 8157  Ver3.3", 0, 0}},
        {"OK leaves the menus", {UP, OK}, EXITING},
        {"so does a function key", {KEY_SETPOINT}, EXITING},
    });
}

TEST(SoftwareRevScreen, IsNeverClearedFirst) {
    Fake_Host host;
    // The last key is held back so that the OK opening the screen can be counted alone.
    std::vector<int> wayIn = TO_SOFTWARE_REV;
    wayIn.pop_back();
    Start_With(host, nullptr, wayIn);
    EXPECT_EQ(Display_Fills(host, {OK}), 1);
    EXPECT_EQ(Display_Fills(host, {UP}), 1);
    wayIn = TO_SERIAL_PORT;  // an ordinary screen, for comparison
    wayIn.pop_back();
    Start_With(host, nullptr, wayIn);
    // An ordinary screen takes one fill more on entry than the revision screen, and the same
    // single fill on an arrow key afterwards.
    EXPECT_EQ(Display_Fills(host, {OK}), 2);
    EXPECT_EQ(Display_Fills(host, {UP}), 1);
}

// ---- screen 22 --------------------------------------------------------------------------------

TEST(VerifyCalibrateScreen, Lines) {
    Run_Screen_Cases(TO_VERIFY, {
        {"entered on A", {}, {"Verify Cal: Ch A", 16, 1}},
        {"up", {UP}, {"Verify Cal: Ch B", 16, 1}},
        {"right twice wraps", {RT, RT}, {"Verify Cal: Ch A", 16, 1}},
        {"down wraps", {DN}, {"Verify Cal: Ch B", 16, 1}},
        {"left twice", {LT, LT}, {"Verify Cal: Ch A", 16, 1}},
        {"a function key leaves the menus", {UP, KEY_MEASURE}, EXITING},
    });
}

TEST(VerifyCalibrateScreen, OkGoesToTheReadingsAndTheChannelStays) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_VERIFY, {UP, OK}));
    EXPECT_EQ(Current_Screen(host), SCREEN_VERIFY_READINGS);
    // Channel A is 0 and B is 1, so one UP from the entry on A gives 1.
    EXPECT_EQ(In(host).calibration.VerifyChannel, 1);

    Start_With(host, nullptr, Then(TO_VERIFY, {DN, 0}));
    EXPECT_EQ(In(host).menus.InMenus, 0);
    EXPECT_EQ(In(host).calibration.VerifyChannel, 1) << "kept after leaving";
    Press_All(host, TO_VERIFY);
    EXPECT_EQ(In(host).calibration.VerifyChannel, 0) << "set again on entry";
}

// ---- screens 23 and 24 ------------------------------------------------------------------------

TEST(SerialPortScreen, Lines) {
    // The table has five rates and a fresh start stands on the last, 19.2, so UP wraps to 1200 and
    // five DOWN steps come back round. A function key leads to the save question here, not
    // straight out.
    Run_Screen_Cases(TO_SERIAL_PORT, {
        {"entered", {}, {"Baud=19.2 P=Even", 6, 4}},
        {"19.2 up wraps to 1200", {UP}, {"Baud=1200 P=Even", 6, 4}},
        {"down", {DN}, {"Baud=9600 P=Even", 6, 4}},
        {"down round the table", {DN, DN, DN, DN, DN}, {"Baud=19.2 P=Even", 6, 4}},
        {"to the parity", {RT}, {"Baud=19.2 P=Even", 13, 4}},
        {"parity up", {RT, UP}, {"Baud=19.2 P=None", 13, 4}},
        {"parity down twice", {RT, DN, DN}, {"Baud=19.2 P=Even", 13, 4}},
        {"RIGHT on the parity wraps to the baud rate", {RT, RT}, {"Baud=19.2 P=Even", 6, 4}},
        {"LEFT wraps to the parity", {LT}, {"Baud=19.2 P=Even", 13, 4}},
        {"OK", {OK}, SAVE_CHANGES},
        {"a function key", {KEY_MENUS}, SAVE_CHANGES},
        {"codes from a file", {}, {"Baud=1200 P=None", 6, 4}, [](UnitSetupRecord& u) {
             // Both codes lie outside their tables. The baud rate falls back to the first entry,
             // 1200, and the parity to None, which is code 1 and not the Even of a fresh start.
             u.baudIndex = 77;
             u.parityIndex = -3;
         }},
    });
}

TEST(FrequencyScreen, Lines) {
    // The field is a flag: 0 shows 60 Hz and anything else 50 Hz. The toggle has to follow the
    // same rule, because flipping only the lowest bit of 7 would give 6 and still show 50 Hz.
    Run_Screen_Cases(TO_FREQUENCY, {
        {"entered", {}, {"Frequency=60 Hz", 11, 2}},
        {"up", {UP}, {"Frequency=50 Hz", 11, 2}},
        {"up again", {UP, UP}, {"Frequency=60 Hz", 11, 2}},
        {"down", {DN}, {"Frequency=50 Hz", 11, 2}},
        {"left and right change nothing", {LT, RT}, {"Frequency=60 Hz", 11, 2}},
        {"OK", {UP, OK}, SAVE_CHANGES},
        {"any nonzero value is 50 Hz", {}, {"Frequency=50 Hz", 11, 2}, [](UnitSetupRecord& u) { u.lineFrequency = 7; }},
        {"and toggles to 60 Hz", {DN}, {"Frequency=60 Hz", 11, 2}, [](UnitSetupRecord& u) { u.lineFrequency = 7; }},
    });
}

TEST(SerialPortAndFrequency, ChangeTheRecordAtEachKey) {
    Fake_Host host;
    // No OK is pressed: DOWN takes the baud index from 4 to 3, RIGHT moves to the parity and UP
    // sets it to 1, each stored at once.
    Start_With(host, nullptr, Then(TO_SERIAL_PORT, {DN, RT, UP}));
    EXPECT_EQ(Record(host).baudIndex, 3);
    EXPECT_EQ(Record(host).parityIndex, 1);
    Start_With(host, nullptr, Then(TO_FREQUENCY, {UP}));
    EXPECT_EQ(Record(host).lineFrequency, 1);
}

// ---- screens 26 and 27 ------------------------------------------------------------------------

TEST(LockoutScreen, AlwaysAsksThePassword) {
    Fake_Host host;
    // The question comes although a fresh start has no lockout flag set.
    Start_With(host, nullptr, TO_LOCKOUT);
    EXPECT_SHOWN("Password = 00000", 12, 1);
    EXPECT_EQ(In(host).menus.PendingScreen, SCREEN_LOCKOUT);
    Press_All(host, Password_Keys("99999"));
    EXPECT_SHOWN("Invalid Password", 0, 0);
    EXPECT_EQ(In(host).menus.InMenus, 0);
}

TEST(LockoutScreen, Lines) {
    // On the first line the cursor stays on the letter, and OK opens the lock lines only while the
    // lockout is on. There LEFT and RIGHT both swap between the key name, columns 6 to 15, and the
    // letter in column 16. UP and DOWN change the line on the name and the flag on the letter. A
    // nonzero flag such as -2 counts as on.
    Run_Screen_Cases(TO_LOCKOUT_LINES, {
        {"entered on the first line", {}, {"Enable Lockout N", 16, 1}},
        {"first-line mode ignores LEFT", {LT}, {"Enable Lockout N", 16, 1}},
        {"and RIGHT", {RT, RT, LT}, {"Enable Lockout N", 16, 1}},
        {"enabled", {UP}, {"Enable Lockout Y", 16, 1}},
        {"and off again", {UP, DN}, {"Enable Lockout N", 16, 1}},
        {"OK with the lockout on: the lock lines", {UP, OK}, {"Lock Measure   N", 16, 1}},
        {"a lock set", {UP, OK, UP}, {"Lock Measure   Y", 16, 1}},
        {"LEFT to the key name", {UP, OK, LT}, {"Lock Measure   N", 6, 10}},
        {"RIGHT to the key name", {UP, OK, RT}, {"Lock Measure   N", 6, 10}},
        {"and back to the letter", {UP, OK, LT, LT}, {"Lock Measure   N", 16, 1}},
        {"down from the first lock line", {UP, OK, LT, DN}, {"Lock Display   N", 6, 10}},
        {"up", {UP, OK, LT, UP}, {"Lock Setpoint  N", 6, 10}},
        {"seven lines round", {UP, OK, LT, UP, UP, UP, UP, UP, UP, UP}, {"Lock Measure   N", 6, 10}},
        {"Lock Menus set", {UP, OK, LT, UP, UP, UP, UP, UP, RT, UP}, {"Lock Menus     Y", 16, 1}},
        {"OK with the lockout off", {OK}, SAVE_CHANGES},
        {"OK on a lock line", {UP, OK, OK}, SAVE_CHANGES},
        {"a function key", {UP, KEY_MENUS}, SAVE_CHANGES},
        {"a flag from a file", {}, {"Enable Lockout Y", 16, 1}, [](UnitSetupRecord& u) { u.lockout[0] = -2; }},
    });
}

TEST(LockoutScreen, ClearsOnEveryKeyAndTheFlagsLockTheKeys) {
    Fake_Host host;
    Start_With(host, nullptr, TO_LOCKOUT_LINES);
    // The three keys turn the lockout on, open the lock lines and move to the key name; the
    // presses further down continue from there.
    EXPECT_EQ(Display_Fills(host, {UP}), 2);
    EXPECT_EQ(Display_Fills(host, {OK}), 2);
    EXPECT_EQ(Display_Fills(host, {LT}), 2);
    // UP counts upwards through flags 1 to 7, so five steps from Lock Measure reach flag 6. RIGHT
    // then moves to the letter, where UP sets it.
    Press_All(host, {UP, UP, UP, UP, UP, RT, UP});  // Lock Menus: Y
    EXPECT_EQ(Record(host).lockout[0], 1);
    EXPECT_EQ(Record(host).lockout[6], 1);
    for (int i : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(Record(host).lockout[i], 0) << i;
    Press_All(host, {OK, OK});  // Save Changes: Yes
    // The saved flags now act on the key itself, which asks for the password before opening the
    // menus.
    Press_All(host, {KEY_MENUS});
    EXPECT_SHOWN("Password = 00000", 12, 1);
}

}  // namespace
}  // namespace m47
