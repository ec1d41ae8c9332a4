/*
 * Tests the sixteen-column display: how text is padded, where it is drawn, and how fields blink.
 * Show_Display_Text stores the line and draws it; Toggle_Display_Blink then draws a copy with a
 * field blanked while the stored line stays whole. The fixture therefore offers two views, Line
 * for what is stored and Drawn for what last reached the canvas. Which fields blink depends on
 * InMenus: the edit field at the cursor in the menus, the page fields outside them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_host.h"
#include "panel/display.h"
#include "shell/lifecycle.h"
#include "shell/cycle.h"

namespace m47 {
namespace {

using test::Fake_Host;

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { test::Start_Fresh_Instrument(host); }
    Display_State& d() { return host.in.display; }
    std::string Line() { return std::string(Display_Text(host.in.display)); }
    // The last text drawn on the display.
    std::string Drawn() {
        // Searches from the newest call backwards, since lines and fills may follow the text. The
        // sixteen characters after the first quote are the whole line, trailing spaces included;
        // with no text drawn the result is empty.
        for (auto it = host.canvas.calls.rbegin(); it != host.canvas.calls.rend(); ++it) {
            if (it->rfind("text ", 0) == 0) return it->substr(it->find('\'') + 1, 16);
        }
        return "";
    }
    // Runs the blink timer for n ticks, delivering the blink tick as the shells do.
    void Blink_Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            // The timer reports only when a blank phase has run out, so most calls need no blink
            // tick.
            if (Blink_Timer_Tick(host.in)) Instrument_Blink_Tick(host, host.in);
        }
    }
    Fake_Host host;
};

TEST_F(DisplayTest, TextIsPaddedOrCutToSixteenCharacters) {
    Show_Display_Text(host, host.in, "abc", 0, 0, true);
    EXPECT_EQ(Line(), "abc             ");
    Show_Display_Text(host, host.in, "0123456789abcdefghij", 0, 0, true);
    EXPECT_EQ(Line(), "0123456789abcdef");
    // The terminator sits right behind the sixteen columns and must survive text that is too long.
    EXPECT_EQ(d().DisplayLine[16], 0);
}

// The fill ends at x 180 + 18 x 19 = 522 and y 175 + 2 x 19 = 213. Columns count from 1, which is
// why column 5 starts four widths from the left edge.
TEST_F(DisplayTest, DrawsAtTheDisplayGeometry) {
    // 1024 x 700: the display at (180, 175), 18 x 19 wide, 2 x 19 high; text 9 pixels lower.
    Show_Display_Text(host, host.in, "Menus use arrows", 5, 0, true);
    const auto& c = host.canvas.calls;
    EXPECT_NE(std::find(c.begin(), c.end(), "fill 180 175 522 213 #b1e4b7"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), "text 180 184 'Menus use arrows'"), c.end());
    // The underline of column 5: x 180 + 4 x 19 to 180 + 5 x 19, y = 184 + 19 + 2, pen 2.
    EXPECT_EQ(c.back(), "line 256 205 275 205 w2 #000000");
    EXPECT_EQ(host.canvas.font, Font::Default) << "the font is restored";
}

// The old underline is removed by drawing the same line again in the background colour, which
// needs the column remembered from the previous call. After that the remembered column is 0, so
// nothing is left to erase.
TEST_F(DisplayTest, ACursorOfZeroRemovesTheUnderline) {
    Show_Display_Text(host, host.in, "x", 5, 0, true);
    host.canvas.calls.clear();
    Show_Display_Text(host, host.in, "y", 0, 0, false);
    EXPECT_EQ(host.canvas.calls.back(), "line 256 205 275 205 w2 #b1e4b7");
    EXPECT_EQ(d().LastCursorColumn, 0);
}

// The field is the three columns from column 14, the "Yes". Blanking them changes only the
// drawing; the stored line, cursor and blink length are needed to bring the text back.
TEST_F(DisplayTest, EditFieldBlinksOnceASecondAndKeepsItsCursor) {
    host.in.menus.InMenus = 1;
    Show_Display_Text(host, host.in, "Save Changes Yes", 14, 3, true);
    Toggle_Display_Blink(host, host.in.display, host.in.panel, host.in.menus.InMenus == 0);  // as the panel tick does
    EXPECT_EQ(Drawn(), "Save Changes    ");
    EXPECT_EQ(d().TextShown, 0);
    EXPECT_EQ(d().CursorColumn, 14);
    EXPECT_EQ(d().BlinkLength, 3);
    EXPECT_EQ(Line(), "Save Changes Yes");
    EXPECT_EQ(d().BlinkCountdown, 2);
    Blink_Ticks(1);
    EXPECT_EQ(d().TextShown, 0);
    Blink_Ticks(1);  // the second blink-timer tick ends the blank phase
    EXPECT_EQ(d().TextShown, 1);
    EXPECT_EQ(Drawn(), "Save Changes Yes");
    // Column 14 starts at 180 + 13 x 19 = 427. The underline comes after the text, so it is the
    // last call.
    EXPECT_EQ(host.canvas.calls.back(), "line 427 205 446 205 w2 #000000");
}

// With a blink length of 0 the toggle must not even start a blank phase, so there are no canvas
// calls and TextShown stays 1.
TEST_F(DisplayTest, NoEditFieldMeansNothingBlinksInTheMenus) {
    host.in.menus.InMenus = 1;
    Show_Display_Text(host, host.in, "Menus use arrows", 0, 0, true);
    host.canvas.calls.clear();
    Toggle_Display_Blink(host, host.in.display, host.in.panel, host.in.menus.InMenus == 0);
    EXPECT_TRUE(host.canvas.calls.empty());
    EXPECT_EQ(d().TextShown, 1);
}

// The start is an index from 0: with start 4 the first blank replaces the '6', and "A0.0" stays.
// The second toggle draws the full line again.
TEST_F(DisplayTest, PageFieldsBlankStartToStartPlusSpan) {
    Show_Display_Text(host, host.in, "A0.06uS  B0.06uS", 0, 0, true);
    d().PageBlinkStart1 = 4;
    d().PageBlinkSpan1 = 4;
    d().PageBlinkStart2 = 0;  // no field while the start is 0, whatever the span
    d().PageBlinkSpan2 = 6;
    Toggle_Display_Blink(host, host.in.display, host.in.panel, host.in.menus.InMenus == 0);
    EXPECT_EQ(Drawn(), "A0.0     B0.06uS");
    EXPECT_EQ(d().TextShown, 0);
    EXPECT_EQ(Line(), "A0.06uS  B0.06uS");
    Toggle_Display_Blink(host, host.in.display, host.in.panel, host.in.menus.InMenus == 0);
    EXPECT_EQ(Drawn(), "A0.06uS  B0.06uS");
    EXPECT_EQ(d().TextShown, 1);
    EXPECT_EQ(d().BlinkCountdown, 2);
}

// A span of 40 from index 12 would run far beyond the sixteen columns. Blanking must stop at the
// last one and leave the terminator alone.
TEST_F(DisplayTest, FieldsReachingPastTheLineStayInsideIt) {
    Show_Display_Text(host, host.in, "0123456789abcdef", 0, 0, true);
    d().PageBlinkStart1 = 12;
    d().PageBlinkSpan1 = 40;
    Toggle_Display_Blink(host, host.in.display, host.in.panel, host.in.menus.InMenus == 0);
    EXPECT_EQ(Drawn(), "0123456789ab    ");
    EXPECT_EQ(d().DisplayLine[16], 0);
}

// A hold of 3 lets three cycles pass without a blank phase, so the fourth is the first that can
// start one.
TEST_F(DisplayTest, PageBlinkIsHeldForThreeTicksAfterTheMenus) {
    Show_Display_Text(host, host.in, "A0.06uS  B0.06uS", 0, 0, true);
    d().BlinkHoldTicks = 3;
    host.in.sim.CycleCountdown = 100;  // keep the readings out of this test
    for (int tick = 1; tick <= 3; ++tick) {
        Run_Measurement_Cycle(host, host.in);
        EXPECT_EQ(d().TextShown, 1) << "tick " << tick;
    }
    Run_Measurement_Cycle(host, host.in);
    EXPECT_EQ(d().TextShown, 0) << "the fourth tick starts a blank phase";
}

// A redraw always brings out the full stored line and must mark the text as shown, or the next
// toggle would work from the wrong phase.
TEST_F(DisplayTest, RedrawEndsABlankPhase) {
    Show_Display_Text(host, host.in, "A0.06uS  B0.06uS", 0, 0, true);
    d().PageBlinkStart1 = 1;
    d().PageBlinkSpan1 = 3;
    Toggle_Display_Blink(host, host.in.display, host.in.panel, host.in.menus.InMenus == 0);
    ASSERT_EQ(d().TextShown, 0);
    Redraw_Display(host, host.in.display, host.in.panel);
    EXPECT_EQ(d().TextShown, 1);
    EXPECT_EQ(Drawn(), "A0.06uS  B0.06uS");
}

}  // namespace
}  // namespace m47
