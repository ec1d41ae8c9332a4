// The two clocks a framebuffer shell runs the instrument's timers on, shared so that each
// rule is written once:
//
// Real_Time_Timers: the timers on a real clock of milliseconds (the desktop app's
// SDL_GetTicks64, the web page's performance.now()): when they start, how the ticks that
// fell due while the shell slept run on waking, and how long it may sleep.
//
// Virtual_Calendar: the calendar time of a virtual clock (the script runner, the web page's
// test mode): the start's calendar second plus the timers' time plus the program's own
// pauses, which pass without firing the timers.
//
// Plain C++ on the core's scheduler, free of any window system.
#pragma once

#include <cstdint>

#include "boundary/host.h"
#include "shell/instrument.h"

namespace m47 {

class Real_Time_Timers {
public:
    // The timers start at nowMs: the first panel tick ends its first second, as a window
    // timer's first message comes one period after it is set.
    void Start(std::uint64_t nowMs);
    // The instrument's clock catches up with the real one: the ticks that fell due run in
    // their order. After a long stop (a suspended machine, a hidden page) the timers go on
    // from now. False when no time has passed since the clock's last reading.
    bool Catch_Up(Host& window, Instrument& in, std::uint64_t nowMs);
    // Until the next tick whose effect can be seen; the ticks before it only count down, and
    // run, in their order, at the next Catch_Up.
    std::uint64_t Wait_Ms(const Instrument& in, std::uint64_t nowMs) const;

private:
    std::uint64_t timerClock_ = 0;  // the real time the instrument's clock has reached
};

// The range of the calendar time a virtual clock starts at, in seconds since 1970: up to
// the last second of the year 9999.
inline constexpr std::int64_t MAX_EPOCH_SECONDS = 253402300799;

class Virtual_Calendar {
public:
    // epochSeconds: 0..MAX_EPOCH_SECONDS.
    explicit Virtual_Calendar(std::int64_t epochSeconds) : epochSeconds_(epochSeconds) {}
    // A pause of the program: its time is added to the calendar, not to the timers'.
    void Pause(int milliseconds);
    // The calendar second with the timers at timerMs (Instrument_Timer_Ms).
    std::int64_t Seconds(std::int64_t timerMs) const;

private:
    std::int64_t epochSeconds_;
    std::int64_t pausedMs_ = 0;  // the pauses' time, on top of the timers'
};

}  // namespace m47
