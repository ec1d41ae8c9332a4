/*
 * Turns numbers into short texts that can be edited one character at a time, and reads them back.
 * A formatter fills the text, Edit_Number or Edit_Digits applies one key to it and to the caller's
 * cursor, and Parse_Scaled or Parse_Int gives the value. The prefix letter travels beside the
 * text, so the letter from Format_Scaled, as stepped by Prefix_Up or Prefix_Down, must go to
 * Parse_Scaled with it.
 */
#include "menus/value_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "boundary/decimal.h"
#include "panel/keys.h"

namespace m47 {

namespace {

constexpr int TEXT_CAPACITY = static_cast<int>(std::tuple_size_v<Edit_Text>) - 1;

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// The length of the text up to its terminator.
int Length(const Edit_Text& t) { return static_cast<int>(View(t).size()); }

}  // namespace

void Set_Edit_Text(Edit_Text& t, std::string_view s) {
    t.fill(0);
    const std::size_t n = std::min<std::size_t>(s.size(), TEXT_CAPACITY);
    std::copy_n(s.begin(), n, t.begin());
}

void Format_Padded_Int(Edit_Text& text, int v, int w) {
    text.fill(0);
    std::snprintf(text.data(), text.size(), "%*d", w, v);
    // The second bound keeps a width beyond the buffer from indexing past its end.
    for (int i = 0; i <= w && i < TEXT_CAPACITY; ++i) {
        if (text[static_cast<std::size_t>(i)] == ' ') text[static_cast<std::size_t>(i)] = '0';
    }
}

void Format_Five_Digits(Edit_Text& text, int v) {
    text.fill(0);
    std::snprintf(text.data(), text.size(), "%5d", v);
    for (char& c : text) {
        if (c == ' ') c = '0';
    }
}

// Picks the prefix from the magnitude alone and puts the sign back on the mantissa. With w = 4,
// 1500 gives 'K' and "1.500", while -1500 gives "-1.50", because the sign uses one of the five
// characters.
char Format_Scaled(Edit_Text& text, double x, int w) {
    const double a = std::fabs(x);
    const double s = (x < 0) ? -1.0 : 1.0;
    char letter = '_';
    double mantissa = a;
    // Taken first, as zero would otherwise count as below 0.000001 and get 'u'.
    if (a == 0) {
        letter = '_';
        mantissa = 0;
    } else if (a < 0.000001) {
        letter = 'u';
        mantissa = a * 1000000;
    } else if (a < 0.001) {
        letter = 'm';
        mantissa = a * 1000;
    } else if (a >= 1000000) {
        letter = 'M';
        mantissa = a / 1000000;
    } else if (a >= 1000) {
        letter = 'K';
        mantissa = a / 1000;
    }
    text.fill(0);
    // snprintf cuts the text to w + 1 characters whatever the magnitude of the value.
    const int keep = std::min(w + 1, TEXT_CAPACITY);
    // Digits past the cut are dropped, not rounded: 1.23456 at w = 4 becomes "1.234".
    std::snprintf(text.data(), static_cast<std::size_t>(keep) + 1, "%1.5f", s * mantissa);
    return letter;
}

// Only the letter changes, not the text, so a step multiplies the parsed value by 1000, except M
// to u, which takes it from millions to millionths.
void Prefix_Up(char& letter) {
    switch (letter) {
        case 'u': letter = 'm'; break;
        case 'm': letter = '_'; break;
        case '_': letter = 'K'; break;
        case 'K': letter = 'M'; break;
        case 'M': letter = 'u'; break;
        default: letter = '_'; break;
    }
}

void Prefix_Down(char& letter) {
    switch (letter) {
        case 'M': letter = 'K'; break;
        case 'K': letter = '_'; break;
        case '_': letter = 'm'; break;
        case 'm': letter = 'u'; break;
        case 'u': letter = 'M'; break;
        default: letter = '_'; break;
    }
}

// Steps the character under the cursor or moves the cursor. On the first character UP runs from 0
// to 9, then '-', '.' and 0 again; DOWN runs the other way. The caller may hold p one step outside
// the field, and the key that moves it back in returns 0.
int Edit_Number(Edit_Text& text, int key, int& p, int last) {
    // Only a character of the text can be stepped; outside it (p = -1, p = last + 1, or a
    // text shorter than the field) a key only moves the cursor.
    const bool onCharacter = p >= 0 && p < Length(text);
    char* c = onCharacter ? &text[static_cast<std::size_t>(p)] : nullptr;
    switch (key) {
        case KEY_UP:
            if (c != nullptr) {
                char r;
                if (*c == '.') r = '0';
                else if (*c == '-') r = '.';
                else {
                    r = static_cast<char>(*c + 1);
                    if (r > '9') r = '-';
                }
                // A minus sign can only be stepped to on the first character, so further on UP
                // goes from 9 straight to the point.
                if (p > 0 && r == '-') r = '.';
                *c = r;
            }
            break;
        case KEY_DOWN:
            if (c != nullptr) {
                char r;
                if (*c == '.') r = '-';
                else if (*c == '-') r = '9';
                else {
                    r = static_cast<char>(*c - 1);
                    if (r < '0') r = '.';
                }
                if (p > 0 && r == '-') r = '9';
                *c = r;
            }
            break;
        case KEY_RIGHT:
        case KEY_LEFT:
            // Leaving a point makes it the only one: "1.5.0" with the cursor on the second point
            // becomes "105.0". This must come before p moves.
            if (c != nullptr && *c == '.') {
                for (int i = 0; i < Length(text); ++i) {
                    if (i != p && text[static_cast<std::size_t>(i)] == '.') text[static_cast<std::size_t>(i)] = '0';
                }
            }
            p += (key == KEY_RIGHT) ? 1 : -1;
            break;
        default:
            break;
    }
    // p is put back on the edge, so only the return value tells the caller that the cursor left.
    if (p < 0) {
        p = 0;
        return -1;
    }
    if (p > last) {
        p = last;
        return +1;
    }
    return 0;
}

int Edit_Digits(Edit_Text& text, int key, int& p, int n) {
    const bool onCharacter = p >= 0 && p < n && p < Length(text);
    char* c = onCharacter ? &text[static_cast<std::size_t>(p)] : nullptr;
    switch (key) {
        case KEY_UP:
            // There is no carry to the next digit. A character that is not a digit becomes '0'
            // here and '9' on DOWN.
            if (c != nullptr) *c = (Is_Digit(*c) && *c != '9') ? static_cast<char>(*c + 1) : '0';
            break;
        case KEY_DOWN:
            if (c != nullptr) *c = (Is_Digit(*c) && *c != '0') ? static_cast<char>(*c - 1) : '9';
            break;
        case KEY_RIGHT: ++p; break;
        case KEY_LEFT: --p; break;
        default: break;
    }
    if (p > n - 1) p = 0;
    if (p < 0) p = n - 1;
    return 0;
}

namespace {

// The value of digits with at most one point, correctly rounded.
double Parse_Fixed(std::string_view number) {
    double value = 0.0;
    (void)Read_Decimal(number, value, true);
    return value;
}

}  // namespace

// Reads as far as the text forms a number and drops the rest: "1.5.0" with 'K' stops at the second
// point and gives 1500.
double Parse_Scaled(std::string_view text, char letter) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // The longest run of digits with at most one decimal point.
    const std::size_t start = i;
    bool point = false;
    bool digit = false;
    while (i < text.size()) {
        if (Is_Digit(text[i])) {
            digit = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++i;
    }
    double value = 0.0;
    if (digit) {
        const std::string_view number = text.substr(start, i - start);
        value = Parse_Fixed(number);
    }
    if (negative) value = -value;
    switch (letter) {
        case 'K': return value * 1000;
        case 'M': return value * 1000000;
        case 'm': return value * 0.001;
        case 'u': return value * 0.000001;
        default: return value;
    }
}

int Parse_Int(std::string_view text) {
    const double v = std::trunc(Parse_Scaled(text, '_'));
    // Written as a negation so that a NaN would land here too. Both limits come before the cast,
    // which is undefined for a value outside the int range.
    if (!(v >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace m47
