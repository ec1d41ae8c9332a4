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

// Text from someone else's file on a terminal: nothing in it may act on the terminal (move
// the cursor, retitle the window, set the clipboard with OSC 52), whether it comes as C0,
// DEL, C1 in UTF-8, a raw C1 byte or an overlong form; tabs and characters stay as they are.
TEST(Text, ControlCharactersReachATerminalOnlyAsEscapes) {
    struct Case {
        const char* utf8;
        const char* printed;
    };
    for (const Case c : {
             Case{"\x1b]52;c;SGVsbG8=\x07", "\\x1b]52;c;SGVsbG8=\\x07"},  // OSC 52, ended by BEL
             Case{"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},                  // clear the screen, home
             Case{"ok\rfake", "ok\\x0dfake"},                             // a carriage return
             Case{"a\nb\x7f", "a\\x0ab\\x7f"},                            // a new line, DEL
             Case{"\xC2\x9B" "31m", "\\xc2\\x9b31m"},                     // C1 CSI in UTF-8
             Case{"\x9B" "31m", "\\x9b31m"},                              // a raw C1 byte
             Case{"\xC0\x9B", "\\xc0\\x9b"},                              // an overlong ESC
             Case{"tab\there, 25 \xC2\xB0" "C, 0.055 \xC2\xB5S \xE2\x82\xAC",
                  "tab\there, 25 \xC2\xB0" "C, 0.055 \xC2\xB5S \xE2\x82\xAC"},
         }) {
        EXPECT_EQ(Printable(c.utf8), c.printed) << c.printed;
    }
}

// The same text drawn by the fonts: control characters give '?', a tab a space.
TEST(Text, ControlCharactersAreDrawnAsQuestionMarks) {
    EXPECT_EQ(Utf8_To_Drawable("a\x1b[2Jb\tc\xC2\x9B" "d\x7f \xC2\xB5S"), "a?[2Jb c?d? \xB5S");
    EXPECT_EQ(Utf8_To_Windows1252("a\x1b" "b"), "a\x1b" "b") << "the plain conversion keeps them";
}

}  // namespace
}  // namespace m47
