// The workbench's trend (src/workbench/trend.h): the axes it chooses for the exercises a
// trainer runs (faults, rinses, unit changes), the fault bands, the cursor's readout, pause
// and scrolling over the cycles it holds, the CSV of the view, and a picture that stays in
// its rectangle whatever the cycles hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "setup/unit_setup.h"
#include "setup/units.h"
#include "sim/recorder.h"
#include "workbench/trend.h"

#ifdef M47_HAVE_RASTER
#include "raster/software_canvas.h"
#endif

namespace m47::workbench {
namespace {

constexpr std::int64_t T0 = 1'700'000'000;  // 22:13:20 UTC
constexpr double NOMINAL_OHM_CM = 18.18e6;
constexpr Rect AREA{0, 0, 400, 253};  // the size the Linux app's Process panel gives its trend

// A reading of measurement m in the unit the sample shows it in, from the resistivity the
// cell reads (ohm-cm) or the temperature (degrees C).
void Set_Cell(Cycle_Sample& s, int m, double ohmCm) {
    s.value[m] = s.unit[m] == UNIT_OHM_CM ? ohmCm : 1.0 / ohmCm;
}
void Set_Temperature(Cycle_Sample& s, int m, double celsius) {
    s.value[m] = s.unit[m] == UNIT_DEGF ? celsius * 1.8 + 32.0 : celsius;
}

// Cycle i of the nominal water, every three seconds: both cells in microsiemens per cm,
// both temperatures in degrees C, with the small noise of the readings (a quarter percent).
Cycle_Sample Water(int i) {
    Cycle_Sample s;
    s.calendarSeconds = T0 + 3 * i;
    const double noise = 1.0 + 0.0025 * static_cast<double>((i * 7919) % 11 - 5) / 5.0;
    for (const int m : {1, 3}) {
        s.unit[m] = UNIT_S_CM;
        s.prefix[m] = PREFIX_SETTING_MICRO;
        Set_Cell(s, m, NOMINAL_OHM_CM * noise);
    }
    for (const int m : {2, 4}) {
        s.unit[m] = UNIT_DEGC;
        s.prefix[m] = PREFIX_SETTING_BLANK;
        Set_Temperature(s, m, 25.0 * noise);
    }
    s.current[1] = s.current[2] = 4.0;
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        s.resistivity[c] = NOMINAL_OHM_CM;
        s.temperature[c] = 25.0;
    }
    return s;
}

// The open cell, the shorted cell and the failed sensor as the readings show them.
void Fault(Cycle_Sample& s, int channel, Process_Fault fault) {
    s.fault[channel] = fault;
    const int cell = channel == 0 ? 1 : 3;
    if (fault == Process_Fault::Open) Set_Cell(s, cell, OPEN_CELL_RESISTIVITY);
    if (fault == Process_Fault::Short) Set_Cell(s, cell, SHORTED_CELL_RESISTIVITY);
    if (fault == Process_Fault::Temperature) Set_Temperature(s, cell + 1, FAILED_SENSOR_TEMPERATURE);
}

constexpr int CYCLES = 200;  // ten minutes: the trend's first span
bool During_Fault(int i) { return i >= 80 && i < 120; }

struct Exercise {
    const char* name;
    void (*shape)(int i, Cycle_Sample& s);
    // The cells' left axis (A): unit, decades, label; the right one (B), if shown.
    int aUnit, aLo, aHi;
    const char* aLabel;
    bool bAxis;
    int bUnit, bLo, bHi;
    const char* bLabel;
    // The readings' left axis (a): unit, ends, label.
    int tUnit;
    double tLo, tHi;
    const char* tLabel;
};

const Exercise EXERCISES[] = {
    {"nominal water", [](int, Cycle_Sample&) {}, UNIT_S_CM, -8, -7, "\xB5S/cm", false, 0, 0, 0, "", UNIT_DEGC, 24.0,
     26.0, "\xB0" "C"},
    {"a rinse from 50 kohm-cm to 18 Mohm-cm",
     [](int i, Cycle_Sample& s) {
         s.unit[1] = s.unit[3] = UNIT_OHM_CM;
         s.prefix[1] = s.prefix[3] = PREFIX_SETTING_AUTO;
         Set_Cell(s, 1, 5e4 + (NOMINAL_OHM_CM - 5e4) * i / (CYCLES - 1));
         Set_Cell(s, 3, NOMINAL_OHM_CM);
     },
     UNIT_OHM_CM, 4, 8, "Mohm-cm", false, 0, 0, 0, "", UNIT_DEGC, 24.0, 26.0, "\xB0" "C"},
    {"an open cell on A for a while",
     [](int i, Cycle_Sample& s) {
         if (During_Fault(i)) Fault(s, 0, Process_Fault::Open);
     },
     UNIT_S_CM, -8, -7, "\xB5S/cm", false, 0, 0, 0, "", UNIT_DEGC, 24.0, 26.0, "\xB0" "C"},
    {"an open cell on A read through a cell multiplier of 100: 1e12 ohm-cm",
     [](int i, Cycle_Sample& s) {
         s.unit[1] = UNIT_OHM_CM;
         s.prefix[1] = PREFIX_SETTING_MEGA;
         Set_Cell(s, 1, NOMINAL_OHM_CM);
         if (During_Fault(i)) {
             s.fault[0] = Process_Fault::Open;
             Set_Cell(s, 1, OPEN_CELL_RESISTIVITY * 0.1 / 100.0);
         }
     },
     UNIT_OHM_CM, 7, 8, "Mohm-cm", true, UNIT_S_CM, -8, -7, "\xB5S/cm", UNIT_DEGC, 24.0, 26.0, "\xB0" "C"},
    {"a shorted cell on A for a while",
     [](int i, Cycle_Sample& s) {
         if (During_Fault(i)) Fault(s, 0, Process_Fault::Short);
     },
     UNIT_S_CM, -8, -7, "\xB5S/cm", false, 0, 0, 0, "", UNIT_DEGC, 24.0, 26.0, "\xB0" "C"},
    {"an open cell on A shown in ohm-cm, to the newest cycle",
     [](int i, Cycle_Sample& s) {
         s.unit[1] = s.unit[3] = UNIT_OHM_CM;
         s.prefix[1] = s.prefix[3] = PREFIX_SETTING_MEGA;
         Set_Cell(s, 1, NOMINAL_OHM_CM);
         Set_Cell(s, 3, NOMINAL_OHM_CM);
         if (i >= 150) Fault(s, 0, Process_Fault::Open);
     },
     UNIT_OHM_CM, 7, 8, "Mohm-cm", false, 0, 0, 0, "", UNIT_DEGC, 24.0, 26.0, "\xB0" "C"},
    {"a failed temperature sensor on A at 10000 degC",
     [](int i, Cycle_Sample& s) {
         if (During_Fault(i)) Fault(s, 0, Process_Fault::Temperature);
     },
     UNIT_S_CM, -8, -7, "\xB5S/cm", false, 0, 0, 0, "", UNIT_DEGC, 24.0, 26.0, "\xB0" "C"},
    {"A from microsiemens to megohms and a from C to F half-way",
     [](int i, Cycle_Sample& s) {
         if (i < CYCLES / 2) {
             // Before the change: 1 uS/cm (1 Mohm-cm) at 20 degC (68 degF).
             Set_Cell(s, 1, 1e6);
             Set_Temperature(s, 2, 20.0);
             return;
         }
         s.unit[1] = UNIT_OHM_CM;
         s.prefix[1] = PREFIX_SETTING_MEGA;
         Set_Cell(s, 1, NOMINAL_OHM_CM);
         s.unit[2] = UNIT_DEGF;
         Set_Temperature(s, 2, 25.0);
     },
     // The cycles before the change, converted, widen the axes in the new units.
     UNIT_OHM_CM, 6, 8, "Mohm-cm", true, UNIT_S_CM, -8, -7, "\xB5S/cm", UNIT_DEGF, 65.0, 80.0, "\xB0" "F"},
    {"B in megohms beside A in microsiemens",
     [](int, Cycle_Sample& s) {
         s.unit[3] = UNIT_OHM_CM;
         s.prefix[3] = PREFIX_SETTING_AUTO;
         Set_Cell(s, 3, NOMINAL_OHM_CM);
     },
     UNIT_S_CM, -8, -7, "\xB5S/cm", true, UNIT_OHM_CM, 7, 8, "Mohm-cm", UNIT_DEGC, 24.0, 26.0, "\xB0" "C"},
    {"readings no water gives, with no fault flagged",
     [](int i, Cycle_Sample& s) {
         const double nan = std::numeric_limits<double>::quiet_NaN();
         const double cell[] = {HUGE_VAL, -HUGE_VAL, nan, -1.0, 0.0, 1e300, 1e-300};
         const double temperature[] = {HUGE_VAL, -HUGE_VAL, nan, 1e300, -1e300, -1e6};
         if (During_Fault(i)) {
             s.value[1] = cell[i % std::size(cell)];
             s.value[2] = temperature[i % std::size(temperature)];
         }
     },
     UNIT_S_CM, -8, -7, "\xB5S/cm", false, 0, 0, 0, "", UNIT_DEGC, 24.0, 26.0, "\xB0" "C"},
    {"the temperature ramping from 15 to 80 degC",
     [](int i, Cycle_Sample& s) {
         Set_Temperature(s, 2, 15.0 + 65.0 * i / (CYCLES - 1));
         Set_Temperature(s, 4, 15.0 + 65.0 * i / (CYCLES - 1));
     },
     UNIT_S_CM, -8, -7, "\xB5S/cm", false, 0, 0, 0, "", UNIT_DEGC, 0.0, 80.0, "\xB0" "C"},
};

Trend Run_Exercise(const Exercise& e) {
    Trend trend;
    trend.Place(AREA);
    for (int i = 0; i < CYCLES; ++i) {
        Cycle_Sample s = Water(i);
        e.shape(i, s);
        trend.Add_Sample(s);
    }
    return trend;
}

// The axes stay round decades (and round steps) around the readings that are not a fault,
// in the unit of the newest cycle, for every exercise.
TEST(Trend, AxesStayOnTheWaterThroughFaultsAndUnitChanges) {
    for (const Exercise& e : EXERCISES) {
        SCOPED_TRACE(e.name);
        const Trend_Axes axes = Run_Exercise(e).Axes();
        const Trend_Axis& a = axes.cells[0];
        EXPECT_EQ(a.scale, Trend_Scale::Logarithmic);
        EXPECT_EQ(a.unit, e.aUnit);
        EXPECT_EQ(a.loDecade, e.aLo);
        EXPECT_EQ(a.hiDecade, e.aHi);
        EXPECT_EQ(a.label, e.aLabel);
        const Trend_Axis& b = axes.cells[1];
        EXPECT_EQ(b.shown, e.bAxis);
        if (e.bAxis) {
            EXPECT_EQ(b.scale, Trend_Scale::Logarithmic);
            EXPECT_EQ(b.unit, e.bUnit);
            EXPECT_EQ(b.loDecade, e.bLo);
            EXPECT_EQ(b.hiDecade, e.bHi);
            EXPECT_EQ(b.label, e.bLabel);
            EXPECT_TRUE(b.covers[3] && !a.covers[3]);
        } else {
            EXPECT_TRUE(a.covers[3]) << "B shares A's axis when it has A's unit";
        }
        const Trend_Axis& t = axes.readings[0];
        EXPECT_EQ(t.scale, Trend_Scale::Linear);
        EXPECT_EQ(t.unit, e.tUnit);
        EXPECT_NEAR(t.lo, e.tLo, 1e-9);
        EXPECT_NEAR(t.hi, e.tHi, 1e-9);
        EXPECT_EQ(t.label, e.tLabel);
        // Round steps: 1, 2 or 5 times a power of ten, the ends on them.
        const double mantissa = t.step / std::pow(10.0, std::floor(std::log10(t.step) + 1e-9));
        EXPECT_TRUE(std::fabs(mantissa - 1.0) < 1e-9 || std::fabs(mantissa - 2.0) < 1e-9 ||
                    std::fabs(mantissa - 5.0) < 1e-9)
            << t.step;
        EXPECT_NEAR(t.lo / t.step, std::round(t.lo / t.step), 1e-9);
        EXPECT_NEAR(t.hi / t.step, std::round(t.hi / t.step), 1e-9);
    }
}

// The currents: 4 to 20 mA in steps of 4, wider in those steps for a current outside it;
// a figure no output gives does not count.
TEST(Trend, TheCurrentsAxisIsFourToTwentyUnlessACurrentLeavesIt) {
    struct Case {
        double out1, out2, lo, hi;
    };
    const Case cases[] = {{12.0, 4.0, 4.0, 20.0},  {0.0, 12.0, 0.0, 20.0}, {3.6, 21.5, 0.0, 24.0},
                          {1e300, 8.0, 4.0, 20.0}, {std::nan(""), -HUGE_VAL, 4.0, 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out1);
        Trend trend;
        for (int i = 0; i < 10; ++i) {
            Cycle_Sample s = Water(i);
            if (i == 5) {
                s.current[1] = c.out1;
                s.current[2] = c.out2;
            }
            trend.Add_Sample(s);
        }
        const Trend_Axis a = trend.Axes().currents;
        EXPECT_EQ(a.label, "mA");
        EXPECT_EQ(a.lo, c.lo);
        EXPECT_EQ(a.hi, c.hi);
        EXPECT_EQ(a.step, 4.0);
    }
}

// A setpoint near the water widens the axis so its line shows; one far off does not
// stretch the axis over decades of nothing.
TEST(Trend, SetpointsNearTheReadingsWidenTheAxisFarOnesDoNot) {
    struct Case {
        double spValue;  // S/cm, a High setpoint on A
        int lo, hi;
    };
    const Case cases[] = {{5e-6, -8, -5}, {5e-7, -8, -6}, {1e-1, -8, -7}, {HUGE_VAL, -8, -7}, {-1.0, -8, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spValue);
        Trend trend;
        for (int i = 0; i < 10; ++i) {
            Cycle_Sample s = Water(i);
            s.spSignal[1] = 1;
            s.spType[1] = SP_TYPE_HIGH;
            s.spValue[1] = c.spValue;
            trend.Add_Sample(s);
        }
        EXPECT_EQ(trend.Axes().cells[0].loDecade, c.lo);
        EXPECT_EQ(trend.Axes().cells[0].hiDecade, c.hi);
    }
}

// The cursor reads the cycle under the pointer: its time and every value, each in the unit
// and prefix the display showed it in; a faulted reading says its fault.
TEST(Trend, TheCursorReadsTheCycleUnderThePointer) {
    Trend trend;
    trend.Place(AREA);
    for (int i = 0; i < CYCLES; ++i) {
        Cycle_Sample s = Water(i);
        Set_Cell(s, 1, 1.0 / ((1.0 + i / 1000.0) * 1e-6));  // 1.000, 1.001, ... uS/cm
        s.unit[3] = UNIT_OHM_CM;
        s.prefix[3] = PREFIX_SETTING_AUTO;
        Set_Cell(s, 3, NOMINAL_OHM_CM);
        s.value[2] = 25.0;
        s.unit[4] = UNIT_DEGF;
        s.value[4] = 77.0;
        s.current[1] = 4.0 + 16.0 * i / (CYCLES - 1);
        s.relay[1] = s.relay[3] = i >= 100 ? 1 : 0;
        if (i == 150) Fault(s, 1, Process_Fault::Short);
        trend.Add_Sample(s);
    }
    const int y = (trend.Layout().strip[0].top + trend.Layout().strip[0].bottom) / 2;
    const auto read_at = [&](int x) {
        (void)trend.Pointer(Pointer_Input{Pointer_Kind::Move, Point{x, y}, 0});
        return trend.Readout();
    };
    const std::string uS = "\xB5S/cm", degC = "\xB0" "C", degF = "\xB0" "F";
    EXPECT_EQ(read_at(trend.X_Of(T0)), "22:13:20  A 1 " + uS + "  B 18.2 Mohm-cm  a 25.0 " + degC + "  b 77.0 " + degF +
                                           "  out1 4.0 mA  out2 4.0 mA  relays off");
    EXPECT_EQ(read_at(trend.X_Of(T0 + 3 * 50)), "22:15:50  A 1.05 " + uS + "  B 18.2 Mohm-cm  a 25.0 " + degC +
                                                    "  b 77.0 " + degF + "  out1 8.0 mA  out2 4.0 mA  relays off");
    EXPECT_EQ(read_at(trend.X_Of(T0 + 3 * 150)), "22:20:50  A 1.15 " + uS + "  B short  a 25.0 " + degC + "  b 77.0 " +
                                                     degF + "  out1 16.1 mA  out2 4.0 mA  relays 1 3");
    EXPECT_TRUE(read_at(trend.X_Of(T0 + 3 * (CYCLES - 1))).starts_with("22:23:17  A 1.2 " + uS + "  "));
    // Every cycle under its own column, in order.
    for (int i = 0; i < CYCLES; i += 7) {
        const std::int64_t t = T0 + 3 * i;
        EXPECT_EQ(read_at(trend.X_Of(t)).substr(0, 8), Iso8601_Utc(t).substr(11, 8)) << i;
    }
    trend.Set_Clock_Offset(3600);
    EXPECT_EQ(read_at(trend.X_Of(T0)).substr(0, 8), "23:13:20");
    // Off the plot there is no cursor.
    EXPECT_EQ(read_at(AREA.right + 5), "");
    EXPECT_EQ(read_at(trend.Layout().plot.left - 2), "");
}

// Pause: the view stands still while cycles keep arriving, until it goes live again.
TEST(Trend, PauseFreezesTheViewWhileCyclesArrive) {
    Trend trend;
    trend.Place(AREA);
    for (int i = 0; i < CYCLES; ++i) trend.Add_Sample(Water(i));
    const Rect button = trend.Layout().liveButton;
    const Point onButton{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    EXPECT_TRUE(trend.Pointer(Pointer_Input{Pointer_Kind::Down, onButton, 0}).taken);
    ASSERT_TRUE(trend.Paused());
    const std::int64_t end = trend.View_End();
    const std::string csv = trend.Csv();
#ifdef M47_HAVE_RASTER
    Framebuffer before(AREA.right, AREA.bottom, 0);
    Software_Canvas dcBefore(before, Embedded_Pictures());
    trend.Draw(dcBefore);
#endif
    for (int i = CYCLES; i < CYCLES + 60; ++i) {
        Cycle_Sample s = Water(i);
        Fault(s, 0, Process_Fault::Open);
        s.relay[2] = 1;
        trend.Add_Sample(s);
    }
    EXPECT_EQ(trend.Sample_Count(), static_cast<std::size_t>(CYCLES + 60));
    EXPECT_EQ(trend.View_End(), end);
    EXPECT_EQ(trend.Csv(), csv);
#ifdef M47_HAVE_RASTER
    Framebuffer after(AREA.right, AREA.bottom, 0);
    Software_Canvas dcAfter(after, Embedded_Pictures());
    trend.Draw(dcAfter);
    EXPECT_EQ(after.pixels, before.pixels) << "the paused picture changed as cycles arrived";
#endif
    // Space (the trend has the keys since the press on its button) goes live.
    EXPECT_TRUE(trend.Key("Space").taken);
    EXPECT_TRUE(trend.Live());
    EXPECT_EQ(trend.View_End(), T0 + 3 * (CYCLES + 59));
    EXPECT_NE(trend.Csv(), csv);
}

// Scrolling back over the cycles held, by keys, wheel and drag; it stops at the oldest and
// the newest, and the newest end of an unpaused view is live again.
TEST(Trend, ScrollingBackShowsOlderCyclesAndStopsAtTheOldest) {
    Trend trend;
    trend.Place(AREA);
    constexpr int HOUR = 1200;
    for (int i = 0; i < HOUR; ++i) trend.Add_Sample(Water(i));
    const std::int64_t newest = T0 + 3 * (HOUR - 1);
    const Trend_Layout L = trend.Layout();
    const Point inPlot{(L.plot.left + L.plot.right) / 2, (L.strip[0].top + L.strip[0].bottom) / 2};

    EXPECT_FALSE(trend.Key("Left").taken) << "the keys are the instrument's until the trend is pressed";
    EXPECT_EQ(trend.View_End(), newest);
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Down, inPlot, 0});
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Up, inPlot, 0});
    ASSERT_TRUE(trend.Has_Focus());
    EXPECT_TRUE(trend.Live()) << "a click without a drag scrolls nothing";

    EXPECT_TRUE(trend.Key("Left").taken);
    EXPECT_EQ(trend.View_End(), newest - 60);
    EXPECT_FALSE(trend.Live());
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Wheel, inPlot, 2});
    EXPECT_EQ(trend.View_End(), newest - 180);
    // A drag to the right by a tenth of the plot brings a tenth of the span back.
    const int tenth = (L.plot.Width() - 1) / 10;
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Down, inPlot, 0});
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Move, Point{inPlot.x + tenth, inPlot.y}, 0});
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Up, Point{inPlot.x + tenth, inPlot.y}, 0});
    EXPECT_NEAR(static_cast<double>(trend.View_End()), static_cast<double>(newest - 180 - 60), 2.0);

    // Cycles arriving meanwhile do not move a view scrolled back.
    const std::int64_t held = trend.View_End();
    trend.Add_Sample(Water(HOUR));
    EXPECT_EQ(trend.View_End(), held);

    // Back to the oldest, and no further: the view's start is the oldest cycle.
    for (int k = 0; k < 100; ++k) (void)trend.Key("PageUp");
    EXPECT_EQ(trend.View_Start(), T0);
    (void)trend.Key("Left");
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Wheel, inPlot, 5});
    EXPECT_EQ(trend.View_Start(), T0);
    const std::string csv = trend.Csv();
    EXPECT_EQ(csv.substr(Cycle_Log_Header().size(), Cycle_Log_Row(Water(0)).size()), Cycle_Log_Row(Water(0)));
    // Forward to the newest: live again, and following the cycles.
    (void)trend.Key("Home");
    EXPECT_EQ(trend.View_Start(), T0);
    for (int k = 0; k < 100; ++k) (void)trend.Key("Right");
    EXPECT_TRUE(trend.Live());
    trend.Add_Sample(Water(HOUR + 1));
    EXPECT_EQ(trend.View_End(), T0 + 3 * (HOUR + 1));

    // Paused, the newest end stays still; with fewer cycles than the span nothing scrolls.
    EXPECT_TRUE(trend.Key("Space").taken);
    (void)trend.Key("End");
    trend.Add_Sample(Water(HOUR + 2));
    EXPECT_EQ(trend.View_End(), T0 + 3 * (HOUR + 1));
    Trend few;
    for (int i = 0; i < 10; ++i) few.Add_Sample(Water(i));
    few.Scroll(300);
    EXPECT_TRUE(few.Live());
    EXPECT_EQ(few.View_End(), T0 + 27);

    // A press outside gives the keys back; Escape does too.
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Down, Point{AREA.right + 3, 5}, 0});
    EXPECT_FALSE(trend.Has_Focus());
    EXPECT_FALSE(trend.Key("Left").taken);
}

// The spans, and the window held: eight hours of cycles; a cycle that comes earlier than
// the newest (the calendar set back) drops those after it.
TEST(Trend, ItHoldsEightHoursAndTimeRunsOneWay) {
    Trend trend;
    trend.Place(AREA);
    const int count = static_cast<int>(TREND_SAMPLES_MAX) + 100;
    for (int i = 0; i < count; ++i) trend.Add_Sample(Water(i));
    EXPECT_EQ(trend.Sample_Count(), TREND_SAMPLES_MAX);
    const Rect eight = trend.Layout().spanButton[2];
    (void)trend.Pointer(Pointer_Input{Pointer_Kind::Down, Point{eight.left + 2, eight.top + 2}, 0});
    EXPECT_EQ(trend.Span_Seconds(), 8 * 3600);
    EXPECT_EQ(trend.View_Start(), T0 + 3 * (count - 1) - 8 * 3600);
    // The whole window fits the span: its first row is the oldest cycle held.
    const std::string csv = trend.Csv();
    EXPECT_EQ(csv.substr(Cycle_Log_Header().size(), Cycle_Log_Row(Water(100)).size()), Cycle_Log_Row(Water(100)));
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), TREND_SAMPLES_MAX + 1);

    trend.Add_Sample(Water(count - 11));  // ten cycles back: those after it go
    EXPECT_EQ(trend.Sample_Count(), TREND_SAMPLES_MAX - 9);
    EXPECT_EQ(trend.View_End(), T0 + 3 * (count - 11));
    trend.Add_Sample(Water(count - 11));  // the same time again is kept
    EXPECT_EQ(trend.Sample_Count(), TREND_SAMPLES_MAX - 8);
}

// The CSV of the view: the log's header and a row for each cycle in view, oldest first.
TEST(Trend, TheCsvHoldsTheCyclesInView) {
    Trend trend;
    EXPECT_EQ(trend.Csv(), Cycle_Log_Header());
    std::vector<Cycle_Sample> samples;
    for (int i = 0; i < 1200; ++i) {
        samples.push_back(Water(i));
        samples.back().relay[i % 4 + 1] = 1;
        if (During_Fault(i % 300)) Fault(samples.back(), 1, Process_Fault::Open);
        trend.Add_Sample(samples.back());
    }
    const auto expected = [&](std::int64_t from, std::int64_t to) {
        std::string text = Cycle_Log_Header();
        for (const Cycle_Sample& s : samples) {
            if (s.calendarSeconds >= from && s.calendarSeconds <= to) text += Cycle_Log_Row(s);
        }
        return text;
    };
    const std::int64_t newest = samples.back().calendarSeconds;
    EXPECT_EQ(trend.Csv(), expected(newest - 600, newest));
    trend.Scroll(1000);
    EXPECT_EQ(trend.Csv(), expected(newest - 1600, newest - 1000));
    // A longer span keeps the view's end where it stands.
    trend.Set_Span(2);
    EXPECT_EQ(trend.Csv(), expected(T0, newest - 1000));
    trend.Go_Live();
    EXPECT_EQ(trend.Csv(), expected(T0, newest));
}

#ifdef M47_HAVE_RASTER

Framebuffer Draw(const Trend& trend, Rect area, int width, int height, std::uint32_t background) {
    Framebuffer frame(width, height, background);
    Software_Canvas dc(frame, Embedded_Pictures());
    trend.Draw(dc, area);
    return frame;
}

// A fault is a band at the edge of its axis where its reading lies, over the fault's
// columns and nowhere else: an open cell under a conductivity axis, above a resistivity
// one; a shorted cell the other way; a failed sensor above the temperatures. B's band lies
// one band in from the edge.
TEST(Trend, FaultsAreBandsAtTheEdgeOfTheirAxis) {
    struct Case {
        const char* name;
        int channel;
        Process_Fault fault;
        int cellUnit;
        int strip;  // 0 the cells, 1 the readings
        bool top;
    };
    const Case cases[] = {
        {"A open in S/cm", 0, Process_Fault::Open, UNIT_S_CM, 0, false},
        {"A open in ohm-cm", 0, Process_Fault::Open, UNIT_OHM_CM, 0, true},
        {"A short in S/cm", 0, Process_Fault::Short, UNIT_S_CM, 0, true},
        {"B short in ohm-cm", 1, Process_Fault::Short, UNIT_OHM_CM, 0, false},
        {"a sensor", 0, Process_Fault::Temperature, UNIT_S_CM, 1, true},
        {"b sensor", 1, Process_Fault::Temperature, UNIT_S_CM, 1, true},
    };
    const std::uint32_t fault = Pixel_Of(TREND_FAULT_COLOR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trend trend;
        trend.Place(AREA);
        for (int i = 0; i < CYCLES; ++i) {
            Cycle_Sample s = Water(i);
            for (const int m : {1, 3}) {
                s.unit[m] = c.cellUnit;
                Set_Cell(s, m, NOMINAL_OHM_CM);
            }
            if (During_Fault(i)) Fault(s, c.channel, c.fault);
            trend.Add_Sample(s);
        }
        const Framebuffer frame = Draw(trend, AREA, AREA.right, AREA.bottom, 0);
        const int x0 = trend.X_Of(T0 + 3 * 80), x1 = trend.X_Of(T0 + 3 * 119);
        const Rect strip = trend.Layout().strip[c.strip];
        const int lane = c.channel * TREND_FAULT_BAND;
        const int edge = c.top ? strip.top + lane : strip.bottom - 1 - lane;
        const int across = c.top ? strip.bottom - 1 - lane : strip.top + lane;
        for (int x = x0; x <= x1; ++x) {
            EXPECT_EQ(frame.At(x, edge), fault) << x;
            EXPECT_NE(frame.At(x, across), fault) << "a band at the other edge too, at " << x;
        }
        for (const int x : {trend.X_Of(T0 + 3 * 40), trend.X_Of(T0 + 3 * 160), x0 - 2, x1 + 2}) {
            EXPECT_NE(frame.At(x, edge), fault) << "a band outside the fault, at " << x;
        }
    }
}

// The picture stays inside the rectangle it is drawn at, whatever the cycles hold (values
// no reading has, unknown unit codes, faults, a cursor, a paused view) and however small it is.
TEST(Trend, ItDrawsOnlyInsideItsRectangle) {
    const double values[] = {OPEN_CELL_RESISTIVITY, SHORTED_CELL_RESISTIVITY, 1e-15, HUGE_VAL, -HUGE_VAL,
                             std::numeric_limits<double>::quiet_NaN(), -3.0, 0.0, 1e300, 5.5e-8};
    const int units[] = {UNIT_OHM_CM, UNIT_S_CM, UNIT_DEGC, UNIT_DEGF, UNIT_TDS, UNIT_A_OVER_B, UNIT_NONE, 99, -7};
    Trend trend;
    for (int i = 0; i < 2000; ++i) {
        Cycle_Sample s = Water(i);
        for (int m = 1; m <= 4; ++m) {
            s.value[m] = values[(i + m) % std::size(values)];
            s.unit[m] = units[(i / 50 + m) % std::size(units)];
            s.spSignal[m] = m;
            s.spType[m] = SP_TYPE_HIGH;
            s.spValue[m] = values[(i + 2 * m) % std::size(values)];
        }
        s.current[1] = values[i % std::size(values)];
        s.relay[i % 4 + 1] = 1;
        s.fault[i / 100 % 2] = static_cast<Process_Fault>(i / 200 % 4);
        trend.Add_Sample(s);
    }
    const Rect areas[] = {{37, 23, 437, 276}, {5, 5, 45, 35}, {0, 0, 12, 300}, {10, 10, 10, 50}, {-30, -20, 600, 500}};
    for (int span = 0; span < TREND_SPAN_COUNT; ++span) {
        trend.Set_Span(span);
        for (const Rect& area : areas) {
            SCOPED_TRACE(testing::Message()
                         << area.left << "," << area.top << " " << area.Width() << "x" << area.Height());
            trend.Place(area);
            (void)trend.Pointer(
                Pointer_Input{Pointer_Kind::Move, Point{(area.left + area.right) / 2, area.top + 60}, 0});
            const std::uint32_t background = 0x123456;
            const Framebuffer frame = Draw(trend, area, 480, 320, background);
            int drawn = 0;
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                    if (!inside) {
                        ASSERT_EQ(frame.At(x, y), background) << x << "," << y;
                    }
                    if (inside && frame.At(x, y) != background) ++drawn;
                }
            }
            if (area.Width() >= 4 && area.Height() >= 4) {
                EXPECT_GT(drawn, 0);
            }
        }
        trend.Pause();
    }
}

#endif  // M47_HAVE_RASTER

}  // namespace
}  // namespace m47::workbench
