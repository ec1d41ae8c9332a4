// The desktop app's "Process" side panel and its trend, beside the panel's picture (never
// over it: the framebuffer the window shows grows to the right by PROCESS_VIEW_WIDTH).
//
// Per channel: the process's value with its unit, a logarithmic slider of the resistivity,
// typed numbers for the resistivity, the temperature and the ramp time, the presets and
// the fault buttons. Below them the workbench's trend of the recorded cycles
// (workbench/trend.h: each reading on an axis of its unit, faults as bands, a cursor, pause
// and scrolling), over the last 10 minutes, 1 hour or 8 hours.
//
// Every control is reached with Tab (Shift+Tab back); the focused one takes the keys.
// The view changes nothing itself: clicks and keys give an action that the app hands to
// the instrument (shell/training.h). Plain C++ on the software canvas, without SDL, so
// that the unit tests check it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "boundary/canvas.h"
#include "boundary/types.h"
#include "raster/software_canvas.h"
#include "sim/process.h"
#include "sim/recorder.h"
#include "workbench/trend.h"

namespace m47 {

inline constexpr int PROCESS_VIEW_WIDTH = 420;

// The slider's scale: a decade of resistivity per tenth of its length, or so.
inline constexpr double SLIDER_LOG_MIN = -2.0;  // log10 ohm-cm at the left end
inline constexpr double SLIDER_LOG_MAX = 10.0;  // and at the right
double Slider_Resistivity(double fraction);     // 0..1 (clamped) to ohm-cm
double Slider_Fraction(double ohmCm);           // ohm-cm to 0..1 (clamped)

// The trend's spans: the workbench's (src/workbench/trend.h).
using workbench::TREND_SAMPLES_MAX;
using workbench::TREND_SPANS_SECONDS;

// Refused: a typed number that is no number or lies outside its range; nothing changes, and
// the app shows the reason.
enum class Panel_Action_Kind { None, Resistivity, Temperature, Preset, Fault, Span, Refused };

// What a click or a key asks for; the app applies it.
struct Panel_Action {
    Panel_Action_Kind kind = Panel_Action_Kind::None;
    int channel = 0;
    double value = 0.0;        // ohm-cm or degrees C
    double rampSeconds = 0.0;  // the channel's ramp field
    std::string preset;
    Process_Fault fault = Process_Fault::None;
    std::string reason;  // Refused: the field and why, "A ramp: bad value '5-3' (seconds, 0..691200)"
};

enum class Panel_Key { Tab, Back_Tab, Left, Right, Enter, Space, Backspace, Escape };

class Process_View {
public:
    // The view's rectangle in the framebuffer.
    explicit Process_View(Rect area);

    const Rect& Area() const { return area_; }

    // A click at a framebuffer point; focuses the control under it.
    Panel_Action Click(Point p, const Process_State& process);
    // A key for the focused control (Tab and Back_Tab move the focus, Escape drops it).
    // `handled` tells whether the view took the key; it does not without a focus.
    Panel_Action Key(Panel_Key key, const Process_State& process, bool& handled);
    // A typed character for the focused number field; false when no field has the focus.
    bool Type(char c);

    bool Has_Focus() const { return focus_ >= 0; }
    std::string Focused_Name() const;  // for a trace: "A slider", "B ramp", "A fault open", ...
    int Span_Seconds() const { return trendView_.Span_Seconds(); }

    // The trend's samples: a cycle's, in order.
    void Add_Sample(const Cycle_Sample& s);
    std::size_t Sample_Count() const { return trendView_.Sample_Count(); }
    // The trend itself, for the pointer's input over it (its cursor, drag and wheel).
    workbench::Trend& Trend() { return trendView_; }

    void Draw(Canvas& dc, const Process_State& process) const;

    // Where the controls and the trend lie, for the tests.
    struct Control {
        enum class Kind { Slider, Value, Temperature, Ramp, Preset, Fault, Span } kind;
        int channel;
        int index;  // the preset, the fault or the span
        Rect rect;
    };
    const std::vector<Control>& Controls() const { return controls_; }
    Rect Trend_Rect() const { return trend_; }

private:
    Panel_Action Activate(int control, const Process_State& process);
    Panel_Action Apply_Field(int control);
    Panel_Action Change(Panel_Action_Kind kind, int channel, double value);
    Panel_Action Refuse(int channel, int field, const std::string& refusal);
    void Sync_Fields(const Process_State& process);
    void Draw_Channel(Canvas& dc, const Process_State& process, int channel) const;

    Rect area_;
    Rect trend_;
    std::vector<Control> controls_;
    int focus_ = -1;
    std::string fields_[PROCESS_CHANNELS][3];  // resistivity, temperature, ramp
    bool editing_[PROCESS_CHANNELS][3] = {};
    std::string ramps_[PROCESS_CHANNELS];  // the ramp field's last text read, shown again after a refusal
    workbench::Trend trendView_;
};

}  // namespace m47
