// The simulated readings: there is no sensor, every value comes from the configuration by
// fixed formulas, times a small noise factor that changes once a second.
#pragma once

#include <cstdint>

#include "boundary/host.h"
#include "setup/unit_setup.h"
#include "setup/units.h"
#include "sim/process.h"
#include "sim/sim_state.h"

namespace m47 {

inline constexpr double RESISTANCE_CONSTANT = 1818000.0;
inline constexpr double NOISE_SCALE = 32767.0;

// The generator value 0..32767 drawn right after seeding with a calendar second. The
// generator has a fixed algorithm (minimal standard LCG), so every platform gets the same.
int Noise_Value_For_Second(std::int64_t seconds);

// The noise of the current second: seeds with the host's calendar time, draws once, and
// returns the value scaled into -0.5..+0.5.
double Draw_Noise(Host& host);

// The full width of the noise factor for an averaging setting; unknown settings get the widest.
double Noise_Amplitude(int averaging);

// The simulated value of measurement 1..4 in a unit, of the process its channel measures
// (1, 2: channel A; 3, 4: channel B); 0.0 for an unknown unit or index. Without a process,
// the nominal water.
double Simulate_Measurement(Host& host, const UnitSetupRecord& u, const Process_State& process, int index, int unit,
                            int averaging);
double Simulate_Measurement(Host& host, const UnitSetupRecord& u, int index, int unit, int averaging);

// The reading the calibration and verify screens show for a calibration item, of the
// calibration kind and point the target names. The sensor calibration reads the process of
// the measurement it uses (1, 2 or 4), whichever channel is being calibrated.
double Simulate_Cal_Reading(Host& host, const UnitSetupRecord& u, const Process_State& process,
                            const Calibration_Target& target, int item);
double Simulate_Cal_Reading(Host& host, const UnitSetupRecord& u, const Calibration_Target& target, int item);

}  // namespace m47
