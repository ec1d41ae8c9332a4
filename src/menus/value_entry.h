// Entering numbers with four arrow keys: formatting a stored value as an edit text,
// stepping the character under the cursor, moving the cursor, stepping the prefix letter,
// and parsing the edited text back.
#pragma once

#include <array>
#include <string_view>

namespace m47 {

// An edit text: at most 11 characters and a terminator. Every operation here keeps the
// terminator in place, whatever value it formats.
using Edit_Text = std::array<char, 12>;

inline std::string_view View(const Edit_Text& t) { return std::string_view(t.data()); }
void Set_Edit_Text(Edit_Text& t, std::string_view s);

// v right-aligned in at least w characters, then every space among the first w + 1 turned into '0'.
void Format_Padded_Int(Edit_Text& text, int v, int w);
// v right-aligned in 5 characters with the spaces turned into '0'.
void Format_Five_Digits(Edit_Text& text, int v);
// The mantissa of x in w + 1 characters ("%1.5f", cut); returns the prefix letter u m _ K M.
char Format_Scaled(Edit_Text& text, double x, int w);
// Steps the prefix letter cyclically u < m < _ < K < M; any other letter becomes '_'.
void Prefix_Up(char& letter);
void Prefix_Down(char& letter);
// One arrow key on a number field whose last position is last; returns -1 or +1 when the
// cursor leaves the field on the left or right, else 0.
int Edit_Number(Edit_Text& text, int key, int& position, int last);
// One arrow key on a field of n digits; the cursor wraps over the digits. Returns 0.
int Edit_Digits(Edit_Text& text, int key, int& position, int n);
// The number at the start of the text, times the prefix letter's multiplier; 0 when unreadable.
double Parse_Scaled(std::string_view text, char letter);
// The same for integer fields: no prefix, truncated toward zero, saturated to the int range.
int Parse_Int(std::string_view text);

}  // namespace m47
