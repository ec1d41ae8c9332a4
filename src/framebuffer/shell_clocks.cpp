#include "framebuffer/shell_clocks.h"

#include <algorithm>
#include <limits>

#include "shell/scheduler.h"

namespace m47 {

void Real_Time_Timers::Start(std::uint64_t nowMs) { timerClock_ = nowMs + TIMER_SECOND_MS - TIMER_BLINK_MS; }

bool Real_Time_Timers::Catch_Up(Host& window, Instrument& in, std::uint64_t nowMs) {
    if (nowMs <= timerClock_) return false;
    const std::uint64_t elapsed = std::min<std::uint64_t>(nowMs - timerClock_, SCHEDULER_HORIZON_MS);
    timerClock_ = nowMs;
    Instrument_Advance(window, in, static_cast<std::int64_t>(elapsed));
    return true;
}

std::uint64_t Real_Time_Timers::Wait_Ms(const Instrument& in, std::uint64_t nowMs) const {
    const std::uint64_t due = timerClock_ + static_cast<std::uint64_t>(Instrument_Next_Due_Ms(in));
    return due > nowMs ? due - nowMs : 0;
}

void Virtual_Calendar::Pause(int milliseconds) {
    // The pauses' time stops at the largest count rather than wrapping round.
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - pausedMs_;
    pausedMs_ += std::clamp<std::int64_t>(milliseconds, 0, room);
}

// The epoch (at most MAX_EPOCH_SECONDS), the pauses' and the timers' time, each cut to whole
// seconds before the sum (with a carry for the two remainders): three terms of at most
// 2^63 / 1000 cannot overflow, however long the clocks run.
std::int64_t Virtual_Calendar::Seconds(std::int64_t timerMs) const {
    return std::clamp<std::int64_t>(epochSeconds_, 0, MAX_EPOCH_SECONDS) + pausedMs_ / 1000 + timerMs / 1000 +
           (pausedMs_ % 1000 + timerMs % 1000) / 1000;
}

}  // namespace m47
