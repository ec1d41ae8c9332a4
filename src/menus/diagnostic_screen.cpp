/*
 * Runs a list of built-in tests on one screen, as a small state machine. MenuChoice picks the row
 * of the test table and DiagState says whether the list or a running test owns the keys. Each key
 * press enters at Screen_Diagnostics, which handles entry, foreign keys and the keypad test itself
 * and hands the rest to Arrow or Ok. The tests only draw text and change this screen's own state;
 * no result is measured.
 */
#include "menus/diagnostic_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/screen_fields.h"
#include "panel/display.h"

namespace m47 {

namespace {

enum class Test_Kind { Simple, Analog_Output, Display, Keypad, Exit_Menus };

// One row of the list. testName starts the lines of the Simple and Analog_Output tests; the other
// kinds draw fixed or generated text and leave it empty.
struct Diag_Test {
    const char* listLine;
    const char* testName;
    Test_Kind kind;
};

// MenuChoice indexes this table, so the row order is the order on the display, and stepping takes
// its limit from the row count.
constexpr Diag_Test TESTS[] = {
    {"Test? ROM", "ROM:", Test_Kind::Simple},
    {"Test? RAM", "RAM:", Test_Kind::Simple},
    {"Test? Aout #1", "Aout1 set @ ", Test_Kind::Analog_Output},
    {"Test? Aout #2", "Aout2 set @ ", Test_Kind::Analog_Output},
    {"Test? A/D", "A/D", Test_Kind::Simple},
    {"Test? Comm", "Comm", Test_Kind::Simple},
    {"Test? NVRAM", "NVRAM", Test_Kind::Simple},
    {"Test? Display", "", Test_Kind::Display},
    {"Test? Keypad", "", Test_Kind::Keypad},
    {"Test? Exit Menus", "", Test_Kind::Exit_Menus},
};

constexpr int TEST_PAUSE_MS = 1000;
constexpr int AOUT_TEST_MIN = 0;
constexpr int AOUT_TEST_MAX = 20;
constexpr int AOUT_TEST_START = 12;
constexpr char DISPLAY_TEST_FIRST = '0';
constexpr char DISPLAY_TEST_LAST = 'z';
constexpr char DISPLAY_TEST_AFTER_LAST = '1';  // stepping up never returns to '0'

// The line of each key in the keypad test; OK has its own line the first time.
const char* Key_Name_Line(int key) {
    switch (key) {
        case KEY_MEASURE: return "Measure  pressed";
        case KEY_SETPOINT: return "Setpoint pressed";
        case KEY_RELAYS: return "Relays   pressed";
        case KEY_OUTPUTS: return "Outputs  pressed";
        case KEY_CALIBRATE: return "Calibrat pressed";
        case KEY_MENUS: return "Menus    pressed";
        case KEY_UP: return "Up       pressed";
        case KEY_RIGHT: return "Right    pressed";
        case KEY_DOWN: return "Down     pressed";
        case KEY_LEFT: return "Left     pressed";
        case KEY_OK: return "Ok/Next  pressed";
        default: return "";
    }
}

// MenuChoice stays put while a test runs, so this also names the running test, and going back to
// the list shows the same row.
const Diag_Test& Shown_Test(Firmware& fw) { return TESTS[Code_Index(fw.menus.MenuChoice, Count_Of(TESTS))]; }

// Every line of this screen clears the display first.
void Draw(Host& window, Firmware& fw, std::string_view line, Field_Cursor cursor = {0, 0}) {
    Show_Display_Text(window, fw, line, cursor.column, cursor.blink, true);
}

// "Test? " fills columns 1 to 6, so the blink starts at 7; its 10 characters cover the longest
// name, "Exit Menus".
void Draw_List(Host& window, Firmware& fw) { Draw(window, fw, Shown_Test(fw).listLine, {7, 10}); }

// The names of both output tests are 12 characters long, which puts the two-digit current at
// column 13; the blink of 4 covers "12mA".
void Draw_Aout_Test(Host& window, Firmware& fw) {
    Draw(window, fw, Format_Line("%s%02dmA", Shown_Test(fw).testName, fw.diagnosticScreen.AoutTestCurrent), {13, 4});
}

void Draw_Display_Test(Host& window, Firmware& fw) { Draw(window, fw, std::string(DISPLAY_COLUMNS, fw.diagnosticScreen.DisplayTestChar)); }

// The pass line follows the pause unconditionally. Padding the name to six characters puts "OK" at
// column 15: "ROM:  Passed  OK".
void Run_Simple_Test(Host& window, Firmware& fw) {
    const char* name = Shown_Test(fw).testName;
    Draw(window, fw, Format_Line("%-6sTesting", name));
    window.Sleep_Ms(TEST_PAUSE_MS);  // the window thread handles nothing meanwhile
    Draw(window, fw, Format_Line("%-6sPassed  OK", name), {15, 2});
    fw.diagnosticScreen.DiagState = Diag_State::DIAG_PASSED;
}

void Arrow(Host& window, Firmware& fw, int key) {
    Diagnostic_State& d = fw.diagnosticScreen;
    const int step = (key == KEY_UP || key == KEY_RIGHT) ? +1 : -1;
    switch (d.DiagState) {
        case Diag_State::DIAG_LIST:
            Step_Choice(fw.menus.MenuChoice, key, +1, Count_Of(TESTS));
            Draw_List(window, fw);
            return;
        case Diag_State::DIAG_AOUT_TEST:
            // Stops at the ends instead of wrapping: UP at 20 stays at 20.
            d.AoutTestCurrent = std::clamp(d.AoutTestCurrent + step, AOUT_TEST_MIN, AOUT_TEST_MAX);
            Draw_Aout_Test(window, fw);
            return;
        case Diag_State::DIAG_DISPLAY_TEST: {
            char& c = d.DisplayTestChar;
            // Up from 'z' gives '1', and down from '1' gives '0', then 'z'.
            if (step > 0) c = (c >= DISPLAY_TEST_LAST) ? DISPLAY_TEST_AFTER_LAST : static_cast<char>(c + 1);
            else c = (c <= DISPLAY_TEST_FIRST) ? DISPLAY_TEST_LAST : static_cast<char>(c - 1);
            Draw_Display_Test(window, fw);
            return;
        }
        default: return;  // "Passed": the arrows do nothing
    }
}

void Ok(Host& window, Firmware& fw) {
    Diagnostic_State& d = fw.diagnosticScreen;
    switch (d.DiagState) {
        // The current is put back to 12 on the way out, not when the test starts, so an output
        // test opened after this OK begins at 12.
        case Diag_State::DIAG_AOUT_TEST: d.AoutTestCurrent = AOUT_TEST_START; [[fallthrough]];
        case Diag_State::DIAG_PASSED:
        case Diag_State::DIAG_DISPLAY_TEST:
            d.DiagState = Diag_State::DIAG_LIST;
            Draw_List(window, fw);
            return;
        // Only the list gets past this switch, since the keypad test takes its keys before Ok is
        // called.
        default: break;
    }
    switch (Shown_Test(fw).kind) {
        case Test_Kind::Simple: Run_Simple_Test(window, fw); return;
        case Test_Kind::Analog_Output:
            d.DiagState = Diag_State::DIAG_AOUT_TEST;
            Draw_Aout_Test(window, fw);
            return;
        case Test_Kind::Display:
            // The prompt is drawn instead of this character, so the first UP fills the line with
            // '1' and the first DOWN with 'z'.
            d.DisplayTestChar = DISPLAY_TEST_FIRST;
            d.DiagState = Diag_State::DIAG_DISPLAY_TEST;
            Draw(window, fw, "Press arrow keys");
            return;
        case Test_Kind::Keypad:
            d.KeypadOkSeen = 0;
            d.DiagState = Diag_State::DIAG_KEYPAD_TEST;
            Draw(window, fw, "Test: Press Keys");
            return;
        case Test_Kind::Exit_Menus: Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER); return;
    }
}

}  // namespace

void Screen_Diagnostics(Host& window, Firmware& fw, int key) {
    Diagnostic_State& d = fw.diagnosticScreen;
    if (key == KEY_ENTER) {
        // Ends any test left running when the menus were last left.
        fw.menus.MenuChoice = 0;
        d.DiagState = Diag_State::DIAG_LIST;
        d.KeypadOkSeen = 0;
        Draw_List(window, fw);
        return;
    }
    // Checked before the keypad test, so a key of no known group leaves the menus even from there.
    if (!Is_Function_Key(key) && !Is_Arrow_Key(key) && key != KEY_OK) {
        Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER);
        return;
    }
    // Must come before the function-key return below, or the keypad test could not show those
    // keys.
    if (d.DiagState == Diag_State::DIAG_KEYPAD_TEST) {
        // Tested before the flag is set, so the first OK is shown like other keys and the second
        // leaves the menus, not just the test. Keys pressed in between do not clear the flag.
        if (key == KEY_OK && d.KeypadOkSeen != 0) {
            d.DiagState = Diag_State::DIAG_LIST;
            Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER);
            return;
        }
        if (key == KEY_OK) d.KeypadOkSeen = 1;
        Draw(window, fw, Key_Name_Line(key));
        return;
    }
    if (Is_Function_Key(key)) return;  // nothing at all outside the keypad test
    if (Is_Arrow_Key(key)) Arrow(window, fw, key);
    else Ok(window, fw);
}

}  // namespace m47
