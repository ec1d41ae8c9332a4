// Tables of key sequences for the menu screens: each case starts a fresh instrument,
// optionally changes the record, presses its keys and compares the display line, the
// cursor column and the blink length.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fake_host.h"
#include "shell/instrument.h"
#include "panel/keys.h"
#include "panel/display.h"

namespace m47::test {

inline constexpr int UP = KEY_UP;
inline constexpr int RT = KEY_RIGHT;
inline constexpr int DN = KEY_DOWN;
inline constexpr int LT = KEY_LEFT;
inline constexpr int OK = KEY_OK;

struct Shown {
    std::string line;
    int cursor;
    int blink;
    bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << '"' << s.line << "\" cursor=" << s.cursor << " blink=" << s.blink;
}

// The live record and the engine's current screen, as the screen tests read them.
inline UnitSetupRecord& Record(Fake_Host& host) { return host.in.setup.UnitSetup; }
inline int Current_Screen(const Fake_Host& host) { return host.in.menus.CurrentScreen; }

inline const Shown SAVE_CHANGES{"Save Changes Yes", 14, 3};

// Whether a display line is 16 characters the display can show: printable ASCII, the
// degree sign and the micro sign.
inline bool Is_Display_Text(const std::string& line) {
    if (line.size() != DISPLAY_COLUMNS) return false;
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (!(b >= 0x20 && b < 0x7F) && b != 0xB0 && b != 0xB5) return false;
    }
    return true;
}

// The display pads every line to 16 characters; expected lines are written without the
// padding.
inline Shown Padded(Shown s) {
    if (s.line.size() < DISPLAY_COLUMNS) s.line.resize(DISPLAY_COLUMNS, ' ');
    return s;
}

inline Shown Now_Shown(const Fake_Host& host) {
    const Display_State& d = host.in.display;
    return Shown{std::string(Display_Text(d)), d.CursorColumn, d.BlinkLength};
}

using Record_Setup = void (*)(UnitSetupRecord&);

struct Screen_Case {
    const char* what;
    std::vector<int> keys;  // pressed after the screen's way in
    Shown expected;
    Record_Setup setup = nullptr;
};

inline void Press_All(Fake_Host& host, const std::vector<int>& keys) {
    for (int k : keys) Handle_Panel_Key(host, host.in, k);
}

// A fresh instrument with the defaults, the record changed by setup, the way in pressed.
inline void Start_With(Fake_Host& host, Record_Setup setup, const std::vector<int>& wayIn) {
    Start_Fresh_Instrument(host);
    if (setup) setup(host.in.setup.UnitSetup);
    Press_All(host, wayIn);
}

inline void Run_Screen_Cases(const std::vector<int>& wayIn, const std::vector<Screen_Case>& cases) {
    for (const Screen_Case& c : cases) {
        Fake_Host host;
        Start_With(host, c.setup, wayIn);
        Press_All(host, c.keys);
        EXPECT_EQ(Now_Shown(host), Padded(c.expected)) << c.what;
    }
}

// The way into the entry at `index` of the Menus list: the Menus key, UP to it, OK.
inline std::vector<int> Menus_Entry(int index) {
    std::vector<int> keys{KEY_MENUS};
    keys.insert(keys.end(), static_cast<std::size_t>(index), UP);
    keys.push_back(OK);
    return keys;
}

// Typing five digits on a password screen that shows "00000" with the cursor on the first
// digit: UP to each digit, RIGHT to the next one, then OK.
inline std::vector<int> Password_Keys(const char* digits) {
    std::vector<int> keys;
    for (int i = 0; i < 5; ++i) {
        keys.insert(keys.end(), static_cast<std::size_t>(digits[i] - '0'), UP);
        keys.push_back(RT);
    }
    keys.push_back(OK);
    return keys;
}

// How often the keys fill the display area: twice for a line drawn with clear first (the
// clearing, then the line's background), once for a line drawn over the old one, never
// when nothing is drawn.
inline int Display_Fills(Fake_Host& host, const std::vector<int>& keys) {
    host.canvas.calls.clear();
    Press_All(host, keys);
    int fills = 0;
    for (const std::string& call : host.canvas.calls) fills += call.rfind("fill ", 0) == 0 ? 1 : 0;
    return fills;
}

// The display of the Fake_Host named `host` in the calling scope.
#define EXPECT_SHOWN(line, cursor, blink) \
    EXPECT_EQ(::m47::test::Now_Shown(host), ::m47::test::Padded(::m47::test::Shown{line, cursor, blink}))

}  // namespace m47::test
