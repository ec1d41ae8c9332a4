/*
 * Models each value as a ramp evaluated on demand: the setters store endpoints and a start time,
 * and the readers work out the value from clockMs when asked. Moving the clock therefore steps
 * nothing; it just makes the next read land further along the ramp. A fault is kept beside the
 * ramps and overrides what is read, so a ramp goes on underneath and shows where it has got to
 * once the fault is cleared.
 */
#include "sim/process.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace m47 {

namespace {

// Halfway through the salt spike, at 150 s, the conductivity has halved to about 0.0005 S/cm, so
// the cell reads about 2 kohm-cm; a ramp linear in resistivity would already be near 9 Mohm-cm.
constexpr Process_Preset PRESETS[] = {
    {"ultrapure", "ultrapure water, 18.18 Mohm-cm at 25 C", PROCESS_NOMINAL_RESISTIVITY, PROCESS_NOMINAL_RESISTIVITY,
     0.0, false, PROCESS_NOMINAL_TEMPERATURE},
    {"rinse", "a rinse: 50 kohm-cm drifting up to 18.18 Mohm-cm over 15 minutes, 25 C", 5.0e4,
     PROCESS_NOMINAL_RESISTIVITY, 900.0, false, PROCESS_NOMINAL_TEMPERATURE},
    {"tap", "tap water, 2 kohm-cm (500 uS/cm) at 15 C", 2000.0, 2000.0, 0.0, false, 15.0},
    {"salt-spike", "a salt spike: 1 kohm-cm (1000 uS/cm), decaying linearly in conductivity to 18.18 Mohm-cm over 5 minutes",
     1000.0, PROCESS_NOMINAL_RESISTIVITY, 300.0, true, PROCESS_NOMINAL_TEMPERATURE},
};

// Any index but 0 or 1 falls back to channel A, for the setters too, so a caller that must refuse
// a bad channel has to check it first.
Process_Channel& Channel(Process_State& p, int channel) {
    return p.channel[(channel >= 0 && channel < PROCESS_CHANNELS) ? channel : 0];
}

const Process_Channel& Channel(const Process_State& p, int channel) {
    return p.channel[(channel >= 0 && channel < PROCESS_CHANNELS) ? channel : 0];
}

void Start_Ramp(Process_Ramp& ramp, std::int64_t nowMs, double to, double rampSeconds, bool inConductivity) {
    // Must come first: Ramp_Value still needs the old endpoints and start time. A ramp from 0 to
    // 100 over 10 s, replaced after 4 s, goes on from 40.
    ramp.from = Ramp_Value(ramp, nowMs);
    ramp.to = to;
    ramp.startMs = nowMs;
    // Anything under half a millisecond rounds to 0, which Ramp_Value takes as an immediate
    // change.
    ramp.durationMs = std::llround(std::clamp(rampSeconds, 0.0, PROCESS_RAMP_SECONDS_MAX) * 1000.0);
    ramp.inConductivity = inConductivity;
}

bool In_Range(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

std::span<const Process_Preset> Process_Presets() { return PRESETS; }

const Process_Preset* Find_Process_Preset(std::string_view name) {
    for (const Process_Preset& p : PRESETS) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

double Ramp_Value(const Process_Ramp& r, std::int64_t nowMs) {
    const std::int64_t elapsed = nowMs - r.startMs;
    // Testing the duration first keeps the division below from a zero divisor, and a finished ramp
    // gives its target exactly, without rounding.
    if (r.durationMs <= 0 || elapsed >= r.durationMs) return r.to;
    if (elapsed <= 0) return r.from;
    const double f = static_cast<double>(elapsed) / static_cast<double>(r.durationMs);
    if (!r.inConductivity) return r.from + (r.to - r.from) * f;
    // Interpolates the reciprocals, so both ends must be nonzero; the setters' lower clamp sees to
    // that. From 1000 to 4000 ohm-cm, halfway is 1 / 0.000625 = 1600, not 2500.
    const double a = 1.0 / r.from;
    const double b = 1.0 / r.to;
    return 1.0 / (a + (b - a) * f);
}

double Process_Resistivity(const Process_State& p, int channel) {
    const Process_Channel& c = Channel(p, channel);
    switch (c.fault) {
        case Process_Fault::Open: return OPEN_CELL_RESISTIVITY;
        case Process_Fault::Short: return SHORTED_CELL_RESISTIVITY;
        // A temperature fault lands here too and leaves the resistivity alone.
        default: return Ramp_Value(c.resistivity, p.clockMs);
    }
}

double Process_Temperature(const Process_State& p, int channel) {
    const Process_Channel& c = Channel(p, channel);
    if (c.fault == Process_Fault::Temperature) return FAILED_SENSOR_TEMPERATURE;
    return Ramp_Value(c.temperature, p.clockMs);
}

bool Process_Resistivity_Valid(double v) { return In_Range(v, PROCESS_RESISTIVITY_MIN, PROCESS_RESISTIVITY_MAX); }
bool Process_Conductivity_Valid(double v) {
    // The reciprocal swaps the ends: the highest resistivity gives the lowest conductivity, 1e-10
    // to 100 S/cm.
    return In_Range(v, 1.0 / PROCESS_RESISTIVITY_MAX, 1.0 / PROCESS_RESISTIVITY_MIN);
}
bool Process_Temperature_Valid(double v) { return In_Range(v, PROCESS_TEMPERATURE_MIN, PROCESS_TEMPERATURE_MAX); }
bool Process_Ramp_Seconds_Valid(double v) { return In_Range(v, 0.0, PROCESS_RAMP_SECONDS_MAX); }

void Set_Process_Resistivity(Process_State& p, int channel, double ohmCm, double rampSeconds) {
    // Clamping alone would let a NaN through into the ramp.
    const double v = std::isfinite(ohmCm) ? std::clamp(ohmCm, PROCESS_RESISTIVITY_MIN, PROCESS_RESISTIVITY_MAX)
                                          : PROCESS_RESISTIVITY_MAX;
    Start_Ramp(Channel(p, channel).resistivity, p.clockMs, v, rampSeconds, false);
}

void Set_Process_Conductivity(Process_State& p, int channel, double siemensPerCm, double rampSeconds) {
    // Zero (no conduction) and values past the range end at the range's ends, never at 1/0.
    const double s = std::isnan(siemensPerCm) ? 0.0 : std::max(siemensPerCm, 0.0);
    // 0.0005 S/cm becomes 2000 ohm-cm; an infinite conductivity gives 1/s = 0 and is clamped up to
    // the minimum resistivity.
    const double v = s > 0.0 ? std::clamp(1.0 / s, PROCESS_RESISTIVITY_MIN, PROCESS_RESISTIVITY_MAX) : PROCESS_RESISTIVITY_MAX;
    Start_Ramp(Channel(p, channel).resistivity, p.clockMs, v, rampSeconds, true);
}

void Set_Process_Temperature(Process_State& p, int channel, double celsius, double rampSeconds) {
    const double v = std::isfinite(celsius) ? std::clamp(celsius, PROCESS_TEMPERATURE_MIN, PROCESS_TEMPERATURE_MAX)
                                            : PROCESS_NOMINAL_TEMPERATURE;
    Start_Ramp(Channel(p, channel).temperature, p.clockMs, v, rampSeconds, false);
}

void Apply_Process_Preset(Process_State& p, int channel, const Process_Preset& preset) {
    Process_Ramp& r = Channel(p, channel).resistivity;
    // Overwrites the old ramp with a finished one at preset.start, so that Start_Ramp picks up
    // that value and not the one the old ramp had reached. The channel's fault stays as it was.
    r = Process_Ramp{preset.start, preset.start, p.clockMs, 0, false};
    Start_Ramp(r, p.clockMs, preset.target, preset.rampSeconds, preset.inConductivity);
    Set_Process_Temperature(p, channel, preset.temperature, 0.0);
}

void Set_Process_Fault(Process_State& p, int channel, Process_Fault fault) { Channel(p, channel).fault = fault; }

std::string_view Process_Fault_Name(Process_Fault fault) {
    switch (fault) {
        case Process_Fault::Open: return "open";
        case Process_Fault::Short: return "short";
        case Process_Fault::Temperature: return "temperature";
        default: return "none";
    }
}

// Compares with Process_Fault_Name, so both directions share one spelling; a new fault must join
// this list to be parsed. An unknown name leaves `fault` untouched.
bool Parse_Process_Fault(std::string_view name, Process_Fault& fault) {
    for (const Process_Fault f : {Process_Fault::None, Process_Fault::Open, Process_Fault::Short, Process_Fault::Temperature}) {
        if (name == Process_Fault_Name(f)) {
            fault = f;
            return true;
        }
    }
    return false;
}

void Advance_Process_Clock(Process_State& p, std::int64_t ms) { p.clockMs += ms; }

bool Process_Ramping(const Process_State& p) {
    // Turns false at the very millisecond Ramp_Value first returns the target. Ramps hidden by a
    // fault count as well.
    const auto under_way = [&](const Process_Ramp& r) { return r.durationMs > 0 && p.clockMs < r.startMs + r.durationMs; };
    for (const Process_Channel& c : p.channel) {
        if (under_way(c.resistivity) || under_way(c.temperature)) return true;
    }
    return false;
}

}  // namespace m47
