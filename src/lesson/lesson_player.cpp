/*
 * Plays a lesson's commands against a script session in step with the host's clock. A press goes
 * from Idle through Holding and Gap back to Idle, a tick or blink through Waiting; the other
 * commands run at once inside Begin_Next. Advance drives this either as playback at the chosen
 * speed or as the rest of a step that Step began, and the two don't mix. A failing command ends
 * the lesson with its message kept in error_. Next_Due_Ms tells the host how long it can wait
 * before the next Advance.
 */
#include "lesson/lesson_player.h"

#include <algorithm>

#include "shell/lifecycle.h"
#include "shell/scheduler.h"

namespace m47 {

Lesson_Player::Lesson_Player(const std::vector<std::string>& lines, Script_Session& session, std::FILE* out)
    : session_(session), out_(out) {
    // All lines are parsed before any command runs, so a bad line throws here and not halfway
    // through the lesson. Lines without a command are dropped, but the numbering still follows the
    // source.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        try {
            if (auto c = Parse_Script_Line(lines[i])) commands_.push_back({std::move(*c), line});
        } catch (const Script_Error& e) {
            throw Script_Error{"line " + std::to_string(line) + ": " + e.message};
        }
    }
    finished_ = commands_.empty();
    sourceLines_ = static_cast<int>(lines.size());
    for (const Entry& e : commands_) {
        const Script_Command& c = e.command;
        if (c.verb == Script_Verb::Png || (c.verb == Script_Verb::Log && !c.logOff)) ++fileWrites_;
    }
}

std::vector<int> Lesson_Player::Caption_Lines() const {
    std::vector<int> lines;
    for (const Entry& e : commands_) {
        if (e.command.verb == Script_Verb::Say) lines.push_back(e.line);
    }
    return lines;
}

// Keeps a script error from reaching the host. The message takes its number from line_, which
// Begin_Next sets before it runs a command, and the phase and step are cleared so that nothing
// goes on afterwards.
template <typename Work>
void Lesson_Player::Guarded(Work work) {
    try {
        work();
    } catch (const Script_Error& e) {
        error_ = "line " + std::to_string(line_) + ": " + e.message;
        finished_ = true;
        stepping_ = false;
        phase_ = Phase::Idle;
    }
}

void Lesson_Player::Set_Speed(int speed) {
    // A speed not in SPEEDS is ignored; Next_Due_Ms divides by speed_, so the list must not hold
    // zero.
    if (std::find(std::begin(SPEEDS), std::end(SPEEDS), speed) != std::end(SPEEDS)) speed_ = speed;
}

void Lesson_Player::Faster() {
    const auto* at = std::find(std::begin(SPEEDS), std::end(SPEEDS), speed_);
    // After the last speed comes the first again.
    speed_ = (at == std::end(SPEEDS) || at + 1 == std::end(SPEEDS)) ? SPEEDS[0] : at[1];
}

// Runs the commands that take no time, up to the next that does (which it starts) or the end;
// after COMMANDS_PER_SLICE of them it returns still idle, and the next call goes on.
void Lesson_Player::Begin_Next() {
    for (std::size_t ran = 0; phase_ == Phase::Idle; ++ran) {
        if (next_ == commands_.size()) {
            finished_ = true;
            return;
        }
        // Hands control back to the host during a long run of commands that take no time.
        if (ran == COMMANDS_PER_SLICE) return;
        // next_ moves on before the command runs, so a command is never started twice.
        const Entry& e = commands_[next_++];
        line_ = e.line;
        const Script_Command& c = e.command;
        switch (c.verb) {
            case Script_Verb::Press:
                pressKey_ = c.key;
                // Just the press: the release is Finish_Press, called when the hold ends or by the
                // step under way.
                session_.Host().Press_Down(c.key);
                phase_ = Phase::Holding;
                phaseLeftMs_ = PRESS_HOLD_MS;
                break;
            case Script_Verb::Tick:
            case Script_Verb::Blink:
                phase_ = Phase::Waiting;
                phaseLeftMs_ = c.count * (c.verb == Script_Verb::Tick ? TIMER_SECOND_MS : TIMER_BLINK_MS);
                break;
            case Script_Verb::Say:
                caption_.Say(c.text, c.count, session_.In().timers.nowMs);
                session_.Run(c, out_);
                break;
            case Script_Verb::Quit:
                session_.Run(c, out_);
                quit_ = finished_ = true;
                return;
            case Script_Verb::Show:
            case Script_Verb::State:
            case Script_Verb::Png:
            case Script_Verb::Process:
            case Script_Verb::Preset:
            case Script_Verb::Fault:
            case Script_Verb::Log:
            case Script_Verb::Expect:
            case Script_Verb::Goal:
            case Script_Verb::Hint:
            case Script_Verb::Limit: session_.Run(c, out_); break;
        }
    }
}

void Lesson_Player::Finish_Press() { session_.Host().Press_Up(pressKey_); }

void Lesson_Player::Pass_Virtual(std::int64_t virtualMs) {
    if (virtualMs <= 0) return;
    session_.Advance_Ms(virtualMs);
    // Captions end by the instrument's clock, so this comes after it has moved.
    caption_.At(session_.In().timers.nowMs);
}

void Lesson_Player::Advance(std::int64_t wallMs) {
    if (finished_ || wallMs < 0) return;
    // A step under way goes on even while paused, and ignores how much wall time has passed.
    if (stepping_) {
        Guarded([this] { Step_Slice(); });
    } else if (!paused_) {
        Guarded([this, wallMs] { Run_Slice(wallMs); });
    }
}

void Lesson_Player::Run_Slice(std::int64_t wallMs) {
    // The lesson's own time: the wall clock's at the speed.
    std::int64_t budget = wallMs * speed_;
    for (;;) {
        if (phase_ == Phase::Idle) {
            Begin_Next();
            // Still Idle means that the slice of commands was used up; the rest of the budget is
            // dropped and the next call goes on.
            if (finished_ || phase_ == Phase::Idle) return;
        }
        const std::int64_t take = std::min(budget, phaseLeftMs_);
        // Holding and Gap use up the lesson's time without advancing the instrument here.
        if (phase_ == Phase::Waiting) Pass_Virtual(take);
        phaseLeftMs_ -= take;
        budget -= take;
        if (phaseLeftMs_ > 0) return;
        if (phase_ == Phase::Holding) {
            Finish_Press();
            phase_ = Phase::Gap;
            phaseLeftMs_ = PRESS_GAP_MS;
            if (budget == 0) return;
        } else {
            phase_ = Phase::Idle;
        }
    }
}

// The wait that a step from here would have to pass: what is left of the current one, or else that
// of the first command ahead that takes time. Commands between, such as say, are looked past; a
// press or quit before any wait gives 0.
std::int64_t Lesson_Player::Step_Wait_Ms() const {
    if (phase_ == Phase::Waiting) return phaseLeftMs_;
    if (phase_ == Phase::Holding) return 0;
    for (std::size_t i = next_; i < commands_.size(); ++i) {
        const Script_Command& c = commands_[i].command;
        if (c.verb == Script_Verb::Tick) return c.count * TIMER_SECOND_MS;
        if (c.verb == Script_Verb::Blink) return c.count * TIMER_BLINK_MS;
        if (c.verb == Script_Verb::Press || c.verb == Script_Verb::Quit) return 0;
    }
    return 0;
}

Lesson_Player::Step_Result Lesson_Player::Step() {
    if (finished_) return Step_Result::Done;
    if (!stepping_) {
        // Tested before anything changes, so a refused step leaves the lesson where it was.
        if (Step_Wait_Ms() > STEP_LIMIT_MS) return Step_Result::Refused;
        // The gap just spaces presses during playback; a step drops the rest of it.
        if (phase_ == Phase::Gap) phase_ = Phase::Idle;
        stepping_ = true;
    }
    Guarded([this] { Step_Slice(); });
    // Done also covers a command that failed, since Guarded clears stepping_.
    return stepping_ ? Step_Result::Under_Way : Step_Result::Done;
}

// A slice of the step under way: the commands that take no time up to the next that does,
// then that one (a press at once, a wait STEP_SLICE_MS of it at a time).
void Lesson_Player::Step_Slice() {
    if (phase_ == Phase::Gap) phase_ = Phase::Idle;
    if (phase_ == Phase::Idle) {
        Begin_Next();
        if (finished_) stepping_ = false;
        // With commands still left, stepping_ stays set and the next Advance or Step goes on from
        // here.
        if (phase_ == Phase::Idle) return;
    }
    if (phase_ == Phase::Holding) {
        // The key is released without waiting out PRESS_HOLD_MS.
        Finish_Press();
        phaseLeftMs_ = 0;
    } else {
        const std::int64_t take = std::min(phaseLeftMs_, STEP_SLICE_MS);
        Pass_Virtual(take);
        phaseLeftMs_ -= take;
        if (phaseLeftMs_ > 0) return;
    }
    phase_ = Phase::Idle;
    stepping_ = false;
}

std::optional<std::int64_t> Lesson_Player::Next_Due_Ms() const {
    if (finished_) return std::nullopt;
    // Asked before paused_, because a step runs during a pause too.
    if (stepping_) return 0;
    if (paused_) return std::nullopt;
    if (phase_ == Phase::Idle) return 0;
    std::int64_t lessonMs = phaseLeftMs_;
    if (phase_ == Phase::Waiting) {
        // During a wait the host must also wake for the instrument's next event and for the
        // caption's end, whichever comes first.
        lessonMs = std::min<std::int64_t>(lessonMs, Instrument_Next_Due_Ms(session_.In()));
        if (const auto left = caption_.Ms_Left(session_.In().timers.nowMs)) lessonMs = std::min(lessonMs, *left);
    }
    // Lesson time back to wall time, rounded up: 101 ms at a speed of 2 gives 51. Rounded down, 50
    // would pass just 100 and wake the host too early.
    return (std::max<std::int64_t>(lessonMs, 0) + speed_ - 1) / speed_;
}

}  // namespace m47
