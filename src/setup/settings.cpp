/*
 * Describes the elements of a UnitSetupRecord in one constant table and uses it to list, check and
 * change a record. An entry carries the byte offset, type, kind, limits and texts of its element,
 * and the reading, writing, naming and formatting code works from those, so an entry's kind and
 * the type of its element have to agree. Apply_Settings hands each NAME=VALUE to Apply_Setting,
 * which finds the entry and lets Apply_Value parse and write the value. Both work on a copy and
 * replace the caller's record only on success. Numbers are accepted only if an entry screen of the
 * instrument could have stored them, which Nearest_Screen_Number decides by rebuilding the
 * screen's possible entries.
 */
#include "setup/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "boundary/decimal.h"
#include "setup/code_names.h"
#include "setup/units.h"

namespace m47 {

namespace {

// ---- where an element lies ---------------------------------------------------------------------

template <typename T>
constexpr Field_Type Type_Of() {
    // The last branch takes whatever is not one of the three number types. The password's char
    // array lands there, but so would a new member of another number type, which Setting_Value
    // would then show as an empty text. Such a type needs its own branch here and its own reader.
    if constexpr (std::is_same_v<T, std::int32_t>) return Field_Type::Int32;
    else if constexpr (std::is_same_v<T, double>) return Field_Type::Double;
    else if constexpr (std::is_same_v<T, std::uint16_t>) return Field_Type::UInt16;
    else return Field_Type::Chars;
}

// Element i of an array member, and a member that is no array (the password's six bytes
// are one element), placed by the compiler's own layout of the record.
#define M47_ELEMENT(member, i)                                                                      \
    Field_Place {                                                                                   \
        #member, i, offsetof(UnitSetupRecord, member) + (i) * sizeof(UnitSetupRecord{}.member[0]), \
            sizeof(UnitSetupRecord{}.member[0]),                                                    \
            Type_Of<std::remove_cvref_t<decltype(UnitSetupRecord{}.member[0])>>()                   \
    }
// Index -1 marks a member without elements: Setting_Name then leaves out the brackets, giving
// "password" and not "password[0]". The size is that of the whole member, so Setting_Differs
// compares the complete password and not just its first byte.
#define M47_MEMBER(member)                                                                                    \
    Field_Place {                                                                                             \
        #member, -1, offsetof(UnitSetupRecord, member), sizeof(UnitSetupRecord{}.member),                    \
            Type_Of<std::remove_cvref_t<decltype(UnitSetupRecord{}.member)>>()                                \
    }

// ---- the entries' shapes -----------------------------------------------------------------------

using G = Setting_Group;
using K = Setting_Kind;

// The code is the index into texts, so the order of a text table is part of the record's format:
// moving a text changes what a stored number means. The limits follow from the table, so five
// texts give codes 0 to 4.
constexpr Setting Code(Field_Place p, G g, const char* meaning, std::span<const char* const> texts, int screen) {
    return Setting{p, g, meaning, "", K::Code, texts, 0, static_cast<int>(texts.size()) - 1, screen};
}
// A kind apart from Code because its range is not fixed: which prefixes are valid depends on the
// unit stored at the same index, and Setting_Value_Allowed asks Allowed_Prefixes about that.
constexpr Setting Prefix(Field_Place p, const char* meaning, int screen) {
    return Setting{p, G::Measurement, meaning, "", K::Prefix, PREFIX_SETTING_NAMES, 0, Count_Of(PREFIX_SETTING_NAMES) - 1,
                   screen};
}
// Text 0 stands for the value 0 and text 1 for 1. Taking a reference to an array of exactly two
// makes a table of another length fail to compile, which lets Setting_Text index it without a
// bounds check.
constexpr Setting Flag(Field_Place p, G g, const char* meaning, const char* const (&texts)[2], int screen) {
    return Setting{p, g, meaning, "", K::Flag, texts, 0, 1, screen};
}
// Both limits are inclusive, and the unit is optional when a value is typed: with unit "s", "5",
// "5 s" and "5 sec" mean the same.
constexpr Setting Whole(Field_Place p, G g, const char* meaning, const char* unit, int low, int high, int screen) {
    return Setting{p, g, meaning, unit, K::Whole, {}, low, high, screen};
}
// A number of `chars` characters (a leading minus, digits, one point), with or without the
// screen's prefix letter.
constexpr Setting Number(Field_Place p, G g, const char* meaning, const char* unit, K kind, int chars, int screen) {
    // The character count travels in the low field and high stays 0. For Scaled and Plain entries
    // low is therefore a width, not a smallest value, and it must not be compared with the number
    // itself.
    return Setting{p, g, meaning, unit, kind, {}, chars, 0, screen};
}
// The limits are the full range of the unsigned 16-bit element, so a count read back from a record
// is always within them.
constexpr Setting Trim(Field_Place p, const char* meaning, int screen) {
    return Setting{p, G::Calibration, meaning, "", K::Trim, {}, 0, 65535, screen};
}
// Listed but not changeable: Apply_Value refuses this kind before it looks at the value, and
// Setting_Value_Allowed accepts whatever the record holds, so these lines do not get the "!" mark.
constexpr Setting Fixed(Field_Place p, const char* meaning) {
    return Setting{p, G::Not_On_Screen, meaning, "", K::Fixed, {}, 0, 0, NO_SCREEN};
}

// The numbers of the screens that edit the record (menus/engine.h's SCREEN_*, which this
// module sits below); the settings test drives each one and reads what it changed.
constexpr int RELAY_DELAY = 5;
constexpr int SETPOINT_SIGNAL = 6;
constexpr int MEAS_UNITS = 7;
constexpr int SETPOINT_VALUE = 8;
constexpr int SETPOINT_RELAY = 9;
constexpr int SETPOINT_OVERRANGE = 10;
constexpr int RELAY_HYSTERESIS = 11;
constexpr int RELAY_STATE = 12;
constexpr int EDIT_SENSOR_CAL = 13;
constexpr int AVERAGING = 14;
constexpr int COMPENSATION = 15;
constexpr int SET_TEMPERATURE = 16;
constexpr int NEW_PASSWORD = 20;
constexpr int SERIAL_PORT = 23;
constexpr int FREQUENCY = 24;
constexpr int LOCKOUT = 27;
constexpr int AOUT_SIGNAL = 30;
constexpr int AOUT_MIN = 31;
constexpr int AOUT_MAX = 32;
constexpr int SERIAL_OUTPUT = 33;
constexpr int AUTO_SCROLL = 34;
constexpr int DISPLAY_FORMAT = 35;
constexpr int ANALOG_CAL_4MA = 42;
constexpr int ANALOG_CAL_20MA = 43;
constexpr int AOUT_ON_ERROR = 300;

// The characters the number screens enter: five for a setpoint, an output's limits and the
// set temperature (Format_Scaled width 4), six for a sensor factor (width 5).
constexpr int VALUE_CHARS = 5;
constexpr int FACTOR_CHARS = 6;

// Unit and prefix of a measurement must share the index m. Setting_Value_Allowed finds a prefix's
// unit through the prefix's own index, and Apply_Settings looks both up by name for 1 to 4.
#define M47_MEASUREMENT(m, name)                                                                         \
    Code(M47_ELEMENT(measUnit, m), G::Measurement, name ": unit", UNIT_LONG, MEAS_UNITS),             \
        Prefix(M47_ELEMENT(measPrefix, m), name ": prefix", MEAS_UNITS)

// Expands to five table entries separated by commas, without one at the end, so its use in
// SETTINGS supplies the last. The argument is also turned into text by #i, so it has to be a
// literal number: M47_SETPOINT(1) gives "SP1: type".
#define M47_SETPOINT(i)                                                                                          \
    Code(M47_ELEMENT(spSignal, i), G::Setpoints, "SP" #i ": measurement followed", SIGNAL_LETTERS, SETPOINT_SIGNAL), \
        Number(M47_ELEMENT(spValue, i), G::Setpoints, "SP" #i ": value, in its measurement's unit", "", K::Scaled,   \
               VALUE_CHARS, SETPOINT_VALUE),                                                                     \
        Code(M47_ELEMENT(spType, i), G::Setpoints, "SP" #i ": type", SP_TYPE_NAMES, SETPOINT_VALUE),              \
        Code(M47_ELEMENT(spRelay, i), G::Setpoints, "SP" #i ": relay driven", RELAY_NUMBERS, SETPOINT_RELAY),     \
        Flag(M47_ELEMENT(spOverRange, i), G::Setpoints, "SP" #i ": trips on an over-range reading", NO_YES,        \
             SETPOINT_OVERRANGE)

// Here too the argument is both the array index and part of the shown name, so relays count from 1
// in the record and in the listing alike.
#define M47_RELAY(r)                                                                                             \
    Whole(M47_ELEMENT(relayDelay, r), G::Relays, "relay " #r ": delay", "s", 0, 999, RELAY_DELAY),               \
        Whole(M47_ELEMENT(relayHysteresis, r), G::Relays, "relay " #r ": hysteresis", "%", 0, 99, RELAY_HYSTERESIS), \
        Flag(M47_ELEMENT(relayNormal, r), G::Relays, "relay " #r ": state", RELAY_STATE_NAMES, RELAY_STATE)

// The limits at 4 mA and 20 mA are Scaled numbers without a unit of their own. A typed value may
// thus end in a prefix letter but not in a unit: "1.5m" is read, "1.5mS" is refused because "S" is
// left over.
#define M47_OUTPUT(o)                                                                                                \
    Code(M47_ELEMENT(aoutSignal, o), G::Outputs, "output " #o ": measurement followed", SIGNAL_LETTERS, AOUT_SIGNAL), \
        Number(M47_ELEMENT(aoutMin, o), G::Outputs, "output " #o ": value at 4 mA", "", K::Scaled, VALUE_CHARS,      \
               AOUT_MIN),                                                                                            \
        Number(M47_ELEMENT(aoutMax, o), G::Outputs, "output " #o ": value at 20 mA", "", K::Scaled, VALUE_CHARS,     \
               AOUT_MAX),                                                                                            \
        Flag(M47_ELEMENT(aoutErrorMax, o), G::Outputs, "output " #o ": level on an error", ERROR_LEVEL_NAMES,        \
             AOUT_ON_ERROR)

// One array holds both factors: multipliers lie at 1 to 4 and the adder of the same sensor four
// places further on. For sensor 2, "A Temp", that is sensorCal[2] and sensorCal[6].
#define M47_SENSOR(m, name)                                                                                    \
    Number(M47_ELEMENT(sensorCal, m), G::Calibration, name ": multiplier", "", K::Scaled, FACTOR_CHARS,        \
           EDIT_SENSOR_CAL),                                                                                   \
        Number(M47_ELEMENT(sensorCal, m + 4), G::Calibration, name ": adder", "", K::Scaled, FACTOR_CHARS,     \
               EDIT_SENSOR_CAL)

// The index and the shown number differ by one here, so both are passed: M47_TRIM(0, "1") is
// aoutCount4mA[0], described as output 1. Deriving the name from the index, as M47_OUTPUT does,
// would label the wrong output.
#define M47_TRIM(o, name)                                                                   \
    Trim(M47_ELEMENT(aoutCount4mA, o), "output " name ": count at 4 mA", ANALOG_CAL_4MA), \
        Trim(M47_ELEMENT(aoutCount20mA, o), "output " name ": count at 20 mA", ANALOG_CAL_20MA)

// averaging and compensation count channels from 0, setTemp and setTempOn from 1.
#define M47_CHANNEL(c0, c1, name)                                                                                   \
    Code(M47_ELEMENT(averaging, c0), G::Channels, "channel " name ": averaging", AVERAGING_NAMES, AVERAGING),       \
        Code(M47_ELEMENT(compensation, c0), G::Channels, "channel " name ": temperature compensation",             \
             COMPENSATION_NAMES, COMPENSATION),                                                                     \
        Number(M47_ELEMENT(setTemp, c1), G::Channels, "channel " name ": set temperature", "°C", K::Plain,         \
               VALUE_CHARS, SET_TEMPERATURE),                                                                       \
        Flag(M47_ELEMENT(setTempOn, c1), G::Channels, "channel " name ": set temperature used", OFF_ON,            \
             SET_TEMPERATURE)

// The index is a named constant, yet Setting_Name prints its number, so an assignment has to name
// the flag by number as well.
#define M47_LOCK(i, what) \
    Flag(M47_ELEMENT(lockout, i), G::Lockout, what, LOCKOUT_FLAG_LETTERS, LOCKOUT)

// The order is that of the listing. Settings_Lines starts a heading whenever the group changes, so
// entries of one group must stay together or its title would appear twice. Elements absent from
// the table, such as measUnit[0], cannot be assigned; Apply_Setting answers such a name with the
// indices that do exist.
constexpr Setting SETTINGS[] = {
    M47_MEASUREMENT(1, "A (cell A)"),
    M47_MEASUREMENT(2, "a (temperature A)"),
    M47_MEASUREMENT(3, "B (cell B)"),
    M47_MEASUREMENT(4, "b (temperature B)"),

    M47_SETPOINT(1),
    M47_SETPOINT(2),
    M47_SETPOINT(3),
    M47_SETPOINT(4),

    M47_RELAY(1),
    M47_RELAY(2),
    M47_RELAY(3),
    M47_RELAY(4),

    M47_OUTPUT(1),
    M47_OUTPUT(2),
    Flag(M47_MEMBER(serialOutput), G::Outputs, "serial output", OFF_ON, SERIAL_OUTPUT),
    Whole(M47_MEMBER(serialInterval), G::Outputs, "serial output: interval", "s", 0, 999, SERIAL_OUTPUT),

    M47_SENSOR(1, "A Cell"),
    M47_SENSOR(2, "A Temp"),
    M47_SENSOR(3, "B Cell"),
    M47_SENSOR(4, "B Temp"),
    // The trim counts index the outputs from 0.
    M47_TRIM(0, "1"),
    M47_TRIM(1, "2"),

    M47_CHANNEL(0, 1, "A"),
    M47_CHANNEL(1, 2, "B"),

    Flag(M47_MEMBER(autoScroll), G::Display, "pages scroll by themselves", OFF_ON, AUTO_SCROLL),
    Flag(M47_MEMBER(twoPerLine), G::Display, "measurements per line", MEAS_PER_LINE_NAMES, DISPLAY_FORMAT),
    Whole(M47_MEMBER(displayPage), G::Display, "page shown", "", 0, 3, SCREEN_OF_PAGE_KEYS),

    Code(M47_MEMBER(baudIndex), G::Serial_Port, "baud rate", BAUD_RATE_NAMES, SERIAL_PORT),
    Code(M47_MEMBER(parityIndex), G::Serial_Port, "parity", PARITY_NAMES, SERIAL_PORT),
    Flag(M47_MEMBER(lineFrequency), G::Serial_Port, "mains frequency", LINE_FREQUENCY_NAMES, FREQUENCY),

    M47_LOCK(LOCKOUT_MASTER, "lockout enabled"),
    M47_LOCK(LOCKOUT_MEASURE, "MEASURE key locked"),
    M47_LOCK(LOCKOUT_SETPOINT, "SETPOINT key locked"),
    M47_LOCK(LOCKOUT_RELAYS, "RELAYS key locked"),
    M47_LOCK(LOCKOUT_OUTPUTS, "OUTPUTS key locked"),
    M47_LOCK(LOCKOUT_CALIBRATE, "CALIBRATE key locked"),
    M47_LOCK(LOCKOUT_MENUS, "MENUS key locked"),
    M47_LOCK(LOCKOUT_PAGE_KEYS, "page keys locked"),

    Setting{M47_MEMBER(password), G::Password, "the password of the locked keys", "", K::Password, {}, 0, 0, NEW_PASSWORD},

    Fixed(M47_ELEMENT(isoPotential, 1), "channel A: isopotential point"),
    Fixed(M47_ELEMENT(isoPotential, 2), "channel B: isopotential point"),
    Fixed(M47_ELEMENT(tempFactor, 1), "channel A: temperature factor"),
    Fixed(M47_ELEMENT(tempFactor, 2), "channel B: temperature factor"),
};

#undef M47_LOCK
#undef M47_CHANNEL
#undef M47_TRIM
#undef M47_SENSOR
#undef M47_OUTPUT
#undef M47_RELAY
#undef M47_SETPOINT
#undef M47_MEASUREMENT
#undef M47_MEMBER
#undef M47_ELEMENT

// ---- reading and writing an element -------------------------------------------------------------

const std::uint8_t* Element_Bytes(const Setting& s, const UnitSetupRecord& u) { return Record_Bytes(u).data() + s.place.offset; }

// Copies the bytes out instead of casting the pointer, which keeps the access clear of alignment
// and aliasing rules. It takes four bytes whatever the entry's type, so callers must first know
// that the element is an Int32: Code, Prefix, Flag and Whole entries are.
std::int32_t Read_Int(const Setting& s, const UnitSetupRecord& u) {
    std::int32_t v;
    std::memcpy(&v, Element_Bytes(s, u), sizeof v);
    return v;
}
// For the Scaled, Plain and Fixed entries, whose elements have to be doubles; on a smaller element
// it would read into its neighbours.
double Read_Double(const Setting& s, const UnitSetupRecord& u) {
    double v;
    std::memcpy(&v, Element_Bytes(s, u), sizeof v);
    return v;
}
// For the Trim entries. The count is unsigned, so 65535 comes back as 65535 and not as -1.
std::uint16_t Read_Count(const Setting& s, const UnitSetupRecord& u) {
    std::uint16_t v;
    std::memcpy(&v, Element_Bytes(s, u), sizeof v);
    return v;
}
// The width written is that of T, not place.size, so the argument's type must be the element's
// own. That is why Apply_Value casts first: passing the long long it parsed would write eight
// bytes and overwrite the element after a four-byte one.
template <typename T>
void Write(const Setting& s, UnitSetupRecord& u, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(Record_Bytes(u).data() + s.place.offset, &v, sizeof v);
}

// The standard library of the web build lacks to_chars and from_chars for double; there
// the C library's conversions stand in (the programs keep the "C" locale, whose decimal
// point is '.').
std::string Shortest(double v) { return Shortest_Decimal(v); }

// Reads a double from the start of text: the characters taken, 0 when there is no number.
std::size_t Read_Number(std::string_view text, double& value, bool fixedOnly) {
    // Apply_Value's typed numbers arrive here through Split_Number with fixedOnly false, the digit
    // strings built for the screens with fixedOnly true. A failed read becomes length 0, which
    // Split_Number takes as "no number".
    const Decimal_Read read = Read_Decimal(text, value, fixedOnly);
    return read.ok ? read.length : 0;
}

// The result is a view into the caller's characters, so it must not outlive them. Only blanks and
// tabs go; a text of nothing else becomes empty.
std::string_view Trim_Spaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A code's text as a listing shows it: the padding the display keeps for its fields goes,
// and a text in brackets keeps them ("(micro)"; "(     )", the blank prefix, as it is).
std::string Listed_Text(const char* text) {
    const std::string_view t = Trim_Spaces(text);
    // The size check keeps a lone bracket from counting as both the opening and the closing one,
    // which would make the length size - 2 wrap around. As an example, "(micro  )" becomes
    // "(micro)".
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        const std::string_view inside = Trim_Spaces(t.substr(1, t.size() - 2));
        return inside.empty() ? std::string(t) : "(" + std::string(inside) + ")";
    }
    return std::string(t);
}

// Flags have texts too but are left out: for a code a number outside the table has no text, while
// for a flag anything other than 0 shows the second text.
bool Is_Code_Kind(Setting_Kind k) { return k == K::Code || k == K::Prefix; }

// ---- the numbers the screens enter -------------------------------------------------------------

// The prefix letters of the number screens and what each multiplies the digits by, as the
// screen stores them (menus/value_entry.h Parse_Scaled); '_' is none.
struct Prefix_Letter {
    // Case matters: 'M' and 'm' lie a factor of 1000000000 apart, so typed letters are compared as
    // they are and "k" is not taken for 'K'.
    char letter;
    double multiplier;
};
// '_' has to stay first. Screen_Numbers_Near stops at the first other letter when no prefix is
// allowed, and Nearest_Screen_Number prefers the earlier entry when two fit equally well, which
// favours the plain number.
constexpr Prefix_Letter PREFIX_LETTERS[] = {{'_', 1.0}, {'K', 1000.0}, {'M', 1000000.0}, {'m', 0.001}, {'u', 0.000001}};

// What the screen stores for digits and a letter: the digits' value, signed, times the
// letter's multiplier.
double Stored_Value(std::string_view text, double multiplier) {
    // The sign is taken off before reading and put back before the multiplication, so "-1.5" with
    // 0.001 is computed as -1.5 * 0.001. Text without a number leaves the value at 0.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    double value = 0.0;
    Read_Number(text, value, true);
    if (negative) value = -value;
    // The same single multiplication as on the screen, on purpose: the product may differ in its
    // last bits from the decimal number written out in full, and Is_Screen_Number compares exactly
    // with this product.
    return multiplier == 1.0 ? value : value * multiplier;
}

// One possible entry on a number screen. The stored value is computed back from the rounded
// digits, so comparing it with the wanted number shows what the rounding lost.
struct Screen_Number {
    std::string digits;  // as typed on the screen
    char letter;
    double stored;
};

bool Same_Number(double a, double b) {
    if (a == b) return true;
    // The tolerance is relative, so it works alike for 0.000001 and 1000000. It absorbs the
    // rounding of one multiplication but no real digit. Zero equals only zero: against any other
    // number the difference is the larger magnitude itself, far above its 1e-12th part.
    return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

// For each prefix letter (only '_' when not prefixed), the entry of `chars` characters
// with the most decimals that comes nearest to v: every value the screen can store for v's
// magnitude is one of these, since fewer decimals are the same digits padded with zeros.
std::vector<Screen_Number> Screen_Numbers_Near(double v, int chars, bool prefixed) {
    std::vector<Screen_Number> near;
    // Infinity and NaN have no digits to type. The empty list turns into nullopt in
    // Nearest_Screen_Number, so Apply_Value refuses them and Setting_Value_Allowed marks them.
    if (!std::isfinite(v)) return near;
    for (const Prefix_Letter& p : PREFIX_LETTERS) {
        if (!prefixed && p.letter != '_') break;
        const double mantissa = v / p.multiplier;
        // Bounds the text: below 1e12 there are at most 13 digits before the point, which with
        // sign and decimals fit the buffer easily. Written as a negated "less than" so that an
        // infinite quotient, from dividing a huge value by 0.000001, is skipped as well.
        if (!(std::fabs(mantissa) < 1e12)) continue;
        // Tries the most decimals first and keeps the first text that fits. For 1500 and five
        // characters, '_' goes through "1500.0" (six) to "1500", and 'K' gives "1.500", which also
        // stores 1500. For 'm' even "1500000" without decimals is too long, so that letter adds no
        // entry.
        for (int decimals = chars - 1; decimals >= 0; --decimals) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, mantissa);
            std::string digits = buffer;
            // "-0.000" is what a negative value too small for the digits rounds to.
            if (digits.front() == '-' && Stored_Value(digits, p.multiplier) == 0.0) digits.erase(0, 1);
            // The minus and the point use up characters as well: with five of them 12.34 fits, but
            // "-12.34" has six and is cut back to "-12.3".
            if (static_cast<int>(digits.size()) > chars) continue;
            near.push_back(Screen_Number{digits, p.letter, Stored_Value(digits, p.multiplier)});
            break;
        }
    }
    return near;
}

// The entry that stores v itself; else one that stores v but for the rounding of the
// prefix's multiplication (1.5m for 0.0015); else the nearest. Nothing for a value no
// entry reaches.
std::optional<Screen_Number> Nearest_Screen_Number(double v, int chars, bool prefixed) {
    const std::vector<Screen_Number> near = Screen_Numbers_Near(v, chars, prefixed);
    if (near.empty()) return std::nullopt;
    // The exact pass must run over all letters before the tolerant one. Otherwise an earlier
    // letter that matches only approximately would hide a later one that stores v itself, and
    // Is_Screen_Number would reject a value the screen can give.
    for (const Screen_Number& n : near) {
        if (n.stored == v) return n;
    }
    for (const Screen_Number& n : near) {
        if (Same_Number(n.stored, v)) return n;
    }
    // Reached when no entry equals v even within the tolerance. Apply_Value then refuses the value
    // and names this entry as the nearest one.
    return *std::min_element(near.begin(), near.end(), [v](const Screen_Number& a, const Screen_Number& b) {
        return std::fabs(a.stored - v) < std::fabs(b.stored - v);
    });
}

// Stricter than the test in Apply_Value: the stored bits themselves must be reachable, not a
// number close to them. A record value that is off in its last bit is therefore marked in the
// listing, although typing the same number would be accepted.
bool Is_Screen_Number(double v, int chars, bool prefixed) {
    const std::optional<Screen_Number> n = Nearest_Screen_Number(v, chars, prefixed);
    return n && n->stored == v;
}

// ---- parsing a value -----------------------------------------------------------------------------

// For matching a typed text: no case, no spaces, no brackets ("micro" is "(micro)").
std::string Lower_Without_Spaces(std::string_view s) {
    // Only the ASCII letters A to Z are lowered, without the locale. The bytes of a UTF-8 sign
    // pass through unchanged, so "°C" becomes "°c" and still matches itself.
    std::string out;
    for (const char c : s) {
        if (c == ' ' || c == '\t' || c == '(' || c == ')') continue;
        out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

// A code given as its number or its display text: the number first (the code the file
// holds), then the exact text, then the text without case and spaces when only one matches.
std::optional<int> Parse_Code(std::string_view value, std::span<const char* const> texts) {
    int number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must be digits and the number a valid index. A number outside the table is
    // not refused yet but compared with the texts below, so a text that is itself a large number
    // can be typed as shown. For a small number the index wins over a text that reads the same.
    if (ec == std::errc{} && end == value.data() + value.size() && number >= 0 && number < static_cast<int>(texts.size())) {
        return number;
    }
    // This pass has to come before the one without case: texts that differ only in case, such as
    // "A" and "a", are told apart here, while the looser comparison would find both and give up as
    // ambiguous.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (Trim_Spaces(texts[i]) == value || Listed_Text(texts[i]) == value) return static_cast<int>(i);
    }
    std::optional<int> found;
    const std::string wanted = Lower_Without_Spaces(value);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (Lower_Without_Spaces(texts[i]) == wanted || Lower_Without_Spaces(Listed_Text(texts[i])) == wanted) {
            if (found) return std::nullopt;  // ambiguous
            found = static_cast<int>(i);
        }
    }
    return found;
}

// The number at the start of the value (a leading '+' allowed) and what follows it.
template <typename T>
bool Split_Number(std::string_view value, T& number, std::string_view& rest) {
    // from_chars does not accept a plus sign, so it is dropped first.
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    std::size_t taken = 0;
    if constexpr (std::is_floating_point_v<T>) {
        taken = Read_Number(value, number, false);
    } else {
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // A number too large for T reports an error in ec and counts as no number, so an
        // overflowing input is refused and not cut to fit.
        taken = ec == std::errc{} ? static_cast<std::size_t>(end - value.data()) : 0;
    }
    if (taken == 0) return false;
    rest = Trim_Spaces(value.substr(taken));
    return true;
}

// Whether what follows a number is nothing or the setting's unit, as written or in one of
// its spellings without signs.
bool Is_Unit(std::string_view rest, const char* unit) {
    // The unit may be left out. Something other than the unit is an error and not ignored, which
    // is also how "1.5" fails for a whole number: the digits give 1 and ".5" remains as the
    // supposed unit.
    if (rest.empty()) return true;
    const std::string r = Lower_Without_Spaces(rest);
    // The check for an empty unit is needed because a rest of mere brackets is reduced to nothing
    // and would otherwise equal it.
    if (*unit != 0 && r == Lower_Without_Spaces(unit)) return true;
    if (std::strcmp(unit, "°C") == 0) return r == "c" || r == "degc";
    if (std::strcmp(unit, "s") == 0) return r == "sec";
    return false;
}

// Bit i of only admits text i, the same mask that Allowed_Prefixes returns. Skipped texts keep
// their numbers: with only = 5 the list shows codes 0 and 2, so what it prints can be typed back.
// The shift limits a table to 32 texts.
std::string Code_List(std::span<const char* const> texts, std::uint32_t only = 0xFFFFFFFFu) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if ((only & (1u << i)) == 0) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(i) + " " + Listed_Text(texts[i]);
    }
    return out;
}

// Meant for entries that a screen or the page keys edit. Fixed entries have no screen, and
// Apply_Value answers them before it asks for this text.
std::string Screen_Reference(const Setting& s) {
    if (s.screen == SCREEN_OF_PAGE_KEYS) return "the page keys";
    return "screen " + std::to_string(s.screen);
}

// Writes one element when the value passes its kind's check; otherwise it leaves the record alone,
// puts the reason in why and returns false. The value must arrive trimmed, since the number
// readers do not skip blanks in front. Whether a prefix suits its unit is not checked here but in
// Apply_Settings, once both are known.
bool Apply_Value(const Setting& s, UnitSetupRecord& u, std::string_view value, std::string& why) {
    const std::string name = Setting_Name(s);
    switch (s.kind) {
        case K::Password:
            why = "the password is a secret and is not set here: change it on the instrument (MENUS > Change Password, "
                  "screen 20); the service password is set with m47qv-passwd";
            return false;
        case K::Fixed:
            why = "no screen edits " + name + "; it stays as the file holds it";
            return false;
        case K::Code:
        case K::Prefix:
        case K::Flag: {
            const std::optional<int> code = Parse_Code(value, s.texts);
            if (!code) {
                why = name + " takes " + Code_List(s.texts) + " (" + Screen_Reference(s) + ")";
                return false;
            }
            // The cast fixes the width of the write: an Int32 element takes exactly four bytes.
            Write(s, u, static_cast<std::int32_t>(*code));
            return true;
        }
        case K::Whole: {
            long long number = 0;
            std::string_view rest;
            // The order of the conditions matters: Split_Number has to succeed before rest and
            // number mean anything. The range is checked on the long long, so a number beyond 32
            // bits is refused here and the cast below cannot change the value.
            if (!Split_Number(value, number, rest) || !Is_Unit(rest, s.unit) || number < s.low || number > s.high) {
                why = name + " takes a whole number " + Setting_Range(s) + " (" + Screen_Reference(s) + ")";
                return false;
            }
            Write(s, u, static_cast<std::int32_t>(number));
            return true;
        }
        case K::Trim: {
            long long number = 0;
            std::string_view rest;
            if (!Split_Number(value, number, rest) || !rest.empty() || number < s.low || number > s.high) {
                why = name + " takes a count 0..65535 (" + Screen_Reference(s) + ")";
                return false;
            }
            const std::uint16_t old = Read_Count(s, u);
            // Compared with 0 and not with 1 because the remainder takes the sign of the
            // difference: going from 1001 to 1000 gives -1 % 2, which is -1. The old count is read
            // from the working copy, so an earlier assignment in the same run counts as the
            // starting point.
            if ((number - old) % 2 != 0) {
                why = name + ": " + Screen_Reference(s) + " steps the count by 10 and 100, so from " + std::to_string(old) +
                      " it reaches only " + (old % 2 == 0 ? "even" : "odd") + " counts";
                return false;
            }
            Write(s, u, static_cast<std::uint16_t>(number));
            return true;
        }
        case K::Scaled:
        case K::Plain: {
            const bool prefixed = s.kind == K::Scaled;
            const std::string entry = std::to_string(s.low) + " characters" + (prefixed ? " and a prefix u m K M" : "");
            double number = 0.0;
            std::string_view rest;
            if (!Split_Number(value, number, rest)) {
                why = name + " takes a number: " + entry + " (" + Screen_Reference(s) + ")";
                return false;
            }
            double multiplier = 1.0;
            if (prefixed && !rest.empty()) {
                // The search looks at one character and respects case. '_' is excluded because it
                // stands for "no prefix" in the table and is not something to type. Without a
                // match the multiplier stays 1 and the rest goes to the unit check whole.
                const auto p = std::find_if(std::begin(PREFIX_LETTERS), std::end(PREFIX_LETTERS),
                                            [&](const Prefix_Letter& l) { return l.letter == rest.front() && l.letter != '_'; });
                if (p != std::end(PREFIX_LETTERS)) {
                    multiplier = p->multiplier;
                    rest = Trim_Spaces(rest.substr(1));
                }
            }
            if (!Is_Unit(rest, s.unit)) {
                why = name + " takes a number" + (prefixed ? " with a prefix letter u m K M" : "") +
                      (*s.unit != 0 ? std::string(" in ") + s.unit : std::string()) + ", not '" + std::string(value) + "'";
                return false;
            }
            const double wanted = number * multiplier;
            // low is the character count here. With five characters a Plain entry refuses 12.345,
            // since two decimals are all that fit; a Scaled one takes it, because "12345" with 'm'
            // stores it.
            const std::optional<Screen_Number> n = Nearest_Screen_Number(wanted, s.low, prefixed);
            // n is empty when no entry reaches the number at all, for instance one too large even
            // with 'M'; the message then names no nearest value.
            if (!n || !Same_Number(n->stored, wanted)) {
                why = name + "=" + std::string(value) + ": " + Screen_Reference(s) + " enters " + entry;
                if (n) why += "; the nearest it holds is " + Shortest(n->stored);
                return false;
            }
            // Stores the screen's own product and not the typed number. The two may differ in the
            // last bits, and Is_Screen_Number later looks for exactly the bits the screen would
            // have stored.
            Write(s, u, n->stored);
            return true;
        }
    }
    return false;
}

// Gives 1 to 4 for a unit or a prefix and 0 for other settings. Apply_Settings uses the result as
// an array index, with slot 0 collecting what needs no check of the pair.
int Measurement_Of(const Setting& s) {
    if (std::strcmp(s.place.member, "measUnit") == 0 || std::strcmp(s.place.member, "measPrefix") == 0) return s.place.index;
    return 0;
}

}  // namespace

// ---- the table and its names -----------------------------------------------------------------------

const char* Setting_Group_Title(Setting_Group group) {
    // The words in brackets tell the user which key or menu leads to the group's screens. A value
    // outside the listed groups gets an empty title.
    switch (group) {
        case G::Measurement: return "Measurement (MEASURE key)";
        case G::Setpoints: return "Setpoints (SETPOINT key)";
        case G::Relays: return "Relays (RELAYS key)";
        case G::Outputs: return "Outputs (OUTPUTS key)";
        case G::Calibration: return "Calibration (MENUS > Edit Sensor Cal, CALIBRATE > Calibrate Analog)";
        case G::Channels: return "Channels (MENUS > Set Averaging, Compensation, Set Temperature)";
        case G::Display: return "Display (MENUS > Display Menus, the page keys)";
        case G::Serial_Port: return "Serial port and frequency (MENUS > Set Serial Port, Set Frequency)";
        case G::Lockout: return "Lockout (MENUS > Set/Clr Lockout)";
        case G::Password: return "Password (MENUS > Change Password)";
        case G::Not_On_Screen: return "Not on any screen";
    }
    return "";
}

// A view of the constant table, valid for the whole run of the program, so callers may keep it and
// pointers to its entries.
std::span<const Setting> Settings() { return SETTINGS; }

// The one place where names are made. Find_Setting compares against this spelling instead of
// parsing brackets, so "measUnit[2]" is found while "measUnit[02]" and "measUnit[ 2 ]" are not.
std::string Setting_Name(const Setting& s) {
    std::string name = s.place.member;
    if (s.place.index >= 0) {
        name += '[';
        name += std::to_string(s.place.index);
        name += ']';
    }
    return name;
}

// Blanks around the name are ignored, case is not. Returns a pointer into the constant table, or
// nullptr, which the caller has to check when the name comes from outside.
const Setting* Find_Setting(std::string_view name) {
    name = Trim_Spaces(name);
    for (const Setting& s : SETTINGS) {
        if (Setting_Name(s) == name) return &s;
    }
    return nullptr;
}

// The record is initialised before the defaults go in, so a byte that Set_Record_Defaults did not
// set would not be left indeterminate.
UnitSetupRecord Default_Record() {
    UnitSetupRecord u{};
    Set_Record_Defaults(u);
    return u;
}

// The default record is built on the first call and kept, since a listing may ask repeatedly. The
// comparison covers the whole field, including what follows the five digits.
bool Has_Default_Password(const UnitSetupRecord& u) {
    static const UnitSetupRecord defaults = Default_Record();
    return std::memcmp(u.password, defaults.password, sizeof u.password) == 0;
}

// Returns a set of prefix codes, bit i for code i. Setting_Value_Allowed and Apply_Settings test
// against it and Code_List prints from it, so check and message cannot disagree. Callers must
// range-check a code before shifting by it, because a negative or too large shift is undefined.
std::uint32_t Allowed_Prefixes(std::int32_t unit) {
    constexpr auto bit = [](int p) { return 1u << p; };
    switch (unit) {
        case UNIT_OHM_CM:
            return bit(PREFIX_SETTING_UNITS) | bit(PREFIX_SETTING_KILO) | bit(PREFIX_SETTING_MEGA) | bit(PREFIX_SETTING_AUTO);
        case UNIT_S_CM:
        case UNIT_S_M:
        case UNIT_S_CM_U:
            return bit(PREFIX_SETTING_UNITS) | bit(PREFIX_SETTING_MILLI) | bit(PREFIX_SETTING_MICRO) | bit(PREFIX_SETTING_AUTO);
        case UNIT_TDS:
            return bit(PREFIX_SETTING_PPK) | bit(PREFIX_SETTING_PPM) | bit(PREFIX_SETTING_PPB) | bit(PREFIX_SETTING_AUTO);
        case UNIT_A_OVER_B:
        case UNIT_A_MINUS_B:
            // The screen leaves a ratio's and a difference's prefix alone: DOWN steps it
            // through every setting.
            return (1u << Count_Of(PREFIX_SETTING_NAMES)) - 1;
        // Also the answer for a unit number that is no known unit, so a damaged record admits just
        // the blank prefix.
        default: return bit(PREFIX_SETTING_BLANK);
    }
}

// ---- values as text ------------------------------------------------------------------------------------

std::string Setting_Value(const Setting& s, const UnitSetupRecord& u) {
    // Decided before the type is looked at, so the password's characters never reach the text,
    // only whether they are the default.
    if (s.kind == K::Password) return Has_Default_Password(u) ? "(default)" : "(set)";
    switch (s.place.type) {
        case Field_Type::Int32: return std::to_string(Read_Int(s, u));
        case Field_Type::Double: return Shortest(Read_Double(s, u));
        case Field_Type::UInt16: return std::to_string(Read_Count(s, u));
        case Field_Type::Chars: return "";
    }
    return "";
}

std::string Setting_Text(const Setting& s, const UnitSetupRecord& u) {
    if (Is_Code_Kind(s.kind)) {
        const std::int32_t code = Read_Int(s, u);
        // A record can hold any number here, so the range is checked before indexing. Both ends
        // count: a negative code cast to size_t would become a huge index.
        if (code < 0 || code >= static_cast<std::int32_t>(s.texts.size())) return "not a code";
        return Listed_Text(s.texts[static_cast<std::size_t>(code)]);
    }
    // Anything other than 0 reads as the second text, so a stored 2 shows like 1.
    // Setting_Value_Allowed is the one to tell them apart: it accepts 0 and 1 alone.
    if (s.kind == K::Flag) return Listed_Text(s.texts[Read_Int(s, u) != 0 ? 1 : 0]);
    return "";
}

std::string Setting_Range(const Setting& s) {
    switch (s.kind) {
        case K::Code:
        case K::Flag: return Code_List(s.texts);
        case K::Prefix: return Code_List(s.texts) + ", as the unit allows";
        // With low 0, high 999 and unit "s" this gives "0..999 s"; without a unit the blank is
        // left out too.
        case K::Whole: return std::to_string(s.low) + ".." + std::to_string(s.high) + (*s.unit != 0 ? " " : "") + s.unit;
        case K::Scaled: return std::to_string(s.low) + " characters and a prefix u m K M";
        case K::Plain: return std::to_string(s.low) + " characters" + (*s.unit != 0 ? " in " : "") + s.unit;
        case K::Trim: return "0..65535, in steps of 10 and 100";
        case K::Password: return "five digits, set on the instrument";
        case K::Fixed: return "no screen";
    }
    return "";
}

bool Setting_Value_Allowed(const Setting& s, const UnitSetupRecord& u) {
    switch (s.kind) {
        case K::Code: {
            const std::int32_t code = Read_Int(s, u);
            return code >= 0 && code < static_cast<std::int32_t>(s.texts.size());
        }
        case K::Prefix: {
            const std::int32_t code = Read_Int(s, u);
            const std::int32_t unit = u.measUnit[s.place.index];
            // The unit is read from the same record, so a prefix can become invalid without being
            // touched when its measurement's unit changes. The range test stands first because the
            // shift is only defined for a valid code.
            return code >= 0 && code < Count_Of(PREFIX_SETTING_NAMES) && (Allowed_Prefixes(unit) & (1u << code)) != 0;
        }
        case K::Flag: {
            const std::int32_t flag = Read_Int(s, u);
            return flag == 0 || flag == 1;
        }
        case K::Whole: {
            const std::int32_t v = Read_Int(s, u);
            return v >= s.low && v <= s.high;
        }
        case K::Scaled: return Is_Screen_Number(Read_Double(s, u), s.low, true);
        case K::Plain: return Is_Screen_Number(Read_Double(s, u), s.low, false);
        case K::Password: {
            // Five ASCII digits and a closing zero byte are required, which is exactly what fills
            // the six bytes.
            for (int i = 0; i < 5; ++i) {
                if (u.password[i] < '0' || u.password[i] > '9') return false;
            }
            return u.password[5] == 0;
        }
        case K::Trim:
        case K::Fixed: return true;
    }
    return true;
}

bool Setting_Differs(const Setting& s, const UnitSetupRecord& a, const UnitSetupRecord& b) {
    // Compares bytes, not numbers: 0.0 and -0.0 count as different, and a NaN equals a copy of
    // itself. This works for every kind, the password included, without choosing a reader.
    return std::memcmp(Element_Bytes(s, a), Element_Bytes(s, b), s.place.size) != 0;
}

std::string Format_Setting(const Setting& s, const UnitSetupRecord& u) {
    std::string line = Setting_Name(s) + " = " + Setting_Value(s, u);
    const std::string text = Setting_Text(s, u);
    // Listed_Text keeps the brackets of a text that has them, so they are taken off before the
    // line adds its own; otherwise "(micro)" would show as "((micro))". A text that opens with a
    // bracket is taken to close with one.
    if (!text.empty()) line += " (" + (text.front() == '(' ? text.substr(1, text.size() - 2) : text) + ")";
    if (*s.unit != 0) line += std::string(" ") + s.unit;
    return line;
}

namespace {

// Columns counted in characters, not bytes: the units hold UTF-8 signs.
std::size_t Columns(std::string_view s) {
    std::size_t n = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, and masking with
    // 0xC0 finds them. "°C" is three bytes but counts as two columns.
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

void Pad(std::string& s, std::size_t columns) {
    const std::size_t have = Columns(s);
    // Only ever adds blanks. A text already wider than its column stays whole and pushes the rest
    // of its line to the right.
    if (have < columns) s.append(columns - have, ' ');
}

}  // namespace

std::vector<std::string> Settings_Lines(const UnitSetupRecord& u) {
    std::vector<std::string> lines;
    // Needed besides group because the initial group value may equal that of the first entry, and
    // the first heading would then be missing. It also keeps a blank line from opening the
    // listing.
    bool first = true;
    Setting_Group group{};
    for (const Setting& s : SETTINGS) {
        if (first || s.group != group) {
            if (!first) lines.emplace_back();
            lines.emplace_back(Setting_Group_Title(s.group));
            group = s.group;
            first = false;
        }
        std::string line = "  " + Setting_Name(s);
        Pad(line, 22);
        line += "= " + Setting_Value(s, u);
        const std::string text = Setting_Text(s, u);
        if (!text.empty()) line += " (" + (text.front() == '(' ? text.substr(1, text.size() - 2) : text) + ")";
        if (*s.unit != 0) line += std::string(" ") + s.unit;
        // The mark goes in before the padding to column 44, so it does not shift the screen column
        // unless the value is long. The value itself is still shown as stored.
        if (!Setting_Value_Allowed(s, u)) line += "  !";
        Pad(line, 44);
        std::string screen = s.screen == SCREEN_OF_PAGE_KEYS ? "[page keys]"
                             : s.screen == NO_SCREEN         ? "[no screen]"
                                                             : "[screen " + std::to_string(s.screen) + "]";
        line += " " + screen;
        Pad(line, 58);
        line += " ";
        line += s.meaning;
        lines.push_back(line);
    }
    const bool marked = std::any_of(std::begin(SETTINGS), std::end(SETTINGS),
                                    [&](const Setting& s) { return !Setting_Value_Allowed(s, u); });
    // The explanation of "!" follows only when at least one line carries it.
    if (marked) {
        lines.emplace_back();
        lines.emplace_back("! a value the screens do not give (the record holds it as it is)");
    }
    return lines;
}

// ---- assignments ------------------------------------------------------------------------------------

bool Apply_Setting(UnitSetupRecord& u, std::string_view assignment, std::string& why) {
    // Splits at the first '=', so a further one belongs to the value and is left for the value's
    // check to refuse.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        why = "'" + std::string(assignment) + "' is not NAME=VALUE";
        return false;
    }
    const std::string_view name = Trim_Spaces(assignment.substr(0, equals));
    const std::string_view value = Trim_Spaces(assignment.substr(equals + 1));
    const Setting* s = Find_Setting(name);
    if (s == nullptr) {
        // A member of the record with an element that means nothing, or no member at all.
        std::string indices;
        // Cuts the name at its bracket; without one, find returns npos and substr keeps the whole
        // name. So "measUnit[0]" and a bare "measUnit" both get the answer that lists measUnit[1]
        // to measUnit[4].
        const std::string_view member = name.substr(0, name.find('['));
        for (const Setting& e : SETTINGS) {
            if (member != e.place.member) continue;
            if (!indices.empty()) indices += ' ';
            indices += Setting_Name(e);
        }
        why = indices.empty() ? "no setting is named '" + std::string(name) + "' (m47qv-setup list names them)"
                              : "'" + std::string(name) + "' is no setting; " + std::string(member) + " has " + indices;
        return false;
    }
    // Password and Fixed entries pass even without a value, because asking for one would mislead:
    // Apply_Value then explains why they cannot be set at all.
    if (value.empty() && s->kind != K::Password && s->kind != K::Fixed) {
        why = Setting_Name(*s) + " needs a value: " + Setting_Range(*s);
        return false;
    }
    // Works on a copy so that the caller's record keeps its content if the value is refused.
    UnitSetupRecord changed = u;
    if (!Apply_Value(*s, changed, value, why)) return false;
    u = changed;
    return true;
}

bool Apply_Settings(UnitSetupRecord& u, std::span<const std::string> assignments, std::vector<std::string>& errors) {
    // The assignments build on one another in this copy: when a setting is named twice, the later
    // value stands. The caller's record receives everything or nothing.
    UnitSetupRecord changed = u;
    // Slots 1 to 4 are the measurements, slot 0 takes the settings Measurement_Of does not place.
    bool measurementTouched[5] = {};
    // errors may already hold messages from the caller, so success is judged by whether the list
    // grew and not by whether it is empty.
    const std::size_t before = errors.size();
    for (const std::string& a : assignments) {
        std::string why;
        if (!Apply_Setting(changed, a, why)) {
            // Goes on after a failure so that one run reports all the bad assignments and not just
            // the first.
            errors.push_back(why);
            continue;
        }
        const std::size_t equals = a.find('=');
        if (const Setting* s = Find_Setting(std::string_view(a).substr(0, equals))) {
            measurementTouched[Measurement_Of(*s)] = true;
        }
    }
    // Unit and prefix are checked together only after the last assignment, so they may be given in
    // either order and a passing mismatch between the two does no harm. Measurements nobody
    // touched are skipped: an odd pair already in the record does not block a change elsewhere.
    for (int m = 1; m <= 4; ++m) {
        if (!measurementTouched[m]) continue;
        const std::int32_t unit = changed.measUnit[m];
        const std::int32_t prefix = changed.measPrefix[m];
        const std::uint32_t allowed = Allowed_Prefixes(unit);
        if (prefix >= 0 && prefix < Count_Of(PREFIX_SETTING_NAMES) && (allowed & (1u << prefix)) != 0) continue;
        // Neither lookup can fail: the table has both names for measurements 1 to 4, and m stays
        // in that range.
        const Setting* unitSetting = Find_Setting("measUnit[" + std::to_string(m) + "]");
        const Setting* prefixSetting = Find_Setting("measPrefix[" + std::to_string(m) + "]");
        errors.push_back(Format_Setting(*prefixSetting, changed) + " does not go with " +
                         Format_Setting(*unitSetting, changed) + ": screen 7 gives " +
                         Setting_Text(*unitSetting, changed) + " only " +
                         Code_List(PREFIX_SETTING_NAMES, allowed));
    }
    if (errors.size() != before) return false;
    u = changed;
    return true;
}

}  // namespace m47
