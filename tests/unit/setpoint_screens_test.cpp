/*
 * Drives the setpoint, relay and measurement unit screens with key presses on a fake host, then
 * checks the display line, the cursor's column and width, and the unit setup record. KEY_SETPOINT
 * opens screen 6, and OK leads on through 8, 9 and 10 to the save question; KEY_RELAYS opens 5,
 * then 11 and 12; KEY_MEASURE opens 7. A table row gives the keys pressed after the entry keys,
 * the expected line and, where needed, a record change standing for a loaded file. Screens 8, 5
 * and 11 edit text that is stored later, while the others write to the record at once.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "menus/engine.h"
#include "screen_test_support.h"

namespace m47 {
namespace {

using namespace m47::test;

// ---- screen 6 ---------------------------------------------------------------------------------

TEST(SetpointSignalScreen, Lines) {
    // Columns count from 1, so 3 is the setpoint digit and 16 the signal letter. With just two
    // fields, LEFT and RIGHT lead to the same place. Codes from a file wrap the way the keys do:
    // 99 is past the top and lands on none, INT_MIN is below the bottom and lands on b.
    Run_Screen_Cases({KEY_SETPOINT}, {
        {"entered", {}, {"SP1 on signal: _", 3, 1}},
        {"to the signal", {RT}, {"SP1 on signal: _", 16, 1}},
        {"LEFT wraps to the signal", {LT}, {"SP1 on signal: _", 16, 1}},
        {"back to the number", {RT, RT}, {"SP1 on signal: _", 3, 1}},
        {"none down wraps to b", {RT, DN}, {"SP1 on signal: b", 16, 1}},
        {"b up wraps to none", {RT, DN, UP}, {"SP1 on signal: _", 16, 1}},
        {"signal A", {RT, UP}, {"SP1 on signal: A", 16, 1}},
        {"next setpoint", {UP}, {"SP2 on signal: _", 3, 1}},
        {"setpoint 1 down wraps to 4", {DN}, {"SP4 on signal: _", 3, 1}},
        {"setpoint 4 up wraps to 1", {UP, UP, UP, UP}, {"SP1 on signal: _", 3, 1}},
        {"each setpoint has its signal", {RT, UP, LT, UP}, {"SP2 on signal: _", 3, 1}},
        {"signal from a file above the range", {}, {"SP1 on signal: _", 3, 1},
         [](UnitSetupRecord& u) { u.spSignal[1] = 99; }},
        {"signal from a file below the range", {UP}, {"SP2 on signal: b", 3, 1},
         [](UnitSetupRecord& u) { u.spSignal[2] = INT_MIN; }},
        {"OK goes to the value", {OK}, {"SP1=0.000 _ Off ", 3, 1}},
        {"a function key asks to save", {KEY_RELAYS}, SAVE_CHANGES},
        {"the code 0 asks to save", {0}, SAVE_CHANGES},
    });
}

// No OK or function key is pressed, so the record must already hold the choice. Two UPs select
// setpoint 3, RIGHT moves to the signal, and three UPs count 0, 1, 2, 3. Element 1 must stay 0,
// which shows that the edit follows the selected setpoint.
TEST(SetpointSignalScreen, EditsTheRecordAtOnce) {
    Fake_Host host;
    // The null argument means that this test makes no change to the starting record.
    Start_With(host, nullptr, {KEY_SETPOINT, UP, UP, RT, UP, UP, UP});
    EXPECT_EQ(Record(host).spSignal[3], 3);
    EXPECT_EQ(Record(host).spSignal[1], 0);
}

// ---- screen 8 ---------------------------------------------------------------------------------

void Setpoint_1500(UnitSetupRecord& u) { u.spValue[1] = 1500; }

TEST(SetpointValueScreen, Lines) {
    // The fields are the setpoint number at column 3, five characters at 5 to 9, the prefix at 11
    // and the type at 13 to 16. RIGHT and LEFT walk through all of them as one ring, stepping
    // singly inside the text. A character steps from '0' down to '.' and then '-', so the text can
    // pass through states that are no number, such as 0..00. Moving off the new point turns the
    // old one into '0', giving 00.00, so one point is left.
    Run_Screen_Cases({KEY_SETPOINT, OK}, {
        {"entered", {}, {"SP1=0.000 _ Off ", 3, 1}},
        {"shown with its prefix", {}, {"SP1=1.500 K Off ", 3, 1}, Setpoint_1500},
        {"RIGHT enters the first character", {RT}, {"SP1=0.000 _ Off ", 5, 1}},
        {"last character", {RT, RT, RT, RT, RT}, {"SP1=0.000 _ Off ", 9, 1}},
        {"past the last character to the prefix", {RT, RT, RT, RT, RT, RT}, {"SP1=0.000 _ Off ", 11, 1}},
        {"then the type", {RT, RT, RT, RT, RT, RT, RT}, {"SP1=0.000 _ Off ", 13, 4}},
        {"RIGHT from the type to the number", {RT, RT, RT, RT, RT, RT, RT, RT}, {"SP1=0.000 _ Off ", 3, 1}},
        {"LEFT from the number to the type", {LT}, {"SP1=0.000 _ Off ", 13, 4}},
        {"LEFT to the prefix", {LT, LT}, {"SP1=0.000 _ Off ", 11, 1}},
        {"LEFT enters the last character", {LT, LT, LT}, {"SP1=0.000 _ Off ", 9, 1}},
        {"LEFT before the first character", {RT, LT}, {"SP1=0.000 _ Off ", 3, 1}},
        {"a digit up", {RT, UP}, {"SP1=1.000 _ Off ", 5, 1}},
        {"first character down passes '.' and '-'", {RT, DN, DN}, {"SP1=-.000 _ Off ", 5, 1}},
        {"a new decimal point", {RT, RT, RT, DN}, {"SP1=0..00 _ Off ", 7, 1}},
        {"leaving the new point clears the old one", {RT, RT, RT, DN, RT}, {"SP1=00.00 _ Off ", 8, 1}},
        {"prefix up", {LT, LT, UP}, {"SP1=0.000 K Off ", 11, 1}},
        {"prefix down", {LT, LT, DN}, {"SP1=0.000 m Off ", 11, 1}},
        {"type up", {LT, UP}, {"SP1=0.000 _ High", 13, 4}},
        {"type down wraps to USP", {LT, DN}, {"SP1=0.000 _ USP ", 13, 4}},
        {"type from a file", {}, {"SP1=0.000 _ Off ", 3, 1}, [](UnitSetupRecord& u) { u.spType[1] = 77; }},
        {"next setpoint", {UP}, {"SP2=0.000 _ Off ", 3, 1}},
        {"setpoint 1 down wraps to 4", {DN}, {"SP4=0.000 _ Off ", 3, 1}},
        {"OK goes to the relay", {OK}, {"SP1 use Relay #_", 3, 1}},
        {"a function key asks to save", {KEY_MEASURE}, SAVE_CHANGES},
    });
}

// Showing a value already changes it: 1234.5 becomes the text 1.234 with prefix K, and that text
// is stored back as 1234. Setpoint 2 holds the same number but is not shown, so it keeps its
// fraction.
TEST(SetpointValueScreen, EnteringCutsTheShownSetpointToItsDigits) {
    Fake_Host host;
    Start_With(host, [](UnitSetupRecord& u) { u.spValue[1] = 1234.5; u.spValue[2] = 1234.5; }, {KEY_SETPOINT, OK});
    EXPECT_DOUBLE_EQ(Record(host).spValue[1], 1234);
    EXPECT_DOUBLE_EQ(Record(host).spValue[2], 1234.5) << "only the setpoint shown is cut";
}

TEST(SetpointValueScreen, OkFourTimesChangesOnlyTheCutOfSetpointOne) {
    Fake_Host host;
    Start_With(host, [](UnitSetupRecord& u) { u.spValue[1] = 0.0001237; }, {});
    // Taken before the first key, because entering screen 8 already rewrites setpoint 1.
    const UnitSetupRecord before = Record(host);
    Press_All(host, {KEY_SETPOINT, OK, OK, OK, OK});
    EXPECT_EQ(Current_Screen(host), SCREEN_SAVE_CHANGES);
    EXPECT_EQ(Now_Shown(host), SAVE_CHANGES);
    UnitSetupRecord expected = before;
    // Written as text value times prefix factor, the way the stored number comes about, and not as
    // the literal 0.000123, which may differ in the last bit.
    expected.spValue[1] = 0.123 * 0.001;
    EXPECT_DOUBLE_EQ(Record(host).spValue[1], expected.spValue[1]);
    // EXPECT_DOUBLE_EQ allows a few last-place units of difference but memcmp allows none. Copying
    // the expected value in keeps such a difference from failing the comparison of the other
    // fields.
    Record(host).spValue[1] = expected.spValue[1];  // compare the rest byte for byte
    EXPECT_EQ(std::memcmp(&Record(host), &expected, sizeof expected), 0);
}

// Until the text is stored, the display and the record may disagree. Storing happens on OK, on a
// function key, on the code 0, and before a step to another setpoint; moving the cursor or
// changing a digit does not do it.
TEST(SetpointValueScreen, StoresOnlyWhenTheTextIsStored) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        double setpoint1;
        double setpoint2;
    };
    // Setpoint 1 starts as 1.500 K. Raising its first digit makes the text 2.500 K, yet the record
    // reads 1500 until one of the storing keys makes it 2500. In the first row the prefix goes
    // from K to M with the digits unchanged, so 1.500 M is stored as 1500000. In the third row
    // LEFT returns to the setpoint number, where UP means the next setpoint and not a digit.
    const std::vector<Case> cases = {
        {"K to M, then OK", {LT, LT, UP, OK}, 1500000, 0},
        {"an edit not yet stored", {RT, UP}, 1500, 0},
        {"stored before the next setpoint is loaded", {RT, UP, LT, UP}, 2500, 0},
        {"the next setpoint edited and stored by a function key", {UP, RT, UP, KEY_MENUS}, 1500, 1},
        {"the code 0 stores too", {RT, UP, 0}, 2500, 0},
    };
    for (const Case& c : cases) {
        // A new host for each row, so that a value stored by one row cannot satisfy the next.
        Fake_Host host;
        Start_With(host, Setpoint_1500, {KEY_SETPOINT, OK});
        Press_All(host, c.keys);
        EXPECT_DOUBLE_EQ(Record(host).spValue[1], c.setpoint1) << c.what;
        EXPECT_DOUBLE_EQ(Record(host).spValue[2], c.setpoint2) << c.what;
    }
}

// The text reads 2.500 K when the keys stop. Unlike a function key or the code 0, running out of
// time closes the menus without storing, so the record keeps 1500.
TEST(SetpointValueScreen, TheTimeOutLeavesTheEditUnstored) {
    Fake_Host host;
    Start_With(host, Setpoint_1500, {KEY_SETPOINT, OK, RT, UP});
    // The test shows that 241 ticks are enough to leave the menus; it does not pin down the exact
    // tick.
    for (int tick = 0; tick < 241; ++tick) host.Send_Panel_Tick();
    EXPECT_EQ(host.in.menus.InMenus, 0);
    EXPECT_DOUBLE_EQ(Record(host).spValue[1], 1500);
}

// Screen 8 takes over the setpoint number chosen on screen 6 instead of starting at 1. The value
// also covers a negative number: the minus sign uses one of the five characters, so -0.5 shows two
// decimals where 0 shows three.
TEST(SetpointValueScreen, ShowsTheSetpointOfScreenSix) {
    Fake_Host host;
    Start_With(host, [](UnitSetupRecord& u) { u.spValue[3] = -0.5; }, {KEY_SETPOINT, UP, UP, OK});
    EXPECT_SHOWN("SP3=-0.50 _ Off ", 3, 1);
}

// ---- screen 9 ---------------------------------------------------------------------------------

TEST(SetpointRelayScreen, Lines) {
    // Relay 0 means no relay and is shown as an underscore, and the choice wraps between 0 and 4.
    // A 5 from a file is one past the top and is shown as none.
    Run_Screen_Cases({KEY_SETPOINT, OK, OK}, {
        {"relay 0 ends with '#_'", {}, {"SP1 use Relay #_", 3, 1}},
        {"to the relay", {RT}, {"SP1 use Relay #_", 16, 1}},
        {"relay 1", {RT, UP}, {"SP1 use Relay #1", 16, 1}},
        {"none down wraps to 4", {RT, DN}, {"SP1 use Relay #4", 16, 1}},
        {"4 up wraps to none", {RT, DN, UP}, {"SP1 use Relay #_", 16, 1}},
        {"next setpoint", {UP}, {"SP2 use Relay #_", 3, 1}},
        {"relay from a file", {}, {"SP1 use Relay #3", 3, 1}, [](UnitSetupRecord& u) { u.spRelay[1] = 3; }},
        {"relay out of range from a file", {}, {"SP1 use Relay #_", 3, 1},
         [](UnitSetupRecord& u) { u.spRelay[1] = 5; }},
        {"OK goes to the over-range", {OK}, {"SP1 overange Yes", 3, 1}},
        {"a function key asks to save", {KEY_OUTPUTS}, SAVE_CHANGES},
    });
}

// The setpoint is changed on screen 8 this time, so the number must travel from there to screen 9.
// Two UPs on the relay field then count from 0 to 2 in element 2 of the record.
TEST(SetpointRelayScreen, KeepsTheSetpointOfScreenEight) {
    Fake_Host host;
    Start_With(host, nullptr, {KEY_SETPOINT, OK, UP, OK});
    EXPECT_SHOWN("SP2 use Relay #_", 3, 1);
    Press_All(host, {RT, UP, UP});
    EXPECT_EQ(Record(host).spRelay[2], 2);
}

// ---- screen 10 --------------------------------------------------------------------------------

TEST(SetpointOverrangeScreen, Lines) {
    // The answer is a single field of three characters at columns 14 to 16, and UP and DOWN both
    // flip it. The flag is tested against zero, not against 1, so -9 from a file still reads Yes.
    // In the row for zero, DOWN wraps from setpoint 1 to 4 to reach the changed element.
    Run_Screen_Cases({KEY_SETPOINT, OK, OK, OK}, {
        {"entered", {}, {"SP1 overange Yes", 3, 1}},
        {"to the answer", {RT}, {"SP1 overange Yes", 14, 3}},
        {"UP toggles", {RT, UP}, {"SP1 overange No ", 14, 3}},
        {"DOWN toggles too", {RT, DN, DN}, {"SP1 overange Yes", 14, 3}},
        {"any nonzero flag is Yes", {}, {"SP1 overange Yes", 3, 1}, [](UnitSetupRecord& u) { u.spOverRange[1] = -9; }},
        {"zero is No", {DN}, {"SP4 overange No ", 3, 1}, [](UnitSetupRecord& u) { u.spOverRange[4] = 0; }},
        {"OK asks to save", {OK}, SAVE_CHANGES},
        {"a function key asks to save", {KEY_CALIBRATE}, SAVE_CHANGES},
    });
}

// Screens 8 and 9 carry the setpoint number along, but this screen goes back to 1. Although
// setpoint 3 was chosen on screen 6, the toggle clears element 1 and element 3 keeps its starting
// 1.
TEST(SetpointOverrangeScreen, AlwaysStartsAtSetpointOne) {
    Fake_Host host;
    Start_With(host, nullptr, {KEY_SETPOINT, UP, UP, OK, OK, OK});
    EXPECT_SHOWN("SP1 overange Yes", 3, 1);
    Press_All(host, {RT, UP});
    EXPECT_EQ(Record(host).spOverRange[1], 0);
    EXPECT_EQ(Record(host).spOverRange[3], 1);
}

// ---- screen 5 ---------------------------------------------------------------------------------

TEST(RelayDelayScreen, Lines) {
    Run_Screen_Cases({KEY_RELAYS}, {
        {"entered", {}, {"R1 Delay=000 sec", 2, 1}},
        {"RIGHT enters the first digit", {RT}, {"R1 Delay=000 sec", 10, 1}},
        {"LEFT enters the last digit", {LT}, {"R1 Delay=000 sec", 12, 1}},
        {"RIGHT three times returns to the first digit", {RT, RT, RT, RT}, {"R1 Delay=000 sec", 10, 1}},
        {"LEFT from the first digit to the last", {RT, LT}, {"R1 Delay=000 sec", 12, 1}},
        {"a digit up", {RT, UP}, {"R1 Delay=100 sec", 10, 1}},
        {"'0' down gives '9'", {LT, DN}, {"R1 Delay=009 sec", 12, 1}},
        {"the digits are never left", {RT, LT, LT, LT, LT}, {"R1 Delay=000 sec", 12, 1}},
        {"next relay", {UP}, {"R2 Delay=005 sec", 2, 1}, [](UnitSetupRecord& u) { u.relayDelay[2] = 5; }},
        {"relay 1 down wraps to 4", {DN}, {"R4 Delay=000 sec", 2, 1}},
        {"a delay wider than the field", {}, {"R1 Delay=1234 se", 2, 1},
         [](UnitSetupRecord& u) { u.relayDelay[1] = 1234; }},
        {"OK goes to the hysteresis", {OK}, {"R1 Hyster=00%", 2, 1}},
        {"a function key asks to save", {KEY_SETPOINT}, SAVE_CHANGES},
    });
}

// As on screen 8, the digits are text until OK, a function key or a step to another relay stores
// them. Relay 2 starts at 7 so that a store into the wrong element, or a changed value after a
// plain visit, is noticed.
TEST(RelayDelayScreen, Storing) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int delay1;
        int delay2;
    };
    // In the last row UP moves to relay 2, showing 007; RIGHT enters the first digit, DOWN wraps
    // it from 0 to 9, and OK stores 907. In the fourth row UP and DOWN leave and re-enter relay 1,
    // storing 0 and 7 back unchanged.
    const std::vector<Case> cases = {
        {"RIGHT, UP, OK stores 100", {RT, UP, OK}, 100, 7},
        {"an edit not yet stored", {RT, UP}, 0, 7},
        {"a function key stores", {LT, DN, KEY_MENUS}, 9, 7},
        {"the relay step stores the shown text", {UP, DN}, 0, 7},
        {"the next relay edited and stored", {UP, RT, DN, OK}, 0, 907},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, [](UnitSetupRecord& u) { u.relayDelay[2] = 7; }, {KEY_RELAYS});
        Press_All(host, c.keys);
        EXPECT_EQ(Record(host).relayDelay[1], c.delay1) << c.what;
        EXPECT_EQ(Record(host).relayDelay[2], c.delay2) << c.what;
    }
}

// Relays count from 1, so element 0 belongs to none of them. The 77 is a marker: it would be
// overwritten if the entry to the screen stored the old text before a relay had been selected.
TEST(RelayDelayScreen, RelayZeroIsNeverStored) {
    Fake_Host host;
    Start_With(host, [](UnitSetupRecord& u) { u.relayDelay[0] = 77; }, {KEY_RELAYS});
    EXPECT_EQ(Record(host).relayDelay[0], 77);
    // A second visit: the text left by the first visit must not land in element 0 either.
    Press_All(host, {RT, UP, KEY_RELAYS, OK, KEY_RELAYS});
    EXPECT_EQ(Record(host).relayDelay[0], 77);
    // The 100 shows that the first visit's text went to relay 1 when the function key was pressed,
    // and that it outlived the save question.
    EXPECT_SHOWN("R1 Delay=100 sec", 2, 1);
}

// Two DOWNs go from relay 1 to 4 and then 3. Only relay 3 has a hysteresis of 42, so the line
// proves both the carried number and the element read.
TEST(RelayDelayScreen, ThenTheHysteresisOfTheSameRelay) {
    Fake_Host host;
    Start_With(host, [](UnitSetupRecord& u) { u.relayHysteresis[3] = 42; }, {KEY_RELAYS, DN, DN, OK});
    EXPECT_SHOWN("R3 Hyster=42%", 2, 1);
}

// ---- screen 11 --------------------------------------------------------------------------------

TEST(RelayHysteresisScreen, Lines) {
    // The entry keys include UP, so these rows start on relay 2 and would fail if the screen went
    // back to relay 1. The two digits at columns 11 and 12 circle among themselves like those of
    // the delay. Three UPs on the relay number pass 3 and 4 and wrap to 1.
    Run_Screen_Cases({KEY_RELAYS, UP, OK}, {
        {"entered on the relay of screen 5", {}, {"R2 Hyster=42%", 2, 1},
         [](UnitSetupRecord& u) { u.relayHysteresis[2] = 42; }},
        {"RIGHT enters the first digit", {RT}, {"R2 Hyster=00%", 11, 1}},
        {"LEFT enters the last digit", {LT}, {"R2 Hyster=00%", 12, 1}},
        {"RIGHT twice returns to the first digit", {RT, RT, RT}, {"R2 Hyster=00%", 11, 1}},
        {"a digit", {LT, UP}, {"R2 Hyster=01%", 12, 1}},
        {"relay step", {UP, UP, UP}, {"R1 Hyster=00%", 2, 1}},
        {"OK goes to the relay state", {OK}, {"R2 State=Normal", 2, 1}},
        {"a function key asks to save", {KEY_MEASURE}, SAVE_CHANGES},
    });
}

TEST(RelayHysteresisScreen, Storing) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int hysteresis2;
        int hysteresis3;
    };
    // From 42, a step up of the last digit gives 43, and a step down of the first gives 32. In the
    // third row relay 2 is stored unchanged as 42, relay 3 is loaded as 00, and its last digit
    // wraps down to 9.
    const std::vector<Case> cases = {
        {"OK stores", {LT, UP, OK}, 43, 0},
        {"a function key stores", {RT, DN, KEY_RELAYS}, 32, 0},
        {"the relay step stores and loads", {UP, LT, DN, OK}, 42, 9},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, [](UnitSetupRecord& u) { u.relayHysteresis[2] = 42; }, {KEY_RELAYS, UP, OK});
        Press_All(host, c.keys);
        EXPECT_EQ(Record(host).relayHysteresis[2], c.hysteresis2) << c.what;
        EXPECT_EQ(Record(host).relayHysteresis[3], c.hysteresis3) << c.what;
    }
}

// ---- screen 12 --------------------------------------------------------------------------------

TEST(RelayStateScreen, Lines) {
    // DOWN on screen 5 wraps to relay 4, and that number is kept through screen 11 to here. The
    // state field covers six characters from column 10; the stored 1 reads Normal and 0 reads
    // Invert.
    Run_Screen_Cases({KEY_RELAYS, DN, OK, OK}, {
        {"entered on the relay of screen 11", {}, {"R4 State=Normal", 2, 1}},
        {"to the state", {RT}, {"R4 State=Normal", 10, 6}},
        {"UP toggles", {RT, UP}, {"R4 State=Invert", 10, 6}},
        {"DOWN toggles", {LT, DN, DN}, {"R4 State=Normal", 10, 6}},
        {"zero is Invert", {UP}, {"R1 State=Invert", 2, 1}, [](UnitSetupRecord& u) { u.relayNormal[1] = 0; }},
        {"OK asks to save", {OK}, SAVE_CHANGES},
        {"the code 0 asks to save", {0}, SAVE_CHANGES},
    });
}

// Relay 4 is toggled from 1 to 0 while relay 1 stays at 1, so the edit must use the carried relay
// number.
TEST(RelayStateScreen, EditsTheRelayShown) {
    Fake_Host host;
    Start_With(host, nullptr, {KEY_RELAYS, DN, OK, OK, RT, UP});
    EXPECT_EQ(Record(host).relayNormal[4], 0);
    EXPECT_EQ(Record(host).relayNormal[1], 1);
}

// ---- screen 7 ---------------------------------------------------------------------------------

void Unit_Of_A(UnitSetupRecord& u, int unit, int prefix) {
    // Element 1 is measurement A; OK on screen 7 then goes through a, B and b, which are elements
    // 2, 3 and 4.
    u.measUnit[1] = unit;
    u.measPrefix[1] = prefix;
}

TEST(MeasUnitsScreen, Lines) {
    // UP on the prefix moves a counter from 0 to 3 and round again, and the unit decides which
    // prefix that count means. DOWN changes the stored prefix instead, so for S/cm the rule at
    // once restores what the counter says. A/B and A-B have no such rule: UP leaves their prefix
    // alone, and DOWN steps it, from micro (2) through 1 and 0 to 9, which is PPK. There is one
    // counter for all measurements, so a count made on A still applies on B.
    Run_Screen_Cases({KEY_MEASURE}, {
        {"defaults: the prefix becomes Auto", {}, {"A=S/cm   (Auto )", 3, 6}},
        {"to the prefix", {RT}, {"A=S/cm   (Auto )", 11, 5}},
        {"counter 1", {RT, UP}, {"A=S/cm   (Units)", 11, 5}},
        {"counter 2", {RT, UP, UP}, {"A=S/cm   (milli)", 11, 5}},
        {"counter 3", {RT, UP, UP, UP}, {"A=S/cm   (micro)", 11, 5}},
        {"counter back to Auto", {RT, UP, UP, UP, UP}, {"A=S/cm   (Auto )", 11, 5}},
        {"DOWN has no lasting effect", {RT, UP, DN}, {"A=S/cm   (Units)", 11, 5}},
        {"DegC forces no prefix", {UP}, {"A=DegC   (     )", 3, 6}},
        {"o-cm follows the counter", {DN, RT, UP, UP}, {"A=o-cm   (Kilo )", 11, 5}},
        {"TDS follows the counter", {RT, UP, UP, UP}, {"A=TDS    (PPB  )", 11, 5},
         [](UnitSetupRecord& u) { Unit_Of_A(u, 4, 0); }},
        {"o-cm down is read before it wraps", {DN, DN}, {"A=None   (Auto )", 3, 6}},
        {"and corrected at the next key", {DN, DN, RT}, {"A=None   (     )", 11, 5}},
        {"a unit above the range from a file", {}, {"A=o-cm   (     )", 3, 6},
         [](UnitSetupRecord& u) { Unit_Of_A(u, 14, 5); }},
        {"S/m up to %HCl clears the prefix", {UP}, {"A=%HCl   (     )", 3, 6},
         [](UnitSetupRecord& u) { Unit_Of_A(u, 8, 1); }},
        {"s/cm U follows the counter", {RT, UP, UP}, {"A=s/cm U (milli)", 11, 5},
         [](UnitSetupRecord& u) { Unit_Of_A(u, 12, 0); }},
        {"%Rej has no prefix", {}, {"A=%Rej   (     )", 3, 6}, [](UnitSetupRecord& u) { Unit_Of_A(u, 5, 3); }},
        {"A/B keeps its prefix on UP", {RT, UP, UP}, {"A=A/B    (micro)", 11, 5},
         [](UnitSetupRecord& u) { Unit_Of_A(u, 6, 2); }},
        {"A/B steps down through all prefixes", {RT, DN, DN, DN}, {"A=A/B    (PPK  )", 11, 5},
         [](UnitSetupRecord& u) { Unit_Of_A(u, 6, 2); }},
        {"A-B prefix from a file wraps", {}, {"A=A-B    (     )", 3, 6},
         [](UnitSetupRecord& u) { Unit_Of_A(u, 7, 99); }},
        {"to the measurement", {LT}, {"A=S/cm   (Auto )", 1, 1}},
        {"next measurement", {LT, UP}, {"a=DegC   (     )", 1, 1}},
        {"measurement 1 down wraps to 4", {LT, DN}, {"b=DegC   (     )", 1, 1}},
        {"field wraps from the prefix to the measurement", {RT, RT}, {"A=S/cm   (Auto )", 1, 1}},
        {"OK keeps the field and gives the next measurement", {RT, OK}, {"a=DegC   (     )", 11, 5}},
        {"the counter carries over to B", {RT, UP, OK, OK}, {"B=S/cm   (Units)", 11, 5}},
        {"OK on b asks to save", {OK, OK, OK, OK}, SAVE_CHANGES},
        {"a function key asks to save", {KEY_SETPOINT}, SAVE_CHANGES},
    });
}

// The prefix rule of every unit code, from a file's "(micro)": the prefix shown at counter 0
// (as entered) and at 1, 2 and 3 (RIGHT to the prefix, then UP three times).
TEST(MeasUnitsScreen, EachUnitsPrefixRule) {
    struct Case {
        int unit;
        const char* name;
        const char* prefixes[4];
    };
    constexpr const char* AUTO = "(Auto )";
    constexpr const char* NONE = "(     )";
    constexpr const char* MICRO = "(micro)";
    // A/B and A-B show the file's micro at every count, while units without a prefix blank it even
    // at count 0. S/cm, S/m and s/cm U also end in micro, but reach it by counting to 3.
    const Case cases[] = {
        {0, "o-cm", {AUTO, "(Units)", "(Kilo )", "(Mega )"}},
        {1, "S/cm", {AUTO, "(Units)", "(milli)", MICRO}},
        {2, "DegC", {NONE, NONE, NONE, NONE}},
        {3, "DegF", {NONE, NONE, NONE, NONE}},
        {4, "TDS", {AUTO, "(PPK  )", "(PPM  )", "(PPB  )"}},
        {5, "%Rej", {NONE, NONE, NONE, NONE}},
        {6, "A/B", {MICRO, MICRO, MICRO, MICRO}},
        {7, "A-B", {MICRO, MICRO, MICRO, MICRO}},
        {8, "S/m", {AUTO, "(Units)", "(milli)", MICRO}},
        {9, "%HCl", {NONE, NONE, NONE, NONE}},
        {10, "%NaOH", {NONE, NONE, NONE, NONE}},
        {11, "%H2SO4", {NONE, NONE, NONE, NONE}},
        {12, "s/cm U", {AUTO, "(Units)", "(milli)", MICRO}},
        {13, "None", {NONE, NONE, NONE, NONE}},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, {});
        // The record is changed before KEY_MEASURE, because entering the screen already applies
        // the prefix rule.
        Unit_Of_A(Record(host), c.unit, 2);
        Press_All(host, {KEY_MEASURE, RT});
        for (int counter = 0; counter <= 3; ++counter) {
            // Count 0 is the state on entry, so the first round checks the line without pressing
            // UP.
            if (counter > 0) Press_All(host, {UP});
            char line[32];
            // The name is padded to six characters, which with A=, a space and the seven of the
            // prefix fills the 16 columns.
            std::snprintf(line, sizeof line, "A=%-6s %s", c.name, c.prefixes[counter]);
            EXPECT_EQ(std::string(Display_Text(host.in.display)), line) << c.name << " counter " << counter;
        }
    }
}

TEST(MeasUnitsScreen, UnitsFromAFileAreWrappedAndStored) {
    struct Case {
        const char* what;
        int unit, prefix;
        std::vector<int> keys;
        int storedUnit, storedPrefix;
    };
    // Above the range the unit becomes 0 with prefix 0; one UP makes it 1, and the rule sets
    // prefix 1, which is Auto. INT_MIN becomes 13, and DOWN from there gives 12, again with Auto.
    // For units 6 and 7 the prefix itself is wrapped: below the range it becomes 9, and one DOWN
    // gives 8. Wrapping must come before the step, since INT_MIN minus 1 overflows an int.
    const std::vector<Case> cases = {
        {"99 on entry", 99, 2, {}, 0, 0},
        {"99 then UP", 99, 2, {UP}, 1, 1},
        {"the top of the range", INT_MAX, 2, {}, 0, 0},
        {"the bottom: None before the rules see it, then DOWN", INT_MIN, 2, {DN}, 12, 1},
        {"prefix below the range", 6, INT_MIN, {}, 6, 9},
        {"prefix below the range, then DOWN", 7, INT_MIN, {RT, DN}, 7, 8},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, {});
        Unit_Of_A(Record(host), c.unit, c.prefix);
        Press_All(host, {KEY_MEASURE});
        Press_All(host, c.keys);
        EXPECT_EQ(Record(host).measUnit[1], c.storedUnit) << c.what;
        EXPECT_EQ(Record(host).measPrefix[1], c.storedPrefix) << c.what;
    }
}

// The prefix rule writes to the record as soon as a measurement is shown, even without an edit.
// Two OKs pass from A over a to B, and only then does element 3 change from 2 to 1.
TEST(MeasUnitsScreen, EnteringSetsTheAutoPrefixOfMeasurementOne) {
    Fake_Host host;
    Start_With(host, nullptr, {KEY_MEASURE});
    EXPECT_EQ(Record(host).measPrefix[1], 1);
    EXPECT_EQ(Record(host).measPrefix[3], 2) << "measurement B is untouched until it is shown";
    Press_All(host, {OK, OK});
    EXPECT_EQ(Record(host).measPrefix[3], 1);
}

}  // namespace
}  // namespace m47
