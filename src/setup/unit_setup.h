// The instrument's configuration record: its exact 568-byte little-endian layout (the
// layout of M47SETUP.SET too), its defaults, and the one checked way to turn a coded field
// into a table index.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace m47 {

// The record as it lies in memory and in the file. Arrays of 5 are indexed by measurement,
// setpoint or relay 1..4 (element 0 has no meaning); arrays of 3 are per channel or output
// with the index base noted at each field.
struct UnitSetupRecord {
    std::int32_t measUnit[5];         // UNIT_* (setup/units.h): 0 "o-cm" .. 13 "None"
    std::int32_t measPrefix[5];       // PREFIX_SETTING_* (setup/units.h): 0 "(     )" .. 9 "(PPK  )"
    std::int32_t spSignal[5];         // 0 none, 1 A, 2 a, 3 B, 4 b
    std::int32_t spType[5];           // 0 "Off ", 1 "High", 2 "Low ", 3 "USP"
    std::int32_t spRelay[5];          // relay 1..4, 0 none
    std::uint8_t pad100[4];
    double spValue[5];
    std::int32_t relayDelay[5];       // seconds, 0..999
    std::int32_t relayHysteresis[5];  // percent, 0..99
    std::int32_t relayNormal[5];      // 1 "Normal", 0 "Invert"
    std::int32_t spOverRange[5];      // 1 "Yes", 0 "No"
    double sensorCal[9];              // [1..4] multipliers, [5..8] adders
    std::int32_t averaging[3];        // [0] channel A, [1] channel B
    std::int32_t compensation[3];     // [0] channel A, [1] channel B
    double setTemp[3];                // [1] channel A, [2] channel B
    std::int32_t setTempOn[3];        // [1] channel A, [2] channel B
    char password[6];                 // five ASCII digits and a zero byte
    std::uint8_t pad362[2];
    std::int32_t baudIndex;           // 0 "1200" .. 4 "19.2"
    std::int32_t parityIndex;         // 0 "Even", 1 "None"
    std::int32_t lineFrequency;       // 0 60 Hz, 1 50 Hz
    std::int32_t displayPage;         // brought into 0..3 where a page is drawn
    std::int32_t lockout[8];          // LOCKOUT_*: [0] master, [1..6] function keys, [7] page keys
    std::uint8_t pad412[4];
    double isoPotential[3];           // [1] channel A, [2] channel B
    double tempFactor[3];             // [1] channel A, [2] channel B
    std::int32_t aoutSignal[3];       // [1] output 1, [2] output 2
    std::uint8_t pad476[4];
    double aoutMin[3];                // [1] output 1, [2] output 2
    double aoutMax[3];                // [1] output 1, [2] output 2
    std::int32_t aoutErrorMax[3];     // [1] output 1, [2] output 2
    std::int32_t serialInterval;
    std::int32_t serialOutput;
    std::int32_t autoScroll;
    std::int32_t twoPerLine;
    std::uint16_t aoutCount4mA[3];    // [0] output 1, [1] output 2
    std::uint16_t aoutCount20mA[3];   // [0] output 1, [1] output 2
};

inline constexpr std::size_t UNIT_SETUP_SIZE = 568;

static_assert(sizeof(double) == 8 && sizeof(std::int32_t) == 4);
static_assert(std::is_trivially_copyable_v<UnitSetupRecord>);
static_assert(std::is_standard_layout_v<UnitSetupRecord>);
static_assert(sizeof(UnitSetupRecord) == UNIT_SETUP_SIZE);
static_assert(offsetof(UnitSetupRecord, measUnit) == 0);
static_assert(offsetof(UnitSetupRecord, measPrefix) == 20);
static_assert(offsetof(UnitSetupRecord, spSignal) == 40);
static_assert(offsetof(UnitSetupRecord, spType) == 60);
static_assert(offsetof(UnitSetupRecord, spRelay) == 80);
static_assert(offsetof(UnitSetupRecord, spValue) == 104);
static_assert(offsetof(UnitSetupRecord, relayDelay) == 144);
static_assert(offsetof(UnitSetupRecord, relayHysteresis) == 164);
static_assert(offsetof(UnitSetupRecord, relayNormal) == 184);
static_assert(offsetof(UnitSetupRecord, spOverRange) == 204);
static_assert(offsetof(UnitSetupRecord, sensorCal) == 224);
static_assert(offsetof(UnitSetupRecord, averaging) == 296);
static_assert(offsetof(UnitSetupRecord, compensation) == 308);
static_assert(offsetof(UnitSetupRecord, setTemp) == 320);
static_assert(offsetof(UnitSetupRecord, setTempOn) == 344);
static_assert(offsetof(UnitSetupRecord, password) == 356);
static_assert(offsetof(UnitSetupRecord, baudIndex) == 364);
static_assert(offsetof(UnitSetupRecord, parityIndex) == 368);
static_assert(offsetof(UnitSetupRecord, lineFrequency) == 372);
static_assert(offsetof(UnitSetupRecord, displayPage) == 376);
static_assert(offsetof(UnitSetupRecord, lockout) == 380);
static_assert(offsetof(UnitSetupRecord, isoPotential) == 416);
static_assert(offsetof(UnitSetupRecord, tempFactor) == 440);
static_assert(offsetof(UnitSetupRecord, aoutSignal) == 464);
static_assert(offsetof(UnitSetupRecord, aoutMin) == 480);
static_assert(offsetof(UnitSetupRecord, aoutMax) == 504);
static_assert(offsetof(UnitSetupRecord, aoutErrorMax) == 528);
static_assert(offsetof(UnitSetupRecord, serialInterval) == 540);
static_assert(offsetof(UnitSetupRecord, serialOutput) == 544);
static_assert(offsetof(UnitSetupRecord, autoScroll) == 548);
static_assert(offsetof(UnitSetupRecord, twoPerLine) == 552);
static_assert(offsetof(UnitSetupRecord, aoutCount4mA) == 556);
static_assert(offsetof(UnitSetupRecord, aoutCount20mA) == 562);

// The record is kept in memory in the file's byte order; the simulator is built only for
// little-endian targets (x86-64 Linux and Windows).
static_assert(std::endian::native == std::endian::little, "the record layout is little-endian");

// Codes of the record's fields where the defaults, the screens and the simulation name
// them (the unit and prefix codes: setup/units.h). The baud and parity codes say INDEX:
// BAUD_* and PARITY_* are macros of the Windows headers.
inline constexpr int SIGNAL_NONE = 0;            // spSignal, aoutSignal: "_", no measurement
inline constexpr int SP_TYPE_OFF = 0;            // spType "Off "
inline constexpr int SP_TYPE_HIGH = 1;           // spType "High"
inline constexpr int SP_TYPE_LOW = 2;            // spType "Low "
inline constexpr int SP_TYPE_USP = 3;            // spType "USP"
inline constexpr int RELAY_NORMAL = 1;           // relayNormal "Normal" (0 is "Invert")
inline constexpr int AVERAGING_HIGH = 3;         // averaging "High"
inline constexpr int COMPENSATION_STANDARD = 1;  // compensation "Standard"
inline constexpr int BAUD_INDEX_19200 = 4;       // baudIndex "19.2"
inline constexpr int PARITY_INDEX_EVEN = 0;      // parityIndex "Even"
inline constexpr int LINE_60_HZ = 0;             // lineFrequency 60 Hz

// The flags of lockout[], by index: the master flag, one flag for each function key, and
// one for the page keys (UP and DOWN outside the menus). A key's flag locks it only while
// the master flag is set too (Is_Locked).
inline constexpr int LOCKOUT_MASTER = 0;
inline constexpr int LOCKOUT_MEASURE = 1;
inline constexpr int LOCKOUT_SETPOINT = 2;
inline constexpr int LOCKOUT_RELAYS = 3;
inline constexpr int LOCKOUT_OUTPUTS = 4;
inline constexpr int LOCKOUT_CALIBRATE = 5;
inline constexpr int LOCKOUT_MENUS = 6;
inline constexpr int LOCKOUT_PAGE_KEYS = 7;

// The digit that fills a password byte that is not a digit.
inline constexpr char PASSWORD_FILL_DIGIT = '0';

// The configuration state: the live record that the screens edit in place and the
// simulation reads, and the backup taken when the menus are entered.
struct Setup_State {
    UnitSetupRecord UnitSetup{};
    UnitSetupRecord SetupBackup{};
};

// Writes the defaults into a record. Keeps the lockout flags, the padding, sensorCal[0] and
// the password digits already present. (Set_Unit_Defaults, menus/firmware.h, does this to
// the live record and resets the runtime state that goes with it.)
void Set_Record_Defaults(UnitSetupRecord& record);

// The record's bytes, for reading a file over it and writing it out.
std::span<std::uint8_t, UNIT_SETUP_SIZE> Record_Bytes(UnitSetupRecord& record);
std::span<const std::uint8_t, UNIT_SETUP_SIZE> Record_Bytes(const UnitSetupRecord& record);

// The number of entries of a table, as the int that codes, counters and Code_Index use: a
// count taken from the table itself, never kept beside it.
template <typename T, std::size_t N>
constexpr int Count_Of(const T (&)[N]) {
    return static_cast<int>(N);
}

// The one way a coded field becomes a table index: a value outside 0..count-1 (as a file
// may hold) gives the fallback, which must itself be a valid index. Used wherever a stored
// code selects an entry of a name or number table.
constexpr int Code_Index(std::int32_t code, int count, int fallback = 0) {
    return (code >= 0 && code < count) ? static_cast<int>(code) : fallback;
}

}  // namespace m47

namespace m47 {

// Whether the keys of lockout flag `flag` are locked: that flag and the master flag are set.
constexpr bool Is_Locked(const UnitSetupRecord& u, int flag) {
    return u.lockout[LOCKOUT_MASTER] != 0 && u.lockout[flag] != 0;
}

// Steps the display page by +1 or -1 without a range check (the page drawing brings it into
// 0..3); at the ends of the 32-bit range it wraps instead of overflowing.
constexpr void Step_Display_Page(UnitSetupRecord& u, int step) {
    u.displayPage = static_cast<std::int32_t>(static_cast<std::uint32_t>(u.displayPage) + static_cast<std::uint32_t>(step));
}

}  // namespace m47
