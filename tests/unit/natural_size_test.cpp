// The natural client size: measured from what the drawing functions draw at that size, the
// panel, the relay column, the terminal and the two output boxes lie apart and inside the
// margin, and one pixel less across or down breaks that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_host.h"
#include "panel/layout.h"
#include "panel/outputs.h"
#include "panel/pictures.h"
#include "shell/lifecycle.h"
#include "sim/terminal.h"

#ifdef M47_HAVE_RASTER
#include "raster/software_canvas.h"
#endif

namespace m47 {
namespace {

using test::Fake_Host;

// The metrics of the three fonts a recording canvas reports.
struct Recording_Metrics {
    // Call_Extent turns text calls into pixels with these, so they must equal what the canvas
    // reports; Draw_Parts hands the same three to its recorder.
    Font_Metrics large, small, standard;
};

// Builds a running total. An empty `a` is replaced by `b`, as the zero rectangle a total starts
// from would otherwise pull the corner (0,0) into the result. `b` is not tested for being empty.
Rect Union(const Rect& a, const Rect& b) {
    if (a.right <= a.left) return b;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The rectangle one recorded drawing call covers: a text call its cells in the font named
// by the call's style.
Rect Call_Extent(const std::string& call, const Recording_Metrics& m) {
    char kind[16] = {};
    int a = 0, b = 0, c = 0, d = 0;
    // Blits are tried first because a picture name stands before their numbers. `%*s` skips the
    // name and is not counted, so 4 means that all the numbers were read. They are x, y, width and
    // height: "blit RELAY_ON 732 96 35 51" covers 732,96 to 767,147.
    if (std::sscanf(call.c_str(), "blit %*s %d %d %d %d", &a, &b, &c, &d) == 4) return Rect{a, b, a + c, b + d};
    // Three conversions are enough, the kind and two numbers, because a text call has a quote
    // after its x and y. The width 15 leaves room for the terminator in `kind`.
    if (std::sscanf(call.c_str(), "%15s %d %d %d %d", kind, &a, &b, &c, &d) < 3) return Rect{};
    const std::string k = kind;
    // These kinds record left, top, right and bottom, not a size as a blit does.
    if (k == "fill" || k == "box" || k == "drawtext") return Rect{a, b, c, d};
    if (k == "text") {
        // The outermost quotes are taken, so an apostrophe inside the caption counts as one of its
        // characters.
        const std::size_t open = call.find('\''), close = call.rfind('\'');
        const int length = static_cast<int>(close - open - 1);
        // The style is written after the text. 'Relay #1' in a small font 8 wide gives 8 x 8 = 64
        // pixels.
        const Font_Metrics& f = call.find(" small ") != std::string::npos   ? m.small
                                : call.find(" large ") != std::string::npos ? m.large
                                                                            : m.standard;
        return Rect{a, b, a + length * f.averageCharWidth, b + f.height};
    }
    // Once a total is under way, Union stretches it to (0,0) for such a call, so a kind not listed
    // above shows up as a part that reaches the corner of the client area.
    return Rect{};
}

// What each part's drawing covers in a W x H client area.
struct Drawn_Parts {
    Rect panel, relays, terminal, box[2];
    std::vector<Rect> keys;
};

// Lays the instrument out in a client area of W x H, then draws one part at a time and measures
// what was recorded. The extents come from the drawing functions themselves, so a layout formula
// that disagrees with them is caught.
Drawn_Parts Draw_Parts(int W, int H, const Recording_Metrics& metrics) {
    Fake_Host host;
    // Without the style a text call does not name its font, and Call_Extent would measure it as
    // standard.
    host.canvas.withStyle = true;
    host.canvas.large = metrics.large;
    host.canvas.small = metrics.small;
    host.canvas.standard = metrics.standard;
    Panel_State& panel = host.in.panel;
    // Must be set before Layout_Panel, and from the same fonts as the canvas, or positions and
    // text extents would rest on different sizes.
    panel.metrics = Layout_Metrics{metrics.large.averageCharWidth, metrics.large.height,
                                   metrics.small.averageCharWidth, metrics.small.height};
    Layout_Panel(host, panel, W, H);
    // Measures the calls since the last clearing and then clears them, so that the next part
    // starts with an empty record.
    const auto extent = [&] {
        Rect r;
        for (const std::string& call : host.canvas.calls) r = Union(r, Call_Extent(call, metrics));
        host.canvas.calls.clear();
        return r;
    };
    Drawn_Parts parts;
    // Drops anything recorded during the layout, which would otherwise count towards the panel.
    host.canvas.calls.clear();
    Draw_Masked_Bitmap(host.canvas, panel.layout.PanelLeft, panel.layout.PanelTop, PIC_METER, PIC_METER_MASK);
    parts.panel = extent();
    // Relays are numbered from 1 to 4; slot 0 is only there to keep the index equal to the number.
    const int lit[5] = {1, 1, 1, 1, 1};
    Draw_Relay_Lamps(host, panel, lit);
    parts.relays = extent();
    host.in.setup.UnitSetup.serialOutput = 1;
    Draw_Terminal(host, panel, host.in.setup.UnitSetup, host.in.sim, panel.layout.TerminalLeft,
                  panel.layout.TerminalTop, PIC_TERMINAL, PIC_TERMINAL_MASK);
    parts.terminal = extent();
    Draw_Output_Meters(host, panel, 12.345, 20.0);
    int n = 0;
    // The boxes are kept apart instead of joined, and their calls stay in the record for the check
    // below. The limit on `n` guards the array, so the count can reveal a missing box but not a
    // third one.
    for (const std::string& call : host.canvas.calls) {
        if (call.rfind("box ", 0) == 0 && n < 2) parts.box[n++] = Call_Extent(call, metrics);
    }
    EXPECT_EQ(n, 2);
    // Every caption and current lies in its box.
    for (const std::string& call : host.canvas.calls) {
        // The box calls go through this check too; each passes because it lies within itself.
        const Rect r = Call_Extent(call, metrics);
        const bool inside = std::any_of(std::begin(parts.box), std::end(parts.box), [&](const Rect& b) {
            return r.left >= b.left && r.top >= b.top && r.right <= b.right && r.bottom <= b.bottom;
        });
        EXPECT_TRUE(inside) << call << " lies outside the output boxes at " << W << "x" << H;
    }
    for (const Key_Window_Spec& k : host.keyWindows) parts.keys.push_back(k.rect);
    return parts;
}

// A gap along one axis is enough, and a gap of exactly `gap` counts. With a gap of 10, a right
// edge at 100 is apart from a left edge at 110 but not from one at 109.
bool Apart(const Rect& a, const Rect& b, int gap) {
    return a.right + gap <= b.left || b.right + gap <= a.left || a.bottom + gap <= b.top || b.bottom + gap <= a.top;
}

// Whether the parts drawn lie apart and inside the margin; what does not, in `why`.
bool Fits(int W, int H, const Drawn_Parts& p, std::string& why) {
    const Rect parts[] = {p.panel, p.relays, p.terminal, p.box[0], p.box[1]};
    const char* names[] = {"panel", "relays", "terminal", "output 1", "output 2"};
    // Stops at the first part that does not fit, so `why` names one cause and is left as it was
    // when all fit.
    for (int i = 0; i < 5; ++i) {
        const Rect& a = parts[i];
        if (a.left < NATURAL_MARGIN || a.top < NATURAL_MARGIN || a.right > W - NATURAL_MARGIN ||
            a.bottom > H - NATURAL_MARGIN) {
            why = std::string(names[i]) + " reaches into the margin";
            return false;
        }
        // Starting after `i` compares each pair once.
        for (int j = i + 1; j < 5; ++j) {
            if (!Apart(a, parts[j], NATURAL_GAP)) {
                why = std::string(names[i]) + " and " + names[j] + " are not apart";
                return false;
            }
        }
    }
    return true;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct Fonts_Case {
    const char* name;
    Recording_Metrics metrics;
};

class NaturalSize : public testing::TestWithParam<Fonts_Case> {};

// Fitting at the natural size shows that it is large enough; failing at one pixel less in either
// direction shows that it is no larger than needed.
TEST_P(NaturalSize, PartsFitThereAndNotInOnePixelLess) {
    const Recording_Metrics& m = GetParam().metrics;
    const Layout_Metrics metrics{m.large.averageCharWidth, m.large.height, m.small.averageCharWidth, m.small.height};
    // These sizes must match the pictures the fake canvas draws, such as 35 x 51 for a lamp and
    // 128 x 108 for the terminal.
    const Client_Size natural = Natural_Client_Size(metrics, Layout_Pictures{529, 280, 35, 51, 128, 108});

    std::string why;
    const Drawn_Parts at = Draw_Parts(natural.width, natural.height, m);
    EXPECT_TRUE(Fits(natural.width, natural.height, at, why)) << natural.width << "x" << natural.height << ": " << why;
    // The keys lie on the panel picture.
    ASSERT_EQ(at.keys.size(), 8u);
    for (const Rect& k : at.keys) {
        EXPECT_TRUE(k.left >= at.panel.left && k.top >= at.panel.top && k.right <= at.panel.right &&
                    k.bottom <= at.panel.bottom)
            << "a key at " << k.left << "," << k.top << " lies off the panel";
    }
    // The parts are laid out and drawn again at the smaller size, so the checks inside Draw_Parts
    // must hold there as well: two boxes, with their texts inside.
    EXPECT_FALSE(Fits(natural.width - 1, natural.height, Draw_Parts(natural.width - 1, natural.height, m), why))
        << "one pixel narrower fits too";
    EXPECT_FALSE(Fits(natural.width, natural.height - 1, Draw_Parts(natural.width, natural.height - 1, m), why))
        << "one pixel lower fits too";
}

// The second set has unequal numbers for the large and small fonts, so a formula that swaps width
// and height cannot pass unnoticed as it could with 19 x 19 and 8 x 8.
INSTANTIATE_TEST_SUITE_P(
    Fonts, NaturalSize,
    testing::Values(Fonts_Case{"software_canvas", {{19, 19, 0}, {8, 8, 0}, {7, 16, 0}}},
                    Fonts_Case{"larger", {{24, 30, 0}, {11, 14, 0}, {9, 20, 0}}}),
    [](const testing::TestParamInfo<Fonts_Case>& p) { return std::string(p.param.name); });

#ifdef M47_HAVE_RASTER
// The instrument's entry point reads the fonts and pictures the software canvas has.
TEST(NaturalSize, TheSoftwareCanvasGivesTheSizeOfItsFontsAndPictures) {
    // One pixel is enough, as the canvas is used here for its font and picture sizes and not for
    // drawing.
    Framebuffer probe(1, 1, 0);
    Software_Canvas dc(probe, Embedded_Pictures());
    const Client_Size size = Instrument_Natural_Client_Size(dc);
    const Client_Size expected = Natural_Client_Size(Layout_Metrics{19, 19, 8, 8}, Layout_Pictures{529, 280, 35, 51, 128, 108});
    EXPECT_EQ(size.width, expected.width);
    EXPECT_EQ(size.height, expected.height);
}
#endif

}  // namespace
}  // namespace m47
