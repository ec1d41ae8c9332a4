/*
 * Drives the calibration menus by key presses and panel ticks, comparing the display, the
 * calibration state and the sensorCal constants in the unit's record. A run goes from channel to
 * item, reference, live reading, Done and the question about a second point, then to Save Changes.
 * A tick has to fall on the reading screen to produce a value, and OK then takes it. Later tests
 * set the points directly and call Compute_Cal_Factors, the arithmetic in which the menu runs end,
 * and the last one mixes random keys and ticks on random records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "menus/calibration_screens.h"
#include "menus/engine.h"
#include "screen_test_support.h"
#include "shell/cycle.h"
#include "sim/simulate.h"

namespace m47 {
namespace {

using namespace m47::test;

// Returned by reference, like the simulation state below, so that tests can write the state as
// well as read it; Compute sets its points this way.
Calibration_State& Cal(Fake_Host& host) { return host.in.calibration; }
Sim_State& Sim(Fake_Host& host) { return host.in.sim; }

const Shown EXITING{" Exiting Menus ", 0, 0};

const std::vector<int> TO_SENSOR{KEY_CALIBRATE, OK};
// Two UP steps are needed because the analog entry lies between sensor and meter.
const std::vector<int> TO_METER{KEY_CALIBRATE, UP, UP, OK};

// The first list is copied, so TO_SENSOR and TO_METER can be extended again and again without
// growing.
std::vector<int> Then(std::vector<int> keys, std::initializer_list<int> more) {
    keys.insert(keys.end(), more);
    return keys;
}

// One panel tick, a second after the one before.
void Tick(Fake_Host& host) {
    // The clock moves before the tick because the noise in a reading depends on the second: with
    // the clock standing still, the tick would repeat the last factor.
    host.clockMs += 1000;
    host.Send_Panel_Tick();
}

// ---- the lines of each step ------------------------------------------------------------------

TEST(CalChannelScreens, Lines) {
    Run_Screen_Cases(TO_SENSOR, {
        {"sensor, entered on A", {}, {"Cal Sensor Ch A ", 15, 1}},
        {"UP to B", {UP}, {"Cal Sensor Ch B ", 15, 1}},
        {"DOWN to B", {DN}, {"Cal Sensor Ch B ", 15, 1}},
        {"RIGHT and LEFT back to A", {RT, LT}, {"Cal Sensor Ch A ", 15, 1}},
        {"OK goes to the item", {OK}, {"Cal Ch A #1: Res", 14, 3}},
        {"channel B labels the item", {UP, OK}, {"Cal Ch B #1: Res", 14, 3}},
        {"a function key leaves the menus", {KEY_MEASURE}, EXITING},
        {"the code 0 too", {0}, EXITING},
    });
    Run_Screen_Cases(TO_METER, {
        {"meter, entered on A", {}, {"Cal Meter  Ch A ", 15, 1}},
        {"LEFT to B", {LT}, {"Cal Meter  Ch B ", 15, 1}},
        {"OK goes to the item", {OK}, {"Cal A #1: Res Hi", 11, 6}},
        {"a function key leaves the menus", {KEY_OUTPUTS}, EXITING},
    });
}

TEST(CalItemScreens, Lines) {
    // The literals are split after \xB0 because a hex escape swallows the hex digits that follow
    // it, and F and C are hex digits.
    Run_Screen_Cases(Then(TO_SENSOR, {OK}), {
        {"UP to oF with the degree sign", {UP}, {"Cal Ch A #1: \xB0" "F ", 14, 3}},
        {"then oC", {UP, UP}, {"Cal Ch A #1: \xB0" "C ", 14, 3}},
        {"then Con", {UP, UP, UP}, {"Cal Ch A #1: Con", 14, 3}},
        {"past Con wraps to Res", {UP, UP, UP, UP}, {"Cal Ch A #1: Res", 14, 3}},
        {"DOWN from Res wraps to Con", {DN}, {"Cal Ch A #1: Con", 14, 3}},
        {"RIGHT and LEFT change nothing", {UP, RT, LT}, {"Cal Ch A #1: \xB0" "F ", 14, 3}},
        {"OK offers the reference", {OK}, {"A Res   =18.180M", 10, 1}},
        {"a function key asks to save", {KEY_RELAYS}, SAVE_CHANGES},
    });
    // The meter has three items against the sensor's four, so UP wraps one step earlier, from Res
    // Lo.
    Run_Screen_Cases(Then(TO_METER, {OK}), {
        {"UP to Temp", {UP}, {"Cal A #1: Temp ", 11, 6}},
        {"then Res Lo", {UP, UP}, {"Cal A #1: Res Lo", 11, 6}},
        {"past Res Lo wraps to Res Hi", {UP, UP, UP}, {"Cal A #1: Res Hi", 11, 6}},
        {"DOWN from Res Hi wraps to Res Lo", {DN}, {"Cal A #1: Res Lo", 11, 6}},
        {"OK offers the reference", {OK}, {"A Res Hi=100.00K", 10, 1}},
        {"the code 0 asks to save", {0}, SAVE_CHANGES},
    });
}

TEST(CalReferenceScreens, OfferedValues) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        const char* line;
    };
    // The sensor offers the same reference for both points, while the meter changes to another
    // resistor: 100.00K then 4.0000M on Res Hi, 1.0000K then 1.4000K on Temp, 20.000K then 1.0000K
    // on Res Lo.
    const std::vector<Case> cases = {
        {"sensor Res", Then(TO_SENSOR, {OK, OK}), "A Res   =18.180M"},
        {"sensor oF", Then(TO_SENSOR, {OK, UP, OK}), "A \xB0" "F    =75.000_"},
        {"sensor oC on channel B", Then(TO_SENSOR, {UP, OK, UP, UP, OK}), "B \xB0" "C    =25.000_"},
        {"sensor Con", Then(TO_SENSOR, {OK, DN, OK}), "A Con   =0.0550m"},
        {"meter Res Hi", Then(TO_METER, {OK, OK}), "A Res Hi=100.00K"},
        {"meter Temp", Then(TO_METER, {OK, UP, OK}), "A  Temp =1.0000K"},
        {"meter Res Lo on channel B", Then(TO_METER, {DN, OK, DN, OK}), "B Res Lo=20.000K"},
        // Point 2: OK on the reading and on "Done", then "Yes".
        {"sensor Res, point 2", Then(TO_SENSOR, {OK, OK, OK, OK, OK, OK}), "A Res   =18.180M"},
        {"sensor oC, point 2", Then(TO_SENSOR, {OK, UP, UP, OK, OK, OK, OK, OK}), "A \xB0" "C    =25.000_"},
        {"meter Res Hi, point 2", Then(TO_METER, {OK, OK, OK, OK, OK, OK}), "A Res Hi=4.0000M"},
        {"meter Temp, point 2", Then(TO_METER, {OK, UP, OK, OK, OK, OK, OK}), "A  Temp =1.4000K"},
        {"meter Res Lo, point 2", Then(TO_METER, {OK, DN, OK, OK, OK, OK, OK}), "A Res Lo=1.0000K"},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, c.keys);
        EXPECT_EQ(Now_Shown(host), Padded(Shown{c.line, 10, 1})) << c.what;
    }
}

TEST(CalReferenceScreens, Editing) {
    // Columns count from 1: the number fills 10 to 15, the prefix sits at 16, and the cursor runs
    // round that range. In character codes the minus sign (45) comes right below the point (46),
    // but DOWN passes over it and puts a 9 there, which gives 189180M.
    Run_Screen_Cases(Then(TO_SENSOR, {OK, OK}), {
        {"RIGHT moves along the digits", {RT, RT}, {"A Res   =18.180M", 12, 1}},
        {"past the last digit to the prefix", {RT, RT, RT, RT, RT, RT}, {"A Res   =18.180M", 16, 1}},
        {"LEFT from the first digit to the prefix", {LT}, {"A Res   =18.180M", 16, 1}},
        {"RIGHT from the prefix to the first digit", {LT, RT}, {"A Res   =18.180M", 10, 1}},
        {"LEFT from the prefix to the last digit", {LT, LT}, {"A Res   =18.180M", 15, 1}},
        {"UP on a digit", {UP}, {"A Res   =28.180M", 10, 1}},
        {"DOWN on the point skips the minus sign", {RT, RT, DN}, {"A Res   =189180M", 12, 1}},
        {"prefix UP from M wraps to u", {LT, UP}, {"A Res   =18.180u", 16, 1}},
        {"prefix DOWN from M to K", {LT, DN}, {"A Res   =18.180K", 16, 1}},
        {"OK shows the reading prompt", {OK}, {"A=          OK?", 13, 3}},
        {"a function key asks to save", {KEY_SETPOINT}, SAVE_CHANGES},
    });
}

TEST(CalReferenceScreens, TheEditedReferenceIsStoredByAnyLeavingKey) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // on screen 38
        double ref1;
        int screen;
    };
    // The prefix is multiplied into the stored value: UP makes 18.180M into 28.180M, then LT and
    // DN turn M into K, so 28.18 * 1000 is kept. In the last case RT reaches the second digit
    // first, and UP gives 19.180M.
    const std::vector<Case> cases = {
        {"as offered", {OK}, 18.18 * 1000000, SCREEN_CAL_READING},
        {"a digit and the prefix", {UP, LT, DN, OK}, 28.18 * 1000, SCREEN_CAL_READING},
        {"left by a function key", {RT, UP, KEY_MENUS}, 19.18 * 1000000, SCREEN_SAVE_CHANGES},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, Then(TO_SENSOR, {OK, OK}));
        Press_All(host, c.keys);
        EXPECT_DOUBLE_EQ(Cal(host).CalRef1, c.ref1) << c.what;
        EXPECT_EQ(Current_Screen(host), c.screen) << c.what;
    }
}

TEST(CalReferenceScreens, PointTwoHasItsOwnEntryAndLeavesReferenceOneAlone) {
    Fake_Host host;
    // Reference 1 edited to 28.180 M, then "Yes" for a second point.
    Start_With(host, nullptr, Then(TO_SENSOR, {OK, OK, UP, OK, OK, OK, OK}));
    EXPECT_SHOWN("A Res   =18.180M", 10, 1);
    // DN turns the leading 1 of the freshly offered 18.180M into 0, so 08.180M is stored as 8.18
    // million. Had the edit of point 1 carried over, the line would have started from 28.180M.
    Press_All(host, {DN, OK});
    EXPECT_DOUBLE_EQ(Cal(host).CalRef2, 8.18 * 1000000);
    EXPECT_DOUBLE_EQ(Cal(host).CalRef1, 28.18 * 1000000);
    EXPECT_EQ(Cal(host).CalPoint2, 1);
    EXPECT_EQ(Cal(host).CalMeterPoint2, 0) << "only the meter reads other resistors at point 2";
}

// ---- the live reading ----------------------------------------------------------------------

TEST(CalReadingScreen, PromptAndLiveReading) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_SENSOR, {OK, OK, OK}));
    EXPECT_SHOWN("A=          OK?", 13, 3);
    EXPECT_EQ(Sim(host).CalLiveReading, 1);
    EXPECT_EQ(Sim(host).CycleCountdown, -1) << "the next tick computes the reading";

    for (int t = 0; t < 3; ++t) {
        Tick(host);
        // Asking for the noise after the tick gives the factor the reading used, because the clock
        // has not moved since.
        const double e = 1.0 + 0.005 * Draw_Noise(host);
        EXPECT_DOUBLE_EQ(Sim(host).CalReading, 1.818e7 * e) << t;
        const std::string line(Display_Text(host.in.display));
        EXPECT_EQ(line.substr(0, 3), "A= ");
        // The number is shown with two decimals, so rounding accounts for up to 0.005 and the
        // limit of 0.006 leaves a little room. Index 3 of the string is display column 4.
        EXPECT_NEAR(std::stod(line.substr(3, 5)), Sim(host).CalReading / 1e6, 0.006) << line;
        EXPECT_EQ(line.substr(8, 7), "Mo  OK?") << "the reading from column 4, the prompt kept";
        EXPECT_EQ(Now_Shown(host).cursor, 13);
        EXPECT_EQ(Now_Shown(host).blink, 3);
    }

    Press_All(host, {DN});
    // An arrow redraws the bare prompt, so the number is gone until the next tick writes it again
    // beside the new answer.
    EXPECT_SHOWN("A=          No?", 13, 3);
    EXPECT_EQ(Sim(host).CalLiveReading, 1) << "an arrow keeps the reading live";
    Tick(host);
    EXPECT_EQ(std::string(Display_Text(host.in.display)).substr(8, 7), "Mo  No?");
    Press_All(host, {RT});
    EXPECT_SHOWN("A=          OK?", 13, 3);
}

TEST(CalReadingScreen, LeavingStopsTheLiveReading) {
    struct Case {
        const char* what;
        int key;
        Shown shown;
    };
    const std::vector<Case> cases = {
        {"OK takes the point", OK, {"Done, press OK", 13, 2}},
        {"a function key asks to save", KEY_CALIBRATE, SAVE_CHANGES},
        {"the code 0 too", 0, SAVE_CHANGES},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, Then(TO_SENSOR, {OK, OK, OK}));
        Tick(host);
        Press_All(host, {c.key});
        EXPECT_EQ(Now_Shown(host), Padded(c.shown)) << c.what;
        EXPECT_EQ(Sim(host).CalLiveReading, 0) << c.what;
        const double taken = Sim(host).CalReading;
        // This tick falls in a new second, so a reading that was still being computed would get
        // other noise and fail the exact comparison.
        Tick(host);
        EXPECT_EQ(Sim(host).CalReading, taken) << c.what << ": no reading after leaving";
    }
}

// "No?" on the reading screen does not reject the point: OK takes the latest reading under either
// prompt. Two ticks are run so that the second reading, not the first, must be the one taken.
TEST(CalDoneScreen, TakesTheLastReadingWhicheverPromptWasShown) {
    for (const bool answeredNo : {false, true}) {
        Fake_Host host;
        Start_With(host, nullptr, Then(TO_SENSOR, {OK, OK, OK}));
        if (answeredNo) Press_All(host, {UP});
        Tick(host);
        Tick(host);
        const double reading = Sim(host).CalReading;
        // Proves that the ticks produced a real reading near 1.818e7; without it, two values both
        // left at 0 would pass the comparison below.
        ASSERT_GT(reading, 1.8e7);
        Press_All(host, {OK});
        EXPECT_EQ(Cal(host).CalMeas1, reading) << "No? " << answeredNo;
        EXPECT_SHOWN("Done, press OK", 13, 2);
        Press_All(host, {UP, LT});
        EXPECT_SHOWN("Done, press OK", 13, 2);
        Press_All(host, {OK});
        EXPECT_SHOWN("Do point #2? Yes", 14, 3);
    }
}

TEST(CalPoint2Screen, Lines) {
    Run_Screen_Cases(Then(TO_SENSOR, {OK, OK, OK, OK, OK}), {
        {"entered on Yes", {}, {"Do point #2? Yes", 14, 3}},
        {"UP to No", {UP}, {"Do point #2? No ", 14, 3}},
        {"DOWN to No", {DN}, {"Do point #2? No ", 14, 3}},
        {"RIGHT and LEFT back to Yes", {RT, LT}, {"Do point #2? Yes", 14, 3}},
        {"Yes leads to reference 2", {OK}, {"A Res   =18.180M", 10, 1}},
        {"No computes and asks to save", {UP, OK}, SAVE_CHANGES},
    });
}

// ---- whole calibrations ----------------------------------------------------------------------

// The default constants, before any calibration.
constexpr double DEFAULT_CAL[9] = {0, 0.1, 1.0, 0.1, 1.0, 0, 0, 0, 0};

// Runs one point from the reading screen: one tick for the reading, OK to take it, OK on
// "Done"; returns the reading taken.
double Take_Point(Fake_Host& host) {
    // The caller must already be on the reading screen. After point 1 the second OK leads to the
    // question about point 2; after point 2 it leads through the computation to Save Changes,
    // where one more OK would answer Yes.
    EXPECT_EQ(Current_Screen(host), SCREEN_CAL_READING);
    Tick(host);
    const double reading = Sim(host).CalReading;
    Press_All(host, {OK, OK});
    return reading;
}

// In sensorCal the multipliers sit at 1 to 4 and the adders at 5 to 8, each adder four places
// above its multiplier. One point scales a single multiplier, chosen by the item and not by the
// channel, so the other seven constants are compared with their defaults too.
TEST(SensorCalibration, OnePointOnEachItem) {
    struct Case {
        const char* what;
        std::vector<int> channelAndItem;  // keys on screens 36 and 37, the final OK included
        char channel;
        int measurement;
        bool readingOverReference;
    };
    const std::vector<Case> cases = {
        {"Res on channel A", {OK, OK}, 'A', 1, true},
        {"Res on channel B changes measurement 1 too", {UP, OK, OK}, 'B', 1, true},
        {"oF", {OK, UP, OK}, 'A', 4, false},
        {"oC on channel B", {DN, OK, UP, UP, OK}, 'B', 2, false},
        {"Con by the same rule as Res", {OK, DN, OK}, 'A', 1, true},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, TO_SENSOR);
        Press_All(host, c.channelAndItem);
        EXPECT_EQ(Display_Text(host.in.display)[0], c.channel) << c.what;
        Press_All(host, {OK});  // the offered reference
        EXPECT_EQ(Display_Text(host.in.display).substr(0, 2), std::string(1, c.channel) + "=") << c.what;
        const double reading = Take_Point(host);
        Press_All(host, {UP, OK});  // "No"
        EXPECT_EQ(Now_Shown(host), Padded(SAVE_CHANGES)) << c.what;

        const double ref = Cal(host).CalRef1;
        // For a reading 1 % above its reference, Res and Con take 0.1 to 0.101, while oC takes 1.0
        // to about 0.990. The two directions differ because the resistivity constant acts as a
        // divisor and the temperature ones as factors.
        const double f = c.readingOverReference ? reading / ref : ref / reading;
        for (int i = 1; i <= 8; ++i) {
            const double want = (i == c.measurement) ? DEFAULT_CAL[i] * f : DEFAULT_CAL[i];
            EXPECT_DOUBLE_EQ(Record(host).sensorCal[i], want) << c.what << ", constant " << i;
        }
    }
}

// Multiplying the constant by reading / reference divides the next reading by that same factor,
// which brings it back to 1.818e7 as long as the noise is unchanged.
TEST(SensorCalibration, OnePointResBringsTheReadingOntoItsReference) {
    Fake_Host host;
    Start_With(host, [](UnitSetupRecord& u) {
        u.measUnit[1] = 0;  // resistivity with the automatic prefix, one reading per line
        u.measPrefix[1] = 1;
        u.twoPerLine = 0;
    }, TO_SENSOR);
    Press_All(host, {OK, OK, OK});
    Take_Point(host);
    EXPECT_NE(Cal(host).CalMeas1, 1.818e7) << "the noise moved the reading off the reference";
    Press_All(host, {UP, OK, OK});  // "No", then "Save Changes Yes"
    EXPECT_EQ(host.in.menus.InMenus, 0);

    // Within the same second the noise is the one of the reading taken.
    EXPECT_NEAR(Simulate_Cal_Reading(host, host.in.setup.UnitSetup, host.in.calibration, 0), 1.818e7, 1e-6);
    // The cycle is called directly and not through Tick, which would move the clock on and draw
    // another noise factor, so the line would no longer have to read 18.18.
    Sim(host).CycleCountdown = 0;
    Run_Measurement_Cycle(host, host.in);
    EXPECT_EQ(std::string(Display_Text(host.in.display)), "  A 18.18 Mo-cm ");
}

// Two points of the meter, with the references offered, on each item. The expected
// constants are the straight line through (reading 1, reference 1), (reading 2, reference 2).
TEST(MeterCalibration, TwoPointsWithTheFixedResistors) {
    struct Case {
        const char* what;
        std::vector<int> item;  // keys on screen 50, the final OK included
        int measurement;
        double meas1, meas2, ref1, ref2;
        bool inverted;
    };
    // The readings can be compared exactly because the meter's resistors are read without noise.
    // Temp has the slope 400 / 12997.2 = 0.030776 and the adder 1000 - 30.776 = 969.224, stored at
    // 4 and 8. Res Lo has 19000 / 18996 = 1.000211 and an adder of about -0.2106, stored at 2 and
    // 6.
    const std::vector<Case> cases = {
        {"Res Hi", {OK}, 1, 99800.0, 3.9992e6, 100000.0, 4000000.0, true},
        {"Temp", {UP, OK}, 4, 1000.0, 13997.2, 1000.0, 1400.0, false},
        {"Res Lo", {DN, OK}, 2, 19996.0, 1000.0, 20000.0, 1000.0, false},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, Then(TO_METER, {OK}));
        Press_All(host, c.item);
        // Accepts the offered reference, which opens the reading screen that Take_Point requires.
        Press_All(host, {OK});
        EXPECT_EQ(Take_Point(host), c.meas1) << c.what;
        Press_All(host, {OK});  // "Yes"
        EXPECT_EQ(Cal(host).CalMeterPoint2, 1) << c.what;
        Press_All(host, {OK});
        EXPECT_EQ(Take_Point(host), c.meas2) << c.what;
        // Entering screen 44 after point 2 computed and moved on.
        EXPECT_EQ(Now_Shown(host), Padded(SAVE_CHANGES)) << c.what;

        // The adder is formed with the plain slope; for Res Hi the inversion touches the stored
        // multiplier and nothing else.
        const double h = (c.ref2 - c.ref1) / (c.meas2 - c.meas1);
        const double adder = c.ref1 - c.meas1 * h;
        EXPECT_DOUBLE_EQ(Record(host).sensorCal[c.measurement], c.inverted ? 1.0 / h : h) << c.what;
        EXPECT_DOUBLE_EQ(Record(host).sensorCal[c.measurement + 4], adder) << c.what;
        for (int i = 1; i <= 8; ++i) {
            if (i == c.measurement || i == c.measurement + 4) continue;
            EXPECT_EQ(Record(host).sensorCal[i], DEFAULT_CAL[i]) << c.what << ", constant " << i;
        }
    }
}

TEST(MeterCalibration, ResHiGivesTheWorkedConstants) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_METER, {OK, OK, OK}));
    Take_Point(host);
    Press_All(host, {OK, OK});
    Take_Point(host);
    // Here 3900000 / 3899400 = 1.00015387, stored inverted as 0.999846, and the adder is 100000 -
    // 99800 * 1.00015387 = 184.64. Two points replace the default 0.1 outright instead of scaling
    // it.
    const double h = (4000000.0 - 100000.0) / (3.9992e6 - 99800.0);
    EXPECT_DOUBLE_EQ(Record(host).sensorCal[1], 1.0 / h);
    EXPECT_DOUBLE_EQ(Record(host).sensorCal[5], 100000.0 - 99800.0 * h);
    EXPECT_NEAR(Record(host).sensorCal[1], 0.999846, 1e-6);
    EXPECT_NEAR(Record(host).sensorCal[5], 184.64, 0.01);

    // The mode and the point stay after the calibration, for the cycle and the verify line.
    Press_All(host, {OK});
    // A tick after the menus have closed shows that running the instrument does not clear the two
    // flags either.
    Tick(host);
    EXPECT_EQ(Cal(host).CalMeterMode, 1);
    EXPECT_EQ(Cal(host).CalMeterPoint2, 1);
    // Entering either channel screen starts afresh.
    Press_All(host, TO_SENSOR);
    EXPECT_EQ(Cal(host).CalMeterMode, 0);
    EXPECT_EQ(Cal(host).CalMeterPoint2, 0);
}

TEST(MeterCalibration, OnePointResHi) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_METER, {OK, OK, OK}));
    Take_Point(host);
    // DN turns Yes to No, so one point is computed: it scales the default, 0.1 * 0.998 = 0.0998,
    // and leaves the adder at 0.
    Press_All(host, {DN, OK});
    EXPECT_DOUBLE_EQ(Record(host).sensorCal[1], 0.1 * (99800.0 / 100000.0));
    EXPECT_EQ(Record(host).sensorCal[5], 0.0);
}

// Equal readings would divide by zero and equal references would give a flat line. In both cases
// the constants keep their defaults and the menu still goes on to Save Changes.
TEST(SensorCalibration, TwoPointsThatCannotMakeALineChangeNothing) {
    struct Case {
        const char* what;
        std::vector<int> ref2Keys;  // on screen 45, before OK
        bool tickBetweenPoints;     // a new second: a new noise factor
    };
    const std::vector<Case> cases = {
        {"equal readings (one second), references apart", {UP}, false},
        {"equal references, readings apart", {}, true},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, Then(TO_SENSOR, {OK, OK, OK}));
        const double first = Take_Point(host);
        Press_All(host, {OK});  // "Yes"
        Press_All(host, c.ref2Keys);
        Press_All(host, {OK});
        if (!c.tickBetweenPoints) host.clockMs -= 1000;  // the next tick falls in the same second
        const double second = Take_Point(host);
        // These two checks confirm that each case sets up what it names: the readings agree when
        // the second is shared, and the references agree when the offered value is kept.
        EXPECT_EQ(first == second, !c.tickBetweenPoints) << c.what;
        EXPECT_EQ(Cal(host).CalRef1 == Cal(host).CalRef2, c.tickBetweenPoints) << c.what;
        EXPECT_EQ(Now_Shown(host), Padded(SAVE_CHANGES)) << c.what;
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(Record(host).sensorCal[i], DEFAULT_CAL[i]) << c.what << ", " << i;
    }
}

TEST(SensorCalibration, LeavingOnTheWayComputesNothing) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // after the way in to screen 36
        Shown shown;
    };
    // From the channel screen, five OKs reach the question, six reference 2, seven the second
    // reading and eight the second Done. Leaving from the question closes the menus directly,
    // while the other screens listed here ask to save first, though no constant has changed yet.
    const std::vector<Case> cases = {
        {"a function key on the question", {OK, OK, OK, OK, OK, KEY_MEASURE}, EXITING},
        {"the code 0 on the question", {OK, OK, OK, OK, OK, UP, 0}, EXITING},
        {"a function key on Done", {OK, OK, OK, OK, KEY_SETPOINT}, SAVE_CHANGES},
        {"a function key on reference 2", {OK, OK, OK, OK, OK, OK, KEY_RELAYS}, SAVE_CHANGES},
        {"a function key on the second reading", {OK, OK, OK, OK, OK, OK, OK, KEY_MENUS}, SAVE_CHANGES},
        {"a function key on the second Done", {OK, OK, OK, OK, OK, OK, OK, OK, KEY_MENUS}, SAVE_CHANGES},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, TO_SENSOR);
        for (const int k : c.keys) {
            Press_All(host, {k});
            // Gives each point a fresh reading before the next key takes it or leaves the screen.
            if (Current_Screen(host) == SCREEN_CAL_READING) Tick(host);
        }
        EXPECT_EQ(Now_Shown(host), Padded(c.shown)) << c.what;
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(Record(host).sensorCal[i], DEFAULT_CAL[i]) << c.what << ", " << i;
    }
}

TEST(SensorCalibration, AFunctionKeyOnTheQuestionLeavesTheMenus) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_SENSOR, {OK, OK, OK}));
    Take_Point(host);
    Press_All(host, {UP, KEY_CALIBRATE});  // "No" shown, but not confirmed
    EXPECT_SHOWN(" Exiting Menus ", 0, 0);
    EXPECT_EQ(host.in.menus.InMenus, 0);
    EXPECT_EQ(Record(host).sensorCal[1], 0.1);
}

TEST(SensorCalibration, NoOnSaveChangesUndoesTheNewConstants) {
    Fake_Host host;
    Start_With(host, nullptr, Then(TO_SENSOR, {OK, OK, OK}));
    Take_Point(host);
    Press_All(host, {UP, OK});
    ASSERT_NE(Record(host).sensorCal[1], 0.1);
    // This UP and OK answer the save question, not the one about point 2: the same two keys first
    // computed the constant and now put the old one back.
    Press_All(host, {UP, OK});
    EXPECT_EQ(Record(host).sensorCal[1], 0.1);
}

TEST(CalItem, RememberedAcrossCalibrationsAndModes) {
    struct Case {
        const char* what;
        std::vector<int> before;  // a calibration left at "Save Changes", then saved
        std::vector<int> after;   // the way to an item screen
        Shown shown;
    };
    // Both modes share one item index. Meter Res Lo is 2, which the sensor shows as oC; sensor Con
    // is 3, one past the meter's last item, so the meter starts again at 0, Res Hi.
    const std::vector<Case> cases = {
        {"meter Res Lo, then the sensor offers oC", Then(TO_METER, {OK, DN, OK, OK}), Then(TO_SENSOR, {OK}),
         {"Cal Ch A #1: \xB0" "C ", 14, 3}},
        {"sensor Con, then the meter wraps it to Res Hi", Then(TO_SENSOR, {OK, DN, OK, OK}), Then(TO_METER, {OK}),
         {"Cal A #1: Res Hi", 11, 6}},
        {"sensor oF, then the sensor again", Then(TO_SENSOR, {OK, UP, OK, OK}), Then(TO_SENSOR, {OK}),
         {"Cal Ch A #1: \xB0" "F ", 14, 3}},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_With(host, nullptr, c.before);
        Press_All(host, {KEY_MEASURE});  // leaves the reading screen, asks to save
        Press_All(host, {OK});
        ASSERT_EQ(host.in.menus.InMenus, 0) << c.what;
        Press_All(host, c.after);
        EXPECT_EQ(Now_Shown(host), Padded(c.shown)) << c.what;
    }
}

// ---- the computation's rules -----------------------------------------------------------------

struct Points {
    // Sensor items count 0 Res, 1 oF, 2 oC, 3 Con and lead to measurements 1, 4, 2 and 1.
    int item;
    // With 0 the factor comes from meas1 and ref1; with 1 a line is laid through both points.
    int point2;
    double meas1, ref1, meas2, ref2;
};

// Goes round the screens and ticks so that a test can feed in zeros, infinities, NaN and item
// numbers that the menus do not offer.
void Compute(Fake_Host& host, const Points& p) {
    Calibration_State& c = Cal(host);
    c.CalItem = p.item;
    c.CalPoint2 = p.point2;
    c.CalMeas1 = p.meas1;
    c.CalRef1 = p.ref1;
    c.CalMeas2 = p.meas2;
    c.CalRef2 = p.ref2;
    Compute_Cal_Factors(host.in);
}

TEST(ComputeCalFactors, OnePointZeroAndNotANumber) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Points points;
        int measurement;
        double expected;
    };
    // A factor of 0 is replaced by 1, which leaves the constant as it was, and a NaN factor is
    // dropped, but an infinite one goes into the record. An ordinary case is Con: 2 / 4 = 0.5
    // takes 0.1 to 0.05.
    const std::vector<Case> cases = {
        {"Res reading 0: factor 0 becomes 1", {0, 0, 0.0, 1.818e7, 0, 0}, 1, 0.1},
        {"Res 0 / 0 is not a number: no change", {0, 0, 0.0, 0.0, 0, 0}, 1, 0.1},
        {"Res reference 0: the infinite factor is stored", {0, 0, 5.0, 0.0, 0, 0}, 1, INF},
        {"oC reading 0: the infinite factor is stored", {2, 0, 0.0, 25.0, 0, 0}, 2, INF},
        {"oC reference 0: factor 0 becomes 1", {2, 0, 25.0, 0.0, 0, 0}, 2, 1.0},
        {"oF reading not a number: no change", {1, 0, NaN, 75.0, 0, 0}, 4, 1.0},
        {"Con reading over reference", {3, 0, 2.0, 4.0, 0, 0}, 1, 0.05},
        {"an unknown item calibrates measurement 1 as resistivity", {7, 0, 3.0, 6.0, 0, 0}, 1, 0.05},
        {"a negative item too", {-1, 0, 3.0, 6.0, 0, 0}, 1, 0.05},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_Fresh_Instrument(host);
        Compute(host, c.points);
        EXPECT_EQ(Record(host).sensorCal[c.measurement], c.expected) << c.what;
        EXPECT_EQ(Record(host).sensorCal[c.measurement + 4], 0.0) << c.what << ": the adder stays";
    }
}

TEST(ComputeCalFactors, TwoPointsThatGiveNoLine) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Points points;
    };
    // With one point an infinite factor is stored, but here the equal readings, (2 - 1) / 0, leave
    // the record alone. INF - INF is NaN, so two infinite readings end the same way, as does a
    // single NaN reading.
    const std::vector<Case> cases = {
        {"equal readings", {0, 1, 5.0, 1.0, 5.0, 2.0}},
        {"equal references", {2, 1, 5.0, 1.0, 6.0, 1.0}},
        {"two infinite readings: a difference that is not a number", {0, 1, INF, 1.0, INF, 2.0}},
        {"a reading not a number", {1, 1, NaN, 1.0, 3.0, 2.0}},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_Fresh_Instrument(host);
        Compute(host, c.points);
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(Record(host).sensorCal[i], DEFAULT_CAL[i]) << c.what << ", " << i;
    }
}

TEST(ComputeCalFactors, TwoPointLines) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Points points;
        int measurement;
        double multiplier, adder;
    };
    // For Con the slope (8 - 4) / (3 - 1) = 2 is stored as 0.5, while the adder uses the 2 itself:
    // 4 - 1 * 2 = 2. For the infinite reading, 10 / INF = 0 is replaced by 1 before the adder is
    // formed, which makes it 10 - 3 * 1 = 7.
    const std::vector<Case> cases = {
        {"oC: slope and offset replace both constants", {2, 1, 20.0, 25.0, 70.0, 75.0}, 2, 1.0, 5.0},
        {"oF: a slope of 2", {1, 1, 10.0, 20.0, 20.0, 40.0}, 4, 2.0, 0.0},
        {"Res: the slope is inverted", {0, 1, 10.0, 20.0, 20.0, 40.0}, 1, 0.5, 0.0},
        {"Con: inverted too", {3, 1, 1.0, 4.0, 3.0, 8.0}, 1, 0.5, 2.0},
        {"an infinite reading gives slope 0, which becomes 1", {2, 1, 3.0, 10.0, INF, 20.0}, 2, 1.0, 7.0},
    };
    for (const Case& c : cases) {
        Fake_Host host;
        Start_Fresh_Instrument(host);
        Compute(host, c.points);
        EXPECT_DOUBLE_EQ(Record(host).sensorCal[c.measurement], c.multiplier) << c.what;
        EXPECT_DOUBLE_EQ(Record(host).sensorCal[c.measurement + 4], c.adder) << c.what;
    }
}

// A tiny gap is not treated as equality: readings 1e-9 apart give a multiplier of about 1e9, and
// the adder follows as 0 - 1.0 * slope.
TEST(ComputeCalFactors, NearlyEqualReadingsGiveALargeSlopeThatIsStored) {
    Fake_Host host;
    Start_Fresh_Instrument(host);
    Compute(host, {2, 1, 1.0, 0.0, 1.0 + 1e-9, 1.0});
    // Worked out by the same subtraction and not written as 1e-9, because 1.0 + 1e-9 is rounded to
    // the nearest double and the slope carries that rounding.
    const double span = (1.0 + 1e-9) - 1.0;
    EXPECT_DOUBLE_EQ(Record(host).sensorCal[2], 1.0 / span);
    EXPECT_DOUBLE_EQ(Record(host).sensorCal[6], -1.0 / span);
    EXPECT_GT(Record(host).sensorCal[2], 9e8);
}

// ---- any record, any keys, ticks between them -------------------------------------------------

TEST(CalibrationWithAnyRecord, KeepsTheLineReadableThroughReadingsAndComputations) {
    constexpr int TICK = -1;  // a panel tick instead of a key
    // OK fills four of the sixteen places and the tick three, which helps runs get past the first
    // screens to readings and computations. MEASURE and 0 bring in the ways out.
    constexpr int KEYS[] = {KEY_CALIBRATE, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_OK, KEY_OK, KEY_OK,
                            KEY_UP,        KEY_DOWN, KEY_OK,  TICK,     TICK,     TICK,   KEY_MEASURE, 0};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Fake_Host host;
        Start_Fresh_Instrument(host);
        // The C++ standard fixes this engine's sequence, so the seed and step printed by a failure
        // are enough to repeat it.
        std::minstd_rand random(seed);
        UnitSetupRecord& u = Record(host);
        for (std::uint8_t& byte : Record_Bytes(u)) byte = static_cast<std::uint8_t>(random() & 0xFF);
        // Has to follow the random fill, which would otherwise overwrite it.
        u.lockout[0] = 0;
        for (int i = 0; i < 600; ++i) {
            const int key = KEYS[random() % std::size(KEYS)];
            if (key == TICK) Tick(host);
            else Handle_Panel_Key(host, host.in, key);
            if (host.in.menus.InMenus == 0) continue;  // the page is another module's
            const std::string line(Display_Text(host.in.display));
            ASSERT_TRUE(Is_Display_Text(line)) << "seed " << seed << " step " << i << ": \"" << line << '"';
            const Display_State& d = host.in.display;
            // With columns counted from 1, the last blinking one is CursorColumn + BlinkLength -
            // 1, and it may not pass 16. The item "Res" at column 14 with length 3 gives 17,
            // exactly the limit.
            ASSERT_LE(d.CursorColumn + d.BlinkLength, DISPLAY_COLUMNS + 1) << "seed " << seed << ": \"" << line << '"';
            // The last element of the line buffer has to remain the terminating zero, whatever the
            // random record made the screens print.
            ASSERT_EQ(Sim(host).ScreenLine.back(), 0);
        }
    }
}

}  // namespace
}  // namespace m47
