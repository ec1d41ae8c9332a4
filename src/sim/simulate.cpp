#include "sim/simulate.h"

#include <limits>
#include <random>


namespace m47 {

// A zero multiplier must give an infinite resistivity, not a trap.
static_assert(std::numeric_limits<double>::is_iec559);

int Noise_Value_For_Second(std::int64_t seconds) {
    // Reduce the seed to the generator's modulus here, so that the width of the seed type
    // (32 bits on Windows, 64 on Linux) and negative times do not change the sequence.
    constexpr std::int64_t modulus = std::minstd_rand::modulus;
    const std::int64_t seed = ((seconds % modulus) + modulus) % modulus;
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(seed));
    return static_cast<int>(generator() % 32768u);
}

double Draw_Noise(Host& host) {
    return static_cast<double>(Noise_Value_For_Second(host.Calendar_Seconds())) / NOISE_SCALE - 0.5;
}

double Noise_Amplitude(int averaging) {
    switch (averaging) {
        case 1: return 0.033;
        case 2: return 0.025;
        case 3: return 0.005;
        default: return 0.05;
    }
}

double Simulate_Measurement(Host& host, const UnitSetupRecord& u, const Process_State& process, int i, int unit,
                            int averaging) {
    const double e = 1.0 + Noise_Amplitude(averaging) * Draw_Noise(host);
    if (i < 1 || i > 4) return 0.0;

    // The resistance term scales with the process's resistivity: the nominal water gives
    // exactly RESISTANCE_CONSTANT (the ratio is 1.0), so its readings are unchanged.
    const auto term = [&](int channel) {
        return RESISTANCE_CONSTANT * (Process_Resistivity(process, channel) / PROCESS_NOMINAL_RESISTIVITY);
    };
    const auto resistance = [&](int m) { return (term(m <= 2 ? 0 : 1) / u.sensorCal[m] + u.sensorCal[m + 4]) * e; };
    const int channel = i <= 2 ? 0 : 1;
    const double M = u.sensorCal[i];
    const double D = u.sensorCal[i + 4];
    const double R = resistance(i);
    const double T = Process_Temperature(process, channel);

    switch (unit) {
        case UNIT_OHM_CM: return R;
        case UNIT_S_CM: return 1.0 / R;
        case UNIT_DEGC: return (T * M + D) * e;
        // The Fahrenheit base is 75 at the nominal 25 C and moves 1.8 a degree C.
        case UNIT_DEGF: return ((75.0 + 1.8 * (T - PROCESS_NOMINAL_TEMPERATURE)) * M + D) * e;
        case UNIT_TDS: {
            // TDS follows the channel's cell, whichever of its measurements shows it.
            const int cell = (i <= 2) ? 1 : 3;
            const double tds = 462060.0 / resistance(cell) - 0.02545;
            return tds < 0.0 ? 0.0 : tds;
        }
        case UNIT_PERCENT_REJ: return 0.9 * e;
        // The ratio of the two channels' conductivities: 1.0 for equal water.
        case UNIT_A_OVER_B: return Process_Resistivity(process, 1) / Process_Resistivity(process, 0);
        case UNIT_A_MINUS_B: return 1.0;
        case UNIT_S_M: return 100.0 / R;
        case UNIT_PERCENT_HCL: return 0.1 * e;
        case UNIT_PERCENT_NAOH: return 0.05 * e;
        case UNIT_PERCENT_H2SO4: return 0.13 * e;
        case UNIT_S_CM_U: return 1.0 / R;
        case UNIT_NONE: return 1.0;
        default: return 0.0;
    }
}

double Simulate_Measurement(Host& host, const UnitSetupRecord& u, int i, int unit, int averaging) {
    return Simulate_Measurement(host, u, Process_State{}, i, unit, averaging);
}

double Simulate_Cal_Reading(Host& host, const UnitSetupRecord& u, const Calibration_Target& cal, int item) {
    return Simulate_Cal_Reading(host, u, Process_State{}, cal, item);
}

double Simulate_Cal_Reading(Host& host, const UnitSetupRecord& u, const Process_State& process,
                            const Calibration_Target& cal, int item) {
    constexpr int FIXED_AVERAGING = AVERAGING_HIGH;

    if (cal.CalMeterMode == 1) {
        // The meter is calibrated against fixed resistors, in ohms, without noise.
        const bool second = cal.CalMeterPoint2 != 0;
        switch (item) {
            case 0: return second ? 3.9992e6 : 99800.0;
            case 1: return second ? 13997.2 : 1000.0;
            case 2: return second ? 1000.0 : 19996.0;
            default: return Simulate_Measurement(host, u, process, 1, UNIT_OHM_CM, FIXED_AVERAGING);
        }
    }
    switch (item) {
        case 1: return Simulate_Measurement(host, u, process, 4, UNIT_DEGF, FIXED_AVERAGING);
        case 2: return Simulate_Measurement(host, u, process, 2, UNIT_DEGC, FIXED_AVERAGING);
        case 3: return Simulate_Measurement(host, u, process, 1, UNIT_S_CM, FIXED_AVERAGING);
        default: return Simulate_Measurement(host, u, process, 1, UNIT_OHM_CM, FIXED_AVERAGING);
    }
}

}  // namespace m47
