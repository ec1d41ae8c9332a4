/*
 * Turns presses, keys and typed text into Panel_Action requests, and draws the controls from the
 * process state it is given. The process itself is not changed here: the caller gets the request
 * in a Panel_Answer and carries it out. The constructor lays out controls_, whose order is the Tab
 * order and whose indexes focus_ holds. One caret_ and anchor_ pair serves the number field with
 * the focus, while each field keeps its own text and edited flag. The trend gets its input before
 * the read-only check, so it still responds in a read-only panel.
 */
#include "workbench/process_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "shell/training.h"

namespace m47::workbench {

namespace {

constexpr Color BACKGROUND = Rgb(0xD4, 0xD0, 0xC8);
constexpr Color FIELD = COLOR_WHITE;
constexpr Color FOCUS = Rgb(0, 0, 128);
constexpr Color FRAME = Rgb(0x80, 0x80, 0x80);
constexpr Color GRID = Rgb(0xB0, 0xB0, 0xB0);
constexpr int LETTER = 7;      // the default font's cell width
constexpr int FIELD_PAD = 4;   // from a field's left edge to its text
// The height of one channel's block. The constructor and the drawing both step by it, and the
// lowest buttons end 102 rows down, which leaves 10 before the next block.
constexpr int CHANNEL_ROWS = 112;

// Parallel to FAULTS: a fault button's index picks its label here and its fault there, so both
// lists must keep the same order.
constexpr const char* FAULT_LABELS[] = {"no fault", "open cell", "short cell", "temp. fail"};
constexpr Process_Fault FAULTS[] = {Process_Fault::None, Process_Fault::Open, Process_Fault::Short,
                                    Process_Fault::Temperature};
constexpr const char* SPAN_LABELS[] = {"10 min", "1 h", "8 h"};
constexpr const char* FIELD_NAMES[] = {"value", "temperature", "ramp"};
static_assert(std::size(SPAN_LABELS) == TREND_SPAN_COUNT);

// Four significant digits, with an exponent where %g chooses one: 12345.6 becomes 1.235e+04.
// Number_Char therefore has to let e, + and - through, or such a text could not be retyped.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// Filters single characters only. Whether they form a number in range is decided when the field is
// read, so a half-typed "1e" can stand in a field meanwhile.
bool Number_Char(char c) { return std::string_view("0123456789.eE+-").find(c) != std::string_view::npos; }

void Label(Canvas& dc, int x, int y, std::string_view s, Color c = COLOR_BLACK) {
    dc.Set_Text_Color(c);
    dc.Text_Out(x, y, s);
}

// Centring counts each byte as one cell, so labels need one byte a character; this is why the
// drawn micro sign is the single byte \xB5.
void Button(Canvas& dc, const Rect& r, std::string_view label, bool focused, bool on) {
    dc.Box(r, on ? Rgb(255, 240, 160) : Rgb(0xE8, 0xE6, 0xE0), focused ? FOCUS : FRAME, focused ? 2 : 1);
    const int x = r.left + (r.Width() - static_cast<int>(label.size()) * LETTER) / 2;
    Label(dc, x, r.top + 1, label);
}

// A value typed in microsiemens per cm: the instrument layer's conductivity, in S/cm, read
// with the unit and the range the trainer typed in (the range is the conductivity's, 1e-10
// to 100 S/cm, times a million).
bool Micro_Siemens_Valid(double microSiemensPerCm) { return Process_Conductivity_Valid(microSiemensPerCm / 1e6); }
// The unit is UTF-8 here, two bytes for the micro sign, unlike the labels drawn straight onto the
// canvas.
constexpr Process_Number_Kind MICRO_SIEMENS_NUMBER{"conductivity", "\xC2\xB5S/cm, 0.0001..1e8", Micro_Siemens_Valid};

// The number the field holds: the value in its channel's unit, the temperature, the ramp time.
const Process_Number_Kind& Field_Number(int field, Value_Unit unit) {
    if (field == 0) {
        return unit == Value_Unit::Micro_Siemens_Cm ? MICRO_SIEMENS_NUMBER
                                                    : Process_Quantity_Number(Process_Quantity::Resistivity);
    }
    return field == 1 ? Process_Quantity_Number(Process_Quantity::Temperature) : Process_Ramp_Number();
}

// The result indexes fields_[channel] and must match the order of Panel_Field, which is cast to
// and from the same numbers. A result of -1 serves throughout as the test for a control that is
// not a number field.
int Field_Of(Process_Panel::Control::Kind kind) {
    switch (kind) {
        case Process_Panel::Control::Kind::Value: return 0;
        case Process_Panel::Control::Kind::Temperature: return 1;
        case Process_Panel::Control::Kind::Ramp: return 2;
        default: return -1;
    }
}

// The first character a field shows: the text from its start, scrolled so that the caret
// stays inside the field.
std::size_t First_Shown(const std::string& text, int caret, const Rect& field) {
    // The value field is 88 pixels wide, so (88 - 8) / 7 = 11 columns. With 15 characters and the
    // caret at 13 the first shown is 2, which puts the caret at the right end; a negative caret,
    // for no focus, shows the start.
    const int columns = std::max(1, (field.Width() - 2 * FIELD_PAD) / LETTER);
    if (static_cast<int>(text.size()) <= columns || caret < 0) return 0;
    return static_cast<std::size_t>(std::clamp(caret - columns, 0, static_cast<int>(text.size()) - columns));
}

}  // namespace

// The scale is logarithmic: equal distances multiply the resistivity by equal factors, and the
// middle is the geometric mean of the ends. Fractions beyond the ends are clamped, which lets the
// arrow keys step past them without a check of their own.
double Slider_Resistivity(double fraction) {
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return std::pow(10.0, SLIDER_LOG_MIN + f * (SLIDER_LOG_MAX - SLIDER_LOG_MIN));
}

double Slider_Fraction(double ohmCm) {
    // Written as a negation so that NaN, as well as zero and negatives, goes to the left end. Past
    // this test only infinity gives a fraction that is not finite, and it goes to the right end.
    if (!(ohmCm > 0.0)) return 0.0;
    const double f = (std::log10(ohmCm) - SLIDER_LOG_MIN) / (SLIDER_LOG_MAX - SLIDER_LOG_MIN);
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 1.0;
}

Process_Panel::Process_Panel(Rect area) : area_(area) {
    const int l = area.left + 10;
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        const int y = area.top + 24 + c * CHANNEL_ROWS;
        // The order of these calls is the order Tab walks: slider, value, temperature, ramp, unit,
        // presets, faults, then the next channel. Drawing and hit-testing share these rectangles,
        // so moving a control here moves both.
        controls_.push_back({Control::Kind::Slider, c, 0, Rect{l, y + 18, l + 400, y + 32}});
        controls_.push_back({Control::Kind::Value, c, 0, Rect{l + 46, y + 38, l + 134, y + 56}});
        controls_.push_back({Control::Kind::Temperature, c, 0, Rect{l + 158, y + 38, l + 212, y + 56}});
        controls_.push_back({Control::Kind::Ramp, c, 0, Rect{l + 262, y + 38, l + 316, y + 56}});
        controls_.push_back({Control::Kind::Unit, c, 0, Rect{l + 322, y + 38, l + 400, y + 56}});
        for (int i = 0; i < static_cast<int>(Process_Presets().size()); ++i) {
            controls_.push_back({Control::Kind::Preset, c, i, Rect{l + i * 100, y + 62, l + i * 100 + 96, y + 80}});
        }
        for (int i = 0; i < static_cast<int>(std::size(FAULTS)); ++i) {
            controls_.push_back({Control::Kind::Fault, c, i, Rect{l + i * 100, y + 84, l + i * 100 + 96, y + 102}});
        }
    }
    const int y = area.top + 24 + PROCESS_CHANNELS * CHANNEL_ROWS;
    for (int i = 0; i < TREND_SPAN_COUNT; ++i) {
        // A span belongs to no channel. Its channel of 0 is only a filler, which is why
        // Draw_Channel has to skip spans and Focused_Name gives them no letter.
        controls_.push_back({Control::Kind::Span, 0, i, Rect{l + 60 + i * 66, y, l + 60 + i * 66 + 60, y + 18}});
    }
    trend_.Place(Rect{l, y + 24, area.right - 10, area.bottom - 6});
    // Change reads the ramp field's text even if nobody ever entered the field, so it needs a
    // number from the start. ramps_ holds the last text accepted, which Restore goes back to.
    for (int c = 0; c < PROCESS_CHANNELS; ++c) fields_[c][2].text = ramps_[c] = "0";
}

// The null result stands for no focus. Replace_Selection and Field_Key use the pointer untested,
// so they may be called only while a number field has the focus.
const Process_Panel::Control* Process_Panel::Focused() const {
    return focus_ < 0 ? nullptr : &controls_[static_cast<std::size_t>(focus_)];
}

int Process_Panel::Focused_Field() const {
    const Control* c = Focused();
    return c == nullptr ? -1 : Field_Of(c->kind);
}

std::string Process_Panel::Focused_Name() const {
    const Control* c = Focused();
    if (c == nullptr) return "none";
    const std::string channel = c->channel == 0 ? "A " : "B ";
    switch (c->kind) {
        case Control::Kind::Slider: return channel + "slider";
        case Control::Kind::Value: return channel + FIELD_NAMES[0];
        case Control::Kind::Temperature: return channel + FIELD_NAMES[1];
        case Control::Kind::Ramp: return channel + FIELD_NAMES[2];
        case Control::Kind::Unit: return channel + "unit";
        case Control::Kind::Preset:
            return channel + "preset " + std::string(Process_Presets()[static_cast<std::size_t>(c->index)].name);
        case Control::Kind::Fault: return channel + "fault " + std::string(Process_Fault_Name(FAULTS[c->index]));
        case Control::Kind::Span: return std::string("span ") + SPAN_LABELS[c->index];
    }
    return "none";
}

void Process_Panel::Set_Read_Only(bool readOnly, std::string_view whose) {
    readOnly_ = readOnly;
    readOnlyTitle_ = "PROCESS  (the ";
    readOnlyTitle_ += whose;
    readOnlyTitle_ += " instrument: read-only)";
    if (!readOnly) return;
    focus_ = -1;
    for (auto& channel : fields_) {
        for (Edit& e : channel) e.edited = false;
    }
    // The other fields show the live value once they have neither focus nor edit, but the ramp's
    // stored text is read directly by Change, so an unapplied ramp must be put back here.
    for (int c = 0; c < PROCESS_CHANNELS; ++c) fields_[c][2].text = ramps_[c];
}

// ---- the fields -----------------------------------------------------------------------------

std::string Process_Panel::Live_Text(int channel, int field, const Process_State& process) const {
    const Process_Channel& pc = process.channel[channel];
    switch (field) {
        case 0: {
            const double ohmCm = Ramp_Value(pc.resistivity, process.clockMs);
            // The process holds resistivity only, so conductivity is its reciprocal scaled to
            // microsiemens: 50 ohm-cm gives 1e6 / 50 = 20000, shown as 2e+04. Taking the ramp at
            // the current clock makes an idle field move while the process ramps.
            return Number(unit_[channel] == Value_Unit::Micro_Siemens_Cm ? 1e6 / ohmCm : ohmCm);
        }
        case 1: return Number(Ramp_Value(pc.temperature, process.clockMs));
        default: return ramps_[channel];
    }
}

Process_Panel::Field_State Process_Panel::Field(int channel, Panel_Field field, const Process_State& process) const {
    const int c = Channel_Index(channel);
    const int f = static_cast<int>(field);
    const Control* focused = Focused();
    const bool hasFocus = focused != nullptr && focused->channel == c && Field_Of(focused->kind) == f;
    const Edit& e = fields_[c][f];
    Field_State s;
    s.edited = e.edited;
    // A focused field shows its stored text even without an edit. The value taken on entering
    // stays still under the caret while the process moves on; otherwise caret_ could end up past
    // the end of a shorter number.
    s.text = hasFocus || e.edited ? e.text : Live_Text(c, f, process);
    if (hasFocus) {
        s.caret = caret_;
        s.anchor = anchor_;
    }
    return s;
}

// The focus moves to a control; a number field it enters shows the live value (unless it
// holds an edit), wholly selected.
void Process_Panel::Focus(int control, const Process_State& process) {
    // Must come first, since Focused_Field and Focused below read it. Leaving a field does not
    // discard its edit, so tabbing away and back finds the typed text again.
    focus_ = control;
    const int f = Focused_Field();
    if (f < 0) return;
    const int c = Focused()->channel;
    Edit& e = fields_[c][f];
    if (!e.edited) e.text = Live_Text(c, f, process);
    anchor_ = 0;
    caret_ = static_cast<int>(e.text.size());
}

// The field's text back to the live value (for the ramp field its last text read), selected
// when it has the focus.
void Process_Panel::Restore(int channel, int field, const Process_State& process) {
    Edit& e = fields_[channel][field];
    e.edited = false;
    e.text = Live_Text(channel, field, process);
    const Control* focused = Focused();
    // The caret pair belongs to the focused field, so it is moved only if that is the field
    // restored. A refused ramp can be restored while the value field has the focus, whose caret
    // must stay where it is.
    if (focused != nullptr && focused->channel == channel && Field_Of(focused->kind) == field) {
        anchor_ = 0;
        caret_ = static_cast<int>(e.text.size());
    }
}

// Insertion, overwriting and deletion all come through here. In "1234" with the anchor at 1 and
// the caret at 3, typing 5 replaces "23" and leaves "154" with both at 2. With caret and anchor
// equal, nothing is removed.
void Process_Panel::Replace_Selection(std::string_view with) {
    Edit& e = fields_[Focused()->channel][Focused_Field()];
    const int from = std::min(caret_, anchor_);
    const int to = std::max(caret_, anchor_);
    // A result longer than the limit is dropped whole: the text, the selection and the edited flag
    // stay as they were.
    if (e.text.size() - static_cast<std::size_t>(to - from) + with.size() > PANEL_FIELD_CHARS) return;
    e.text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), with);
    caret_ = anchor_ = from + static_cast<int>(with.size());
    e.edited = true;
}

// Characters go in one at a time, so the first accepted one replaces the selection and the rest
// follow it: "1x2" over a selected value leaves "12". The input counts as taken even if no
// character was accepted, so that letters do not act as the host's keys.
Panel_Answer Process_Panel::Text(std::string_view typed, const Process_State&) {
    if (readOnly_ || Focused_Field() < 0) return {};
    for (const char ch : typed) {
        if (Number_Char(ch)) Replace_Selection(std::string_view(&ch, 1));
    }
    return {true, true, {}};
}

// The editing keys of a number field, Enter and Escape.
Panel_Answer Process_Panel::Field_Key(std::string_view name, const Process_State& process) {
    const int c = Focused()->channel;
    const int f = Focused_Field();
    Edit& e = fields_[c][f];
    const int length = static_cast<int>(e.text.size());
    const bool selection = caret_ != anchor_;
    const bool shift = name.starts_with("Shift+");
    const std::string_view key = shift ? name.substr(6) : name;
    // With Shift the anchor stays and the caret extends the selection; without it both move
    // together. From the end of "1234", Shift+Left twice selects "34", with the caret at 2 and the
    // anchor at 4. A plain Left then collapses the selection to 2, a plain Right to 4.
    const auto move = [&](int to) {
        caret_ = std::clamp(to, 0, length);
        if (!shift) anchor_ = caret_;
    };
    if (name == "Enter") return {true, true, Apply_Field(c, f, process)};
    if (name == "Escape") {
        Restore(c, f, process);
        focus_ = -1;
    } else if (name == "Ctrl+A") {
        anchor_ = 0;
        caret_ = length;
    } else if (name == "Backspace" || name == "Delete") {
        if (!selection) {
            // Without a selection the neighbouring character is selected, then deleted as one.
            // With the caret at 2 in "1234", Backspace leaves "134" and Delete "124". At the end
            // of the text in that direction the key is swallowed and nothing is marked as edited.
            const int at = name == "Backspace" ? caret_ - 1 : caret_ + 1;
            if (at < 0 || at > length) return {true, false, {}};
            anchor_ = at;
        }
        Replace_Selection("");
    } else if (key == "Left") {
        move(selection && !shift ? std::min(caret_, anchor_) : caret_ - 1);
    } else if (key == "Right") {
        move(selection && !shift ? std::max(caret_, anchor_) : caret_ + 1);
    } else if (key == "Home") {
        move(0);
    } else if (key == "End") {
        move(length);
    } else if (name == "Space") {
        // A blank is no number's: swallowed, as a letter typed is.
        return {true, false, {}};
    } else {
        return {};
    }
    return {true, true, {}};
}

// Enter on a number field: the value or the temperature is asked for with the channel's
// ramp time; a ramp time only is kept for the next change. A field that holds no number
// of its range is refused and shows what it showed before.
Panel_Action Process_Panel::Apply_Field(int channel, int field, const Process_State& process) {
    Edit& e = fields_[channel][field];
    // The unit decides both the range and the meaning of the same text: 100 is 100 ohm-cm, or 1e-4
    // S/cm when the channel is in microsiemens.
    const Process_Number_Kind& kind = Field_Number(field, unit_[channel]);
    const Typed_Number n = Read_Process_Number(e.text, kind);
    if (!n.value) return Refuse(channel, field, kind.name, n.refusal, process);
    anchor_ = 0;
    caret_ = static_cast<int>(e.text.size());
    // No action results, so the process does not change; the ramp time waits in ramps_ and in the
    // field's text until Change reads it.
    if (field == 2) {
        ramps_[channel] = e.text;
        e.edited = false;
        return {};
    }
    Panel_Action a;
    if (field == 1) {
        a = Change(Panel_Action_Kind::Temperature, channel, *n.value, process);
    } else if (unit_[channel] == Value_Unit::Micro_Siemens_Cm) {
        // Asked for as a conductivity rather than converted to a resistivity, so the script line
        // made from the action keeps the quantity the trainer typed: 200 becomes 2e-4 S/cm.
        a = Change(Panel_Action_Kind::Conductivity, channel, *n.value / 1e6, process);
    } else {
        a = Change(Panel_Action_Kind::Resistivity, channel, *n.value, process);
    }
    // Asked for (or the ramp refused): the field shows what it asked for while it keeps
    // the focus, the live value once it loses it.
    if (a.kind != Panel_Action_Kind::Refused) e.edited = false;
    return a;
}

// A change with the channel's ramp field, which is read then.
Panel_Action Process_Panel::Change(Panel_Action_Kind kind, int channel, double value, const Process_State& process) {
    // The ramp text is read at the moment of the change, whether or not Enter was pressed in its
    // field: typing 30 there and then pressing on the slider asks for a 30 second ramp. A ramp
    // text that cannot be read cancels the whole change, and the refusal names the ramp, not the
    // value.
    Edit& ramp = fields_[channel][2];
    const Process_Number_Kind& rampKind = Process_Ramp_Number();
    const Typed_Number seconds = Read_Process_Number(ramp.text, rampKind);
    if (!seconds.value) return Refuse(channel, 2, rampKind.name, seconds.refusal, process);
    ramps_[channel] = ramp.text;
    ramp.edited = false;
    Panel_Action a;
    a.kind = kind;
    a.channel = channel;
    a.value = value;
    a.rampSeconds = *seconds.value;
    return a;
}

// The refused field shows the live value again (the ramp field its last text read).
Panel_Action Process_Panel::Refuse(int channel, int field, std::string_view what, const std::string& refusal,
                                   const Process_State& process) {
    // The refusal travels back as an action of its own kind, with a reason such as "A
    // conductivity: " and the reader's text, for the host to show.
    Restore(channel, field, process);
    Panel_Action a;
    a.kind = Panel_Action_Kind::Refused;
    a.channel = channel;
    a.reason = std::string(channel == 0 ? "A " : "B ") + std::string(what) + ": " + refusal;
    return a;
}

// ---- the input ------------------------------------------------------------------------------

Panel_Answer Process_Panel::Pointer(const Pointer_Input& input, const Process_State& process) {
    // The trend sees each input, including moves and presses outside it. Its redraw flag must be
    // passed on even where the press turns out to be someone else's.
    const Input_Answer trend = trend_.Pointer(input);
    if (input.kind != Pointer_Kind::Down) return {trend.taken, trend.redraw, {}};
    const bool hadFocus = focus_ >= 0;
    if (trend.taken) {
        // The trend has the keys now.
        focus_ = -1;
        return {true, true, {}};
    }
    if (!area_.Contains(input.at)) {
        focus_ = -1;
        // Not taken, so the host can use the press elsewhere. A redraw is needed only if the trend
        // wants one or a focus mark has to vanish, hence hadFocus is read before focus_ is
        // cleared.
        return {false, trend.redraw || hadFocus, {}};
    }
    // Taken all the same: a press on a read-only panel must not fall through to whatever else the
    // host would offer it to.
    if (readOnly_) return {true, trend.redraw, {}};
    for (const Control& c : controls_) {
        if (c.rect.Contains(input.at)) return Press(c, input.at, process);
    }
    focus_ = -1;
    return {true, true, {}};
}

Panel_Answer Process_Panel::Press(const Control& c, Point at, const Process_State& process) {
    // The index comes from the element's address, so c must be a reference into controls_ itself;
    // a copy would give a meaningless index.
    const int index = static_cast<int>(&c - controls_.data());
    if (c.kind == Control::Kind::Slider) {
        Focus(index, process);
        // Dividing by the width less one lets the last pixel reach the full range: on the 400
        // pixel slider offset 0 gives 0 and offset 399 gives 1.
        const double f = static_cast<double>(at.x - c.rect.left) / static_cast<double>(c.rect.Width() - 1);
        return {true, true, Change(Panel_Action_Kind::Resistivity, c.channel, Slider_Resistivity(f), process)};
    }
    if (Field_Of(c.kind) >= 0) {
        // The first press on a field selects all its text, ready to be overtyped; only a press in
        // the field already focused places the caret.
        if (focus_ != index) {
            Focus(index, process);
        } else {
            // A click in the field that has the focus puts the caret at the nearest gap
            // between its characters.
            const std::string& text = fields_[c.channel][Field_Of(c.kind)].text;
            const std::size_t first = First_Shown(text, caret_, c.rect);
            // Adding half a letter rounds to the nearer gap: 10 pixels into the text gives (10 +
            // 3) / 7 = 1, and 11 pixels give 2. The scroll offset is taken with the old caret,
            // since that is what the screen shows.
            const int gap = static_cast<int>(first) + (at.x - c.rect.left - FIELD_PAD + LETTER / 2) / LETTER;
            caret_ = anchor_ = std::clamp(gap, 0, static_cast<int>(text.size()));
        }
        return {true, true, {}};
    }
    Focus(index, process);
    return {true, true, Activate(c)};
}

// Shared by a press and by Enter or Space on a focused button. A unit switch stays inside the
// panel and returns no action, while a span change is done here and also reported, although it
// changes no process.
Panel_Action Process_Panel::Activate(const Control& c) {
    Panel_Action a;
    a.channel = c.channel;
    switch (c.kind) {
        case Control::Kind::Slider:
        case Control::Kind::Value:
        case Control::Kind::Temperature:
        case Control::Kind::Ramp: return {};
        case Control::Kind::Unit:
            // A field holding an edit keeps its text, read in the new unit; one without
            // shows the live value in it.
            unit_[c.channel] =
                unit_[c.channel] == Value_Unit::Ohm_Cm ? Value_Unit::Micro_Siemens_Cm : Value_Unit::Ohm_Cm;
            return {};
        case Control::Kind::Preset:
            a.kind = Panel_Action_Kind::Preset;
            a.preset = std::string(Process_Presets()[static_cast<std::size_t>(c.index)].name);
            return a;
        case Control::Kind::Fault:
            a.kind = Panel_Action_Kind::Fault;
            a.fault = FAULTS[c.index];
            return a;
        case Control::Kind::Span:
            trend_.Set_Span(c.index);
            a.kind = Panel_Action_Kind::Span;
            return a;
    }
    return {};
}

Panel_Answer Process_Panel::Key(std::string_view name, const Process_State& process) {
    // Shift selects in a number field only; elsewhere Shift+Left is Left.
    const std::string_view plain = name.starts_with("Shift+") && name != "Shift+Tab" ? name.substr(6) : name;
    // Keys the trend does not take go on below, which is how Tab leads from the trend to the
    // controls.
    if (trend_.Has_Focus()) {
        const Input_Answer a = trend_.Key(plain);
        if (a.taken) return {true, a.redraw, {}};
    }
    if (readOnly_) return {};
    const int count = static_cast<int>(controls_.size());
    if (name == "Tab" || name == "Shift+Tab") {
        // From no focus, Tab enters at the first control and Shift+Tab at the last; past
        // either end the focus goes back to the host's keys.
        trend_.Set_Focus(false);
        const int step = name == "Tab" ? 1 : -1;
        const int next = focus_ < 0 ? (step > 0 ? 0 : count - 1) : focus_ + step;
        if (next < 0 || next >= count) {
            focus_ = -1;
        } else {
            Focus(next, process);
        }
        return {true, true, {}};
    }
    const Control* c = Focused();
    if (c == nullptr) return {};
    // Passes the full name, not the plain one, because Shift extends the selection in a field.
    if (Field_Of(c->kind) >= 0) return Field_Key(name, process);
    name = plain;
    if (name == "Escape") {
        focus_ = -1;
        return {true, true, {}};
    }
    if (c->kind == Control::Kind::Slider && (name == "Left" || name == "Right")) {
        // A quarter decade a key.
        const double step = 0.25 / (SLIDER_LOG_MAX - SLIDER_LOG_MIN);
        // Steps start from the resistivity the process has now, not from a ramp's target. A
        // quarter decade is a factor of about 1.78, so Right at 100 ohm-cm asks for about 178, and
        // the slider's ends stop further steps.
        const double now = Slider_Fraction(Process_Resistivity(process, c->channel));
        return {true, true,
                Change(Panel_Action_Kind::Resistivity, c->channel, Slider_Resistivity(now + (name == "Right" ? step : -step)),
                       process)};
    }
    if (c->kind != Control::Kind::Slider && (name == "Enter" || name == "Space")) return {true, true, Activate(*c)};
    // The other keys a control could take do nothing on this one, and reach nothing else.
    for (const std::string_view own : {"Left", "Right", "Enter", "Space", "Backspace", "Delete", "Home", "End", "Ctrl+A"}) {
        if (name == own) return {true, false, {}};
    }
    return {};
}

// ---- drawing --------------------------------------------------------------------------------

void Process_Panel::Draw(Canvas& dc, const Process_State& process) const {
    dc.Fill_Rect(area_, BACKGROUND);
    dc.Line(area_.left, area_.top, area_.left, area_.bottom, 1, FRAME);
    dc.Select_Font(Font::Default);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    Label(dc, area_.left + 10, area_.top + 4,
         readOnly_ ? readOnlyTitle_.c_str() : "PROCESS  (Tab: the controls, Esc: the panel keys)");
    for (int c = 0; c < PROCESS_CHANNELS; ++c) Draw_Channel(dc, process, c);
    Label(dc, area_.left + 10, area_.top + 24 + PROCESS_CHANNELS * CHANNEL_ROWS + 1, "Trend");
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        const Control& k = controls_[static_cast<std::size_t>(i)];
        if (k.kind == Control::Kind::Span) Button(dc, k.rect, SPAN_LABELS[k.index], i == focus_, k.index == trend_.Span_Index());
    }
    trend_.Draw(dc);
    dc.Set_Text_Color(COLOR_BLACK);
}

std::string Channel_Line(const Process_State& process, int channel, std::size_t room) {
    const Process_Channel& pc = process.channel[channel];
    const double rho = Process_Resistivity(process, channel);
    // Follows the resistivity's ramp alone. A duration of 0 is an immediate step; a ramp of 5000
    // ms begun at 1000 counts as ramping up to 5999.
    const bool ramping = pc.resistivity.durationMs > 0 && process.clockMs < pc.resistivity.startMs + pc.resistivity.durationMs;
    // The degree literal is split because C is a hexadecimal digit: joined, it would be read as
    // part of the \xB0 escape.
    const std::string values[] = {channel == 0 ? "A" : "B", Number(rho) + " ohm-cm", Number(1e6 / rho) + " \xB5S/cm",
                                  Number(Process_Temperature(process, channel)) + " \xB0" "C"};
    // Two blanks between the parts while the line fits, one when it would not; the fault by
    // its button's name then ("temp. fail", the line red), so that it stays whole.
    for (const bool wide : {true, false}) {
        const std::string gap = wide ? "  " : " ";
        std::string line;
        for (const std::string& v : values) line += (line.empty() ? "" : gap) + v;
        if (pc.fault != Process_Fault::None) {
            // The search stops at the last entry at the latest, so f is a valid label index even
            // for a fault not in the list.
            std::size_t f = 0;
            while (f + 1 < std::size(FAULTS) && FAULTS[f] != pc.fault) ++f;
            line += gap + (wide ? "FAULT " + std::string(Process_Fault_Name(pc.fault)) : std::string(FAULT_LABELS[f]));
        }
        if (ramping) line += gap + "ramping";
        // Only the narrow form is ever cut: with room for 10 characters it keeps 9 and ends in
        // "~". The room must be at least 1, or room - 1 would wrap around.
        if (line.size() <= room || !wide) return line.size() <= room ? line : line.substr(0, room - 1) + "~";
    }
    return {};
}

void Process_Panel::Draw_Channel(Canvas& dc, const Process_State& process, int channel) const {
    // These origins repeat the constructor's, so the line and the unit label stay aligned with the
    // channel's controls; change both together.
    const int y = area_.top + 24 + channel * CHANNEL_ROWS;
    const int l = area_.left + 10;
    const Process_Channel& pc = process.channel[channel];
    const double rho = Process_Resistivity(process, channel);
    // The inner maximum guarantees a room of at least one character however narrow the panel is,
    // as Channel_Line requires.
    const std::size_t room = static_cast<std::size_t>(std::max(area_.Width() - 20, LETTER) / LETTER);
    Label(dc, l, y, Channel_Line(process, channel, room), pc.fault != Process_Fault::None ? Rgb(170, 0, 0) : COLOR_BLACK);

    const bool microSiemens = unit_[channel] == Value_Unit::Micro_Siemens_Cm;
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        const Control& k = controls_[static_cast<std::size_t>(i)];
        if (k.channel != channel || k.kind == Control::Kind::Span) continue;
        const bool focused = i == focus_;
        switch (k.kind) {
            case Control::Kind::Slider: {
                dc.Box(k.rect, FIELD, focused ? FOCUS : FRAME, focused ? 2 : 1);
                // A tick a decade.
                for (int d = static_cast<int>(SLIDER_LOG_MIN); d <= static_cast<int>(SLIDER_LOG_MAX); ++d) {
                    const int x = k.rect.left + static_cast<int>((d - SLIDER_LOG_MIN) / (SLIDER_LOG_MAX - SLIDER_LOG_MIN) *
                                                                 (k.rect.Width() - 1));
                    dc.Line(x, k.rect.bottom - 4, x, k.rect.bottom, 1, GRID);
                }
                // The inverse of the mapping in Press, with the same width less one, so the handle
                // lands where a press asked for that value. It is drawn from the process, so it
                // follows a ramp instead of jumping to the target.
                const int x = k.rect.left + static_cast<int>(Slider_Fraction(rho) * (k.rect.Width() - 1));
                dc.Fill_Rect(Rect{x - 3, k.rect.top + 1, x + 4, k.rect.bottom - 1}, FOCUS);
                break;
            }
            case Control::Kind::Value:
            case Control::Kind::Temperature:
            case Control::Kind::Ramp: {
                const int f = Field_Of(k.kind);
                const char* label = f == 0 ? (microSiemens ? "\xB5S/cm" : "ohm-cm") : f == 1 ? "\xB0" "C" : "ramp s";
                Label(dc, f == 0 ? l : k.rect.left - (f == 1 ? 18 : 44), k.rect.top + 1, label);
                dc.Box(k.rect, FIELD, focused ? FOCUS : FRAME, focused ? 2 : 1);
                const Field_State s = Field(channel, static_cast<Panel_Field>(f), process);
                const std::size_t first = First_Shown(s.text, s.caret, k.rect);
                const Rect inside{k.rect.left + FIELD_PAD, k.rect.top + 1, k.rect.right - FIELD_PAD, k.rect.bottom - 1};
                // The pixel of a gap between characters, counted from the first one shown: with
                // first at 2, index 5 lies 21 pixels in. Indexes scrolled off give positions left
                // of the field, so the selection's ends are clamped below.
                const auto x_of = [&](int index) { return inside.left + (index - static_cast<int>(first)) * LETTER; };
                if (focused && s.caret != s.anchor) {
                    const int from = std::max(x_of(std::min(s.caret, s.anchor)), inside.left);
                    const int to = std::min(x_of(std::max(s.caret, s.anchor)), inside.right);
                    dc.Fill_Rect(Rect{from, inside.top + 1, to, inside.bottom - 1}, FOCUS);
                }
                dc.Set_Text_Color(COLOR_BLACK);
                dc.Draw_Text(inside, std::string_view(s.text).substr(first));
                if (focused && s.caret != s.anchor) {
                    // The selected characters in white on the selection.
                    const std::size_t from = static_cast<std::size_t>(std::min(s.caret, s.anchor));
                    const std::size_t to = static_cast<std::size_t>(std::max(s.caret, s.anchor));
                    // Starts at the first visible character, because an earlier one would be
                    // placed left of the field. With first at 2 and 0 to 13 selected, the 11
                    // characters from 2 on are repainted over the black text.
                    const std::size_t shownFrom = std::max(from, first);
                    if (to > shownFrom) {
                        const Rect part{x_of(static_cast<int>(shownFrom)), inside.top, inside.right, inside.bottom};
                        dc.Set_Text_Color(COLOR_WHITE);
                        dc.Draw_Text(part, std::string_view(s.text).substr(shownFrom, to - shownFrom));
                    }
                } else if (focused) {
                    // Where the columns fill the field exactly, a caret after the last one would
                    // fall on the right edge; this keeps it one pixel inside.
                    const int x = std::min(x_of(s.caret), inside.right - 1);
                    dc.Line(x, inside.top + 1, x, inside.bottom - 1, 1, COLOR_BLACK);
                }
                break;
            }
            case Control::Kind::Unit:
                // The label names the unit a press switches to, not the one in use, which stands
                // beside the value field.
                Button(dc, k.rect, microSiemens ? "use ohm-cm" : "use \xB5S/cm", focused, false);
                break;
            case Control::Kind::Preset:
                Button(dc, k.rect, Process_Presets()[static_cast<std::size_t>(k.index)].name, focused, false);
                break;
            case Control::Kind::Fault:
                // Lit from the process's own fault rather than from the last press, so the button
                // is right whatever set the fault.
                Button(dc, k.rect, FAULT_LABELS[k.index], focused, pc.fault == FAULTS[k.index]);
                break;
            case Control::Kind::Span: break;
        }
    }
}

}  // namespace m47::workbench
