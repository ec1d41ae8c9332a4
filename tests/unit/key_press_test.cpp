// What the desktop app and the web page share about a key's press (shell/posix): the
// pointer holds a key down while it is on it and the command comes when the press ends on
// it, a double click gives none, a keyboard key holds its panel key until that same key
// comes up; and the timers on a real clock start and catch up as a window timer does.
#include <gtest/gtest.h>

#ifdef M47_HAVE_FRAMEBUFFER_HOST

#include <string>
#include <vector>

#include "frame_test_host.h"
#include "framebuffer/key_press.h"
#include "framebuffer/keyboard_map.h"
#include "memory_files.h"
#include "panel/keys.h"
#include "panel/layout.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "framebuffer/shell_clocks.h"

namespace m47 {
namespace {

constexpr Rect OK_RECT{100, 30, 180, 70};
constexpr Point ON_OK{140, 50};
constexpr Point OFF{5, 5};

// The key windows' pixels, to tell a key drawn held down from one at rest.
std::vector<std::uint32_t> Pixels(const Framebuffer_Host& host, int controlId) {
    const Rect r = host.Key_Rect(controlId);
    std::vector<std::uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) out.push_back(host.Frame().At(x, y));
    }
    return out;
}

class KeyPressTest : public testing::Test {
protected:
    void SetUp() override {
        in.panel.layout.ArrowLeft = 200;
        in.panel.layout.ArrowTop = 60;
        host.Create_Key_Window({KEY_OK, "OK Key", OK_RECT});
        host.Create_Key_Window({KEY_ARROWS, "Arrows", Rect{200, 60, 200 + ARROWS_SIZE, 60 + ARROWS_SIZE}});
        host.Update_Key_Window(KEY_OK);
        host.Update_Key_Window(KEY_ARROWS);
        okAtRest = Pixels(host, KEY_OK);
        host.Draw_Key(KEY_OK, true, ON_OK);
        okHeld = Pixels(host, KEY_OK);
        host.Draw_Key(KEY_OK, false, ON_OK);
        ASSERT_NE(okAtRest, okHeld);
    }
    bool Ok_Held() const { return Pixels(host, KEY_OK) == okHeld; }

    Instrument in;
    test::Frame_Test_Host host{in, 400, 300};
    Key_Press press{host};
    std::vector<std::uint32_t> okAtRest, okHeld;
};

TEST_F(KeyPressTest, ThePointersPressEndsInACommandOnlyOnItsKey) {
    // A step: 'd' down, 'D' a double click's down, 'm' move, 'u' up; at a point. Then
    // whether OK is drawn held down and the command the step gave (0 none).
    struct Step {
        char what;
        Point at;
        bool held;
        int command;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a click", {{'d', ON_OK, true, 0}, {'u', ON_OK, false, KEY_OK}}},
        {"pressed, then released off the key", {{'d', ON_OK, true, 0}, {'m', OFF, false, 0}, {'u', OFF, false, 0}}},
        {"off and back on before the release",
         {{'d', ON_OK, true, 0}, {'m', OFF, false, 0}, {'m', ON_OK, true, 0}, {'u', ON_OK, false, KEY_OK}}},
        {"the second press of a double click", {{'D', ON_OK, true, 0}, {'u', ON_OK, false, 0}}},
        {"pressed beside every key", {{'d', OFF, false, 0}, {'m', ON_OK, false, 0}, {'u', ON_OK, false, 0}}},
    };
    for (const Case& c : cases) {
        int step = 0;
        for (const Step& s : c.steps) {
            int command = 0;
            if (s.what == 'd' || s.what == 'D') press.Pointer_Down(s.at, s.what == 'D');
            if (s.what == 'm') press.Pointer_Move(s.at);
            if (s.what == 'u') command = press.Pointer_Up(s.at);
            EXPECT_EQ(Ok_Held(), s.held) << c.what << ", step " << step;
            EXPECT_EQ(command, s.command) << c.what << ", step " << step;
            ++step;
        }
        EXPECT_FALSE(press.Pointer_Held()) << c.what;
    }
}

TEST_F(KeyPressTest, AKeyboardKeyHoldsItsPanelKeyUntilItComesUp) {
    press.Keyboard_Down(Computer_Key::Enter);
    EXPECT_TRUE(Ok_Held());
    // Another key's release (the keypad's Enter presses OK too) ends nothing.
    EXPECT_EQ(press.Keyboard_Up(Computer_Key::Keypad_Enter), 0);
    EXPECT_TRUE(Ok_Held());
    EXPECT_EQ(press.Keyboard_Up(Computer_Key::Enter), KEY_OK);
    EXPECT_FALSE(Ok_Held());
    EXPECT_EQ(press.Keyboard_Up(Computer_Key::Enter), 0) << "a release without its press";

    // An arrow key holds the cluster down on its own arrow, for the hit test's command.
    in.panel.PressedArrowKey = 0;
    press.Keyboard_Down(Computer_Key::Down);
    EXPECT_EQ(in.panel.PressedArrowKey, KEY_DOWN);
    EXPECT_EQ(press.Keyboard_Up(Computer_Key::Down), KEY_ARROWS);

    // While the pointer holds a key, the keyboard's are not taken.
    press.Pointer_Down(ON_OK, false);
    press.Keyboard_Down(Computer_Key::F1);
    EXPECT_EQ(press.Keyboard_Up(Computer_Key::F1), 0);
    EXPECT_EQ(press.Pointer_Up(ON_OK), KEY_OK);
}

TEST(KeyboardMap, EveryPanelKeyHasAComputerKeyAndAName) {
    for (const int key : {KEY_MEASURE, KEY_SETPOINT, KEY_RELAYS, KEY_OUTPUTS, KEY_CALIBRATE, KEY_MENUS, KEY_UP,
                          KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_OK}) {
        int found = 0;
        for (const Keyboard_Key& k : Keyboard_Keys()) {
            if (k.key != key) continue;
            ++found;
            EXPECT_EQ(Find_Keyboard_Key(k.computerKey), &k);
            EXPECT_NE(std::string(k.name), "");
        }
        EXPECT_GE(found, 1) << key;
    }
}

TEST(RealTimeTimers, TheFirstTickEndsTheFirstSecondAndALongStopIsCut) {
    Instrument in;
    test::Frame_Test_Host host(in, 800, 600);
    test::Memory_File_System files;
    Instrument_Create(host, in, files);
    Real_Time_Timers timers;
    const std::uint64_t start = 5000;
    timers.Start(start);
    // As a window timer's first message, one period after it is set, the first second's
    // panel tick runs when a second has passed: not before.
    EXPECT_EQ(timers.Wait_Ms(in, start), 1000u);
    EXPECT_FALSE(timers.Catch_Up(host, in, start + 999 - TIMER_BLINK_MS));
    EXPECT_EQ(Instrument_Timer_Ms(in), 0);
    EXPECT_TRUE(timers.Catch_Up(host, in, start + 1000));
    EXPECT_EQ(Instrument_Timer_Ms(in), TIMER_BLINK_MS);
    EXPECT_GE(in.sim.CycleCountdown, 0) << "the first cycle ran";
    // After a long stop (a suspended machine, a hidden page) the timers go on from now,
    // having run at most the scheduler's horizon.
    EXPECT_TRUE(timers.Catch_Up(host, in, start + 1000 + 3'600'000));
    EXPECT_EQ(Instrument_Timer_Ms(in), TIMER_BLINK_MS + SCHEDULER_HORIZON_MS);
    EXPECT_EQ(timers.Wait_Ms(in, start + 1000 + 3'600'000 + SCHEDULER_HORIZON_MS + 1), 0u);
}

}  // namespace
}  // namespace m47

#endif
