/*
 * Builds the text of a reading in two parts, number and unit. Format_Value picks one prefix index
 * and uses it twice, to scale the number and to choose the letter before the unit name, so the two
 * parts agree. Format_Measurement feeds it a stored measurement with its settings. Nothing here
 * keeps state between calls.
 */
#include "sim/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "setup/units.h"

namespace m47 {

namespace {

// The short unit names by unit code; None has none.
constexpr const char* UNIT_SHORT[] = {
    "o", "S", "oC", "oF", "PM", "%R", "A/B", "A-B", "s", "%H", "%N", "%H", "s",
};

constexpr std::string_view OVERFLOW_STARS = "**********";

// The unit name of a table, empty for a unit the table has no entry for.
template <int N>
const char* Unit_Name(const char* const (&table)[N], int unit) {
    return (unit >= 0 && unit < N) ? table[unit] : "";
}

std::string Prefixed(const char* name, int prefix) {
    const char letter = PREFIXES[Code_Index(prefix, Count_Of(PREFIXES), PREFIX_NONE)].letter;
    std::string text;
    if (letter != ' ') text.push_back(letter);
    text += name;
    return text;
}

void Micro_Sign_For_Leading_U(std::string& text) {
    if (!text.empty() && text[0] == 'u') text[0] = MICRO_SIGN;
}

}  // namespace

int Select_Prefix(double v, int setting) {
    switch (setting) {
        case PREFIX_SETTING_AUTO:
            // The limits are tested from the outside in: 18180000 becomes mega, 2000 becomes kilo,
            // 50 stays plain. Zero and negative values lie below 0.0001 and so get micro.
            if (v > 10000.0) return PREFIX_MEGA;
            if (v > 100.0) return PREFIX_KILO;
            if (v < 0.0001) return PREFIX_MICRO;
            if (v < 0.01) return PREFIX_MILLI;
            return PREFIX_NONE;
        case PREFIX_SETTING_MICRO: return PREFIX_MICRO;
        case PREFIX_SETTING_MILLI: return PREFIX_MILLI;
        case PREFIX_SETTING_UNITS: return PREFIX_NONE;
        case PREFIX_SETTING_KILO: return PREFIX_KILO;
        case PREFIX_SETTING_MEGA: return PREFIX_MEGA;
        case PREFIX_SETTING_PPB: return PREFIX_KILO;
        case PREFIX_SETTING_PPM: return PREFIX_NONE;
        case PREFIX_SETTING_PPK: return PREFIX_MILLI;
        default: return PREFIX_NONE;
    }
}

std::string Format_Reading(double x, int width, int minDecimals) {
    const std::size_t starCount = static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(OVERFLOW_STARS.size())));
    const std::string stars(OVERFLOW_STARS.substr(0, starCount));
    // C libraries spell infinities and NaNs differently; they never fit a reading anyway.
    if (!std::isfinite(x)) return stars;

    // The sign does not count as a digit: it takes the one spare character.
    const double magnitude = std::fabs(x);
    const int digits = magnitude >= 10000.0 ? 5 : magnitude >= 1000.0 ? 4 : magnitude >= 100.0 ? 3 : magnitude >= 10.0 ? 2 : 1;
    // One character is set aside for the point: width 5 gives 18.18 two decimals. With width 4 and
    // minDecimals 1, 123.4 has no room left, yet keeps one decimal and takes five characters.
    const int decimals = std::max({width - digits - 1, minDecimals, 0});

    char text[64];
    const int length = std::snprintf(text, sizeof text, "%0.*f", decimals, x);
    // snprintf returns the length the full text needs, even when it was cut to the buffer, so this
    // test also catches huge values. At width 5, 9.9996 gets three decimals and rounds to 10.000,
    // whose six characters still pass.
    if (length < 0 || length > width + 1) return stars;
    return std::string(text, static_cast<std::size_t>(length));
}

std::string Format_Unit_Short(int unit, int prefix) {
    std::string text = Prefixed(Unit_Name(UNIT_SHORT, unit), prefix);
    // Without a prefix letter, text[0] is the 'o' of oC or oF, which stands in for the sign.
    if ((unit == UNIT_DEGC || unit == UNIT_DEGF) && !text.empty()) text[0] = DEGREE_SIGN;
    Micro_Sign_For_Leading_U(text);
    return text;
}

std::string Format_Unit_Long(int unit, int prefix) {
    std::string text = Prefixed(Unit_Name(UNIT_LONG, unit), prefix);
    Micro_Sign_For_Leading_U(text);
    return text;
}

Reading_Text Format_Value(double value, int prefixSetting, int unit, int width, int minDecimals, Unit_Style style) {
    const int p = Select_Prefix(value, prefixSetting);
    Reading_Text r;
    r.number = Format_Reading(value / PREFIXES[p].divisor, width, minDecimals);
    r.unit = style == Unit_Style::Short ? Format_Unit_Short(unit, p) : Format_Unit_Long(unit, p);
    return r;
}

Reading_Text Format_Measurement(const UnitSetupRecord& u, const Sim_State& sim, int i, int width, int minDecimals,
                                Unit_Style style) {
    if (i < 1 || i > 4) return {};
    return Format_Value(sim.MeasValue[i], u.measPrefix[i], u.measUnit[i], width, minDecimals, style);
}

}  // namespace m47
