/*
 * Builds the lesson's text as the session goes on. Each command is preceded by the wait since the
 * last one, measured from lastPeriods_, so calls must come in the order of the instrument's clock.
 */
#include "lesson_recorder.h"

#include "script_language.h"
#include "shell/scheduler.h"

namespace m47 {

namespace {

std::string Line_Of(Script_Verb verb, long count, int key = 0) {
    Script_Command c;
    c.verb = verb;
    c.count = count;
    c.key = key;
    return Script_Line(c) + "\n";
}

}  // namespace

Lesson_Recorder::Lesson_Recorder(std::int64_t periodsRun, const std::vector<std::string>& header)
    : lastPeriods_(periodsRun) {
    for (const std::string& line : header) text_ += line.empty() ? "#\n" : "# " + line + "\n";
}

// At ten periods a second, 23 periods become tick 2 and blink 3. No elapsed time writes nothing.
void Lesson_Recorder::Append_Wait(std::string& text, std::int64_t periods) {
    if (periods <= 0) return;
    const std::int64_t seconds = periods / BLINK_PERIODS_PER_SECOND, rest = periods % BLINK_PERIODS_PER_SECOND;
    if (seconds > 0) text += Line_Of(Script_Verb::Tick, static_cast<long>(seconds));
    if (rest > 0) text += Line_Of(Script_Verb::Blink, static_cast<long>(rest));
}

void Lesson_Recorder::Command(const Script_Command& command, std::int64_t periodsRun) {
    Append_Wait(text_, periodsRun - lastPeriods_);
    lastPeriods_ = periodsRun;
    text_ += Script_Line(command) + "\n";
}

void Lesson_Recorder::Press(int key, std::int64_t periodsRun) {
    Script_Command press;
    press.verb = Script_Verb::Press;
    press.key = key;
    Command(press, periodsRun);
    // The show follows without a wait, so it prints the display at the moment of the press.
    text_ += "show\n";
    ++presses_;
}

std::string Lesson_Recorder::Text(std::int64_t periodsRun) const {
    // The closing wait goes into a copy, so the text can be taken midway and recording can
    // continue.
    std::string text = text_;
    Append_Wait(text, periodsRun - lastPeriods_);
    return text;
}

}  // namespace m47
