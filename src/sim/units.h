// The unit indexes of the measUnit field.
#pragma once

namespace m47 {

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
inline constexpr int UNIT_COUNT = 14;

// The unit names as the measurement-units screen and the one-per-line pages show them.
inline constexpr const char* UNIT_LONG[UNIT_COUNT] = {
    "o-cm", "S/cm", "DegC", "DegF", "TDS", "%Rej", "A/B", "A-B", "S/m", "%HCl", "%NaOH", "%H2SO4", "s/cm U", "None",
};

}  // namespace m47
