/*
 * Turns the instrument's state at one cycle into a self-contained sample, queues it, and formats
 * samples as CSV. A sample copies the setup and the process values, so later changes do not alter
 * those still waiting. The setpoints and prefix settings travel in the sample but are not written
 * to the CSV.
 */
#include "sim/recorder.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "boundary/decimal.h"
#include "setup/units.h"

namespace m47 {

namespace {

void Append_Number(std::string& line, double v) { line += Shortest_Decimal(v); }

}  // namespace

Cycle_Sample Make_Cycle_Sample(std::int64_t calendarSeconds, const UnitSetupRecord& u, const Sim_State& sim,
                               const Process_State& process) {
    Cycle_Sample s;
    s.calendarSeconds = calendarSeconds;
    for (int i = 1; i <= 4; ++i) {
        s.value[i] = sim.MeasValue[i];
        s.unit[i] = u.measUnit[i];
        s.prefix[i] = u.measPrefix[i];
        s.relay[i] = sim.RelayState[i];
        s.spSignal[i] = u.spSignal[i];
        s.spType[i] = u.spType[i];
        s.spValue[i] = u.spValue[i];
    }
    s.current[1] = sim.OutputCurrent[1];
    s.current[2] = sim.OutputCurrent[2];
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        // Read through the accessors, so an open cell is logged as 1e15 and not as the ramp value
        // beneath it.
        s.resistivity[c] = Process_Resistivity(process, c);
        s.temperature[c] = Process_Temperature(process, c);
        s.fault[c] = process.channel[c].fault;
    }
    return s;
}

void Record_Cycle(Recorder_State& r, const Cycle_Sample& sample) {
    if (!r.recording) return;
    // Dropping before appending keeps the queue at the bound: 4096 waiting become 4095, then 4096
    // again. The erase shifts all remaining samples, but runs only when the queue is full.
    if (r.pending.size() >= RECORDER_PENDING_MAX) r.pending.erase(r.pending.begin());
    r.pending.push_back(sample);
}

std::string Cycle_Log_Header() {
    // The names must keep the order in which Cycle_Log_Row appends its 21 fields; A, a, B, b are
    // measurements 1 to 4.
    return "time,A,a,B,b,A_unit,a_unit,B_unit,b_unit,out1_mA,out2_mA,relay1,relay2,relay3,relay4,"
           "A_resistivity_ohm_cm,A_temperature_C,A_fault,B_resistivity_ohm_cm,B_temperature_C,B_fault\n";
}

std::string Cycle_Log_Row(const Cycle_Sample& s) {
    std::string line = Iso8601_Utc(s.calendarSeconds);
    for (int i = 1; i <= 4; ++i) {
        line += ',';
        Append_Number(line, s.value[i]);
    }
    for (int i = 1; i <= 4; ++i) {
        line += ',';
        // A unit index outside the table leaves the field empty, but its comma is already written,
        // so later columns stay in place.
        line += (s.unit[i] >= 0 && s.unit[i] < static_cast<int>(std::size(UNIT_LONG))) ? UNIT_LONG[s.unit[i]] : "";
    }
    for (int o = 1; o <= 2; ++o) {
        line += ',';
        Append_Number(line, s.current[o]);
    }
    for (int r = 1; r <= 4; ++r) line += s.relay[r] != 0 ? ",1" : ",0";
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        line += ',';
        Append_Number(line, s.resistivity[c]);
        line += ',';
        Append_Number(line, s.temperature[c]);
        line += ',';
        line += Process_Fault_Name(s.fault[c]);
    }
    line += '\n';
    return line;
}

std::string Iso8601_Utc(std::int64_t seconds) {
    // Days to a civil date (proleptic Gregorian), valid for negative days too.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    // Because the days round down, this stays within 0..86399: second -1 is day -1, second 86399,
    // or 23:59:59.
    const std::int64_t secondOfDay = seconds - days * 86400;
    // Counts from 1 March of year 0, so that a leap day falls at the end of its counting year.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Day 0 gives z 719468, era 4, doe 135080 and yoe 369; then doy 306 and mp 10 make it 1
    // January.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the counting year begun the March before, hence the 1: 369 + 1600
    // + 1 = 1970.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(secondOfDay / 3600),
                  static_cast<long long>(secondOfDay / 60 % 60), static_cast<long long>(secondOfDay % 60));
    return text;
}

}  // namespace m47
