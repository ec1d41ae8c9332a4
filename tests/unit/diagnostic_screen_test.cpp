/*
 * Drives the diagnostics screen through key presses on a fake host and checks the shown line,
 * cursor column and blink length after each sequence. TO_DIAGNOSTICS opens the screen at its list,
 * and To_Test goes on from there into one test, so the cases depend on the order of the list and
 * on entry starting at "Test? ROM". The screen keeps its state, the analog current and the
 * keypad's OK count in the instrument between key presses. The later tests check which of these
 * survive an OK, a code that leaves the menus, or the 241-tick time-out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menus/diagnostic_screen.h"
#include "menus/engine.h"
#include "screen_test_support.h"
#include "shell/cycle.h"

namespace m47 {
namespace {

using namespace m47::test;

Instrument& In(Fake_Host& host) { return host.in; }

// Fifteen characters are enough here, because the expected line is padded to the display width
// before it is compared. A cursor and blink of 0 mean no underline and no edit field.
const Shown EXITING{" Exiting Menus ", 0, 0};
// The six keys that open a menu from outside. Inside this screen the keypad test names them and
// the other states ignore them.
constexpr int FUNCTION_KEYS[] = {KEY_MEASURE, KEY_SETPOINT, KEY_RELAYS, KEY_OUTPUTS, KEY_CALIBRATE, KEY_MENUS};

// The entry is reached by position, so a change in the order of the main menu breaks every test
// here at once.
const std::vector<int> TO_DIAGNOSTICS = Menus_Entry(8);

// The way to the test at `index`: UP from "Test? ROM", then OK.
std::vector<int> To_Test(int index, std::initializer_list<int> then = {}) {
    std::vector<int> keys = TO_DIAGNOSTICS;
    // An index of 0 inserts nothing, so OK starts the ROM test at once. To_Test(2) gives UP, UP,
    // OK and lands in the test of output 1.
    keys.insert(keys.end(), static_cast<std::size_t>(index), UP);
    keys.push_back(OK);
    keys.insert(keys.end(), then);
    return keys;
}

// The display test fills the whole line with one character, so the expected text is that character
// DISPLAY_COLUMNS times.
std::string Filled(char c) { return std::string(DISPLAY_COLUMNS, c); }

// The list is a ring of ten entries: UP and RIGHT step forward, DOWN and LEFT step back. DOWN from
// entry 0 gives entry 9, "Exit Menus", and ten UPs come back to "Test? ROM". An unknown code such
// as 4242 leaves the menus instead of being ignored.
TEST(DiagnosticScreen, ListLines) {
    Run_Screen_Cases(TO_DIAGNOSTICS, {
        {"entered", {}, {"Test? ROM", 7, 10}},
        {"up", {UP}, {"Test? RAM", 7, 10}},
        {"right twice", {RT, RT}, {"Test? Aout #1", 7, 10}},
        {"down wraps to the last test", {DN}, {"Test? Exit Menus", 7, 10}},
        {"left twice", {LT, LT}, {"Test? Keypad", 7, 10}},
        {"ten up go round", std::vector<int>(10, UP), {"Test? ROM", 7, 10}},
        {"the last entry leaves the menus", {DN, OK}, EXITING},
        {"a code without a meaning leaves", {UP, 4242}, EXITING},
    });
}

// These five tests share one course: show "Testing", sleep, show "Passed", then wait for OK. The
// index is the entry's place in the list, and it jumps from 1 to 4 because the two analog outputs
// lie between.
TEST(DiagnosticScreen, SimpleTestsShowTestingForOneSecondThenPassed) {
    struct Case {
        int index;
        const char* list;
        const char* testing;
        const char* passed;
    };
    const Case cases[] = {
        {0, "Test? ROM", "ROM:  Testing", "ROM:  Passed  OK"},
        {1, "Test? RAM", "RAM:  Testing", "RAM:  Passed  OK"},
        {4, "Test? A/D", "A/D   Testing", "A/D   Passed  OK"},
        {5, "Test? Comm", "Comm  Testing", "Comm  Passed  OK"},
        {6, "Test? NVRAM", "NVRAM Testing", "NVRAM Passed  OK"},  // the name fills five of the six columns
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, To_Test(c.index));
        // Comparing the whole vector proves that there was exactly one sleep, of 1000 ms.
        EXPECT_EQ(host.sleeps, std::vector<int>{1000}) << c.testing;
        // The "Testing" line is already overwritten when the key press returns, so it can be
        // checked only through the copy the fake host took while sleeping.
        EXPECT_EQ(host.linesAtSleep, std::vector<std::string>{Padded(Shown{c.testing, 0, 0}).line});
        EXPECT_SHOWN(c.passed, 15, 2);
        // Counting fills also catches a redraw of the same text, which a comparison of the line
        // alone would miss.
        EXPECT_EQ(Display_Fills(host, {UP, DN, RT, LT}), 0) << "the arrows do nothing";
        EXPECT_SHOWN(c.passed, 15, 2);
        // OK goes back to the entry the test was started from, not to the top of the list.
        Press_All(host, {OK});
        EXPECT_SHOWN(c.list, 7, 10);
    }
}

// Each arrow changes the current by 1 mA and the result is held within 0 to 20. Nine UPs from 12
// would give 21 and stop at 20; thirteen DOWNs would give -1 and stop at 0, shown with two digits
// as "00".
TEST(DiagnosticScreen, AnalogTestCurrentStaysWithin0And20) {
    Run_Screen_Cases(To_Test(2), {
        {"starts at 12", {}, {"Aout1 set @ 12mA", 13, 4}},
        {"one up", {UP}, {"Aout1 set @ 13mA", 13, 4}},
        {"nine up reach 20", std::vector<int>(9, UP), {"Aout1 set @ 20mA", 13, 4}},
        {"and stay there", std::vector<int>(11, RT), {"Aout1 set @ 20mA", 13, 4}},
        {"down to 0 and no further", std::vector<int>(13, DN), {"Aout1 set @ 00mA", 13, 4}},
        {"left", {LT}, {"Aout1 set @ 11mA", 13, 4}},
        {"OK ends the test", {UP, OK}, {"Test? Aout #1", 7, 10}},
    });
    // Output 2 needs one case only, to show that its own name is printed and that it starts at 12
    // as well: one DOWN gives 11.
    Run_Screen_Cases(To_Test(3), {{"output 2", {DN}, {"Aout2 set @ 11mA", 13, 4}}});
}

// Both outputs use one stored current. OK puts it back to 12, while leaving by an unknown code or
// by the time-out keeps it, so the next analog test, on either output, goes on from the old value.
TEST(DiagnosticScreen, AnalogTestCurrentIsSharedAndResetOnlyByOk) {
    Fake_Host host;
    // Three UPs give 15, OK returns to the list at "Aout #1", UP moves to "Aout #2" and OK starts
    // that test. Seeing 12 and not 15 shows the reset.
    Start_With(host, nullptr, To_Test(2, {UP, UP, UP, OK, UP, OK}));  // 15, ended by OK: output 2 at 12
    EXPECT_SHOWN("Aout2 set @ 12mA", 13, 4);
    Press_All(host, {UP, UP, 0});  // 14, then a code that leaves the menus during the test
    EXPECT_SHOWN(EXITING.line, EXITING.cursor, EXITING.blink);
    Press_All(host, To_Test(2));
    EXPECT_SHOWN("Aout1 set @ 14mA", 13, 4);
    for (int t = 0; t < 241; ++t) Run_Measurement_Cycle(host, host.in);  // the time-out keeps it too
    Press_All(host, To_Test(3));
    EXPECT_SHOWN("Aout2 set @ 14mA", 13, 4);
}

// The test current is separate from the setup record and from the currents the measurement cycle
// computes. Stepping it or ending the test must write to neither.
TEST(DiagnosticScreen, AnalogTestLeavesTheRecordAndTheSimulatedOutputsAlone) {
    Fake_Host host;
    Start_Fresh_Instrument(host);
    const UnitSetupRecord before = In(host).setup.UnitSetup;
    Press_All(host, To_Test(2, {UP, UP, DN}));
    // The values are planted while the test of output 1 is running, so the keys that follow would
    // overwrite them if the screen wrote there. They also differ from any whole number of mA or
    // from the currents stepped through here.
    In(host).sim.OutputCurrent[1] = 7.5;  // what the cycle computed last; no cycle runs below
    In(host).sim.OutputCurrent[2] = 19.0;
    // Steps output 1 and ends its test, then starts output 2, steps it down once and ends that
    // too, so both outputs pass through a change and an OK.
    Press_All(host, {UP, UP, OK, UP, OK, DN, OK});
    EXPECT_EQ(In(host).sim.OutputCurrent[1], 7.5);
    EXPECT_EQ(In(host).sim.OutputCurrent[2], 19.0);
    EXPECT_EQ(std::memcmp(&In(host).setup.UnitSetup, &before, sizeof before), 0);
}

// The character runs from '0' to 'z', but the ring is uneven: going up from 'z' gives '1', while
// going down from '1' gives '0' and from '0' gives 'z'. '0' is code 48 and 'z' is 122, so 74 UPs
// reach 'z' and the 75th gives '1'.
TEST(DiagnosticScreen, DisplayTestStepsTheCharacter) {
    Run_Screen_Cases(To_Test(7), {
        {"started", {}, {"Press arrow keys", 0, 0}},
        {"the first UP gives 1", {UP}, {Filled('1'), 0, 0}},
        {"the first DOWN gives z", {DN}, {Filled('z'), 0, 0}},
        {"below z", {DN, DN}, {Filled('y'), 0, 0}},
        {"back to 0", {UP, DN}, {Filled('0'), 0, 0}},
        {"after z comes 1", {DN, UP}, {Filled('1'), 0, 0}},
        {"right and left", {RT, RT, LT}, {Filled('1'), 0, 0}},
        {"74 up reach z", std::vector<int>(74, UP), {Filled('z'), 0, 0}},
        {"the 75th gives 1", std::vector<int>(75, UP), {Filled('1'), 0, 0}},
        {"OK ends the test", {UP, OK}, {"Test? Display", 7, 10}},
    });
}

// The first OK is only named like another key; the second one leaves the menus altogether, not
// just the test. The table presses Menus after its OK to show that the two need not follow each
// other directly.
TEST(DiagnosticScreen, KeypadTestNamesEveryKeyAndEndsAtTheSecondOk) {
    Fake_Host host;
    Start_With(host, nullptr, To_Test(8));
    EXPECT_SHOWN("Test: Press Keys", 0, 0);
    struct Case {
        int key;
        const char* line;
    };
    const Case cases[] = {
        {KEY_MEASURE, "Measure  pressed"}, {KEY_SETPOINT, "Setpoint pressed"}, {KEY_RELAYS, "Relays   pressed"},
        {KEY_OUTPUTS, "Outputs  pressed"}, {KEY_CALIBRATE, "Calibrat pressed"}, {KEY_MENUS, "Menus    pressed"},
        {UP, "Up       pressed"},          {RT, "Right    pressed"},            {DN, "Down     pressed"},
        {LT, "Left     pressed"},          {OK, "Ok/Next  pressed"},            {KEY_MENUS, "Menus    pressed"},
    };
    for (const Case& c : cases) {
        Press_All(host, {c.key});
        EXPECT_SHOWN(c.line, 0, 0);
        EXPECT_EQ(In(host).menus.CurrentScreen, SCREEN_DIAGNOSTICS) << c.line;
    }
    // The second OK, since the table already holds one.
    Press_All(host, {OK});
    EXPECT_SHOWN(EXITING.line, EXITING.cursor, EXITING.blink);
    EXPECT_EQ(In(host).menus.InMenus, 0);
    // Leaving this way also puts the screen's state back to the list, unlike a time-out.
    EXPECT_EQ(In(host).diagnosticScreen.DiagState, Diag_State::DIAG_LIST);
}

// The OK counts as the first and stays in the test, so it is the code 0 that leaves.
TEST(DiagnosticScreen, KeypadTestLeavesOnACodeWithoutAName) {
    Fake_Host host;
    Start_With(host, nullptr, To_Test(8, {OK, 0}));
    EXPECT_SHOWN(EXITING.line, EXITING.cursor, EXITING.blink);
}

// Covers a state of each kind other than the keypad test. The keys must cause no drawing, leave
// the line as it was and keep the menus open on this screen.
TEST(DiagnosticScreen, FunctionKeysDoNothingOutsideTheKeypadTest) {
    struct Case {
        const char* what;
        std::vector<int> wayIn;
        const char* line;
    };
    const Case cases[] = {
        {"list", TO_DIAGNOSTICS, "Test? ROM"},
        {"passed", To_Test(0), "ROM:  Passed  OK"},
        {"analog output", To_Test(3), "Aout2 set @ 12mA"},
        {"display", To_Test(7), "Press arrow keys"},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, c.wayIn);
        for (int k : FUNCTION_KEYS) {
            EXPECT_EQ(Display_Fills(host, {k}), 0) << c.what << ", key " << k;
            EXPECT_EQ(Now_Shown(host).line, Padded(Shown{c.line, 0, 0}).line);
            EXPECT_EQ(In(host).menus.CurrentScreen, SCREEN_DIAGNOSTICS);
            EXPECT_EQ(In(host).menus.InMenus, 1);
        }
    }
}

// Each of these keys shows one new line and is expected to cause two fills, in the list, at the
// start of a test and within a test.
TEST(DiagnosticScreen, EveryLineIsClearedFirst) {
    Fake_Host host;
    Start_With(host, nullptr, TO_DIAGNOSTICS);
    EXPECT_EQ(Display_Fills(host, {UP}), 2);
    Press_All(host, {UP});
    EXPECT_EQ(Display_Fills(host, {OK}), 2);  // Aout #1's test
    EXPECT_EQ(Display_Fills(host, {DN}), 2);
}

// A time-out closes the menus without telling this screen, so its state still names the running
// test. Entry therefore has to reset the state itself, or the first key would go to the old test.
TEST(DiagnosticScreen, ReEntryAfterATimeOutDuringATestStartsFromTheList) {
    Fake_Host host;
    Start_With(host, nullptr, To_Test(7, {UP, UP}));
    // The menus stay open for 240 ticks, so the 241st cycle closes them.
    for (int t = 0; t < 241; ++t) Run_Measurement_Cycle(host, host.in);
    EXPECT_EQ(In(host).menus.InMenus, 0);
    EXPECT_EQ(In(host).diagnosticScreen.DiagState, Diag_State::DIAG_DISPLAY_TEST) << "left as it was";

    Press_All(host, TO_DIAGNOSTICS);
    EXPECT_SHOWN("Test? ROM", 7, 10);
    // Three DOWNs from entry 0 pass "Exit Menus" and "Keypad" and stop at "Display", entry 7.
    Press_All(host, {DN, DN, DN, OK});
    EXPECT_SHOWN("Press arrow keys", 0, 0);
    Press_All(host, {UP});
    // Two UPs before the time-out had reached '2'. Getting '1' and not '3' shows that a new
    // display test starts again from '0'.
    EXPECT_SHOWN(Filled('1'), 0, 0);

    Press_All(host, {OK, UP, OK, OK});  // the keypad test with one OK seen, then a time-out
    for (int t = 0; t < 241; ++t) Run_Measurement_Cycle(host, host.in);
    Press_All(host, To_Test(8, {OK}));
    EXPECT_SHOWN("Ok/Next  pressed", 0, 0);
    EXPECT_EQ(In(host).menus.InMenus, 1) << "the first OK of a new keypad test stays";
}

}  // namespace
}  // namespace m47
