/*
 * Checks the sixteen-character line the instrument shows for measurement pages, calibration
 * readings and pairs of verify readings. The shared fixture starts a fresh instrument with four
 * known readings; a test then changes setup or simulation state, calls a show function through a
 * small helper and compares the text held in the display state. What reaches the canvas is checked
 * separately, because blinking blanks the drawing but not the held text. State carries over
 * between calls within one test, so loops reset what an earlier case would disturb.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "fake_host.h"
#include "shell/instrument.h"
#include "panel/display.h"
#include "sim/pages.h"

namespace m47 {
namespace {

// The last text drawn on the display (the display's text position with the 1024 x 700 layout).
std::string Last_Display_Drawing(const test::Recording_Canvas& canvas) {
    // Only calls that begin with this exact position count, so text drawn elsewhere is passed
    // over.
    const std::string prefix = "text 180 184 '";
    // Searches from the newest call backwards, since the canvas also keeps the drawings of earlier
    // pages. An empty result means nothing was drawn at this position.
    for (auto it = canvas.calls.rbegin(); it != canvas.calls.rend(); ++it) {
        if (it->rfind(prefix, 0) == 0) return it->substr(prefix.size(), 16);
    }
    return "";
}

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        test::Start_Fresh_Instrument(host);
        Sim_State& s = host.in.sim;
        s.MeasValue[1] = 5.52e-8;
        s.MeasValue[2] = 24.94;
        s.MeasValue[3] = 5.61e-8;
        s.MeasValue[4] = 25.1;
    }
    UnitSetupRecord& U() { return host.in.setup.UnitSetup; }
    Display_State& D() { return host.in.display; }
    // Stores the layout and page in the setup record first, because the page is chosen from there.
    // The page number may be out of range; the call then corrects the stored one.
    std::string Page(int twoPerLine, int page) {
        U().twoPerLine = twoPerLine;
        U().displayPage = page;
        Show_Measurement_Page(host, host.in.setup.UnitSetup, host.in.sim, host.in.display, host.in.panel);
        return std::string(Display_Text(host.in.display));
    }
    // Googletest builds a new fixture for each test, so this state is shared by the cases of one
    // loop but not by two tests.
    test::Fake_Host host;
};

TEST_F(Pages, BothLayoutsWithTheDefaultUnitsAndPrefixes) {
    struct Case { int twoPerLine; int page; const char* line; };
    // With two per line, the pages pair measurements 1 and 3, 2 and 4, 1 and 2, then 3 and 4; with
    // one per line the order is 1, 3, 2, 4. The literals are split after \xB0 because a following
    // C would be read as another hex digit.
    const Case cases[] = {
        {1, 0, "A0.06\xB5S  B0.06\xB5S"},
        {1, 1, "a24.9\xB0" "C  b25.1\xB0" "C"},
        {1, 2, "A0.055\xB5S 24.94\xB0" "C"},
        {1, 3, "B0.056\xB5S 25.10\xB0" "C"},
        {0, 0, "  A 0.055 \xB5S/cm "},
        {0, 1, "  B 0.056 \xB5S/cm "},
        {0, 2, "  a 24.94 DegC  "},
        {0, 3, "  b 25.10 DegC  "},
        {5, 0, "A0.06\xB5S  B0.06\xB5S"},  // any nonzero setting is two per line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Page(c.twoPerLine, c.page), c.line) << c.twoPerLine << "/" << c.page;
        EXPECT_EQ(D().CursorColumn, 0);
        EXPECT_EQ(D().BlinkLength, 0);
    }
}

TEST_F(Pages, LongCompositionsAreCutToSixteenCharacters) {
    U().measPrefix[1] = 1;
    U().measUnit[1] = 0;
    host.in.sim.MeasValue[1] = 1.818e7;
    U().measUnit[2] = 11;
    U().measPrefix[2] = 5;
    host.in.sim.MeasValue[2] = 0.13;
    // A18.18Mo, a space and 0.000K% fill exactly sixteen places. The simulation's line keeps the H
    // that the display drops.
    EXPECT_EQ(Page(1, 2), "A18.18Mo 0.000K%");
    EXPECT_STREQ(host.in.sim.ScreenLine.data(), "A18.18Mo 0.000K%H");
}

TEST_F(Pages, ThePageNumberIsBroughtIntoRangeAndStored) {
    struct Case { int stored; int shown; };
    // Numbers out of range go to the opposite end instead of wrapping by remainder: 7 gives 0,
    // where 7 modulo 4 would give 3.
    for (const Case& c : {Case{4, 0}, Case{-1, 3}, Case{7, 0}, Case{INT_MIN, 3}, Case{INT_MAX, 0}, Case{2, 2}}) {
        const std::string line = Page(0, c.stored);
        // Must come before the next check, whose own call overwrites the stored page.
        EXPECT_EQ(U().displayPage, c.shown) << c.stored;
        EXPECT_EQ(line, Page(0, c.shown)) << c.stored;
    }
}

TEST_F(Pages, AlarmFieldsByLayoutAndPage) {
    struct Case { int twoPerLine; int page; int alarm; int start1, span1, start2, span2; };
    // A span is the distance from the first to the last column: start 1 with span 4 covers columns
    // 1 to 5, the whole of 0.055. Rows of zeros have an alarm on a measurement that the page does
    // not show.
    const Case cases[] = {
        {1, 0, 1, 1, 3, 0, 0}, {1, 0, 3, 0, 0, 9, 4}, {1, 0, 2, 0, 0, 0, 0},
        {1, 1, 2, 1, 4, 0, 0}, {1, 1, 4, 0, 0, 9, 4},
        {1, 2, 1, 1, 4, 0, 0}, {1, 2, 2, 0, 0, 9, 4}, {1, 2, 3, 0, 0, 0, 0},
        {1, 3, 3, 1, 4, 0, 0}, {1, 3, 4, 0, 0, 9, 4},
        {0, 0, 1, 4, 4, 0, 0}, {0, 1, 3, 4, 4, 0, 0}, {0, 2, 2, 4, 4, 0, 0}, {0, 3, 4, 4, 4, 0, 0},
        {0, 2, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Sim_State& s = host.in.sim;
        // Alarms set by the previous case would otherwise still mark their fields.
        for (int& a : s.MeasAlarm) a = 0;
        s.MeasAlarm[c.alarm] = 1;
        D().PageBlinkStart1 = D().PageBlinkSpan1 = D().PageBlinkStart2 = D().PageBlinkSpan2 = 7;  // cleared first
        Page(c.twoPerLine, c.page);
        EXPECT_EQ(D().PageBlinkStart1, c.start1) << c.twoPerLine << "/" << c.page << " alarm " << c.alarm;
        EXPECT_EQ(D().PageBlinkSpan1, c.span1) << c.twoPerLine << "/" << c.page << " alarm " << c.alarm;
        EXPECT_EQ(D().PageBlinkStart2, c.start2) << c.twoPerLine << "/" << c.page << " alarm " << c.alarm;
        EXPECT_EQ(D().PageBlinkSpan2, c.span2) << c.twoPerLine << "/" << c.page << " alarm " << c.alarm;
    }
}

TEST_F(Pages, ANewPageDuringABlankPhaseIsDrawnBlankedAndKeepsItsSchedule) {
    host.in.sim.MeasAlarm[1] = 1;
    // Zero puts the display in the blank half of the blink, with one count left before the next
    // change.
    D().TextShown = 0;
    D().BlinkCountdown = 1;
    const std::string line = Page(1, 2);
    EXPECT_EQ(line, "A0.055\xB5S 24.94\xB0" "C");
    // Columns 1 to 5 are blank in the drawing only; the unit and the second reading stay visible.
    EXPECT_EQ(Last_Display_Drawing(host.canvas), "A     \xB5S 24.94\xB0" "C");
    EXPECT_EQ(D().TextShown, 0);
    EXPECT_EQ(D().BlinkCountdown, 1);
}

TEST_F(Pages, ANewPageWhileTheTextIsShownIsDrawnInFull) {
    host.in.sim.MeasAlarm[1] = 1;
    D().BlinkCountdown = 1;
    Page(1, 2);
    EXPECT_EQ(Last_Display_Drawing(host.canvas), "A0.055\xB5S 24.94\xB0" "C");
    EXPECT_EQ(D().TextShown, 1);
    EXPECT_EQ(D().BlinkCountdown, 1);
}

class Cal_Reading : public Pages {
protected:
    std::string Show(double reading) {
        host.in.sim.CalReading = reading;
        Show_Cal_Reading(host, host.in.sim, host.in.calibration, host.in.display, host.in.panel);
        return std::string(Display_Text(host.in.display));
    }
    // Puts the prompt in both the simulation's line and the display, with the cursor and blink
    // that a reading must leave unchanged.
    void Screen_Line(const char* text) {
        Set_Screen_Line(host.in.sim, text);
        Show_Display_Text(host, host.in, text, 13, 3, true);
    }
    Calibration_State& Cal() { return host.in.calibration; }
};

TEST_F(Cal_Reading, TheReadingGoesBetweenTheChannelAndThePromptWithItsUnit) {
    struct Case { int meterMode; int item; double reading; const char* line; };
    const Case cases[] = {
        {0, 0, 1.818e7, "A= 18.18Mo  OK? "},
        {0, 1, 77.0, "A= 77.00\xB0" "F  OK? "},
        {0, 2, 25.0, "A= 25.00\xB0" "C  OK? "},
        {0, 3, 5.5e-8, "A= 0.055\xB5S  OK? "},
        {0, 9, 150.0, "A= 0.150Ko  OK? "},
        {1, 1, 13997.2, "A= 0.014Mo  OK? "},  // meter readings are always ohms
        {1, 0, 3.9992e6, "A= 3.999Mo  OK? "},
        {1, 2, 1000.0, "A= 1.000Ko  OK? "},
    };
    for (const Case& c : cases) {
        Cal().CalMeterMode = c.meterMode;
        Cal().CalItem = c.item;
        // Renewed for each case because a reading is written into the existing line and does not
        // clear what a longer one left there.
        Screen_Line("A=          OK?");
        EXPECT_EQ(Show(c.reading), c.line) << c.meterMode << "/" << c.item;
        EXPECT_EQ(D().CursorColumn, 13);
        EXPECT_EQ(D().BlinkLength, 3);
        EXPECT_EQ(host.in.sim.CycleCountdown, 1);
    }
}

TEST_F(Cal_Reading, AShorterReadingLeavesTheEndOfTheLongerOneStanding) {
    Cal().CalItem = 1;
    Screen_Line("B=          No?");
    EXPECT_EQ(Show(-0.00005), "B= -50.00\xB0oFNo? ");  // nine characters: indices 3 to 11
    // 77.00 and its two unit characters cover only indices 3 to 9, so the oF at 10 and 11 remains
    // from the reading before.
    EXPECT_EQ(Show(77.0), "B= 77.00\xB0" "FoFNo? ");
}

TEST_F(Cal_Reading, StarsForAnInfiniteReading) {
    Screen_Line("A=          OK?");
    // Five stars take the place of the digits, while the unit is still written.
    EXPECT_EQ(Show(std::numeric_limits<double>::infinity()), "A= *****Mo  OK? ");
}

class Verify_Line : public Pages {
protected:
    std::string Show(int u1, int u2) {
        Show_Verify_Readings(host, host.in.setup.UnitSetup, host.in.sim, host.in.calibration, host.in.display, host.in.panel, u1, u2);
        return std::string(Display_Text(host.in.display));
    }
};

TEST_F(Verify_Line, ResistivityAndTemperatureOfTheChosenChannel) {
    Sim_State& s = host.in.sim;
    s.VerifyActive = 1;
    s.VerifyReading1 = 1.813e7;
    s.VerifyReading2 = 24.94;
    // On the verify screen the first reading appears in mega although measurement 1 is set to
    // micro.
    EXPECT_EQ(Show(0, 2), "A18.13Mo 24.94\xB0" "C");
    EXPECT_EQ(s.CycleCountdown, 1);

    // Channel B: the same readings under the prefix settings of measurements 3 and 4.
    host.in.calibration.VerifyChannel = 1;
    U().measPrefix[4] = 2;
    EXPECT_EQ(Show(0, 2), "B18.13Mo *****\xB0o");
    U().measPrefix[2] = 2;
    // Measurement 4 keeps its changed prefix, so stars on channel A can come only from the setting
    // of measurement 2.
    host.in.calibration.VerifyChannel = 0;
    EXPECT_EQ(Show(0, 2), "A18.13Mo *****\xB0o");
}

TEST_F(Verify_Line, OutsideTheVerifyScreenTheFirstReadingUsesItsMeasurementsPrefix) {
    Sim_State& s = host.in.sim;
    s.VerifyActive = 0;
    s.VerifyReading1 = 1.813e7;
    s.VerifyReading2 = 24.94;
    // In micro, 1.813e7 becomes 1.813e13, far too wide for five characters, hence the stars.
    EXPECT_EQ(Show(0, 2), "A*****\xB5o 24.94\xB0" "C");  // measurement 1 shows in micro by default
    s.VerifyReading1 = 77.0;
    // Under measurement 1's micro prefix 77.0 would scale to 7.7e7; the plain 77.00 shows that
    // measurement 2's setting was used.
    EXPECT_EQ(Show(3, 2), "A77.00\xB0" "F 24.94\xB0" "C");  // a temperature unit reads measurement 2's
}

}  // namespace
}  // namespace m47
