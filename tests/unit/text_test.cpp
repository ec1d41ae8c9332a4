// The shells' text conversions between the fonts' code page and UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "shell/text.h"

namespace m47 {
namespace {

TEST(Text, EveryCharacterOfTheCodePageComesBackFromUtf8) {
    for (int b = 0x01; b <= 0xFF; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = Windows1252_To_Utf8(one);
        if (utf8 == "\xEF\xBF\xBD") continue;  // the five bytes without a character
        EXPECT_EQ(Utf8_To_Windows1252(utf8), one) << "byte " << b;
    }
}

TEST(Text, WhatTheCodePageLacksAndMalformedBytesBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    };
    for (const Case c : {
             Case{"25 \xC2\xB0" "C, 0.055 \xC2\xB5S", "25 \xB0" "C, 0.055 \xB5S"},
             Case{"\xE2\x82\xAC" "5", "\x80" "5"},          // the euro sign
             Case{"\xE2\x86\x92 next", "? next"},           // an arrow the code page lacks
             Case{"\xF0\x9F\x98\x80!", "?!"},               // a four-byte character
             Case{"a\xC3", "a?"},                           // cut short
             Case{"\x80\xBF", "??"},                        // continuation bytes alone
         }) {
        EXPECT_EQ(Utf8_To_Windows1252(c.utf8), c.cp1252) << c.utf8;
    }
}

}  // namespace
}  // namespace m47
