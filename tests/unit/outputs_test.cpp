/*
 * Checks the drawing of relay lamps, output meters and masked bitmaps by comparing the recorded
 * canvas calls as text, so position, order, font and colour all count. Each test starts from a
 * fresh instrument and empties the record after a drawing step, which lets it see what the next
 * step adds. The lamp tests also depend on the panel's memory of the last state drawn, where -1
 * stands for not drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_host.h"
#include "shell/instrument.h"
#include "panel/pictures.h"
#include "panel/outputs.h"

namespace m47 {
namespace {

using Calls = std::vector<std::string>;

class Outputs : public ::testing::Test {
protected:
    void SetUp() override {
        test::Start_Fresh_Instrument(host);
        // Adds font, colours and background mode to the recorded calls; the expected strings below
        // contain them.
        host.canvas.withStyle = true;
    }
    // Empties the record as it hands it over, so two calls in a row never return the same drawing
    // twice.
    Calls Take_Calls() {
        Calls c = host.canvas.calls;
        host.canvas.calls.clear();
        return c;
    }
    // Drawing code must put back what it changed on the canvas, or the next part would be drawn in
    // its colours or font.
    void Expect_Canvas_Restored() {
        EXPECT_EQ(host.canvas.font, Font::Default);
        EXPECT_EQ(host.canvas.text, COLOR_BLACK);
        EXPECT_EQ(host.canvas.bk, COLOR_WHITE);
        EXPECT_EQ(host.canvas.mode, Bk_Mode::Opaque);
    }
    test::Fake_Host host;
};

// The caption and the three blits of one lamp; with 1024 x 700 the relay column starts at
// (713, 77), and each relay is 19 + trunc(1.4 x 51) = 90 pixels below the one before.
Calls Lamp_Calls(int relay, const char* picture) {
    // Relay 2 has its caption at 77 + 90 = 167 and its picture 19 lower, at 186.
    const int y = 77 + (relay - 1) * 90;
    const std::string at = " 732 " + std::to_string(y + 19) + " 35 51 rop";
    const std::string colours = " fg#000000 bk#ffffff";  // the mask's bits expand to black and white
    // The caption comes first, then picture, mask and picture again. The order of the blits
    // matters, as each works on the pixels the one before left.
    return {
        "text 713 " + std::to_string(y) + " 'Relay #" + std::to_string(relay) + "' small fg#0000ff bk#ffffff transparent",
        std::string("blit ") + picture + at + "1" + colours,
        "blit RELAY_MASK" + at + "2" + colours,
        std::string("blit ") + picture + at + "1" + colours,
    };
}

Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A lamp is drawn when its state differs from the one remembered. The second update changes
// nothing and must draw nothing; the third changes relays 3 and 4 and must leave 1 and 2 alone.
TEST_F(Outputs, TheFirstUpdateDrawsEveryLampThenOnlyChangedOnes) {
    Sim_State& s = host.in.sim;
    s.RelayState[1] = 1; s.RelayState[2] = 0; s.RelayState[3] = 0; s.RelayState[4] = 1;
    Draw_Relay_Lamps(host, host.in.panel, host.in.sim.RelayState);
    EXPECT_EQ(Take_Calls(), Join({Lamp_Calls(1, "RELAY_ON"), Lamp_Calls(2, "RELAY_OFF"), Lamp_Calls(3, "RELAY_OFF"),
                                  Lamp_Calls(4, "RELAY_ON")}));
    Expect_Canvas_Restored();

    Draw_Relay_Lamps(host, host.in.panel, host.in.sim.RelayState);
    EXPECT_EQ(Take_Calls(), Calls{});

    s.RelayState[3] = 1;
    s.RelayState[4] = 0;
    Draw_Relay_Lamps(host, host.in.panel, host.in.sim.RelayState);
    EXPECT_EQ(Take_Calls(), Join({Lamp_Calls(3, "RELAY_ON"), Lamp_Calls(4, "RELAY_OFF")}));

    // Forgetting one lamp brings back that lamp alone, although its state has not changed.
    host.in.panel.RelayLastDrawn[2] = -1;  // as a repaint leaves it
    Draw_Relay_Lamps(host, host.in.panel, host.in.sim.RelayState);
    EXPECT_EQ(Take_Calls(), Lamp_Calls(2, "RELAY_OFF"));
}

TEST_F(Outputs, AnyNonzeroStateLightsTheLamp) {
    for (int& r : host.in.sim.RelayState) r = 5;
    Draw_Relay_Lamps(host, host.in.panel, host.in.sim.RelayState);
    const Calls calls = Take_Calls();
    // Four lamps of four calls each. Index 13 is 3 x 4 + 1, the first blit of relay 4, so the size
    // has to be certain before it is read.
    ASSERT_EQ(calls.size(), 16u);
    EXPECT_EQ(calls[13], Lamp_Calls(4, "RELAY_ON")[1]);
}

// Relay 2 loses its three blits, the mask included, which leaves 16 - 3 = 13 calls. The other
// relays must be on in a fresh instrument, or they would lack their picture too.
TEST_F(Outputs, AMissingLampPictureLeavesTheCaption) {
    host.canvas.missingPictures = {"RELAY_OFF"};
    host.in.sim.RelayState[2] = 0;
    Draw_Relay_Lamps(host, host.in.panel, host.in.sim.RelayState);
    const Calls calls = Take_Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Lamp_Calls(2, "RELAY_OFF")[0]), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Lamp_Calls(2, "RELAY_OFF")[1]), 0);
    EXPECT_EQ(calls.size(), 13u);
}

// A lamp may be remembered as drawn only if it was; otherwise the second update, with a canvas
// again, would skip it and the lamp would stay blank.
TEST_F(Outputs, WithoutADeviceContextNothingCountsAsDrawn) {
    host.noCanvas = true;
    Draw_Relay_Lamps(host, host.in.panel, host.in.sim.RelayState);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(host.in.panel.RelayLastDrawn[r], -1);
    host.noCanvas = false;
    Draw_Relay_Lamps(host, host.in.panel, host.in.sim.RelayState);
    EXPECT_EQ(Take_Calls().size(), 16u);
}

TEST_F(Outputs, MeterBoxesShowTheCurrentsWithThreeDecimals) {
    // Meter 1 at (128, 423), meter 2 at (128 + 22 x 8, 423); boxes of 10 x 3 small cells.
    struct Case { double c1; double c2; const char* t1; const char* t2; };
    // 4.0 is padded to six characters so that the decimal points line up, and 7.12345 is cut to
    // three decimals.
    for (const Case& c : {Case{4.0, 12.5, " 4.000 mA", "12.500 mA"}, Case{20.0, 7.12345, "20.000 mA", " 7.123 mA"}}) {
        Draw_Output_Meters(host, host.in.panel, c.c1, c.c2);
        // A box is 10 x 8 = 80 wide and 3 x 8 = 24 high. The texts are set in by 4 pixels, with
        // the current one row of 8 below the caption.
        const Calls expected = {
            "box 128 423 208 447 #000000 #ffff00 w1",
            "text 132 427 'Ouput #1' small fg#ffffff bk#000000 opaque",
            std::string("text 132 435 '") + c.t1 + "' small fg#ff0000 bk#000000 opaque",
            "box 304 423 384 447 #000000 #ffff00 w1",
            "text 308 427 'Ouput #2' small fg#ffffff bk#000000 opaque",
            std::string("text 308 435 '") + c.t2 + "' small fg#ff0000 bk#000000 opaque",
        };
        EXPECT_EQ(Take_Calls(), expected);
        Expect_Canvas_Restored();
    }
}

// XOR with the picture, AND with the mask, then XOR again: where the mask is white the two XORs
// cancel and the background stays; where it is black the AND clears the pixel and the last XOR
// leaves the picture.
TEST_F(Outputs, MaskedBitmapIsPictureXorMaskAndPictureXorWithColoursRestored) {
    // Colours other than the defaults, so that restoring them can be told from resetting to black
    // and white.
    host.canvas.text = COLOR_RED;
    host.canvas.bk = COLOR_BLUE;
    const std::string colours = " fg#000000 bk#ffffff";
    const Calls own_size = {"blit TERMINAL 10 20 128 108 rop1" + colours, "blit TERMINAL_MASK 10 20 128 108 rop2" + colours,
                            "blit TERMINAL 10 20 128 108 rop1" + colours};
    Draw_Masked_Bitmap(host.canvas, 10, 20, PIC_TERMINAL, PIC_TERMINAL_MASK);
    EXPECT_EQ(Take_Calls(), own_size);
    EXPECT_EQ(host.canvas.text, COLOR_RED);
    EXPECT_EQ(host.canvas.bk, COLOR_BLUE);

    // The form with a size passes 30 x 40 to all three blits; picture and mask must be scaled
    // alike to stay aligned.
    Draw_Masked_Bitmap(host.canvas, 10, 20, 30, 40, PIC_TERMINAL, PIC_TERMINAL_MASK);
    EXPECT_EQ(Take_Calls(), (Calls{"blit TERMINAL 10 20 30 40 rop1" + colours, "blit TERMINAL_MASK 10 20 30 40 rop2" + colours,
                                   "blit TERMINAL 10 20 30 40 rop1" + colours}));

    // Without the picture the mask is not drawn either: no black shadow.
    host.canvas.missingPictures = {"TERMINAL"};
    Draw_Masked_Bitmap(host.canvas, 10, 20, PIC_TERMINAL, PIC_TERMINAL_MASK);
    Draw_Masked_Bitmap(host.canvas, 10, 20, 30, 40, PIC_TERMINAL, PIC_TERMINAL_MASK);
    EXPECT_EQ(Take_Calls(), Calls{});
}

}  // namespace
}  // namespace m47
