#include "workbench/trend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "setup/units.h"
#include "sim/format.h"

namespace m47::workbench {

namespace {

constexpr Color BACKGROUND = Rgb(0xD4, 0xD0, 0xC8);
constexpr Color CHART = Rgb(0xF8, 0xF8, 0xF0);
constexpr Color BORDER = Rgb(0x80, 0x80, 0x80);
constexpr Color FOCUS = Rgb(0, 0, 128);
constexpr Color GRID = Rgb(0xE0, 0xE0, 0xE0);
constexpr Color TEXT = COLOR_BLACK;
constexpr Color BUTTON = Rgb(0xE8, 0xE6, 0xE0);
constexpr Color BUTTON_ON = Rgb(255, 240, 160);
constexpr Color CURSOR = Rgb(70, 70, 70);
constexpr Color FAULT_PAPER = Rgb(255, 228, 228);
constexpr Color FAULT_TEXT = Rgb(150, 0, 0);
constexpr Color RELAY_ON = Rgb(220, 30, 30);
// Channel A in blues, B in purples: the cells, then the other readings.
constexpr Color MEASUREMENT_COLORS[5] = {0, Rgb(0, 0, 200), Rgb(0, 0, 110), Rgb(160, 0, 160), Rgb(100, 0, 100)};
constexpr Color CURRENT_COLORS[3] = {0, Rgb(0, 140, 0), Rgb(200, 110, 0)};
constexpr const char* MEASUREMENT_NAMES[5] = {"", "A", "a", "B", "b"};
constexpr const char* SPAN_LABELS[TREND_SPAN_COUNT] = {"10 min", "1 h", "8 h"};
static_assert(std::size(SPAN_LABELS) == std::size(TREND_SPANS_SECONDS));

constexpr int CELL = 8;             // the small font's cell, both ways
constexpr int LINE = CELL + 1;      // a line of text
constexpr int MARGIN = 5 * CELL + 4;  // an axis's labels: five characters and a gap
constexpr int BUTTON_HEIGHT = CELL + 4;
constexpr int LABEL_SPACING = CELL + 4;  // rows between two labels of an axis, at the least
// Consecutive cycles further apart than this are not joined: the recording stopped between.
constexpr std::int64_t JOIN_SECONDS_MAX = 60;

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

int Text_Width(std::string_view text) { return static_cast<int>(text.size()) * CELL; }

// Text in the small font with its top-left corner at (x, y), moved into `bound` where it
// starts outside it and clipped at its right and bottom edges.
void Label(Canvas& dc, const Rect& bound, int x, int y, std::string_view text, Color color) {
    x = std::max(x, bound.left);
    y = std::max(y, bound.top);
    const Rect r{x, y, std::min(x + Text_Width(text), bound.right), std::min(y + CELL, bound.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    dc.Set_Text_Color(color);
    dc.Draw_Text(r, text);
}

// ---- units -------------------------------------------------------------------------------

bool Is_Cell_Unit(int unit) {
    return unit == UNIT_OHM_CM || unit == UNIT_S_CM || unit == UNIT_S_CM_U || unit == UNIT_S_M;
}
bool Is_Temperature_Unit(int unit) { return unit == UNIT_DEGC || unit == UNIT_DEGF; }
bool Is_Logarithmic_Unit(int unit) { return Is_Cell_Unit(unit) || unit == UNIT_TDS || unit == UNIT_A_OVER_B; }

// A value in the base unit of one unit, in the base unit of another of the same kind: the
// cell's units through the conductivity in S/cm, the temperatures through degrees C.
bool Convert(double v, int from, int to, double& out) {
    if (!std::isfinite(v)) return false;
    if (from == to) {
        out = v;
        return true;
    }
    if (Is_Cell_Unit(from) && Is_Cell_Unit(to)) {
        double siemensPerCm = v;
        if (from == UNIT_OHM_CM) {
            if (!(v > 0.0)) return false;
            siemensPerCm = 1.0 / v;
        } else if (from == UNIT_S_M) {
            siemensPerCm = v / 100.0;
        }
        if (to == UNIT_OHM_CM) {
            if (!(siemensPerCm > 0.0)) return false;
            out = 1.0 / siemensPerCm;
        } else {
            out = to == UNIT_S_M ? siemensPerCm * 100.0 : siemensPerCm;
        }
        return std::isfinite(out);
    }
    if (Is_Temperature_Unit(from) && Is_Temperature_Unit(to)) {
        out = from == UNIT_DEGC ? v * 1.8 + 32.0 : (v - 32.0) / 1.8;
        return true;
    }
    return false;
}

// Whether a reading in its own unit is one the water can give (with any calibration a
// trainer sets): what lies outside is a fault's reading or a broken figure, and is drawn at
// the axis's edge without counting for its range.
bool Plausible(int unit, double v) {
    if (!std::isfinite(v)) return false;
    switch (unit) {
        case UNIT_OHM_CM: return v >= 1e-4 && v <= 1e13;
        case UNIT_S_CM:
        case UNIT_S_CM_U: return v >= 1e-13 && v <= 1e4;
        case UNIT_S_M: return v >= 1e-11 && v <= 1e6;
        case UNIT_DEGC: return v >= -273.15 && v <= 2000.0;
        case UNIT_DEGF: return v >= -459.67 && v <= 3632.0;
        case UNIT_TDS: return v >= 0.0 && v <= 1e10;
        case UNIT_A_OVER_B: return v >= 1e-12 && v <= 1e12;
        case UNIT_PERCENT_REJ:
        case UNIT_PERCENT_HCL:
        case UNIT_PERCENT_NAOH:
        case UNIT_PERCENT_H2SO4: return std::fabs(v) <= 1e4;
        default: return std::fabs(v) <= 1e12;
    }
}
bool Plausible_Current(double mA) { return std::isfinite(mA) && mA >= -5.0 && mA <= 30.0; }

const char* Unit_Name(int unit) {
    switch (unit) {
        case UNIT_OHM_CM: return "ohm-cm";
        case UNIT_S_CM: return "S/cm";
        case UNIT_DEGC: return "\xB0" "C";
        case UNIT_DEGF: return "\xB0" "F";
        case UNIT_TDS: return "ppm";
        case UNIT_PERCENT_REJ: return "%Rej";
        case UNIT_A_OVER_B: return "A/B";
        case UNIT_A_MINUS_B: return "A-B";
        case UNIT_S_M: return "S/m";
        case UNIT_PERCENT_HCL: return "%HCl";
        case UNIT_PERCENT_NAOH: return "%NaOH";
        case UNIT_PERCENT_H2SO4: return "%H2SO4";
        case UNIT_S_CM_U: return "S/cm U";
        default: return "";
    }
}

// The unit with the prefix of a divisor written out: "\xB5S/cm", "Mohm-cm".
std::string Unit_Label(int unit, double divisor) {
    const char* prefix = "";
    if (divisor <= 1.5e-9) prefix = "n";
    else if (divisor <= 1.5e-6) prefix = "\xB5";
    else if (divisor <= 1.5e-3) prefix = "m";
    else if (divisor >= 0.9e6) prefix = "M";
    else if (divisor >= 0.9e3) prefix = "k";
    return std::string(prefix) + Unit_Name(unit);
}

// ---- faults ------------------------------------------------------------------------------

bool Cell_Fault(Process_Fault f) { return f == Process_Fault::Open || f == Process_Fault::Short; }

// The fault a measurement's reading shows, if any: a temperature reading shows its
// channel's sensor, every other its channel's cell (A/B and A-B both cells).
Process_Fault Fault_Of(const Cycle_Sample& s, int m) {
    const int channel = m <= 2 ? 0 : 1;
    const int unit = s.unit[m];
    if (Is_Temperature_Unit(unit)) {
        return s.fault[channel] == Process_Fault::Temperature ? Process_Fault::Temperature : Process_Fault::None;
    }
    if (Cell_Fault(s.fault[channel])) return s.fault[channel];
    if ((unit == UNIT_A_OVER_B || unit == UNIT_A_MINUS_B) && Cell_Fault(s.fault[1 - channel]))
        return s.fault[1 - channel];
    return Process_Fault::None;
}

const char* Fault_Word(Process_Fault f) {
    switch (f) {
        case Process_Fault::Open: return "open";
        case Process_Fault::Short: return "short";
        case Process_Fault::Temperature: return "sensor";
        case Process_Fault::None: break;
    }
    return "";
}

// ---- axes --------------------------------------------------------------------------------

// The smallest of 1, 2 and 5 times a power of ten that is at least `raw`.
double Round_Step(double raw) {
    if (!(raw > 0.0) || !std::isfinite(raw)) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw * (1.0 - 1e-9)) return m * power;
    }
    return 10.0 * power;
}

struct Extent {
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    bool Any() const { return lo <= hi; }
    void Add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

Trend_Axis Axis_For(int unit) {
    Trend_Axis a;
    a.shown = true;
    a.unit = unit;
    a.scale = Is_Logarithmic_Unit(unit) ? Trend_Scale::Logarithmic : Trend_Scale::Linear;
    return a;
}

// A measurement's reading in an axis's unit, when it counts for the axis's range.
bool Counts(const Trend_Axis& a, const Cycle_Sample& s, int m, double& v) {
    if (Fault_Of(s, m) != Process_Fault::None) return false;
    if (!Plausible(s.unit[m], s.value[m])) return false;
    if (!Convert(s.value[m], s.unit[m], a.unit, v)) return false;
    return a.scale == Trend_Scale::Linear || v > 0.0;
}

// The range when no reading counts: a usual one for the unit.
Extent Default_Extent(int unit) {
    Extent e;
    double lo = 0.0, hi = 1.0;
    if (Is_Cell_Unit(unit)) {
        (void)Convert(1e-8, UNIT_S_CM, unit, lo);
        (void)Convert(1e-4, UNIT_S_CM, unit, hi);
    } else if (unit == UNIT_TDS) {
        lo = 1e-2, hi = 1e2;
    } else if (unit == UNIT_A_OVER_B) {
        lo = 0.1, hi = 10.0;
    } else if (unit == UNIT_DEGC) {
        lo = 0.0, hi = 100.0;
    } else if (unit == UNIT_DEGF) {
        lo = 32.0, hi = 212.0;
    } else if (unit == UNIT_PERCENT_REJ || unit == UNIT_PERCENT_HCL || unit == UNIT_PERCENT_NAOH ||
               unit == UNIT_PERCENT_H2SO4) {
        hi = 100.0;
    }
    e.Add(lo);
    e.Add(hi);
    return e;
}

// The labels' prefix of a cell's axis: the one the display is set to, when the setting
// fixes one; else the largest of the display's prefixes that keeps the top label at 1 or more.
double Cell_Divisor(int unit, int prefixSetting, int hiDecade) {
    if (!Is_Cell_Unit(unit)) return 1.0;
    switch (prefixSetting) {
        case PREFIX_SETTING_MICRO:
        case PREFIX_SETTING_MILLI:
        case PREFIX_SETTING_UNITS:
        case PREFIX_SETTING_KILO:
        case PREFIX_SETTING_MEGA: return PREFIXES[Select_Prefix(0.0, prefixSetting)].divisor;
        default: break;
    }
    const double top = std::pow(10.0, hiDecade);
    double divisor = PREFIXES[0].divisor;
    for (const Reading_Prefix& p : PREFIXES) {
        if (p.divisor <= top * (1.0 + 1e-9)) divisor = std::max(divisor, p.divisor);
    }
    return divisor;
}

// Rounds an axis out from the readings' extent: whole decades on a logarithmic axis, round
// steps on a linear one. Setpoints near the readings widen it so that their lines show.
void Finish_Axis(Trend_Axis& a, Extent data, const std::vector<double>& setpoints, int prefixSetting) {
    const bool log = a.scale == Trend_Scale::Logarithmic;
    if (!data.Any()) {
        for (const double sp : setpoints) data.Add(sp);
    } else {
        // Near: within two decades, or the readings' own extent, beyond them.
        for (const double sp : setpoints) {
            const bool near =
                log ? std::log10(sp) >= std::log10(data.lo) - 2.0 && std::log10(sp) <= std::log10(data.hi) + 2.0
                    : sp >= data.lo - std::max(data.hi - data.lo, 1.0) &&
                          sp <= data.hi + std::max(data.hi - data.lo, 1.0);
            if (near) data.Add(sp);
        }
    }
    if (!data.Any()) data = Default_Extent(a.unit);

    if (log) {
        a.loDecade = static_cast<int>(std::floor(std::log10(data.lo) + 1e-9));
        a.hiDecade = static_cast<int>(std::ceil(std::log10(data.hi) - 1e-9));
        if (a.hiDecade <= a.loDecade) a.hiDecade = a.loDecade + 1;
        a.lo = std::pow(10.0, a.loDecade);
        a.hi = std::pow(10.0, a.hiDecade);
        a.step = 10.0;
        a.divisor = Cell_Divisor(a.unit, prefixSetting, a.hiDecade);
    } else {
        // A flat reading still gets a readable axis: two degrees for a temperature, one
        // unit for anything else.
        const double minimum = Is_Temperature_Unit(a.unit) ? 2.0 : 1.0;
        if (data.hi - data.lo < minimum) {
            const double centre = (data.lo + data.hi) / 2.0;
            data.lo = centre - minimum / 2.0;
            data.hi = centre + minimum / 2.0;
        }
        a.step = Round_Step((data.hi - data.lo) / 4.0);
        a.lo = std::floor(data.lo / a.step + 1e-6) * a.step;
        a.hi = std::ceil(data.hi / a.step - 1e-6) * a.step;
        if (a.hi <= a.lo) a.hi = a.lo + a.step;
        a.divisor = 1.0;
    }
    a.label = Unit_Label(a.unit, a.divisor);
}

// The setpoints of the newest cycle that watch a measurement on the axis, in its unit.
std::vector<double> Setpoints_On(const Trend_Axis& a, const Cycle_Sample& newest) {
    std::vector<double> values;
    for (int s = 1; s <= 4; ++s) {
        const int m = newest.spSignal[s];
        if (m < 1 || m > 4 || !a.covers[m]) continue;
        if (newest.spType[s] != SP_TYPE_HIGH && newest.spType[s] != SP_TYPE_LOW) continue;
        double v = 0.0;
        if (!Plausible(newest.unit[m], newest.spValue[s]) || !Convert(newest.spValue[s], newest.unit[m], a.unit, v))
            continue;
        if (a.scale == Trend_Scale::Logarithmic && !(v > 0.0)) continue;
        values.push_back(v);
    }
    return values;
}

// A strip's two axes: the first measurement's, and the second's when its unit differs,
// else the second shares the first.
void Strip_Axes(Trend_Axis (&axes)[2], const std::deque<Cycle_Sample>& samples, std::size_t i0, std::size_t i1,
                const Cycle_Sample& newest, int first, int second) {
    axes[0] = Axis_For(newest.unit[first]);
    axes[0].covers[first] = true;
    const bool shared = newest.unit[second] == newest.unit[first];
    if (shared) {
        axes[0].covers[second] = true;
        axes[1] = Trend_Axis{};
    } else {
        axes[1] = Axis_For(newest.unit[second]);
        axes[1].covers[second] = true;
    }
    for (int k = 0; k < 2; ++k) {
        Trend_Axis& a = axes[k];
        if (!a.shown) continue;
        Extent data;
        for (std::size_t i = i0; i < i1; ++i) {
            for (const int m : {first, second}) {
                double v = 0.0;
                if (a.covers[m] && Counts(a, samples[i], m, v)) data.Add(v);
            }
        }
        Finish_Axis(a, data, Setpoints_On(a, newest), newest.prefix[k == 0 ? first : second]);
    }
}

Trend_Axis Current_Axis(const std::deque<Cycle_Sample>& samples, std::size_t i0, std::size_t i1) {
    // 4 to 20 mA in steps of 4, wider in the same steps when a current leaves it.
    Trend_Axis a;
    a.shown = true;
    a.label = "mA";
    a.lo = 4.0;
    a.hi = 20.0;
    for (std::size_t i = i0; i < i1; ++i) {
        for (int o = 1; o <= 2; ++o) {
            const double mA = samples[i].current[o];
            if (!Plausible_Current(mA)) continue;
            a.lo = std::min(a.lo, std::floor(mA / 4.0) * 4.0);
            a.hi = std::max(a.hi, std::ceil(mA / 4.0) * 4.0);
        }
    }
    a.step = a.hi - a.lo > 32.0 ? 8.0 : 4.0;
    return a;
}

Trend_Axes Compute_Axes(const std::deque<Cycle_Sample>& samples, std::size_t i0, std::size_t i1) {
    Trend_Axes axes;
    if (samples.empty()) return axes;
    const Cycle_Sample& newest = i1 > i0 ? samples[i1 - 1] : samples.back();
    Strip_Axes(axes.cells, samples, i0, i1, newest, 1, 3);
    Strip_Axes(axes.readings, samples, i0, i1, newest, 2, 4);
    axes.currents = Current_Axis(samples, i0, i1);
    return axes;
}

const Trend_Axis& Axis_Of(const Trend_Axes& axes, int m) {
    const Trend_Axis (&pair)[2] = (m == 1 || m == 3) ? axes.cells : axes.readings;
    return pair[1].shown && pair[1].covers[m] ? pair[1] : pair[0];
}

// The row of a value on an axis in a strip, clamped into the strip; a logarithmic axis puts
// what is not above zero at its bottom.
int Row_Of(const Trend_Axis& a, double v, const Rect& strip) {
    double f = 0.0;
    if (a.scale == Trend_Scale::Logarithmic) {
        f = v > 0.0 ? (std::log10(v) - a.loDecade) / static_cast<double>(a.hiDecade - a.loDecade) : 0.0;
    } else {
        f = (v - a.lo) / (a.hi - a.lo);
    }
    if (!(f >= 0.0)) f = 0.0;  // NaN too
    if (f > 1.0) f = 1.0;
    return strip.bottom - 1 - static_cast<int>(std::lround(f * static_cast<double>(std::max(strip.Height() - 1, 0))));
}

// Where a reading lies against an axis: above it (1), below it (-1) or on it (0).
int Side_Of(const Trend_Axis& a, double v) {
    if (a.scale == Trend_Scale::Logarithmic) {
        if (!(v > 0.0)) return -1;
        const double d = std::log10(v);
        return d > a.hiDecade ? 1 : d < a.loDecade ? -1 : 0;
    }
    return v > a.hi ? 1 : v < a.lo ? -1 : 0;
}

// ---- text --------------------------------------------------------------------------------

// A name and a small number: "out1", "R3", "SP2".
std::string Numbered(const char* name, int n) {
    char text[24];
    std::snprintf(text, sizeof text, "%s%d", name, n);
    return text;
}

std::string Printf(const char* format, double v) {
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Three significant digits, whole numbers from 1000 to a million.
std::string Significant(double v) {
    return std::fabs(v) >= 1000.0 && std::fabs(v) < 1e6 ? Printf("%.0f", v) : Printf("%.3g", v);
}

// A power of ten as an axis's label: written out from 0.001 to 10000, else "1e-6".
std::string Decade_Text(int exponent) {
    char text[16];
    if (exponent >= 0 && exponent <= 4) {
        std::snprintf(text, sizeof text, "%.0f", std::pow(10.0, exponent));
    } else if (exponent < 0 && exponent >= -3) {
        std::snprintf(text, sizeof text, "%.*f", -exponent, std::pow(10.0, exponent));
    } else {
        std::snprintf(text, sizeof text, "1e%d", exponent);
    }
    return text;
}

std::string Linear_Text(double v, double step) {
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(v) < step * 1e-6 ? 0.0 : v);
    return text;
}

// A measurement's reading as the readout gives it: in its own unit, with the prefix the
// display chooses for it.
std::string Reading_Text(const Cycle_Sample& s, int m) {
    const double v = s.value[m];
    const int unit = s.unit[m];
    if (!std::isfinite(v)) return "----";
    if (Is_Temperature_Unit(unit)) return Printf("%.1f", v) + " " + Unit_Name(unit);
    if (Is_Cell_Unit(unit)) {
        const double divisor =
            PREFIXES[Code_Index(Select_Prefix(v, s.prefix[m]), Count_Of(PREFIXES), PREFIX_NONE)].divisor;
        return Significant(v / divisor) + " " + Unit_Label(unit, divisor);
    }
    const std::string name = Unit_Name(unit);
    return name.empty() ? Significant(v) : Significant(v) + " " + name;
}

std::string Clock_Text(std::int64_t seconds, bool withSeconds) {
    const std::int64_t day = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(day / 3600),
                      static_cast<int>(day / 60 % 60), static_cast<int>(day % 60));
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(day / 3600), static_cast<int>(day / 60 % 60));
    }
    return text;
}

struct Piece {
    std::string text;
    Color color;
};

std::vector<Piece> Readout_Pieces(const Cycle_Sample& s, int clockOffset) {
    std::vector<Piece> pieces;
    pieces.push_back({Clock_Text(s.calendarSeconds + clockOffset, true), TEXT});
    for (const int m : {1, 3, 2, 4}) {
        const Process_Fault f = Fault_Of(s, m);
        pieces.push_back(
            {std::string(MEASUREMENT_NAMES[m]) + " " + (f != Process_Fault::None ? Fault_Word(f) : Reading_Text(s, m)),
             f != Process_Fault::None ? FAULT_TEXT : MEASUREMENT_COLORS[m]});
    }
    for (int o = 1; o <= 2; ++o) {
        const double mA = s.current[o];
        pieces.push_back({Numbered("out", o) + " " + (std::isfinite(mA) ? Printf("%.1f", mA) : "----") + " mA",
                          CURRENT_COLORS[o]});
    }
    std::string relays = "relays";
    for (int r = 1; r <= 4; ++r) {
        if (s.relay[r] != 0) relays += Numbered(" ", r);
    }
    pieces.push_back({relays == "relays" ? "relays off" : relays, TEXT});
    return pieces;
}

std::string Join(const std::vector<Piece>& pieces) {
    std::string line;
    for (const Piece& p : pieces) {
        if (!line.empty()) line += "  ";
        line += p.text;
    }
    return line;
}

// ---- the view ----------------------------------------------------------------------------

struct View {
    std::size_t i0 = 0;  // the first cycle in view
    std::size_t i1 = 0;  // past the last
    std::int64_t start = 0;
    std::int64_t end = 0;
    int span = 1;
};

View View_Of(const std::deque<Cycle_Sample>& samples, std::int64_t end, int span) {
    View v;
    v.end = end;
    v.span = span;
    v.start = end - span;
    const auto before = [](const Cycle_Sample& s, std::int64_t t) { return s.calendarSeconds < t; };
    const auto after = [](std::int64_t t, const Cycle_Sample& s) { return t < s.calendarSeconds; };
    v.i0 =
        static_cast<std::size_t>(std::lower_bound(samples.begin(), samples.end(), v.start, before) - samples.begin());
    v.i1 = static_cast<std::size_t>(std::upper_bound(samples.begin(), samples.end(), v.end, after) - samples.begin());
    if (v.i1 < v.i0) v.i1 = v.i0;
    return v;
}

int Column_Of(const View& v, std::int64_t t, int width) {
    const double f = static_cast<double>(t - v.start) / static_cast<double>(v.span);
    const int c = static_cast<int>(std::floor(f * static_cast<double>(width - 1) + 1e-9));
    return std::clamp(c, 0, std::max(width - 1, 0));
}

// ---- drawing -----------------------------------------------------------------------------

void Button(Canvas& dc, const Rect& r, std::string_view label, bool on) {
    if (r.Width() <= 2 || r.Height() <= 2) return;
    dc.Box(r, on ? BUTTON_ON : BUTTON, BORDER, 1);
    Label(dc, Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, r.left + (r.Width() - Text_Width(label)) / 2,
          r.top + 2, label, TEXT);
}

// The grid lines and labels of an axis; the labels in the left margin or the right one.
void Draw_Axis(Canvas& dc, const Trend_Axis& a, const Rect& strip, const Rect& bound, bool right) {
    if (!a.shown || strip.Height() <= 0) return;
    // A label beside its line, kept within the strip's rows so that it meets no caption.
    const auto label = [&](int y, const std::string& text) {
        const int x = right ? strip.right + 3 : strip.left - 3 - Text_Width(text);
        Label(dc, bound, x, std::max(std::min(y - CELL / 2 + 1, strip.bottom - CELL), strip.top), text, TEXT);
    };
    if (a.scale == Trend_Scale::Logarithmic) {
        const int decades = a.hiDecade - a.loDecade;
        const int stride = std::max(1, (LABEL_SPACING * decades + strip.Height() - 1) / std::max(strip.Height(), 1));
        const int shift = static_cast<int>(std::lround(std::log10(a.divisor)));
        for (int d = a.loDecade; d <= a.hiDecade; ++d) {
            const int y = Row_Of(a, std::pow(10.0, d), strip);
            if (!right) dc.Line(strip.left, y, strip.right, y, 1, GRID);
            if ((d - a.loDecade) % stride == 0) label(y, Decade_Text(d - shift));
        }
    } else {
        const int steps = static_cast<int>(std::lround((a.hi - a.lo) / a.step));
        const int stride = std::max(1, (LABEL_SPACING * steps + strip.Height() - 1) / std::max(strip.Height(), 1));
        for (int k = 0; k <= steps; ++k) {
            const double v = a.lo + k * a.step;
            const int y = Row_Of(a, v, strip);
            if (!right) dc.Line(strip.left, y, strip.right, y, 1, GRID);
            if (k % stride == 0) label(y, Linear_Text(v / a.divisor, a.step / a.divisor));
        }
    }
}

// A band along the edge of an axis over a fault's columns: hatched, its outer two rows
// solid, with the measurement's letter and the fault's word.
void Draw_Fault_Band(Canvas& dc, const Rect& strip, int lane, bool top, int x0, int x1, const std::string& text) {
    const int height = std::min(TREND_FAULT_BAND, strip.Height() / 2);
    if (height <= 2 || x1 <= x0) return;
    Rect band{x0, 0, x1, 0};
    if (top) {
        band.top = std::min(strip.top + lane * height, strip.bottom - height);
        band.bottom = band.top + height;
    } else {
        band.bottom = std::max(strip.bottom - lane * height, strip.top + height);
        band.top = band.bottom - height;
    }
    dc.Fill_Rect(band, FAULT_PAPER);
    for (int y = band.top; y < band.bottom; ++y) {
        for (int x = x0 + ((5 - (x0 + y) % 5) % 5); x < x1; x += 5)
            dc.Fill_Rect(Rect{x, y, x + 1, y + 1}, TREND_FAULT_COLOR);
    }
    const int edge = top ? band.top : band.bottom - 2;
    dc.Fill_Rect(Rect{x0, edge, x1, edge + 2}, TREND_FAULT_COLOR);
    // The words inside the band, or beside it where it is too narrow for them (after it,
    // or before it at the plot's right end), on the band's paper.
    const int textTop = top ? band.top + 2 : band.top;
    const int w = Text_Width(text) + 2;
    int x = x0 + 1;
    if (x1 - x0 < w + 1) x = x1 + w <= strip.right ? x1 + 1 : std::max(strip.left, x0 - w - 1);
    const Bk_Mode mode = dc.Set_Bk_Mode(Bk_Mode::Opaque);
    const Color paper = dc.Set_Bk_Color(FAULT_PAPER);
    Label(dc, Rect{strip.left, textTop, strip.right, std::min(textTop + CELL, strip.bottom)}, x + 1, textTop, text,
          FAULT_TEXT);
    dc.Set_Bk_Color(paper);
    dc.Set_Bk_Mode(mode);
}

// A trace a pixel column at a time: each column's lowest and highest row as a stroke, joined
// to the next column's, so that eight hours of cycles cost what the plot's width does.
struct Column {
    int first = 0, last = 0, lo = 0, hi = 0;
    bool any = false;
    bool joined = false;  // to the previous column with a point
};

void Draw_Columns(Canvas& dc, const std::vector<Column>& columns, int left, Color color) {
    int previous = -1;
    for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
        const Column& c = columns[static_cast<std::size_t>(x)];
        if (!c.any) continue;
        if (previous >= 0 && c.joined) {
            const Column& p = columns[static_cast<std::size_t>(previous)];
            dc.Line(left + previous, p.last, left + x, c.first, 1, color);
        }
        dc.Line(left + x, c.lo, left + x, c.hi + 1, 1, color);
        previous = x;
    }
}

void Add_Point(std::vector<Column>& columns, int x, int y, bool& broken) {
    Column& c = columns[static_cast<std::size_t>(x)];
    if (!c.any) {
        c = Column{y, y, y, y, true, !broken};
    } else {
        c.last = y;
        c.lo = std::min(c.lo, y);
        c.hi = std::max(c.hi, y);
    }
    broken = false;
}

}  // namespace

// ---- the model ---------------------------------------------------------------------------

void Trend::Add_Sample(const Cycle_Sample& sample) {
    while (!samples_.empty() && samples_.back().calendarSeconds > sample.calendarSeconds) samples_.pop_back();
    if (samples_.size() >= TREND_SAMPLES_MAX) samples_.pop_front();
    samples_.push_back(sample);
}

void Trend::Clear() {
    samples_.clear();
    held_.reset();
    paused_ = false;
    cursor_ = -1.0;
    dragging_ = false;
}

void Trend::Set_Span(int index) { span_ = std::clamp(index, 0, TREND_SPAN_COUNT - 1); }

void Trend::Pause() {
    paused_ = true;
    if (!held_) held_ = Newest();
}

void Trend::Go_Live() {
    paused_ = false;
    held_.reset();
}

std::int64_t Trend::Earliest_End() const {
    if (samples_.empty()) return 0;
    return std::min(Newest(), samples_.front().calendarSeconds + Span_Seconds());
}

// Stands the view at an end, not past the newest cycle, and not before the oldest one's
// span (unless it already stands before it, as a view paused on its first cycles does).
void Trend::Hold(std::int64_t end) {
    if (samples_.empty()) return;
    end = std::clamp(end, std::min(Earliest_End(), View_End()), Newest());
    if (end >= Newest() && !paused_) {
        held_.reset();
    } else {
        held_ = end;
    }
}

void Trend::Scroll(std::int64_t seconds) { Hold(View_End() - seconds); }

std::int64_t Trend::View_End() const {
    if (samples_.empty()) return 0;
    if (!held_) return Newest();
    // A view held on cycles since dropped (older than eight hours) moves to the oldest.
    if (*held_ < samples_.front().calendarSeconds) return Earliest_End();
    return std::min(*held_, Newest());
}

int Trend::X_Of(std::int64_t t) const {
    const Rect plot = Layout().plot;
    const View v = View_Of(samples_, View_End(), Span_Seconds());
    if (t < v.start) return plot.left;
    if (t > v.end) return plot.right - 1;
    return plot.left + Column_Of(v, t, plot.Width());
}

Trend_Layout Trend::Layout_Of(Rect area) {
    Trend_Layout L;
    L.area = area;
    const int inner = area.left + 2;
    int x = inner;
    const int top = area.top + 2;
    for (int i = 0; i < TREND_SPAN_COUNT; ++i) {
        const int w = Text_Width(SPAN_LABELS[i]) + 8;
        L.spanButton[i] = Rect{x, top, x + w, top + BUTTON_HEIGHT};
        x += w + 3;
    }
    L.liveButton = Rect{x + 5, top, x + 5 + Text_Width("pause") + 8, top + BUTTON_HEIGHT};
    L.readout = Rect{inner, top + BUTTON_HEIGHT + 2, area.right - 2, top + BUTTON_HEIGHT + 2 + 2 * LINE};
    const int left = area.left + 1 + MARGIN;
    const int right = std::max(left, area.right - 1 - MARGIN);
    L.timeAxis = Rect{left, area.bottom - 1 - LINE - 1, right, area.bottom - 1};
    const int stripsTop = L.readout.bottom + 2;
    const int stripsBottom = std::max(stripsTop, L.timeAxis.top - 1);
    // The cells get the most room; the relays four lanes of at least seven rows.
    const int room = std::max(0, stripsBottom - stripsTop - 3 * LINE - 3);
    const int heights[4] = {room * 40 / 100, room * 22 / 100, room * 18 / 100, 0};
    int y = stripsTop;
    for (int k = 0; k < 4; ++k) {
        if (k < 3) {
            L.caption[k] = Rect{left, y, right, y + LINE};
            y += LINE;
            L.strip[k] = Rect{left, y, right, y + heights[k]};
            y += heights[k] + 1;
        } else {
            L.strip[k] = Rect{left, std::min(y, stripsBottom), right, stripsBottom};
        }
    }
    L.plot = Rect{left, stripsTop, right, stripsBottom};
    // Clamp everything into the area so that a tiny rectangle draws nothing outside it.
    for (Rect* r : {&L.spanButton[0], &L.spanButton[1], &L.spanButton[2], &L.liveButton, &L.readout, &L.plot,
                    &L.caption[0], &L.caption[1], &L.caption[2], &L.strip[0], &L.strip[1], &L.strip[2], &L.strip[3],
                    &L.timeAxis}) {
        *r = Intersect(*r, Rect{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1});
    }
    return L;
}

// ---- input -------------------------------------------------------------------------------

Input_Answer Trend::Pointer(const Pointer_Input& input) {
    const Trend_Layout L = Layout();
    const Rect& plot = L.plot;
    const bool inArea = area_.Contains(input.at);
    const bool inPlot = plot.Contains(input.at);
    const auto place_cursor = [&] {
        cursor_ = plot.Width() > 1
                      ? std::clamp(static_cast<double>(input.at.x - plot.left) / static_cast<double>(plot.Width() - 1),
                                   0.0, 1.0)
                      : 0.0;
    };
    switch (input.kind) {
        case Pointer_Kind::Down: {
            if (!inArea) {
                const bool had = focus_;
                focus_ = false;
                dragging_ = false;
                return {false, had};
            }
            focus_ = true;
            for (int i = 0; i < TREND_SPAN_COUNT; ++i) {
                if (L.spanButton[i].Contains(input.at)) {
                    Set_Span(i);
                    return {true, true};
                }
            }
            if (L.liveButton.Contains(input.at)) {
                if (Live()) Pause();
                else Go_Live();
                return {true, true};
            }
            if (inPlot) {
                dragging_ = true;
                dragX_ = input.at.x;
                dragEnd_ = View_End();
                place_cursor();
            }
            return {true, true};
        }
        case Pointer_Kind::Move: {
            if (dragging_) {
                // Dragging the picture to the right brings older cycles in from the left.
                const double perPixel =
                    static_cast<double>(Span_Seconds()) / static_cast<double>(std::max(plot.Width() - 1, 1));
                Hold(dragEnd_ - static_cast<std::int64_t>(std::llround((input.at.x - dragX_) * perPixel)));
                place_cursor();
                return {true, true};
            }
            if (inPlot) {
                place_cursor();
                return {true, true};
            }
            const bool had = cursor_ >= 0.0;
            cursor_ = -1.0;
            return {inArea, had};
        }
        case Pointer_Kind::Up: {
            const bool was = dragging_;
            dragging_ = false;
            return {was || inArea, false};
        }
        case Pointer_Kind::Wheel: {
            if (!inArea || input.wheelSteps == 0) return {inArea, false};
            Scroll(static_cast<std::int64_t>(input.wheelSteps) * Span_Seconds() / 10);
            return {true, true};
        }
    }
    return {};
}

Input_Answer Trend::Key(std::string_view name) {
    if (!focus_) return {};
    const std::int64_t span = Span_Seconds();
    if (name == "Left") Scroll(span / 10);
    else if (name == "Right") Scroll(-span / 10);
    else if (name == "PageUp") Scroll(span);
    else if (name == "PageDown") Scroll(-span);
    else if (name == "Home") Hold(Earliest_End());
    else if (name == "End") Hold(Newest());
    else if (name == "Space") {
        if (Live()) Pause();
        else Go_Live();
    } else if (name == "Escape") {
        focus_ = false;
        dragging_ = false;
    } else {
        return {};
    }
    return {true, true};
}

// ---- what it gives -----------------------------------------------------------------------

std::optional<std::size_t> Trend::Cursor_Sample(const Trend_Layout& L) const {
    if (cursor_ < 0.0 || samples_.empty()) return std::nullopt;
    const View v = View_Of(samples_, View_End(), Span_Seconds());
    if (v.i1 <= v.i0) return std::nullopt;
    // The time at the middle of the cursor's column: the cycles drawn in a column lie in
    // the span of times from its left edge to the next column's.
    const int width = std::max(L.plot.Width() - 1, 1);
    const int column = static_cast<int>(std::lround(cursor_ * width));
    const double t = static_cast<double>(v.start) + (static_cast<double>(column) + 0.5) * v.span / width;
    std::size_t best = v.i0;
    double distance = HUGE_VAL;
    // The nearest cycle: the first at or after the time, or the one before it.
    std::size_t lo = v.i0, hi = v.i1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (static_cast<double>(samples_[mid].calendarSeconds) < t) lo = mid + 1;
        else hi = mid;
    }
    for (const std::size_t i : {lo, lo - 1}) {
        if (i < v.i0 || i >= v.i1) continue;
        const double d = std::fabs(static_cast<double>(samples_[i].calendarSeconds) - t);
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

std::string Trend::Readout() const {
    const std::optional<std::size_t> i = Cursor_Sample(Layout());
    return i ? Join(Readout_Pieces(samples_[*i], clockOffset_)) : std::string();
}

Trend_Axes Trend::Axes() const {
    const View v = View_Of(samples_, View_End(), Span_Seconds());
    return Compute_Axes(samples_, v.i0, v.i1);
}

std::string Trend::Csv() const {
    const View v = View_Of(samples_, View_End(), Span_Seconds());
    std::string text = Cycle_Log_Header();
    for (std::size_t i = v.i0; i < v.i1; ++i) text += Cycle_Log_Row(samples_[i]);
    return text;
}

// ---- the picture -------------------------------------------------------------------------

void Trend::Draw(Canvas& dc, const Rect& area) const {
    if (area.Width() < 4 || area.Height() < 4) return;
    const Trend_Layout L = Layout_Of(area);
    const Rect inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    const Font oldFont = dc.Select_Font(Font::Small);
    const Color oldText = dc.Set_Text_Color(TEXT);
    const Bk_Mode oldMode = dc.Set_Bk_Mode(Bk_Mode::Transparent);

    dc.Box(area, BACKGROUND, focus_ ? FOCUS : BORDER, 1);
    for (int i = 0; i < TREND_SPAN_COUNT; ++i) Button(dc, L.spanButton[i], SPAN_LABELS[i], i == span_);
    Button(dc, L.liveButton, Live() ? "pause" : "live", !Live());
    for (const Rect& s : L.strip) {
        if (s.Width() > 0 && s.Height() > 0) dc.Fill_Rect(s, CHART);
    }

    // The state, at the right of the buttons' row; it does not change while the view stands.
    const std::string state = Live() ? "live" : paused_ ? "paused" : "scrolled back";
    Label(dc, inner, inner.right - 2 - Text_Width(state), L.spanButton[0].top + 2, state, TEXT);

    if (samples_.empty()) {
        Label(dc, L.strip[0], L.strip[0].left + 4, L.strip[0].top + 4, "no cycles recorded yet", TEXT);
        dc.Set_Bk_Mode(oldMode);
        dc.Set_Text_Color(oldText);
        dc.Select_Font(oldFont);
        return;
    }

    const View v = View_Of(samples_, View_End(), Span_Seconds());
    const Trend_Axes axes = Compute_Axes(samples_, v.i0, v.i1);
    const Rect& plot = L.plot;
    const int width = plot.Width();
    const auto column_of = [&](std::int64_t t) { return Column_Of(v, t, width); };

    // The clock: round times under the strips, a faint line through them.
    if (width > 1) {
        constexpr int STEPS[] = {30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600};
        int interval = STEPS[std::size(STEPS) - 1];
        for (const int s : STEPS) {
            if (static_cast<double>(s) * (width - 1) / v.span >= Text_Width("00:00") + 8) {
                interval = s;
                break;
            }
        }
        // The labels may reach into the margins under the axes' labels.
        const Rect& axis = L.timeAxis;
        const Rect timeBound = Intersect(Rect{axis.left - MARGIN, axis.top, axis.right + MARGIN, axis.bottom}, inner);
        const std::int64_t local = v.start + clockOffset_;
        std::int64_t t = (local / interval + (local % interval > 0 ? 1 : 0)) * interval;
        for (; t <= v.end + clockOffset_; t += interval) {
            const int x = plot.left + column_of(t - clockOffset_);
            for (const Rect& s : L.strip) {
                if (s.Height() > 0) dc.Line(x, s.top, x, s.bottom, 1, GRID);
            }
            const std::string text = Clock_Text(t, false);
            Label(dc, timeBound, x - Text_Width(text) / 2, L.timeAxis.top + 1, text, TEXT);
        }
    }

    // The axes, their units above the strips.
    const Rect* stripOf[2] = {&L.strip[0], &L.strip[1]};
    const Trend_Axis* pairs[2] = {axes.cells, axes.readings};
    const int firstOf[2] = {1, 2};
    for (int k = 0; k < 2; ++k) {
        const Trend_Axis* pair = pairs[k];
        const int first = firstOf[k], second = first + 2;
        Draw_Axis(dc, pair[0], *stripOf[k], inner, false);
        Draw_Axis(dc, pair[1], *stripOf[k], inner, true);
        const Rect& c = L.caption[k];
        int x = c.left + 2;
        Label(dc, c, x, c.top, MEASUREMENT_NAMES[first], MEASUREMENT_COLORS[first]);
        x += 2 * CELL;
        if (!pair[1].shown) {
            Label(dc, c, x, c.top, MEASUREMENT_NAMES[second], MEASUREMENT_COLORS[second]);
            x += 2 * CELL;
            Label(dc, c, x, c.top, pair[0].label, TEXT);
        } else {
            Label(dc, c, x, c.top, pair[0].label, MEASUREMENT_COLORS[first]);
            const std::string right = std::string(MEASUREMENT_NAMES[second]) + " " + pair[1].label;
            Label(dc, c, c.right - 2 - Text_Width(right), c.top, right, MEASUREMENT_COLORS[second]);
        }
    }
    Draw_Axis(dc, axes.currents, L.strip[2], inner, false);
    Label(dc, L.caption[2], L.caption[2].left + 2, L.caption[2].top, "out1", CURRENT_COLORS[1]);
    Label(dc, L.caption[2], L.caption[2].left + 2 + 5 * CELL, L.caption[2].top, "out2", CURRENT_COLORS[2]);
    Label(dc, L.caption[2], L.caption[2].left + 2 + 10 * CELL, L.caption[2].top, "mA", TEXT);
    const int lane = L.strip[3].Height() / 4;
    for (int r = 1; r <= 4; ++r) {
        Label(dc, inner, plot.left - 3 - Text_Width("R1"), L.strip[3].top + (r - 1) * lane + (lane - CELL) / 2,
              Numbered("R", r), TEXT);
    }
    if (width <= 0) {
        dc.Set_Bk_Mode(oldMode);
        dc.Set_Text_Color(oldText);
        dc.Select_Font(oldFont);
        return;
    }

    // The faults: a band over each run of faulted cycles, at the edge where the reading lies.
    for (int m = 1; m <= 4; ++m) {
        const Trend_Axis& a = Axis_Of(axes, m);
        const Rect& strip = (m == 1 || m == 3) ? L.strip[0] : L.strip[1];
        std::size_t i = v.i0;
        while (i < v.i1) {
            const Process_Fault f = Fault_Of(samples_[i], m);
            if (f == Process_Fault::None) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < v.i1 && Fault_Of(samples_[j + 1], m) == f) ++j;
            double w = 0.0;
            const bool known = Convert(samples_[i].value[m], samples_[i].unit[m], a.unit, w);
            const bool top = !known || Side_Of(a, w) >= 0;
            Draw_Fault_Band(dc, strip, m <= 2 ? 0 : 1, top, plot.left + column_of(samples_[i].calendarSeconds),
                            plot.left + column_of(samples_[j].calendarSeconds) + 1,
                            std::string(MEASUREMENT_NAMES[m]) + " " + Fault_Word(f));
            i = j + 1;
        }
    }

    // The setpoints of the newest cycle in view, dashed in their measurement's colour; one
    // off the axis is marked at the edge it lies beyond.
    const Cycle_Sample& newest = v.i1 > v.i0 ? samples_[v.i1 - 1] : samples_.back();
    for (int s = 1; s <= 4; ++s) {
        const int m = newest.spSignal[s];
        if (m < 1 || m > 4 || (newest.spType[s] != SP_TYPE_HIGH && newest.spType[s] != SP_TYPE_LOW)) continue;
        const Trend_Axis& a = Axis_Of(axes, m);
        const Rect& strip = (m == 1 || m == 3) ? L.strip[0] : L.strip[1];
        double w = 0.0;
        if (strip.Height() <= 0 || !Convert(newest.spValue[s], newest.unit[m], a.unit, w)) continue;
        const int side = Side_Of(a, w);
        const int y = Row_Of(a, w, strip);
        const std::string name = Numbered("SP", s);
        if (side == 0) {
            for (int x = plot.left; x < plot.right; x += 6)
                dc.Line(x, y, std::min(x + 3, plot.right), y, 1, MEASUREMENT_COLORS[m]);
        } else {
            const int tip = side > 0 ? strip.top : strip.bottom - 1;
            const int base = side > 0 ? tip + 4 : tip - 4;
            const int x = plot.right - Text_Width(name) - 12;
            for (int d = 0; d <= 3; ++d)
                dc.Line(x + 3 - d, base + (side > 0 ? -d : d), x + 4 + d, base + (side > 0 ? -d : d), 1,
                        MEASUREMENT_COLORS[m]);
        }
        const int labelY = side == 0 ? (y - CELL - 1 >= strip.top ? y - CELL - 1 : y + 2)
                                     : (side > 0 ? strip.top + 1 : strip.bottom - CELL - 1);
        Label(dc, strip, plot.right - Text_Width(name) - 2, labelY, name, MEASUREMENT_COLORS[m]);
    }

    // The traces and the relays, a pixel column at a time.
    constexpr int TRACES = 6;  // the four readings, the two currents
    std::vector<Column> columns[TRACES];
    for (auto& c : columns) c.assign(static_cast<std::size_t>(width), Column{});
    std::vector<std::uint8_t> relays(static_cast<std::size_t>(width), 0);
    std::vector<std::uint8_t> sampled(static_cast<std::size_t>(width), 0);
    const Trend_Axis* traceAxis[4] = {&Axis_Of(axes, 1), &Axis_Of(axes, 2), &Axis_Of(axes, 3), &Axis_Of(axes, 4)};
    bool broken[TRACES] = {true, true, true, true, true, true};
    std::int64_t previousTime = v.start;
    for (std::size_t i = v.i0; i < v.i1; ++i) {
        const Cycle_Sample& s = samples_[i];
        const int x = column_of(s.calendarSeconds);
        if (i > v.i0 && s.calendarSeconds - previousTime > JOIN_SECONDS_MAX) {
            for (bool& b : broken) b = true;
        }
        previousTime = s.calendarSeconds;
        sampled[static_cast<std::size_t>(x)] = 1;
        for (int m = 1; m <= 4; ++m) {
            const Trend_Axis& a = *traceAxis[m - 1];
            double w = 0.0;
            if (Fault_Of(s, m) != Process_Fault::None || !Convert(s.value[m], s.unit[m], a.unit, w)) {
                broken[m - 1] = true;
                continue;
            }
            Add_Point(columns[m - 1], x, Row_Of(a, w, (m == 1 || m == 3) ? L.strip[0] : L.strip[1]), broken[m - 1]);
        }
        for (int o = 1; o <= 2; ++o) {
            if (!std::isfinite(s.current[o])) {
                broken[3 + o] = true;
                continue;
            }
            Add_Point(columns[3 + o], x, Row_Of(axes.currents, s.current[o], L.strip[2]), broken[3 + o]);
        }
        for (int r = 1; r <= 4; ++r) {
            if (s.relay[r] != 0) relays[static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1u << r);
        }
    }
    for (int t = 0; t < TRACES; ++t) {
        const Rect& strip = t == 0 || t == 2 ? L.strip[0] : t == 1 || t == 3 ? L.strip[1] : L.strip[2];
        if (strip.Height() <= 0) continue;
        Draw_Columns(dc, columns[t], plot.left, t < 4 ? MEASUREMENT_COLORS[t + 1] : CURRENT_COLORS[t - 3]);
    }
    if (lane >= 3) {
        for (int r = 1; r <= 4; ++r) {
            // A relay energised in a column fills it up to the next column with a cycle.
            int on = -1;
            for (int x = 0; x <= width; ++x) {
                const bool closed = x < width && (relays[static_cast<std::size_t>(x)] & (1u << r)) != 0;
                const bool hasCycle = x == width || sampled[static_cast<std::size_t>(x)] != 0;
                if (on >= 0 && hasCycle && !closed) {
                    const int laneTop = L.strip[3].top + (r - 1) * lane + 1;
                    dc.Fill_Rect(Rect{plot.left + on, laneTop, plot.left + std::max(x, on + 1), laneTop + lane - 2},
                                 RELAY_ON);
                    on = -1;
                }
                if (closed && on < 0) on = x;
            }
        }
    }

    // The cursor and the readout: the cycle under the cursor, or the newest in view.
    const std::optional<std::size_t> under = Cursor_Sample(L);
    if (under) {
        const int x = plot.left + column_of(samples_[*under].calendarSeconds);
        for (const Rect& s : L.strip) {
            if (s.Height() > 0) dc.Line(x, s.top, x, s.bottom, 1, CURSOR);
        }
    }
    if (v.i1 > v.i0) {
        const std::vector<Piece> pieces = Readout_Pieces(samples_[under ? *under : v.i1 - 1], clockOffset_);
        int x = L.readout.left, y = L.readout.top;
        for (const Piece& p : pieces) {
            const int w = Text_Width(p.text);
            if (x > L.readout.left && x + w > L.readout.right) {
                x = L.readout.left;
                y += LINE;
            }
            if (y + CELL > L.readout.bottom) break;
            Label(dc, L.readout, x, y, p.text, p.color);
            x += w + 2 * CELL;
        }
    } else {
        Label(dc, L.strip[0], L.strip[0].left + 4, L.strip[0].top + 4, "no cycles in this span", TEXT);
    }

    dc.Set_Bk_Mode(oldMode);
    dc.Set_Text_Color(oldText);
    dc.Select_Font(oldFont);
}

}  // namespace m47::workbench
