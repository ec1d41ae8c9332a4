#include <gtest/gtest.h>

#include <limits>

#include "menu_screen_fixture.h"
#include "menus/engine.h"
#include "menus/keys.h"

namespace m47 {
namespace {

using test::Line_Case;

// Positions of the screens in the Menus list.
constexpr int ENTRY_SENSOR_CAL = 1;
constexpr int ENTRY_AVERAGING = 3;
constexpr int ENTRY_COMPENSATION = 4;
constexpr int ENTRY_SET_TEMPERATURE = 5;
constexpr int ENTRY_DISPLAY = 6;

constexpr int UP = KEY_UP, DOWN = KEY_DOWN, RIGHT = KEY_RIGHT, LEFT = KEY_LEFT, OK = KEY_OK;

class ConfigScreens : public test::Menu_Screen_Test {};

// ---- 13 ---------------------------------------------------------------------------------------

TEST_F(ConfigScreens, SensorCalFieldsAndWrapping) {
    Expect_Lines(ENTRY_SENSOR_CAL, {
        {{}, "A Cell M=0.1000_", 1, 6},
        {{DOWN}, "B Temp M=1.0000_", 1, 6},
        {{DOWN, UP}, "A Cell M=0.1000_", 1, 6},
        {{UP, UP}, "B Cell M=0.1000_", 1, 6},
        {{RIGHT}, "A Cell M=0.1000_", 8, 1},
        {{RIGHT, RIGHT}, "A Cell M=0.1000_", 10, 1},         // the number from the left: first character
        {{LEFT}, "A Cell M=0.1000_", 16, 1},                 // from the sensor name to the prefix
        {{LEFT, LEFT}, "A Cell M=0.1000_", 15, 1},           // the number from the right: sixth character
        {{LEFT, RIGHT}, "A Cell M=0.1000_", 1, 6},           // from the prefix round to the name
        {{RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, "A Cell M=0.1000_", 15, 1},
        {{RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, "A Cell M=0.1000_", 16, 1},  // past the sixth
        {{RIGHT, RIGHT, LEFT}, "A Cell M=0.1000_", 8, 1},    // before the first character
        {{RIGHT, RIGHT, UP}, "A Cell M=1.1000_", 10, 1},
        {{RIGHT, RIGHT, DOWN}, "A Cell M=..1000_", 10, 1},  // at the first character 0 steps down to the point
        {{RIGHT, UP}, "A Cell A=0.0000_", 8, 1},             // the factor switch
        {{RIGHT, UP, DOWN}, "A Cell M=0.1000_", 8, 1},
        {{LEFT, UP}, "A Cell M=0.1000K", 16, 1},
        {{LEFT, DOWN}, "A Cell M=0.1000m", 16, 1},
    });
}

TEST_F(ConfigScreens, FactorSwitchStoresTheEditedMultiplier) {
    Open_Menu_Entry(ENTRY_SENSOR_CAL);
    Keys({RIGHT, RIGHT, RIGHT, RIGHT, UP});  // third character: "0.2000"
    EXPECT_EQ(Line(), "A Cell M=0.2000_");
    EXPECT_EQ(setup().sensorCal[1], 0.1) << "nothing is stored while the text is edited";
    Keys({LEFT, LEFT, LEFT});  // out of the number onto the 'M'
    EXPECT_EQ(in().display.CursorColumn, 8);
    Keys({UP});
    EXPECT_EQ(setup().sensorCal[1], 0.2);
    EXPECT_EQ(Line(), "A Cell A=0.0000_");
    setup().sensorCal[5] = 0.5;  // the adder shown is loaded again on the next switch
    Keys({DOWN});
    EXPECT_EQ(Line(), "A Cell M=0.2000_");
    EXPECT_EQ(setup().sensorCal[5], 0.0) << "switching back stored the adder's text";
}

TEST_F(ConfigScreens, SensorStepStoresTheNumberWithItsPrefix) {
    Open_Menu_Entry(ENTRY_SENSOR_CAL);
    Keys({LEFT, UP, RIGHT});  // prefix 'K', then round to the sensor name
    EXPECT_EQ(setup().sensorCal[1], 0.1);
    Keys({UP});
    EXPECT_DOUBLE_EQ(setup().sensorCal[1], 100.0);
    EXPECT_EQ(Line(), "A Temp M=1.0000_");
    Keys({DOWN});
    EXPECT_EQ(Line(), "A Cell M=100.00_") << "loaded again with the prefix that fits the stored value";
}

TEST_F(ConfigScreens, SensorCalStoresOnLeavingAndNotOnTimeOut) {
    struct Case {
        int leavingKey;
        bool stored;
    };
    for (const Case c : {Case{OK, true}, Case{KEY_MEASURE, true}, Case{0, true}, Case{-1, false}}) {
        Start_Fresh_Instrument(host);
        setup().sensorCal[1] = 0.123456;
        Open_Menu_Entry(ENTRY_SENSOR_CAL);
        Keys({RIGHT, RIGHT, UP});  // "1.1234"
        if (c.leavingKey >= 0) {
            Keys({c.leavingKey});
            EXPECT_EQ(in().menus.CurrentScreen, SCREEN_SAVE_CHANGES) << c.leavingKey;
            EXPECT_EQ(Line(), "Save Changes Yes");
        } else {
            for (int t = 0; t < 241; ++t) Run_Measurement_Cycle(host);
            EXPECT_EQ(in().menus.InMenus, 0);
        }
        EXPECT_DOUBLE_EQ(setup().sensorCal[1], c.stored ? 1.1234 : 0.123456) << c.leavingKey;
    }
}

TEST_F(ConfigScreens, SensorCalOfAValueTooLargeToShow) {
    setup().sensorCal[1] = std::numeric_limits<double>::infinity();
    setup().sensorCal[2] = -1e300;
    Open_Menu_Entry(ENTRY_SENSOR_CAL);
    EXPECT_EQ(Line(), test::Padded("A Cell M=infM"));
    Keys({RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, UP});  // beyond the text: the cursor moves, nothing is written
    EXPECT_EQ(Line(), test::Padded("A Cell M=infM"));
    EXPECT_EQ(in().display.CursorColumn, 13);
    Keys({LEFT, LEFT, LEFT, LEFT, LEFT, UP});  // the sensor step stores the text, which is no number
    EXPECT_EQ(setup().sensorCal[1], 0.0);
    EXPECT_EQ(Line(), "A Temp M=-10000M") << "cut to six characters";
}

// ---- 14 and 15 --------------------------------------------------------------------------------

TEST_F(ConfigScreens, AveragingPerChannel) {
    Expect_Lines(ENTRY_AVERAGING, {
        {{}, "A: Average=High", 1, 1},
        {{RIGHT}, "A: Average=High", 12, 4},
        {{LEFT}, "A: Average=High", 12, 4},
        {{RIGHT, RIGHT}, "A: Average=High", 1, 1},
        {{RIGHT, UP}, "A: Average=Spec", 12, 4},   // High wraps to Spec
        {{RIGHT, DOWN}, "A: Average=Med", 12, 4},
        {{UP}, "B: Average=High", 1, 1},
        {{DOWN, DOWN}, "A: Average=High", 1, 1},
        {{RIGHT, OK}, "B: Average=High", 12, 4},   // OK on A keeps the cursor on the name
        {{OK}, "B: Average=High", 1, 1},
        {{OK, OK}, "Save Changes Yes", 14, 3},
        {{KEY_MEASURE}, "Save Changes Yes", 14, 3}, // a function key on A leaves at once
    });
}

TEST_F(ConfigScreens, AveragingIsWrittenAtEachKeyAndChannelsAreSeparate) {
    Open_Menu_Entry(ENTRY_AVERAGING);
    Keys({RIGHT, DOWN, DOWN});
    EXPECT_EQ(setup().averaging[0], 1);
    Keys({OK, UP});
    EXPECT_EQ(Line(), test::Padded("B: Average=Spec"));
    EXPECT_EQ(setup().averaging[1], 0);
    EXPECT_EQ(setup().averaging[0], 1);
    EXPECT_EQ(setup().averaging[2], 3) << "element 2 is not a channel";
}

TEST_F(ConfigScreens, CompensationPerChannel) {
    Expect_Lines(ENTRY_COMPENSATION, {
        {{}, "A:Comp=Standard", 1, 1},
        {{RIGHT}, "A:Comp=Standard", 8, 8},
        {{RIGHT, DOWN}, "A:Comp=None", 8, 8},
        {{RIGHT, DOWN, DOWN}, "A:Comp=Light84", 8, 8},  // below None
        {{RIGHT, UP, UP, UP, UP}, "A:Comp=Light84", 8, 8},
        {{RIGHT, UP, UP, UP, UP, UP}, "A:Comp=None", 8, 8},
        {{RIGHT, UP, OK}, "B:Comp=Standard", 8, 8},
        {{OK, 0}, "Save Changes Yes", 14, 3},
    });
}

TEST_F(ConfigScreens, StoredChoicesOutsideTheirTablesWrapIntoThem) {
    struct Case {
        std::int32_t stored;
        const char* line;
        std::int32_t after;
    };
    for (const Case c : {Case{6, "A:Comp=None", 0}, Case{-1, "A:Comp=Light84", 5},
                         Case{std::numeric_limits<std::int32_t>::max(), "A:Comp=None", 0},
                         Case{std::numeric_limits<std::int32_t>::min(), "A:Comp=Light84", 5}}) {
        Start_Fresh_Instrument(host);
        setup().compensation[0] = c.stored;
        Open_Menu_Entry(ENTRY_COMPENSATION);
        EXPECT_EQ(Line(), test::Padded(c.line)) << c.stored;
        EXPECT_EQ(setup().compensation[0], c.after);
    }
}

// ---- 16 ---------------------------------------------------------------------------------------

TEST_F(ConfigScreens, SetTemperatureFields) {
    Expect_Lines(ENTRY_SET_TEMPERATURE, {
        {{}, "A:T=25.00\xB0" "C  Off", 1, 1},
        {{UP}, "B:T=25.00\xB0" "C  Off", 1, 1},
        {{UP, UP}, "A:T=25.00\xB0" "C  Off", 1, 1},
        {{DOWN}, "B:T=25.00\xB0" "C  Off", 1, 1},
        {{RIGHT}, "A:T=25.00\xB0" "C  Off", 5, 1},
        {{RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, "A:T=25.00\xB0" "C  Off", 9, 1},
        {{RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, "A:T=25.00\xB0" "C  Off", 14, 3},
        {{LEFT}, "A:T=25.00\xB0" "C  Off", 14, 3},
        {{LEFT, LEFT}, "A:T=25.00\xB0" "C  Off", 9, 1},  // the number from the right: fifth character
        {{LEFT, UP}, "A:T=25.00\xB0" "C  On ", 14, 3},
        {{LEFT, UP, DOWN}, "A:T=25.00\xB0" "C  Off", 14, 3},
        {{RIGHT, UP}, "A:T=35.00\xB0" "C  Off", 5, 1},
        {{RIGHT, RIGHT, RIGHT, OK}, "B:T=25.00\xB0" "C  Off", 7, 1},  // third character of B
        {{OK, OK}, "Save Changes Yes", 14, 3},
    });
}

TEST_F(ConfigScreens, SetTemperatureIsShownByItsFirstFiveCharacters) {
    struct Case {
        double value;
        const char* text;
        double stored;
    };
    for (const Case c : {Case{100.0, "100.0", 100.0}, Case{-5.5, "-5.50", -5.5}, Case{25.126, "25.12", 25.12},
                         Case{1234.5, "1234.", 1234.0}, Case{0.0004, "0.000", 0.0}}) {
        Start_Fresh_Instrument(host);
        setup().setTemp[1] = c.value;
        Open_Menu_Entry(ENTRY_SET_TEMPERATURE);
        EXPECT_EQ(Line().substr(4, 5), c.text) << c.value;
        Keys({OK});  // stores channel A
        EXPECT_DOUBLE_EQ(setup().setTemp[1], c.stored) << c.value;
    }
}

TEST_F(ConfigScreens, SetTemperatureStoresOnChannelStepsAndLeaving) {
    Open_Menu_Entry(ENTRY_SET_TEMPERATURE);
    Keys({RIGHT, RIGHT, UP, LEFT, LEFT});  // "26.00", back on the channel letter
    EXPECT_EQ(setup().setTemp[1], 25.0);
    Keys({UP});
    EXPECT_EQ(setup().setTemp[1], 26.0);
    Keys({LEFT, UP});  // channel B on
    EXPECT_EQ(setup().setTempOn[2], 1);
    EXPECT_EQ(setup().setTempOn[1], 0);
    Keys({RIGHT, RIGHT, DOWN});  // round to the number of B: "15.00"
    Keys({KEY_SETPOINT});
    EXPECT_EQ(setup().setTemp[2], 15.0);
    EXPECT_EQ(setup().setTemp[0], 25.0) << "element 0 is not a channel";
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_SAVE_CHANGES);
}

// ---- 17 ---------------------------------------------------------------------------------------

TEST_F(ConfigScreens, DisplayList) {
    Expect_Lines(ENTRY_DISPLAY, {
        {{}, "Set: Auto Scroll", 6, 11},
        {{DOWN}, "Set: Disp Format", 6, 11},
        {{UP}, "Set: Disp Format", 6, 11},
        {{RIGHT, LEFT}, "Set: Auto Scroll", 6, 11},
    });
}

TEST_F(ConfigScreens, DisplayListLeadsToItsScreensOrLeavesTheMenus) {
    Open_Menu_Entry(ENTRY_DISPLAY);
    Keys({DOWN, OK});
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_DISPLAY_FORMAT);
    Start_Fresh_Instrument(host);
    Open_Menu_Entry(ENTRY_DISPLAY);
    Keys({OK});
    EXPECT_EQ(in().menus.CurrentScreen, SCREEN_AUTO_SCROLL);

    Start_Fresh_Instrument(host);
    Open_Menu_Entry(ENTRY_DISPLAY);
    Keys({KEY_CALIBRATE});
    EXPECT_EQ(Line(), " Exiting Menus  ");
    EXPECT_EQ(in().menus.InMenus, 0);
}

}  // namespace
}  // namespace m47
