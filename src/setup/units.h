// The codes of the record's measUnit and measPrefix fields, and the unit names shown for
// them. The codes are the record's, so they sit with it below the simulation; the names stay
// beside them, since both the measurement-units screen (menus/) and the pages (sim/) show
// them.
#pragma once

#include <iterator>

namespace m47 {

// measUnit: the unit a measurement is shown in.
inline constexpr int UNIT_OHM_CM = 0;
inline constexpr int UNIT_S_CM = 1;
inline constexpr int UNIT_DEGC = 2;
inline constexpr int UNIT_DEGF = 3;
inline constexpr int UNIT_TDS = 4;
inline constexpr int UNIT_PERCENT_REJ = 5;
inline constexpr int UNIT_A_OVER_B = 6;
inline constexpr int UNIT_A_MINUS_B = 7;
inline constexpr int UNIT_S_M = 8;
inline constexpr int UNIT_PERCENT_HCL = 9;
inline constexpr int UNIT_PERCENT_NAOH = 10;
inline constexpr int UNIT_PERCENT_H2SO4 = 11;
inline constexpr int UNIT_S_CM_U = 12;
inline constexpr int UNIT_NONE = 13;

// The unit names as the measurement-units screen and the one-per-line pages show them, by
// unit code: one for every code, so the table's size is the number of unit codes.
inline constexpr const char* UNIT_LONG[] = {
    "o-cm", "S/cm", "DegC", "DegF", "TDS", "%Rej", "A/B", "A-B", "S/m", "%HCl", "%NaOH", "%H2SO4", "s/cm U", "None",
};
static_assert(std::size(UNIT_LONG) == UNIT_NONE + 1);

// measPrefix: how the engineering prefix of a measurement is chosen. BLANK shows none,
// AUTO picks it from the value (sim/format.h Select_Prefix), the others fix it.
inline constexpr int PREFIX_SETTING_BLANK = 0;  // "(     )"
inline constexpr int PREFIX_SETTING_AUTO = 1;   // "(Auto )"
inline constexpr int PREFIX_SETTING_MICRO = 2;  // "(micro)"
inline constexpr int PREFIX_SETTING_MILLI = 3;  // "(milli)"
inline constexpr int PREFIX_SETTING_UNITS = 4;  // "(Units)"
inline constexpr int PREFIX_SETTING_KILO = 5;   // "(Kilo )"
inline constexpr int PREFIX_SETTING_MEGA = 6;   // "(Mega )"
inline constexpr int PREFIX_SETTING_PPB = 7;    // "(PPB  )"
inline constexpr int PREFIX_SETTING_PPM = 8;    // "(PPM  )"
inline constexpr int PREFIX_SETTING_PPK = 9;    // "(PPK  )"

// The prefix settings as the measurement-units screen shows them, by code.
inline constexpr const char* PREFIX_SETTING_NAMES[] = {"(     )", "(Auto )", "(micro)", "(milli)", "(Units)",
                                                       "(Kilo )", "(Mega )", "(PPB  )", "(PPM  )", "(PPK  )"};
static_assert(std::size(PREFIX_SETTING_NAMES) == PREFIX_SETTING_PPK + 1);

}  // namespace m47
