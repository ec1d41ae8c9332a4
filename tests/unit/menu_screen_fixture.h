// A fresh instrument with the defaults, reached through the panel keys the way a user
// reaches a screen, and the display line, cursor and blink to check after each key.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "menus/engine.h"
#include "menus/keys.h"
#include "panel/display.h"

namespace m47::test {

// The line as the display holds it: the text padded with blanks to 16 characters.
inline std::string Padded(std::string text) {
    text.resize(DISPLAY_COLUMNS, ' ');
    return text;
}

// A key sequence and what the display must show after it.
struct Line_Case {
    std::vector<int> keys;
    std::string line;  // padded to 16 characters before comparing
    int cursor;
    int blink;
};

class Menu_Screen_Test : public ::testing::Test {
protected:
    void SetUp() override { Start_Fresh_Instrument(host); }

    Instrument& in() { return The_Instrument(); }
    UnitSetupRecord& setup() { return in().setup.UnitSetup; }
    std::string Line() { return std::string(Display_Text()); }

    void Keys(const std::vector<int>& keys) {
        for (int k : keys) Handle_Panel_Key(host, k);
    }

    // The Menus key, then UP until the entry at `index` of the Menus list, then OK.
    void Open_Menu_Entry(int index) {
        Keys({KEY_MENUS});
        for (int i = 0; i < index; ++i) Keys({KEY_UP});
        Keys({KEY_OK});
    }

    // Types five digits on a password screen that shows "00000" with the cursor on the first
    // digit, then presses OK.
    void Type_Password(const char* digits) {
        for (int i = 0; i < 5; ++i) {
            for (int n = 0; n < digits[i] - '0'; ++n) Keys({KEY_UP});
            Keys({KEY_RIGHT});
        }
        Keys({KEY_OK});
    }

    // Opens the entry on a fresh instrument, presses the case's keys and checks the line.
    void Expect_Lines(int menuEntry, const std::vector<Line_Case>& cases) {
        for (const Line_Case& c : cases) {
            Start_Fresh_Instrument(host);
            Open_Menu_Entry(menuEntry);
            Keys(c.keys);
            const std::string where = "after " + Key_Names(c.keys);
            EXPECT_EQ(Line(), Padded(c.line)) << where;
            EXPECT_EQ(in().display.CursorColumn, c.cursor) << where << ": " << c.line;
            EXPECT_EQ(in().display.BlinkLength, c.blink) << where << ": " << c.line;
        }
    }

    // Whether the last line drawn cleared the display area first: the area is filled twice
    // then (clearing, then the new line's background), once otherwise.
    int Display_Fills_Of(const std::vector<int>& keys) {
        host.canvas.calls.clear();
        Keys(keys);
        int fills = 0;
        for (const std::string& call : host.canvas.calls) fills += call.rfind("fill ", 0) == 0 ? 1 : 0;
        return fills;
    }

    static std::string Key_Names(const std::vector<int>& keys) {
        static const char* const NAMES[] = {"MEASURE", "SETPOINT", "RELAYS", "OUTPUTS", "CALIBRATE", "MENUS",
                                            "ARROWS",  "UP",       "RIGHT",  "DOWN",    "LEFT",      "OK"};
        std::string s = "{";
        for (int k : keys) {
            if (s.size() > 1) s += ",";
            s += (k >= KEY_MEASURE && k <= KEY_OK) ? NAMES[k - KEY_MEASURE] : std::to_string(k);
        }
        return s + "}";
    }

    Fake_Host host;
};

}  // namespace m47::test
