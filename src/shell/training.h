// What a trainer does to the instrument, for every shell: the process each cell measures
// (set at once or ramped on the instrument's clock), presets, sensor faults, and the
// recording of measurement cycles for a CSV log and a trend. None of it is configuration:
// M47SETUP.SET never holds it, and a new session starts with the nominal water.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/instrument.h"
#include "sim/process.h"
#include "sim/recorder.h"

namespace m47 {

enum class Process_Quantity { Resistivity, Conductivity, Temperature };

// Channel 0 (A) or 1 (B). False, and nothing changes, for a bad channel, a value outside
// its range (sim/process.h) or a ramp time outside 0..PROCESS_RAMP_SECONDS_MAX.
[[nodiscard]] bool Instrument_Set_Process(Instrument& in, int channel, Process_Quantity quantity, double value,
                                          double rampSeconds);
// False for a bad channel or an unknown preset name.
[[nodiscard]] bool Instrument_Process_Preset(Instrument& in, int channel, std::string_view name);
[[nodiscard]] bool Instrument_Set_Fault(Instrument& in, int channel, Process_Fault fault);
const Process_State& Instrument_Process(const Instrument& in);

// Recording: while on, every cycle that produces readings leaves a sample, which the shell
// takes after advancing the clock (Instrument_Take_Cycles empties the queue).
void Instrument_Record_Cycles(Instrument& in, bool on);
bool Instrument_Recording(const Instrument& in);
std::vector<Cycle_Sample> Instrument_Take_Cycles(Instrument& in);

}  // namespace m47
