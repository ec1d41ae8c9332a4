// The screens' help: every screen of the table has an entry that says something, entries
// name only screens that exist, and the ways between screens that Screen_Routes finds by
// driving the engine are the ones the screens take.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "menus/engine.h"
#include "menus/screen_help.h"

namespace m47 {
namespace {

bool Is_Screen(int n) {
    const std::vector<int> all = Screen_Numbers();
    return std::find(all.begin(), all.end(), n) != all.end();
}

TEST(Screen_Help, EveryScreenHasAnEntryThatSaysWhatItIs) {
    for (const int screen : Screen_Numbers()) {
        const Screen_Help_Text* help = Find_Screen_Help(screen);
        ASSERT_NE(help, nullptr) << "screen " << screen;
        EXPECT_GT(std::string(help->name).size(), 3u) << "screen " << screen << " has no name";
        EXPECT_GT(std::string(help->shows).size(), 10u) << "screen " << screen << " does not say what it shows";
        EXPECT_GT(std::string(help->keys).size(), 5u) << "screen " << screen << " does not say what its keys do";
    }
    for (const int missing : {-1, 28, 48, 53, 100, 301}) {
        EXPECT_EQ(Find_Screen_Help(missing), nullptr) << missing;
        EXPECT_EQ(Screen_Help(missing), "Screen " + std::to_string(missing) + ": no such screen\n");
    }
}

TEST(Screen_Help, EntriesNameOnlyScreensThatExist) {
    const std::regex mention(R"([Ss]creen (\d+))");
    for (const int screen : Screen_Numbers()) {
        const Screen_Help_Text* help = Find_Screen_Help(screen);
        for (const char* text : {help->name, help->shows, help->keys, help->range}) {
            const std::string s(text);
            for (auto it = std::sregex_iterator(s.begin(), s.end(), mention); it != std::sregex_iterator(); ++it) {
                EXPECT_TRUE(Is_Screen(std::stoi((*it)[1]))) << "screen " << screen << " names " << (*it)[0];
            }
        }
    }
}

TEST(Screen_Routes, LeadOnlyToScreensOfTheTableAndReachEveryScreenThatIsEverCurrent) {
    std::set<int> reached, left;
    for (const Screen_Route& r : Screen_Routes()) {
        left.insert(r.from);
        EXPECT_TRUE(r.from == SCREEN_OUTSIDE || Is_Screen(r.from)) << r.from;
        EXPECT_TRUE(r.to == SCREEN_LEAVES || Is_Screen(r.to)) << r.from << " " << r.key << " -> " << r.to;
        reached.insert(r.to);
    }
    // Screens that act and pass on at once are never current, so no key is seen to lead
    // there: leaving (0), the password change and the lockout's first steps (19, 26), the
    // function keys' router (52).
    const std::set<int> passing = {SCREEN_EXIT_MENUS, SCREEN_CHANGE_PASSWORD, SCREEN_SET_CLR_LOCKOUT, SCREEN_KEY_ROUTER};
    for (const int screen : Screen_Numbers()) {
        if (passing.count(screen) != 0) {
            EXPECT_EQ(reached.count(screen), 0u) << "screen " << screen << " was current";
        } else {
            EXPECT_EQ(reached.count(screen), 1u) << "no key leads to screen " << screen;
            EXPECT_EQ(left.count(screen), 1u) << "no key leads away from screen " << screen;
        }
    }
}

TEST(Screen_Routes, AreTheWaysTheScreensTake) {
    struct Case {
        int from;
        const char* key;
        int to;
    };
    const Case cases[] = {
        {SCREEN_OUTSIDE, "MENUS", SCREEN_MAIN_MENU},
        {SCREEN_OUTSIDE, "SETPOINT", SCREEN_SETPOINT_SIGNAL},
        {SCREEN_SETPOINT_VALUE, "OK", SCREEN_SETPOINT_RELAY},
        {SCREEN_SETPOINT_VALUE, "a function key", SCREEN_SAVE_CHANGES},
        {SCREEN_SETPOINT_OVERRANGE, "OK", SCREEN_SAVE_CHANGES},
        {SCREEN_AOUT_MAX, "OK", SCREEN_AOUT_ON_ERROR},
        {SCREEN_AOUT_MAX, "a function key", SCREEN_AOUT_ON_ERROR},
        {SCREEN_CAL_POINT2, "OK", SCREEN_CAL_REF2},
        {SCREEN_CAL_POINT2, "OK", SCREEN_SAVE_CHANGES},
        {SCREEN_CAL_REF2, "OK", SCREEN_CAL_READING},
        {SCREEN_MAIN_MENU, "OK", SCREEN_PASSWORD},  // Change Password and Set/Clr Lockout
        {SCREEN_PASSWORD, "OK", SCREEN_NEW_PASSWORD},
        {SCREEN_PASSWORD, "OK", SCREEN_LOCKOUT},
        {SCREEN_PASSWORD, "OK", SCREEN_LEAVES},  // a wrong password
        {SCREEN_SAVE_CHANGES, "OK", SCREEN_LEAVES},
        {SCREEN_MAIN_MENU, "a function key", SCREEN_LEAVES},
        {SCREEN_AVERAGING, "OK", SCREEN_SAVE_CHANGES},  // after channel B
        {SCREEN_MEAS_UNITS, "OK", SCREEN_SAVE_CHANGES},  // after the fourth measurement
    };
    const std::vector<Screen_Route>& routes = Screen_Routes();
    for (const Case& c : cases) {
        const bool found = std::any_of(routes.begin(), routes.end(), [&](const Screen_Route& r) {
            return r.from == c.from && r.key == std::string(c.key) && r.to == c.to;
        });
        EXPECT_TRUE(found) << c.from << " " << c.key << " -> " << c.to;
    }
    // The setpoint chain never jumps over a screen: OK from the signal goes to the value only.
    for (const Screen_Route& r : routes) {
        if (r.from == SCREEN_SETPOINT_SIGNAL && r.key == std::string("OK")) {
            EXPECT_EQ(r.to, SCREEN_SETPOINT_VALUE);
        }
    }
}

TEST(Screen_Help, TextGivesTheNameTheKeysAndWhereTheyLead) {
    const std::string text = Screen_Help(SCREEN_SETPOINT_VALUE);
    EXPECT_EQ(text.rfind("Screen 8: Setpoint value\n", 0), 0u) << text;
    EXPECT_NE(text.find("Shows: "), std::string::npos) << text;
    EXPECT_NE(text.find("OK leads to screen 9 (Setpoint relay)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a function key leads to screen 1 (Save Changes)\n"), std::string::npos) << text;
    const std::string password = Screen_Help(SCREEN_PASSWORD);
    EXPECT_NE(password.find("OK leads to "), std::string::npos) << password;
    EXPECT_NE(password.find("screen 20 (New password)"), std::string::npos) << password;
    EXPECT_NE(password.find("leaves the menus"), std::string::npos) << password;
}

}  // namespace
}  // namespace m47
