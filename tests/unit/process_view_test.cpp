// The desktop app's Process panel and trend (shell/desktop/process_view.h): the slider's
// scale, the keyboard's way through the controls, what clicks and keys ask for, and the
// trend drawn from cycles whose readings reach the faults' extremes.
#include <gtest/gtest.h>

#ifdef M47_HAVE_DESKTOP_VIEW

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "process_view.h"
#include "raster/software_canvas.h"

namespace m47 {
namespace {

constexpr Rect AREA{801, 19, 801 + PROCESS_VIEW_WIDTH, 19 + 531};

Point Centre(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

const Process_View::Control& Find(const Process_View& v, Process_View::Control::Kind kind, int channel, int index = 0) {
    for (const auto& c : v.Controls()) {
        if (c.kind == kind && c.channel == channel && c.index == index) return c;
    }
    ADD_FAILURE() << "no such control";
    return v.Controls().front();
}

TEST(ProcessView, TheSliderIsLogarithmicAndClampsWhatItCannotShow) {
    EXPECT_DOUBLE_EQ(Slider_Resistivity(0.0), 1e-2);
    EXPECT_DOUBLE_EQ(Slider_Resistivity(1.0), 1e10);
    EXPECT_NEAR(Slider_Resistivity(0.5), 1e4, 1e-8);
    for (double f : {0.0, 0.1, 0.37, 0.5, 0.99, 1.0}) EXPECT_NEAR(Slider_Fraction(Slider_Resistivity(f)), f, 1e-12) << f;
    struct Case {
        double ohmCm;
        double fraction;
    };
    const Case cases[] = {{0.0, 0.0},   {-5.0, 0.0}, {std::nan(""), 0.0}, {1e-9, 0.0},
                          {1e15, 1.0}, {HUGE_VAL, 1.0}, {OPEN_CELL_RESISTIVITY, 1.0}, {SHORTED_CELL_RESISTIVITY, 0.0}};
    for (const Case& c : cases) EXPECT_EQ(Slider_Fraction(c.ohmCm), c.fraction) << c.ohmCm;
    EXPECT_EQ(Slider_Resistivity(std::nan("")), 1e-2);
    EXPECT_EQ(Slider_Resistivity(7.0), 1e10);
}

TEST(ProcessView, TabVisitsEveryControlOnceThenGivesTheKeysBack) {
    Process_View view(AREA);
    const Process_State process;
    bool handled = true;
    (void)view.Key(Panel_Key::Right, process, handled);
    EXPECT_FALSE(handled) << "without a focus the arrows are the instrument's";

    std::set<std::string> names;
    for (std::size_t i = 0; i < view.Controls().size(); ++i) {
        (void)view.Key(Panel_Key::Tab, process, handled);
        EXPECT_TRUE(handled);
        ASSERT_TRUE(view.Has_Focus());
        names.insert(view.Focused_Name());
    }
    EXPECT_EQ(names.size(), view.Controls().size()) << "two controls share a name or the focus stayed";
    (void)view.Key(Panel_Key::Tab, process, handled);
    EXPECT_FALSE(view.Has_Focus());
    (void)view.Key(Panel_Key::Back_Tab, process, handled);
    EXPECT_EQ(view.Focused_Name(), "span 8 h");
    (void)view.Key(Panel_Key::Escape, process, handled);
    EXPECT_FALSE(view.Has_Focus());
}

TEST(ProcessView, KeysAndClicksAskForTheChangesTheyShow) {
    Process_View view(AREA);
    Process_State process;
    bool handled = false;

    // The slider: Right is a quarter decade up, with the channel's ramp time.
    (void)view.Click(Centre(Find(view, Process_View::Control::Kind::Ramp, 1).rect), process);
    for (char c : std::string("12x0")) (void)view.Type(c);  // the x is no number's
    (void)view.Key(Panel_Key::Enter, process, handled);
    (void)view.Click(Centre(Find(view, Process_View::Control::Kind::Slider, 1).rect), process);
    EXPECT_EQ(view.Focused_Name(), "B slider");
    Panel_Action a = view.Key(Panel_Key::Right, process, handled);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Resistivity);
    EXPECT_EQ(a.channel, 1);
    EXPECT_NEAR(std::log10(a.value), std::log10(PROCESS_NOMINAL_RESISTIVITY) + 0.25, 1e-9);
    EXPECT_EQ(a.rampSeconds, 120.0);

    // A click on the slider: the value under the pointer.
    const Rect slider = Find(view, Process_View::Control::Kind::Slider, 0).rect;
    a = view.Click(Point{slider.left, slider.top + 2}, process);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Resistivity);
    EXPECT_DOUBLE_EQ(a.value, 1e-2);
    EXPECT_EQ(a.rampSeconds, 0.0);

    // Typing replaces the number shown; Enter asks for it, a malformed one is refused.
    (void)view.Click(Centre(Find(view, Process_View::Control::Kind::Temperature, 0).rect), process);
    for (char c : std::string("42.5")) EXPECT_TRUE(view.Type(c));
    a = view.Key(Panel_Key::Enter, process, handled);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Temperature);
    EXPECT_EQ(a.value, 42.5);
    for (char c : std::string("4e")) (void)view.Type(c);
    EXPECT_EQ(view.Key(Panel_Key::Enter, process, handled).kind, Panel_Action_Kind::Refused);

    // Buttons.
    a = view.Click(Centre(Find(view, Process_View::Control::Kind::Fault, 1, 2).rect), process);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Fault);
    EXPECT_EQ(a.fault, Process_Fault::Short);
    (void)view.Key(Panel_Key::Tab, process, handled);
    a = view.Key(Panel_Key::Space, process, handled);
    EXPECT_EQ(a.fault, Process_Fault::Temperature);
    a = view.Click(Centre(Find(view, Process_View::Control::Kind::Preset, 0, 3).rect), process);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Preset);
    EXPECT_EQ(a.preset, "salt-spike");
    (void)view.Click(Centre(Find(view, Process_View::Control::Kind::Span, 0, 1).rect), process);
    EXPECT_EQ(view.Span_Seconds(), 3600);
    // A click outside every control drops the focus.
    EXPECT_EQ(view.Click(Point{AREA.left + 2, AREA.top + 2}, process).kind, Panel_Action_Kind::None);
    EXPECT_FALSE(view.Has_Focus());
}

// Enter on a field whose text is no number of its range, or with a ramp field that is not:
// the action is a refusal with the field and the reason, never a change, and the fields
// show what they showed before (the live value; the ramp read last).
TEST(ProcessView, ARefusedNumberAsksForNoChangeAndSaysWhy) {
    struct Case {
        const char* ramp;   // typed into A's ramp field first (after 30 was read there)
        const char* field;  // then typed into this field, and Enter
        const char* text;
        const char* reason;
    };
    for (const Case c : {
             Case{"", "A value", "+5", "A resistivity: bad value '+5' (ohm-cm, 0.01..1e10)"},
             Case{"", "A value", "5-3", "A resistivity: bad value '5-3' (ohm-cm, 0.01..1e10)"},
             Case{"", "A value", "1e11", "A resistivity: bad value '1e11' (ohm-cm, 0.01..1e10)"},
             Case{"", "A temperature", "999", "A temperature: bad value '999' (degrees C, -50..250)"},
             Case{"", "A temperature", "", "A temperature: bad value '' (degrees C, -50..250)"},
             Case{"", "A ramp", "5-3", "A ramp: bad value '5-3' (seconds, 0..691200)"},
             Case{"", "A ramp", "1e6", "A ramp: bad value '1e6' (seconds, 0..691200)"},
             // A good value with a bad ramp field, not Entered: the ramp is refused.
             Case{"5-3", "A value", "1e5", "A ramp: bad value '5-3' (seconds, 0..691200)"},
             Case{"+5", "A temperature", "30", "A ramp: bad value '+5' (seconds, 0..691200)"},
         }) {
        SCOPED_TRACE(std::string(c.ramp) + ", " + c.field + " " + c.text);
        Process_View view(AREA);
        Process_State process;
        Set_Process_Resistivity(process, 0, 1e5, 0.0);
        Set_Process_Temperature(process, 0, 40.0, 0.0);
        Framebuffer frame(AREA.right, AREA.bottom, 0);
        Software_Canvas dc(frame, Embedded_Pictures());
        view.Draw(dc, process);
        bool handled = false;
        // Tab to the field (a click would also ask for it), clear it and type the text.
        const auto type = [&](const std::string& field, const std::string& text) {
            (void)view.Key(Panel_Key::Escape, process, handled);
            for (int i = 0; i < 4 && view.Focused_Name() != field; ++i) (void)view.Key(Panel_Key::Tab, process, handled);
            ASSERT_EQ(view.Focused_Name(), field);
            for (int i = 0; i < 12; ++i) (void)view.Key(Panel_Key::Backspace, process, handled);
            for (const char ch : text) EXPECT_TRUE(view.Type(ch));
        };
        type("A ramp", "30");
        ASSERT_EQ(view.Key(Panel_Key::Enter, process, handled).kind, Panel_Action_Kind::None);
        if (*c.ramp != '\0') type("A ramp", c.ramp);
        type(c.field, c.text);
        const Panel_Action a = view.Key(Panel_Key::Enter, process, handled);
        EXPECT_EQ(a.kind, Panel_Action_Kind::Refused);
        EXPECT_EQ(a.channel, 0);
        EXPECT_EQ(a.reason, c.reason);

        // Drawn again, the value and temperature fields show the process, and the ramp field
        // the 30 read before: Enter on each now asks for the live value with a 30 s ramp.
        view.Draw(dc, process);
        (void)view.Key(Panel_Key::Escape, process, handled);
        for (const auto& [kind, value] : {std::pair{Panel_Action_Kind::Resistivity, 1e5},
                                          std::pair{Panel_Action_Kind::Temperature, 40.0}}) {
            (void)view.Key(Panel_Key::Tab, process, handled);
            if (kind == Panel_Action_Kind::Resistivity) (void)view.Key(Panel_Key::Tab, process, handled);
            const Panel_Action again = view.Key(Panel_Key::Enter, process, handled);
            EXPECT_EQ(again.kind, kind);
            EXPECT_EQ(again.value, value);
            EXPECT_EQ(again.rampSeconds, 30.0);
        }
    }
}

// Cycles from the faults' extremes (and values no reading has: infinities, NaN, negative)
// are drawn inside the trend; relay 1, closed in the later half, shows only there.
TEST(ProcessView, TheTrendDrawsExtremeReadingsInsideItsRectangle) {
    Process_View view(AREA);
    const double values[] = {OPEN_CELL_RESISTIVITY, SHORTED_CELL_RESISTIVITY, 1e-15, HUGE_VAL, -HUGE_VAL,
                             std::numeric_limits<double>::quiet_NaN(), -3.0, 0.0, 1e300, 5.5e-8};
    for (int i = 0; i < 200; ++i) {
        Cycle_Sample s;
        s.calendarSeconds = 1'700'000'000 + 3 * i;
        for (int m = 1; m <= 4; ++m) s.value[m] = values[(i + m) % std::size(values)];
        s.current[1] = 4.0 + i % 17;
        s.current[2] = values[i % std::size(values)];
        s.relay[1] = i >= 100 ? 1 : 0;
        s.spSignal[1] = 1;
        s.spType[1] = 1;
        s.spValue[1] = (i % 2) ? HUGE_VAL : 5e-6;
        s.unit[1] = 1;
        view.Add_Sample(s);
    }
    Framebuffer frame(AREA.right + 10, AREA.bottom + 10, 0x123456);
    Software_Canvas dc(frame, Embedded_Pictures());
    view.Draw(dc, Process_State{});
    // The relay lanes span the trend's plot, the time axis of its rectangle.
    const Rect t = view.Trend().Layout().plot;
    ASSERT_TRUE(t.left >= view.Trend_Rect().left && t.right <= view.Trend_Rect().right);
    const std::uint32_t relayOn = Pixel_Of(Rgb(220, 30, 30));
    int left = t.right, right = t.left;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const bool inArea = x >= AREA.left && x < AREA.right && y >= AREA.top && y < AREA.bottom;
            ASSERT_EQ(frame.At(x, y) == 0x123456, !inArea) << x << "," << y;
            if (frame.At(x, y) == relayOn) {
                ASSERT_TRUE(x >= t.left && x < t.right && y >= t.top && y < t.bottom) << x << "," << y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // 200 cycles over 597 s in a 600 s window: relay 1 from the 100th on, the later half.
    EXPECT_GT(left, t.left + t.Width() / 2 - 4);
    EXPECT_GE(right, t.right - 4);
}

}  // namespace
}  // namespace m47

#endif
