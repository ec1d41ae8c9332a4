// Doubles to and from text, independent of the locale: std::from_chars and std::to_chars
// where the standard library has them for double, and the same results through strtod and
// snprintf where it does not (the libc++ of the web build). The programs keep the "C"
// locale, whose decimal point is '.', so strtod and snprintf read and write as those do.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace m47 {

struct Decimal_Read {
    std::size_t length = 0;  // the characters taken
    bool ok = false;         // false: no number there, or one beyond the doubles
};

// The same two on strtod and snprintf, for a library without from_chars and to_chars for
// double; always built, so that the tests hold them to what those give.
namespace portable {

inline Decimal_Read Read_Decimal(std::string_view text, double& value, bool fixedOnly) {
    // strtod takes more than from_chars does (spaces first, '+', hexadecimal): only what
    // starts like a number is given to it, and fixedOnly stops at an exponent.
    std::string copy(text);
    const std::size_t first = !copy.empty() && copy[0] == '-' ? 1 : 0;
    if (first >= copy.size() || std::strchr("0123456789.nNiI", copy[first]) == nullptr) return {};
    const bool digits = copy[first] == '.' || (copy[first] >= '0' && copy[first] <= '9');
    if (fixedOnly && digits) copy = copy.substr(0, copy.find_first_not_of("-.0123456789"));
    if (copy.size() > first + 1 && copy[first] == '0' && (copy[first + 1] == 'x' || copy[first + 1] == 'X')) {
        copy.resize(first + 1);
    }
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {};
    // Its ERANGE also marks the subnormals, which from_chars reads; only zero and infinity
    // are beyond the doubles there.
    if (errno == ERANGE && (v == 0.0 || std::isinf(v))) return {};
    value = v;
    return Decimal_Read{static_cast<std::size_t>(end - copy.c_str()), true};
}

inline std::string Shortest_Decimal(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
        if (std::strtod(buffer, nullptr) == v) break;
    }
    std::string best = buffer;
    if (std::fabs(v) < 1e17) {
        for (int decimals = 0; decimals <= 17 + 17; ++decimals) {
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
            if (std::strtod(buffer, nullptr) == v) {
                if (std::strlen(buffer) <= best.size()) best = buffer;
                break;
            }
        }
    }
    return best;
}

}  // namespace portable

// The number at the start of `text`, as from_chars reads it (general format, or fixed
// without an exponent when `fixedOnly`): no spaces or '+' first, no hexadecimal, "inf" and
// "nan" taken; `value` is set when it is ok.
inline Decimal_Read Read_Decimal(std::string_view text, double& value, bool fixedOnly = false) {
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                           fixedOnly ? std::chars_format::fixed : std::chars_format::general);
    if (ec != std::errc{}) return {};
    return Decimal_Read{static_cast<std::size_t>(end - text.data()), true};
#else
    return portable::Read_Decimal(text, value, fixedOnly);
#endif
}

// The shortest text that reads back as `v`, as to_chars writes it: fixed or with an
// exponent, whichever is shorter, fixed on a tie; "nan", "inf", "-inf".
inline std::string Shortest_Decimal(double v) {
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec == std::errc{}) return std::string(buffer, end);
#endif
    return portable::Shortest_Decimal(v);
}

}  // namespace m47
