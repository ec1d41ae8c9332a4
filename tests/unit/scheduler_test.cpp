// The scheduler: the order of the ticks, the clock a virtual shell reads, and the promise
// that a shell may sleep until Instrument_Next_Due_Ms without anything visible changing
// meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fake_host.h"
#include "memory_files.h"
#include "panel/keys.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"

#include "frame_test_host.h"

namespace m47 {
namespace {

using test::Fake_Host;

std::vector<std::string> Lines(const Instrument& in) { return {Instrument_Show_Line(in), Instrument_State_Line(in)}; }

// Two instruments from the same start: one advanced by the scheduler a second at a time,
// the other by the Win32 program's entry points (a panel tick, then ten blink-timer ticks,
// each delivering the blink tick when it falls due). With keys between the seconds, the
// lines and the display state agree after every second.
TEST(Scheduler, EverySecondIsThePanelTickThenTenBlinkTicks) {
    Fake_Host scheduled, stepped;
    for (Fake_Host* h : {&scheduled, &stepped}) {
        test::Start_Fresh_Instrument(*h);
        Instrument_Start_Operation(h->in);
        h->in.shell.PanelDrawn = 1;
    }
    // A blinking edit field, the page's own blink after the menus close, and a page key.
    const std::vector<std::vector<int>> keysBeforeSecond = {
        {}, {KEY_MENUS, KEY_UP, KEY_OK}, {}, {KEY_RIGHT}, {}, {KEY_RIGHT, KEY_RIGHT}, {}, {KEY_MEASURE},
        {}, {}, {KEY_OK}, {}, {}, {KEY_UP}, {}, {},
    };
    for (std::size_t second = 0; second < keysBeforeSecond.size(); ++second) {
        for (int key : keysBeforeSecond[second]) {
            Instrument_Panel_Key(scheduled, scheduled.in, key);
            Instrument_Panel_Key(stepped, stepped.in, key);
        }
        Instrument_Advance(scheduled, scheduled.in, TIMER_SECOND_MS);
        Instrument_Panel_Tick(stepped, stepped.in);
        for (int b = 0; b < BLINK_PERIODS_PER_SECOND; ++b) {
            if (Blink_Timer_Tick(stepped.in)) Instrument_Blink_Tick(stepped, stepped.in);
        }
        ASSERT_EQ(Lines(scheduled.in), Lines(stepped.in)) << "after second " << second + 1;
        ASSERT_EQ(scheduled.in.display.BlinkCountdown, stepped.in.display.BlinkCountdown) << second + 1;
        ASSERT_EQ(scheduled.in.sim.CycleCountdown, stepped.in.sim.CycleCountdown) << second + 1;
    }
}

// Time moves on in any steps: what runs depends only on how far the clock has come, and the
// clock a virtual shell reads is the start of the period running.
TEST(Scheduler, TheTicksDependOnlyOnHowFarTheClockHasCome) {
    Fake_Host whole, pieces;
    for (Fake_Host* h : {&whole, &pieces}) test::Start_Fresh_Instrument(*h);
    Instrument_Advance(whole, whole.in, 7300);
    for (std::int64_t step : {1, 99, 0, 1500, 2300, 3399, 1}) Instrument_Advance(pieces, pieces.in, step);
    EXPECT_EQ(Lines(whole.in), Lines(pieces.in));
    EXPECT_EQ(whole.in.timers.periodsRun, 73);
    EXPECT_EQ(pieces.in.timers.periodsRun, 73);
    EXPECT_EQ(Instrument_Timer_Ms(whole.in), 7300);

    Instrument_Advance(whole, whole.in, 99);
    EXPECT_EQ(whole.in.timers.periodsRun, 73) << "a period runs once the clock reaches its end";
    Instrument_Advance(whole, whole.in, 1);
    EXPECT_EQ(whole.in.timers.periodsRun, 74);
}

// At rest the only ticks that change what can be seen are those that produce readings,
// every third second; the blink's blank phase of a page without alarm fields blanks nothing.
TEST(Scheduler, AtRestTheNextVisibleTickIsTheNextCycleWithReadings) {
    Fake_Host host;
    test::Start_Fresh_Instrument(host);
    host.in.sim.CycleCountdown = -1;  // as the program starts
    Instrument_Advance(host, host.in, TIMER_SECOND_MS);  // the first cycle, readings at once
    ASSERT_EQ(host.in.sim.CycleCountdown, 3);
    // The periods of the next two seconds only count down; the third second's panel tick
    // ends the first period of second 4.
    EXPECT_EQ(Instrument_Next_Due_Ms(host.in), 3 * TIMER_SECOND_MS - 900);
    Instrument_Advance(host, host.in, 500);
    EXPECT_EQ(Instrument_Next_Due_Ms(host.in), 3 * TIMER_SECOND_MS - 900 - 500);

    // A blinking edit field is visible at every panel tick.
    Instrument_Panel_Key(host, host.in, KEY_MENUS);
    Instrument_Panel_Key(host, host.in, KEY_UP);
    Instrument_Panel_Key(host, host.in, KEY_OK);
    ASSERT_EQ(host.in.menus.CurrentScreen, 13);
    const std::int64_t due = Instrument_Next_Due_Ms(host.in);
    EXPECT_GT(due, 0);
    EXPECT_LE(due, TIMER_SECOND_MS);
}

// The Win32 program's deliveries: each tick through the entry point its message calls,
// noted with the period it ran in ("P3" a panel tick, "B3" a blink tick).
class Noted_Delivery final : public Tick_Delivery {
public:
    explicit Noted_Delivery(Fake_Host& host) : host_(host) {}
    void Panel_Tick() override {
        Note('P');
        Instrument_Panel_Tick(host_, host_.in);
    }
    void Blink_Tick() override {
        Note('B');
        Instrument_Blink_Tick(host_, host_.in);
    }
    std::vector<std::string> noted;

private:
    void Note(char what) { noted.push_back(what + std::to_string(host_.in.timers.periodsRun)); }
    Fake_Host& host_;
};

// Ticks delivered by the shell run as Instrument_Advance runs them, and the panel ticks come
// at the start of each second.
TEST(Scheduler, DeliveredTicksRunAsTheSchedulersOwn) {
    Fake_Host direct, delivered;
    for (Fake_Host* h : {&direct, &delivered}) test::Start_Fresh_Instrument(*h);
    Noted_Delivery ticks(delivered);
    for (const std::int64_t step : {2500, 1, 1799, 4000}) {
        Instrument_Advance(direct, direct.in, step);
        Instrument_Advance(ticks, delivered.in, step);
        ASSERT_EQ(Lines(direct.in), Lines(delivered.in));
        ASSERT_EQ(direct.in.timers.periodsRun, delivered.in.timers.periodsRun);
    }
    const std::vector<std::string> panelTicks = [&] {
        std::vector<std::string> p;
        for (const std::string& n : ticks.noted) {
            if (n[0] == 'P') p.push_back(n);
        }
        return p;
    }();
    EXPECT_EQ(panelTicks, (std::vector<std::string>{"P0", "P10", "P20", "P30", "P40", "P50", "P60", "P70", "P80"}));
}

// A span the window could not handle anything in runs as one period, as a window timer
// delivers what fell due meanwhile: the panel tick when a second began in it, one tick of the
// blink timer; the panel ticks keep to their seconds afterwards.
TEST(Scheduler, ALateSpanRunsAsOnePeriod) {
    struct Case {
        std::int64_t fromMs, lateMs;
        std::vector<std::string> noted;
        std::int64_t periodsRun, nextPanelTickMs;
    };
    const Case cases[] = {
        {300, 1750, {"P19"}, 20, 50},   // from 300 ms to 2050 ms: the seconds at 1 s and 2 s, once
        {1200, 350, {}, 15, 550},       // 1.2 s to 1.55 s: no second begins
        {1200, 99, {}, 12, 801},        // no period ends
        {1200, 100, {}, 13, 800},       // one period: as Instrument_Advance runs it
        {2000, 100, {"P20"}, 21, 1000},  // one period beginning a second
    };
    for (const Case& c : cases) {
        Fake_Host late, stepped;
        for (Fake_Host* h : {&late, &stepped}) {
            test::Start_Fresh_Instrument(*h);
            Instrument_Advance(*h, h->in, c.fromMs);
        }
        const int blinkBefore = late.in.display.BlinkCountdown;
        Noted_Delivery ticks(late);
        Instrument_Advance_Late(ticks, late.in, c.lateMs);
        std::vector<std::string> panel;
        for (const std::string& n : ticks.noted) {
            if (n[0] == 'P') panel.push_back(n);
        }
        EXPECT_EQ(panel, c.noted) << c.fromMs << " + " << c.lateMs;
        EXPECT_EQ(late.in.timers.periodsRun, c.periodsRun) << c.fromMs << " + " << c.lateMs;
        EXPECT_EQ(Instrument_Next_Panel_Tick_Ms(late.in), c.nextPanelTickMs) << c.fromMs << " + " << c.lateMs;
        // The two timers' way: the panel tick (if one fell due), one blink-timer tick.
        if (!c.noted.empty()) Instrument_Panel_Tick(stepped, stepped.in);
        if (c.periodsRun > c.fromMs / TIMER_BLINK_MS && Blink_Timer_Tick(stepped.in)) {
            Instrument_Blink_Tick(stepped, stepped.in);
        }
        EXPECT_EQ(Lines(late.in), Lines(stepped.in)) << c.fromMs << " + " << c.lateMs;
        EXPECT_EQ(late.in.display.BlinkCountdown, stepped.in.display.BlinkCountdown) << c.fromMs << " + " << c.lateMs;
        EXPECT_EQ(late.in.sim.CycleCountdown, stepped.in.sim.CycleCountdown) << c.fromMs << " + " << c.lateMs;
        if (c.noted.empty() && c.periodsRun > c.fromMs / TIMER_BLINK_MS && blinkBefore > 0) {
            EXPECT_EQ(late.in.display.BlinkCountdown, blinkBefore - 1) << "one blink-timer tick";
        }
    }
}

#ifdef M47_HAVE_FRAMEBUFFER_HOST

// An instrument and its window, 800 x 600.
struct Frame_Host {
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;
    Instrument in;
    test::Frame_Test_Host window{in, WIDTH, HEIGHT};
    Framebuffer& frame = window.Frame();
    Rect Take_Touched() { return window.Take_Dirty(); }
};

// The rectangle clipped to the frame, row by row: the first pixel of each row and the count.
template <typename F>
void For_Rows(const Framebuffer& frame, const Rect& r, F f) {
    const int left = std::max(r.left, 0), right = std::min(r.right, frame.width);
    if (right <= left) return;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, frame.height); ++y) {
        f(static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(left),
          static_cast<std::size_t>(right - left));
    }
}

bool Same_In(const Framebuffer& a, const Framebuffer& b, const Rect& r) {
    bool same = true;
    For_Rows(a, r, [&](std::size_t at, std::size_t n) {
        same = same && std::equal(a.pixels.begin() + at, a.pixels.begin() + at + n, b.pixels.begin() + at);
    });
    return same;
}

void Copy_In(Framebuffer& to, const Framebuffer& from, const Rect& r) {
    For_Rows(to, r, [&](std::size_t at, std::size_t n) {
        std::copy_n(from.pixels.begin() + at, n, to.pixels.begin() + at);
    });
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.Width() <= 0 || a.Height() <= 0) return b;
    if (b.Width() <= 0 || b.Height() <= 0) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// What happens at a second of the day, to both instruments alike.
struct Event {
    long second;
    std::function<void(Frame_Host&)> act;
};

std::function<void(Frame_Host&)> Keys(std::vector<int> keys) {
    return [keys](Frame_Host& h) {
        for (int k : keys) Instrument_Panel_Key(h.window, h.in, k);
    };
}

std::function<void(Frame_Host&)> Record(std::function<void(UnitSetupRecord&)> change) {
    return [change](Frame_Host& h) { change(h.in.setup.UnitSetup); };
}

// A day of the instrument both ways: one window ticked period by period (every 100 ms of
// the clock), the other sleeping from each wake to the next tick Instrument_Next_Due_Ms
// names (or to the next event). While the second sleeps the first must not change a pixel;
// when it wakes both frames and their lines are the same. At rest it wakes once a cycle.
TEST(Scheduler, ASleepingShellSeesADayExactlyAsOneThatTicksEveryPeriod) {
    constexpr long DAY = 24 * 3600;
    const std::vector<Event> events = {
        {10, Keys({KEY_MENUS, KEY_UP, KEY_OK})},  // a blinking edit field, left to time out
        {400, Keys({KEY_OUTPUTS, KEY_DOWN, KEY_OK, KEY_UP, KEY_OK, KEY_OK})},  // serial output on
        {1000, Record([](UnitSetupRecord& u) {  // setpoint 1 High on A at 0 drives relay 1
             u.spSignal[1] = 1;
             u.spType[1] = 1;
             u.spRelay[1] = 1;
         })},
        {1500, Keys({KEY_UP})},
        {1501, Keys({KEY_DOWN})},
        {2000, Record([](UnitSetupRecord& u) { u.spType[1] = 0; })},
        {3000, Record([](UnitSetupRecord& u) { u.autoScroll = 1; })},
        {3600, Record([](UnitSetupRecord& u) { u.autoScroll = 0; })},
        {4000, Keys({KEY_CALIBRATE, KEY_UP, KEY_UP, KEY_UP, KEY_OK, KEY_OK})},  // the live verify line
        {4400, Keys({KEY_CALIBRATE, KEY_OK, KEY_OK, KEY_OK, KEY_OK})},  // the live calibration reading
        {4460, Keys({KEY_MEASURE})},
    };

    Frame_Host ticked, sleeping;
    test::Memory_File_System files;
    for (Frame_Host* h : {&ticked, &sleeping}) {
        Instrument_Create(h->window, h->in, files);
        Instrument_Paint(h->window, h->in, Frame_Host::WIDTH, Frame_Host::HEIGHT);
        h->Take_Touched();
    }
    ASSERT_EQ(ticked.frame.pixels, sleeping.frame.pixels);
    Framebuffer shown = ticked.frame;  // what the ticked window showed at the last wake

    std::size_t next = 0;
    std::int64_t now = 0;
    long wakes = 0, wakesAtRest = 0;
    Rect touchedTicked, touchedSleeping;
    while (now < DAY * 1000) {
        const std::int64_t eventAt = next < events.size() ? events[next].second * 1000 : DAY * 1000;
        const std::int64_t wake = std::min(now + Instrument_Next_Due_Ms(sleeping.in), eventAt);
        // The ticked window, period by period up to the wake: no pixel may change before it.
        while (ticked.in.timers.nowMs < wake) {
            const std::int64_t step = std::min<std::int64_t>(TIMER_BLINK_MS, wake - ticked.in.timers.nowMs);
            Instrument_Advance(ticked.window, ticked.in, step);
            const Rect touched = ticked.Take_Touched();
            touchedTicked = Union(touchedTicked, touched);
            if (ticked.in.timers.nowMs < wake) {
                ASSERT_TRUE(Same_In(ticked.frame, shown, touched))
                    << "a pixel changed at " << ticked.in.timers.nowMs << " ms while the shell slept until " << wake;
            }
        }
        Instrument_Advance(sleeping.window, sleeping.in, wake - now);
        touchedSleeping = Union(touchedSleeping, sleeping.Take_Touched());
        now = wake;
        ++wakes;
        if (sleeping.in.menus.InMenus == 0 && now > 6000 * 1000) ++wakesAtRest;

        if (next < events.size() && now == eventAt) {
            for (Frame_Host* h : {&ticked, &sleeping}) events[next].act(*h);
            touchedTicked = Union(touchedTicked, ticked.Take_Touched());
            touchedSleeping = Union(touchedSleeping, sleeping.Take_Touched());
            ++next;
        }
        const Rect both = Union(touchedTicked, touchedSleeping);
        ASSERT_TRUE(Same_In(ticked.frame, sleeping.frame, both)) << "the frames differ at " << now << " ms";
        ASSERT_EQ(Lines(ticked.in), Lines(sleeping.in)) << "at " << now << " ms";
        Copy_In(shown, ticked.frame, touchedTicked);
        touchedTicked = touchedSleeping = Rect{};
    }
    ASSERT_EQ(next, events.size());
    EXPECT_EQ(ticked.frame.pixels, sleeping.frame.pixels);
    EXPECT_EQ(ticked.in.setup.UnitSetup.serialOutput, 1) << "the day switched serial output on";
    // From the last event on the instrument rests: one wake per measurement cycle.
    const long restSeconds = DAY - 6000;
    EXPECT_LE(wakesAtRest, restSeconds / 3 + 1);
    EXPECT_GE(wakesAtRest, restSeconds / 3 - 1);
    EXPECT_LT(wakes, DAY) << "fewer wakes than seconds";
}

#endif

}  // namespace
}  // namespace m47
