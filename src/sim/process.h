// The process the two cells measure: per channel the solution's resistivity and its
// temperature, and a sensor fault. The trainer sets them (at once or as a linear ramp on
// the instrument's clock); the simulation reads them where a fixed water stood before.
// With no change the process is the nominal water (18.18 Mohm-cm at 25 degrees C), and the
// readings are exactly those of the fixed water.
//
// Every value the model gives is finite: an open cell reads a very large resistivity and a
// shorted one a very small one, so no infinity or NaN reaches a conversion downstream.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace m47 {

inline constexpr int PROCESS_CHANNELS = 2;  // 0 = A (measurements 1, 2), 1 = B (3, 4)

// The nominal water: with the default multiplier 0.1 it gives the resistance term 1818000.
inline constexpr double PROCESS_NOMINAL_RESISTIVITY = 18180000.0;  // ohm-cm
inline constexpr double PROCESS_NOMINAL_TEMPERATURE = 25.0;        // degrees C

// What a trainer may set (both ends included); the faults lie outside.
inline constexpr double PROCESS_RESISTIVITY_MIN = 1.0e-2;    // ohm-cm (100 S/cm)
inline constexpr double PROCESS_RESISTIVITY_MAX = 1.0e10;    // ohm-cm
inline constexpr double PROCESS_TEMPERATURE_MIN = -50.0;     // degrees C
inline constexpr double PROCESS_TEMPERATURE_MAX = 250.0;     // degrees C
inline constexpr double PROCESS_RAMP_SECONDS_MAX = 8.0 * 24 * 3600;  // eight days

// The faults' readings: far past anything the display can show, but finite.
inline constexpr double OPEN_CELL_RESISTIVITY = 1.0e15;     // no conduction
inline constexpr double SHORTED_CELL_RESISTIVITY = 1.0e-6;  // the electrodes touch
inline constexpr double FAILED_SENSOR_TEMPERATURE = 10000.0;  // an open temperature sensor

enum class Process_Fault { None, Open, Short, Temperature };

// A value moving linearly from `from` to `to` over durationMs from startMs; in conductivity
// (1/value) when inConductivity is set, so a conductivity ramp is linear in S/cm.
struct Process_Ramp {
    double from = 0.0;
    double to = 0.0;
    std::int64_t startMs = 0;
    std::int64_t durationMs = 0;
    bool inConductivity = false;
};

struct Process_Channel {
    Process_Ramp resistivity{PROCESS_NOMINAL_RESISTIVITY, PROCESS_NOMINAL_RESISTIVITY};
    Process_Ramp temperature{PROCESS_NOMINAL_TEMPERATURE, PROCESS_NOMINAL_TEMPERATURE};
    Process_Fault fault = Process_Fault::None;
};

struct Process_State {
    std::int64_t clockMs = 0;  // the instrument's clock, moved on by its blink timer
    Process_Channel channel[PROCESS_CHANNELS];
};

// A preset a trainer reaches for: the resistivity jumps to `start`, then ramps to `target`
// over rampSeconds (linear in conductivity when inConductivity is set); the temperature
// is set at once.
struct Process_Preset {
    std::string_view name;
    std::string_view description;
    double start;        // ohm-cm
    double target;       // ohm-cm
    double rampSeconds;  // 0: at once
    bool inConductivity;
    double temperature;  // degrees C
};

std::span<const Process_Preset> Process_Presets();
const Process_Preset* Find_Process_Preset(std::string_view name);

// The value of a ramp at a time.
double Ramp_Value(const Process_Ramp& ramp, std::int64_t nowMs);
// Whether any value of the process is still ramping at its clock (what shows it changes).
bool Process_Ramping(const Process_State& p);

// What the cell and the temperature sensor of channel 0..1 see now, the fault included.
// Always finite and above zero for the resistivity. Out-of-range channels give channel A.
double Process_Resistivity(const Process_State& p, int channel);
double Process_Temperature(const Process_State& p, int channel);

// Whether a trainer's value lies in its range (finite, both ends included).
bool Process_Resistivity_Valid(double ohmCm);
bool Process_Conductivity_Valid(double siemensPerCm);
bool Process_Temperature_Valid(double celsius);
bool Process_Ramp_Seconds_Valid(double seconds);

// Changes from now: at once for rampSeconds 0, else linearly over that time. The value is
// clamped into its range. A new change starts from the value the old one had reached.
void Set_Process_Resistivity(Process_State& p, int channel, double ohmCm, double rampSeconds);
void Set_Process_Conductivity(Process_State& p, int channel, double siemensPerCm, double rampSeconds);
void Set_Process_Temperature(Process_State& p, int channel, double celsius, double rampSeconds);
void Apply_Process_Preset(Process_State& p, int channel, const Process_Preset& preset);
void Set_Process_Fault(Process_State& p, int channel, Process_Fault fault);

// The fault's name as the script and the log write it: none, open, short, temperature.
std::string_view Process_Fault_Name(Process_Fault fault);
bool Parse_Process_Fault(std::string_view name, Process_Fault& fault);

// The clock moves on by ms (the blink timer's period at each of its ticks).
void Advance_Process_Clock(Process_State& p, std::int64_t ms);

}  // namespace m47
