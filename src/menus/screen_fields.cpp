/*
 * Turns key codes into changes of counters, edit texts and record codes. A key is first classed as
 * entering, editing or leaving; the number and digits rows then act on arrows and return false for
 * what the screen must do itself. Index_Value_Key writes straight into the caller's counter and
 * record, whereas number and digits entries are copies that a screen loads on entry and stores
 * before it leaves.
 */
#include "menus/screen_fields.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "menus/engine.h"
#include "menus/firmware.h"
#include "panel/keys.h"
#include "panel/display.h"

namespace m47 {

Key_Class Classify_Key(int key) {
    if (key == KEY_ENTER) return Key_Class::Enter;
    if (Is_Arrow_Key(key)) return Key_Class::Arrow;
    if (key == KEY_OK) return Key_Class::Ok;
    return Key_Class::Other;
}

bool Is_Leaving_Key(int key) {
    const Key_Class c = Classify_Key(key);
    return c == Key_Class::Ok || c == Key_Class::Other;
}

bool Leave_Screen(Host& window, Firmware& fw, int key, Screen_Exits exits) {
    switch (Classify_Key(key)) {
        // KEY_ENTER replaces the pressed key, so the next screen sets itself up; given the OK
        // itself, an editing screen would leave again at once.
        case Key_Class::Ok: Dispatch_Screen(window, fw, exits.ok, KEY_ENTER); return true;
        case Key_Class::Other: Dispatch_Screen(window, fw, exits.other, KEY_ENTER); return true;
        default: return false;
    }
}

// A comparison, not a modulo: in 1..2, 3 gives 1, 0 gives 2 and 900 gives 1. It needs lo <= hi.
void Wrap_Into(int& value, int lo, int hi) {
    if (value > hi) value = lo;
    else if (value < lo) value = hi;
}

void Step_Code(std::int32_t& value, int step) {
    // The sum is formed in 64 bits, where two 32-bit operands cannot overflow. 2147483647 + 1 is
    // held at 2147483647, still above the range, so a following wrap gives the low end.
    const std::int64_t next = static_cast<std::int64_t>(value) + step;
    if (next > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    else if (next < std::numeric_limits<std::int32_t>::min()) value = std::numeric_limits<std::int32_t>::min();
    else value = static_cast<std::int32_t>(next);
}

void Toggle_Flag(std::int32_t& flag) { flag = (flag == 0) ? 1 : 0; }

void Step_Choice(int& choice, int key, int upStep, int count) {
    if (key == KEY_UP || key == KEY_RIGHT) choice += upStep;
    else if (key == KEY_DOWN || key == KEY_LEFT) choice -= upStep;
    // With three entries and upStep 1, DOWN on 0 gives -1 and wraps to 2. A count below 1 would
    // leave no valid entry.
    Wrap_Into(choice, 0, count - 1);
}

std::string Format_Line(const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 63 characters plus the terminator. The result is the uncut length, so
    // it serves only to detect a failure, which yields an empty line.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buffer);
}

void Show_Screen_Line(Host& window, Firmware& fw, int key, std::string_view line, Field_Cursor cursor) {
    Show_Display_Text(window, fw, line, cursor.column, cursor.blink, key == KEY_ENTER);
}

namespace {

// The value slot of the current item, or nullptr when the table does not reach that far
// (a screen described with too short a table).
std::int32_t* Value_Slot(const Index_Value_Fields& f) {
    if (f.item < 0 || static_cast<std::size_t>(f.item) >= f.values.size()) return nullptr;
    return &f.values[static_cast<std::size_t>(f.item)];
}

}  // namespace

void Index_Value_Key(const Index_Value_Fields& f, int& editField, int key) {
    const int direction = (key == KEY_UP) ? +1 : (key == KEY_DOWN) ? -1 : 0;
    if (direction != 0) {
        if (editField == 0) {
            f.item += direction;
        } else {
            Wrap_Into(f.item, f.itemLow, f.itemHigh);  // the value belongs to an item in range
            if (std::int32_t* value = Value_Slot(f)) {
                if (f.step == Value_Step::Toggle) Toggle_Flag(*value);
                else Step_Code(*value, direction);
            }
        }
    } else if (key == KEY_RIGHT) {
        ++editField;
    } else if (key == KEY_LEFT) {
        --editField;
    }
    // The item must wrap before its value is looked up: with items 1..2, UP on 2 gives 3, then 1,
    // and the value checked next is that of item 1.
    Wrap_Into(f.item, f.itemLow, f.itemHigh);
    // Flags are left out because their bounds default to 0..0, and wrapping would clear every flag
    // that is set.
    if (f.step == Value_Step::Count) {
        if (std::int32_t* value = Value_Slot(f)) Wrap_Into(*value, f.valueLow, f.valueHigh);
    }
    // With two fields, RIGHT from 1 gives 2 and wraps to 0, so either arrow switches to the other
    // field.
    Wrap_Into(editField, 0, 1);
}

std::int32_t Current_Value(const Index_Value_Fields& f) {
    const std::int32_t* value = Value_Slot(f);
    return value ? *value : 0;
}

void Load_Scaled(Number_Entry& entry, double value, int width) {
    entry.prefix = Format_Scaled(entry.text, value, width);
}

double Scaled_Value(const Number_Entry& entry) { return Parse_Scaled(View(entry.text), entry.prefix); }

void Load_Unscaled(Number_Entry& entry, double value, int width) {
    entry.text.fill(0);
    // snprintf cuts the text to width + 1 characters however many digits the value has.
    const int keep = std::clamp(width + 1, 0, static_cast<int>(entry.text.size()) - 1);
    // The size passed includes the terminator: width 4 keeps five characters, so 12.5, printed as
    // "12.50000", becomes "12.50".
    std::snprintf(entry.text.data(), static_cast<std::size_t>(keep) + 1, "%1.5f", value);
    entry.prefix = '_';
}

bool Number_Row_Key(Number_Entry& entry, int& editField, int key, const Number_Row& row) {
    if (!Is_Arrow_Key(key)) return false;
    if (editField == row.numberField) {
        editField += Edit_Number(entry.text, key, entry.position, row.last);
        Wrap_Into(editField, 0, row.fieldCount - 1);
        return true;
    }
    if (key != KEY_RIGHT && key != KEY_LEFT) return false;
    editField += (key == KEY_RIGHT) ? +1 : -1;
    Wrap_Into(editField, 0, row.fieldCount - 1);
    // The direction tells which side the cursor came from. In a row of three with the number in
    // field 1 and last 4, LEFT from field 2 lands on position 4, RIGHT from field 0 on position 0.
    if (editField == row.numberField) entry.position = (key == KEY_RIGHT) ? 0 : row.last;
    return true;
}

void Load_Digits(Digits_Entry& entry, int value, int digits) { Format_Padded_Int(entry.text, value, digits); }

int Digits_Value(const Digits_Entry& entry) { return Parse_Int(View(entry.text)); }

bool Digits_Row_Key(Digits_Entry& entry, int& editField, int key, int digits) {
    if (!Is_Arrow_Key(key)) return false;
    // Tested before the arrows are told apart, so that LEFT and RIGHT move among the digits
    // instead of entering the field anew.
    if (editField == 1) {
        Edit_Digits(entry.text, key, entry.position, digits);
        return true;
    }
    if (key != KEY_RIGHT && key != KEY_LEFT) return false;
    editField = 1;
    entry.position = (key == KEY_RIGHT) ? 0 : digits - 1;
    return true;
}

}  // namespace m47
