// Text conversions for the shells: the display's Windows-1252 bytes as UTF-8, UTF-8 text
// (a lesson's captions) in the fonts' code page, text made safe for a terminal, and a word
// quoted for a message, words laid out in lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace m47 {

inline constexpr std::size_t QUOTE_LIMIT = 40;

// Converts Windows-1252 text to UTF-8 (0xB0 gives the degree sign, 0xB5 the micro sign);
// the five bytes without a character in that code page give U+FFFD.
std::string Windows1252_To_Utf8(std::string_view text);

// Converts UTF-8 text to Windows-1252, for the fonts that draw it: a character the code
// page lacks, and every malformed byte, gives '?'.
std::string Utf8_To_Windows1252(std::string_view text);

// The same for text from a file someone else wrote (a lesson's caption, a notice that
// quotes it): control characters (C0, DEL, C1) also give '?', a tab a space.
std::string Utf8_To_Drawable(std::string_view text);

// UTF-8 text as it may go to a terminal: control characters (C0 but the tab, DEL, C1) and
// malformed bytes written as visible escapes ("\x1b"), so that text from a file someone
// else wrote cannot move the cursor, retitle the window or reach the clipboard. Everything
// else is kept as it is.
std::string Printable(std::string_view text);

// A word for a message, in quotes: at most its first QUOTE_LIMIT bytes, control characters
// as '?', and the length of what was left out.
std::string Quoted(std::string_view word);

// The words of `text` in lines of at most `columns` characters (a longer word is cut), at
// most `most` lines: how a caption is laid out under the panel.
std::vector<std::string> Wrap_Words(const std::string& text, std::size_t columns, std::size_t most);

}  // namespace m47
