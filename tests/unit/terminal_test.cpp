/*
 * Checks the drawing of the simulated serial terminal, first as a log of canvas calls and, where
 * the framebuffer host is built in, also as pixels. The fixture seeds four readings, and its Draw
 * empties the log, draws once and returns the calls of that drawing. TerminalFullRedraw decides
 * whether the picture is drawn along with the text, and a successful drawing clears it, so the
 * result of a Draw depends on the ones before it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "shell/instrument.h"
#include "sim/terminal.h"

#ifdef M47_HAVE_FRAMEBUFFER_HOST
#include "frame_test_host.h"
#include "raster_fixtures.h"
#endif

namespace m47 {
namespace {

using Calls = std::vector<std::string>;

// With 1024 x 700 the monitor is at (529, 407) and its text area is (544, 422)-(642, 485).
class Terminal : public ::testing::Test {
protected:
    void SetUp() override {
        test::Start_Fresh_Instrument(host);
        // Makes the log carry font, colours and background mode, which the expected strings below
        // contain.
        host.canvas.withStyle = true;
        Sim_State& s = host.in.sim;
        // Readings 1 to 4 become the lines A, a, B and b. The first, 5.52e-8, is 0.0552 in
        // millionths and is shown cut to 0.055.
        s.MeasValue[1] = 5.52e-8;
        s.MeasValue[2] = 24.94;
        s.MeasValue[3] = 1.818e7;
        s.MeasValue[4] = -3.0;
        UnitSetupRecord& u = host.in.setup.UnitSetup;
        // Gives line B another unit and prefix than line A, so that 1.818e7 reads 18.18Mo.
        u.measUnit[3] = 0;
        u.measPrefix[3] = 1;
    }
    Calls Draw() {
        host.canvas.calls.clear();
        Draw_Terminal(host, host.in.panel, host.in.setup.UnitSetup, host.in.sim, 529, 407, PIC_TERMINAL, PIC_TERMINAL_MASK);
        return host.canvas.calls;
    }
    // The area is filled before the text, and the four lines follow 8 pixels apart. Empty lines
    // are drawn as well, so the list has five calls whatever the text.
    static Calls Text_Area(const char* l1, const char* l2, const char* l3, const char* l4) {
        const std::string style = " small fg#ffffff bk#000000 opaque";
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
    // The picture goes down in three passes around its mask and must come before the text area,
    // which lies inside it and would otherwise be covered.
    Calls expected = {"blit TERMINAL 529 407 128 108 rop1" + colours, "blit TERMINAL_MASK 529 407 128 108 rop2" + colours,
                      "blit TERMINAL 529 407 128 108 rop1" + colours};
    const Calls blank = Text_Area("", "", "", "");  // serial output is off by default
    expected.insert(expected.end(), blank.begin(), blank.end());
    EXPECT_EQ(Draw(), expected);
    EXPECT_EQ(host.in.panel.TerminalFullRedraw, 0);

    EXPECT_EQ(Draw(), blank);
    // Colours and font are back at their defaults afterwards, so the next drawing on this canvas
    // does not inherit the terminal's.
    EXPECT_EQ(host.canvas.text, COLOR_BLACK);
    EXPECT_EQ(host.canvas.bk, COLOR_WHITE);
    EXPECT_EQ(host.canvas.font, Font::Default);
}

TEST_F(Terminal, SerialLinesWithTheAlarmMark) {
    host.in.setup.UnitSetup.serialOutput = 1;
    host.in.sim.MeasAlarm[2] = 1;
    host.in.panel.TerminalFullRedraw = 0;
    // The alarm on reading 2 replaces the space after its letter with '>'. The literals are split
    // after \xB0 because the C that follows would be read as another hex digit.
    EXPECT_EQ(Draw(), Text_Area("A 0.055\xB5S  ", "a>24.94\xB0" "C  ", "B 18.18Mo  ", "b -3.000\xB0" "C  "));

    host.in.sim.MeasAlarm[2] = 0;
    host.in.setup.UnitSetup.serialOutput = 0;
    EXPECT_EQ(Draw(), Text_Area("", "", "", ""));
}

TEST_F(Terminal, WithoutADeviceContextThePictureIsStillOwed) {
    host.noCanvas = true;
    EXPECT_EQ(Draw(), Calls{});
    // The flag is cleared only by a drawing that took place, so the next one with a canvas still
    // brings the picture.
    EXPECT_EQ(host.in.panel.TerminalFullRedraw, 1);
}

#ifdef M47_HAVE_FRAMEBUFFER_HOST

// Coordinates of the pixels that are not black, for frames that start out black.
std::set<std::pair<int, int>> Lit(const Framebuffer& frame) { return test::Pixels_Not(frame, 0x000000); }

// Each line of the terminal, drawn alone where the terminal draws it and in its font, is
// whole in the terminal's picture: inside the text area, and not covered by another line.
TEST_F(Terminal, FourWholeLinesThatDoNotOverlap) {
    host.in.setup.UnitSetup.serialOutput = 1;
    host.in.sim.MeasAlarm[2] = 1;  // the '>' mark too
    host.in.panel.TerminalFullRedraw = 0;
    const Calls calls = Draw();  // where and in which font each line is drawn
    Instrument drawn;
    // This host has an instrument of its own, but the drawing below is given the state of host.in,
    // so the pixels show the same text as the logged calls.
    test::Frame_Test_Host pixels(drawn, 1024, 700);
    Draw_Terminal(pixels, host.in.panel, host.in.setup.UnitSetup, host.in.sim, 529, 407, PIC_TERMINAL,
                  PIC_TERMINAL_MASK);
    const Rect area = host.in.panel.layout.TerminalTextRect;
    ASSERT_EQ(area.Width(), 98);
    ASSERT_EQ(area.Height(), 63);

    std::set<std::pair<int, int>> seen;
    int lines = 0;
    for (const std::string& call : calls) {
        if (call.rfind("drawtext ", 0) != 0) continue;
        Rect r;
        ASSERT_EQ(std::sscanf(call.c_str(), "drawtext %d %d %d %d", &r.left, &r.top, &r.right, &r.bottom), 4);
        const std::size_t open = call.find('\'');
        // The text runs from the first quote to the last, so a quote inside it would be kept.
        const std::string text = call.substr(open + 1, call.rfind('\'') - open - 1);
        const Font font = call.find(" small ") != std::string::npos   ? Font::Small
                          : call.find(" large ") != std::string::npos ? Font::Large
                                                                      : Font::Default;
        // The line alone on black, unclipped.
        Framebuffer alone(1024, 700, 0x000000);
        Software_Canvas dc(alone, Embedded_Pictures());
        dc.Select_Font(font);
        dc.Set_Text_Color(COLOR_WHITE);
        // Without a background only the strokes of the characters light up, which makes the lit
        // pixels exactly the shape of the line.
        dc.Set_Bk_Mode(Bk_Mode::Transparent);
        dc.Text_Out(r.left, r.top, text);
        const auto lit = Lit(alone);
        // An empty set would let the loop below pass without checking anything.
        ASSERT_FALSE(lit.empty()) << text;
        for (const auto& [x, y] : lit) {
            ASSERT_TRUE(x >= area.left && x < area.right && y >= area.top && y < area.bottom)
                << "line " << lines + 1 << " '" << text << "' reaches " << x << "," << y << " outside the text area";
            // Lines are drawn with an opaque background, so one that overlaps its neighbour would
            // leave black where a stroke should be white.
            ASSERT_EQ(pixels.Frame().At(x, y), 0xFFFFFFu)
                << "line " << lines + 1 << " '" << text << "' is covered at " << x << "," << y;
            // The insertion fails if an earlier line has already lit the same pixel.
            ASSERT_TRUE(seen.insert({x, y}).second) << "two lines share the pixel " << x << "," << y;
        }
        ++lines;
    }
    EXPECT_EQ(lines, 4);
}

#endif

}  // namespace
}  // namespace m47
