/*
 * Checks the helpers that turn panel keys into edits of menu fields, calling them directly on
 * plain ints, arrays and entry objects. The helpers change what the caller hands them, so a test
 * sets a field, a cursor position or a stored value, sends a key and looks at the same variables
 * again. The bool from a row helper says whether the key was taken. Only the test of leaving keys
 * needs a fake host, since it changes the current screen and the display.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fake_host.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/screen_fields.h"
#include "panel/display.h"

namespace m47 {
namespace {

constexpr std::int32_t INT32_TOP = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT32_BOTTOM = std::numeric_limits<std::int32_t>::min();

TEST(ScreenFields, WrapIsOneStepToTheOtherEnd) {
    struct Case {
        int value, expected;
    };
    // A value outside 1..4 lands on the opposite end however far out it is, so this is not modulo
    // arithmetic: 99 gives 1, where counting round would give 3.
    for (const Case c : {Case{1, 1}, Case{4, 4}, Case{5, 1}, Case{0, 4}, Case{99, 1}, Case{-7, 4}}) {
        int v = c.value;
        Wrap_Into(v, 1, 4);
        EXPECT_EQ(v, c.expected) << "from " << c.value;
    }
}

// A further step at either limit would be signed overflow, undefined in C++, so the code is held
// there instead.
TEST(ScreenFields, StepCodeHoldsAtTheEndsOfTheRange) {
    std::int32_t top = INT32_TOP;
    Step_Code(top, +1);
    EXPECT_EQ(top, INT32_TOP);
    std::int32_t bottom = INT32_BOTTOM;
    Step_Code(bottom, -1);
    EXPECT_EQ(bottom, INT32_BOTTOM);
    std::int32_t v = 3;
    Step_Code(v, -1);
    EXPECT_EQ(v, 2);
}

TEST(ScreenFields, ChoiceStepsByArrowPairsAndWraps) {
    struct Case {
        const char* what;
        int start, key, upStep, count, expected;
    };
    const Case cases[] = {
        {"UP adds the step", 0, KEY_UP, +1, 3, 1},
        {"RIGHT adds it too", 1, KEY_RIGHT, +1, 3, 2},
        {"DOWN subtracts", 2, KEY_DOWN, +1, 3, 1},
        {"LEFT subtracts too", 1, KEY_LEFT, +1, 3, 0},
        {"UP past the last wraps to 0", 2, KEY_UP, +1, 3, 0},
        {"DOWN below 0 wraps to the last", 0, KEY_DOWN, +1, 3, 2},
        {"a negative step turns UP into a step down", 1, KEY_UP, -1, 2, 0},
        {"and below 0 wraps", 0, KEY_RIGHT, -1, 2, 1},
        {"OK leaves the choice", 1, KEY_OK, +1, 2, 1},
        {"KEY_ENTER brings a stale choice into range", 7, KEY_ENTER, +1, 2, 0},
        {"a function key too, from below", -3, KEY_MENUS, +1, 2, 1},
    };
    for (const Case& c : cases) {
        int choice = c.start;
        // The step is applied first, then the result is wrapped into 0..count-1. From 0 with
        // upStep -1, RIGHT gives -1, which becomes the last choice, 1. ENTER moves nothing, yet
        // the wrap still runs and turns a stale 7 into 0.
        Step_Choice(choice, c.key, c.upStep, c.count);
        EXPECT_EQ(choice, c.expected) << c.what;
    }
}

TEST(ScreenFields, ToggleTurnsAnyNonzeroIntoZero) {
    // Set means any nonzero value, negative ones included. Flipping only the lowest bit would turn
    // 7 into 6, which still counts as set.
    for (std::int32_t v : {1, 7, -1, INT32_BOTTOM}) {
        Toggle_Flag(v);
        EXPECT_EQ(v, 0);
    }
    std::int32_t zero = 0;
    Toggle_Flag(zero);
    EXPECT_EQ(zero, 1);
}

// An index-and-value pair over items 1..4 with values 0..4, element 0 unused.
struct Pair_Fixture : ::testing::Test {
    int item = 1;
    int field = 0;
    std::array<std::int32_t, 5> values{-1, 0, 4, 2, 99};
    // The view refers to item and values instead of copying them, so a key sent through a
    // temporary view still changes the fixture. Items run 1..4 and values 0..4; field 0 selects
    // the item, field 1 its value.
    Index_Value_Fields Fields(Value_Step step = Value_Step::Count) {
        return Index_Value_Fields{item, 1, 4, values, step, 0, 4};
    }
};

TEST_F(Pair_Fixture, ValueStepsAndWrapsWithinItsRange) {
    field = 1;
    Index_Value_Key(Fields(), field, KEY_DOWN);  // item 1: 0 -> 4
    EXPECT_EQ(values[1], 4);
    Index_Value_Key(Fields(), field, KEY_UP);  // 4 -> 0
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[0], -1) << "element 0 is never touched";
}

// One key does both steps in order: item goes from 3 to 4, then the value it now selects is
// wrapped. The other order would check values[3], already in range, and leave 99 stored.
TEST_F(Pair_Fixture, ItemWrapsBeforeTheValueOfTheNewItemIsWrapped) {
    item = 3;
    Index_Value_Key(Fields(), field, KEY_UP);  // item 4, whose stored 99 wraps to the bottom
    EXPECT_EQ(item, 4);
    EXPECT_EQ(values[4], 0);
    EXPECT_EQ(values[3], 2);
    Index_Value_Key(Fields(), field, KEY_UP);  // past the top to the bottom
    EXPECT_EQ(item, 1);
    Index_Value_Key(Fields(), field, KEY_DOWN);
    EXPECT_EQ(item, 4);
}

TEST_F(Pair_Fixture, EnteringBringsAStoredCodeIntoRange) {
    values[1] = INT32_TOP;
    Index_Value_Key(Fields(), field, KEY_ENTER);
    EXPECT_EQ(values[1], 0);
    values[1] = INT32_TOP;
    field = 1;
    Index_Value_Key(Fields(), field, KEY_UP);  // no overflow: held at the top, then wrapped
    EXPECT_EQ(values[1], 0);
    values[1] = INT32_BOTTOM;
    Index_Value_Key(Fields(), field, KEY_DOWN);
    EXPECT_EQ(values[1], 4);
}

// In Toggle mode 7 stays although it lies outside 0..4. Either arrow flips the selected flag: DOWN
// turns 7 into 0, UP turns 0 into 1.
TEST_F(Pair_Fixture, ToggleIgnoresTheCountRangeAndLeavesOtherFlagsAlone) {
    values[1] = 7;
    Index_Value_Key(Fields(Value_Step::Toggle), field, KEY_ENTER);
    EXPECT_EQ(values[1], 7) << "a set flag is shown as set, not wrapped";
    field = 1;
    Index_Value_Key(Fields(Value_Step::Toggle), field, KEY_DOWN);
    EXPECT_EQ(values[1], 0);
    Index_Value_Key(Fields(Value_Step::Toggle), field, KEY_UP);
    EXPECT_EQ(values[1], 1);
    EXPECT_EQ(values[2], 4);
}

TEST_F(Pair_Fixture, RightAndLeftWrapOverTheTwoFields) {
    Index_Value_Key(Fields(), field, KEY_LEFT);
    EXPECT_EQ(field, 1);
    Index_Value_Key(Fields(), field, KEY_RIGHT);
    EXPECT_EQ(field, 0);
    Index_Value_Key(Fields(), field, KEY_OK);  // not an arrow: nothing moves
    EXPECT_EQ(field, 0);
    EXPECT_EQ(item, 1);
}

// The item range allows 4, but the table ends at index 2. The value then reads as 0 and a step on
// it is dropped.
TEST(ScreenFields, TableTooShortForTheItemIsNeverIndexed) {
    int item = 4;
    int field = 1;
    std::array<std::int32_t, 3> values{5, 5, 5};
    const Index_Value_Fields f{item, 1, 4, values, Value_Step::Count, 0, 4};
    Index_Value_Key(f, field, KEY_UP);
    EXPECT_EQ(Current_Value(f), 0);
    EXPECT_EQ(values, (std::array<std::int32_t, 3>{5, 5, 5}));
}

TEST(ScreenFields, ScaledNumberLoadsAndStoresItsShownDigits) {
    struct Case {
        double value;
        const char* text;
        char prefix;
        double stored;
    };
    for (const Case c : {Case{5000000, "5.000", 'M', 5000000}, Case{1234.5, "1.234", 'K', 1234},
                         Case{0.000123, "0.123", 'm', 0.000123}, Case{0, "0.000", '_', 0}}) {
        Number_Entry e;
        // The argument 4 gives four digits plus the point. The stored value comes back from the
        // shown text and prefix, so digits that do not fit are lost: 1234.5 shows as 1.234 with K
        // and returns as 1234.
        Load_Scaled(e, c.value, 4);
        EXPECT_EQ(std::string(View(e.text)), c.text);
        EXPECT_EQ(e.prefix, c.prefix);
        EXPECT_DOUBLE_EQ(Scaled_Value(e), c.stored);
    }
}

// Screen 8's shape: 0 item, 1 number, 2 prefix, 3 type.
TEST(ScreenFields, NumberRowEntersTheNumberFromEitherSide) {
    const Number_Row row{1, 4, 4};
    Number_Entry e;
    Load_Scaled(e, 1.5, 4);
    int field = 0;
    EXPECT_TRUE(Number_Row_Key(e, field, KEY_RIGHT, row));
    EXPECT_EQ(field, 1);
    EXPECT_EQ(e.position, 0);

    field = 2;
    // A cursor left in the middle must not survive entry from the right, which starts at the last
    // character, index 4 of "1.500".
    e.position = 2;
    EXPECT_TRUE(Number_Row_Key(e, field, KEY_LEFT, row));
    EXPECT_EQ(field, 1);
    EXPECT_EQ(e.position, 4);

    EXPECT_TRUE(Number_Row_Key(e, field, KEY_RIGHT, row));  // past the last character
    EXPECT_EQ(field, 2);

    field = 1;
    e.position = 0;
    EXPECT_TRUE(Number_Row_Key(e, field, KEY_LEFT, row));  // before the first character
    EXPECT_EQ(field, 0);

    EXPECT_TRUE(Number_Row_Key(e, field, KEY_LEFT, row));  // wraps to the last field
    EXPECT_EQ(field, 3);
    EXPECT_TRUE(Number_Row_Key(e, field, KEY_RIGHT, row));
    EXPECT_EQ(field, 0);
}

TEST(ScreenFields, NumberRowEditsOnlyOnTheNumber) {
    const Number_Row row{1, 3, 4};
    Number_Entry e;
    Load_Scaled(e, 1.5, 4);  // "1.500"
    int field = 2;
    EXPECT_FALSE(Number_Row_Key(e, field, KEY_UP, row)) << "UP on the prefix is the screen's";
    EXPECT_FALSE(Number_Row_Key(e, field, KEY_OK, row));
    EXPECT_EQ(std::string(View(e.text)), "1.500");
    field = 1;
    e.position = 0;
    EXPECT_TRUE(Number_Row_Key(e, field, KEY_UP, row));
    EXPECT_EQ(std::string(View(e.text)), "2.500");
    EXPECT_EQ(field, 1);
}

// The calibration entries' shape: 0 number, 1 prefix; from the prefix both arrows return
// to the number.
TEST(ScreenFields, NumberRowWithTheNumberFirst) {
    // With two fields, RIGHT from 1 wraps to 0 and LEFT steps down to 0. Only the cursor tells
    // them apart: first character after RIGHT, last one, index 5, after LEFT.
    const Number_Row row{0, 2, 5};
    Number_Entry e;
    Load_Scaled(e, 1.5, 5);
    int field = 1;
    EXPECT_TRUE(Number_Row_Key(e, field, KEY_RIGHT, row));
    EXPECT_EQ(field, 0);
    EXPECT_EQ(e.position, 0);
    field = 1;
    EXPECT_TRUE(Number_Row_Key(e, field, KEY_LEFT, row));
    EXPECT_EQ(field, 0);
    EXPECT_EQ(e.position, 5);
    EXPECT_TRUE(Number_Row_Key(e, field, KEY_RIGHT, row));
    EXPECT_EQ(field, 1);
}

TEST(ScreenFields, DigitsRowIsEnteredFromFieldZeroAndNeverLeft) {
    Digits_Entry e;
    Load_Digits(e, 1, 3);
    EXPECT_EQ(std::string(View(e.text)), "001");
    int field = 0;
    EXPECT_FALSE(Digits_Row_Key(e, field, KEY_UP, 3));
    EXPECT_EQ(field, 0);
    EXPECT_TRUE(Digits_Row_Key(e, field, KEY_LEFT, 3));
    EXPECT_EQ(field, 1);
    EXPECT_EQ(e.position, 2);

    field = 0;
    EXPECT_TRUE(Digits_Row_Key(e, field, KEY_RIGHT, 3));
    EXPECT_EQ(e.position, 0);
    // The cursor goes 1, 2 and back to 0. Unlike the number row, this row does not pass the arrow
    // on to a neighbouring field.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Digits_Row_Key(e, field, KEY_RIGHT, 3));
    EXPECT_EQ(field, 1);
    EXPECT_EQ(e.position, 0);
    EXPECT_TRUE(Digits_Row_Key(e, field, KEY_LEFT, 3));
    EXPECT_EQ(field, 1);
    EXPECT_EQ(e.position, 2);

    e.position = 0;
    Digits_Row_Key(e, field, KEY_DOWN, 3);  // '0' -> '9'
    EXPECT_EQ(std::string(View(e.text)), "901");
    EXPECT_EQ(Digits_Value(e), 901);
}

// The width 3 is a minimum: 1 is padded to "001", while longer values keep all their digits. The
// lowest code needs eleven characters with its sign.
TEST(ScreenFields, DigitsOfAValueWiderThanTheField) {
    Digits_Entry e;
    Load_Digits(e, 123456, 3);
    EXPECT_EQ(Digits_Value(e), 123456) << "stored back unchanged";
    Load_Digits(e, INT32_BOTTOM, 3);
    EXPECT_EQ(std::string(View(e.text)), "-2147483648");
}

TEST(ScreenFields, LeavingKeysMoveOnAndTheOthersStay) {
    test::Fake_Host host;
    test::Start_Fresh_Instrument(host);
    const Screen_Exits exits{SCREEN_SAVE_CHANGES, SCREEN_EXIT_MENUS};
    for (int key : {KEY_ENTER, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT}) {
        EXPECT_FALSE(Is_Leaving_Key(key));
        EXPECT_FALSE(Leave_Screen(host, host.in, key, exits));
        EXPECT_EQ(host.in.menus.InMenus, 0) << key;
    }
    EXPECT_TRUE(Leave_Screen(host, host.in, KEY_OK, exits));
    EXPECT_EQ(host.in.menus.CurrentScreen, SCREEN_SAVE_CHANGES);
    EXPECT_EQ(Display_Text(host.in.display), std::string_view("Save Changes Yes"));
    for (int key : {0, KEY_MEASURE, KEY_MENUS}) {
        EXPECT_TRUE(Leave_Screen(host, host.in, key, exits));
        EXPECT_EQ(host.in.menus.CurrentScreen, SCREEN_EXIT_MENUS);
        // Puts the screen back, so the next key has to set SCREEN_EXIT_MENUS itself and cannot
        // pass on the previous key's result.
        host.in.menus.CurrentScreen = SCREEN_SAVE_CHANGES;
    }
}

TEST(ScreenFields, UnscaledNumberIsCutWithoutAPrefix) {
    struct Case {
        double value;
        const char* text;
        double stored;
    };
    // The text is cut after five characters without rounding, and sign and point use up places
    // too. For 1e300 only "10000" remains, so the magnitude is lost when it is read back.
    for (const Case c : {Case{25.0, "25.00", 25.0}, Case{100.0, "100.0", 100.0}, Case{-5.5, "-5.50", -5.5},
                         Case{25.126, "25.12", 25.12}, Case{1234.5, "1234.", 1234.0},
                         Case{0.0004, "0.000", 0.0}, Case{1e300, "10000", 10000.0}}) {
        Number_Entry e;
        // A prefix left from an earlier load must be reset, or it would scale the value on
        // reading: with K kept, 25.00 would come back as 25000.
        e.prefix = 'K';
        Load_Unscaled(e, c.value, 4);
        EXPECT_EQ(std::string(View(e.text)), c.text) << c.value;
        EXPECT_EQ(e.prefix, '_');
        EXPECT_DOUBLE_EQ(Scaled_Value(e), c.stored) << c.value;
    }
    Number_Entry wide;
    Load_Unscaled(wide, -1e300, 40);  // wider than the text: cut at its capacity
    EXPECT_EQ(View(wide.text).size(), wide.text.size() - 1);
}

}  // namespace
}  // namespace m47
