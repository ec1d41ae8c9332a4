#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menu_screen_fixture.h"
#include "menus/diagnostic_screen.h"
#include "menus/engine.h"
#include "menus/keys.h"

namespace m47 {
namespace {

using test::Padded;

constexpr int ENTRY_DIAGNOSTICS = 8;
constexpr int UP = KEY_UP, DOWN = KEY_DOWN, RIGHT = KEY_RIGHT, LEFT = KEY_LEFT, OK = KEY_OK;
constexpr int FUNCTION_KEYS[] = {KEY_MEASURE, KEY_SETPOINT, KEY_RELAYS, KEY_OUTPUTS, KEY_CALIBRATE, KEY_MENUS};

class DiagnosticScreen : public test::Menu_Screen_Test {
protected:
    void SetUp() override {
        Menu_Screen_Test::SetUp();
        Open_Menu_Entry(ENTRY_DIAGNOSTICS);
    }
    // From "Test? ROM", UP to the test at `index` and OK.
    void Start_Test(int index) {
        for (int i = 0; i < index; ++i) Keys({UP});
        Keys({OK});
    }
    void Expect_Line(const std::string& line, int cursor, int blink, const std::string& where = "") {
        EXPECT_EQ(Line(), Padded(line)) << where;
        EXPECT_EQ(in().display.CursorColumn, cursor) << where << ": " << line;
        EXPECT_EQ(in().display.BlinkLength, blink) << where << ": " << line;
    }
};

TEST_F(DiagnosticScreen, ListOfTests) {
    Expect_Lines(ENTRY_DIAGNOSTICS, {
        {{}, "Test? ROM", 7, 10},
        {{UP}, "Test? RAM", 7, 10},
        {{RIGHT, RIGHT}, "Test? Aout #1", 7, 10},
        {{DOWN}, "Test? Exit Menus", 7, 10},
        {{LEFT, LEFT}, "Test? Keypad", 7, 10},
        {std::vector<int>(10, UP), "Test? ROM", 7, 10},
    });
}

TEST_F(DiagnosticScreen, SimpleTestsShowTestingForOneSecondThenPassed) {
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
        SetUp();
        host.sleeps.clear();
        host.linesAtSleep.clear();
        Start_Test(c.index);
        EXPECT_EQ(host.sleeps, std::vector<int>{1000}) << c.testing;
        EXPECT_EQ(host.linesAtSleep, std::vector<std::string>{Padded(c.testing)});
        Expect_Line(c.passed, 15, 2, c.testing);
        EXPECT_EQ(Display_Fills_Of({UP, DOWN, RIGHT, LEFT}), 0) << "the arrows do nothing";
        Expect_Line(c.passed, 15, 2, c.testing);
        Keys({OK});
        Expect_Line(c.list, 7, 10, c.testing);
    }
}

TEST_F(DiagnosticScreen, AnalogTestCurrentStopsAtTheEndsAndRestartsAtTwelveAfterOk) {
    Start_Test(2);
    Expect_Line("Aout1 set @ 12mA", 13, 4);
    for (int i = 0; i < 9; ++i) Keys({UP});
    Expect_Line("Aout1 set @ 20mA", 13, 4);
    Keys({RIGHT, UP});
    Expect_Line("Aout1 set @ 20mA", 13, 4);
    for (int i = 0; i < 25; ++i) Keys({i % 2 ? DOWN : LEFT});
    Expect_Line("Aout1 set @ 00mA", 13, 4);
    Keys({OK});
    Expect_Line("Test? Aout #1", 7, 10);
    Keys({UP, OK});  // the other output's test starts at 12 as well
    Expect_Line("Aout2 set @ 12mA", 13, 4);
}

TEST_F(DiagnosticScreen, AnalogTestCurrentIsKeptWhenTheMenusAreLeftDuringATest) {
    Start_Test(2);
    Keys({UP, UP, UP, 0});  // 15 mA, then a code that leaves
    EXPECT_EQ(Line(), " Exiting Menus  ");
    Open_Menu_Entry(ENTRY_DIAGNOSTICS);
    Start_Test(3);
    Expect_Line("Aout2 set @ 15mA", 13, 4);
}

TEST_F(DiagnosticScreen, AnalogTestLeavesTheSimulatedOutputsAlone) {
    in().sim.OutputCurrent[1] = 7.5;
    in().sim.OutputCurrent[2] = 19.0;
    const UnitSetupRecord before = setup();
    Start_Test(2);
    Keys({UP, UP, DOWN});
    Run_Measurement_Cycle(host);
    EXPECT_EQ(in().sim.OutputCurrent[1], 7.5);
    EXPECT_EQ(in().sim.OutputCurrent[2], 19.0);
    Keys({OK, UP, OK, DOWN, OK});
    EXPECT_EQ(std::memcmp(&setup(), &before, sizeof before), 0);
}

TEST_F(DiagnosticScreen, DisplayTestStepsTheCharacter) {
    struct Case {
        std::vector<int> keys;
        char fill;
    };
    const Case cases[] = {
        {{UP}, '1'},
        {{DOWN}, 'z'},
        {{DOWN, DOWN}, 'y'},
        {{UP, DOWN}, '0'},
        {{DOWN, UP}, '1'},  // after 'z' comes '1'
        {{RIGHT, RIGHT, LEFT}, '1'},
        {std::vector<int>(74, UP), 'z'},
        {std::vector<int>(75, UP), '1'},
    };
    for (const Case& c : cases) {
        SetUp();
        Start_Test(7);
        Expect_Line("Press arrow keys", 0, 0);
        Keys(c.keys);
        Expect_Line(std::string(16, c.fill), 0, 0, Key_Names(c.keys));
    }
    Keys({OK});
    Expect_Line("Test? Display", 7, 10);
}

TEST_F(DiagnosticScreen, KeypadTestNamesEveryKeyAndEndsAtTheSecondOk) {
    Start_Test(8);
    Expect_Line("Test: Press Keys", 0, 0);
    struct Case {
        int key;
        const char* line;
    };
    const Case cases[] = {
        {KEY_MEASURE, "Measure  pressed"}, {KEY_SETPOINT, "Setpoint pressed"}, {KEY_RELAYS, "Relays   pressed"},
        {KEY_OUTPUTS, "Outputs  pressed"}, {KEY_CALIBRATE, "Calibrat pressed"}, {KEY_MENUS, "Menus    pressed"},
        {UP, "Up       pressed"},          {RIGHT, "Right    pressed"},          {DOWN, "Down     pressed"},
        {LEFT, "Left     pressed"},        {OK, "Ok/Next  pressed"},           {KEY_MENUS, "Menus    pressed"},
    };
    for (const Case& c : cases) {
        Keys({c.key});
        Expect_Line(c.line, 0, 0, c.line);
        EXPECT_EQ(in().menus.CurrentScreen, SCREEN_DIAGNOSTICS);
    }
    Keys({OK});
    EXPECT_EQ(Line(), " Exiting Menus  ");
    EXPECT_EQ(in().menus.InMenus, 0);
}

TEST_F(DiagnosticScreen, KeypadTestLeavesOnAnUnnamedCode) {
    Start_Test(8);
    Keys({OK, 0});
    EXPECT_EQ(Line(), " Exiting Menus  ");
    EXPECT_EQ(in().diagnosticScreen.DiagState, Diag_State::DIAG_KEYPAD_TEST);
}

TEST_F(DiagnosticScreen, FunctionKeysDoNothingOutsideTheKeypadTest) {
    struct Case {
        int test;  // -1: the list
        const char* line;
    };
    for (const Case c : {Case{-1, "Test? ROM"}, Case{0, "ROM:  Passed  OK"}, Case{3, "Aout2 set @ 12mA"},
                         Case{7, "Press arrow keys"}}) {
        SetUp();
        if (c.test >= 0) Start_Test(c.test);
        for (int k : FUNCTION_KEYS) {
            EXPECT_EQ(Display_Fills_Of({k}), 0) << c.line << " key " << k;
            EXPECT_EQ(Line(), Padded(c.line));
            EXPECT_EQ(in().menus.InMenus, 1);
            EXPECT_EQ(in().menus.CurrentScreen, SCREEN_DIAGNOSTICS);
        }
    }
}

TEST_F(DiagnosticScreen, ExitEntryAndUnnamedCodesLeaveTheMenusWithoutSaveChanges) {
    for (const std::vector<int>& keys : {std::vector<int>{DOWN, OK}, {0}, {UP, 4242}, {OK, 0}}) {
        SetUp();
        Keys(keys);
        EXPECT_EQ(Line(), " Exiting Menus  ") << Key_Names(keys);
        EXPECT_EQ(in().menus.InMenus, 0);
        EXPECT_EQ(in().menus.CurrentScreen, SCREEN_EXIT_MENUS);
    }
}

TEST_F(DiagnosticScreen, EveryLineIsClearedFirst) {
    EXPECT_EQ(Display_Fills_Of({UP}), 2);
    Keys({UP});
    EXPECT_EQ(Display_Fills_Of({OK}), 2);  // the test of Aout #1
    EXPECT_EQ(Display_Fills_Of({DOWN}), 2);
}

TEST_F(DiagnosticScreen, ReEntryAfterATimeOutDuringATestStartsFromTheList) {
    Start_Test(7);
    Keys({UP, UP});
    for (int t = 0; t < 241; ++t) Run_Measurement_Cycle(host);
    EXPECT_EQ(in().menus.InMenus, 0);
    EXPECT_EQ(in().diagnosticScreen.DiagState, Diag_State::DIAG_DISPLAY_TEST) << "left as it was";

    Open_Menu_Entry(ENTRY_DIAGNOSTICS);
    Expect_Line("Test? ROM", 7, 10);
    Keys({DOWN, DOWN, DOWN, OK});
    Expect_Line("Press arrow keys", 0, 0);
    Keys({UP});
    Expect_Line(std::string(16, '1'), 0, 0);

    Keys({OK, UP, OK, OK});  // keypad test: one OK seen, then a time-out
    for (int t = 0; t < 241; ++t) Run_Measurement_Cycle(host);
    Open_Menu_Entry(ENTRY_DIAGNOSTICS);
    Start_Test(8);
    Keys({OK});
    Expect_Line("Ok/Next  pressed", 0, 0);
    EXPECT_EQ(in().menus.InMenus, 1) << "the first OK of a new keypad test stays";
}

}  // namespace
}  // namespace m47
