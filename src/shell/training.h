// What a trainer does to the instrument, for every shell: the process each cell measures
// (set at once or ramped on the instrument's clock), presets, sensor faults, and the
// recording of measurement cycles for a CSV log and a trend. None of it is configuration:
// M47SETUP.SET never holds it, and a new session starts with the nominal water.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/instrument.h"
#include "sim/process.h"
#include "sim/recorder.h"

namespace m47 {

enum class Process_Quantity { Resistivity, Conductivity, Temperature };

// A number a trainer types: a quantity's value or a ramp's time, with its word in the script
// language and the unit and range that a refusal quotes.
struct Process_Number_Kind {
    std::string_view name;   // resistivity, conductivity, temperature; ramp
    std::string_view range;  // the unit and both ends: "ohm-cm, 0.01..1e10"
    bool (*valid)(double);   // the range check of sim/process.h
};

const Process_Number_Kind& Process_Quantity_Number(Process_Quantity quantity);
const Process_Number_Kind& Process_Ramp_Number();
// The quantity a script's word names, or nothing ("ramp" names none).
std::optional<Process_Quantity> Find_Process_Quantity(std::string_view name);

// A typed number read: its value, or why it is refused.
struct Typed_Number {
    std::optional<double> value;
    std::string refusal;  // "bad value '5-3' (seconds, 0..691200)"; empty when read
};

// The whole text as a decimal number as the script language reads it: an optional '-',
// digits with at most one '.', and an optional exponent ('e' or 'E', an optional sign,
// digits). Blanks before or after, a '+' in front, hexadecimal, "inf" and "nan" are
// refused, and so is a value outside the kind's range. The text is read as a whole,
// however long.
Typed_Number Read_Process_Number(std::string_view text, const Process_Number_Kind& kind);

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
