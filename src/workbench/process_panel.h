// The Process panel: where a trainer sets the water each cell measures, and watches the
// trend of what the instrument made of it.
//
// Per channel: the process's value (in ohm-cm and in microsiemens per cm) and temperature,
// a logarithmic slider of the resistivity, typed numbers for the value (in the channel's
// unit: ohm-cm or uS/cm, a button switches), the temperature and the ramp time, the
// presets and the fault buttons. Below them the workbench's trend (workbench/trend.h) of
// the recorded cycles, whose span the panel's span buttons choose too.
//
// Every control is reached with Tab (Shift+Tab back); the focused one takes the keys. A
// number field behaves as a text field does: entering it (a click, Tab) selects its whole
// text, so that typing replaces it; a caret moves inside it; Enter applies it or says why
// not; Escape puts the live value back and leaves it. The live values never overwrite a
// field that is focused or holds an edit.
//
// The panel changes nothing itself: an input gives an action that the host hands to the
// instrument (shell/training.h). Read-only (a lesson's replay) it shows the instrument it
// is given and takes no input that would change one; the trend inside still takes its
// pointer and its keys. Plain C++ on the Canvas, so that every host shows it alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "boundary/canvas.h"
#include "boundary/types.h"
#include "sim/process.h"
#include "sim/recorder.h"
#include "workbench/input.h"
#include "workbench/trend.h"

namespace m47::workbench {

inline constexpr int PROCESS_PANEL_WIDTH = 420;

// The slider's scale: a decade of resistivity per twelfth of its length.
inline constexpr double SLIDER_LOG_MIN = -2.0;  // log10 ohm-cm at the left end
inline constexpr double SLIDER_LOG_MAX = 10.0;  // and at the right
double Slider_Resistivity(double fraction);     // 0..1 (clamped) to ohm-cm
double Slider_Fraction(double ohmCm);           // ohm-cm to 0..1 (clamped)

// The most characters a number field holds.
inline constexpr std::size_t PANEL_FIELD_CHARS = 12;

// Refused: a typed number that is no number or lies outside its range; nothing changes, and
// the host shows the reason.
enum class Panel_Action_Kind { None, Resistivity, Conductivity, Temperature, Preset, Fault, Span, Refused };

// What an input asks for; the host applies it.
struct Panel_Action {
    Panel_Action_Kind kind = Panel_Action_Kind::None;
    int channel = 0;
    double value = 0.0;        // ohm-cm, S/cm or degrees C
    double rampSeconds = 0.0;  // the channel's ramp field
    std::string preset;
    Process_Fault fault = Process_Fault::None;
    // Refused: the field and why, in UTF-8 with the unit typed in:
    // "A ramp: bad value '5-3' (seconds, 0..691200)", "B conductivity: bad value '0' (µS/cm, 0.0001..1e8)"
    std::string reason;
};

// An input's answer: whether the panel took it and must be drawn again, and what it asks for.
struct Panel_Answer {
    bool taken = false;
    bool redraw = false;
    Panel_Action action;
};

// The unit a channel's value field is typed in.
enum class Value_Unit { Ohm_Cm, Micro_Siemens_Cm };

enum class Panel_Field { Value, Temperature, Ramp };

// The line above a channel's controls: its resistivity, conductivity and temperature, the
// fault and a ramp under way, in at most `room` characters (the fault by its button's name
// and the blanks single before anything is cut).
std::string Channel_Line(const Process_State& process, int channel, std::size_t room);

class Process_Panel {
public:
    // The panel's rectangle in window coordinates.
    explicit Process_Panel(Rect area);

    const Rect& Area() const { return area_; }

    // The pointer. A press goes to the trend when it lies in it, else to the control under
    // it (which takes the focus); a press on the panel beside every control drops the
    // focus, and so does one outside the panel (not taken then). Moves, releases and the
    // wheel go to the trend.
    Panel_Answer Pointer(const Pointer_Input& input, const Process_State& process);
    // A key by name (workbench/input.h), for the trend while it has the keys, else for the
    // focused control: Tab and Shift+Tab move the focus (from none, Tab enters at the first
    // control and Shift+Tab at the last; past either end the keys go back to the host);
    // Escape leaves the panel. On the slider Left and Right move it a quarter decade; on a
    // button Enter and Space press it; in a number field Enter applies it, Escape restores
    // it, and Backspace, Delete, Left, Right, Home, End (with Shift: extending the
    // selection) and Ctrl+A edit it; elsewhere Shift+Left is Left. Not taken without a
    // focus.
    Panel_Answer Key(std::string_view name, const Process_State& process);
    // Typed characters for the focused number field (those of a number: digits . e E + -;
    // the others it swallows). Not taken when no number field has the focus.
    Panel_Answer Text(std::string_view typed, const Process_State& process);

    // Read-only, the panel's own controls take no input and it holds no focus or edit; its
    // title names whose instrument it shows ("lesson's", "exercise's").
    void Set_Read_Only(bool readOnly, std::string_view whose = "lesson's");
    bool Read_Only() const { return readOnly_; }

    bool Has_Focus() const { return focus_ >= 0; }
    std::string Focused_Name() const;  // for a trace: "A slider", "B ramp", "A unit", "A fault open", "none"
    int Span_Seconds() const { return trend_.Span_Seconds(); }

    Value_Unit Unit(int channel) const { return unit_[Channel_Index(channel)]; }

    // A number field as shown: its text (the live value unless it is focused or holds an
    // edit) and, while it has the focus, the caret and the other end of the selection
    // (equal without one). caret and anchor are -1 for a field without the focus.
    struct Field_State {
        std::string text;
        int caret = -1;
        int anchor = -1;
        bool edited = false;  // typed into since it was last applied, refused or restored
    };
    Field_State Field(int channel, Panel_Field field, const Process_State& process) const;

    // The trend's cycles, in the order they are taken.
    void Add_Sample(const Cycle_Sample& s) { trend_.Add_Sample(s); }
    std::size_t Sample_Count() const { return trend_.Sample_Count(); }
    workbench::Trend& Trend() { return trend_; }
    const workbench::Trend& Trend() const { return trend_; }

    void Draw(Canvas& dc, const Process_State& process) const;

    // Where the controls and the trend lie, in the order Tab visits them.
    struct Control {
        enum class Kind { Slider, Value, Temperature, Ramp, Unit, Preset, Fault, Span } kind;
        int channel;
        int index;  // the preset, the fault or the span
        Rect rect;
    };
    const std::vector<Control>& Controls() const { return controls_; }
    Rect Trend_Rect() const { return trend_.Area(); }

private:
    struct Edit {
        std::string text;
        bool edited = false;
    };

    static int Channel_Index(int channel) { return channel == 1 ? 1 : 0; }
    const Control* Focused() const;
    int Focused_Field() const;  // the field index 0..2 of the focused control, or -1
    void Focus(int control, const Process_State& process);
    Panel_Answer Press(const Control& c, Point at, const Process_State& process);
    Panel_Action Activate(const Control& c);
    Panel_Answer Field_Key(std::string_view name, const Process_State& process);
    Panel_Action Apply_Field(int channel, int field, const Process_State& process);
    Panel_Action Change(Panel_Action_Kind kind, int channel, double value, const Process_State& process);
    Panel_Action Refuse(int channel, int field, std::string_view what, const std::string& refusal,
                        const Process_State& process);
    void Restore(int channel, int field, const Process_State& process);
    std::string Live_Text(int channel, int field, const Process_State& process) const;
    void Replace_Selection(std::string_view with);
    void Draw_Channel(Canvas& dc, const Process_State& process, int channel) const;

    Rect area_;
    std::vector<Control> controls_;
    int focus_ = -1;
    bool readOnly_ = false;
    std::string readOnlyTitle_;
    Edit fields_[PROCESS_CHANNELS][3];     // value, temperature, ramp
    std::string ramps_[PROCESS_CHANNELS];  // the ramp field's last text read, shown again after a refusal
    Value_Unit unit_[PROCESS_CHANNELS] = {Value_Unit::Ohm_Cm, Value_Unit::Ohm_Cm};
    int caret_ = 0;   // in the focused field
    int anchor_ = 0;  // the selection's other end
    workbench::Trend trend_;
};

}  // namespace m47::workbench
