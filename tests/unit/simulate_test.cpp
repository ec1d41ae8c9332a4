/*
 * Checks the simulated readings that depend on the host's clock: a noise value drawn from the
 * current second, its amplitude by averaging setting, the measurement formulas, and the readings
 * used during calibration. The expected noise comes from a second implementation written here, and
 * the fixture turns it into a factor near 1. A test sets the clock first, then computes the
 * factor, then asks for the reading, because both must fall in the same second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "fake_host.h"
#include "shell/instrument.h"
#include "sim/simulate.h"

namespace m47 {
namespace {

// The minimal standard generator, written out: one step of x := 48271 x mod (2^31 - 1)
// from the seed (a seed of 0 mod the modulus starts from 1), reduced to 0..32767.
int Expected_Noise_Value(std::int64_t seconds) {
    constexpr std::int64_t m = 2147483647;
    // The % operator keeps the sign in C++, so -1 is lifted to 2147483646 by adding the modulus.
    std::int64_t x = ((seconds % m) + m) % m;
    // Zero would stay zero under multiplication; both 0 and 2147483647 seconds arrive here and
    // start from 1.
    if (x == 0) x = 1;
    // The product stays below 2 to the power 47, so it fits 64 bits but would overflow 32.
    return static_cast<int>((48271 * x) % m % 32768);
}

TEST(DrawNoise, TheGeneratorHasAFixedAlgorithmForEverySecond) {
    for (std::int64_t s : {std::int64_t{0}, std::int64_t{1}, std::int64_t{59}, std::int64_t{1'700'000'000},
                           std::int64_t{2'147'483'647}, std::int64_t{5'000'000'000}, std::int64_t{-1}}) {
        EXPECT_EQ(Noise_Value_For_Second(s), Expected_Noise_Value(s)) << s;
    }
    // Worked by hand, so that the two implementations cannot share an error here: 48271 is below
    // the modulus, and 48271 - 32768 = 15503.
    EXPECT_EQ(Noise_Value_For_Second(1), 15503);
}

TEST(DrawNoise, SameValueWithinASecondAndInsideHalfAUnit) {
    test::Fake_Host host;
    int changes = 0;
    // Lies outside the range of the noise, so the first second counts as a change.
    double previous = 2.0;
    for (int s = 0; s < 60; ++s) {
        host.clockMs = (1'700'000'000LL + s) * 1000;
        const double first = Draw_Noise(host);
        // Moves to the last millisecond of the same second, where the value must not have changed.
        host.clockMs += 999;
        EXPECT_EQ(Draw_Noise(host), first);
        EXPECT_GE(first, -0.5);
        EXPECT_LE(first, 0.5);
        // Maps 0 to -0.5 and 32767 to 0.5, so both ends can be reached.
        EXPECT_DOUBLE_EQ(first, Expected_Noise_Value(1'700'000'000LL + s) / 32767.0 - 0.5);
        if (first != previous) ++changes;
        previous = first;
    }
    EXPECT_GT(changes, 50);  // the factor moves from one second to the next
}

TEST(NoiseAmplitude, ByAveragingWithTheWidestForUnknownSettings) {
    struct Case { int averaging; double amplitude; };
    // Settings 4 and -1 are outside the known 0 to 3 and get the same 0.05 as setting 0.
    for (const Case& c : {Case{0, 0.05}, Case{1, 0.033}, Case{2, 0.025}, Case{3, 0.005}, Case{4, 0.05}, Case{-1, 0.05}}) {
        EXPECT_EQ(Noise_Amplitude(c.averaging), c.amplitude) << c.averaging;
    }
}

// Gives each test a freshly started instrument. Config returns a reference to the record that is
// passed to the simulation, so a change made through it takes effect in the next reading.
class Simulation : public ::testing::Test {
protected:
    void SetUp() override { test::Start_Fresh_Instrument(host); }
    UnitSetupRecord& Config() { return host.in.setup.UnitSetup; }
    // The noise factor of the host's current second for an amplitude.
    double Factor(double amplitude) { return 1.0 + amplitude * Draw_Noise(host); }
    test::Fake_Host host;
};

// Every unit with the default constants (multiplier 0.1 on the cells, 1.0 on the
// temperatures, no adders), as a function of the noise factor e.
TEST_F(Simulation, EveryUnitFollowsItsFormulaWithTheSecondsNoiseFactor) {
    // The cell's resistance in the default state: 1818000 divided by the multiplier 0.1 is
    // 18180000.
    const double R0 = 1818000.0 / 0.1;
    struct Case { int index; int unit; std::function<double(double)> value; };
    // Conductivity is the inverse of the noisy resistance, and unit 8 is 100 times unit 1. The
    // multiplier belongs to the index, not the unit: unit 2 reads 25 on index 2 but 2.5 on index
    // 1. Units 6, 7 and 13 give 1 without noise, and codes outside 0 to 13 give 0.
    const Case cases[] = {
        {1, 0, [&](double e) { return R0 * e; }},
        {1, 1, [&](double e) { return 1.0 / (R0 * e); }},
        {2, 2, [](double e) { return 25.0 * e; }},
        {4, 3, [](double e) { return 75.0 * e; }},
        {1, 2, [](double e) { return 2.5 * e; }},   // the cell's own multiplier
        {1, 5, [](double e) { return 0.9 * e; }},
        {1, 6, [](double) { return 1.0; }},
        {1, 7, [](double) { return 1.0; }},
        {1, 8, [&](double e) { return 100.0 / (R0 * e); }},
        {1, 9, [](double e) { return 0.1 * e; }},
        {1, 10, [](double e) { return 0.05 * e; }},
        {1, 11, [](double e) { return 0.13 * e; }},
        {3, 12, [&](double e) { return 1.0 / (R0 * e); }},
        {1, 13, [](double) { return 1.0; }},
        {1, 14, [](double) { return 0.0; }},
        {1, -1, [](double) { return 0.0; }},
        {2, 99, [](double) { return 0.0; }},
    };
    for (int s = 0; s < 40; ++s) {
        host.clockMs = (1'700'000'000LL + s) * 1000;
        const double e = Factor(0.005);
        ASSERT_GE(e, 0.9975);
        ASSERT_LE(e, 1.0025);
        for (const Case& c : cases) {
            EXPECT_DOUBLE_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, c.index, c.unit, 3), c.value(e))
                << "index " << c.index << " unit " << c.unit << " second " << s;
        }
    }
}

TEST_F(Simulation, ConductivityStaysInsideTheBandOfItsAveraging) {
    // The noise reaches half a unit to each side, so the half width is half the amplitude: 0.005
    // gives 0.0025.
    struct Case { int averaging; double halfWidth; };
    for (const Case& c : {Case{3, 0.0025}, Case{0, 0.025}, Case{9, 0.025}}) {
        for (int s = 0; s < 100; ++s) {
            host.clockMs = (1'700'000'000LL + s) * 1000;
            const double v = Simulate_Measurement(host, host.in.setup.UnitSetup, 1, 1, c.averaging);
            // The factor divides here, so its largest value gives the lower bound.
            EXPECT_GE(v, 0.1 / (1818000.0 * (1.0 + c.halfWidth)));
            EXPECT_LE(v, 0.1 / (1818000.0 * (1.0 - c.halfWidth)));
        }
        // The unknown setting uses the widest amplitude, not the narrowest.
        EXPECT_DOUBLE_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, 1, 0, c.averaging), 1.818e7 * Factor(2 * c.halfWidth));
    }
}

TEST_F(Simulation, TdsReadsTheChannelsCellConstantsAndNeverGoesNegative) {
    UnitSetupRecord& u = Config();
    // With the default cell, 462060 / 18180000 is about 0.025416, just under the 0.02545
    // subtracted. The result is positive only when the factor falls below about 0.9987, so 200
    // seconds should show both positive readings and ones held at 0.
    int zeros = 0;
    int positives = 0;
    for (int s = 0; s < 200; ++s) {
        host.clockMs = (1'700'000'000LL + s) * 1000;
        const double tds = Simulate_Measurement(host, host.in.setup.UnitSetup, 2, 4, 3);
        EXPECT_GE(tds, 0.0);
        EXPECT_LT(tds, 0.0001);
        (tds == 0.0 ? zeros : positives) += 1;
    }
    EXPECT_GT(zeros, 0);
    EXPECT_GT(positives, 0);

    u.sensorCal[1] = 10.0;   // channel A cell: R = 181800
    // Added after the division: 1818000 / 10 + 200 = 182000.
    u.sensorCal[5] = 200.0;
    u.sensorCal[2] = 3.0;    // the temperature's own constants take no part
    u.sensorCal[6] = 7.0;
    u.sensorCal[3] = 100.0;  // channel B cell: R = 18180
    // The clock still stands at the loop's last second, and the readings below use that same
    // second.
    const double e = Factor(0.005);
    EXPECT_DOUBLE_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, 2, 4, 3), 462060.0 / (182000.0 * e) - 0.02545);
    EXPECT_DOUBLE_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, 1, 4, 3), 462060.0 / (182000.0 * e) - 0.02545);
    EXPECT_DOUBLE_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, 4, 4, 3), 462060.0 / (18180.0 * e) - 0.02545);
}

TEST_F(Simulation, ZeroMultiplierGivesInfiniteResistivityAndZeroConductivity) {
    // Floating-point division by zero gives infinity. Its inverse is 0, and for unit 4 the
    // quotient is 0, so the subtraction goes negative and is held at 0. Index 4 reads the cell
    // constant of element 3, which is why it is affected too.
    Config().sensorCal[3] = 0.0;
    EXPECT_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, 3, 0, 3), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, 3, 1, 3), 0.0);
    EXPECT_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, 3, 8, 3), 0.0);
    EXPECT_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, 4, 4, 3), 0.0);
}

TEST_F(Simulation, IndexesOutsideOneToFourReadZero) {
    for (int i : {0, 5, -1}) EXPECT_EQ(Simulate_Measurement(host, host.in.setup.UnitSetup, i, 0, 3), 0.0) << i;
}

TEST_F(Simulation, MeterCalibrationReadsFixedResistorsAtEachPoint) {
    Calibration_State& cal = host.in.calibration;
    cal.CalMeterMode = 1;
    struct Case { int item; int point2; double ohms; };
    // These resistors carry no noise, so the comparison is exact. Item and point together choose
    // the value.
    const Case cases[] = {{0, 0, 99800.0}, {0, 1, 3.9992e6}, {1, 0, 1000.0}, {1, 1, 13997.2},
                          {2, 0, 19996.0}, {2, 1, 1000.0}};
    for (const Case& c : cases) {
        cal.CalMeterPoint2 = c.point2;
        EXPECT_EQ(Simulate_Cal_Reading(host, host.in.setup.UnitSetup, host.in.calibration, c.item), c.ohms) << c.item << "/" << c.point2;
    }
    for (int point2 : {0, 1}) {
        cal.CalMeterPoint2 = point2;
        // Items 3 and -1 have no resistor and read the noisy resistance of measurement 1,
        // whichever point is set.
        EXPECT_DOUBLE_EQ(Simulate_Cal_Reading(host, host.in.setup.UnitSetup, host.in.calibration, 3), 1.818e7 * Factor(0.005));
        EXPECT_DOUBLE_EQ(Simulate_Cal_Reading(host, host.in.setup.UnitSetup, host.in.calibration, -1), 1.818e7 * Factor(0.005));
    }
}

TEST_F(Simulation, SensorCalibrationReadsItsMeasurementWithHighAveraging) {
    UnitSetupRecord& u = Config();
    u.sensorCal[3] = 0.2;  // distinct constants show which measurement each item reads
    u.sensorCal[4] = 2.0;
    u.averaging[0] = u.averaging[1] = 0;  // the channel's averaging takes no part
    host.in.calibration.CalMeterPoint2 = 1;  // only the meter has a second point
    const double e = Factor(0.005);
    struct Case { int item; double value; };
    // Item 1 gives 75 * 2.0 = 150, so it reads measurement 4. Items 0, 3 and 7 use measurement 1
    // with its multiplier 0.1; measurement 3 with 0.2 would give half the resistance. The factor
    // has amplitude 0.005 although the channels are set to 0, which would mean 0.05.
    const Case cases[] = {{0, 1.818e7 * e}, {1, 150.0 * e}, {2, 25.0 * e}, {3, 1.0 / (1.818e7 * e)}, {7, 1.818e7 * e}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Simulate_Cal_Reading(host, host.in.setup.UnitSetup, host.in.calibration, c.item), c.value) << c.item;
}

}  // namespace
}  // namespace m47
