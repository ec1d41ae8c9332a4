/*
 * Lets a shell drive the simulated process from typed text and collect recorded cycles. A
 * quantity's name leads to its row in NUMBERS, whose check and range text Read_Process_Number uses
 * to accept or refuse the number. Instrument_Set_Process applies the same limits again, so a
 * caller with a number from elsewhere is held to them too. The state lives in the instrument, in
 * its process and its recorder.
 */
#include "shell/training.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "boundary/decimal.h"
#include "shell/text.h"

namespace m47 {

namespace {

// Channels count from zero, so PROCESS_CHANNELS itself is refused.
bool Channel_Valid(int channel) { return channel >= 0 && channel < PROCESS_CHANNELS; }

// The quantities in the order of Process_Quantity, then the ramp time.
constexpr Process_Number_Kind NUMBERS[] = {
    {"resistivity", "ohm-cm, 0.01..1e10", Process_Resistivity_Valid},
    {"conductivity", "S/cm, 1e-10..100", Process_Conductivity_Valid},
    {"temperature", "degrees C, -50..250", Process_Temperature_Valid},
    {"ramp", "seconds, 0..691200", Process_Ramp_Seconds_Valid},
};
// Both the ramp row's index and the number of quantities before it: a new quantity goes ahead of
// the ramp row, in the enum's order, and raises this by one.
constexpr std::size_t RAMP = 3;

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// The whole text: an optional '-', digits with at most one '.' among or after them (a digit
// at least), and an optional exponent of 'e' or 'E', an optional sign and digits.
bool Is_Decimal_Number(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && Is_Digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && Is_Digit(s[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "-" and
    // "." fail.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < s.size() && Is_Digit(s[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    // Anything left over refuses the text, such as a unit or a space after the number; a leading
    // '+' fails earlier, for want of digits.
    return i == s.size();
}

// A text that Is_Decimal_Number accepts as a double; nothing when it lies beyond the
// doubles (1e400) or underflows to zero (1e-400).
std::optional<double> Decimal_Value(std::string_view s) {
    double v = 0.0;
    const Decimal_Read read = Read_Decimal(s, v);
    if (!read.ok || read.length != s.size()) return std::nullopt;
    return v;
}

}  // namespace

const Process_Number_Kind& Process_Quantity_Number(Process_Quantity quantity) {
    // The enumerator's value is the row number, so the enum and the table must keep the same
    // order.
    return NUMBERS[static_cast<std::size_t>(quantity)];
}

const Process_Number_Kind& Process_Ramp_Number() { return NUMBERS[RAMP]; }

std::optional<Process_Quantity> Find_Process_Quantity(std::string_view name) {
    // The search ends before the ramp row, so "ramp" is not found as a quantity. Names must match
    // exactly, case included.
    for (std::size_t i = 0; i < RAMP; ++i) {
        if (name == NUMBERS[i].name) return static_cast<Process_Quantity>(i);
    }
    return std::nullopt;
}

Typed_Number Read_Process_Number(std::string_view text, const Process_Number_Kind& kind) {
    Typed_Number n;
    // The form is checked first, since Decimal_Value expects a text that has passed it.
    if (Is_Decimal_Number(text)) n.value = Decimal_Value(text);
    if (n.value && !kind.valid(*n.value)) n.value.reset();
    // A refusal is written just when there is no value, whichever step failed: "5x" as a
    // temperature gives "bad value '5x' (degrees C, -50..250)".
    if (!n.value) n.refusal = "bad value " + Quoted(text) + " (" + std::string(kind.range) + ")";
    return n;
}

// Checks come before the setter call, so false means that the process was left as it was.
bool Instrument_Set_Process(Instrument& in, int channel, Process_Quantity quantity, double value, double rampSeconds) {
    if (!Channel_Valid(channel) || !Process_Ramp_Seconds_Valid(rampSeconds)) return false;
    switch (quantity) {
        case Process_Quantity::Resistivity:
            if (!Process_Resistivity_Valid(value)) return false;
            Set_Process_Resistivity(in.process, channel, value, rampSeconds);
            return true;
        case Process_Quantity::Conductivity:
            if (!Process_Conductivity_Valid(value)) return false;
            Set_Process_Conductivity(in.process, channel, value, rampSeconds);
            return true;
        case Process_Quantity::Temperature:
            if (!Process_Temperature_Valid(value)) return false;
            Set_Process_Temperature(in.process, channel, value, rampSeconds);
            return true;
    }
    // Reached when quantity holds a number that is none of the three enumerators.
    return false;
}

bool Instrument_Process_Preset(Instrument& in, int channel, std::string_view name) {
    const Process_Preset* preset = Find_Process_Preset(name);
    // An unknown name gives a null preset, which must be caught before it is dereferenced below.
    if (!Channel_Valid(channel) || preset == nullptr) return false;
    Apply_Process_Preset(in.process, channel, *preset);
    return true;
}

bool Instrument_Set_Fault(Instrument& in, int channel, Process_Fault fault) {
    if (!Channel_Valid(channel)) return false;
    Set_Process_Fault(in.process, channel, fault);
    return true;
}

// A reference to the live state, not a snapshot: it shows later changes and must not outlive the
// instrument.
const Process_State& Instrument_Process(const Instrument& in) { return in.process; }

void Instrument_Record_Cycles(Instrument& in, bool on) {
    in.recorder.recording = on;
    // Stopping discards the samples not yet taken, so a caller who wants them takes them first.
    // Starting leaves pending ones in place.
    if (!on) in.recorder.pending.clear();
}

bool Instrument_Recording(const Instrument& in) { return in.recorder.recording; }

// Hands the samples over and leaves the list empty, so a second call does not return them again;
// recording stays on or off as it was.
std::vector<Cycle_Sample> Instrument_Take_Cycles(Instrument& in) { return std::exchange(in.recorder.pending, {}); }

}  // namespace m47
