// How a reading becomes text: the engineering prefix, the fixed-width number with its
// overflow stars, and the short and long unit names (Windows-1252: 0xB0 is the degree
// sign, 0xB5 the micro sign).
#pragma once

#include <iterator>
#include <string>

#include "setup/unit_setup.h"
#include "setup/units.h"
#include "sim/sim_state.h"

namespace m47 {

// The prefixes a reading is shown with, by prefix index (Select_Prefix turns a measPrefix
// setting, setup/units.h, into one of them).
inline constexpr int PREFIX_MICRO = 0;
inline constexpr int PREFIX_MILLI = 1;
inline constexpr int PREFIX_NONE = 2;
inline constexpr int PREFIX_KILO = 3;
inline constexpr int PREFIX_MEGA = 4;

// A prefix: the letter before the unit name and what a value is divided by to be shown with it.
struct Reading_Prefix {
    char letter;
    double divisor;
};
inline constexpr Reading_Prefix PREFIXES[] = {{'u', 1e-6}, {'m', 1e-3}, {' ', 1.0}, {'K', 1e3}, {'M', 1e6}};
static_assert(std::size(PREFIXES) == PREFIX_MEGA + 1);

inline constexpr char DEGREE_SIGN = '\xB0';
inline constexpr char MICRO_SIGN = '\xB5';

// The prefix index 0..4 for a value under a measPrefix setting; any unknown setting shows
// the value without a prefix.
int Select_Prefix(double value, int setting);

// The number in about `width` characters: as many decimals as the width leaves, at least
// minDecimals; one character more is allowed (a minus sign, decimals on a value of 100 or
// more, a rounding carry). Anything longer, and any value that is not finite, is the
// overflow text of `width` stars.
std::string Format_Reading(double value, int width, int minDecimals);

// The unit name of a unit index after a prefix index, for the two-per-line pages, the
// calibration and verify lines and the terminal; temperatures get the degree sign.
std::string Format_Unit_Short(int unit, int prefix);
// The same with the long names of the one-per-line pages ("DegC" stays as it is).
std::string Format_Unit_Long(int unit, int prefix);

enum class Unit_Style { Short, Long };

// A reading as every page, line and terminal shows it: the prefix chosen for the value,
// the value scaled by it and formatted, and the unit name with the prefix letter.
struct Reading_Text {
    std::string number;
    std::string unit;
};
Reading_Text Format_Value(double value, int prefixSetting, int unit, int width, int minDecimals, Unit_Style style);

// The reading of measurement 1..4 with its own value, prefix setting and unit; empty texts
// for any other index.
Reading_Text Format_Measurement(const UnitSetupRecord& u, const Sim_State& sim, int index, int width, int minDecimals,
                                Unit_Style style);

}  // namespace m47
