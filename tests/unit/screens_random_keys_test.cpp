// Any record a file may hold, then any keys: the screens keep the line at 16 characters
// of text and never step outside a table or an edit text (run under the ASan preset, an
// out-of-bounds read or write fails here).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fake_host.h"
#include "panel/keys.h"
#include "panel/display.h"
#include "screen_test_support.h"
#include "setup/unit_setup.h"

namespace m47 {
namespace {

using test::Is_Display_Text;

constexpr int KEYS[] = {KEY_MEASURE, KEY_SETPOINT, KEY_RELAYS, KEY_OUTPUTS, KEY_MENUS, KEY_UP,
                        KEY_RIGHT,   KEY_DOWN,     KEY_LEFT,   KEY_OK,      KEY_UP,    KEY_RIGHT,
                        KEY_DOWN,    KEY_LEFT,     KEY_OK,     0};

TEST(ScreensWithAnyRecord, KeepTheLineReadable) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::Fake_Host host;
        test::Start_Fresh_Instrument(host);
        std::minstd_rand random(seed);
        UnitSetupRecord& u = host.in.setup.UnitSetup;
        for (std::uint8_t& byte : Record_Bytes(u)) byte = static_cast<std::uint8_t>(random() & 0xFF);
        u.lockout[0] = 0;  // keep the password screen out of the way
        Show_Display_Text(host, host.in, "", 0, 0, true);  // the measurement page is not what is tested
        for (int i = 0; i < 400; ++i) {
            const int key = KEYS[random() % std::size(KEYS)];
            Handle_Panel_Key(host, host.in, key);
            const std::string line(Display_Text(host.in.display));
            ASSERT_TRUE(Is_Display_Text(line)) << "seed " << seed << " key " << i << ": \"" << line << '"';
            const Display_State& d = host.in.display;
            ASSERT_GE(d.CursorColumn, 0);
            ASSERT_LE(d.CursorColumn, DISPLAY_COLUMNS);
            ASSERT_LE(d.CursorColumn + d.BlinkLength, DISPLAY_COLUMNS + 1) << "seed " << seed << ": \"" << line << '"';
        }
    }
}

}  // namespace
}  // namespace m47
