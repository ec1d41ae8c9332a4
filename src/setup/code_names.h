// The texts the display shows for the record's coded fields, by code: one table for each
// kind of code, used by the screens that edit the field (menus/) and by the settings table
// that names every field (setup/settings.h). A table's size is its number of codes. The
// unit and prefix names are in setup/units.h.
#pragma once

#include "setup/unit_setup.h"

namespace m47 {

// spSignal, aoutSignal: the measurement followed, "_" for none; the letters of the
// measurements 1..4 (A and B the cells, a and b their temperatures).
inline constexpr const char* SIGNAL_LETTERS[] = {"_", "A", "a", "B", "b"};

// spRelay: the relay a setpoint drives, "_" for none.
inline constexpr const char* RELAY_NUMBERS[] = {"_", "1", "2", "3", "4"};

// spType, by SP_TYPE_*.
inline constexpr const char* SP_TYPE_NAMES[] = {"Off ", "High", "Low ", "USP"};
static_assert(Count_Of(SP_TYPE_NAMES) == SP_TYPE_USP + 1);

// spOverRange: whether a reading over the range trips the setpoint.
inline constexpr const char* NO_YES[] = {"No ", "Yes"};

// relayNormal, by RELAY_NORMAL (1) and 0.
inline constexpr const char* RELAY_STATE_NAMES[] = {"Invert", "Normal"};
static_assert(Count_Of(RELAY_STATE_NAMES) == RELAY_NORMAL + 1);

// averaging, by AVERAGING_*.
inline constexpr const char* AVERAGING_NAMES[] = {"Spec", "Low", "Med", "High"};
static_assert(Count_Of(AVERAGING_NAMES) == AVERAGING_HIGH + 1);

// compensation, by COMPENSATION_*.
inline constexpr const char* COMPENSATION_NAMES[] = {"None", "Standard", "Linear", "Cation", "Alcohol", "Light84"};

// setTempOn, serialOutput, autoScroll.
inline constexpr const char* OFF_ON[] = {"Off", "On"};

// aoutErrorMax: the end an output is driven to on an error. "Min " is one character longer
// than screen 300's line has room for; the display keeps 16.
inline constexpr const char* ERROR_LEVEL_NAMES[] = {"Min ", "Max"};

// twoPerLine: the measurements a page shows on a line.
inline constexpr const char* MEAS_PER_LINE_NAMES[] = {"1", "2"};

// baudIndex, by BAUD_INDEX_*.
inline constexpr const char* BAUD_RATE_NAMES[] = {"1200", "2400", "4800", "9600", "19.2"};
static_assert(Count_Of(BAUD_RATE_NAMES) == BAUD_INDEX_19200 + 1);

// parityIndex, by PARITY_INDEX_*.
inline constexpr const char* PARITY_NAMES[] = {"Even", "None"};

// lineFrequency, by LINE_*.
inline constexpr const char* LINE_FREQUENCY_NAMES[] = {"60 Hz", "50 Hz"};

// lockout[]: a flag's letter on the lockout screen.
inline constexpr const char* LOCKOUT_FLAG_LETTERS[] = {"N", "Y"};

// The text of a flag that the screens toggle: names[0] for 0, names[1] for any other value
// (a file may hold one).
constexpr const char* Flag_Name(const char* const (&names)[2], std::int32_t flag) { return names[flag != 0 ? 1 : 0]; }

}  // namespace m47
