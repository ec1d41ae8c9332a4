// The settings table against the record's layout (every byte of the 568 in exactly one
// member element or in padding, each entry on the element its name says), against the
// screens (each screen the table names edits that element, and NAME=VALUE stores what the
// screen stores), and the reading, listing and checked assignment built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "menus/engine.h"
#include "screen_test_support.h"
#include "setup/code_names.h"
#include "setup/settings.h"
#include "setup/unit_setup.h"
#include "setup/units.h"

namespace m47 {
namespace {

using namespace m47::test;

// ---- the layout ----------------------------------------------------------------------------------

// A member of the record as the compiler lays it out: its offset, its size and its element's.
struct Member {
    const char* name;
    std::size_t offset;
    // Size of the whole member in bytes, all its elements together, so size / element is the
    // number of elements an index may reach.
    std::size_t size;
    // For a member taken as one value this equals size. The test of the entries relies on that:
    // size == element is how it tells a single value from an array.
    std::size_t element;
    // Padding still counts as an owner of its bytes, but no entry of the settings table may lie on
    // it.
    bool padding;
};

// The operand of sizeof is not evaluated, so UnitSetupRecord{} only gives access to the member's
// type and no record is built. The #m text must match the member name in the settings table, since
// Member_Named compares the two.
#define ARRAY(m) Member{#m, offsetof(UnitSetupRecord, m), sizeof(UnitSetupRecord{}.m), sizeof(UnitSetupRecord{}.m[0]), false}
// Also used for password: it holds several characters, but the table treats it as one value
// without an index, so its element is the whole member.
#define SCALAR(m) Member{#m, offsetof(UnitSetupRecord, m), sizeof(UnitSetupRecord{}.m), sizeof(UnitSetupRecord{}.m), false}
#define PADDING(m) Member{#m, offsetof(UnitSetupRecord, m), sizeof(UnitSetupRecord{}.m), sizeof(UnitSetupRecord{}.m), true}

// Written by hand, so a member added to the record must be added here too. If it is left out, its
// bytes have no owner and EveryByteIsInOneMemberOrInPadding fails on each of them.
const std::vector<Member> MEMBERS = {
    ARRAY(measUnit),      ARRAY(measPrefix),   ARRAY(spSignal),        ARRAY(spType),        ARRAY(spRelay),
    PADDING(pad100),      ARRAY(spValue),      ARRAY(relayDelay),      ARRAY(relayHysteresis), ARRAY(relayNormal),
    ARRAY(spOverRange),   ARRAY(sensorCal),    ARRAY(averaging),       ARRAY(compensation),  ARRAY(setTemp),
    ARRAY(setTempOn),     SCALAR(password),    PADDING(pad362),        SCALAR(baudIndex),    SCALAR(parityIndex),
    SCALAR(lineFrequency), SCALAR(displayPage), ARRAY(lockout),        PADDING(pad412),      ARRAY(isoPotential),
    ARRAY(tempFactor),    ARRAY(aoutSignal),   PADDING(pad476),        ARRAY(aoutMin),       ARRAY(aoutMax),
    ARRAY(aoutErrorMax),  SCALAR(serialInterval), SCALAR(serialOutput), SCALAR(autoScroll),  SCALAR(twoPerLine),
    ARRAY(aoutCount4mA),  ARRAY(aoutCount20mA),
};

#undef ARRAY
#undef SCALAR
#undef PADDING

// Compares the characters, not the pointers, because the settings table has its own copy of the
// name. The result points into MEMBERS, or is nullptr for a name the record does not have, which
// the caller turns into a failure.
const Member* Member_Named(const char* name) {
    for (const Member& m : MEMBERS) {
        if (std::strcmp(m.name, name) == 0) return &m;
    }
    return nullptr;
}

// Counts for each byte how many members claim it. A count of 0 is a gap, either a member missing
// from MEMBERS or padding the compiler put in; a count of 2 is an overlap. With every count at 1
// the record has no hidden padding, which is what lets the later tests compare whole records with
// memcmp.
TEST(SettingsLayout, EveryByteIsInOneMemberOrInPadding) {
    std::vector<int> owners(UNIT_SETUP_SIZE, 0);
    for (const Member& m : MEMBERS) {
        // Has to stop the test rather than just report, since the next line would otherwise count
        // past the end of owners.
        ASSERT_LE(m.offset + m.size, UNIT_SETUP_SIZE) << m.name;
        for (std::size_t i = 0; i < m.size; ++i) ++owners[m.offset + i];
    }
    for (std::size_t b = 0; b < UNIT_SETUP_SIZE; ++b) EXPECT_EQ(owners[b], 1) << "byte " << b;
}

TEST(SettingsLayout, EachEntryIsOneElementOfTheMemberItNames) {
    std::set<std::pair<std::string, int>> seen;
    std::vector<int> covered(UNIT_SETUP_SIZE, 0);
    for (const Setting& s : Settings()) {
        const std::string name = Setting_Name(s);
        const Member* m = Member_Named(s.place.member);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_FALSE(m->padding) << name;
        EXPECT_EQ(s.place.size, m->element) << name;
        // A negative index means the entry is the whole member, so it must start where the member
        // starts and the member must not be an array. Otherwise the entry is one element: in an
        // array of 8-byte values, index 2 has to lie 16 bytes after the member's offset.
        if (s.place.index < 0) {
            EXPECT_EQ(s.place.offset, m->offset) << name;
            EXPECT_EQ(m->size, m->element) << name << " is an array, named without an index";
        } else {
            EXPECT_LT(static_cast<std::size_t>(s.place.index), m->size / m->element) << name;
            EXPECT_EQ(s.place.offset, m->offset + static_cast<std::size_t>(s.place.index) * m->element) << name;
        }
        // Checks that the type the table reads and writes with has the width of the element, so
        // that storing an Int32 cannot touch 8 bytes. For types other than the three named here
        // the expected size is the element's own, and the check adds nothing to the one above.
        const std::size_t typeSize = s.place.type == Field_Type::Int32    ? 4
                                     : s.place.type == Field_Type::Double ? 8
                                     : s.place.type == Field_Type::UInt16 ? 2
                                                                          : m->element;
        EXPECT_EQ(s.place.size, typeSize) << name;
        // The key holds the member name as a std::string, so two entries for the same element are
        // found even if their name pointers differ.
        EXPECT_TRUE(seen.insert({s.place.member, s.place.index}).second) << name << " is in the table twice";
        // Compares addresses: the name must lead back to this very entry, not to a copy or to
        // another entry with the same name.
        EXPECT_EQ(Find_Setting(name), &s) << name;
        for (std::size_t i = 0; i < s.place.size; ++i) ++covered[s.place.offset + i];
    }
    // At most one, not exactly one: padding and array elements without a meaning, such as
    // spValue[0], have no entry and stay at 0. A 2 would mean that two settings write the same
    // byte.
    for (std::size_t b = 0; b < UNIT_SETUP_SIZE; ++b) EXPECT_LE(covered[b], 1) << "byte " << b;
}

// The elements with a meaning, in each member's own indexing: arrays of 5 by measurement,
// setpoint or relay 1..4; the per-channel and per-output arrays as unit_setup.h says.
TEST(SettingsLayout, ListsTheElementsThatHaveAMeaning) {
    // An index of -1 stands for a member named without an index. Note the different bases:
    // averaging and compensation count their two channels from 0, while setTemp, aoutMin and their
    // like count from 1 and leave element 0 unused.
    const std::map<std::string, std::vector<int>> expected = {
        {"measUnit", {1, 2, 3, 4}},      {"measPrefix", {1, 2, 3, 4}},      {"spSignal", {1, 2, 3, 4}},
        {"spType", {1, 2, 3, 4}},        {"spRelay", {1, 2, 3, 4}},         {"spValue", {1, 2, 3, 4}},
        {"relayDelay", {1, 2, 3, 4}},    {"relayHysteresis", {1, 2, 3, 4}}, {"relayNormal", {1, 2, 3, 4}},
        {"spOverRange", {1, 2, 3, 4}},   {"sensorCal", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"averaging", {0, 1}},           {"compensation", {0, 1}},          {"setTemp", {1, 2}},
        {"setTempOn", {1, 2}},           {"password", {-1}},                {"baudIndex", {-1}},
        {"parityIndex", {-1}},           {"lineFrequency", {-1}},           {"displayPage", {-1}},
        {"lockout", {0, 1, 2, 3, 4, 5, 6, 7}},                              {"isoPotential", {1, 2}},
        {"tempFactor", {1, 2}},          {"aoutSignal", {1, 2}},            {"aoutMin", {1, 2}},
        {"aoutMax", {1, 2}},             {"aoutErrorMax", {1, 2}},          {"serialInterval", {-1}},
        {"serialOutput", {-1}},          {"autoScroll", {-1}},              {"twoPerLine", {-1}},
        {"aoutCount4mA", {0, 1}},        {"aoutCount20mA", {0, 1}},
    };
    std::map<std::string, std::vector<int>> listed;
    for (const Setting& s : Settings()) listed[s.place.member].push_back(s.place.index);
    // The vectors are compared in order, so sorting makes the test independent of the order of the
    // table. A duplicate would still show, as an extra index.
    for (auto& [member, indices] : listed) std::sort(indices.begin(), indices.end());
    EXPECT_EQ(listed, expected);
    // Every member but the padding has its settings.
    for (const Member& m : MEMBERS) EXPECT_EQ(listed.count(m.name), m.padding ? 0u : 1u) << m.name;
}

// ---- the screens ------------------------------------------------------------------------------------

// A setting changed on its screen: the way to the screen, the keys that change it there,
// the keys that store it (empty where the screen writes at once), the value it then holds,
// and the assignment that must store exactly the same (nullptr: refused).
struct Screen_Edit {
    const char* setting;
    Record_Setup setup;
    std::vector<int> wayIn;
    // These keys must leave the instrument on the setting's own screen, because the test checks
    // the current screen and the displayed text after them and before the leave keys.
    std::vector<int> edit;
    std::vector<int> leave;
    const char* value;
    const char* assignment;
};

// Takes a by value, so the caller's sequence stays as it was and the copy is extended and
// returned.
std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Password_Keys("00000") presses no UP at all, just RIGHT five times and OK, which is enough
// because a fresh instrument still has its default password. Both sequences must be defined above
// SCREEN_EDITS: objects at namespace scope in one source file are initialized in the order of
// their definitions, and that table copies them.
const std::vector<int> TO_LOCKOUT_LINES = Joined(Menus_Entry(2), Password_Keys("00000"));
const std::vector<int> TO_NEW_PASSWORD = Joined(Menus_Entry(9), Password_Keys("00000"));

// Measurement 1 in A/B, whose prefix the unit's rules leave alone, so that stepping the
// unit to A-B changes the unit only.
void Ratio_Unit(UnitSetupRecord& u) {
    // If the unit step also moved the prefix, the comparison of the bytes outside measUnit[1]
    // would fail, as would the comparison with the single assignment measUnit[1]=A-B.
    u.measUnit[1] = UNIT_A_OVER_B;
    u.measPrefix[1] = PREFIX_SETTING_MILLI;
}
// Runs before the test takes its snapshot, so the master flag is already set in the record before
// the edit and does not count as a change made by the screen.
void Lockout_Enabled(UnitSetupRecord& u) { u.lockout[LOCKOUT_MASTER] = 1; }

// One setting or more of every group, on every screen that edits the record.
const std::vector<Screen_Edit> SCREEN_EDITS = {
    {"measUnit[1]", Ratio_Unit, {KEY_MEASURE}, {UP}, {}, "7", "measUnit[1]=A-B"},
    {"measPrefix[1]", nullptr, {KEY_MEASURE}, {RT, UP}, {}, "4", "measPrefix[1]=Units"},
    {"measPrefix[3]", nullptr, {KEY_MEASURE, OK, OK}, {RT, UP, UP}, {}, "3", "measPrefix[3]=(milli)"},
    {"spSignal[2]", nullptr, {KEY_SETPOINT}, {UP, RT, UP}, {}, "1", "spSignal[2]=A"},
    {"spValue[1]", nullptr, {KEY_SETPOINT, OK}, {RT, UP, RT, RT, RT, RT, RT, UP}, {OK}, "1000", "spValue[1]=1K"},
    {"spValue[2]", nullptr, {KEY_SETPOINT, OK}, {UP, RT, UP, RT, RT, UP, UP, UP, UP, UP, RT, RT, RT, DN}, {OK}, "0.0015",
     "spValue[2]=0.0015"},
    {"spType[3]", nullptr, {KEY_SETPOINT, OK}, {UP, UP, LT, UP, UP}, {}, "2", "spType[3]=Low"},
    {"spRelay[1]", nullptr, {KEY_SETPOINT, OK, OK}, {RT, UP}, {}, "1", "spRelay[1]=1"},
    {"spOverRange[4]", nullptr, {KEY_SETPOINT, OK, OK, OK}, {DN, RT, UP}, {}, "0", "spOverRange[4]=No"},
    {"relayDelay[2]", nullptr, {KEY_RELAYS}, {UP, RT, UP}, {OK}, "100", "relayDelay[2]=100 s"},
    {"relayHysteresis[3]", nullptr, {KEY_RELAYS, OK}, {UP, UP, LT, UP}, {OK}, "1", "relayHysteresis[3]=1%"},
    {"relayNormal[1]", nullptr, {KEY_RELAYS, OK, OK}, {RT, UP}, {}, "0", "relayNormal[1]=Invert"},
    {"aoutSignal[2]", nullptr, {KEY_OUTPUTS, OK}, {UP, RT, DN}, {}, "4", "aoutSignal[2]=b"},
    {"aoutMin[2]", nullptr, {KEY_OUTPUTS, OK, OK}, {UP, RT, RT, RT, UP, UP, UP, UP, UP}, {OK}, "0.5", "aoutMin[2]=0.5"},
    {"aoutMax[1]", nullptr, {KEY_OUTPUTS, OK, OK, OK}, {RT, UP, UP}, {OK}, "2", "aoutMax[1]=2"},
    {"aoutErrorMax[2]", nullptr, {KEY_OUTPUTS, OK, OK, OK, OK}, {UP, RT, UP}, {}, "0", "aoutErrorMax[2]=Min"},
    {"serialOutput", nullptr, {KEY_OUTPUTS, DN, OK}, {UP}, {}, "1", "serialOutput=On"},
    {"serialInterval", nullptr, {KEY_OUTPUTS, DN, OK}, {RT, UP}, {OK}, "101", "serialInterval=101s"},
    {"sensorCal[5]", nullptr, Menus_Entry(1), {RT, UP, RT, UP}, {OK}, "1", "sensorCal[5]=1"},
    {"sensorCal[3]", nullptr, Menus_Entry(1), {UP, UP, RT, RT, RT, RT, UP}, {OK}, "0.2", "sensorCal[3]=0.2"},
    {"aoutCount20mA[1]", nullptr, {KEY_CALIBRATE, UP, OK, UP, OK, OK}, {UP}, {}, "53545", "aoutCount20mA[1]=53545"},
    {"aoutCount4mA[0]", nullptr, {KEY_CALIBRATE, UP, OK, OK}, {LT}, {}, "10807", "aoutCount4mA[0]=10807"},
    {"averaging[1]", nullptr, Menus_Entry(3), {OK, RT, DN}, {}, "2", "averaging[1]=Med"},
    {"compensation[0]", nullptr, Menus_Entry(4), {RT, UP}, {}, "2", "compensation[0]=Linear"},
    {"setTemp[2]", nullptr, Menus_Entry(5), {UP, RT, UP}, {OK}, "35", "setTemp[2]=35°C"},
    {"setTempOn[1]", nullptr, Menus_Entry(5), {LT, UP}, {}, "1", "setTempOn[1]=On"},
    {"autoScroll", nullptr, Joined(Menus_Entry(6), {OK}), {UP}, {}, "1", "autoScroll=On"},
    {"twoPerLine", nullptr, Joined(Menus_Entry(6), {UP, OK}), {UP}, {}, "0", "twoPerLine=0"},
    {"displayPage", nullptr, {}, {KEY_UP}, {}, "1", "displayPage=1"},
    {"baudIndex", nullptr, Menus_Entry(12), {DN}, {}, "3", "baudIndex=9600"},
    {"parityIndex", nullptr, Menus_Entry(12), {RT, UP}, {}, "1", "parityIndex=None"},
    {"lineFrequency", nullptr, Menus_Entry(13), {UP}, {}, "1", "lineFrequency=50 Hz"},
    {"lockout[0]", nullptr, TO_LOCKOUT_LINES, {UP}, {}, "1", "lockout[0]=Y"},
    {"lockout[3]", Lockout_Enabled, TO_LOCKOUT_LINES, {OK, LT, UP, UP, RT, UP}, {}, "1", "lockout[3]=Y"},
    {"password", nullptr, TO_NEW_PASSWORD, {UP}, {OK}, "(set)", nullptr},
};

// The bytes of the record outside one element.
std::vector<std::uint8_t> Bytes_Outside(const UnitSetupRecord& u, const Setting& s) {
    // Joins what lies before the element with what lies after it. For a 4-byte element at offset
    // 100 that is bytes 0..99 and 104..567, so 564 of the 568. Padding and the unused elements are
    // included, so a stray write there is noticed as well.
    const auto bytes = Record_Bytes(u);
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + static_cast<long>(s.place.offset));
    out.insert(out.end(), bytes.begin() + static_cast<long>(s.place.offset + s.place.size), bytes.end());
    return out;
}

TEST(SettingsScreens, EachScreenEditsTheElementTheTableNames) {
    // Each row is carried out twice, once by keys and once by assignment, and both must end in the
    // same record. For relayDelay[2] the Relays key opens the screen, UP, RIGHT, UP make the edit
    // and OK stores it; the value must then read 100, and relayDelay[2]=100 s applied to the
    // earlier record must give the same bytes.
    for (const Screen_Edit& c : SCREEN_EDITS) {
        SCOPED_TRACE(c.setting);
        const Setting* s = Find_Setting(c.setting);
        ASSERT_NE(s, nullptr);
        Fake_Host host;
        Start_With(host, c.setup, c.wayIn);
        // Taken after the way in, so whatever the setup or the opening keys did to the record is
        // not blamed on the edit.
        const UnitSetupRecord before = Record(host);
        Press_All(host, c.edit);
        // The display page is changed by the page keys outside the menus, so there is no current
        // screen to compare and the test asks instead that no menu is open. The check stands
        // before the leave keys because OK may move on to another screen.
        if (s->screen == SCREEN_OF_PAGE_KEYS) EXPECT_EQ(host.in.menus.InMenus, 0);
        else EXPECT_EQ(Current_Screen(host), s->screen);
        // The screen shows the code's text as its table has it.
        if (s->kind == Setting_Kind::Code || s->kind == Setting_Kind::Prefix || s->kind == Setting_Kind::Flag) {
            // (A padded text may run past the 16 characters: "Min " on screen 300.)
            std::string text = s->texts[static_cast<std::size_t>(std::stoi(c.value))];
            while (text.size() > 1 && text.back() == ' ') text.pop_back();
            // Searches for the text instead of comparing the whole line, since the screen may show
            // other fields beside it. The trimming above stops at one character, so a text made of
            // blanks alone does not become empty, which find would report as present in any line.
            const std::string shown(Display_Text(host.in.display));
            EXPECT_NE(shown.find(text), std::string::npos) << shown;
        }
        Press_All(host, c.leave);
        const UnitSetupRecord after = Record(host);
        // Without this a row whose expected value is already the starting value would pass even if
        // its keys did nothing.
        EXPECT_NE(Setting_Value(*s, before), c.value);
        EXPECT_EQ(Setting_Value(*s, after), c.value);
        EXPECT_EQ(Bytes_Outside(after, *s), Bytes_Outside(before, *s)) << "the screen changed more than " << c.setting;

        // NAME=VALUE stores exactly what the screen stored.
        UnitSetupRecord assigned = before;
        // Starts from the same snapshot as the keys did, so a difference at the end can come only
        // from the assignment or the screen.
        std::string why;
        // The password is the setting that has a screen but no assignment. The attempt must be
        // refused and must leave the record byte for byte as it was.
        if (c.assignment == nullptr) {
            EXPECT_FALSE(Apply_Setting(assigned, std::string(c.setting) + "=12345", why));
            EXPECT_EQ(std::memcmp(&assigned, &before, sizeof before), 0);
            continue;
        }
        EXPECT_TRUE(Apply_Setting(assigned, c.assignment, why)) << why;
        // Compares the whole record, padding included. That works because the padding consists of
        // named members, which are copied along with the rest.
        EXPECT_EQ(std::memcmp(&assigned, &after, sizeof after), 0) << c.assignment;
    }
}

// The prefixes screen 7 lets each unit take are the ones the table allows: the prefix
// field stepped both ways from every unit, every prefix it reaches collected.
TEST(SettingsScreens, MeasurementPrefixesFollowScreenSevensRules) {
    // Covers every unit of UNIT_LONG, so a unit added there is tested without a change here, and
    // Allowed_Prefixes must know it.
    for (int unit = 0; unit < Count_Of(UNIT_LONG); ++unit) {
        SCOPED_TRACE(UNIT_LONG[unit]);
        Fake_Host host;
        Start_With(host, [](UnitSetupRecord&) {}, {});
        // Written straight into the record, not stepped on the screen, so the prefix is still the
        // default one, whether or not the unit takes it.
        Record(host).measUnit[1] = unit;
        Press_All(host, {KEY_MEASURE, RT});
        // Bit n stands for prefix n, so prefixes 0 and 2 together give 1 + 4 = 5. This first
        // reading counts too: the default micro is not allowed with degrees C, so by the time the
        // cursor is on the prefix field the screen must already have replaced it, or the final
        // comparison fails.
        std::uint32_t reached = 1u << Record(host).measPrefix[1];
        for (int key : {UP, UP, UP, UP, UP, DN, DN, DN, DN, DN, DN, DN, DN, DN, DN, DN, UP, DN}) {
            // One key at a time, so that the prefix is read after each step and not just at the
            // end of the run.
            Press_All(host, {key});
            // Shows that the cursor is really on the prefix field. If the keys stepped the unit
            // instead, the collected prefixes would belong to several units.
            ASSERT_EQ(Record(host).measUnit[1], unit);
            reached |= 1u << Record(host).measPrefix[1];
        }
        // Equality works both ways: a prefix the screen reaches but the table refuses fails, and
        // so does one the table allows but the screen never shows.
        EXPECT_EQ(reached, Allowed_Prefixes(unit));
    }
}

// ---- values as text -----------------------------------------------------------------------------------

TEST(SettingsText, DefaultsReadWithTheirCodesTexts) {
    const UnitSetupRecord u = Default_Record();
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"measUnit[1]", "measUnit[1] = 1 (S/cm)"},     {"measPrefix[1]", "measPrefix[1] = 2 (micro)"},
        {"measPrefix[2]", "measPrefix[2] = 0 (     )"}, {"spType[1]", "spType[1] = 0 (Off)"},
        {"spSignal[4]", "spSignal[4] = 0 (_)"},        {"relayDelay[1]", "relayDelay[1] = 0 s"},
        {"sensorCal[1]", "sensorCal[1] = 0.1"},       {"setTemp[2]", "setTemp[2] = 25 °C"},
        {"baudIndex", "baudIndex = 4 (19.2)"},         {"twoPerLine", "twoPerLine = 1 (2)"},
        {"aoutCount20mA[1]", "aoutCount20mA[1] = 53535"}, {"password", "password = (default)"},
        {"aoutErrorMax[1]", "aoutErrorMax[1] = 1 (Max)"}, {"lockout[7]", "lockout[7] = 0 (N)"},
    };
    // A code is followed by its text in parentheses, a quantity by its unit. The prefix texts
    // bring their own parentheses, so the line reads 2 (micro) and not 2 ((micro)).
    for (const auto& [name, line] : cases) EXPECT_EQ(Format_Setting(*Find_Setting(name), u), line);
    // The defaults must all count as allowed; the listing test below relies on this when it
    // expects no mark in the lines of a default record.
    for (const Setting& s : Settings()) EXPECT_TRUE(Setting_Value_Allowed(s, u)) << Setting_Name(s);
}

TEST(SettingsText, ValuesAFileMayHoldAreShownAndMarked) {
    struct Case {
        const char* name;
        void (*change)(UnitSetupRecord&);
        const char* value;
        const char* text;
        // Whether the value is one the instrument's own entry could have produced. This is
        // separate from having a text: an over-range flag of 5 still reads Yes but is not allowed,
        // and prefix 2 still reads (micro) but is not allowed once the unit is degrees C.
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"spType[1]", [](UnitSetupRecord& u) { u.spType[1] = 7; }, "7", "not a code", false},
        {"spType[1]", [](UnitSetupRecord& u) { u.spType[1] = -1; }, "-1", "not a code", false},
        {"spOverRange[1]", [](UnitSetupRecord& u) { u.spOverRange[1] = 5; }, "5", "Yes", false},
        {"relayDelay[1]", [](UnitSetupRecord& u) { u.relayDelay[1] = 1000; }, "1000", "", false},
        {"measPrefix[1]", [](UnitSetupRecord& u) { u.measUnit[1] = UNIT_DEGC; }, "2", "(micro)", false},
        {"spValue[1]", [](UnitSetupRecord& u) { u.spValue[1] = 1.234567; }, "1.234567", "", false},
        {"spValue[1]", [](UnitSetupRecord& u) { u.spValue[1] = 1.5e-6; }, "1.5e-06", "", true},
        {"spValue[1]", [](UnitSetupRecord& u) { u.spValue[1] = 1.5e-9; }, "1.5e-09", "", false},
        // What the screen stores for "9.000 m": the multiplication's rounding, not 0.009.
        {"spValue[1]", [](UnitSetupRecord& u) { u.spValue[1] = 9.0 * 0.001; }, "0.009000000000000001", "", true},
        {"spValue[1]", [](UnitSetupRecord& u) { u.spValue[1] = std::numeric_limits<double>::quiet_NaN(); }, "nan", "",
         false},
        {"setTemp[1]", [](UnitSetupRecord& u) { u.setTemp[1] = 1500.0; }, "1500", "", true},
        {"setTemp[1]", [](UnitSetupRecord& u) { u.setTemp[1] = 150000.0; }, "150000", "", false},
        {"displayPage", [](UnitSetupRecord& u) { u.displayPage = 9; }, "9", "", false},
        {"password", [](UnitSetupRecord& u) { std::memcpy(u.password, "1234\0", 6); }, "(set)", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        // A new default record for each case, so that one case's change, such as the unit set to
        // degrees C, does not affect the next.
        UnitSetupRecord u = Default_Record();
        c.change(u);
        const Setting& s = *Find_Setting(c.name);
        EXPECT_EQ(Setting_Value(s, u), c.value);
        EXPECT_EQ(Setting_Text(s, u), c.text);
        // For numbers the limit is what fits the entry field. A setTemp of 1500 fits in 5
        // characters and 150000 does not; 1.5e-6 can be entered with the micro prefix, while
        // 1.5e-9 is too small for it.
        EXPECT_EQ(Setting_Value_Allowed(s, u), c.allowed);
    }
}

// The password's digits appear nowhere: not in its value, not in the listing.
TEST(SettingsText, ThePasswordIsNeverShown) {
    UnitSetupRecord u = Default_Record();
    EXPECT_TRUE(Has_Default_Password(u));
    // Copies just the five digits, so whatever follows them in the member stays as the default has
    // it.
    std::memcpy(u.password, "13579", 5);
    EXPECT_FALSE(Has_Default_Password(u));
    const Setting& s = *Find_Setting("password");
    EXPECT_EQ(Setting_Value(s, u), "(set)");
    // Not finding the digits would also be true of a listing without a password line, so the test
    // makes sure that the line is there.
    bool listed = false;
    for (const std::string& line : Settings_Lines(u)) {
        EXPECT_EQ(line.find("13579"), std::string::npos) << line;
        listed = listed || line.find("password") != std::string::npos;
    }
    EXPECT_TRUE(listed);
}

TEST(SettingsText, LinesListEverySettingUnderItsGroup) {
    UnitSetupRecord u = Default_Record();
    // One change within the rules and one outside them, since 5000 is above the limit of 999 s.
    // The listing must therefore mark relayDelay[4] and leave the others unmarked.
    u.spType[2] = SP_TYPE_HIGH;
    u.relayDelay[4] = 5000;
    const std::vector<std::string> lines = Settings_Lines(u);
    std::size_t next = 0;  // the settings appear in the table's order, each under its group's heading
    Setting_Group group = Settings().front().group;
    // Makes the first setting look for a heading too, although group already equals its group at
    // that point.
    bool headed = false;
    for (const Setting& s : Settings()) {
        if (s.group != group || !headed) {
            // Searches from next onward, so a heading that comes too early is not found and the
            // order is checked. Lines between the end of one group and the next heading are
            // skipped.
            const auto heading = std::find(lines.begin() + static_cast<long>(next), lines.end(), Setting_Group_Title(s.group));
            ASSERT_NE(heading, lines.end()) << Setting_Group_Title(s.group);
            next = static_cast<std::size_t>(heading - lines.begin()) + 1;
            group = s.group;
            headed = true;
        }
        ASSERT_LT(next, lines.size());
        const std::string& line = lines[next++];
        // rfind with position 0 tests for a prefix. The space after the name makes sure the whole
        // name matches and not just the start of a longer one.
        EXPECT_EQ(line.rfind("  " + Setting_Name(s) + " ", 0), 0u) << line;
        const std::string screen = s.screen == SCREEN_OF_PAGE_KEYS ? "[page keys]"
                                   : s.screen == NO_SCREEN         ? "[no screen]"
                                                                   : "[screen " + std::to_string(s.screen) + "]";
        EXPECT_NE(line.find(screen), std::string::npos) << line;
        EXPECT_NE(line.find(s.meaning), std::string::npos) << line;
    }
    // The name must be one that the listing contains, because the result of find_if is
    // dereferenced directly. The loop above has already gone through a line for every setting.
    const auto line_of = [&](const char* name) {
        const std::string start = std::string("  ") + name + " ";
        return *std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_NE(line_of("spType[2]").find("= 1 (High)"), std::string::npos);
    EXPECT_NE(line_of("relayDelay[4]").find("= 5000 s  !"), std::string::npos);
    EXPECT_EQ(line_of("relayDelay[3]").find('!'), std::string::npos);
    // The mark is explained at the end, and only when a value carries it.
    EXPECT_EQ(lines.back().rfind("! ", 0), 0u) << lines.back();
    const std::vector<std::string> clean = Settings_Lines(Default_Record());
    EXPECT_EQ(std::count_if(clean.begin(), clean.end(),
                            [](const std::string& l) { return l.find('!') != std::string::npos; }),
              0);
}

// ---- assignments ------------------------------------------------------------------------------------

TEST(SettingsAssign, TakesWhatTheScreensAllow) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"spType[1]=High", "1"},          {"spType[1]=1", "1"},                {"spType[1]= low ", "2"},
        {"spType[1]=USP", "3"},           {"spSignal[1]=a", "2"},              {"spSignal[1]=A", "1"},
        {"spSignal[1]=_", "0"},           {"spRelay[3]=4", "4"},               {"spRelay[3]=_", "0"},
        {"measPrefix[1]=micro", "2"},     {"measPrefix[1]=Auto", "1"},         {"measUnit[3]=S/cm", "1"},
        {"relayDelay[1]=999", "999"},     {"relayDelay[1]=30s", "30"},         {"relayDelay[1]=30 sec", "30"},
        {"relayHysteresis[2]=5%", "5"},   {"relayNormal[1]=0", "0"},           {"relayNormal[1]=normal", "1"},
        {"spValue[1]=1.5K", "1500"},      {"spValue[1]=1500", "1500"},         {"spValue[1]=+2.5 m", "0.0025"},
        {"spValue[1]=99999M", "9.9999e+10"}, {"spValue[1]=-9999M", "-9.999e+09"}, {"spValue[1]=1.5u", "1.5e-06"},
        {"spValue[1]=0", "0"},            {"spValue[1]=9m", "0.009000000000000001"}, {"spValue[1]=0.009", "0.009"},
        {"aoutMax[2]=20", "20"},          {"sensorCal[1]=125.5m", "0.1255"},
        {"sensorCal[5]=-12.345", "-12.345"}, {"setTemp[1]=25.5", "25.5"},      {"setTemp[1]=25.5°C", "25.5"},
        {"setTemp[1]=-10 C", "-10"},      {"setTempOn[2]=On", "1"},            {"averaging[0]=Spec", "0"},
        {"compensation[1]=Light84", "5"}, {"aoutCount4mA[0]=10717", "10717"},  {"aoutCount4mA[1]=1", "1"},
        {"displayPage=3", "3"},           {"baudIndex=1200", "0"},             {"parityIndex=even", "0"},
        {"lineFrequency=50Hz", "1"},      {"lockout[6]=Y", "1"},               {"twoPerLine=2", "1"},
        {"twoPerLine=0", "0"},            {"serialInterval=0", "0"},           {" autoScroll = On ", "1"},
    };
    for (const auto& [assignment, value] : cases) {
        SCOPED_TRACE(assignment);
        UnitSetupRecord u = Default_Record();
        std::string why;
        // A text is tried as well as a code, so twoPerLine=2 stores code 1, whose text is 2. Case
        // matters only where it tells texts apart: spSignal has both A and a, while low is enough
        // for Low. A prefix multiplies as the screen does, so 9m stores 9 * 0.001 =
        // 0.009000000000000001, whereas 0.009 is stored as typed.
        ASSERT_TRUE(Apply_Setting(u, assignment, why)) << why;
        // Everything before the equals sign, blanks included, so for the autoScroll case
        // Find_Setting is also asked to accept a name with spaces around it.
        const std::string name(std::string_view(assignment).substr(0, std::string_view(assignment).find('=')));
        EXPECT_EQ(Setting_Value(*Find_Setting(name), u), value);
    }
}

TEST(SettingsAssign, RefusesWhatTheScreensWouldNotAllowAndLeavesTheRecord) {
    // The refusal, and a piece of its message.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"spType[1]=4", "takes 0 Off, 1 High, 2 Low, 3 USP"},
        {"spType[1]=Medium", "screen 8"},
        {"spSignal[1]=c", "0 _, 1 A, 2 a, 3 B, 4 b"},
        {"relayDelay[1]=1000", "0..999 s"},
        {"relayDelay[1]=-1", "0..999"},
        {"relayDelay[1]=3.5", "whole number"},
        {"relayDelay[1]=30 min", "whole number"},
        {"relayHysteresis[1]=100", "0..99"},
        {"spValue[1]=1.234567", "the nearest it holds is 1.235"},
        {"spValue[1]=-99999", "5 characters"},
        {"spValue[1]=1e12", "5 characters and a prefix"},
        {"spValue[1]=nan", "screen 8"},
        {"spValue[1]=1.5 kg", "not '1.5 kg'"},
        {"setTemp[1]=1.5K", "in °C"},
        {"setTemp[1]=123456", "5 characters"},
        {"sensorCal[1]=0.1234567", "6 characters"},
        {"aoutCount4mA[0]=10708", "only odd counts"},
        {"aoutCount4mA[0]=65537", "0..65535"},
        {"displayPage=4", "0..3"},
        {"lineFrequency=50", "0 60 Hz, 1 50 Hz"},
        {"password=12345", "m47qv-passwd"},
        {"password=", "m47qv-passwd"},
        {"isoPotential[1]=7", "no screen edits isoPotential[1]"},
        {"spValue[0]=1", "spValue has spValue[1] spValue[2] spValue[3] spValue[4]"},
        {"spValue[5]=1", "spValue has"},
        {"nosuch=1", "no setting is named 'nosuch'"},
        {"spValue[1]", "is not NAME=VALUE"},
        {"spValue[1]=", "needs a value"},
        {"=1", "no setting"},
    };
    for (const auto& [assignment, message] : cases) {
        SCOPED_TRACE(assignment);
        const UnitSetupRecord original = Default_Record();
        UnitSetupRecord u = original;
        std::string why;
        EXPECT_FALSE(Apply_Setting(u, assignment, why));
        // The message has to tell the user what would be accepted. For 1.234567 it offers 1.235,
        // the nearest value in 5 characters; the point counts as one of them, and so does a minus
        // sign, which is why -99999 is refused while -9999M is taken.
        EXPECT_NE(why.find(message), std::string::npos) << why;
        EXPECT_EQ(std::memcmp(&u, &original, sizeof u), 0);
    }
}

TEST(SettingsAssign, AllOrNothing) {
    struct Case {
        std::vector<std::string> assignments;
        bool done;
        // One message for each refused assignment, so checking goes on after the first refusal:
        // the row with three bad assignments must report three.
        std::size_t errors;
    };
    const std::vector<Case> cases = {
        {{"spType[1]=High", "relayDelay[1]=30"}, true, 0},
        {{"spType[1]=High", "relayDelay[1]=5000"}, false, 1},
        {{"spType[1]=Highest", "relayDelay[1]=5000", "password=1"}, false, 3},
        // The unit and its prefix checked together, whichever comes first.
        {{"measUnit[1]=DegC"}, false, 1},
        {{"measUnit[1]=DegC", "measPrefix[1]=0"}, true, 0},
        {{"measPrefix[1]=0", "measUnit[1]=DegC"}, true, 0},
        {{"measPrefix[2]=micro"}, false, 1},
        {{"measUnit[1]=TDS", "measPrefix[1]=PPM"}, true, 0},
        {{"measUnit[1]=TDS", "measPrefix[1]=milli"}, false, 1},
        {{}, true, 0},
    };
    // The unit and prefix rows show that the pair is judged on the result of the whole list.
    // Degrees C alone fails because the default micro prefix remains, but together with prefix 0
    // it passes in either order, which a check after each single assignment would not allow. An
    // empty list succeeds and reports nothing.
    for (const Case& c : cases) {
        // front() on an empty vector is undefined, and one of the rows has no assignments.
        SCOPED_TRACE(c.assignments.empty() ? std::string("none") : c.assignments.front());
        const UnitSetupRecord original = Default_Record();
        UnitSetupRecord u = original;
        std::vector<std::string> errors;
        EXPECT_EQ(Apply_Settings(u, c.assignments, errors), c.done);
        EXPECT_EQ(errors.size(), c.errors);
        if (!c.done) {
            // In the row with spType[1]=High and relayDelay[1]=5000 the first assignment is valid
            // by itself, and still it must not be left in the record.
            EXPECT_EQ(std::memcmp(&u, &original, sizeof u), 0);
        }
    }
    UnitSetupRecord u = Default_Record();
    std::vector<std::string> errors;
    // The rows above look only at the result and the number of errors when a list succeeds, so
    // this checks that both values really reach the record.
    ASSERT_TRUE(Apply_Settings(u, std::vector<std::string>{"spType[1]=High", "relayDelay[1]=30"}, errors));
    EXPECT_EQ(u.spType[1], SP_TYPE_HIGH);
    EXPECT_EQ(u.relayDelay[1], 30);
}

}  // namespace
}  // namespace m47
