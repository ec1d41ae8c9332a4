/*
 * Checks the auto scroll and the two-per-line screens, each of which edits one flag of the setup
 * record with the arrow keys. Enter walks to a screen through the real menus, and Run_Flag_Cases
 * then compares both the shown line and the stored flag. A toggle goes into the record at once; OK
 * only moves on to the question about saving. The last two tests follow the auto scroll countdown,
 * which OK restarts and other ways out leave alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "menus/engine.h"
#include "screen_test_support.h"

namespace m47 {
namespace {

using namespace m47::test;

// One character short of the display width; Padded fills it before the comparison.
const Shown EXITING{" Exiting Menus ", 0, 0};

// Through the main menu's "Display Menus" (entry 6) and the display menu's two entries.
void Enter(Fake_Host& host, int screen) {
    // The display menu opens at its first entry, auto scroll, so only the format screen needs the
    // extra DOWN below.
    Press_All(host, {KEY_MENUS, UP, UP, UP, UP, UP, UP, OK});
    if (screen == SCREEN_DISPLAY_FORMAT) Press_All(host, {DN});
    Press_All(host, {OK});
    // A failed ASSERT returns from this helper only. The calling test goes on and will then report
    // further failures that follow from the wrong screen.
    ASSERT_EQ(host.in.menus.CurrentScreen, screen);
}

// The keys are pressed after the screen has been entered with the flag at start. The last member
// is the raw value expected in the record, which can be something other than 0 or 1.
struct Flag_Case {
    const char* what;
    std::int32_t start;
    std::vector<int> keys;
    Shown shown;
    std::int32_t flag;
};

// The pointer to member lets one loop serve both flags. Each case gets its own host, so no toggle
// carries over to the next.
void Run_Flag_Cases(int screen, std::int32_t UnitSetupRecord::*flag, const std::vector<Flag_Case>& cases) {
    for (const Flag_Case& c : cases) {
        Fake_Host host;
        Start_Fresh_Instrument(host);
        // Must come before Enter, because the screen draws its first line from the record on
        // entry.
        Record(host).*flag = c.start;
        Enter(host, screen);
        Press_All(host, c.keys);
        EXPECT_EQ(Now_Shown(host), Padded(c.shown)) << c.what;
        EXPECT_EQ(Record(host).*flag, c.flag) << c.what;
    }
}

// Showing the screen does not tidy the stored value: -7 reads as on and stays -7 until an arrow is
// pressed, which then stores 0. Five arrows from 0 are an odd number of toggles and end at 1.
TEST(AutoScrollScreen, Lines) {
    Run_Flag_Cases(SCREEN_AUTO_SCROLL, &UnitSetupRecord::autoScroll, {
        {"off", 0, {}, {"Auto Scroll= Off", 14, 3}, 0},
        {"UP turns it on", 0, {UP}, {"Auto Scroll= On", 14, 3}, 1},
        {"every arrow toggles", 0, {UP, RT, DN, LT, LT}, {"Auto Scroll= On", 14, 3}, 1},
        {"any nonzero from a file is on", -7, {}, {"Auto Scroll= On", 14, 3}, -7},
        {"and toggles to off", -7, {DN}, {"Auto Scroll= Off", 14, 3}, 0},
        {"OK asks to save", 0, {UP, OK}, SAVE_CHANGES, 1},
        {"a function key leaves the menus with the toggle kept", 0, {UP, KEY_MENUS}, EXITING, 1},
        {"the code 0 too", 1, {UP, 0}, EXITING, 0},
    });
}

// The flag counts as two per line when it is not 0, so 12 shows "2" and stays 12. Leaving by a
// function key skips the question about saving but keeps the change already made.
TEST(DisplayFormatScreen, Lines) {
    Run_Flag_Cases(SCREEN_DISPLAY_FORMAT, &UnitSetupRecord::twoPerLine, {
        {"two per line", 1, {}, {"Meas per line: 2", 16, 1}, 1},
        {"UP to one", 1, {UP}, {"Meas per line: 1", 16, 1}, 0},
        {"LEFT back to two", 1, {UP, LT}, {"Meas per line: 2", 16, 1}, 1},
        {"any nonzero from a file is two", 12, {}, {"Meas per line: 2", 16, 1}, 12},
        {"OK asks to save", 0, {RT, OK}, SAVE_CHANGES, 1},
        {"a function key leaves the menus with the toggle kept", 1, {DN, KEY_SETPOINT}, EXITING, 0},
    });
}

// OK sets the countdown to 5, and the page moves at the sixth tick, with the page still 0 after
// the fifth. This holds both while the question about saving is open and after the menus have
// closed.
TEST(AutoScrollScreen, TheFirstAdvanceComesAtTheSixthTickAfterOk) {
    for (const bool leaveMenus : {false, true}) {
        Fake_Host host;
        Start_Fresh_Instrument(host);
        Enter(host, SCREEN_AUTO_SCROLL);
        Press_All(host, {UP});
        host.in.sim.AutoScrollTicks = 1;  // whatever the countdown was, OK restarts it
        Press_All(host, {OK});
        EXPECT_EQ(host.in.sim.AutoScrollTicks, 5);
        if (leaveMenus) Press_All(host, {OK});  // "Save Changes Yes"
        ASSERT_EQ(host.in.menus.InMenus, leaveMenus ? 0 : 1);
        for (int t = 1; t <= 6; ++t) {
            // The clock moves one second along with each tick, so time and tick count agree.
            host.clockMs += 1000;
            host.Send_Panel_Tick();
            EXPECT_EQ(Record(host).displayPage, t < 6 ? 0 : 1) << "tick " << t << ", menus left " << leaveMenus;
        }
        // While the menus are open the page number advances but the question stays on the display,
        // so the drawn page is checked only after leaving.
        if (leaveMenus) {
            EXPECT_EQ(Display_Text(host.in.display)[0], 'a') << "page 1 is shown in the tick of the advance";
        }
    }
}

// Only OK restarts the countdown. The planted 2 would become 5 if the function key did so as well.
TEST(AutoScrollScreen, LeavingByAnotherKeyDoesNotRestartTheCountdown) {
    Fake_Host host;
    Start_Fresh_Instrument(host);
    Enter(host, SCREEN_AUTO_SCROLL);
    host.in.sim.AutoScrollTicks = 2;
    Press_All(host, {UP, KEY_MEASURE});
    EXPECT_EQ(host.in.sim.AutoScrollTicks, 2);
}

}  // namespace
}  // namespace m47
