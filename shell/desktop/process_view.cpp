/*
 * Lays out the process panel's controls, turns clicks and keys into Panel_Action requests, and
 * draws the panel from the process state. The constructor fills controls_, whose order is both the
 * Tab order and the index that focus_ holds. Click, Key and Type look up a control there; numbers
 * pass through Apply_Field and Change, which add the channel's ramp time or end in Refuse.
 * Requests do not touch the process: Draw is handed its state and, through Sync_Fields, refreshes
 * the number fields that are not being edited. A span choice, by contrast, takes effect here at
 * once, on trendView_.
 */
#include "process_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "setup/units.h"
#include "shell/training.h"

namespace m47 {

namespace {

constexpr Color BACKGROUND = Rgb(0xD4, 0xD0, 0xC8);
constexpr Color FIELD = COLOR_WHITE;
constexpr Color FOCUS = Rgb(0, 0, 128);
constexpr Color GRID = Rgb(0xB0, 0xB0, 0xB0);
constexpr int LETTER = 7;  // the default font's cell width

// FAULT_LABELS and FAULTS run in step: a fault button's index picks its label from one and the
// requested fault from the other, so change both together.
constexpr const char* FAULT_LABELS[] = {"no fault", "open cell", "short cell", "temp. fail"};
constexpr Process_Fault FAULTS[] = {Process_Fault::None, Process_Fault::Open, Process_Fault::Short,
                                    Process_Fault::Temperature};
constexpr const char* SPAN_LABELS[] = {"10 min", "1 h", "8 h"};
constexpr const char* FIELD_NAMES[] = {"value", "temperature", "ramp"};

bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Four significant digits, with an exponent when the number is large: 1234 stays 1234, while
// 123456 becomes 1.235e+05. Type accepts the same notation.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

void Text(Canvas& dc, int x, int y, std::string_view s, Color c = COLOR_BLACK) {
    dc.Set_Text_Color(c);
    dc.Text_Out(x, y, s);
}

void Button(Canvas& dc, const Rect& r, std::string_view label, bool focused, bool on) {
    dc.Box(r, on ? Rgb(255, 240, 160) : Rgb(0xE8, 0xE6, 0xE0), focused ? FOCUS : Rgb(0x80, 0x80, 0x80), focused ? 2 : 1);
    // Centres by a fixed cell width: "short cell" is 10 letters or 70 pixels, so in a 96-pixel
    // button it starts 13 pixels in. More than 13 letters would start left of that button.
    const int x = r.left + (r.Width() - static_cast<int>(label.size()) * LETTER) / 2;
    Text(dc, x, r.top + 1, label);
}

// The number fields' kinds: resistivity, temperature, ramp.
const Process_Number_Kind& Field_Number(int field) {
    return field == 0   ? Process_Quantity_Number(Process_Quantity::Resistivity)
           : field == 1 ? Process_Quantity_Number(Process_Quantity::Temperature)
                        : Process_Ramp_Number();
}

}  // namespace

// Even steps of the fraction are even steps of the logarithm: 0.5 gives 10 to the power -2 + 0.5 *
// 12 = 4, or 10000 ohm-cm. A fraction that is not finite counts as 0, since clamp would let NaN
// through.
double Slider_Resistivity(double fraction) {
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return std::pow(10.0, SLIDER_LOG_MIN + f * (SLIDER_LOG_MAX - SLIDER_LOG_MIN));
}

double Slider_Fraction(double ohmCm) {
    // The negated test sends NaN to the left end too, along with zero and negative values, which
    // have no logarithm. Infinity passes here and ends at 1.0 below.
    if (!(ohmCm > 0.0)) return 0.0;
    const double f = (std::log10(ohmCm) - SLIDER_LOG_MIN) / (SLIDER_LOG_MAX - SLIDER_LOG_MIN);
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 1.0;
}

Process_View::Process_View(Rect area) : area_(area) {
    const int l = area.left + 10;
    // A channel takes 112 rows, beginning 24 below the top: A starts at 24, B at 136, and the span
    // buttons at 248. Draw and Draw_Channel repeat these numbers for their texts, so a change here
    // must be made there too.
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        const int y = area.top + 24 + c * 112;
        controls_.push_back({Control::Kind::Slider, c, 0, Rect{l, y + 18, l + 400, y + 32}});
        controls_.push_back({Control::Kind::Value, c, 0, Rect{l + 50, y + 38, l + 150, y + 56}});
        controls_.push_back({Control::Kind::Temperature, c, 0, Rect{l + 185, y + 38, l + 245, y + 56}});
        controls_.push_back({Control::Kind::Ramp, c, 0, Rect{l + 300, y + 38, l + 360, y + 56}});
        for (int i = 0; i < static_cast<int>(Process_Presets().size()); ++i) {
            controls_.push_back({Control::Kind::Preset, c, i, Rect{l + i * 100, y + 62, l + i * 100 + 96, y + 80}});
        }
        for (int i = 0; i < static_cast<int>(std::size(FAULTS)); ++i) {
            controls_.push_back({Control::Kind::Fault, c, i, Rect{l + i * 100, y + 84, l + i * 100 + 96, y + 102}});
        }
    }
    const int y = area.top + 24 + 2 * 112;
    for (int i = 0; i < static_cast<int>(std::size(SPAN_LABELS)); ++i) {
        controls_.push_back({Control::Kind::Span, 0, i, Rect{l + 60 + i * 66, y, l + 60 + i * 66 + 60, y + 18}});
    }
    trend_ = Rect{l, y + 24, area.right - 10, area.bottom - 6};
    trendView_.Place(trend_);
    // Sync_Fields does not fill the ramp fields, so they get their first text here; ramps_ holds
    // the same text for Refuse to put back.
    for (int c = 0; c < PROCESS_CHANNELS; ++c) fields_[c][2] = ramps_[c] = "0";
}

std::string Process_View::Focused_Name() const {
    if (focus_ < 0) return "none";
    const Control& c = controls_[static_cast<std::size_t>(focus_)];
    const std::string channel = c.channel == 0 ? "A " : "B ";
    switch (c.kind) {
        case Control::Kind::Slider: return channel + "slider";
        case Control::Kind::Value: return channel + FIELD_NAMES[0];
        case Control::Kind::Temperature: return channel + FIELD_NAMES[1];
        case Control::Kind::Ramp: return channel + FIELD_NAMES[2];
        case Control::Kind::Preset:
            return channel + "preset " + std::string(Process_Presets()[static_cast<std::size_t>(c.index)].name);
        case Control::Kind::Fault: return channel + "fault " + std::string(Process_Fault_Name(FAULTS[c.index]));
        case Control::Kind::Span: return std::string("span ") + SPAN_LABELS[c.index];
    }
    return "none";
}

Panel_Action Process_View::Click(Point p, const Process_State& process) {
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        const Control& c = controls_[static_cast<std::size_t>(i)];
        if (!Inside(c.rect, p)) continue;
        focus_ = i;
        if (c.kind == Control::Kind::Slider) {
            // Dividing by the width less one lets the last pixel reach full scale: with a width of
            // 400, offset 399 gives exactly 1.0.
            const double f = static_cast<double>(p.x - c.rect.left) / static_cast<double>(c.rect.Width() - 1);
            return Change(Panel_Action_Kind::Resistivity, c.channel, Slider_Resistivity(f));
        }
        return Activate(i, process);
    }
    focus_ = -1;
    return {};
}

Panel_Action Process_View::Key(Panel_Key key, const Process_State& process, bool& handled) {
    handled = false;
    const int count = static_cast<int>(controls_.size());
    if (key == Panel_Key::Tab || key == Panel_Key::Back_Tab) {
        // From no focus, Tab enters at the first control and Shift+Tab at the last; past
        // either end the focus goes back to the instrument's keys.
        const int step = key == Panel_Key::Tab ? 1 : -1;
        // Stepping back from the first control gives -1, which already means no focus, so only the
        // far end needs the check below.
        focus_ = focus_ < 0 ? (step > 0 ? 0 : count - 1) : focus_ + step;
        if (focus_ >= count) focus_ = -1;
        handled = true;
        return {};
    }
    if (focus_ < 0) return {};
    handled = true;
    const Control& c = controls_[static_cast<std::size_t>(focus_)];
    switch (key) {
        // Only the focus goes; half-typed text stays in its field with editing_ still set, so
        // later typing adds to it.
        case Panel_Key::Escape: focus_ = -1; return {};
        case Panel_Key::Left:
        case Panel_Key::Right: {
            if (c.kind != Control::Kind::Slider) return {};
            // A quarter decade a key.
            const double step = 0.25 / (SLIDER_LOG_MAX - SLIDER_LOG_MIN);
            // The step starts from the process's resistivity, not from the last request: at 10000
            // ohm-cm the fraction is 0.5, and Right asks for 10 to the power 4.25, about 17783.
            // Slider_Resistivity clamps at the ends.
            const double now = Slider_Fraction(Process_Resistivity(process, c.channel));
            return Change(Panel_Action_Kind::Resistivity, c.channel,
                          Slider_Resistivity(now + (key == Panel_Key::Right ? step : -step)));
        }
        case Panel_Key::Backspace:
            if (c.kind == Control::Kind::Value || c.kind == Control::Kind::Temperature || c.kind == Control::Kind::Ramp) {
                const int f = c.kind == Control::Kind::Value ? 0 : c.kind == Control::Kind::Temperature ? 1 : 2;
                std::string& text = fields_[c.channel][f];
                if (!text.empty()) text.pop_back();
                // Backspace shortens the number shown, whereas the first character given to Type
                // replaces it whole. The flag then keeps Sync_Fields from restoring the old
                // number.
                editing_[c.channel][f] = true;
            }
            return {};
        case Panel_Key::Enter:
        case Panel_Key::Space: return Activate(focus_, process);
        default: return {};
    }
}

bool Process_View::Type(char ch) {
    if (focus_ < 0) return false;
    const Control& c = controls_[static_cast<std::size_t>(focus_)];
    if (c.kind != Control::Kind::Value && c.kind != Control::Kind::Temperature && c.kind != Control::Kind::Ramp) {
        return false;
    }
    // Characters outside this set, like those past the 12th, are dropped but still reported as
    // taken.
    if (std::string_view("0123456789.eE+-").find(ch) == std::string_view::npos) return true;
    const int f = c.kind == Control::Kind::Value ? 0 : c.kind == Control::Kind::Temperature ? 1 : 2;
    std::string& text = fields_[c.channel][f];
    if (!editing_[c.channel][f]) text.clear();  // typing replaces the number shown
    editing_[c.channel][f] = true;
    if (text.size() < 12) text.push_back(ch);
    return true;
}

Panel_Action Process_View::Activate(int i, const Process_State&) {
    const Control& c = controls_[static_cast<std::size_t>(i)];
    Panel_Action a;
    a.channel = c.channel;
    switch (c.kind) {
        case Control::Kind::Slider: return {};
        case Control::Kind::Value:
        case Control::Kind::Temperature:
        case Control::Kind::Ramp: return Apply_Field(i);
        case Control::Kind::Preset:
            a.kind = Panel_Action_Kind::Preset;
            a.preset = std::string(Process_Presets()[static_cast<std::size_t>(c.index)].name);
            return a;
        case Control::Kind::Fault:
            a.kind = Panel_Action_Kind::Fault;
            a.fault = FAULTS[c.index];
            return a;
        case Control::Kind::Span:
            // The trend changes its span at once; the action only tells the caller about it.
            trendView_.Set_Span(c.index);
            a.kind = Panel_Action_Kind::Span;
            return a;
    }
    return {};
}

// Enter on a number field: the value or the temperature is asked for with the channel's
// ramp time; a ramp time only is kept for the next change. A field that holds no number
// of its range is refused and shows what it showed before.
Panel_Action Process_View::Apply_Field(int i) {
    const Control& c = controls_[static_cast<std::size_t>(i)];
    const int f = c.kind == Control::Kind::Value ? 0 : c.kind == Control::Kind::Temperature ? 1 : 2;
    // Editing ends before the text is read, so whether the number is accepted or refused, the next
    // Draw shows the process's own value in a value or temperature field.
    editing_[c.channel][f] = false;
    const Typed_Number n = Read_Process_Number(fields_[c.channel][f], Field_Number(f));
    if (!n.value) return Refuse(c.channel, f, n.refusal);
    if (f == 2) {
        ramps_[c.channel] = fields_[c.channel][2];
        return {};
    }
    return Change(f == 0 ? Panel_Action_Kind::Resistivity : Panel_Action_Kind::Temperature, c.channel, *n.value);
}

// A change with the channel's ramp field, which is read then.
Panel_Action Process_View::Change(Panel_Action_Kind kind, int channel, double value) {
    // The ramp is read from the field's present text, so a time typed without Enter counts too,
    // and a bad one refuses the whole change, even a slider's.
    const Typed_Number ramp = Read_Process_Number(fields_[channel][2], Field_Number(2));
    if (!ramp.value) return Refuse(channel, 2, ramp.refusal);
    ramps_[channel] = fields_[channel][2];
    Panel_Action a;
    a.kind = kind;
    a.channel = channel;
    a.value = value;
    a.rampSeconds = *ramp.value;
    return a;
}

// The value and temperature fields show the process again (Sync_Fields), the ramp field
// its last text read.
Panel_Action Process_View::Refuse(int channel, int field, const std::string& refusal) {
    editing_[channel][field] = false;
    if (field == 2) fields_[channel][2] = ramps_[channel];
    Panel_Action a;
    a.kind = Panel_Action_Kind::Refused;
    a.channel = channel;
    a.reason = std::string(channel == 0 ? "A " : "B ") + std::string(Field_Number(field).name) + ": " + refusal;
    return a;
}

// Called from Draw, so the texts follow a running ramp. An edited field is passed over, or each
// drawing would wipe what is being typed.
void Process_View::Sync_Fields(const Process_State& process) {
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        if (!editing_[c][0]) fields_[c][0] = Number(Ramp_Value(process.channel[c].resistivity, process.clockMs));
        if (!editing_[c][1]) fields_[c][1] = Number(Ramp_Value(process.channel[c].temperature, process.clockMs));
    }
}

void Process_View::Add_Sample(const Cycle_Sample& s) {
    trendView_.Add_Sample(s);
}

void Process_View::Draw(Canvas& dc, const Process_State& process) const {
    // Done before the channels are drawn, because Draw_Channel prints fields_. Draw is const, yet
    // these texts have to change, hence the cast.
    const_cast<Process_View*>(this)->Sync_Fields(process);
    dc.Fill_Rect(area_, BACKGROUND);
    dc.Line(area_.left, area_.top, area_.left, area_.bottom, 1, Rgb(0x80, 0x80, 0x80));
    dc.Select_Font(Font::Default);
    dc.Set_Bk_Mode(Bk_Mode::Transparent);
    Text(dc, area_.left + 10, area_.top + 4, "PROCESS  (Tab: the controls, Esc: the panel keys)");
    for (int c = 0; c < PROCESS_CHANNELS; ++c) Draw_Channel(dc, process, c);
    Text(dc, area_.left + 10, area_.top + 24 + 2 * 112 + 1, "Trend");
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        const Control& k = controls_[static_cast<std::size_t>(i)];
        if (k.kind == Control::Kind::Span) Button(dc, k.rect, SPAN_LABELS[k.index], i == focus_, k.index == trendView_.Span_Index());
    }
    trendView_.Draw(dc);
    dc.Set_Text_Color(COLOR_BLACK);
}

void Process_View::Draw_Channel(Canvas& dc, const Process_State& process, int channel) const {
    const int y = area_.top + 24 + channel * 112;
    const int l = area_.left + 10;
    const Process_Channel& pc = process.channel[channel];
    const double rho = Process_Resistivity(process, channel);
    // The degree sign is split from the C because a hex escape takes every hex digit after it, and
    // C is one; the S after \xB5 is not. Conductivity in microsiemens is a million over the
    // resistivity: 200 ohm-cm gives 5000.
    std::string info = std::string(channel == 0 ? "A" : "B") + "  " + Number(rho) + " ohm-cm  " + Number(1e6 / rho) +
                       " \xB5S/cm  " + Number(Process_Temperature(process, channel)) + " \xB0" "C";
    if (pc.fault != Process_Fault::None) info += "  FAULT " + std::string(Process_Fault_Name(pc.fault));
    // A zero duration is no ramp. With a start of 1000 and a duration of 5000, the word shows
    // until the clock reaches 6000.
    const bool ramping = pc.resistivity.durationMs > 0 && process.clockMs < pc.resistivity.startMs + pc.resistivity.durationMs;
    if (ramping) info += "  ramping";
    Text(dc, l, y, info, pc.fault != Process_Fault::None ? Rgb(170, 0, 0) : COLOR_BLACK);

    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        const Control& k = controls_[static_cast<std::size_t>(i)];
        // Span buttons carry channel 0, so without the second test they would be taken for A's;
        // Draw paints them.
        if (k.channel != channel || k.kind == Control::Kind::Span) continue;
        const bool focused = i == focus_;
        switch (k.kind) {
            case Control::Kind::Slider: {
                dc.Box(k.rect, FIELD, focused ? FOCUS : Rgb(0x80, 0x80, 0x80), focused ? 2 : 1);
                // A tick a decade.
                for (int d = static_cast<int>(SLIDER_LOG_MIN); d <= static_cast<int>(SLIDER_LOG_MAX); ++d) {
                    // Scaled by the width less one, as in Click, so ticks, handle and clicks share
                    // one scale: on the 400-pixel slider, 10000 ohm-cm lies at offset 199.
                    const int x = k.rect.left + static_cast<int>((d - SLIDER_LOG_MIN) / (SLIDER_LOG_MAX - SLIDER_LOG_MIN) *
                                                                 (k.rect.Width() - 1));
                    dc.Line(x, k.rect.bottom - 4, x, k.rect.bottom, 1, GRID);
                }
                const int x = k.rect.left + static_cast<int>(Slider_Fraction(rho) * (k.rect.Width() - 1));
                dc.Fill_Rect(Rect{x - 3, k.rect.top + 1, x + 4, k.rect.bottom - 1}, FOCUS);
                break;
            }
            case Control::Kind::Value:
            case Control::Kind::Temperature:
            case Control::Kind::Ramp: {
                const int f = k.kind == Control::Kind::Value ? 0 : k.kind == Control::Kind::Temperature ? 1 : 2;
                static constexpr const char* LABELS[] = {"ohm-cm", ("\xB0" "C"), "ramp s"};
                // Six letters at 7 pixels need 42 and the degree label's two need 14, so offsets
                // of 48 and 20 both leave a 6-pixel gap before the box.
                Text(dc, k.rect.left - (f == 1 ? 20 : 48), k.rect.top + 1, LABELS[f]);
                dc.Box(k.rect, FIELD, focused ? FOCUS : Rgb(0x80, 0x80, 0x80), focused ? 2 : 1);
                // A copy, so that the cursor mark never becomes part of the text that Apply_Field
                // reads.
                std::string text = fields_[channel][f];
                if (focused) text += '_';
                Text(dc, k.rect.left + 4, k.rect.top + 1, text);
                break;
            }
            case Control::Kind::Preset:
                Button(dc, k.rect, Process_Presets()[static_cast<std::size_t>(k.index)].name, focused, false);
                break;
            case Control::Kind::Fault:
                // Lit by the fault in the process state, not by the click: the button changes once
                // the request has been applied.
                Button(dc, k.rect, FAULT_LABELS[k.index], focused, pc.fault == FAULTS[k.index]);
                break;
            case Control::Kind::Span: break;
        }
    }
}


}  // namespace m47
