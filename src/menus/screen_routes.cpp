// Where the keys lead from each screen, found by driving the engine rather than written
// down, and the help text of a screen that puts it together with its table entry.
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "boundary/null_host.h"
#include "menus/engine.h"
#include "menus/firmware.h"
#include "menus/screen_help.h"
#include "panel/keys.h"

namespace m47 {

namespace {

struct Named_Key {
    int key;
    const char* name;
};

constexpr Named_Key FUNCTION_KEYS[] = {
    {KEY_MEASURE, "MEASURE"}, {KEY_SETPOINT, "SETPOINT"},   {KEY_RELAYS, "RELAYS"},
    {KEY_OUTPUTS, "OUTPUTS"}, {KEY_CALIBRATE, "CALIBRATE"}, {KEY_MENUS, "MENUS"},
};

// The keys tried on every screen: OK, the arrows and one function key (they all act alike
// inside the menus).
constexpr Named_Key SCREEN_KEYS[] = {
    {KEY_OK, "OK"}, {KEY_UP, "UP"}, {KEY_DOWN, "DOWN"}, {KEY_RIGHT, "RIGHT"}, {KEY_LEFT, "LEFT"}, {KEY_MEASURE, "a function key"},
};

// The walk stops at this many states; the menus have a few hundred.
constexpr std::size_t STATE_LIMIT = 20000;

std::string Shown_Line(const Firmware& fw) {
    std::string line(Display_Text(fw));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// What tells two moments on the menus apart for the keys' ways out: the screen and the
// choices the screens keep, but not the digits typed, which change where a key goes only on
// the password screen: there only whether they are the configured password counts.
using State_Key = std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, bool>;

bool Typed_Password_Is_Configured(const Firmware& fw) {
    return std::equal(fw.menus.PasswordEntry.begin(), fw.menus.PasswordEntry.begin() + 5, fw.setup.UnitSetup.password);
}

State_Key Key_Of(const Firmware& fw) {
    const Menu_State& m = fw.menus;
    const Calibration_State& c = fw.calibration;
    return {m.CurrentScreen,
            m.MenuChoice,
            m.EditField,
            m.PendingScreen,
            c.CalPoint2,
            c.CalDoPoint2,
            c.CalMeterMode,
            fw.systemScreens.LockoutFirstLine,
            fw.setup.UnitSetup.lockout[LOCKOUT_MASTER] != 0 ? 1 : 0,
            static_cast<int>(fw.diagnosticScreen.DiagState),
            fw.configScreens.Channel,                 // 14, 15, 16: OK goes on to channel B first
            fw.setpointScreens.UnitsMeasurement,      // 7: OK goes through the four measurements
            Typed_Password_Is_Configured(fw)};
}

std::vector<Screen_Route> Explore() {
    Null_Host host("/m47qv");  // the engine's screens, drawing nothing
    Firmware start;
    Set_Unit_Defaults(start);

    std::vector<Screen_Route> routes;
    std::set<std::tuple<int, std::string, int>> listed;  // (from, key, to)
    const auto add = [&](int from, const char* key, std::string line, int to) {
        if (listed.insert({from, key, to}).second) routes.push_back(Screen_Route{from, key, std::move(line), to});
    };

    std::deque<Firmware> queue;
    std::set<State_Key> seen;
    for (const Named_Key& k : FUNCTION_KEYS) {
        Firmware fw = start;
        Handle_Panel_Key(host, fw, k.key);
        if (fw.menus.InMenus == 0) continue;
        add(SCREEN_OUTSIDE, k.name, "", fw.menus.CurrentScreen);
        if (seen.insert(Key_Of(fw)).second) queue.push_back(fw);
    }
    while (!queue.empty() && seen.size() < STATE_LIMIT) {
        const Firmware here = queue.front();
        queue.pop_front();
        for (const Named_Key& k : SCREEN_KEYS) {
            Firmware fw = here;
            const std::string line = Shown_Line(fw);
            Handle_Panel_Key(host, fw, k.key);
            const int to = fw.menus.InMenus != 0 ? fw.menus.CurrentScreen : SCREEN_LEAVES;
            if (to != here.menus.CurrentScreen) add(here.menus.CurrentScreen, k.name, line, to);
            if (to != SCREEN_LEAVES && seen.insert(Key_Of(fw)).second) queue.push_back(fw);
        }
    }
    return routes;
}

std::string Target_Name(int to) {
    if (to == SCREEN_LEAVES) return "leaves the menus";
    const Screen_Help_Text* help = Find_Screen_Help(to);
    return "screen " + std::to_string(to) + " (" + (help != nullptr ? help->name : "?") + ")";
}

// The lines of a text, split at '\n'.
std::vector<std::string> Lines_Of(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

const std::vector<Screen_Route>& Screen_Routes() {
    static const std::vector<Screen_Route> routes = Explore();
    return routes;
}

std::string Screen_Help(int screen) {
    const Screen_Help_Text* help = Find_Screen_Help(screen);
    if (help == nullptr) return "Screen " + std::to_string(screen) + ": no such screen\n";
    std::string text = "Screen " + std::to_string(screen) + ": " + help->name + "\n";
    text += std::string("Shows: ") + help->shows + "\n";
    for (const std::string& line : Lines_Of(help->keys)) text += "  " + line + "\n";
    if (help->range[0] != '\0') text += std::string("Values: ") + help->range + "\n";
    // Where the keys lead, each target once per key, in the order the walk met them.
    std::map<std::string, std::vector<int>> leads;
    std::vector<std::string> order;
    for (const Screen_Route& r : Screen_Routes()) {
        if (r.from != screen) continue;
        if (leads.find(r.key) == leads.end()) order.push_back(r.key);
        leads[r.key].push_back(r.to);
    }
    for (const std::string& key : order) {
        std::string line = key + " leads to ";
        const std::vector<int>& targets = leads[key];
        for (std::size_t i = 0; i < targets.size(); ++i) line += (i == 0 ? "" : " or ") + Target_Name(targets[i]);
        text += line + "\n";
    }
    return text;
}

}  // namespace m47
