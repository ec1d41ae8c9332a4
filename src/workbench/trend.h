// The trend of the measurement cycles: what the trainer watches while an exercise runs.
//
// It keeps the last eight hours of cycles (Cycle_Sample, sim/recorder.h) and draws a span
// of them (10 minutes, 1 hour or 8 hours) on any Canvas at any rectangle, in four strips:
//   the cells (A and B)           logarithmic, in decades
//   the other readings (a and b)  linear with round steps (the temperatures)
//   the currents (out1, out2)     linear, in mA
//   the relays                    a lane each, filled while energised
// with the setpoints as dashed lines. Each trace is drawn on an axis of its own unit, the
// unit written out (uS/cm, Mohm-cm, degrees C, mA: in Windows-1252, the Canvas's code page,
// with the micro sign 0xB5 and the degree sign 0xB0; it has no omega, so the resistivity is
// in "ohm-cm" as on the Process panel); B gets an axis of its own, on the right, when its
// unit differs from A's (and b from a). The axes take the units of the newest cycle in
// view; a cycle shown in another unit of the same kind (the display's units changed:
// resistivity and conductivity, degrees C and F) is converted to the axis's unit, one of
// another kind is left out.
//
// The axes are chosen from the readings that are plausible and not taken during a sensor
// fault: an open or shorted cell or a failed temperature sensor reads far outside anything
// the water gives, and scaling to it would flatten every other cycle. The span of a fault
// is drawn instead as a hatched band at the edge of the axis where its reading lies,
// labelled "open", "short" or "sensor".
//
// Under the pointer a cursor reads the time and every value of the nearest cycle. The view
// follows the newest cycle until it is paused or scrolled back (wheel, drag, Left/Right);
// it then stands still while cycles keep arriving, until it is made live again. The cycles
// in view are also given as CSV text (the log's columns).
//
// Plain C++ on the Canvas: every host (the Linux app, the web page, the Win32 program)
// shows it alike and hands it its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "boundary/canvas.h"
#include "boundary/types.h"
#include "sim/recorder.h"
#include "workbench/input.h"

namespace m47::workbench {

// Eight hours of cycles, one every three seconds.
inline constexpr std::size_t TREND_SAMPLES_MAX = 8 * 3600 / 3;
inline constexpr int TREND_SPANS_SECONDS[] = {600, 3600, 8 * 3600};
inline constexpr int TREND_SPAN_COUNT = static_cast<int>(std::size(TREND_SPANS_SECONDS));

// The colour of a fault's band: its hatching and the two rows along the axis's edge.
inline constexpr Color TREND_FAULT_COLOR = Rgb(210, 0, 0);
// The height of a fault's band; channel B's lies one band further from the edge than A's.
inline constexpr int TREND_FAULT_BAND = 10;

enum class Trend_Scale { Linear, Logarithmic };

// An axis as drawn. Values are in the base unit of `unit` (ohm-cm, S/cm, degrees C, ...,
// mA for the currents); the labels divide them by `divisor` (the prefix of `label`).
struct Trend_Axis {
    bool shown = false;
    Trend_Scale scale = Trend_Scale::Linear;
    int unit = -1;             // measUnit code (setup/units.h); -1 for the currents
    double lo = 0.0;           // the bottom of the axis
    double hi = 1.0;           // its top
    int loDecade = 0;          // logarithmic: lo = 10^loDecade
    int hiDecade = 1;          //              hi = 10^hiDecade
    double step = 1.0;         // linear: between two grid lines
    double divisor = 1.0;      // the labels' prefix: 1e-6 for micro, 1e6 for mega, ...
    std::string label;         // the unit written out, with its prefix ("\xB5S/cm", "Mohm-cm")
    bool covers[5] = {};       // [1..4] the measurements drawn on it
};

struct Trend_Axes {
    Trend_Axis cells[2];     // [0] A, on the left; [1] B on the right, when B's unit differs
    Trend_Axis readings[2];  // [0] a; [1] b when b's unit differs from a's
    Trend_Axis currents;     // out1 and out2
};

// Where the parts of the trend lie in its rectangle.
struct Trend_Layout {
    Rect area;
    Rect spanButton[TREND_SPAN_COUNT];
    Rect liveButton;  // "pause" while live, "live" while standing still
    Rect readout;     // the cursor's readout, two lines
    Rect plot;        // the strips' common extent: x is time, from the span's start to its end
    Rect caption[3];  // the units above the cells, the readings and the currents
    Rect strip[4];    // the cells, the readings, the currents, the relays
    Rect timeAxis;    // the clock times under the strips
};

class Trend {
public:
    // A cycle, in the order they are taken. A cycle earlier than the newest one held (the
    // calendar set back) first drops the cycles after it, so that time runs one way.
    void Add_Sample(const Cycle_Sample& sample);
    void Clear();
    std::size_t Sample_Count() const { return samples_.size(); }

    // The rectangle the host shows the trend at, in window coordinates; the pointer's
    // input is read against it.
    void Place(Rect area) { area_ = area; }
    const Rect& Area() const { return area_; }
    Trend_Layout Layout() const { return Layout_Of(area_); }
    static Trend_Layout Layout_Of(Rect area);

    // The span shown: an index into TREND_SPANS_SECONDS.
    void Set_Span(int index);
    int Span_Index() const { return span_; }
    int Span_Seconds() const { return TREND_SPANS_SECONDS[span_]; }

    // Live, the view ends at the newest cycle. Paused or scrolled back, it stands still.
    bool Live() const { return !held_.has_value(); }
    bool Paused() const { return paused_; }
    void Pause();
    void Go_Live();
    // Moves the view back in time (seconds > 0) or forward, within the cycles held: its
    // start stops at the oldest, its end at the newest (where an unpaused view goes live).
    void Scroll(std::int64_t seconds);
    // The calendar times at the view's ends (0 without cycles).
    std::int64_t View_End() const;
    std::int64_t View_Start() const { return View_End() - Span_Seconds(); }
    // The column of the placed rectangle's plot that a time falls in (clamped into it).
    int X_Of(std::int64_t calendarSeconds) const;

    // The pointer: over the plot it moves the cursor; a press on a button chooses a span
    // or pauses and goes live; a drag across the plot scrolls the view (to the right:
    // older cycles come in from the left), and so does the wheel (a tenth of the span a
    // notch, back in time when turned away from the user). A press inside the trend gives
    // it the keys, one outside takes them back.
    Input_Answer Pointer(const Pointer_Input& input);
    // Keys while it has them: Left and Right a tenth of the span back and forward, PageUp
    // and PageDown a whole span, Home the oldest cycles, End the newest, Space pauses and
    // goes live, Escape gives the keys back.
    Input_Answer Key(std::string_view name);
    bool Has_Focus() const { return focus_; }
    void Set_Focus(bool focus) { focus_ = focus; }

    // The readout of the cycle under the cursor, empty without a cursor: the time, then
    // each reading in the unit and prefix the display showed it in, or its fault, like
    //   12:03:45  A 10.2 uS/cm  B 0.055 uS/cm  a 25.0 C  b 25.0 C  out1 12.0 mA  out2 4.0 mA  relays 1 3
    // (with the micro and degree signs).
    std::string Readout() const;
    // The times shown (the readout, the time axis) are UTC moved by this offset: a host
    // sets its time zone's.
    void Set_Clock_Offset(int seconds) { clockOffset_ = seconds; }

    // The axes of the cycles in view.
    Trend_Axes Axes() const;
    // The cycles in view as CSV: Cycle_Log_Header, then a Cycle_Log_Row each.
    std::string Csv() const;

    // Draws the trend at its placed rectangle, or at any other (a picture to save); it
    // draws nothing outside the rectangle.
    void Draw(Canvas& dc) const { Draw(dc, area_); }
    void Draw(Canvas& dc, const Rect& area) const;

private:
    std::int64_t Newest() const { return samples_.empty() ? 0 : samples_.back().calendarSeconds; }
    std::int64_t Earliest_End() const;
    void Hold(std::int64_t end);
    std::optional<std::size_t> Cursor_Sample(const Trend_Layout& layout) const;

    std::deque<Cycle_Sample> samples_;
    Rect area_;
    int span_ = 0;
    std::optional<std::int64_t> held_;  // the view's end while it stands still
    bool paused_ = false;
    bool focus_ = false;
    double cursor_ = -1.0;  // the cursor's place across the plot, 0..1; below 0 none
    bool dragging_ = false;
    int dragX_ = 0;
    std::int64_t dragEnd_ = 0;
    int clockOffset_ = 0;
};

}  // namespace m47::workbench
