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
// ticks slept through are those that only count down. The Win32 program keeps its two real
// timers, whose messages map one to one onto the entry points in shell/lifecycle.h.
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
