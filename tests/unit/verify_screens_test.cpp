#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/engine.h"
#include "menus/verify_screens.h"
#include "screen_test_support.h"
#include "sim/simulate.h"

namespace m47 {
namespace {

using namespace m47::test;

Sim_State& Sim(Fake_Host& host) { return host.in.sim; }

const Shown EXITING{" Exiting Menus ", 0, 0};

const std::vector<int> TO_VERIFY{KEY_CALIBRATE, DN, OK};

void Tick(Fake_Host& host) {
    host.clockMs += 1000;
    host.Send_Panel_Tick();
}

TEST(CalVerifyScreen, Lines) {
    Run_Screen_Cases(TO_VERIFY, {
        {"entered on channel A", {}, {"Verify Cal: Ch A", 16, 1}},
        {"UP to B", {UP}, {"Verify Cal: Ch B", 16, 1}},
        {"LEFT to B", {LT}, {"Verify Cal: Ch B", 16, 1}},
        {"RIGHT twice back to A", {RT, RT}, {"Verify Cal: Ch A", 16, 1}},
        {"OK draws nothing: the line stays until the next tick", {UP, OK}, {"Verify Cal: Ch B", 16, 1}},
        {"a function key leaves the menus", {KEY_CALIBRATE}, EXITING},
        {"the code 0 too", {0}, EXITING},
    });
}

TEST(CalVerifyScreen, EnteringStartsOnChannelA) {
    Fake_Host host;
    Start_With(host, nullptr, TO_VERIFY);
    Press_All(host, {UP});
    ASSERT_EQ(host.in.calibration.VerifyChannel, 1);
    Run_Verify_Channel_Screen(host, host.in, KEY_ENTER);
    EXPECT_EQ(host.in.calibration.VerifyChannel, 0);
    EXPECT_SHOWN("Verify Cal: Ch A", 16, 1);
}

// The verify line: the letter, the resistivity (always the automatic prefix), a space, the
// Celsius temperature with the prefix of the channel's temperature measurement.
struct Verify_Line {
    char letter;
    double resistivityMega;  // the number shown before "Mo"
    std::string temperature; // from index 9 on
};

Verify_Line Read_Verify_Line(Fake_Host& host) {
    const std::string line(Display_Text(host.in.display));
    EXPECT_EQ(line.substr(6, 3), "Mo ") << line;
    return Verify_Line{line[0], std::stod(line.substr(1, 5)), line.substr(9)};
}

TEST(VerifyReadingsScreen, ShownWithinOneTickOnEitherChannel) {
    struct Case {
        const char* what;
        std::vector<int> channel;  // keys on screen 46
        char letter;
        std::string temperature;  // with the noise of the test's first second
    };
    // Measurement 2 shows no prefix, measurement 4 kilo: 25 degrees is 0.025 K, and the
    // prefix letter is the character the degree sign replaces. Measurement 3 asks for
    // micro, but the resistivity always takes the automatic prefix.
    const auto prefixes = [](UnitSetupRecord& u) {
        u.measPrefix[2] = 0;
        u.measPrefix[3] = 2;
        u.measPrefix[4] = 5;
    };
    const std::vector<Case> cases = {
        {"channel A", {}, 'A', "\xB0" "C"},
        {"channel B", {UP}, 'B', "0.025\xB0o"},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, prefixes, TO_VERIFY);
        Press_All(host, c.channel);
        Press_All(host, {OK});
        EXPECT_EQ(Sim(host).VerifyActive, 1) << c.what;
        EXPECT_EQ(Current_Screen(host), SCREEN_VERIFY_READINGS) << c.what;
        Tick(host);
        const double e = 1.0 + 0.005 * Draw_Noise(host);
        EXPECT_DOUBLE_EQ(Sim(host).VerifyReading1, 1.818e7 * e) << c.what;
        EXPECT_DOUBLE_EQ(Sim(host).VerifyReading2, 25.0 * e) << c.what;
        const Verify_Line line = Read_Verify_Line(host);
        EXPECT_EQ(line.letter, c.letter) << c.what;
        EXPECT_NEAR(line.resistivityMega, Sim(host).VerifyReading1 / 1e6, 0.006) << c.what;
        if (c.letter == 'A') {
            EXPECT_NEAR(std::stod(line.temperature.substr(0, 5)), Sim(host).VerifyReading2, 0.006) << c.what;
            EXPECT_EQ(line.temperature.substr(5), c.temperature) << c.what;
        } else {
            EXPECT_EQ(line.temperature, c.temperature) << c.what;
        }
        EXPECT_EQ(Now_Shown(host).cursor, 0) << c.what;
    }
}

TEST(VerifyReadingsScreen, TheMainMenusVerifyLeadsToTheSameLine) {
    Fake_Host host;
    // "Verify Calibrate" is entry 11 of the main menu; channel B there.
    Start_With(host, nullptr, {KEY_MENUS, DN, DN, DN, DN, OK, UP, OK});
    ASSERT_EQ(Current_Screen(host), SCREEN_VERIFY_READINGS);
    Tick(host);
    EXPECT_EQ(Display_Text(host.in.display)[0], 'B');
    EXPECT_NEAR(Read_Verify_Line(host).resistivityMega, Sim(host).VerifyReading1 / 1e6, 0.006);
}

TEST(VerifyReadingsScreen, RefreshedEveryTickUntilAnArrowFreezesIt) {
    Fake_Host host;
    Start_With(host, nullptr, TO_VERIFY);
    Press_All(host, {OK});
    std::vector<double> readings;
    for (int t = 0; t < 3; ++t) {
        Tick(host);
        readings.push_back(Sim(host).VerifyReading1);
        EXPECT_EQ(Display_Text(host.in.display)[0], 'A');
    }
    EXPECT_TRUE(readings[0] != readings[1] || readings[1] != readings[2]) << "the noise moves the readings";

    const std::string frozen(Display_Text(host.in.display));
    for (const int arrow : {UP, RT, DN, LT}) {
        Press_All(host, {arrow});
        EXPECT_EQ(Sim(host).VerifyActive, 0);
        Tick(host);
        Tick(host);
        EXPECT_EQ(std::string(Display_Text(host.in.display)), frozen);
        EXPECT_EQ(Current_Screen(host), SCREEN_VERIFY_READINGS);
        EXPECT_EQ(host.in.menus.InMenus, 1);
    }

    Press_All(host, {OK});
    EXPECT_SHOWN(" Exiting Menus ", 0, 0);
    EXPECT_EQ(host.in.menus.InMenus, 0);
}

TEST(VerifyReadingsScreen, AnyOtherKeyLeavesTheMenus) {
    for (const int key : {OK, KEY_MEASURE, KEY_CALIBRATE, 0}) {
        Fake_Host host;
        Start_With(host, nullptr, TO_VERIFY);
        Press_All(host, {OK});
        Tick(host);
        Press_All(host, {key});
        EXPECT_SHOWN(" Exiting Menus ", 0, 0);
        EXPECT_EQ(host.in.menus.InMenus, 0) << key;
    }
}

TEST(VerifyReadingsScreen, AfterAMeterCalibrationShowsTheFixedResistances) {
    Fake_Host host;
    // A meter calibration of "Res Hi" left at its second reading: the meter mode and its
    // second point stay in force.
    Start_With(host, nullptr, {KEY_CALIBRATE, UP, UP, OK, OK, OK, OK, OK, OK, OK, OK});
    ASSERT_EQ(host.in.calibration.CalMeterPoint2, 1);
    Press_All(host, {KEY_MEASURE, OK});
    Press_All(host, TO_VERIFY);
    Press_All(host, {OK});
    Tick(host);
    EXPECT_EQ(Sim(host).VerifyReading1, 3.9992e6);
    EXPECT_EQ(Sim(host).VerifyReading2, 1000.0);
    // 1000 degrees without a prefix does not fit the temperature's width: the star text.
    EXPECT_EQ(std::string(Display_Text(host.in.display)), "A3.999Mo *****\xB0" "C");
}

}  // namespace
}  // namespace m47
