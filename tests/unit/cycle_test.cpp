/*
 * Runs the measurement cycle against a fake host whose clock moves only when a test moves it, then
 * reads the results back from the simulation state, the display text and the recorded canvas
 * calls. Most tests start from the fixture's fresh instrument, change the settings or the
 * countdown, and call Tick, which advances the clock before running the cycle. That order matters
 * because the noise depends on the second, so a test can draw the same noise afterwards and
 * compute the exact reading to expect. The last two tests build the instrument from a setup file
 * in memory, and so cover the start and the first paint as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fake_host.h"
#include "memory_files.h"
#include "panel/display.h"
#include "panel/keys.h"
#include "shell/cycle.h"
#include "shell/files.h"
#include "shell/instrument.h"
#include "shell/lifecycle.h"
#include "sim/pages.h"
#include "sim/simulate.h"

namespace m47 {
namespace {

class Cycle : public ::testing::Test {
protected:
    void SetUp() override {
        test::Start_Fresh_Instrument(host);
        S().CycleCountdown = -1;  // as the program starts: the first tick runs a cycle
    }
    Instrument& In() { return host.in; }
    Sim_State& S() { return host.in.sim; }
    UnitSetupRecord& U() { return host.in.setup.UnitSetup; }
    // One panel tick, one second after the one before.
    void Tick() {
        // The clock moves first, so the cycle and a later Draw_Noise in the test both see the new
        // second.
        host.clockMs += 1000;
        Run_Measurement_Cycle(host, host.in);
    }
    test::Fake_Host host;
};

TEST_F(Cycle, ReadingsEveryThirdTickWithTheMenusClosed) {
    std::vector<int> measured;
    std::vector<int> drawn;
    for (int t = 1; t <= 10; ++t) {
        // No reading can be -1, so a value still there after the tick means that nothing was
        // measured.
        S().MeasValue[1] = -1.0;
        host.canvas.calls.clear();
        Tick();
        if (S().MeasValue[1] != -1.0) measured.push_back(t);
        // rfind with position 0 is a starts-with test. A tick counts as drawn only with exactly
        // two box calls, so a meter left out or drawn twice fails too.
        if (std::count_if(host.canvas.calls.begin(), host.canvas.calls.end(),
                          [](const std::string& c) { return c.rfind("box ", 0) == 0; }) == 2) {
            drawn.push_back(t);
        }
    }
    // The first tick measures at once and two idle ticks follow each cycle: 1, then 1 + 3 = 4, 7
    // and 10.
    EXPECT_EQ(measured, (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(drawn, measured);
}

TEST_F(Cycle, TheFourReadingsOfACycleShareTheSecondsNoiseFactor) {
    Tick();
    // Drawing again does not disturb the result: until the clock moves, the noise is the one the
    // cycle used. 0.005 is the amplitude for averaging 3, as the cases of the averaging test show.
    const double e = 1.0 + 0.005 * Draw_Noise(host);
    // The reading is the reciprocal of 1.818e7 * e, so a positive noise lowers measurement 1 while
    // it raises measurement 2.
    EXPECT_DOUBLE_EQ(S().MeasValue[1], 1.0 / (1.818e7 * e));
    EXPECT_EQ(S().MeasValue[3], S().MeasValue[1]);
    EXPECT_DOUBLE_EQ(S().MeasValue[2], 25.0 * e);
    EXPECT_EQ(S().MeasValue[4], S().MeasValue[2]);

    const double first = S().MeasValue[1];
    // A countdown of 0 makes the next call run a full cycle. The call below goes round Tick
    // because Tick would move the clock on and change the noise.
    S().CycleCountdown = 0;
    Run_Measurement_Cycle(host, host.in);  // again within the same second
    EXPECT_EQ(S().MeasValue[1], first);
}

// Measurements 1 and 2 are channel A's and take its averaging, 3 and 4 channel B's; the
// two channels' settings differ in every case, so a measurement with the other channel's
// averaging reads another noise band.
TEST_F(Cycle, EachMeasurementTakesTheAveragingOfItsChannel) {
    struct Case { int averagingA; int averagingB; double amplitudeA; double amplitudeB; };
    // Averaging 0, 1, 2 and 3 stand for amplitudes 0.05, 0.033, 0.025 and 0.005: the higher the
    // setting, the narrower the band.
    const Case cases[] = {{0, 3, 0.05, 0.005}, {3, 1, 0.005, 0.033}, {2, 0, 0.025, 0.05}};
    for (const Case& c : cases) {
        U().averaging[0] = c.averagingA;
        U().averaging[1] = c.averagingB;
        S().CycleCountdown = 0;
        Tick();
        const double noise = Draw_Noise(host);
        // The closest amplitudes in a case are 0.025 and 0.05. With noise above 0.05 the two
        // factors then differ by more than 0.025 * 0.05 = 0.00125, far beyond what
        // EXPECT_DOUBLE_EQ lets pass.
        ASSERT_GT(std::fabs(noise), 0.05) << "the second's noise must tell the bands apart";
        const double eA = 1.0 + c.amplitudeA * noise;
        const double eB = 1.0 + c.amplitudeB * noise;
        const std::string what = "A " + std::to_string(c.averagingA) + ", B " + std::to_string(c.averagingB);
        EXPECT_DOUBLE_EQ(S().MeasValue[1], 1.0 / (1.818e7 * eA)) << what;
        EXPECT_DOUBLE_EQ(S().MeasValue[2], 25.0 * eA) << what;
        EXPECT_DOUBLE_EQ(S().MeasValue[3], 1.0 / (1.818e7 * eB)) << what;
        EXPECT_DOUBLE_EQ(S().MeasValue[4], 25.0 * eB) << what;
    }
}

// The nominal reading is 1 / 1.818e7 = 5.5006e-8, or 0.055006 in microsiemens, which sits almost
// on the rounding edge between 0.05 and 0.06. A factor above about 1.0001 shows 0.05 and a smaller
// one 0.06.
TEST_F(Cycle, WithTheDefaultsPageZeroShowsBothConductivitiesInMicrosiemens) {
    int seen005 = 0;
    int seen006 = 0;
    for (int s = 0; s < 60; ++s) {
        // Forces a cycle in each of the 60 seconds, so every pass draws new noise instead of every
        // third one.
        S().CycleCountdown = 0;
        Tick();
        const std::string line(Display_Text(host.in.display));
        if (line == "A0.05\xB5S  B0.05\xB5S") ++seen005;
        else if (line == "A0.06\xB5S  B0.06\xB5S") ++seen006;
        else ADD_FAILURE() << line;
    }
    // Both texts must turn up. A display that ignored the noise would show the same one for all 60
    // seconds.
    EXPECT_GT(seen005, 0);
    EXPECT_GT(seen006, 0);
}

TEST_F(Cycle, InsideTheMenusTheReadingsGoOnAndTheDisplayBelongsToTheScreen) {
    In().menus.InMenus = 1;
    In().menus.MenuIdleTicks = 100;
    // The text has 13 characters, and the display fills it up to 16 with spaces, hence the three
    // at the end of the expected text below.
    Show_Display_Text(host, host.in, "Set Averaging", 0, 0, true);
    // Output 1 follows measurement 2 over 0 to 50. A reading of 25 is half the range and gives 4 +
    // 16 * 0.5 = 12.
    U().aoutSignal[1] = 2;
    U().aoutMin[1] = 0.0;
    U().aoutMax[1] = 50.0;
    Tick();
    EXPECT_EQ(Display_Text(host.in.display), "Set Averaging   ");
    // Shows that the tick really measured; the output check alone would also hold for a reading
    // left at 0.
    EXPECT_GT(S().MeasValue[2], 24.0);
    EXPECT_DOUBLE_EQ(S().OutputCurrent[1], 4.0 + 16.0 * S().MeasValue[2] / 50.0);
}

TEST_F(Cycle, TheCalibrationReadingRefreshesEveryTickWhileSetpointsStayFrozen) {
    // Setpoint 1 was active in the last normal cycle; its condition no longer holds.
    U().spSignal[1] = 1; U().spType[1] = 1; U().spValue[1] = 1.0; U().spRelay[1] = 1;
    S().SetpointActive[1] = 1;
    S().MeasAlarm[1] = 1;
    S().MeasValue[1] = 0.5;
    // With the range 0 to 1 the frozen reading 0.5 gives 4 + 16 * 0.5 = 12, the current expected
    // in each pass.
    U().aoutSignal[1] = 1; U().aoutMin[1] = 0.0; U().aoutMax[1] = 1.0;
    Set_Screen_Line(host.in.sim, "A=          OK?");
    In().menus.InMenus = 1;
    In().menus.MenuIdleTicks = 100;
    S().CalLiveReading = 1;

    for (int t = 0; t < 4; ++t) {
        // Reset in each pass, so a reading kept from the tick before cannot satisfy the check.
        S().CalReading = -1.0;
        Tick();
        EXPECT_GT(S().CalReading, 1.8e7) << t;
        // After a normal cycle the countdown is 3; here it is left at 1, so the very next tick
        // refreshes the reading again.
        EXPECT_EQ(S().CycleCountdown, 1);
        // Only the two ends of the line are compared, since the part between them changes with the
        // noise.
        EXPECT_EQ(Display_Text(host.in.display).substr(0, 3), "A= ");
        EXPECT_EQ(Display_Text(host.in.display).substr(12, 3), "OK?");
        EXPECT_EQ(S().MeasValue[1], 0.5);
        EXPECT_EQ(S().SetpointActive[1], 1);
        EXPECT_EQ(S().MeasAlarm[1], 1);
        EXPECT_EQ(S().RelayState[1], 1);
        EXPECT_DOUBLE_EQ(S().OutputCurrent[1], 12.0);
    }

    S().CalLiveReading = 0;  // the screen is left: the next tick measures again
    Tick();
    // The new reading is about 5.5e-8, far below the setpoint's 1.0, so the setpoint, its alarm
    // and its relay are released in this same tick.
    EXPECT_NE(S().MeasValue[1], 0.5);
    EXPECT_EQ(S().SetpointActive[1], 0);
    EXPECT_EQ(S().MeasAlarm[1], 0);
    EXPECT_EQ(S().RelayState[1], 0);
}

TEST_F(Cycle, TheVerifyLineRefreshesEveryTick) {
    In().menus.InMenus = 1;
    In().menus.MenuIdleTicks = 100;
    S().VerifyActive = 1;
    for (int t = 0; t < 3; ++t) {
        // Both verify readings are spoiled in each pass to prove that they are written again.
        // Measurement 1 gets 0.5 for the opposite reason: it must survive the tick.
        S().VerifyReading1 = S().VerifyReading2 = -1.0;
        S().MeasValue[1] = 0.5;
        Tick();
        const double e = 1.0 + 0.005 * Draw_Noise(host);
        // Unlike measurement 1 this is not a reciprocal: the verify reading is 1.818e7 * e itself.
        EXPECT_DOUBLE_EQ(S().VerifyReading1, 1.818e7 * e);
        EXPECT_DOUBLE_EQ(S().VerifyReading2, 25.0 * e);
        EXPECT_EQ(S().MeasValue[1], 0.5);
        const std::string line(Display_Text(host.in.display));
        EXPECT_EQ(line[0], 'A');
        EXPECT_EQ(line.substr(6, 3), "Mo ");
        // The literal is split because C is a hexadecimal digit: written together, \xB0C would be
        // read as one escape.
        EXPECT_EQ(line.substr(14, 2), "\xB0" "C");
        EXPECT_EQ(S().CycleCountdown, 1);
    }
}

TEST_F(Cycle, ASetpointOnChannelADrivesRelayOneAndBlinksItsReading) {
    // Any positive reading is above 0.0, so the setpoint is met whatever the noise.
    U().spSignal[1] = 1; U().spType[1] = 1; U().spValue[1] = 0.0; U().spRelay[1] = 1;
    Tick();
    EXPECT_EQ(S().MeasAlarm[1], 1);
    // Measurement 3 has the same value as 1 with these defaults, so its alarm stays off only
    // because the setpoint watches measurement 1.
    EXPECT_EQ(S().MeasAlarm[3], 0);
    // Relays count from 1, so the half-open range from +1 to +5 takes relays 1 to 4 and leaves out
    // element 0.
    EXPECT_EQ((std::vector<int>(S().RelayState + 1, S().RelayState + 5)), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(In().display.PageBlinkStart1, 1);
    EXPECT_EQ(In().display.PageBlinkSpan1, 3);
    EXPECT_EQ(In().display.PageBlinkStart2, 0);
}

TEST_F(Cycle, ACycleDrawsThePageThenMetersThenTerminalThenLamps) {
    Tick();
    const std::vector<std::string>& calls = host.canvas.calls;
    // Gives the index of the first recorded call with this prefix. A missing call is reported here
    // and yields the size of the list, so the test runs on.
    const auto first = [&](const std::string& prefix) {
        const auto it = std::find_if(calls.begin(), calls.end(),
                                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        EXPECT_NE(it, calls.end()) << prefix;
        return it - calls.begin();
    };
    // The prefix stops before the last digit because the noise decides between 0.05 and 0.06.
    const auto page = first("text 180 184 'A0.0");
    const auto meters = first("box 128 423");
    const auto terminal = first("fill 544 422");
    const auto lamps = first("text 713 77 'Relay #1'");
    EXPECT_LT(page, meters);
    EXPECT_LT(meters, terminal);
    EXPECT_LT(terminal, lamps);
}

TEST_F(Cycle, PageKeysShowTheNewPageAtOnce) {
    Tick();
    host.clockMs += 1000;
    test::Press(host, {KEY_UP});
    // The key press sends a panel tick itself, so the new page does not wait for the countdown
    // left by the first cycle. Three presses therefore make three ticks below.
    EXPECT_EQ(host.panelTicksSent, 1);
    EXPECT_EQ(U().displayPage, 1);
    EXPECT_EQ(Display_Text(host.in.display).substr(0, 1), "a");

    test::Press(host, {KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(U().displayPage, 3);
    EXPECT_EQ(Display_Text(host.in.display).substr(0, 1), "B");
    EXPECT_EQ(host.panelTicksSent, 3);

    U().lockout[0] = U().lockout[7] = 1;
    test::Press(host, {KEY_UP});
    EXPECT_EQ(Display_Text(host.in.display), "This key locked ");
    EXPECT_EQ(U().displayPage, 3);
    // The list holds one entry, so only the refused key made the host sleep; the three accepted
    // presses did not.
    EXPECT_EQ(host.sleeps, std::vector<int>{1000});
}

TEST_F(Cycle, AutoScrollShowsTheNextPageInTheTickOfTheAdvance) {
    Tick();
    U().autoScroll = 1;
    S().AutoScrollTicks = 0;
    // With 3 left, the next tick would not run a cycle on its own account, so the new page below
    // can only come from the advance.
    ASSERT_EQ(S().CycleCountdown, 3);
    Tick();
    EXPECT_EQ(U().displayPage, 1);
    EXPECT_EQ(Display_Text(host.in.display).substr(0, 1), "a");
}

// From the program's start with auto scroll on in the configuration file: the first
// advance comes in the sixth panel tick after the first paint, the page shown at once.
TEST(CycleAfterStart, TheFirstAutoScrollAdvanceComesInTheSixthTick) {
    test::Fake_Host host;
    test::Memory_File_System files;
    host.in = Instrument{};
    Set_Unit_Defaults(host.in);
    host.in.setup.UnitSetup.autoScroll = 1;
    // The defaults with auto scroll on are stored as the setup file's bytes, under the path worked
    // out from the executable's directory, where the start will look for them.
    const auto record = Record_Bytes(host.in.setup.UnitSetup);
    Set_Module_Directory(host.in.shell, host.Executable_Path());
    files.files[Module_File_Path(host.in.shell, SETUP_FILE_NAME)].assign(record.begin(), record.end());

    // Clears the settings made above, so that auto scroll can be on later only because it was read
    // from the file.
    host.in = Instrument{};
    host.in.sim.AutoScrollTicks = 0;  // the start sets the countdown, whatever it held
    Instrument_Create(host, host.in, files);
    Instrument_Paint(host, host.in, 1024, 700);
    ASSERT_EQ(host.in.setup.UnitSetup.autoScroll, 1);
    for (int t = 1; t <= 6; ++t) {
        host.clockMs += 1000;
        host.Send_Panel_Tick();
        // Ticks 1 to 5 must still show page 0, so an early advance fails as surely as a late one.
        const bool advanced = t == 6;
        EXPECT_EQ(host.in.setup.UnitSetup.displayPage, advanced ? 1 : 0) << "tick " << t;
        EXPECT_EQ(Display_Text(host.in.display)[0], advanced ? 'a' : 'A') << "tick " << t;
    }
}

// The first paint draws the lamps unlit, the output boxes and the terminal with the panel,
// before the start-up lines, the terminal without lines although serial output is on; the
// first cycle then draws them all again with its readings.
TEST(FirstPaint, DrawsTheLampsBoxesAndTerminalAtRestThenTheFirstCycleDrawsThemAgain) {
    test::Fake_Host host;
    test::Memory_File_System files;
    Set_Unit_Defaults(host.in);
    host.in.setup.UnitSetup.serialOutput = 1;
    const auto record = Record_Bytes(host.in.setup.UnitSetup);
    Set_Module_Directory(host.in.shell, host.Executable_Path());
    files.files[Module_File_Path(host.in.shell, SETUP_FILE_NAME)].assign(record.begin(), record.end());
    host.in = Instrument{};
    Instrument_Create(host, host.in, files);
    Instrument_Paint(host, host.in, 1024, 700);

    const auto count = [](const std::vector<std::string>& calls, const std::string& prefix) {
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    // A reference, not a copy: after the canvas is cleared further down, it shows the calls of the
    // first cycle.
    const std::vector<std::string>& calls = host.canvas.calls;
    const auto startLine = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.find(START_LINE_1) != std::string::npos;
    });
    ASSERT_NE(startLine, calls.end());
    // A copy, because clearing the canvas would take these calls away and leave the iterator
    // invalid.
    const std::vector<std::string> beforeStartLine(calls.begin(), startLine);
    for (int r = 1; r <= 4; ++r) {
        // The labels lie 90 apart: y is 77, 167, 257 and 347 for relays 1 to 4.
        EXPECT_EQ(count(beforeStartLine, "text 713 " + std::to_string(77 + (r - 1) * 90) + " 'Relay #"), 1) << r;
    }
    EXPECT_EQ(count(beforeStartLine, "blit RELAY_OFF"), 8);  // picture, mask, picture for each lamp
    EXPECT_EQ(count(beforeStartLine, "blit RELAY_ON"), 0);
    EXPECT_EQ(count(beforeStartLine, "box "), 2);
    // The space after the name keeps out calls whose picture name merely begins with TERMINAL.
    EXPECT_EQ(count(beforeStartLine, "blit TERMINAL "), 2);
    const auto emptyLines = [](const std::vector<std::string>& c) {
        // A call that ends in a pair of quotes with nothing between them drew an empty line.
        return std::count_if(c.begin(), c.end(), [](const std::string& x) { return x.rfind("drawtext ", 0) == 0 && x.ends_with(" ''"); });
    };
    EXPECT_EQ(count(beforeStartLine, "drawtext "), 4);
    EXPECT_EQ(emptyLines(beforeStartLine), 4) << "the terminal shows lines before the first cycle";

    host.canvas.calls.clear();
    host.clockMs += 1000;
    host.Send_Panel_Tick();
    EXPECT_EQ(count(calls, "text 713 "), 4);
    EXPECT_EQ(count(calls, "blit TERMINAL "), 2);
    EXPECT_EQ(count(calls, "box "), 2);
    EXPECT_EQ(count(calls, "drawtext "), 4);
    // Four lines are drawn and none is empty, so the cycle filled the whole terminal.
    EXPECT_EQ(emptyLines(calls), 0) << "the first cycle writes no terminal lines";
}

}  // namespace
}  // namespace m47
