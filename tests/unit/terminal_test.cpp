#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "shell/instrument.h"
#include "sim/terminal.h"

namespace m47 {
namespace {

using Calls = std::vector<std::string>;

// With 1024 x 700 the monitor is at (529, 407) and its text area is (544, 422)-(642, 485).
class Terminal : public ::testing::Test {
protected:
    void SetUp() override {
        test::Start_Fresh_Instrument(host);
        host.canvas.withStyle = true;
        Sim_State& s = host.in.sim;
        s.MeasValue[1] = 5.52e-8;
        s.MeasValue[2] = 24.94;
        s.MeasValue[3] = 1.818e7;
        s.MeasValue[4] = -3.0;
        UnitSetupRecord& u = host.in.setup.UnitSetup;
        u.measUnit[3] = 0;
        u.measPrefix[3] = 1;
    }
    Calls Draw() {
        host.canvas.calls.clear();
        Draw_Terminal(host, host.in.panel, host.in.setup.UnitSetup, host.in.sim, 529, 407, PIC_TERMINAL, PIC_TERMINAL_MASK);
        return host.canvas.calls;
    }
    static Calls Text_Area(const char* l1, const char* l2, const char* l3, const char* l4) {
        const std::string style = " default fg#ffffff bk#000000 opaque";
        return {
            "fill 544 422 642 485 #000000",
            std::string("drawtext 544 422 642 485 '") + l1 + "'" + style,
            std::string("drawtext 544 430 642 485 '") + l2 + "'" + style,
            std::string("drawtext 544 438 642 485 '") + l3 + "'" + style,
            std::string("drawtext 544 446 642 485 '") + l4 + "'" + style,
        };
    }
    test::Fake_Host host;
};

TEST_F(Terminal, ThePictureOnlyWhenAskedForAndTheTextAreaEveryTime) {
    ASSERT_EQ(host.in.panel.TerminalFullRedraw, 1);  // set by the layout
    const std::string colours = " fg#000000 bk#ffffff";
    Calls expected = {"blit TERMINAL 529 407 128 108 rop1" + colours, "blit TERMINAL_MASK 529 407 128 108 rop2" + colours,
                      "blit TERMINAL 529 407 128 108 rop1" + colours};
    const Calls blank = Text_Area("", "", "", "");  // serial output is off by default
    expected.insert(expected.end(), blank.begin(), blank.end());
    EXPECT_EQ(Draw(), expected);
    EXPECT_EQ(host.in.panel.TerminalFullRedraw, 0);

    EXPECT_EQ(Draw(), blank);
    EXPECT_EQ(host.canvas.text, COLOR_BLACK);
    EXPECT_EQ(host.canvas.bk, COLOR_WHITE);
}

TEST_F(Terminal, SerialLinesWithTheAlarmMark) {
    host.in.setup.UnitSetup.serialOutput = 1;
    host.in.sim.MeasAlarm[2] = 1;
    host.in.panel.TerminalFullRedraw = 0;
    EXPECT_EQ(Draw(), Text_Area("A 0.055\xB5S  ", "a>24.94\xB0" "C  ", "B 18.18Mo  ", "b -3.000\xB0" "C  "));

    host.in.sim.MeasAlarm[2] = 0;
    host.in.setup.UnitSetup.serialOutput = 0;
    EXPECT_EQ(Draw(), Text_Area("", "", "", ""));
}

TEST_F(Terminal, WithoutADeviceContextThePictureIsStillOwed) {
    host.noCanvas = true;
    EXPECT_EQ(Draw(), Calls{});
    EXPECT_EQ(host.in.panel.TerminalFullRedraw, 1);
}

}  // namespace
}  // namespace m47
