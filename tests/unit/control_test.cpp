/*
 * Checks how measured values become setpoint flags, relay states and output currents.
 * Test_Setpoints compares a value with the setup record and sets flags in the simulation state;
 * Compute_Relay_State turns such flags into a relay state, and Compute_Output_Current scales a
 * stored measurement. The tests fill the record and the state by hand and call these functions
 * directly, so each stage is checked without running the one before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_host.h"
#include "shell/instrument.h"
#include "sim/control.h"

namespace m47 {
namespace {

class Control : public ::testing::Test {
protected:
    // The table tests call this again for each row, so that settings and flags from one row cannot
    // affect the next.
    void SetUp() override { test::Start_Fresh_Instrument(host); }
    UnitSetupRecord& U() { return host.in.setup.UnitSetup; }
    Sim_State& S() { return host.in.sim; }
    test::Fake_Host host;
};

// Type 1 needs a value above the threshold and type 2 one below it, so 10.0 against 10.0 is
// inactive either way. NaN fails both comparisons.
TEST_F(Control, SetpointConditionsAreStrictAndOnlyHighAndLowCanBeActive) {
    struct Case { int signal; int type; double threshold; int index; double value; int active; };
    const Case cases[] = {
        {1, 1, 10.0, 1, 10.5, 1}, {1, 1, 10.0, 1, 10.0, 0}, {1, 1, 10.0, 1, 9.0, 0},
        {3, 2, 10.0, 3, 9.5, 1},  {3, 2, 10.0, 3, 10.0, 0}, {3, 2, 10.0, 3, 11.0, 0},
        {1, 0, 10.0, 1, 11.0, 0}, {1, 3, 10.0, 1, 11.0, 0}, {1, 7, 10.0, 1, 11.0, 0},  // Off, USP, unknown
        {2, 1, 10.0, 1, 11.0, 0}, {0, 1, 10.0, 0, 11.0, 0},  // the signal must match; 0 watches nothing
        {4, 1, 10.0, 4, std::nan(""), 0}, {4, 2, 10.0, 4, std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SetUp();
        U().spSignal[2] = c.signal;
        U().spType[2] = c.type;
        U().spValue[2] = c.threshold;
        EXPECT_EQ(Test_Setpoints(host.in.setup.UnitSetup, host.in.sim, c.index, c.value), c.active) << c.signal << " " << c.type << " " << c.value;
        EXPECT_EQ(S().SetpointActive[2], c.active);
        // Setpoint 2 alone is configured, so a flag on another setpoint would mean a write to the
        // wrong element.
        EXPECT_EQ(S().SetpointActive[1] + S().SetpointActive[3] + S().SetpointActive[4], 0);
    }
}

TEST_F(Control, TwoSetpointsOnOneMeasurementKeepTheirOwnFlagsAndNoneIsCleared) {
    U().spSignal[1] = 1; U().spType[1] = 1; U().spValue[1] = 5.0;
    U().spSignal[3] = 1; U().spType[3] = 2; U().spValue[3] = 100.0;
    EXPECT_EQ(Test_Setpoints(host.in.setup.UnitSetup, host.in.sim, 1, 50.0), 1);
    EXPECT_EQ(S().SetpointActive[1], 1);
    EXPECT_EQ(S().SetpointActive[3], 1);

    // Cleared by hand because Test_Setpoints does not reset flags; otherwise flag 3 from the
    // previous call would still be set when 200 is tested against its low limit of 100.
    S().SetpointActive[1] = S().SetpointActive[3] = 0;
    EXPECT_EQ(Test_Setpoints(host.in.setup.UnitSetup, host.in.sim, 1, 200.0), 1);
    EXPECT_EQ(S().SetpointActive[1], 1);
    EXPECT_EQ(S().SetpointActive[3], 0);

    S().SetpointActive[3] = 1;  // a flag set earlier stays: the cycle clears them
    EXPECT_EQ(Test_Setpoints(host.in.setup.UnitSetup, host.in.sim, 1, 1.0), 1);
    EXPECT_EQ(S().SetpointActive[3], 1);
    // The result covers just the measurement passed in: no setpoint watches number 2, so it is 0
    // although flag 3 is still set.
    EXPECT_EQ(Test_Setpoints(host.in.setup.UnitSetup, host.in.sim, 2, 1000.0), 0);
}

// An active deciding setpoint gives the relayNormal value itself, and an inactive one gives the
// opposite of 1 or 0. With setpoints 1 and 3 both on relay 2 and only 1 active, a Normal relay
// reads 0 and an Invert relay 1.
TEST_F(Control, TheHighestNumberedSetpointOnARelayDecidesIt) {
    struct Case {
        int spRelay[5];
        int active[5];
        int normal;
        int relay;
        int state;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, 1, 1, 0},  // no driver: a Normal relay is off
        {{0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, 0, 1, 1},  // ... an Invert relay is on
        {{0, 2, 0, 0, 0}, {0, 1, 0, 0, 0}, 1, 2, 1},
        {{0, 2, 0, 0, 0}, {0, 1, 0, 0, 0}, 0, 2, 0},
        {{0, 2, 0, 0, 0}, {0, 0, 0, 0, 0}, 1, 2, 0},
        {{0, 2, 0, 2, 0}, {0, 1, 0, 0, 0}, 1, 2, 0},  // setpoint 3 decides, setpoint 1 is ignored
        {{0, 2, 0, 2, 0}, {0, 0, 0, 1, 0}, 1, 2, 1},
        {{0, 2, 0, 2, 0}, {0, 1, 0, 0, 0}, 0, 2, 1},
        {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, 1, 1, 1},
        {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, 1, 2, 0},  // another relay's setpoint
        {{0, 3, 0, 0, 0}, {0, 1, 0, 0, 0}, 5, 3, 5},  // the active state is the stored value
    };
    for (const Case& c : cases) {
        SetUp();
        for (int s = 1; s <= 4; ++s) {
            U().spRelay[s] = c.spRelay[s];
            S().SetpointActive[s] = c.active[s];
        }
        U().relayNormal[c.relay] = c.normal;
        EXPECT_EQ(Compute_Relay_State(host.in.setup.UnitSetup, host.in.sim, c.relay), c.state)
            << "relay " << c.relay << " normal " << c.normal << " relays " << c.spRelay[1] << c.spRelay[2]
            << c.spRelay[3] << c.spRelay[4] << " active " << c.active[1] << c.active[2] << c.active[3] << c.active[4];
    }
}

TEST_F(Control, RelayNumbersOutsideOneToFourAreNeverEnergised) {
    for (int r : {0, 5, -1}) EXPECT_EQ(Compute_Relay_State(host.in.setup.UnitSetup, host.in.sim, r), 0) << r;
}

TEST_F(Control, WithTheDefaultsBothOutputsReadFourMilliamperesAndAllRelaysAreOff) {
    for (int o = 1; o <= 2; ++o) EXPECT_EQ(Compute_Output_Current(host.in.setup.UnitSetup, host.in.sim, o), 4.0);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(Compute_Relay_State(host.in.setup.UnitSetup, host.in.sim, r), 0);
}

// The current is 4 + 16 x (value - lo) / (hi - lo), held between 4 and 20. A reversed span works
// too: 25 on 100..0 is 0.75 of the way, giving 16. A span of zero width or a NaN gives 4.
TEST_F(Control, OutputCurrentMapsTheSpanOntoFourToTwentyMilliamperes) {
    const double INF = std::numeric_limits<double>::infinity();
    const double NaN = std::nan("");
    struct Case { int output; int signal; double value; double lo; double hi; double mA; };
    const Case cases[] = {
        {1, 1, 50.0, 0.0, 100.0, 12.0},  {1, 1, 150.0, 0.0, 100.0, 20.0}, {1, 1, -5.0, 0.0, 100.0, 4.0},
        {2, 3, 25.0, 100.0, 0.0, 16.0},  {1, 0, 99.0, -10.0, 10.0, 12.0}, {2, 5, 99.0, -10.0, 10.0, 12.0},
        {1, 2, 99.0, 7.0, 7.0, 4.0},     {1, 4, NaN, 0.0, 100.0, 4.0},    {2, 1, 50.0, NaN, 100.0, 4.0},
        {1, 1, INF, 0.0, 100.0, 20.0},   {1, 1, 50.0, 0.0, INF, 4.0},     {1, 1, 0.0, 0.0, 100.0, 4.0},
        {1, 1, 100.0, 0.0, 100.0, 20.0},
    };
    for (const Case& c : cases) {
        SetUp();
        U().aoutSignal[c.output] = c.signal;
        U().aoutMin[c.output] = c.lo;
        U().aoutMax[c.output] = c.hi;
        // Signals 0 and 5 have no measurement to fill. They count as value 0, which is the middle
        // of -10..10 and gives 12.
        if (c.signal >= 1 && c.signal <= 4) S().MeasValue[c.signal] = c.value;
        EXPECT_DOUBLE_EQ(Compute_Output_Current(host.in.setup.UnitSetup, host.in.sim, c.output), c.mA)
            << "output " << c.output << " signal " << c.signal << " value " << c.value << " span " << c.lo << ".." << c.hi;
    }
}

TEST_F(Control, OutputNumbersOutsideOneAndTwoGiveFourMilliamperes) {
    // Element 0 gets a complete setup that would give 12 mA if output 0 were accepted, so reading
    // 4 shows that the number itself is refused.
    U().aoutSignal[0] = 1; U().aoutMin[0] = 0.0; U().aoutMax[0] = 1.0; S().MeasValue[1] = 0.5;
    for (int o : {0, 3, -1}) EXPECT_EQ(Compute_Output_Current(host.in.setup.UnitSetup, host.in.sim, o), 4.0) << o;
}

}  // namespace
}  // namespace m47
