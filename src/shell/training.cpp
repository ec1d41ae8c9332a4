/*
 * Passes a trainer's changes on to the process model held in the instrument, after checks that
 * turn bad input into a false result. The checks matter because the model's own setters do not
 * refuse: they clamp a value and send a bad channel to channel 0. The recorder functions share a
 * flag and a queue of samples, which the shell drains while recording is on.
 */
#include "shell/training.h"

#include <utility>

namespace m47 {

namespace {

bool Channel_Valid(int channel) { return channel >= 0 && channel < PROCESS_CHANNELS; }

}  // namespace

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
    return false;
}

bool Instrument_Process_Preset(Instrument& in, int channel, std::string_view name) {
    const Process_Preset* preset = Find_Process_Preset(name);
    if (!Channel_Valid(channel) || preset == nullptr) return false;
    Apply_Process_Preset(in.process, channel, *preset);
    return true;
}

bool Instrument_Set_Fault(Instrument& in, int channel, Process_Fault fault) {
    if (!Channel_Valid(channel)) return false;
    Set_Process_Fault(in.process, channel, fault);
    return true;
}

const Process_State& Instrument_Process(const Instrument& in) { return in.process; }

void Instrument_Record_Cycles(Instrument& in, bool on) {
    in.recorder.recording = on;
    // Samples still queued are dropped on switching off, so take them first to keep them.
    if (!on) in.recorder.pending.clear();
}

bool Instrument_Recording(const Instrument& in) { return in.recorder.recording; }

// The exchange moves the queue out and leaves an empty one, so no sample is handed over twice.
std::vector<Cycle_Sample> Instrument_Take_Cycles(Instrument& in) { return std::exchange(in.recorder.pending, {}); }

}  // namespace m47
