// What one measurement cycle leaves for a log or a trend: the time, the four readings with
// their units and prefix settings, the currents, the relays, the setpoints and the process.
// The cycle appends a sample while recording is on; a shell takes them after it advanced
// the clock, writes them as CSV rows and draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup/unit_setup.h"
#include "sim/process.h"
#include "sim/sim_state.h"

namespace m47 {

struct Cycle_Sample {
    std::int64_t calendarSeconds = 0;  // the instrument's calendar time at the cycle
    double value[5] = {};              // [1..4] MeasValue, in the base unit of its unit
    int unit[5] = {};                  // [1..4] measUnit
    int prefix[5] = {};                // [1..4] measPrefix
    double current[3] = {};            // [1..2] mA
    int relay[5] = {};                 // [1..4] 1 = energised
    int spSignal[5] = {};              // [1..4] the setpoints, as the trend draws them
    int spType[5] = {};
    double spValue[5] = {};
    double resistivity[PROCESS_CHANNELS] = {};  // the process, faults included: ohm-cm
    double temperature[PROCESS_CHANNELS] = {};  // degrees C
    Process_Fault fault[PROCESS_CHANNELS] = {};
};

// Samples waiting for the shell. Bounded, so that a shell that stops taking them cannot
// grow it without end: past the bound the oldest are dropped.
inline constexpr std::size_t RECORDER_PENDING_MAX = 4096;
struct Recorder_State {
    bool recording = false;
    std::vector<Cycle_Sample> pending;
};

Cycle_Sample Make_Cycle_Sample(std::int64_t calendarSeconds, const UnitSetupRecord& u, const Sim_State& sim,
                               const Process_State& process);
void Record_Cycle(Recorder_State& r, const Cycle_Sample& sample);

// The CSV text: a header line and one line a sample, each ending in "\n"; comma separated,
// a dot as the decimal point whatever the locale, times in ISO 8601 (UTC).
std::string Cycle_Log_Header();
std::string Cycle_Log_Row(const Cycle_Sample& sample);

// ISO 8601 in UTC, "YYYY-MM-DDThh:mm:ssZ", for a calendar time in seconds since 1970.
std::string Iso8601_Utc(std::int64_t seconds);

}  // namespace m47
