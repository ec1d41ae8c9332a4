/*
 * Feeds fixed tables of inputs to the number formatter and compares the exact text or prefix index
 * that comes back. The path runs from choosing a prefix for a value, through fitting the number to
 * a width, to adding the prefix to a unit; Format_Value joins the three and is tested on the whole
 * path. Texts are compared byte for byte, with the micro and degree signs as the single bytes B5
 * and B0. Cases stream their inputs so that a failure names its row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "sim/format.h"

namespace m47 {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

// A value exactly on a limit takes the index nearer to 2: 10000.0 gives 3 and 100.0 gives 2, while
// 0.01 still gives 2 and 0.0001 still gives 1. The sign counts, so -15.0 lies below the lowest
// limit and gives 0.
TEST(SelectPrefix, AutomaticChoiceIsStrictAtEveryBoundary) {
    struct Case { double value; int prefix; };
    const Case cases[] = {
        {1.818e7, 4}, {10000.5, 4}, {10000.0, 3}, {150.0, 3}, {100.0, 2}, {1.0, 2}, {0.01, 2},
        {0.0099, 1}, {0.005, 1}, {0.0001, 1}, {0.000099, 0}, {0.0, 0}, {-15.0, 0}, {INF, 4}, {-INF, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Select_Prefix(c.value, PREFIX_SETTING_AUTO), c.prefix) << c.value;
}

TEST(SelectPrefix, FixedSettingsIgnoreTheValueAndUnknownOnesShowNoPrefix) {
    struct Case { int setting; int prefix; };
    const Case cases[] = {{0, 2}, {2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 3}, {8, 2}, {9, 1}, {10, 2}, {-1, 2}, {1000, 2}};
    for (const Case& c : cases) {
        // The automatic choice would give 4 for the first value and 0 for the second, so a setting
        // that looked at the value would fail on at least one of them.
        for (double v : {1e9, 0.00001}) EXPECT_EQ(Select_Prefix(v, c.setting), c.prefix) << c.setting << " " << v;
    }
}

// The decimals fill the width after the integer digits and the point, but never drop below the
// count asked for: at width 5, 24.94 gets 5 - 1 - 2 = 2. A text may be one character longer than
// the width, so 150.00 passes, while 1500.00 has seven characters and becomes stars.
TEST(FormatReading, FitsTheWidthWithOneSpareCharacterOrShowsStars) {
    struct Case { double value; int width; int decimals; const char* text; };
    // The digits are counted before rounding: 9.9996 has one, keeps three decimals and comes out
    // as 10.000, using the spare character. 999.999 would round to 1000.00, which is too long. A
    // minus sign uses the spare character too.
    const Case cases[] = {
        {0.0551, 5, 2, "0.055"},  {24.94, 5, 2, "24.94"},   {150.0, 5, 2, "150.00"}, {-15.0, 5, 2, "-15.00"},
        {1500.0, 5, 2, "*****"},  {9.9996, 5, 2, "10.000"}, {100.0, 5, 2, "100.00"}, {-1.5, 5, 2, "-1.500"},
        {0.0, 5, 2, "0.000"},     {18.18, 5, 2, "18.18"},   {99.999, 5, 2, "100.00"}, {999.999, 5, 2, "*****"},
        {-150.0, 5, 2, "*****"},
        {0.0551, 4, 1, "0.06"},   {24.94, 4, 1, "24.9"},    {150.0, 4, 1, "150.0"},  {1500.0, 4, 1, "****"},
        {-15.0, 4, 1, "-15.0"},   {9.996, 4, 1, "10.00"},
        // The integer digits counted at each power of ten: exactly 10, 100, 1000 and 10000
        // count one digit more than the value just below.
        {9.99, 5, 2, "9.990"},    {10.0, 5, 2, "10.00"},    {-10.0, 5, 2, "-10.00"},
        {9.99, 4, 1, "9.99"},     {10.0, 4, 1, "10.0"},     {-10.0, 4, 1, "-10.0"},
        {99.0, 5, 0, "99.00"},    {100.0, 5, 0, "100.0"},
        {999.0, 7, 0, "999.000"}, {1000.0, 7, 0, "1000.00"},
        {9999.0, 7, 0, "9999.00"}, {10000.0, 7, 0, "10000.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format_Reading(c.value, c.width, c.decimals), c.text) << c.value << " width " << c.width;
    }
}

TEST(FormatReading, ValuesThatAreNotFiniteShowStarsOfTheWidth) {
    for (double v : {INF, -INF, NaN}) {
        EXPECT_EQ(Format_Reading(v, 5, 2), "*****");
        EXPECT_EQ(Format_Reading(v, 4, 1), "****");
    }
}

// These are finite, so the check for infinities does not catch them, yet 1e300 written out has 301
// digits before the point.
TEST(FormatReading, HugeValuesDoNotOverrunAndBecomeStars) {
    EXPECT_EQ(Format_Reading(1e300, 5, 2), "*****");
    EXPECT_EQ(Format_Reading(-1e300, 4, 1), "****");
}

TEST(FormatValue, AutomaticPrefixExamples) {
    struct Case { double value; const char* number; const char* unit; };
    const Case cases[] = {
        {1.818e7, "18.18", "Mo"}, {150.0, "0.150", "Ko"}, {100.0, "100.00", "o"},
        {0.005, "5.000", "mo"},   {0.0, "0.000", "\xB5o"},
    };
    for (const Case& c : cases) {
        const Reading_Text r = Format_Value(c.value, PREFIX_SETTING_AUTO, 0, 5, 2, Unit_Style::Short);
        EXPECT_EQ(r.number, c.number) << c.value;
        EXPECT_EQ(r.unit, c.unit) << c.value;
    }
}

TEST(FormatUnit, ShortNamesWithoutPrefix) {
    // The position in the table is the unit number. The degree strings are split because a hex
    // escape takes in all the hex digits after it, and C and F are hex digits.
    const char* const expected[] = {"o", "S", "\xB0" "C", "\xB0" "F", "PM", "%R", "A/B", "A-B", "s", "%H", "%N", "%H", "s"};
    for (int unit = 0; unit < 13; ++unit) EXPECT_EQ(Format_Unit_Short(unit, PREFIX_NONE), expected[unit]) << unit;
}

TEST(FormatUnit, UnitsWithoutAShortNameAndUnknownUnitsGiveEmptyText) {
    for (int unit : {13, 14, -1, 1000}) {
        EXPECT_EQ(Format_Unit_Short(unit, PREFIX_NONE), "") << unit;
        // Unit 13 lacks only a short name; its long name is None.
        if (unit != 13) {
            EXPECT_EQ(Format_Unit_Long(unit, PREFIX_NONE), "") << unit;
        }
    }
}

TEST(FormatUnit, PrefixLettersDegreeAndMicroSigns) {
    struct Case { int unit; int prefix; bool longName; const char* text; };
    const Case cases[] = {
        {1, 0, false, "\xB5S"},           // the micro prefix becomes the micro sign
        {2, 0, false, "\xB0oC"},          // a temperature's prefix letter is the one replaced by the degree sign
        {3, 3, false, "\xB0oF"},
        {0, 4, false, "Mo"},
        {6, 1, false, "mA/B"},
        {1, 7, false, "S"},               // an index outside the prefix table shows no prefix
        {1, -1, false, "S"},
        {2, 2, true, "DegC"},             // long names keep the temperature as it stands
        {3, 3, true, "KDegF"},
        {1, 0, true, "\xB5S/cm"},
        {2, 0, true, "\xB5" "DegC"},
        {12, 3, true, "Ks/cm U"},         // a lower-case s is not touched
        {13, 2, true, "None"},
        {11, 1, true, "m%H2SO4"},
    };
    for (const Case& c : cases) {
        const std::string text = c.longName ? Format_Unit_Long(c.unit, c.prefix) : Format_Unit_Short(c.unit, c.prefix);
        EXPECT_EQ(text, c.text) << c.unit << "/" << c.prefix << (c.longName ? " long" : " short");
    }
}

}  // namespace
}  // namespace m47
