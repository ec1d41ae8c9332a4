/*
 * Drives the output setup screens by key codes and checks both the display and the setup record.
 * The analog chain runs from the signal through the minimum, the maximum and the level on error to
 * the question whether to save; the serial screen leads to that question directly. The tables of
 * lines start each case by the same route and compare text, cursor column and blink length. The
 * storing tests look at when an edit reaches the record: limits and the serial interval wait until
 * the screen is left or the output is stepped, while signals, error levels and the on/off flag
 * change at once.
 */
#include <gtest/gtest.h>

#include <climits>

#include "menus/engine.h"
#include "screen_test_support.h"

namespace m47 {
namespace {

using namespace m47::test;

// The outputs list starts on "Analog"; any arrow there toggles to "Serial".
const std::vector<int> TO_ANALOG{KEY_OUTPUTS, OK};
const std::vector<int> TO_SERIAL{KEY_OUTPUTS, DN, OK};

// Takes the route by value, so the shared constants stay unchanged while a case adds its own keys.
std::vector<int> Then(std::vector<int> keys, std::initializer_list<int> more) {
    keys.insert(keys.end(), more);
    return keys;
}

// Four different values, so that a mix-up of outputs or of minimum and maximum shows. They also
// cover four prefixes: 0.500 with none (drawn as _), 5.000M, 0.123m and 1.500K. Slots are numbered
// from 1 like the outputs.
void Limits(UnitSetupRecord& u) {
    u.aoutMin[1] = 0.5;
    u.aoutMax[1] = 5000000;
    u.aoutMin[2] = 0.000123;
    u.aoutMax[2] = 1500;
}

// ---- screen 30 --------------------------------------------------------------------------------

TEST(AoutSignalScreen, Lines) {
    // A case holds its name, the keys after the route, the expected display and, if needed, a
    // change to the record made beforehand. Columns count from 1: the output number is at 5 and
    // the signal at 15. With just these two fields, LEFT and RIGHT both lead to the other one. A
    // stored 2 is drawn as a, so the letters do not begin at 1, and a value out of range such as
    // 1000 is drawn as none.
    Run_Screen_Cases(TO_ANALOG, {
        {"entered", {}, {"Aout1 signal= _ ", 5, 1}},
        {"to the signal", {RT}, {"Aout1 signal= _ ", 15, 1}},
        {"LEFT wraps to the signal", {LT}, {"Aout1 signal= _ ", 15, 1}},
        {"none down wraps to b", {RT, DN}, {"Aout1 signal= b ", 15, 1}},
        {"b up wraps to none", {RT, DN, UP}, {"Aout1 signal= _ ", 15, 1}},
        {"output 2", {UP}, {"Aout2 signal= a ", 5, 1}, [](UnitSetupRecord& u) { u.aoutSignal[2] = 2; }},
        {"output 1 down wraps to 2", {DN}, {"Aout2 signal= _ ", 5, 1}},
        {"output 2 up wraps to 1", {UP, UP}, {"Aout1 signal= _ ", 5, 1}},
        {"signal from a file", {}, {"Aout1 signal= _ ", 5, 1}, [](UnitSetupRecord& u) { u.aoutSignal[1] = 1000; }},
        {"OK goes to the minimum", {OK}, {"Aout1 Min=0.000_", 5, 1}},
        {"a function key skips the chain", {KEY_CALIBRATE}, SAVE_CHANGES},
        {"the code 0 too", {0}, SAVE_CHANGES},
    });
}

// The first UP chooses output 2 and RIGHT moves to its signal; three more UPs take it from 0 to 3.
// No OK follows, so the record must change with the key itself, and output 1 must keep its 0.
TEST(AoutSignalScreen, EditsTheSignalOfTheOutputShown) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_ANALOG, {UP, RT, UP, UP, UP}));
    EXPECT_EQ(Record(host).aoutSignal[2], 3);
    EXPECT_EQ(Record(host).aoutSignal[1], 0);
}

// ---- screens 31 and 32 ----------------------------------------------------------------------

TEST(AoutLimitScreens, Lines) {
    // The cursor goes round seven places: the output at column 5, five characters at 11 to 15 and
    // the prefix at 16. Six RIGHTs therefore end on the prefix, and a seventh would return to the
    // output. The value always fills five characters, so -2.5 becomes -2.50 and 12345 million
    // leaves no room for a decimal point.
    Run_Screen_Cases(TO_ANALOG, {
        {"the minimum of output 1", {OK}, {"Aout1 Min=0.500_", 5, 1}, Limits},
        {"output 2 chosen on screen 30: its minimum", {UP, OK}, {"Aout2 Min=0.123m", 5, 1}, Limits},
        {"then its maximum", {UP, OK, OK}, {"Aout2 Max=1.500K", 5, 1}, Limits},
        {"5000000 shown as 5.000 M", {OK, OK}, {"Aout1 Max=5.000M", 5, 1}, Limits},
        {"RIGHT enters the first character", {OK, RT}, {"Aout1 Min=0.500_", 11, 1}, Limits},
        {"past the last character to the prefix", {OK, RT, RT, RT, RT, RT, RT}, {"Aout1 Min=0.500_", 16, 1}, Limits},
        {"RIGHT from the prefix wraps to the output", {OK, LT, RT}, {"Aout1 Min=0.500_", 5, 1}, Limits},
        {"LEFT from the output to the prefix", {OK, LT}, {"Aout1 Min=0.500_", 16, 1}, Limits},
        {"LEFT from the prefix to the last character", {OK, LT, LT}, {"Aout1 Min=0.500_", 15, 1}, Limits},
        {"LEFT from the first character to the output", {OK, RT, LT}, {"Aout1 Min=0.500_", 5, 1}, Limits},
        {"a digit", {OK, LT, LT, UP}, {"Aout1 Min=0.501_", 15, 1}, Limits},
        {"prefix down", {OK, OK, LT, DN}, {"Aout1 Max=5.000K", 16, 1}, Limits},
        {"prefix up from M wraps to u", {OK, OK, LT, UP}, {"Aout1 Max=5.000u", 16, 1}, Limits},
        {"output step loads the other output", {OK, UP}, {"Aout2 Min=0.123m", 5, 1}, Limits},
        {"output step back", {OK, UP, DN}, {"Aout1 Min=0.500_", 5, 1}, Limits},
        {"a negative minimum", {OK}, {"Aout1 Min=-2.50_", 5, 1}, [](UnitSetupRecord& u) { u.aoutMin[1] = -2.5; }},
        {"a huge maximum is cut to five characters", {OK, OK}, {"Aout1 Max=12345M", 5, 1},
         [](UnitSetupRecord& u) { u.aoutMax[1] = 1.2345e10; }},
        {"OK on the minimum goes to the maximum", {OK, OK}, {"Aout1 Max=0.000_", 5, 1}},
        {"OK on the maximum goes to the error level", {OK, OK, OK}, {"1:If err set Max", 1, 1}},
        {"a function key on the minimum goes to the maximum", {OK, KEY_MENUS}, {"Aout1 Max=0.000_", 5, 1}},
        {"a function key on the maximum goes to the error level", {OK, OK, 0}, {"1:If err set Max", 1, 1}},
    });
}

// An edit lives on the display until OK, a function key or a step to the other output stores it.
// All four limits are compared in each case, so a value written to the wrong slot is seen too.
TEST(AoutLimitScreens, Storing) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // after the way into screen 31 for output 1
        double min1, max1, min2, max2;
    };
    // In the fourth case RIGHT and UP turn 0.500 into 1.500, LEFT returns to the output, and the
    // step to output 2 stores 1.5. In the last case three RIGHTs reach column 13, the 5 of 1.500K,
    // and UP makes it 1.600K, which is stored as 1600.
    const std::vector<Case> cases = {
        {"5000000 stored again unchanged", {OK, OK}, 0.5, 5000000, 0.000123, 1500},
        {"M to K stores 5000", {OK, LT, DN, OK}, 0.5, 5000, 0.000123, 1500},
        {"the output step stores before it loads", {RT, UP, LT, UP}, 1.5, 5000000, 0.000123, 1500},
        {"and the step back stores the other output", {UP, RT, UP, LT, DN}, 0.5, 5000000, 1.123 * 0.001, 1500},
        {"an edit left by a function key is stored", {LT, UP, KEY_SETPOINT}, 0.5 * 1000, 5000000, 0.000123, 1500},
        {"an edit not yet stored", {RT, UP}, 0.5, 5000000, 0.000123, 1500},
        {"stepping through the outputs stores what is shown", {UP, UP}, 0.5, 5000000, 0.000123, 1500},
        {"the maximum of output 2", {UP, OK, RT, RT, RT, UP, OK}, 0.5, 5000000, 0.000123, 1600},
    };
    // A new host and record for each case, as the keys of one would change the limits the next
    // relies on.
    for (const Case& c : cases) {
        test::Fake_Host host;
        Start_With(host, Limits, Then(TO_ANALOG, {OK}));
        Press_All(host, c.keys);
        // Compares with a tolerance of a few units in the last place, since a stored limit is the
        // number shown times its prefix, as in 1.123 * 0.001.
        EXPECT_DOUBLE_EQ(Record(host).aoutMin[1], c.min1) << c.what;
        EXPECT_DOUBLE_EQ(Record(host).aoutMax[1], c.max1) << c.what;
        EXPECT_DOUBLE_EQ(Record(host).aoutMin[2], c.min2) << c.what;
        EXPECT_DOUBLE_EQ(Record(host).aoutMax[2], c.max2) << c.what;
    }
}

// Storing reads the value back from the display, so digits that do not fit there are lost on OK
// even without an edit.
TEST(AoutLimitScreens, SixDigitsComeBackAsTheFiveShown) {
    Fake_Host host;
    Start_With(host, [](UnitSetupRecord& u) { u.aoutMin[1] = 0.123456; }, Then(TO_ANALOG, {OK}));
    EXPECT_DOUBLE_EQ(Record(host).aoutMin[1], 0.123456) << "showing the value does not cut it";
    Press_All(host, {OK});
    EXPECT_DOUBLE_EQ(Record(host).aoutMin[1], 0.123);
}

// ---- screen 300 -------------------------------------------------------------------------------

TEST(AoutOnErrorScreen, Lines) {
    // The route presses OK on the signal, the minimum and the maximum. The two fields are the
    // output at column 1 and the word at 14, which blinks over its three letters. A stored 0 means
    // Min, and the default is Max.
    Run_Screen_Cases(Then(TO_ANALOG, {OK, OK, OK}), {
        {"entered", {}, {"1:If err set Max", 1, 1}},
        {"to the level", {RT}, {"1:If err set Max", 14, 3}},
        {"UP toggles to Min", {RT, UP}, {"1:If err set Min", 14, 3}},
        {"DOWN toggles back", {LT, UP, DN}, {"1:If err set Max", 14, 3}},
        {"output 2", {UP}, {"2:If err set Min", 1, 1}, [](UnitSetupRecord& u) { u.aoutErrorMax[2] = 0; }},
        {"output 1 down wraps to 2", {DN}, {"2:If err set Max", 1, 1}},
        {"OK asks to save", {OK}, SAVE_CHANGES},
        {"a function key asks to save", {KEY_OUTPUTS}, SAVE_CHANGES},
    });
}

// Output 2 is chosen on the signal screen and carried through both limit screens, but not into
// this one. The second key sequence then picks output 2 and toggles its level, which reaches the
// record without OK.
TEST(AoutOnErrorScreen, AlwaysStartsOnOutputOne) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_ANALOG, {UP, OK, OK, OK}));
    EXPECT_SHOWN("1:If err set Max", 1, 1);
    Press_All(host, {UP, RT, DN});
    EXPECT_EQ(Record(host).aoutErrorMax[2], 0);
    EXPECT_EQ(Record(host).aoutErrorMax[1], 1);
}

// ---- screen 33 --------------------------------------------------------------------------------

TEST(SerialOutputScreen, Lines) {
    // The on/off word is at column 8 and the digits are at 13 to 15. Once the cursor is among the
    // digits it goes round those three and does not return to the word. Digits turn over without a
    // carry or borrow, so DOWN on the first digit makes 001 into 901. A four-digit interval takes
    // the place of the s.
    Run_Screen_Cases(TO_SERIAL, {
        {"interval 1 shown as 001", {}, {"Output Off >001s", 8, 3}},
        {"UP turns it on", {UP}, {"Output On  >001s", 8, 3}},
        {"DOWN turns it off again", {UP, DN}, {"Output Off >001s", 8, 3}},
        {"any nonzero is on", {}, {"Output On  >001s", 8, 3}, [](UnitSetupRecord& u) { u.serialOutput = -3; }},
        {"RIGHT enters the first digit", {RT}, {"Output Off >001s", 13, 1}},
        {"LEFT enters the third digit", {LT}, {"Output Off >001s", 15, 1}},
        {"RIGHT on the third digit returns to the first", {LT, RT}, {"Output Off >001s", 13, 1}},
        {"RIGHT three times returns to the first digit", {RT, RT, RT, RT}, {"Output Off >001s", 13, 1}},
        {"'0' down gives '9'", {RT, DN}, {"Output Off >901s", 13, 1}},
        {"'9' up gives '0'", {RT, DN, UP}, {"Output Off >001s", 13, 1}},
        {"the digits are never left", {RT, LT, LT, LT, LT}, {"Output Off >001s", 15, 1}},
        {"an interval wider than the field", {}, {"Output Off >1234", 8, 3},
         [](UnitSetupRecord& u) { u.serialInterval = 1234; }},
        {"OK asks to save", {OK}, SAVE_CHANGES},
        {"a function key asks to save", {KEY_MEASURE}, SAVE_CHANGES},
    });
}

// The interval is stored when the screen is left, by OK, a function key or the code 0. 1234
// survives although it is wider than the field, and -5 is stored as 0.
TEST(SerialOutputScreen, Storing) {
    struct Case {
        const char* what;
        int interval;
        std::vector<int> keys;
        int stored;
        int output;
    };
    const std::vector<Case> cases = {
        {"001 edited to 901 and OK", 1, {RT, DN, OK}, 901, 0},
        {"a function key stores", 1, {LT, UP, UP, KEY_RELAYS}, 3, 0},
        {"the code 0 stores", 1, {UP, 0}, 1, 1},
        {"an edit not yet stored", 1, {RT, DN}, 1, 0},
        {"a wide interval stored again unchanged", 1234, {OK}, 1234, 0},
        {"a negative interval from a file", -5, {OK}, 0, 0},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, {});
        // Set before the keys that open the screen, because the digits are loaded from the record
        // on entry.
        Record(host).serialInterval = c.interval;
        Press_All(host, TO_SERIAL);
        Press_All(host, c.keys);
        EXPECT_EQ(Record(host).serialInterval, c.stored) << c.what;
        EXPECT_EQ(Record(host).serialOutput, c.output) << c.what;
    }
}

// UP alone changes the flag, with the screen still open; the interval has to wait until it is
// left.
TEST(SerialOutputScreen, TheOnOffFlagChangesAtOnce) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_SERIAL, {UP}));
    EXPECT_EQ(Record(host).serialOutput, 1);
    EXPECT_EQ(Current_Screen(host), SCREEN_SERIAL_OUTPUT);
}

}  // namespace
}  // namespace m47
