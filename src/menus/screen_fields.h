// The field shapes that the editing screens share. A screen keeps its own state (item
// numbers, edit texts) and calls these pieces to act on a key, then builds its line and
// draws it with the cursor of the field under it.
//
// Shapes:
//   - an index-and-value pair: field 0 an item number, field 1 that item's coded value in
//     the record (Index_Value_Key);
//   - a number with a prefix letter, edited with Edit_Number and stored with Parse_Scaled,
//     inside a row of fields that the cursor can leave on both sides (Number_Entry,
//     Number_Row_Key);
//   - a zero-padded digits field that the cursor enters from field 0 and never leaves
//     (Digits_Entry, Digits_Row_Key).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "boundary/host.h"
#include "menus/value_entry.h"

namespace m47 {

struct Firmware;

static_assert(sizeof(int) == sizeof(std::int32_t), "record codes and screen counters share one type");

// ---- keys -------------------------------------------------------------------------------

// How a screen treats a key: it is entered, an arrow acts on a field, OK moves on, and
// every other code (a function key, 0) leaves the screen.
enum class Key_Class { Enter, Arrow, Ok, Other };
Key_Class Classify_Key(int key);

// OK and every other non-arrow key leave a screen: OK for exits.ok, the others (function
// keys, the code 0) for exits.other. A screen that stores an edit text stores it first.
struct Screen_Exits {
    int ok;
    int other;
};
bool Is_Leaving_Key(int key);
// Moves on with Dispatch_Screen (next screen, KEY_ENTER) when the key leaves the screen and
// returns true (the caller stops); returns false for KEY_ENTER and the arrows.
bool Leave_Screen(Host& window, Firmware& fw, int key, Screen_Exits exits);

// ---- numbers and codes --------------------------------------------------------------------

// One wrap into lo..hi: above hi becomes lo, below lo becomes hi. A value far outside
// (from a file) lands on the bottom or the top, never elsewhere.
void Wrap_Into(int& value, int lo, int hi);

// value + step, held at the ends of the 32-bit range instead of overflowing; a stored code
// from a file may be anything, and the wrap that follows brings it back into its range.
void Step_Code(std::int32_t& value, int step);

// A flag toggled the screens' way: nonzero becomes 0, 0 becomes 1.
void Toggle_Flag(std::int32_t& flag);

// A choice among count entries 0..count-1 stepped by the arrows: UP and RIGHT add upStep,
// DOWN and LEFT subtract it, every other key leaves it as it is; then it wraps (Wrap_Into),
// so a stale choice is brought back into range by any key, KEY_ENTER included.
void Step_Choice(int& choice, int key, int upStep, int count);

// ---- drawing ------------------------------------------------------------------------------

// Where the cursor stands on the line and how many characters blink from there.
struct Field_Cursor {
    int column;  // 1-based
    int blink;
};

// printf into a line; the display keeps the first 16 characters.
[[gnu::format(printf, 1, 2)]] std::string Format_Line(const char* format, ...);

// Draws a screen's line; the display area is cleared first only when the screen is entered.
void Show_Screen_Line(Host& window, Firmware& fw, int key, std::string_view line, Field_Cursor cursor);

// ---- index and value ----------------------------------------------------------------------

// How UP and DOWN change the value of an index-and-value pair.
enum class Value_Step {
    Count,   // +1 / -1 within valueLow..valueHigh, wrapping
    Toggle,  // both toggle the flag (Toggle_Flag)
};

// Field 0: the item number (a counter of the screen), in itemLow..itemHigh.
// Field 1: values[item], a coded field of the record indexed by the item number.
struct Index_Value_Fields {
    int& item;
    int itemLow;
    int itemHigh;
    std::span<std::int32_t> values;  // must hold index itemHigh
    Value_Step step;
    int valueLow = 0;   // Count only
    int valueHigh = 0;  // Count only
};

// One key on the pair: UP/DOWN step the field under the cursor (item +1/-1, the value as
// `step` says), RIGHT/LEFT add or subtract 1 on editField, every other key acts on nothing.
// Then, in this order, the item wraps, the value of that item wraps (Count only) and
// editField wraps over 0..1. Call it for KEY_ENTER too, so that what is shown is in range.
void Index_Value_Key(const Index_Value_Fields& fields, int& editField, int key);

// The value of the pair's current item (call after Index_Value_Key, which keeps the item in
// range).
std::int32_t Current_Value(const Index_Value_Fields& fields);

// ---- a number with a prefix letter ----------------------------------------------------------

// The number being edited: its text, the character under the cursor, the prefix letter.
struct Number_Entry {
    Edit_Text text{};
    int position = 0;
    char prefix = '_';
};

// Loading: Format_Scaled(value, width) gives the text of width + 1 characters and the
// letter; the position is left to the screen.
void Load_Scaled(Number_Entry& entry, double value, int width);
// Storing: Parse_Scaled(text, letter).
double Scaled_Value(const Number_Entry& entry);
// Loading a number that has no prefix: the value itself printed "%1.5f" and cut to
// width + 1 characters; the letter is '_', so Scaled_Value stores the text unscaled.
void Load_Unscaled(Number_Entry& entry, double value, int width);

// A row of fields 0..fieldCount-1 in which field numberField is the number.
struct Number_Row {
    int numberField;
    int fieldCount;
    int last;  // last position of the text: the width given to Format_Scaled
};

// The arrow keys that the number row handles itself:
//   - on the number: every arrow goes to Edit_Number; leaving past either end moves to
//     the neighbouring field;
//   - on another field: RIGHT/LEFT step editField; arriving on the number from the left
//     puts the cursor on its first character, from the right on its last one.
// editField wraps over the row. Returns false for UP/DOWN on another field (and for
// non-arrows), which the screen handles itself.
bool Number_Row_Key(Number_Entry& entry, int& editField, int key, const Number_Row& row);

// ---- a digits field ------------------------------------------------------------------------

// A whole number edited as zero-padded digits.
struct Digits_Entry {
    Edit_Text text{};
    int position = 0;
};

// Loading: Format_Padded_Int(value, digits). Storing: the integer value of the text.
void Load_Digits(Digits_Entry& entry, int value, int digits);
int Digits_Value(const Digits_Entry& entry);

// Field 0 is the screen's own (UP/DOWN left to it, returns false); RIGHT enters the digits
// (field 1) on the first digit, LEFT on the last one. On the digits every arrow goes to
// Edit_Digits, whose cursor wraps over the digits, so the field is never left by an arrow.
bool Digits_Row_Key(Digits_Entry& entry, int& editField, int key, int digits);

}  // namespace m47
