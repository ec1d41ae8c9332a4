/*
 * Drives the configuration screens with key presses on a fake host and compares the display line,
 * the highlighted field and the setup record with expected values. Table tests check one key path
 * per row, while the others keep a host across several presses to see when the record changes.
 * Numbers are edited as text and stored at certain steps; list choices and On/Off flags are
 * written by the key itself. Each path must first open its screen, because editing starts from
 * what is loaded there.
 */
#include <gtest/gtest.h>

#include <limits>

#include "menus/engine.h"
#include "screen_test_support.h"
#include "shell/cycle.h"

namespace m47 {
namespace {

using namespace m47::test;

const std::vector<int> TO_SENSOR_CAL = Menus_Entry(1);
const std::vector<int> TO_AVERAGING = Menus_Entry(3);
const std::vector<int> TO_COMPENSATION = Menus_Entry(4);
const std::vector<int> TO_SET_TEMPERATURE = Menus_Entry(5);
const std::vector<int> TO_DISPLAY_LIST = Menus_Entry(6);

// Takes the path by value, so the shared constant stays as it is and the extra keys follow once
// the screen is open.
std::vector<int> Then(std::vector<int> keys, std::initializer_list<int> more) {
    keys.insert(keys.end(), more);
    return keys;
}

// ---- screen 13 --------------------------------------------------------------------------------

TEST(SensorCalScreen, Lines) {
    // A row gives a label, the keys after entry, the expected line with the highlighted field's
    // first column and width, and sometimes a record change made before the screen loads. Columns
    // count from 1: the name takes 1 to 6, the factor letter 8, the number 10 to 15 and the prefix
    // 16, where an underscore means no prefix.
    Run_Screen_Cases(TO_SENSOR_CAL, {
        {"entered on A Cell's multiplier", {}, {"A Cell M=0.1000_", 1, 6}},
        {"A Cell down wraps to B Temp", {DN}, {"B Temp M=1.0000_", 1, 6}},
        {"B Temp up wraps to A Cell", {DN, UP}, {"A Cell M=0.1000_", 1, 6}},
        {"B Cell", {UP, UP}, {"B Cell M=0.1000_", 1, 6}},
        {"to the factor letter", {RT}, {"A Cell M=0.1000_", 8, 1}},
        {"RIGHT from the letter: first character", {RT, RT}, {"A Cell M=0.1000_", 10, 1}},
        {"LEFT from the name wraps to the prefix", {LT}, {"A Cell M=0.1000_", 16, 1}},
        {"LEFT from the prefix: sixth character", {LT, LT}, {"A Cell M=0.1000_", 15, 1}},
        {"RIGHT from the prefix wraps to the name", {LT, RT}, {"A Cell M=0.1000_", 1, 6}},
        {"on the sixth character", {RT, RT, RT, RT, RT, RT, RT}, {"A Cell M=0.1000_", 15, 1}},
        {"past the sixth character to the prefix", {RT, RT, RT, RT, RT, RT, RT, RT}, {"A Cell M=0.1000_", 16, 1}},
        {"before the first character to the letter", {RT, RT, LT}, {"A Cell M=0.1000_", 8, 1}},
        {"a digit up", {RT, RT, UP}, {"A Cell M=1.1000_", 10, 1}},
        {"the first 0 down is a point", {RT, RT, DN}, {"A Cell M=..1000_", 10, 1}},
        {"the factor switch shows the adder", {RT, UP}, {"A Cell A=0.0000_", 8, 1}},
        {"and back to the multiplier", {RT, UP, DN}, {"A Cell M=0.1000_", 8, 1}},
        {"prefix up", {LT, UP}, {"A Cell M=0.1000K", 16, 1}},
        {"prefix down", {LT, DN}, {"A Cell M=0.1000m", 16, 1}},
        {"a multiplier from a file", {}, {"A Cell M=2.5000M", 1, 6}, [](UnitSetupRecord& u) { u.sensorCal[1] = 2.5e6; }},
        {"OK stores and asks", {OK}, SAVE_CHANGES},
        {"a function key too", {RT, RT, UP, KEY_MEASURE}, SAVE_CHANGES},
        {"and the code 0", {0}, SAVE_CHANGES},
    });
}

// Changing the factor letter stores the text under the old factor and then loads the other one.
// For A Cell the multiplier is sensorCal[1] and the adder sensorCal[5].
TEST(SensorCalScreen, FactorSwitchStoresTheEditedMultiplier) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_SENSOR_CAL, {RT, RT, RT, RT, UP}));  // third character: 0.2000
    EXPECT_SHOWN("A Cell M=0.2000_", 12, 1);
    EXPECT_EQ(Record(host).sensorCal[1], 0.1) << "nothing is stored while the text is edited";
    Press_All(host, {LT, LT, LT});  // out of the number onto the letter
    EXPECT_SHOWN("A Cell M=0.2000_", 8, 1);
    Press_All(host, {UP});
    EXPECT_EQ(Record(host).sensorCal[1], 0.2);
    EXPECT_SHOWN("A Cell A=0.0000_", 8, 1);
    // Changing the record behind the open screen makes the store visible: the text still reads
    // 0.0000, so DOWN must replace 0.5 by 0.0.
    Record(host).sensorCal[5] = 0.5;  // the adder's text on the display is what goes back
    Press_All(host, {DN});
    EXPECT_SHOWN("A Cell M=0.2000_", 8, 1);
    EXPECT_EQ(Record(host).sensorCal[5], 0.0);
}

// Stepping to another sensor stores number times prefix: 0.1000 with K becomes 0.1 x 1000 = 100.
// Coming back picks the prefix afresh, so the value reads 100.00 without one.
TEST(SensorCalScreen, SensorStepStoresTheNumberWithItsPrefix) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_SENSOR_CAL, {LT, UP, RT}));  // prefix K, round to the name
    EXPECT_EQ(Record(host).sensorCal[1], 0.1);
    Press_All(host, {UP});
    EXPECT_DOUBLE_EQ(Record(host).sensorCal[1], 100.0);
    EXPECT_SHOWN("A Temp M=1.0000_", 1, 6);
    Press_All(host, {DN});
    EXPECT_SHOWN("A Cell M=100.00_", 1, 6);  // loaded again with the prefix that fits
}

// Leaving by key stores what the line shows, so digits that did not fit are lost: 0.123456 reads
// 0.1234, its first digit goes up, and 1.1234 is stored. The time-out drops the edit and keeps the
// old value in full.
TEST(SensorCalScreen, StoresTheShownDigitsOnLeavingAndNothingOnTimeOut) {
    struct Case {
        const char* what;
        int leavingKey;  // -1: the menu time-out
        double stored;
    };
    for (const Case c : {Case{"OK", OK, 1.1234}, Case{"function key", KEY_OUTPUTS, 1.1234},
                         Case{"time-out", -1, 0.123456}}) {
        Fake_Host host;
        Start_With(host, [](UnitSetupRecord& u) { u.sensorCal[1] = 0.123456; }, Then(TO_SENSOR_CAL, {RT, RT, UP}));
        EXPECT_SHOWN("A Cell M=1.1234_", 10, 1);
        if (c.leavingKey >= 0) {
            Press_All(host, {c.leavingKey});
            EXPECT_EQ(Current_Screen(host), SCREEN_SAVE_CHANGES) << c.what;
        } else {
            // No key is pressed during these cycles, and 241 of them are enough for the menus to
            // close by themselves.
            for (int t = 0; t < 241; ++t) Run_Measurement_Cycle(host, host.in);
            EXPECT_EQ(host.in.menus.InMenus, 0);
        }
        EXPECT_DOUBLE_EQ(Record(host).sensorCal[1], c.stored) << c.what;
    }
}

// Such values must still fit the six places of the number field: inf takes three, and -1e300
// scaled by M is cut to -10000, which keeps the prefix in column 16.
TEST(SensorCalScreen, AValueThatIsNoNumberStaysInsideTheLine) {
    Fake_Host host;
    Start_With(host,
               [](UnitSetupRecord& u) {
                   u.sensorCal[1] = std::numeric_limits<double>::infinity();
                   u.sensorCal[2] = -1e300;
               },
               TO_SENSOR_CAL);
    EXPECT_SHOWN("A Cell M=infM", 1, 6);
    // The fifth RIGHT reaches column 13, the fourth place of a number with three characters. UP
    // must leave the prefix M shown there alone.
    Press_All(host, {RT, RT, RT, RT, RT, UP});  // beyond the text: the cursor moves, nothing is written
    EXPECT_SHOWN("A Cell M=infM", 13, 1);
    Press_All(host, {LT, LT, LT, LT, LT, UP});  // the sensor step stores a text that is no number
    EXPECT_EQ(Record(host).sensorCal[1], 0.0);
    EXPECT_SHOWN("A Temp M=-10000M", 1, 6);  // cut to six characters
}

// ---- screens 14 and 15 ------------------------------------------------------------------------

TEST(AveragingScreen, Lines) {
    // With two channels, UP and DOWN both lead to the other one. OK on A moves to B in the same
    // field, and the highlight stays four wide even for Med.
    Run_Screen_Cases(TO_AVERAGING, {
        {"entered on channel A", {}, {"A: Average=High", 1, 1}},
        {"to the name", {RT}, {"A: Average=High", 12, 4}},
        {"LEFT wraps to the name", {LT}, {"A: Average=High", 12, 4}},
        {"and RIGHT back to the letter", {RT, RT}, {"A: Average=High", 1, 1}},
        {"High up wraps to Spec", {RT, UP}, {"A: Average=Spec", 12, 4}},
        {"High down", {RT, DN}, {"A: Average=Med", 12, 4}},
        {"channel B", {UP}, {"B: Average=High", 1, 1}},
        {"A down wraps to B and back", {DN, DN}, {"A: Average=High", 1, 1}},
        {"OK on A keeps the cursor on the name", {RT, OK}, {"B: Average=High", 12, 4}},
        {"OK on A from the letter", {OK}, {"B: Average=High", 1, 1}},
        {"OK on B", {OK, OK}, SAVE_CHANGES},
        {"a function key on A leaves at once", {KEY_MEASURE}, SAVE_CHANGES},
    });
}

// Codes run from 0 for Spec to 3 for High, so two steps down from High give 1 and one step up
// wraps to 0. Channel A is element 0 and B is element 1.
TEST(AveragingScreen, WritesTheChannelShownAtEachKey) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_AVERAGING, {RT, DN, DN}));
    EXPECT_EQ(Record(host).averaging[0], 1);
    Press_All(host, {OK, UP});
    EXPECT_SHOWN("B: Average=Spec", 12, 4);
    EXPECT_EQ(Record(host).averaging[1], 0);
    EXPECT_EQ(Record(host).averaging[0], 1);
    EXPECT_EQ(Record(host).averaging[2], 3) << "element 2 belongs to no channel";
}

TEST(CompensationScreen, Lines) {
    // Codes run from 0 for None to 5 for Light84, with Standard as 1. A code out of range goes to
    // the opposite end, not to its remainder: the largest 32-bit integer leaves 1 when divided by
    // 6, which would be Standard, but None is expected.
    Run_Screen_Cases(TO_COMPENSATION, {
        {"entered", {}, {"A:Comp=Standard", 1, 1}},
        {"to the name", {RT}, {"A:Comp=Standard", 8, 8}},
        {"None", {RT, DN}, {"A:Comp=None", 8, 8}},
        {"below None comes Light84", {RT, DN, DN}, {"A:Comp=Light84", 8, 8}},
        {"Alcohol, Light84", {RT, UP, UP, UP, UP}, {"A:Comp=Light84", 8, 8}},
        {"above Light84 comes None", {RT, UP, UP, UP, UP, UP}, {"A:Comp=None", 8, 8}},
        {"OK on A keeps the field", {RT, UP, OK}, {"B:Comp=Standard", 8, 8}},
        {"code 0 on B", {OK, 0}, SAVE_CHANGES},
        {"above the table from a file", {}, {"A:Comp=None", 1, 1}, [](UnitSetupRecord& u) { u.compensation[0] = 6; }},
        {"below it", {}, {"A:Comp=Light84", 1, 1}, [](UnitSetupRecord& u) { u.compensation[0] = -1; }},
        {"the largest code", {UP}, {"B:Comp=None", 1, 1},
         [](UnitSetupRecord& u) { u.compensation[1] = std::numeric_limits<std::int32_t>::max(); }},
        {"the smallest", {UP, RT}, {"B:Comp=Light84", 8, 8},
         [](UnitSetupRecord& u) { u.compensation[1] = std::numeric_limits<std::int32_t>::min(); }},
    });
}

TEST(CompensationScreen, ACodeFromAFileIsWrappedInTheRecord) {
    Fake_Host host;
    // No key follows the entry: opening the screen is enough to put the corrected code into the
    // record.
    Start_With(host, [](UnitSetupRecord& u) { u.compensation[0] = -7; }, TO_COMPENSATION);
    EXPECT_EQ(Record(host).compensation[0], 5);
}

// ---- screen 16 --------------------------------------------------------------------------------

TEST(SetTemperatureScreen, Lines) {
    // The literals are split after the degree byte because C is a hex digit and would otherwise be
    // read as part of the escape. The number takes columns 5 to 9 and the flag 14 to 16; the blank
    // after On covers the last letter of Off.
    Run_Screen_Cases(TO_SET_TEMPERATURE, {
        {"entered on channel A", {}, {"A:T=25.00\xB0" "C  Off", 1, 1}},
        {"channel B", {UP}, {"B:T=25.00\xB0" "C  Off", 1, 1}},
        {"B up wraps to A", {UP, UP}, {"A:T=25.00\xB0" "C  Off", 1, 1}},
        {"A down wraps to B", {DN}, {"B:T=25.00\xB0" "C  Off", 1, 1}},
        {"RIGHT: first character", {RT}, {"A:T=25.00\xB0" "C  Off", 5, 1}},
        {"fifth character", {RT, RT, RT, RT, RT}, {"A:T=25.00\xB0" "C  Off", 9, 1}},
        {"past it to Off", {RT, RT, RT, RT, RT, RT}, {"A:T=25.00\xB0" "C  Off", 14, 3}},
        {"LEFT wraps to Off", {LT}, {"A:T=25.00\xB0" "C  Off", 14, 3}},
        {"LEFT from Off: fifth character", {LT, LT}, {"A:T=25.00\xB0" "C  Off", 9, 1}},
        {"On, with its blank", {LT, UP}, {"A:T=25.00\xB0" "C  On ", 14, 3}},
        {"and Off again", {LT, UP, DN}, {"A:T=25.00\xB0" "C  Off", 14, 3}},
        {"a digit", {RT, UP}, {"A:T=35.00\xB0" "C  Off", 5, 1}},
        {"OK on A's third character: B's third", {RT, RT, RT, OK}, {"B:T=25.00\xB0" "C  Off", 7, 1}},
        {"OK on B", {OK, OK}, SAVE_CHANGES},
        {"100 degrees", {}, {"A:T=100.0\xB0" "C  Off", 1, 1}, [](UnitSetupRecord& u) { u.setTemp[1] = 100.0; }},
        {"-5.5 degrees", {}, {"A:T=-5.50\xB0" "C  Off", 1, 1}, [](UnitSetupRecord& u) { u.setTemp[1] = -5.5; }},
        {"any nonzero flag is On", {UP}, {"B:T=25.00\xB0" "C  On ", 1, 1}, [](UnitSetupRecord& u) { u.setTempOn[2] = -4; }},
    });
}

TEST(SetTemperatureScreen, StoresTheFirstFiveCharacters) {
    struct Case {
        double value;
        double stored;
    };
    // The stored number is read back from five characters, cut and not rounded: 25.126 becomes
    // 25.12, and 1234.5 becomes "1234.", which reads as 1234.
    for (const Case c : {Case{25.126, 25.12}, Case{1234.5, 1234.0}, Case{0.0004, 0.0}, Case{1e300, 10000.0}}) {
        Fake_Host host;
        Start_Fresh_Instrument(host);
        Record(host).setTemp[1] = c.value;
        Press_All(host, Then(TO_SET_TEMPERATURE, {OK}));  // OK on A stores A
        EXPECT_DOUBLE_EQ(Record(host).setTemp[1], c.stored) << c.value;
    }
}

// The edited number waits in the text until the channel changes or the screen is left, whereas the
// flag is written at its key. Channels count from 1 here, unlike in averaging and compensation.
TEST(SetTemperatureScreen, StoresOnChannelStepsAndLeaving) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_SET_TEMPERATURE, {RT, RT, UP, LT, LT}));  // A: 26.00, back on the letter
    EXPECT_EQ(Record(host).setTemp[1], 25.0);
    Press_All(host, {UP});
    EXPECT_EQ(Record(host).setTemp[1], 26.0);
    Press_All(host, {LT, UP});  // channel B on
    EXPECT_EQ(Record(host).setTempOn[2], 1);
    EXPECT_EQ(Record(host).setTempOn[1], 0);
    // The first RIGHT wraps from the flag to the letter and the second reaches the first digit,
    // where DOWN turns 2 into 1.
    Press_All(host, {RT, RT, DN});  // round to B's number: 15.00
    Press_All(host, {KEY_SETPOINT});
    EXPECT_EQ(Record(host).setTemp[2], 15.0);
    EXPECT_EQ(Record(host).setTemp[0], 25.0) << "element 0 belongs to no channel";
    EXPECT_EQ(Current_Screen(host), SCREEN_SAVE_CHANGES);
}

// ---- screen 17 --------------------------------------------------------------------------------

TEST(DisplayListScreen, Lines) {
    // The list has two entries, so UP and DOWN both reach the other one, and LEFT and RIGHT have
    // no second field to go to.
    Run_Screen_Cases(TO_DISPLAY_LIST, {
        {"entered", {}, {"Set: Auto Scroll", 6, 11}},
        {"down", {DN}, {"Set: Disp Format", 6, 11}},
        {"up wraps", {UP}, {"Set: Disp Format", 6, 11}},
        {"right and left", {RT, LT}, {"Set: Auto Scroll", 6, 11}},
        {"a function key leaves the menus without asking", {KEY_CALIBRATE}, {" Exiting Menus ", 0, 0}},
    });
}

// OK opens the entry on the line and does not leave, so the menus must still be active afterwards.
TEST(DisplayListScreen, OkEntersTheScreenOfTheEntry) {
    struct Case {
        std::vector<int> keys;
        int screen;
    };
    for (const Case& c : {Case{{OK}, SCREEN_AUTO_SCROLL}, Case{{DN, OK}, SCREEN_DISPLAY_FORMAT}}) {
        Fake_Host host;
        Start_With(host, nullptr, TO_DISPLAY_LIST);
        Press_All(host, c.keys);
        EXPECT_EQ(Current_Screen(host), c.screen);
        EXPECT_EQ(host.in.menus.InMenus, 1);
    }
}

}  // namespace
}  // namespace m47
