#include "shell/scheduler.h"

#include <algorithm>
#include <array>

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

// The window of a look ahead: nothing is drawn, no time passes. The ticks never pause,
// show a message or send a panel tick; should one, it changes nothing here.
class Look_Ahead_Host final : public Host {
public:
    void Sleep_Ms(int) override {}
    std::int64_t Calendar_Seconds() override { return 0; }
    void Send_Panel_Tick() override {}
    void Message_Box(std::string_view, std::string_view, Message_Box_Kind) override {}
    std::string Executable_Path() override { return {}; }
    void Create_Key_Window(const Key_Window_Spec&) override {}
    void Update_Key_Window(int) override {}
    Canvas* Acquire_Canvas() override { return nullptr; }
    void Release_Canvas(Canvas*) override {}
    Point Pointer_Screen_Position() override { return {}; }
    int Caption_Height() override { return 0; }
    int Menu_Bar_Height() override { return 0; }
    int Border_Height() override { return 1; }
};

}  // namespace

void Instrument_Advance(Host& window, Instrument& in, std::int64_t elapsedMs) {
    in.timers.nowMs += std::max<std::int64_t>(elapsedMs, 0);
    while (Period_End_Ms(in.timers.periodsRun) <= in.timers.nowMs) {
        Run_Period(window, in);
        ++in.timers.periodsRun;
    }
}

std::int64_t Instrument_Next_Due_Ms(const Instrument& in) {
    // The periods ahead run on a copy, without a canvas, until one changes what can be seen.
    Instrument ahead = in;
    Look_Ahead_Host window;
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
