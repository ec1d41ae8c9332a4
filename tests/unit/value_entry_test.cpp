/*
 * Covers the text side of number entry: a value is formatted to a fixed width with a prefix
 * letter, edited character by character with the keys, and parsed back. Each test builds its own
 * text and passes the cursor by reference, so successive key calls act on what the previous ones
 * left. Formatting cuts digits instead of rounding, so storing the shown text can change the
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "panel/keys.h"
#include "menus/value_entry.h"

namespace m47 {
namespace {

TEST(ValueEntry, FormatPaddedInt) {
    struct Case {
        int v, w;
        const char* text;
    };
    // The width is a minimum: 1234 in three places stays whole. Zeros go in front of the sign, so
    // -5 becomes 0-5.
    const Case cases[] = {{5, 3, "005"}, {42, 2, "42"}, {1234, 3, "1234"}, {-5, 3, "0-5"}, {0, 2, "00"},
                          {std::numeric_limits<int>::min(), 3, "-2147483648"}};
    for (const Case& c : cases) {
        Edit_Text t;
        Format_Padded_Int(t, c.v, c.w);
        EXPECT_EQ(View(t), c.text) << c.v;
    }
    Edit_Text t;
    Format_Five_Digits(t, 0);
    EXPECT_EQ(View(t), "00000");
    Format_Five_Digits(t, 42);
    EXPECT_EQ(View(t), "00042");
}

TEST(ValueEntry, FormatScaledWorkedExamples) {
    struct Case {
        double x;
        int w;
        const char* text;
        char letter;
    };
    // Surplus digits are cut, so 999.99 shows 999.9 and does not round up to 1000. A minus sign
    // uses one of the places, and 0.00000123 still counts in 'm' as 0.001 while 0.0000005 moves on
    // to 'u'.
    const Case cases[] = {
        {0.000123, 4, "0.123", 'm'}, {0.00000123, 4, "0.001", 'm'}, {0.0000005, 4, "0.500", 'u'},
        {1500, 4, "1.500", 'K'},     {2.5e6, 4, "2.500", 'M'},      {1.234567e6, 4, "1.234", 'M'},
        {999.99, 4, "999.9", '_'},   {-0.5, 4, "-0.50", '_'},       {0, 4, "0.000", '_'},
        {0.1, 5, "0.1000", '_'},     {5000000, 4, "5.000", 'M'},
    };
    for (const Case& c : cases) {
        Edit_Text t;
        EXPECT_EQ(Format_Scaled(t, c.x, c.w), c.letter) << c.x;
        EXPECT_EQ(View(t), c.text) << c.x;
    }
}

TEST(ValueEntry, FormatScaledNeverWritesPastTheText) {
    for (double x : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan(""), 1e-300}) {
        Edit_Text t;
        // Filled with a visible character first, so the zero found at the end must have been
        // written by Format_Scaled.
        t.fill('#');
        Format_Scaled(t, x, 5);
        EXPECT_LE(View(t).size(), 6u) << x;
        EXPECT_EQ(t.back(), 0);
    }
}

TEST(ValueEntry, PrefixStepsCycleThroughFiveLetters) {
    char up = 'u';
    char down = 'u';
    std::string ups, downs;
    for (int i = 0; i < 5; ++i) {
        Prefix_Up(up);
        Prefix_Down(down);
        ups += up;
        downs += down;
    }
    EXPECT_EQ(ups, "m_KMu");
    EXPECT_EQ(downs, "MK_mu");
    char other = 'x';
    Prefix_Up(other);
    // A letter outside the cycle is set to '_', the one without scaling.
    EXPECT_EQ(other, '_');
}

// Presses one key repeatedly at a fixed position and collects the character found there after each
// press.
std::string Steps(const char* start, int position, int key, int count) {
    Edit_Text t;
    Set_Edit_Text(t, start);
    std::string seen;
    for (int i = 0; i < count; ++i) {
        // A fresh copy each time, so a cursor moved by the call cannot shift the next press.
        int p = position;
        Edit_Number(t, key, p, 4);
        seen += t[static_cast<std::size_t>(position)];
    }
    return seen;
}

TEST(ValueEntry, EditNumberCharacterSequences) {
    // The cycle has twelve characters at the first position, where a minus is allowed, and eleven
    // elsewhere, where 9 is followed directly by the point.
    EXPECT_EQ(Steps("0.000", 0, KEY_UP, 12), "123456789-.0");
    EXPECT_EQ(Steps("1.234", 2, KEY_UP, 11), "3456789.012");
    EXPECT_EQ(Steps("9.000", 0, KEY_DOWN, 12), "876543210.-9");
    EXPECT_EQ(Steps("0.090", 3, KEY_DOWN, 11), "876543210.9");
}

TEST(ValueEntry, EditNumberCursorLeavesTheField) {
    Edit_Text t;
    Set_Edit_Text(t, "0.000");
    int p = 0;
    // The result is the direction in which the cursor wants to leave the field, and the position
    // stays on the edge. With 4 as the last argument the positions run from 0 to 4.
    EXPECT_EQ(Edit_Number(t, KEY_LEFT, p, 4), -1);
    EXPECT_EQ(p, 0);
    p = 4;
    EXPECT_EQ(Edit_Number(t, KEY_RIGHT, p, 4), +1);
    EXPECT_EQ(p, 4);
    p = -1;  // entering from the left moves only the cursor
    EXPECT_EQ(Edit_Number(t, KEY_RIGHT, p, 4), 0);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(View(t), "0.000");
    // Already beyond the right edge: the key reports +1 again and the text is not edited.
    p = 5;
    EXPECT_EQ(Edit_Number(t, KEY_UP, p, 4), +1);
    EXPECT_EQ(View(t), "0.000");
}

TEST(ValueEntry, LeavingANewDecimalPointClearsTheOldOne) {
    Edit_Text t;
    Set_Edit_Text(t, "1.234");
    int p = 3;
    Edit_Number(t, KEY_DOWN, p, 4);  // '3' -> '2'
    Edit_Number(t, KEY_DOWN, p, 4);  // '2' -> '1'
    Edit_Number(t, KEY_DOWN, p, 4);  // '1' -> '0'
    Edit_Number(t, KEY_DOWN, p, 4);  // '0' -> '.'
    EXPECT_EQ(View(t), "1.2.4");
    // Parsing stops at the second point, so 1.2.4 counts as 1.2 until the cursor moves on.
    EXPECT_DOUBLE_EQ(Parse_Scaled(View(t), '_'), 1.2);  // stored while still on the new point
    Edit_Number(t, KEY_RIGHT, p, 4);
    // Moving off position 3 makes the new point the valid one and turns the old one at position 1
    // into 0.
    EXPECT_EQ(View(t), "102.4");
    EXPECT_EQ(p, 4);
}

TEST(ValueEntry, EditDigitsWrapsDigitAndPosition) {
    Edit_Text t;
    Set_Edit_Text(t, "090");
    int p = 0;
    // Here 0 steps down straight to 9, with no point or minus in between.
    Edit_Digits(t, KEY_DOWN, p, 3);
    EXPECT_EQ(View(t), "990");
    Edit_Digits(t, KEY_RIGHT, p, 3);
    Edit_Digits(t, KEY_UP, p, 3);
    EXPECT_EQ(View(t), "900");
    // From position 1 two steps lead over 2 back to 0; unlike Edit_Number, the cursor wraps and
    // does not leave the field.
    for (int i = 0; i < 2; ++i) Edit_Digits(t, KEY_RIGHT, p, 3);
    EXPECT_EQ(p, 0);
    Edit_Digits(t, KEY_LEFT, p, 3);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(Edit_Digits(t, KEY_OK, p, 3), 0);
}

TEST(ValueEntry, ParseScaled) {
    struct Case {
        const char* text;
        char letter;
        double value;
    };
    // Reading stops at the first character that does not fit, so 9-9 is 9, and text without digits
    // is 0. Leading spaces are skipped, and the letters 0 and x scale by 1.
    const Case cases[] = {
        {"0.123", 'm', 0.000123}, {"1.2.4", '_', 1.2}, {"-.234", '_', -0.234}, {"012", 0, 12},
        {"-", '_', 0},            {".", '_', 0},       {"", 'K', 0},           {"  5.5", 'K', 5500},
        {"1.500", 'M', 1.5e6},    {"0.500", 'u', 5e-7}, {"9-9", 'x', 9},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Parse_Scaled(c.text, c.letter), c.value) << c.text;
    // Re-storing cuts a value to its shown digits.
    Edit_Text t;
    // 1234.5 is shown as 1.234 with the letter K, which reads back as 1234.
    const char letter = Format_Scaled(t, 1234.5, 4);
    EXPECT_DOUBLE_EQ(Parse_Scaled(View(t), letter), 1234.0);
}

TEST(ValueEntry, ParseIntTruncatesAndSaturates) {
    EXPECT_EQ(Parse_Int("099"), 99);
    // Cut towards zero, where rounding down would give -8. The next value is too large for an int
    // and stops at the maximum.
    EXPECT_EQ(Parse_Int("-7.9"), -7);
    EXPECT_EQ(Parse_Int("99999999999"), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace m47
