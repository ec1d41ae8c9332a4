// The trainer's process: what the readings, the display, the relays, the outputs and the
// CSV log make of a process value, a ramp on the instrument's clock and a sensor fault.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fake_host.h"
#include "setup/units.h"
#include "shell/cycle.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/training.h"
#include "sim/process.h"
#include "sim/recorder.h"
#include "sim/simulate.h"

namespace m47 {
namespace {

constexpr int A = 0;
constexpr int B = 1;

class Process : public ::testing::Test {
protected:
    void SetUp() override {
        test::Start_Fresh_Instrument(host);
        S().CycleCountdown = -1;
        // A second whose noise is (almost) zero, so that the displayed digits are fixed.
        std::int64_t second = 1'700'000'000;
        while (std::fabs(static_cast<double>(Noise_Value_For_Second(second)) / NOISE_SCALE - 0.5) > 1e-4) ++second;
        host.clockMs = second * 1000;
    }
    Sim_State& S() { return host.in.sim; }
    UnitSetupRecord& U() { return host.in.setup.UnitSetup; }
    void Cycle() {
        S().CycleCountdown = 0;
        Run_Measurement_Cycle(host, host.in);
    }
    // The noise factor of the current second at the default averaging ("High").
    double E() { return 1.0 + 0.005 * Draw_Noise(host); }
    test::Fake_Host host;
};

// Each process value and fault, read through measurement 1 (A's cell) and 2 (A's
// temperature) in several units, and shown on page 2 ("A<cell> <temperature>", width 5).
TEST_F(Process, ReadingsAndTheirDisplayFollowTheProcessAndTheFaults) {
    struct Case {
        const char* what;
        std::function<void(Instrument&)> process;
        int unit1;
        int prefix1;
        int unit2;
        double value1;  // without noise
        double value2;
        const char* line;
    };
    const auto set = [](int channel, Process_Quantity q, double v) {
        return [=](Instrument& in) { ASSERT_TRUE(Instrument_Set_Process(in, channel, q, v, 0.0)); };
    };
    const auto fault = [](int channel, Process_Fault f) {
        return [=](Instrument& in) { ASSERT_TRUE(Instrument_Set_Fault(in, channel, f)); };
    };
    const auto preset = [](int channel, const char* name) {
        return [=](Instrument& in) { ASSERT_TRUE(Instrument_Process_Preset(in, channel, name)); };
    };
    const auto none = [](Instrument&) {};
    const Case cases[] = {
        {"nominal water in uS/cm", none, UNIT_S_CM, PREFIX_SETTING_MICRO, UNIT_DEGC, 1.0 / 18180000.0, 25.0, "A0.055\xB5S 25.00\xB0" "C"},
        {"125 kohm-cm in S/cm", set(A, Process_Quantity::Resistivity, 1.25e5), UNIT_S_CM, PREFIX_SETTING_AUTO, UNIT_DEGC,
         8e-6, 25.0, "A8.000\xB5S 25.00\xB0" "C"},
        {"100 kohm-cm in ohm-cm", set(A, Process_Quantity::Resistivity, 1e5), UNIT_OHM_CM, PREFIX_SETTING_AUTO, UNIT_DEGC,
         1e5, 25.0, "A0.100Mo 25.00\xB0" "C"},
        {"1 mS/cm set as conductivity", set(A, Process_Quantity::Conductivity, 1e-3), UNIT_S_CM, PREFIX_SETTING_AUTO,
         UNIT_DEGC, 1e-3, 25.0, "A1.000mS 25.00\xB0" "C"},
        {"tap water in S/m and its 15 C", preset(A, "tap"), UNIT_S_M, PREFIX_SETTING_AUTO, UNIT_DEGC, 0.05, 15.0,
         "A0.050s 15.00\xB0" "C "},
        {"tap water as TDS", preset(A, "tap"), UNIT_TDS, PREFIX_SETTING_UNITS, UNIT_DEGC, 462060.0 / 2000.0 - 0.02545, 15.0,
         "A231.00PM 15.00\xB0"},
        {"80 C in Fahrenheit", set(A, Process_Quantity::Temperature, 80.0), UNIT_S_CM, PREFIX_SETTING_MICRO, UNIT_DEGF,
         1.0 / 18180000.0, 75.0 + 1.8 * 55.0, "A0.055\xB5S 174.00\xB0"},
        {"A tap, B nominal: A/B is the conductivity ratio", preset(A, "tap"), UNIT_A_OVER_B, PREFIX_SETTING_AUTO,
         UNIT_DEGC, 18180000.0 / 2000.0, 15.0, "A9.090KA/B 15.00"},
        {"a fault on B leaves A alone", fault(B, Process_Fault::Open), UNIT_S_CM, PREFIX_SETTING_MICRO, UNIT_DEGC, 1.0 / 18180000.0,
         25.0, "A0.055\xB5S 25.00\xB0" "C"},
        {"open cell in S/cm reads zero", fault(A, Process_Fault::Open), UNIT_S_CM, PREFIX_SETTING_AUTO, UNIT_DEGC, 1e-15,
         25.0, "A0.000\xB5S 25.00\xB0" "C"},
        {"open cell in ohm-cm overflows", fault(A, Process_Fault::Open), UNIT_OHM_CM, PREFIX_SETTING_AUTO, UNIT_DEGC, 1e15,
         25.0, "A*****Mo 25.00\xB0" "C"},
        {"shorted cell in S/cm overflows", fault(A, Process_Fault::Short), UNIT_S_CM, PREFIX_SETTING_MICRO, UNIT_DEGC, 1e6,
         25.0, "A*****\xB5S 25.00\xB0" "C"},
        {"shorted cell in ohm-cm reads a micro-ohm", fault(A, Process_Fault::Short), UNIT_OHM_CM, PREFIX_SETTING_AUTO,
         UNIT_DEGC, 1e-6, 25.0, "A1.000\xB5o 25.00\xB0" "C"},
        {"failed temperature sensor", fault(A, Process_Fault::Temperature), UNIT_S_CM, PREFIX_SETTING_MICRO, UNIT_DEGC,
         1.0 / 18180000.0, 10000.0, "A0.055\xB5S *****\xB0" "C"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.process(host.in);
        U().measUnit[1] = c.unit1;
        U().measPrefix[1] = c.prefix1;
        U().measUnit[2] = c.unit2;
        U().displayPage = 2;
        Cycle();
        // The noise of the chosen second is below 1e-6 of the value.
        EXPECT_NEAR(S().MeasValue[1] / c.value1, 1.0, 1e-6) << c.what;
        EXPECT_NEAR(S().MeasValue[2] / c.value2, 1.0, 1e-6) << c.what;
        EXPECT_EQ(std::string(Instrument_Display_Text(host.in)), c.line) << c.what;
        for (int i = 1; i <= 4; ++i) EXPECT_TRUE(std::isfinite(S().MeasValue[i])) << c.what << " " << i;
    }
}

TEST_F(Process, RampsAreLinearOnTheInstrumentsClockAndStartWhereTheLastStood) {
    Process_State p;
    Set_Process_Resistivity(p, A, 1e6, 10.0);
    Advance_Process_Clock(p, 5000);
    EXPECT_DOUBLE_EQ(Process_Resistivity(p, A), (18180000.0 + 1e6) / 2);
    EXPECT_DOUBLE_EQ(Process_Resistivity(p, B), PROCESS_NOMINAL_RESISTIVITY);
    // A new change half-way starts from the value reached, not from the old start.
    Set_Process_Resistivity(p, A, 2e6, 10.0);
    Advance_Process_Clock(p, 5000);
    EXPECT_DOUBLE_EQ(Process_Resistivity(p, A), ((18180000.0 + 1e6) / 2 + 2e6) / 2);
    Advance_Process_Clock(p, 5000);
    EXPECT_EQ(Process_Resistivity(p, A), 2e6);
    Advance_Process_Clock(p, 60000);
    EXPECT_EQ(Process_Resistivity(p, A), 2e6);

    // A conductivity ramp is linear in S/cm.
    Set_Process_Conductivity(p, B, 1e-4, 100.0);
    Advance_Process_Clock(p, 25000);
    EXPECT_NEAR(1.0 / Process_Resistivity(p, B), 1.0 / 18180000.0 + (1e-4 - 1.0 / 18180000.0) * 0.25, 1e-15);

    // A fault hides the process and the ramp goes on underneath.
    Set_Process_Fault(p, B, Process_Fault::Open);
    Advance_Process_Clock(p, 75000);
    EXPECT_EQ(Process_Resistivity(p, B), OPEN_CELL_RESISTIVITY);
    Set_Process_Fault(p, B, Process_Fault::None);
    EXPECT_DOUBLE_EQ(Process_Resistivity(p, B), 1e4);
}

TEST_F(Process, TheClockIsTheBlinkTimersSoEveryShellRampsAlike) {
    ASSERT_TRUE(Instrument_Set_Process(host.in, A, Process_Quantity::Temperature, 35.0, 10.0));
    Instrument_Advance(host, host.in, 4000);
    EXPECT_DOUBLE_EQ(Process_Temperature(Instrument_Process(host.in), A), 29.0);
    // The Win32 program's timer messages: ten blink-timer ticks are a second.
    for (int i = 0; i < 10; ++i) (void)Blink_Timer_Tick(host.in);
    EXPECT_DOUBLE_EQ(Process_Temperature(Instrument_Process(host.in), A), 30.0);
}

TEST_F(Process, OutOfRangeValuesAndBadChannelsChangeNothing) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Case {
        int channel;
        Process_Quantity q;
        double value;
        double ramp;
    };
    const Case bad[] = {
        {A, Process_Quantity::Resistivity, 0.0, 0.0},     {A, Process_Quantity::Resistivity, -5.0, 0.0},
        {A, Process_Quantity::Resistivity, inf, 0.0},     {A, Process_Quantity::Resistivity, nan, 0.0},
        {A, Process_Quantity::Resistivity, 2e10, 0.0},    {A, Process_Quantity::Conductivity, 0.0, 0.0},
        {A, Process_Quantity::Conductivity, 101.0, 0.0},  {A, Process_Quantity::Temperature, nan, 0.0},
        {A, Process_Quantity::Temperature, 251.0, 0.0},   {A, Process_Quantity::Temperature, -51.0, 0.0},
        {A, Process_Quantity::Temperature, 30.0, -1.0},   {A, Process_Quantity::Temperature, 30.0, nan},
        {A, Process_Quantity::Temperature, 30.0, 1e9},    {2, Process_Quantity::Temperature, 30.0, 0.0},
        {-1, Process_Quantity::Resistivity, 1e5, 0.0},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(Instrument_Set_Process(host.in, c.channel, c.q, c.value, c.ramp)) << c.value << " " << c.ramp;
    }
    EXPECT_FALSE(Instrument_Process_Preset(host.in, A, "seawater"));
    EXPECT_FALSE(Instrument_Set_Fault(host.in, 2, Process_Fault::Open));
    for (int c : {A, B}) {
        EXPECT_EQ(Process_Resistivity(Instrument_Process(host.in), c), PROCESS_NOMINAL_RESISTIVITY);
        EXPECT_EQ(Process_Temperature(Instrument_Process(host.in), c), PROCESS_NOMINAL_TEMPERATURE);
    }
    // The range ends themselves are accepted.
    EXPECT_TRUE(Instrument_Set_Process(host.in, B, Process_Quantity::Resistivity, PROCESS_RESISTIVITY_MIN, 0.0));
    EXPECT_TRUE(Instrument_Set_Process(host.in, B, Process_Quantity::Conductivity, 1e-10, PROCESS_RAMP_SECONDS_MAX));
}

// A conductivity ramp up through a "High" setpoint on A at 5 uS/cm and back down, second by
// second on the instrument's clock. The relay follows the setpoint at the cycles (every
// third second): it closes at the first cycle whose reading is above the value and opens
// at the first one below it. The relay's delay and hysteresis are stored but take no part
// in the relay's state, so setting them changes nothing. Output 1, fed by A over
// 0..10 uS/cm, follows the reading linearly and stays at 20 mA above the span.
TEST_F(Process, ARampThroughAHighSetpointSwitchesTheRelayAndDrivesTheOutput) {
    for (const int delay : {0, 5}) {
        SetUp();
        U().spSignal[1] = 1;  // A
        U().spType[1] = SP_TYPE_HIGH;
        U().spValue[1] = 5e-6;
        U().spRelay[1] = 1;
        U().relayNormal[1] = RELAY_NORMAL;
        U().relayDelay[1] = delay;
        U().relayHysteresis[1] = delay == 0 ? 0 : 20;
        U().aoutSignal[1] = 1;
        U().aoutMin[1] = 0.0;
        U().aoutMax[1] = 1e-5;
        const double nominal = 1.0 / PROCESS_NOMINAL_RESISTIVITY;
        ASSERT_TRUE(Instrument_Set_Process(host.in, A, Process_Quantity::Conductivity, 1.2e-5, 60.0));

        std::vector<int> closed;
        for (int second = 0; second < 150; ++second) {
            if (second == 60) {
                ASSERT_TRUE(Instrument_Set_Process(host.in, A, Process_Quantity::Conductivity, nominal, 60.0));
            }
            // The panel tick of this second runs, then its ten blink ticks.
            Instrument_Advance(host, host.in, TIMER_SECOND_MS);
            if (S().RelayState[1] == 1) closed.push_back(second);
            if (second % 3 != 0) continue;
            const double t = second;
            const double process = second <= 60 ? nominal + (1.2e-5 - nominal) * t / 60.0
                                                 : std::max(nominal, 1.2e-5 + (nominal - 1.2e-5) * (t - 60.0) / 60.0);
            EXPECT_NEAR(S().MeasValue[1] * E() / process, 1.0, 1e-9) << second;  // 1 / (R x e)
            const double current = std::min(20.0, 4.0 + 16.0 * S().MeasValue[1] / 1e-5);
            EXPECT_NEAR(S().OutputCurrent[1], current, 1e-9) << second;
        }
        // 5 uS/cm is crossed going up at 24.8 s and going down at 95.2 s.
        std::vector<int> expected;
        for (int s = 27; s <= 95; ++s) expected.push_back(s);
        EXPECT_EQ(closed, expected) << "delay " << delay;
    }
}

TEST_F(Process, TheOutputCurrentFollowsTheProcessBetweenTheOutputsLimits) {
    U().aoutSignal[2] = 4;  // b, B's temperature
    U().aoutMin[2] = 10.0;
    U().aoutMax[2] = 90.0;
    struct Case {
        double celsius;
        double mA;
    };
    const Case cases[] = {{-50.0, 4.0}, {10.0, 4.0}, {30.0, 8.0}, {50.0, 12.0}, {90.0, 20.0}, {250.0, 20.0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Instrument_Set_Process(host.in, B, Process_Quantity::Temperature, c.celsius, 0.0));
        Cycle();
        EXPECT_NEAR(S().OutputCurrent[2], c.mA, 16.0 / 80.0 * std::fabs(c.celsius) * 2e-6) << c.celsius;
    }
    // A failed sensor drives the output to its end, like any reading past the span.
    ASSERT_TRUE(Instrument_Set_Fault(host.in, B, Process_Fault::Temperature));
    Cycle();
    EXPECT_EQ(S().OutputCurrent[2], 20.0);
}

TEST(Iso8601, CalendarTimesInUtc) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},          {951782400, "2000-02-29T00:00:00Z"},
        {1767225599, "2025-12-31T23:59:59Z"}, {253402300799, "9999-12-31T23:59:59Z"},
        {-1, "1969-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(Iso8601_Utc(c.seconds), c.text) << c.seconds;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line.substr(0, line.size() - 1));
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    return fields;
}

// An hour recorded: one sample per cycle (1200), three seconds apart, each a row of the
// header's columns with the cycle's values.
TEST_F(Process, AnHourOfCyclesGivesTwelveHundredRowsOfTheHeadersColumns) {
    Instrument_Record_Cycles(host.in, true);
    ASSERT_TRUE(Instrument_Process_Preset(host.in, B, "tap"));
    ASSERT_TRUE(Instrument_Set_Fault(host.in, A, Process_Fault::Open));
    std::vector<Cycle_Sample> samples;
    for (int second = 0; second < 3600; ++second) {
        Instrument_Advance(host, host.in, TIMER_SECOND_MS);
        host.clockMs += 1000;
        for (const Cycle_Sample& s : Instrument_Take_Cycles(host.in)) samples.push_back(s);
    }
    ASSERT_EQ(samples.size(), 1200u);
    const std::vector<std::string> header = Fields(Cycle_Log_Header());
    ASSERT_EQ(header.front(), "time");
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i].calendarSeconds - samples[0].calendarSeconds, static_cast<std::int64_t>(3 * i));
        const std::string row = Cycle_Log_Row(samples[i]);
        ASSERT_EQ(row.back(), '\n');
        ASSERT_EQ(Fields(row).size(), header.size()) << row;
    }
    const std::vector<std::string> row = Fields(Cycle_Log_Row(samples[1]));
    const auto column = [&](const char* name) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == name) return row[i];
        }
        return std::string("<no column>");
    };
    EXPECT_EQ(column("time"), Iso8601_Utc(samples[1].calendarSeconds));
    EXPECT_EQ(std::stod(column("A")), samples[1].value[1]);
    EXPECT_NEAR(std::stod(column("B")) * 2000.0, 1.0, 0.003);  // tap water in S/cm
    EXPECT_NEAR(std::stod(column("b")), 15.0, 0.05);
    EXPECT_EQ(column("A_unit"), "S/cm");
    EXPECT_EQ(column("a_unit"), "DegC");
    EXPECT_EQ(column("out1_mA"), "4");
    EXPECT_EQ(column("relay1"), "0");
    EXPECT_EQ(column("A_resistivity_ohm_cm"), "1e+15");
    EXPECT_EQ(column("A_fault"), "open");
    EXPECT_EQ(column("B_resistivity_ohm_cm"), "2000");
    EXPECT_EQ(column("B_temperature_C"), "15");
    EXPECT_EQ(column("B_fault"), "none");

    // Stopped, the cycles leave nothing.
    Instrument_Record_Cycles(host.in, false);
    Instrument_Advance(host, host.in, 10 * TIMER_SECOND_MS);
    EXPECT_TRUE(Instrument_Take_Cycles(host.in).empty());
}

// Each output's current in its own column, even when the two differ.
TEST(CycleLog, EachOutputsCurrentIsInItsOwnColumn) {
    Cycle_Sample s;
    s.current[1] = 4.0;
    s.current[2] = 19.5;
    s.relay[3] = 1;
    const std::vector<std::string> header = Fields(Cycle_Log_Header());
    const std::vector<std::string> row = Fields(Cycle_Log_Row(s));
    ASSERT_EQ(row.size(), header.size());
    for (const auto& [name, value] : {std::pair{"out1_mA", "4"}, std::pair{"out2_mA", "19.5"}, std::pair{"relay3", "1"},
                                      std::pair{"relay4", "0"}}) {
        const auto at = std::find(header.begin(), header.end(), name);
        ASSERT_NE(at, header.end()) << name;
        EXPECT_EQ(row[static_cast<std::size_t>(at - header.begin())], value) << name;
    }
}

}  // namespace
}  // namespace m47
