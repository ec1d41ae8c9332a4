// The instrument's time: the panel tick once a second and the blink timer ten times a
// second, in one order for every shell.
//
// Time is cut into periods of the blink timer. Each period's ticks run once the clock has
// reached the period's end: in the first period of every second the panel tick (the
// measurement cycle, WM_PANEL_TICK), then the blink timer's tick (which delivers the blink
// tick, WM_BLINK_TICK, when its countdown runs out). So from the start every second is one
// panel tick followed by ten blink ticks.
//
// A shell with a real clock sleeps for Instrument_Next_Due_Ms and then advances by the
// time that passed; a shell with a virtual clock advances as its script says. Either way
// the ticks run in the same order; a long sleep runs the ticks it slept through when it
// ends, and Instrument_Next_Due_Ms names only ticks that change what can be seen, so the
// ticks slept through are those that only count down. The Win32 program delivers each tick
// as the message of its own that it always was (WM_PANEL_TICK, WM_BLINK_TICK) through a
// Tick_Delivery, from one window timer set for the next tick due.
#pragma once

#include <cstdint>

#include "boundary/host.h"
#include "shell/instrument.h"

namespace m47 {

inline constexpr int TIMER_SECOND_MS = 1000;
inline constexpr int TIMER_BLINK_MS = 100;
inline constexpr int BLINK_PERIODS_PER_SECOND = TIMER_SECOND_MS / TIMER_BLINK_MS;
static_assert(TIMER_SECOND_MS % TIMER_BLINK_MS == 0);

// How far ahead Instrument_Next_Due_Ms looks: at rest a cycle produces readings every
// three seconds, so a visible tick always comes sooner.
inline constexpr int SCHEDULER_HORIZON_MS = 10 * TIMER_SECOND_MS;

// Moves the instrument's clock on by elapsedMs (0 or more) and runs, in their order, the
// ticks of every period that ends meanwhile.
void Instrument_Advance(Host& window, Instrument& in, std::int64_t elapsedMs);

// How a shell whose ticks are messages of its own runs them (the Win32 program sends
// WM_PANEL_TICK and WM_BLINK_TICK to its window, which trace them and call the entry
// points): the scheduler says which tick is due, the shell runs it.
class Tick_Delivery {
public:
    virtual ~Tick_Delivery() = default;
    // The panel tick: Instrument_Panel_Tick.
    virtual void Panel_Tick() = 0;
    // The blink tick, once the blink timer's countdown has run out: Instrument_Blink_Tick.
    virtual void Blink_Tick() = 0;
};

// Instrument_Advance with the ticks delivered by the shell.
void Instrument_Advance(Tick_Delivery& ticks, Instrument& in, std::int64_t elapsedMs);

// The clock moves on by elapsedMs while the window could handle nothing (the program itself
// paused or worked that long: the first paint's start-up lines, a key's pause). As a window
// timer delivers once what fell due meanwhile, the periods that end meanwhile run as one: the
// panel tick when one of them begins with it, then one tick of the blink timer; the others'
// ticks are dropped. The clock then stands at the last one's end, so the panel ticks keep to
// their seconds. A single period runs as Instrument_Advance runs it.
void Instrument_Advance_Late(Tick_Delivery& ticks, Instrument& in, std::int64_t elapsedMs);

// How long the clock may move on before the next panel tick is due, for a shell that
// delivers every panel tick at its second (0 when it is due now).
std::int64_t Instrument_Next_Panel_Tick_Ms(const Instrument& in);

// How long the clock may move on before a tick falls due whose effect can be seen: one
// that changes a pixel (the display, the lamps, the output boxes, the terminal), a relay,
// the menus (their time-out) or produces readings. Between now and then the ticks only
// count down, so a shell may sleep through them; Instrument_Advance runs them when it
// wakes, with the same result as ticking each one. 0 when such a tick is due now; at most
// SCHEDULER_HORIZON_MS.
std::int64_t Instrument_Next_Due_Ms(const Instrument& in);

// The start of the period whose ticks run now (inside Instrument_Advance) or run next:
// the time the instrument's timers have reached, as a virtual clock reads it.
std::int64_t Instrument_Timer_Ms(const Instrument& in);

}  // namespace m47
