// m47_bench: what the instrument costs on the software canvas.
//
// Every benchmark starts the instrument as m47qv-script does (defaults, the first paint of
// a 1024 x 700 client area with its start-up lines, whose pauses cost nothing on the
// virtual clock) and one panel tick, so that the measurement page, the output meters, the
// terminal and the lamps are on the framebuffer. Then it times one of:
//   Cycle          one measurement cycle that produces readings and draws them, the four
//                  lamps included (as after a repaint or when every relay changes)
//   Cycle_Steady   the same with the lamps as they were (the usual cycle: no relay changed)
//   Floor          plain fills of the pixels a cycle changes: the display box, the two
//                  meter boxes, the terminal's text area and the four lamps
//   Floor_Steady   the same without the lamps
//   Overdraw       the same fills as often as the cycle's own drawing covers those pixels
//                  (the display four times, each lamp three times): what the cycle must
//                  write at the least, however fast its text and pictures are drawn
//   Overdraw_Steady  the same without the lamps
//   Key_Menu       a click on an arrow key inside the menus: the key drawn held and at
//                  rest, the engine, the new display line
//   Key_Page       a click on an arrow key on the measurement page: the page changes and a
//                  measurement cycle runs at once
//   Repaint        a paint of the whole window after the first one
//   Cycle_Ramping  Cycle_Steady with the trainer's process ramping on both channels (the
//                  process model's cost is the difference)
//   Cycle_Logged   Cycle_Ramping with the cycles recorded and each one's CSV row written
//                  to a string (what the log adds per cycle, apart from the file write)
//   Process_Readings  the four readings of a cycle alone, with ramps on both channels
//   Log_Row        one cycle's sample and its CSV row
//   Cycle_Presented  Cycle_Steady as the desktop app draws it: the drawing waits for the
//                  present that follows the cycle, so the display is drawn once, not cleared
//                  four times and written three times
//   Runner_Second  a second of the instrument's clock at rest in m47qv-script: its window's
//                  drawing waits until a png or a frame looks at it, so what a later drawing
//                  covers is never drawn (per virtual second; a day is 86400 of them)
//   Runner_Second_Drawn  the same with every drawing done when asked for (the runner before)
//   Runner_Second_Looked  Runner_Second with the picture looked at after each second, as a
//                  lesson's --frames does
//   Trend_10min, Trend_8h  the workbench's Process panel with its trend drawn, full
//                  of samples: 200 over ten minutes, 9600 over eight hours
//   Workbench_Trend_8h  the workbench's trend alone at the size the Process panel gives
//                  it (400 x 253), its eight hours of cycles (9600) in view, with an open
//                  cell for an hour of them and the cursor's readout
// After the table it prints the ratios of each cycle to its floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "shell/instrument.h"
#include "panel/keys.h"
#include "posix_files.h"
#include "raster/software_canvas.h"
#include "lesson/script_host.h"
#include "shell/lifecycle.h"
#include "shell/cycle.h"
#include "shell/training.h"
#include "sim/recorder.h"
#include "sim/simulate.h"
#include "setup/units.h"
#include "workbench/process_panel.h"
#include "workbench/trend.h"

namespace {

using namespace m47;

constexpr int CLIENT_WIDTH = 1024;
constexpr int CLIENT_HEIGHT = 700;
constexpr std::int64_t EPOCH_SECONDS = 1'000'000'000;

// An empty directory that stands for the executable's, removed at the end.
class Scratch_Directory {
public:
    Scratch_Directory() {
        char name[] = "/tmp/m47_bench.XXXXXX";
        if (::mkdtemp(name) != nullptr) path_ = name;
    }
    ~Scratch_Directory() {
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The instrument after its start and its first panel tick, on the runner's host.
class Started_Instrument {
public:
    // deferred: the drawing waits until the picture is looked at, as in m47qv-script; else
    // each drawing is done when asked for, as the benchmarks of the canvas time it.
    explicit Started_Instrument(bool deferred = false)
        : host_(in_, directory_.Path(), CLIENT_WIDTH, CLIENT_HEIGHT, EPOCH_SECONDS) {
        host_.Defer_Drawing(deferred);
        Instrument_Create(host_, in_, files_);
        Instrument_Paint(host_, in_, CLIENT_WIDTH, CLIENT_HEIGHT);
        Instrument_Panel_Tick(host_, in_);
    }

    Script_Host& Host() { return host_; }
    Instrument& In() { return in_; }

private:
    Scratch_Directory directory_;
    Instrument in_;
    Script_Host host_;
    Posix_File_System files_;
};

void Cycle(benchmark::State& state, bool lamps, bool presented = false) {
    Started_Instrument started(presented);
    Instrument& in = started.In();
    for (auto _ : state) {
        // A tick that produces readings, the display showing its full text as it does once
        // the blink tick after the previous cycle has ended the blank phase.
        in.sim.CycleCountdown = 0;
        in.display.TextShown = 1;
        if (lamps) {
            for (int r = 1; r <= 4; ++r) in.panel.RelayLastDrawn[r] = -1;
        }
        Instrument_Panel_Tick(started.Host(), in);
        if (presented) benchmark::DoNotOptimize(started.Host().Take_Dirty_Rects().size());
    }
    benchmark::DoNotOptimize(started.Host().Frame().pixels.data());
}
void BM_Cycle(benchmark::State& state) { Cycle(state, true); }
void BM_Cycle_Steady(benchmark::State& state) { Cycle(state, false); }
void BM_Cycle_Presented(benchmark::State& state) { Cycle(state, false, true); }

void Process_Cycle(benchmark::State& state, bool logged) {
    Started_Instrument started;
    Instrument& in = started.In();
    // Ramps that last longer than the run, the clock moving a second a cycle.
    (void)Instrument_Set_Process(in, 0, Process_Quantity::Conductivity, 1e-3, 691200.0);
    (void)Instrument_Set_Process(in, 1, Process_Quantity::Temperature, 80.0, 691200.0);
    Instrument_Record_Cycles(in, logged);
    std::size_t bytes = 0;
    for (auto _ : state) {
        in.sim.CycleCountdown = 0;
        in.display.TextShown = 1;
        Advance_Process_Clock(in.process, 1000);
        Instrument_Panel_Tick(started.Host(), in);
        if (logged) {
            for (const Cycle_Sample& sample : Instrument_Take_Cycles(in)) bytes += Cycle_Log_Row(sample).size();
        }
    }
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(started.Host().Frame().pixels.data());
}
void BM_Cycle_Ramping(benchmark::State& state) { Process_Cycle(state, false); }
void BM_Cycle_Logged(benchmark::State& state) { Process_Cycle(state, true); }

void BM_Process_Readings(benchmark::State& state) {
    Started_Instrument started;
    Instrument& in = started.In();
    (void)Instrument_Set_Process(in, 0, Process_Quantity::Conductivity, 1e-3, 691200.0);
    (void)Instrument_Set_Process(in, 1, Process_Quantity::Temperature, 80.0, 691200.0);
    double sum = 0.0;
    for (auto _ : state) {
        Advance_Process_Clock(in.process, 1000);
        for (int i = 1; i <= 4; ++i) {
            sum += Simulate_Measurement(started.Host(), in.setup.UnitSetup, in.process, i, in.setup.UnitSetup.measUnit[i], 3);
        }
    }
    benchmark::DoNotOptimize(sum);
}

void BM_Log_Row(benchmark::State& state) {
    Started_Instrument started;
    Instrument& in = started.In();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes += Cycle_Log_Row(Make_Cycle_Sample(EPOCH_SECONDS, in.setup.UnitSetup, in.sim, in.process)).size();
    }
    benchmark::DoNotOptimize(bytes);
}

// The rectangles a cycle draws, from the layout of the first paint, and how often the
// cycle's own drawing covers each: the display is cleared four times (the blink's blank
// phase, the page written with its clear first, which clears twice, and the blank phase
// taken up again), a lamp takes three passes of its picture and mask.
struct Area {
    Rect rect;
    int passes;
};
std::vector<Area> Cycle_Areas(const Instrument& in, bool lamps) {
    const Panel_Layout& L = in.panel.layout;
    const Layout_Metrics& sh = in.panel.metrics;
    std::vector<Area> areas;
    areas.push_back({Rect{L.DisplayLeft, L.DisplayTop, L.DisplayLeft + L.DisplayWidth, L.DisplayTop + L.DisplayHeight}, 4});
    for (const Point meter : {Point{L.Meter1Left, L.Meter1Top}, Point{L.Meter2Left, L.Meter2Top}}) {
        areas.push_back(
            {Rect{meter.x, meter.y, meter.x + 10 * sh.SmallCharWidth, meter.y + 3 * sh.SmallLineHeight}, 1});
    }
    areas.push_back({L.TerminalTextRect, 1});
    if (lamps) {
        const int step = sh.LineHeight + static_cast<int>(1.4 * static_cast<double>(L.RelayLampHeight));
        for (int r = 0; r < 4; ++r) {
            const int x = L.RelayColumnLeft + sh.CharWidth;
            const int y = L.RelayColumnTop + r * step + sh.LineHeight;
            areas.push_back({Rect{x, y, x + L.RelayLampWidth, y + L.RelayLampHeight}, 3});
        }
    }
    return areas;
}

// Plain fills of the areas, once each (the floor) or as often as the cycle covers them.
void Fills(benchmark::State& state, bool lamps, bool asDrawn) {
    Started_Instrument started;
    const std::vector<Area> areas = Cycle_Areas(started.In(), lamps);
    Framebuffer frame = started.Host().Frame();
    Software_Canvas dc(frame, Embedded_Pictures());
    long pixels = 0;
    for (const Area& a : areas) pixels += static_cast<long>(a.rect.Width()) * a.rect.Height() * (asDrawn ? a.passes : 1);
    Color color = COLOR_BLACK;
    for (auto _ : state) {
        for (const Area& a : areas) {
            for (int pass = 0, passes = asDrawn ? a.passes : 1; pass < passes; ++pass) dc.Fill_Rect(a.rect, color);
        }
        color ^= 0x010101;
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}
void BM_Floor(benchmark::State& state) { Fills(state, true, false); }
void BM_Floor_Steady(benchmark::State& state) { Fills(state, false, false); }
void BM_Overdraw(benchmark::State& state) { Fills(state, true, true); }
void BM_Overdraw_Steady(benchmark::State& state) { Fills(state, false, true); }

void Key(benchmark::State& state, bool inMenus) {
    Started_Instrument started;
    if (inMenus) started.Host().Click_Key(KEY_MENUS);
    bool down = true;
    for (auto _ : state) {
        started.Host().Click_Key(down ? KEY_DOWN : KEY_UP);
        down = !down;
    }
    benchmark::DoNotOptimize(started.In().display.DisplayLine.data());
}
void BM_Key_Menu(benchmark::State& state) { Key(state, true); }
void BM_Key_Page(benchmark::State& state) { Key(state, false); }

// Seconds of the clock at rest on the measurement page, the readings every third.
void Runner_Second(benchmark::State& state, bool deferred, bool looked) {
    Started_Instrument started(deferred);
    for (auto _ : state) {
        Instrument_Advance(started.Host(), started.In(), TIMER_SECOND_MS);
        if (looked) benchmark::DoNotOptimize(started.Host().Frame().pixels.data());
    }
    benchmark::DoNotOptimize(started.Host().Frame().pixels.data());
}
void BM_Runner_Second(benchmark::State& state) { Runner_Second(state, true, false); }
void BM_Runner_Second_Drawn(benchmark::State& state) { Runner_Second(state, false, false); }
void BM_Runner_Second_Looked(benchmark::State& state) { Runner_Second(state, true, true); }

void BM_Repaint(benchmark::State& state) {
    Started_Instrument started;
    for (auto _ : state) Instrument_Paint(started.Host(), started.In(), CLIENT_WIDTH, CLIENT_HEIGHT);
    benchmark::DoNotOptimize(started.Host().Frame().pixels.data());
}

void Trend(benchmark::State& state, int spanIndex, int samples) {
    workbench::Process_Panel view(Rect{801, 19, 801 + workbench::PROCESS_PANEL_WIDTH, 19 + 531});
    for (int i = 0; i < samples; ++i) {
        Cycle_Sample s;
        s.calendarSeconds = EPOCH_SECONDS + 3 * i;
        for (int m = 1; m <= 4; ++m) s.value[m] = (m % 2 ? 5e-8 : 25.0) * (1.0 + 0.001 * (i % 7));
        s.current[1] = 4.0 + (i % 160) * 0.1;
        s.relay[1] = (i / 50) % 2;
        s.spSignal[1] = 1;
        s.spType[1] = 1;
        s.spValue[1] = 5.2e-8;
        view.Add_Sample(s);
    }
    for (int k = 0; k <= spanIndex; ++k) (void)view.Key("Shift+Tab", Process_State{});
    // Shift+Tab from no focus reaches the last span button; Space there chooses it.
    (void)view.Key("Space", Process_State{});
    Framebuffer frame(801 + workbench::PROCESS_PANEL_WIDTH, 550, 0);
    for (auto _ : state) {
        Software_Canvas dc(frame, Embedded_Pictures());
        view.Draw(dc, Process_State{});
    }
    benchmark::DoNotOptimize(frame.pixels.data());
}
void BM_Trend_10min(benchmark::State& state) { Trend(state, 2, 200); }
void BM_Trend_8h(benchmark::State& state) { Trend(state, 0, static_cast<int>(workbench::TREND_SAMPLES_MAX)); }

void BM_Workbench_Trend_8h(benchmark::State& state) {
    workbench::Trend trend;
    const Rect area{0, 0, 400, 253};
    trend.Place(area);
    for (int i = 0; i < static_cast<int>(workbench::TREND_SAMPLES_MAX); ++i) {
        Cycle_Sample s;
        s.calendarSeconds = EPOCH_SECONDS + 3 * i;
        const bool open = i >= 4000 && i < 5200;
        s.fault[0] = open ? Process_Fault::Open : Process_Fault::None;
        s.unit[1] = UNIT_S_CM;
        s.value[1] = open ? 1e-15 : 5e-8 * (1.0 + 0.001 * (i % 7));
        s.unit[3] = UNIT_OHM_CM;
        s.value[3] = 1.8e7 * (1.0 + 0.001 * (i % 5));
        s.unit[2] = s.unit[4] = UNIT_DEGC;
        s.value[2] = s.value[4] = 25.0 + 0.01 * (i % 11);
        s.current[1] = 4.0 + (i % 160) * 0.1;
        s.current[2] = 12.0;
        s.relay[1] = (i / 50) % 2;
        s.spSignal[1] = 1;
        s.spType[1] = SP_TYPE_HIGH;
        s.spValue[1] = 5.2e-8;
        trend.Add_Sample(s);
    }
    trend.Set_Span(2);
    (void)trend.Pointer(workbench::Pointer_Input{workbench::Pointer_Kind::Move, Point{200, 100}, 0});
    Framebuffer frame(area.right, area.bottom, 0);
    for (auto _ : state) {
        Software_Canvas dc(frame, Embedded_Pictures());
        trend.Draw(dc);
    }
    benchmark::DoNotOptimize(frame.pixels.data());
}

BENCHMARK(BM_Cycle);
BENCHMARK(BM_Cycle_Steady);
BENCHMARK(BM_Cycle_Presented);
BENCHMARK(BM_Floor);
BENCHMARK(BM_Floor_Steady);
BENCHMARK(BM_Overdraw);
BENCHMARK(BM_Overdraw_Steady);
BENCHMARK(BM_Key_Menu);
BENCHMARK(BM_Key_Page);
BENCHMARK(BM_Repaint);
BENCHMARK(BM_Runner_Second);
BENCHMARK(BM_Runner_Second_Drawn);
BENCHMARK(BM_Runner_Second_Looked);
BENCHMARK(BM_Cycle_Ramping);
BENCHMARK(BM_Cycle_Logged);
BENCHMARK(BM_Process_Readings);
BENCHMARK(BM_Log_Row);
BENCHMARK(BM_Trend_10min);
BENCHMARK(BM_Trend_8h);
BENCHMARK(BM_Workbench_Trend_8h);

// The console table as usual, and for the ratios the CPU time of every benchmark: the
// fastest of its repetitions, or their median when only the aggregates are reported
// (--benchmark_report_aggregates_only).
class Ratio_Reporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double ns = run.GetAdjustedCPUTime() * Nanoseconds_Per(run.time_unit);
            if (run.run_type == Run::RT_Iteration) {
                auto [it, added] = fastest_.emplace(run.benchmark_name(), ns);
                if (!added && ns < it->second) it->second = ns;
            } else if (run.aggregate_name == "median") {
                median_[run.run_name.str()] = ns;
            }
        }
    }

    void Print_Ratios() const {
        Print_Ratio("BM_Cycle", "BM_Floor", "cycle / floor");
        Print_Ratio("BM_Cycle_Steady", "BM_Floor_Steady", "steady cycle / floor without the lamps");
        Print_Ratio("BM_Overdraw", "BM_Floor", "the cycle's own fills / floor");
        Print_Ratio("BM_Overdraw_Steady", "BM_Floor_Steady", "the steady cycle's own fills / floor");
        Print_Ratio("BM_Cycle_Ramping", "BM_Cycle_Steady", "steady cycle ramping / steady cycle");
        Print_Ratio("BM_Cycle_Logged", "BM_Cycle_Steady", "steady cycle ramping, logged / steady");
        Print_Ratio("BM_Cycle_Steady", "BM_Cycle_Presented", "steady cycle drawn at once / once per present");
        Print_Ratio("BM_Runner_Second_Drawn", "BM_Runner_Second", "runner's second drawn / drawn when looked at");
    }

private:
    static double Nanoseconds_Per(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kNanosecond: break;
        }
        return 1.0;
    }

    double Time_Of(const std::string& name) const {
        if (const auto it = fastest_.find(name); it != fastest_.end()) return it->second;
        if (const auto it = median_.find(name); it != median_.end()) return it->second;
        return 0.0;
    }

    void Print_Ratio(const char* numerator, const char* denominator, const char* label) const {
        const double n = Time_Of(numerator);
        const double d = Time_Of(denominator);
        if (n <= 0.0 || d <= 0.0) return;
        std::printf("ratio %-40s %7.2f\n", label, n / d);
    }

    std::map<std::string, double> fastest_;
    std::map<std::string, double> median_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Ratio_Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print_Ratios();
    benchmark::Shutdown();
    return 0;
}
