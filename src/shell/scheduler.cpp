#include "shell/scheduler.h"

#include <algorithm>
#include <array>

#include "boundary/null_host.h"
#include "shell/cycle.h"
#include "shell/lifecycle.h"

namespace m47 {

namespace {

std::int64_t Period_End_Ms(std::int64_t period) { return (period + 1) * TIMER_BLINK_MS; }

// One period's ticks: the panel tick in the first period of a second, then the blink
// timer's. Returns whether the panel tick produced readings.
bool Run_Period(Host& window, Instrument& in) {
    bool readings = false;
    if (in.timers.periodsRun % BLINK_PERIODS_PER_SECOND == 0) readings = Run_Measurement_Cycle(window, in);
    if (Blink_Timer_Tick(in)) Instrument_Blink_Tick(window, in);
    return readings;
}

// What can be seen of the instrument, apart from new readings.
struct Appearance {
    std::array<char, DISPLAY_COLUMNS + 1> line;
    int underline;
    int inMenus;
    int screen;
    std::array<int, 5> relays;
    std::array<int, 5> lampsDrawn;
    std::array<double, 3> currents;
    int terminalFullRedraw;

    bool operator==(const Appearance&) const = default;
};

Appearance Appearance_Of(const Instrument& in) {
    Appearance a{};
    a.line = in.display.DrawnLine;
    a.underline = in.display.DrawnUnderline;
    a.inMenus = in.menus.InMenus;
    a.screen = in.menus.CurrentScreen;
    std::copy(std::begin(in.sim.RelayState), std::end(in.sim.RelayState), a.relays.begin());
    std::copy(std::begin(in.panel.RelayLastDrawn), std::end(in.panel.RelayLastDrawn), a.lampsDrawn.begin());
    std::copy(std::begin(in.sim.OutputCurrent), std::end(in.sim.OutputCurrent), a.currents.begin());
    a.terminalFullRedraw = in.panel.TerminalFullRedraw;
    return a;
}

bool Begins_With_Panel_Tick(std::int64_t period) { return period % BLINK_PERIODS_PER_SECOND == 0; }

// The ticks of a shell without messages of its own: the entry points, called at once.
class Direct_Delivery final : public Tick_Delivery {
public:
    Direct_Delivery(Host& window, Instrument& in) : window_(window), in_(in) {}
    void Panel_Tick() override { Instrument_Panel_Tick(window_, in_); }
    void Blink_Tick() override { Instrument_Blink_Tick(window_, in_); }

private:
    Host& window_;
    Instrument& in_;
};

void Deliver_Period(Tick_Delivery& ticks, Instrument& in, bool panelTick) {
    if (panelTick) ticks.Panel_Tick();
    if (Blink_Timer_Tick(in)) ticks.Blink_Tick();
}

}  // namespace

void Instrument_Advance(Host& window, Instrument& in, std::int64_t elapsedMs) {
    Direct_Delivery ticks(window, in);
    Instrument_Advance(ticks, in, elapsedMs);
}

void Instrument_Advance(Tick_Delivery& ticks, Instrument& in, std::int64_t elapsedMs) {
    in.timers.nowMs += std::max<std::int64_t>(elapsedMs, 0);
    while (Period_End_Ms(in.timers.periodsRun) <= in.timers.nowMs) {
        Deliver_Period(ticks, in, Begins_With_Panel_Tick(in.timers.periodsRun));
        ++in.timers.periodsRun;
    }
}

void Instrument_Advance_Late(Tick_Delivery& ticks, Instrument& in, std::int64_t elapsedMs) {
    in.timers.nowMs += std::max<std::int64_t>(elapsedMs, 0);
    const std::int64_t first = in.timers.periodsRun;
    std::int64_t past = first;  // past the last period that has ended
    while (Period_End_Ms(past) <= in.timers.nowMs) ++past;
    if (past == first) return;
    // A period in [first, past) that begins a second: the first one at or after `first`.
    const std::int64_t firstSecond = (first + BLINK_PERIODS_PER_SECOND - 1) / BLINK_PERIODS_PER_SECOND * BLINK_PERIODS_PER_SECOND;
    in.timers.periodsRun = past - 1;
    Deliver_Period(ticks, in, firstSecond < past);
    in.timers.periodsRun = past;
}

std::int64_t Instrument_Next_Panel_Tick_Ms(const Instrument& in) {
    const std::int64_t next = (in.timers.periodsRun + BLINK_PERIODS_PER_SECOND - 1) / BLINK_PERIODS_PER_SECOND *
                              BLINK_PERIODS_PER_SECOND;
    return std::max<std::int64_t>(Period_End_Ms(next) - in.timers.nowMs, 0);
}

std::int64_t Instrument_Next_Due_Ms(const Instrument& in) {
    // The periods ahead run on a copy, without a canvas, until one changes what can be seen.
    Instrument ahead = in;
    Null_Host window;  // the look ahead: nothing is drawn, no time passes
    const std::int64_t horizon = in.timers.nowMs + SCHEDULER_HORIZON_MS;
    while (Period_End_Ms(ahead.timers.periodsRun) < horizon) {
        const Appearance before = Appearance_Of(ahead);
        const bool readings = Run_Period(window, ahead);
        if (readings || !(Appearance_Of(ahead) == before)) break;
        ++ahead.timers.periodsRun;
    }
    return std::clamp<std::int64_t>(Period_End_Ms(ahead.timers.periodsRun) - in.timers.nowMs, 0, SCHEDULER_HORIZON_MS);
}

std::int64_t Instrument_Timer_Ms(const Instrument& in) { return in.timers.periodsRun * TIMER_BLINK_MS; }

}  // namespace m47
