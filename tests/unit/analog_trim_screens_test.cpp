/*
 * Presses keys on the analog calibration screens of a fake instrument and compares the display,
 * then the trim counts in the unit's record. The path runs from the output choice to the 4 mA
 * trim, the 20 mA trim and Save Changes. The arrows write into the record at once, so leaving by a
 * function key keeps the new count, and answering No has to put the old ones back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "menus/engine.h"
#include "screen_test_support.h"

namespace m47 {
namespace {

using namespace m47::test;

const Shown EXITING{" Exiting Menus ", 0, 0};

const std::vector<int> TO_ANALOG{KEY_CALIBRATE, UP, OK};

// Takes the first list by value, so the shared TO_ANALOG stays unchanged for the next test.
std::vector<int> Then(std::vector<int> keys, std::initializer_list<int> more) {
    keys.insert(keys.end(), more);
    return keys;
}

TEST(CalAnalogScreen, Lines) {
    Run_Screen_Cases(TO_ANALOG, {
        {"entered on output 1", {}, {"Cal Analog Ch 1 ", 15, 1}},
        {"UP to output 2", {UP}, {"Cal Analog Ch 2 ", 15, 1}},
        {"DOWN to output 2", {DN}, {"Cal Analog Ch 2 ", 15, 1}},
        {"RIGHT and LEFT back to 1", {RT, LT}, {"Cal Analog Ch 1 ", 15, 1}},
        {"OK goes to the 4 mA trim", {OK}, {"1:Adj  4ma=10707", 12, 5}},
        {"a function key leaves the menus", {KEY_SETPOINT}, EXITING},
        {"the code 0 too", {0}, EXITING},
    });
}

// UP and DOWN step by 10, LEFT and RIGHT by 100, in unsigned 16-bit arithmetic: 5 - 10 + 65536 =
// 65531, and 65500 + 100 - 65536 = 64. The count is shown as five digits with leading zeros, so a
// wrapped value still fills columns 12 to 16.
TEST(AnalogTrimScreens, Lines) {
    Run_Screen_Cases(Then(TO_ANALOG, {OK}), {
        {"UP adds 10", {UP}, {"1:Adj  4ma=10717", 12, 5}},
        {"then LEFT adds 100", {UP, LT}, {"1:Adj  4ma=10817", 12, 5}},
        {"then RIGHT takes 100 away", {UP, LT, RT}, {"1:Adj  4ma=10717", 12, 5}},
        {"twice", {UP, LT, RT, RT}, {"1:Adj  4ma=10617", 12, 5}},
        {"DOWN takes 10 away", {DN}, {"1:Adj  4ma=10697", 12, 5}},
        {"00005 DOWN wraps to 65536 - 5", {DN}, {"1:Adj  4ma=65531", 12, 5},
         [](UnitSetupRecord& u) { u.aoutCount4mA[0] = 5; }},
        {"65530 UP wraps to 00004", {UP}, {"1:Adj  4ma=00004", 12, 5},
         [](UnitSetupRecord& u) { u.aoutCount4mA[0] = 65530; }},
        {"00050 RIGHT wraps to 65486", {RT}, {"1:Adj  4ma=65486", 12, 5},
         [](UnitSetupRecord& u) { u.aoutCount4mA[0] = 50; }},
        {"65500 LEFT wraps to 00064", {LT}, {"1:Adj  4ma=00064", 12, 5},
         [](UnitSetupRecord& u) { u.aoutCount4mA[0] = 65500; }},
        {"OK goes to the 20 mA trim", {OK}, {"1:Adj 20ma=53535", 12, 5}},
        {"a function key asks to save", {KEY_MENUS}, SAVE_CHANGES},
        {"the 20 mA trim steps its own count", {OK, UP, LT}, {"1:Adj 20ma=53645", 12, 5}},
        {"OK on the 20 mA trim asks to save", {OK, OK}, SAVE_CHANGES},
        {"a function key on it too", {OK, KEY_RELAYS}, SAVE_CHANGES},
    });
    Run_Screen_Cases(Then(TO_ANALOG, {UP, OK}), {
        {"output 2, 4 mA", {}, {"2:Adj  4ma=10707", 12, 5}},
        {"output 2, 20 mA with the defaults", {OK}, {"2:Adj 20ma=53535", 12, 5}},
    });
}

TEST(AnalogTrimScreens, EditTheCountsOfTheChosenOutputAtOnce) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // after the way in to screen 41
        std::uint16_t low1, low2, high1, high2;
    };
    // Both outputs start from the same counts, 10707 and 53535, so a step on the wrong output or
    // range shows up in one of the four fields. For output 2 at 20 mA, 53535 - 100 - 10 = 53425.
    const std::vector<Case> cases = {
        {"output 1, 4 mA", {OK, UP, UP}, 10727, 10707, 53535, 53535},
        {"output 2, 4 mA", {DN, OK, LT}, 10707, 10807, 53535, 53535},
        {"output 2, 20 mA", {UP, OK, OK, RT, DN}, 10707, 10707, 53535, 53425},
        {"kept when the trim is left by a function key", {OK, DN, KEY_OUTPUTS}, 10697, 10707, 53535, 53535},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, TO_ANALOG);
        Press_All(host, c.keys);
        EXPECT_EQ(Record(host).aoutCount4mA[0], c.low1) << c.what;
        EXPECT_EQ(Record(host).aoutCount4mA[1], c.low2) << c.what;
        EXPECT_EQ(Record(host).aoutCount20mA[0], c.high1) << c.what;
        EXPECT_EQ(Record(host).aoutCount20mA[1], c.high2) << c.what;
    }
}

TEST(AnalogTrimScreens, NoOnSaveChangesRestoresTheCounts) {
    Fake_Host host;
    // UP makes the 4 mA count 10717 and DN the 20 mA count 53525 before the question appears, so
    // both have something to restore.
    Start_With(host, nullptr, Then(TO_ANALOG, {OK, UP, OK, DN, OK}));
    EXPECT_SHOWN("Save Changes Yes", 14, 3);
    Press_All(host, {UP, OK});
    EXPECT_EQ(Record(host).aoutCount4mA[0], 10707);
    EXPECT_EQ(Record(host).aoutCount20mA[0], 53535);
}

}  // namespace
}  // namespace m47
