// What every numbered screen is for, in words a technician reads: its name, what its line
// shows, what the keys do there and the range of the value it sets. The entries sit in the
// screen table itself (screen_table.cpp), one per handler, so a screen cannot be added
// without one. Where OK and the other keys lead is not written down: Screen_Routes finds
// it by driving the engine, so the help says what the screens really do.
#pragma once

#include <string>
#include <vector>

namespace m47 {

struct Screen_Help_Text {
    const char* name;   // a few words: "Setpoint value"
    const char* shows;  // what the line shows
    const char* keys;   // what the keys do, one "KEY: effect" a line
    const char* range;  // the values it sets and their unit; "" when it sets none
};

// The help of a screen of the table, or nullptr for a number that is no screen.
const Screen_Help_Text* Find_Screen_Help(int screen);

// One way from a screen: the key, the line shown when it was pressed, and where it led.
// `to` is the screen current afterwards, or SCREEN_LEAVES when the menus closed.
inline constexpr int SCREEN_LEAVES = -1;
// `from` is SCREEN_OUTSIDE for a key pressed outside the menus.
inline constexpr int SCREEN_OUTSIDE = -2;
struct Screen_Route {
    int from;
    const char* key;  // "OK", "UP", "DOWN", "RIGHT", "LEFT", a function key's name
    std::string line; // the display line when the key was pressed (trailing blanks cut)
    int to;
};

// Every way between screens that the engine takes from a first start with the defaults:
// each function key from outside the menus, then every key on every screen reached, breadth
// first on a scratch copy of the firmware with a host that draws nothing. A route is listed
// once for each (from, key, to). Computed once and kept.
const std::vector<Screen_Route>& Screen_Routes();

// The help of a screen as text for a "This screen" window: "Screen N: name", then what it
// shows, the keys, the range and where OK and the other keys lead (from Screen_Routes), a
// line each. For a number that is no screen, one line saying so.
std::string Screen_Help(int screen);

}  // namespace m47
