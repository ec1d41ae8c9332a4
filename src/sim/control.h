// The control outputs: setpoints tested against the measurements, the relays they drive,
// and the two 4-20 mA analog outputs.
#pragma once

#include "setup/unit_setup.h"
#include "sim/sim_state.h"

namespace m47 {

inline constexpr double OUTPUT_MIN_MA = 4.0;
inline constexpr double OUTPUT_MAX_MA = 20.0;

// Tests every setpoint watching measurement `index` against the value; sets SetpointActive
// of each active one (never clears a flag) and returns 1 when at least one is active.
int Test_Setpoints(const UnitSetupRecord& u, Sim_State& sim, int index, double value);

// The new state of relay 1..4 (1 = energised): decided by the highest-numbered setpoint
// assigned to it, or its idle state when no setpoint drives it. 0 for any other relay number.
int Compute_Relay_State(const UnitSetupRecord& u, const Sim_State& sim, int relay);

// The current of analog output 1..2 in mA, always within 4..20; 4.0 for an empty or
// undefined span and for any other output number.
double Compute_Output_Current(const UnitSetupRecord& u, const Sim_State& sim, int output);

}  // namespace m47
