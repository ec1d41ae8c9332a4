/*
 * Turns measured values into setpoint flags, relay states and output currents. Test_Setpoints
 * writes the flags in SetpointActive and Compute_Relay_State reads them, so a cycle must test its
 * measurements before it computes the relays. The currents do not depend on the flags.
 */
#include "sim/control.h"

#include <cmath>

namespace m47 {

int Test_Setpoints(const UnitSetupRecord& u, Sim_State& sim, int index, double value) {
    int* const active = sim.SetpointActive;
    int result = 0;
    if (index < 1 || index > 4) return result;  // signal 0 means "none": it watches nothing
    for (int s = 1; s <= 4; ++s) {
        if (u.spSignal[s] != index) continue;
        const bool high = u.spType[s] == SP_TYPE_HIGH && value > u.spValue[s];
        const bool low = u.spType[s] == SP_TYPE_LOW && value < u.spValue[s];
        if (high || low) {
            active[s] = 1;
            result = 1;
        }
    }
    return result;
}

int Compute_Relay_State(const UnitSetupRecord& u, const Sim_State& sim, int r) {
    if (r < 1 || r > 4) return 0;

    int driver = 0;
    for (int s = 1; s <= 4; ++s) {
        if (u.spRelay[s] == r) driver = s;
    }
    // The idle state is the inverse of relayNormal: 0 there means 1 at idle and 0 once the driver
    // is active. An active setpoint 2 has no say when setpoint 4 names the same relay.
    if (driver == 0 || sim.SetpointActive[driver] == 0) return u.relayNormal[r] == 0 ? 1 : 0;
    return u.relayNormal[r];
}

double Compute_Output_Current(const UnitSetupRecord& u, const Sim_State& sim, int o) {
    if (o < 1 || o > 2) return OUTPUT_MIN_MA;

    const int signal = u.aoutSignal[o];
    const double v = (signal >= 1 && signal <= 4) ? sim.MeasValue[signal] : 0.0;
    const double lo = u.aoutMin[o];
    const double hi = u.aoutMax[o];
    const double span = hi - lo;
    if (span == 0.0 || std::isnan(span)) return OUTPUT_MIN_MA;

    const double k = 16.0 / span;
    // A line through lo at 4 mA and hi at 20 mA: for 0..100, k is 0.16 and a value of 50 gives 12
    // mA. A reversed range gives a negative k and a falling current.
    const double current = k * v + (4.0 - k * lo);
    if (current < OUTPUT_MIN_MA) return OUTPUT_MIN_MA;
    if (current > OUTPUT_MAX_MA) return OUTPUT_MAX_MA;
    if (std::isnan(current)) return OUTPUT_MIN_MA;
    return current;
}

}  // namespace m47
