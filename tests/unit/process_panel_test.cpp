// The workbench's Process panel (src/workbench/process_panel.h): the slider's scale, the
// keyboard's way through the controls, what clicks and keys ask for, the number fields as
// text fields (selection, caret, Enter, Escape, live values that never overwrite an edit),
// the unit of the value, the read-only panel of a replay, and the trend drawn from cycles
// whose readings reach the faults' extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "workbench/process_panel.h"

#ifdef M47_HAVE_RASTER
#include "raster/software_canvas.h"
#endif

namespace m47::workbench {
namespace {

constexpr Rect AREA{801, 19, 801 + PROCESS_PANEL_WIDTH, 19 + 531};
// A point of the panel on none of its controls (the heading's line).
constexpr Point BLANK{AREA.left + 2, AREA.top + 2};

Point Centre(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

using Kind = Process_Panel::Control::Kind;

const Process_Panel::Control& Find(const Process_Panel& v, Kind kind, int channel, int index = 0) {
    for (const auto& c : v.Controls()) {
        if (c.kind == kind && c.channel == channel && c.index == index) return c;
    }
    ADD_FAILURE() << "no such control";
    return v.Controls().front();
}

// The inputs as a host gives them.
Panel_Action Click(Process_Panel& v, Point p, const Process_State& process) {
    return v.Pointer({Pointer_Kind::Down, p, 0}, process).action;
}
Panel_Action Press(Process_Panel& v, std::string_view key, const Process_State& process, bool& handled) {
    const Panel_Answer a = v.Key(key, process);
    handled = a.taken;
    return a.action;
}
bool Type(Process_Panel& v, char c, const Process_State& process) { return v.Text(std::string(1, c), process).taken; }

// A sequence of inputs: "<Name>" a key by name, anything else typed text.
std::vector<Panel_Answer> Inputs(Process_Panel& v, std::string_view inputs, const Process_State& process) {
    std::vector<Panel_Answer> answers;
    while (!inputs.empty()) {
        const bool key = inputs.front() == '<';
        const std::size_t end = key ? inputs.find('>') + 1 : std::min(inputs.find('<'), inputs.size());
        const std::string_view part = inputs.substr(0, end);
        answers.push_back(key ? v.Key(part.substr(1, part.size() - 2), process) : v.Text(part, process));
        inputs.remove_prefix(end);
    }
    return answers;
}

void Tab_To(Process_Panel& v, const std::string& name, const Process_State& process) {
    for (std::size_t i = 0; i <= v.Controls().size() && v.Focused_Name() != name; ++i) (void)v.Key("Tab", process);
    ASSERT_EQ(v.Focused_Name(), name);
}

TEST(ProcessPanel, TheSliderIsLogarithmicAndClampsWhatItCannotShow) {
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

TEST(ProcessPanel, TabVisitsEveryControlOnceThenGivesTheKeysBack) {
    Process_Panel view(AREA);
    const Process_State process;
    bool handled = true;
    (void)Press(view, "Right", process, handled);
    EXPECT_FALSE(handled) << "without a focus the arrows are the instrument's";

    std::set<std::string> names;
    for (std::size_t i = 0; i < view.Controls().size(); ++i) {
        (void)Press(view, "Tab", process, handled);
        EXPECT_TRUE(handled);
        ASSERT_TRUE(view.Has_Focus());
        names.insert(view.Focused_Name());
    }
    EXPECT_EQ(names.size(), view.Controls().size()) << "two controls share a name or the focus stayed";
    (void)Press(view, "Tab", process, handled);
    EXPECT_FALSE(view.Has_Focus());
    (void)Press(view, "Shift+Tab", process, handled);
    EXPECT_EQ(view.Focused_Name(), "span 8 h");
    (void)Press(view, "Escape", process, handled);
    EXPECT_FALSE(view.Has_Focus());
}

TEST(ProcessPanel, KeysAndClicksAskForTheChangesTheyShow) {
    Process_Panel view(AREA);
    Process_State process;
    bool handled = false;

    // The slider: Right is a quarter decade up, with the channel's ramp time.
    (void)Click(view, Centre(Find(view, Kind::Ramp, 1).rect), process);
    for (char c : std::string("12x0")) (void)Type(view, c, process);  // the x is no number's
    (void)Press(view, "Enter", process, handled);
    (void)Click(view, Centre(Find(view, Kind::Slider, 1).rect), process);
    EXPECT_EQ(view.Focused_Name(), "B slider");
    Panel_Action a = Press(view, "Right", process, handled);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Resistivity);
    EXPECT_EQ(a.channel, 1);
    EXPECT_NEAR(std::log10(a.value), std::log10(PROCESS_NOMINAL_RESISTIVITY) + 0.25, 1e-9);
    EXPECT_EQ(a.rampSeconds, 120.0);

    // A click on the slider: the value under the pointer.
    const Rect slider = Find(view, Kind::Slider, 0).rect;
    a = Click(view, Point{slider.left, slider.top + 2}, process);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Resistivity);
    EXPECT_DOUBLE_EQ(a.value, 1e-2);
    EXPECT_EQ(a.rampSeconds, 0.0);

    // Typing replaces the number shown; Enter asks for it, a malformed one is refused.
    (void)Click(view, Centre(Find(view, Kind::Temperature, 0).rect), process);
    for (char c : std::string("42.5")) EXPECT_TRUE(Type(view, c, process));
    a = Press(view, "Enter", process, handled);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Temperature);
    EXPECT_EQ(a.value, 42.5);
    for (char c : std::string("4e")) (void)Type(view, c, process);
    EXPECT_EQ(Press(view, "Enter", process, handled).kind, Panel_Action_Kind::Refused);

    // Buttons.
    a = Click(view, Centre(Find(view, Kind::Fault, 1, 2).rect), process);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Fault);
    EXPECT_EQ(a.fault, Process_Fault::Short);
    (void)Press(view, "Tab", process, handled);
    a = Press(view, "Space", process, handled);
    EXPECT_EQ(a.fault, Process_Fault::Temperature);
    a = Click(view, Centre(Find(view, Kind::Preset, 0, 3).rect), process);
    EXPECT_EQ(a.kind, Panel_Action_Kind::Preset);
    EXPECT_EQ(a.preset, "salt-spike");
    (void)Click(view, Centre(Find(view, Kind::Span, 0, 1).rect), process);
    EXPECT_EQ(view.Span_Seconds(), 3600);
    // A click outside every control drops the focus.
    EXPECT_EQ(Click(view, BLANK, process).kind, Panel_Action_Kind::None);
    EXPECT_FALSE(view.Has_Focus());
}

// Enter on a field whose text is no number of its range, or with a ramp field that is not:
// the action is a refusal with the field and the reason, never a change, and the fields
// show what they showed before (the live value; the ramp read last).
TEST(ProcessPanel, ARefusedNumberAsksForNoChangeAndSaysWhy) {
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
        Process_Panel view(AREA);
        Process_State process;
        Set_Process_Resistivity(process, 0, 1e5, 0.0);
        Set_Process_Temperature(process, 0, 40.0, 0.0);
        test::Recording_Canvas dc;
        view.Draw(dc, process);
        bool handled = false;
        // Tab to the field (a click would also ask for it), clear it and type the text. A
        // click beside the controls drops the focus and leaves a field's edit as it is
        // (Escape would put the field's value back).
        const auto type = [&](const std::string& field, const std::string& text) {
            (void)Click(view, BLANK, process);
            for (int i = 0; i < 4 && view.Focused_Name() != field; ++i) (void)Press(view, "Tab", process, handled);
            ASSERT_EQ(view.Focused_Name(), field);
            for (int i = 0; i < 12; ++i) (void)Press(view, "Backspace", process, handled);
            for (const char ch : text) EXPECT_TRUE(Type(view, ch, process));
        };
        type("A ramp", "30");
        ASSERT_EQ(Press(view, "Enter", process, handled).kind, Panel_Action_Kind::None);
        if (*c.ramp != '\0') type("A ramp", c.ramp);
        type(c.field, c.text);
        const Panel_Action a = Press(view, "Enter", process, handled);
        EXPECT_EQ(a.kind, Panel_Action_Kind::Refused);
        EXPECT_EQ(a.channel, 0);
        EXPECT_EQ(a.reason, c.reason);

        // Drawn again, the value and temperature fields show the process, and the ramp field
        // the 30 read before: Enter on each now asks for the live value with a 30 s ramp.
        view.Draw(dc, process);
        (void)Press(view, "Escape", process, handled);
        for (const auto& [kind, value] : {std::pair{Panel_Action_Kind::Resistivity, 1e5},
                                          std::pair{Panel_Action_Kind::Temperature, 40.0}}) {
            (void)Press(view, "Tab", process, handled);
            if (kind == Panel_Action_Kind::Resistivity) (void)Press(view, "Tab", process, handled);
            const Panel_Action again = Press(view, "Enter", process, handled);
            EXPECT_EQ(again.kind, kind);
            EXPECT_EQ(again.value, value);
            EXPECT_EQ(again.rampSeconds, 30.0);
        }
    }
}

// A number field edited by keys and typing, from entering it (Tab to A's temperature,
// whose live value is 25): its text, the caret and the selection's other end, and what
// the last input asked for.
TEST(ProcessPanel, ANumberFieldEditsAsATextFieldDoes) {
    struct Case {
        const char* inputs;  // "<Key>" by name, else typed
        const char* text;
        int caret;
        int anchor;
        Panel_Action_Kind kind;  // of the last input
        double value;
    };
    using enum Panel_Action_Kind;
    const Case cases[] = {
        // Entering selects the whole value: typing replaces it.
        {"", "25", 2, 0, None, 0},
        {"3", "3", 1, 1, None, 0},
        {"30<Enter>", "30", 2, 0, Temperature, 30},  // applied, and selected for the next
        {"30<Enter>7", "7", 1, 1, None, 0},
        // The caret: an arrow ends the selection at its side, then moves.
        {"<Left>1", "125", 1, 1, None, 0},
        {"<Right>1", "251", 3, 3, None, 0},
        {"<Left><Right>", "25", 1, 1, None, 0},
        {"<Home><Left><Left>", "25", 0, 0, None, 0},
        {"<End><Right>", "25", 2, 2, None, 0},
        {"<Home><Delete>", "5", 0, 0, None, 0},
        {"<End><Backspace>", "2", 1, 1, None, 0},
        {"<Home><Backspace>", "25", 0, 0, None, 0},  // nothing before the caret
        {"<End><Delete>", "25", 2, 2, None, 0},      // nor after it
        {"<Backspace>", "", 0, 0, None, 0},          // the selection goes
        {"<End><Shift+Left>0", "20", 2, 2, None, 0},
        {"<Home><Shift+End>-1", "-1", 2, 2, None, 0},
        {"<Home><Ctrl+A>4", "4", 1, 1, None, 0},
        {"<End>.5<Enter>", "25.5", 4, 0, Temperature, 25.5},
        // What no number holds is swallowed; the text holds twelve characters at most.
        {"4x 2<Space>", "42", 2, 2, None, 0},
        {"1234567890123", "123456789012", 12, 12, None, 0},
        {"<End>12345678901", "251234567890", 12, 12, None, 0},
        // Enter reads the whole text; a refusal puts the live value back, selected.
        {"2.5.<Enter>", "25", 2, 0, Refused, 0},
        {"<Backspace><Enter>", "25", 2, 0, Refused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs);
        Process_Panel view(AREA);
        Process_State process;
        Tab_To(view, "A temperature", process);
        const std::vector<Panel_Answer> answers = Inputs(view, c.inputs, process);
        for (const Panel_Answer& a : answers) EXPECT_TRUE(a.taken);
        const Process_Panel::Field_State f = view.Field(0, Panel_Field::Temperature, process);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.caret, c.caret);
        EXPECT_EQ(f.anchor, c.anchor);
        const Panel_Action last = answers.empty() ? Panel_Action{} : answers.back().action;
        EXPECT_EQ(last.kind, c.kind);
        if (c.kind == Temperature) {
            EXPECT_EQ(last.value, c.value);
        }
        EXPECT_EQ(view.Focused_Name(), "A temperature");
    }

    // A click enters a field as Tab does; a second click puts the caret at the gap nearest
    // to it (the text starts FIELD_PAD = 4 pixels in, 7 pixels a character).
    Process_Panel view(AREA);
    const Process_State process;
    const Rect r = Find(view, Kind::Value, 1).rect;
    (void)Click(view, Centre(r), process);
    Process_Panel::Field_State f = view.Field(1, Panel_Field::Value, process);
    EXPECT_EQ(f.text, "1.818e+07");
    EXPECT_EQ(f.caret, 9);
    EXPECT_EQ(f.anchor, 0);
    for (const auto& [x, gap] : {std::pair{r.left + 1, 0}, std::pair{r.left + 4 + 7 * 2 + 2, 2},
                                 std::pair{r.left + 4 + 7 * 2 + 5, 3}, std::pair{r.right - 1, 9}}) {
        (void)Click(view, Point{x, r.top + 5}, process);
        f = view.Field(1, Panel_Field::Value, process);
        EXPECT_EQ(f.caret, gap) << x - r.left;
        EXPECT_EQ(f.anchor, gap) << x - r.left;
    }
}

// The live values (a ramp under way, a change from elsewhere) never overwrite a field that
// has the focus or holds an edit; one without either follows them, as drawn too.
TEST(ProcessPanel, LiveValuesNeverOverwriteAFieldInUse) {
    Process_Panel view(AREA);
    Process_State process;
    Set_Process_Resistivity(process, 0, 1e3, 100.0);  // a ramp from the nominal water
    const auto value = [&](int channel) { return view.Field(channel, Panel_Field::Value, process).text; };
    const auto drawn = [&](int channel) {
        test::Recording_Canvas dc;
        view.Draw(dc, process);
        const Rect r = Find(view, Kind::Value, channel).rect;
        const std::string prefix = "drawtext " + std::to_string(r.left + 4) + " " + std::to_string(r.top + 1) + " ";
        std::vector<std::string> texts;
        for (const std::string& call : dc.calls) {
            if (call.rfind(prefix, 0) == 0) texts.push_back(call.substr(call.find('\'')));
        }
        return texts.empty() ? std::string("(none)") : texts.front();
    };

    // Focused, not edited: the value at the moment it was entered.
    Tab_To(view, "A value", process);
    const std::string entered = value(0);
    EXPECT_EQ(entered, "1.818e+07");
    Advance_Process_Clock(process, 50'000);
    EXPECT_EQ(value(0), entered);
    EXPECT_EQ(drawn(0).substr(0, 11), "'1.818e+07'");

    // Edited: kept while the ramp runs on and a change comes from elsewhere, with the focus
    // and after it has gone.
    (void)view.Text("5e4", process);
    Advance_Process_Clock(process, 20'000);
    Set_Process_Resistivity(process, 0, 2e3, 0.0);
    EXPECT_EQ(value(0), "5e4");
    (void)view.Key("Tab", process);
    EXPECT_EQ(value(0), "5e4");
    EXPECT_EQ(drawn(0).substr(0, 5), "'5e4'");
    (void)Click(view, BLANK, process);
    Advance_Process_Clock(process, 1'000);
    EXPECT_EQ(value(0), "5e4");

    // B's field, neither focused nor edited, follows the process.
    Set_Process_Resistivity(process, 1, 4e4, 0.0);
    EXPECT_EQ(value(1), "4e+04");
    EXPECT_EQ(drawn(1).substr(0, 7), "'4e+04'");

    // Applied, the field shows what it asked for while it keeps the focus, then the process.
    Tab_To(view, "A value", process);
    const Panel_Answer applied = view.Key("Enter", process);
    EXPECT_EQ(applied.action.kind, Panel_Action_Kind::Resistivity);
    EXPECT_EQ(applied.action.value, 5e4);
    EXPECT_EQ(value(0), "5e4");
    Set_Process_Resistivity(process, 0, applied.action.value, 0.0);
    Set_Process_Resistivity(process, 0, 7e4, 0.0);
    EXPECT_EQ(value(0), "5e4");
    (void)view.Key("Tab", process);
    EXPECT_EQ(value(0), "7e+04");
}

// Escape puts the live value back and leaves the field: the value and the temperature show
// the process again, the ramp its last text read, and nothing typed is asked for later.
TEST(ProcessPanel, EscapeRestoresTheFieldAndLeavesIt) {
    Process_Panel view(AREA);
    Process_State process;
    Set_Process_Temperature(process, 0, 40.0, 0.0);
    Tab_To(view, "A ramp", process);
    (void)Inputs(view, "15<Enter>", process);
    for (const auto& [field, name, live] : {std::tuple{Panel_Field::Value, "A value", "1.818e+07"},
                                            std::tuple{Panel_Field::Temperature, "A temperature", "40"},
                                            std::tuple{Panel_Field::Ramp, "A ramp", "15"}}) {
        SCOPED_TRACE(name);
        (void)Click(view, BLANK, process);
        Tab_To(view, name, process);
        (void)Inputs(view, "<End><Backspace>9", process);
        ASSERT_TRUE(view.Field(0, field, process).edited);
        const Panel_Answer a = view.Key("Escape", process);
        EXPECT_TRUE(a.taken);
        EXPECT_EQ(a.action.kind, Panel_Action_Kind::None);
        EXPECT_FALSE(view.Has_Focus());
        const Process_Panel::Field_State f = view.Field(0, field, process);
        EXPECT_EQ(f.text, live);
        EXPECT_FALSE(f.edited);
        EXPECT_EQ(f.caret, -1);
    }
    // The ramp typed and escaped is not the one a change takes.
    const Rect slider = Find(view, Kind::Slider, 0).rect;
    EXPECT_EQ(Click(view, Point{slider.left, slider.top + 2}, process).rampSeconds, 15.0);
}

// The value typed in microsiemens per cm: a conductivity in S/cm, read with the range in
// that unit and refused in its words; the toggle changes the field's unit only.
TEST(ProcessPanel, TheValueIsTypedInTheChannelsUnit) {
    Process_Panel view(AREA);
    Process_State process;
    EXPECT_EQ(view.Unit(0), Value_Unit::Ohm_Cm);
    EXPECT_EQ(Click(view, Centre(Find(view, Kind::Unit, 0).rect), process).kind, Panel_Action_Kind::None);
    EXPECT_EQ(view.Focused_Name(), "A unit");
    EXPECT_EQ(view.Unit(0), Value_Unit::Micro_Siemens_Cm);
    EXPECT_EQ(view.Unit(1), Value_Unit::Ohm_Cm);
    EXPECT_EQ(view.Field(0, Panel_Field::Value, process).text, "0.05501");  // 1e6 / 18.18e6
    EXPECT_EQ(view.Field(1, Panel_Field::Value, process).text, "1.818e+07");

    struct Case {
        const char* text;
        double siemensPerCm;  // 0: refused
    };
    for (const Case c : {Case{"20", 2e-5}, Case{"0.0001", 1e-10}, Case{"1e8", 100.0}, Case{"0.055", 5.5e-8},
                         Case{"0", 0}, Case{"9.99e-5", 0}, Case{"1.0001e8", 0}, Case{"-20", 0}, Case{"2e", 0}}) {
        SCOPED_TRACE(c.text);
        Tab_To(view, "A value", process);
        const std::vector<Panel_Answer> answers = Inputs(view, std::string(c.text) + "<Enter>", process);
        const Panel_Action& a = answers.back().action;
        (void)Click(view, BLANK, process);
        if (c.siemensPerCm == 0) {
            EXPECT_EQ(a.kind, Panel_Action_Kind::Refused);
            EXPECT_EQ(a.reason, "A conductivity: bad value '" + std::string(c.text) + "' (\xC2\xB5S/cm, 0.0001..1e8)");
            continue;
        }
        ASSERT_EQ(a.kind, Panel_Action_Kind::Conductivity);
        EXPECT_DOUBLE_EQ(a.value, c.siemensPerCm);
        // What the instrument layer then accepts: every value read lies in its range.
        EXPECT_TRUE(Process_Conductivity_Valid(a.value));
    }

    // 20 uS/cm applied is 50 kohm-cm, and the field shows it in uS/cm once it is left.
    Tab_To(view, "A value", process);
    const Panel_Action a = Inputs(view, "20<Enter>", process).back().action;
    Set_Process_Conductivity(process, a.channel, a.value, a.rampSeconds);
    EXPECT_DOUBLE_EQ(Process_Resistivity(process, 0), 5e4);
    (void)Click(view, BLANK, process);
    EXPECT_EQ(view.Field(0, Panel_Field::Value, process).text, "20");

    // An edit keeps its text through a toggle and is read in the new unit; the value line
    // shows the process in both units whatever the field's.
    Tab_To(view, "A value", process);
    (void)view.Text("2000", process);
    (void)Click(view, Centre(Find(view, Kind::Unit, 0).rect), process);
    EXPECT_EQ(view.Unit(0), Value_Unit::Ohm_Cm);
    EXPECT_EQ(view.Field(0, Panel_Field::Value, process).text, "2000");
    Tab_To(view, "A value", process);
    const Panel_Action ohms = view.Key("Enter", process).action;
    EXPECT_EQ(ohms.kind, Panel_Action_Kind::Resistivity);
    EXPECT_EQ(ohms.value, 2000.0);
    EXPECT_EQ(Inputs(view, "1e11<Enter>", process).back().action.reason, "A resistivity: bad value '1e11' (ohm-cm, 0.01..1e10)");
    test::Recording_Canvas dc;
    view.Draw(dc, process);
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(),
                        "text " + std::to_string(AREA.left + 10) + " " + std::to_string(AREA.top + 24) +
                            " 'A  5e+04 ohm-cm  20 \xB5S/cm  25 \xB0" "C'"),
              dc.calls.end());
}

// Read-only, no input on the panel's controls asks for anything, focuses anything or
// changes a field; the trend inside still takes the pointer and then its keys.
TEST(ProcessPanel, AReadOnlyPanelTakesNothingButTheTrendsInput) {
    Process_Panel view(AREA);
    Process_State process;
    Tab_To(view, "A value", process);
    (void)view.Text("77", process);
    view.Set_Read_Only(true);
    EXPECT_FALSE(view.Has_Focus());
    EXPECT_EQ(view.Field(0, Panel_Field::Value, process).text, "1.818e+07") << "the edit went with the focus";

    const auto still = [&](const Panel_Answer& a, const std::string& what) {
        EXPECT_EQ(a.action.kind, Panel_Action_Kind::None) << what;
        EXPECT_FALSE(view.Has_Focus()) << what;
    };
    const int span = view.Span_Seconds();
    for (const Process_Panel::Control& c : view.Controls()) {
        for (const Point p : {Centre(c.rect), Point{c.rect.left, c.rect.top}}) {
            const Panel_Answer a = view.Pointer({Pointer_Kind::Down, p, 0}, process);
            EXPECT_TRUE(a.taken) << "a press on the panel is the panel's";
            still(a, "a press at " + std::to_string(p.x) + "," + std::to_string(p.y));
            still(view.Pointer({Pointer_Kind::Up, p, 0}, process), "a release");
        }
    }
    for (const char* key : {"Tab", "Shift+Tab", "Enter", "Space", "Left", "Right", "Backspace", "Delete", "Escape",
                            "Ctrl+A", "Home", "End"}) {
        const Panel_Answer a = view.Key(key, process);
        EXPECT_FALSE(a.taken) << key;
        still(a, key);
    }
    EXPECT_FALSE(view.Text("5", process).taken);
    EXPECT_EQ(view.Span_Seconds(), span);
    EXPECT_EQ(view.Unit(0), Value_Unit::Ohm_Cm);
    EXPECT_EQ(view.Unit(1), Value_Unit::Ohm_Cm);
    for (const Panel_Field f : {Panel_Field::Value, Panel_Field::Temperature, Panel_Field::Ramp}) {
        EXPECT_FALSE(view.Field(0, f, process).edited);
    }

    // The trend: a press in its plot gives it the keys, the wheel scrolls it.
    for (int i = 0; i < 400; ++i) {
        Cycle_Sample s;
        s.calendarSeconds = 1'700'000'000 + 3 * i;
        view.Add_Sample(s);
    }
    const Rect plot = view.Trend().Layout().plot;
    const Panel_Answer press = view.Pointer({Pointer_Kind::Down, Centre(plot), 0}, process);
    EXPECT_TRUE(press.taken);
    EXPECT_TRUE(view.Trend().Has_Focus());
    (void)view.Pointer({Pointer_Kind::Up, Centre(plot), 0}, process);
    const Panel_Answer left = view.Key("Left", process);
    EXPECT_TRUE(left.taken);
    EXPECT_TRUE(left.redraw);
    EXPECT_FALSE(view.Trend().Live());
    EXPECT_TRUE(view.Pointer({Pointer_Kind::Wheel, Centre(plot), -1}, process).redraw);
    EXPECT_EQ(view.Key("Tab", process).taken, false) << "no focus for the panel's controls";

    // Writable again, the panel takes its input.
    view.Set_Read_Only(false);
    EXPECT_EQ(Click(view, Centre(Find(view, Kind::Fault, 0, 1).rect), process).kind, Panel_Action_Kind::Fault);
}

// The keys go to one place: a press in the trend takes them from the panel's controls,
// Tab takes them back from the trend, and a press outside the panel drops the focus (not
// taken: the host's then).
TEST(ProcessPanel, ThePanelAndItsTrendShareTheKeys) {
    Process_Panel view(AREA);
    const Process_State process;
    for (int i = 0; i < 400; ++i) {
        Cycle_Sample s;
        s.calendarSeconds = 1'700'000'000 + 3 * i;
        view.Add_Sample(s);
    }
    Tab_To(view, "A value", process);
    const Rect plot = view.Trend().Layout().plot;
    EXPECT_TRUE(view.Pointer({Pointer_Kind::Down, Centre(plot), 0}, process).taken);
    EXPECT_FALSE(view.Has_Focus());
    EXPECT_TRUE(view.Trend().Has_Focus());
    EXPECT_TRUE(view.Key("Tab", process).taken);
    EXPECT_EQ(view.Focused_Name(), "A slider");
    EXPECT_FALSE(view.Trend().Has_Focus());
    const Panel_Answer a = view.Key("Left", process);
    EXPECT_EQ(a.action.kind, Panel_Action_Kind::Resistivity) << "Left is the slider's, not the trend's";
    EXPECT_TRUE(view.Trend().Live());
    EXPECT_EQ(view.Key("Shift+Right", process).action.kind, Panel_Action_Kind::Resistivity)
        << "Shift selects in a field only";

    const Panel_Answer outside = view.Pointer({Pointer_Kind::Down, Point{AREA.left - 5, AREA.top + 50}, 0}, process);
    EXPECT_FALSE(outside.taken);
    EXPECT_TRUE(outside.redraw);
    EXPECT_FALSE(view.Has_Focus());
    EXPECT_FALSE(view.Key("Left", process).taken);
}

// Cycles from the faults' extremes (and values no reading has: infinities, NaN, negative)
// are drawn inside the trend; relay 1, closed in the later half, shows only there.
#ifdef M47_HAVE_RASTER
TEST(ProcessPanel, TheTrendDrawsExtremeReadingsInsideItsRectangle) {
    Process_Panel view(AREA);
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
#endif

}  // namespace
}  // namespace m47::workbench

namespace m47::workbench {
namespace {

// A channel's line stays whole beside its values when it names a fault: single blanks and
// the fault's short name before anything is cut ("FAULT tempera" was cut at the edge).
TEST(ProcessPanel, AChannelsLineKeepsItsFaultWholeInThePanelsWidth) {
    const std::size_t room = static_cast<std::size_t>((PROCESS_PANEL_WIDTH - 20) / 7);
    Process_State process;
    const std::string nominal = Channel_Line(process, 1, room);
    EXPECT_EQ(nominal.rfind("B  1.818e+07 ohm-cm  ", 0), 0u) << nominal;
    process.channel[1].fault = Process_Fault::Temperature;
    const std::string fault = Channel_Line(process, 1, room);
    EXPECT_LE(fault.size(), room) << fault;
    EXPECT_NE(fault.find(" temp. fail"), std::string::npos) << fault;
    EXPECT_EQ(fault.find('~'), std::string::npos) << fault;
    const std::string cut = Channel_Line(process, 1, 20);
    EXPECT_EQ(cut.size(), 20u);
    EXPECT_EQ(cut.back(), '~');
}

}  // namespace
}  // namespace m47::workbench
