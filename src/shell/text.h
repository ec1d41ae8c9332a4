// Text conversions for the shells: the display's Windows-1252 bytes as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace m47 {

// Converts Windows-1252 text to UTF-8 (0xB0 gives the degree sign, 0xB5 the micro sign);
// the five bytes without a character in that code page give U+FFFD.
std::string Windows1252_To_Utf8(std::string_view text);

}  // namespace m47
