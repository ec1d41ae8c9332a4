/*
 * Builds a lesson's text from key presses, commands and captions as they come. Press and Caption
 * both go through Command, which writes the wait since the last event, taken as the difference of
 * two period counts, and then the event's own line. So the calls must come in the order of the
 * instrument's clock. Text adds the closing wait to a copy, so it can be called while the
 * recording goes on. Start_Lesson_Recorder puts the process as it stands into the recorder as
 * commands at the starting period, so no wait comes before them.
 */
#include "lesson/lesson_recorder.h"

#include "lesson/lesson_replay.h"
#include "lesson/script_language.h"
#include "shell/training.h"
#include "shell/scheduler.h"

namespace m47 {

namespace {

std::string Line_Of(Script_Verb verb, std::int64_t count, int key = 0) {
    Script_Command c;
    c.verb = verb;
    c.count = count;
    c.key = key;
    return Script_Line(c) + "\n";
}

Script_Command Process_Line(int channel, Process_Quantity quantity, double value, double rampSeconds) {
    Script_Command c;
    c.verb = Script_Verb::Process;
    c.channel = channel;
    c.quantity = quantity;
    c.value = value;
    c.rampSeconds = rampSeconds;
    return c;
}

// A ramp as it stands: its value now, and, while it is under way, the ramp to its end over
// the time it has left (a linear ramp goes on alike from any point of it).
void Append_Ramp(std::vector<Script_Command>& out, int channel, const Process_Ramp& ramp, std::int64_t nowMs,
                 bool temperature, double nominal) {
    // The inConductivity flag counts only for the resistivity ramp; on a temperature it is
    // ignored.
    const bool conductivity = !temperature && ramp.inConductivity;
    const Process_Quantity quantity = temperature      ? Process_Quantity::Temperature
                                      : conductivity   ? Process_Quantity::Conductivity
                                                       : Process_Quantity::Resistivity;
    // A ramp holds resistivity even when it was given in conductivity, so both ends are turned
    // back by the reciprocal: 0.5 is written as 2.
    const auto as_given = [&](double v) { return conductivity ? 1.0 / v : v; };
    const double now = Ramp_Value(ramp, nowMs);
    const std::int64_t leftMs = ramp.startMs + ramp.durationMs - nowMs;
    if (ramp.durationMs > 0 && leftMs > 0) {
        // The jump to the present value has to come first, since the ramp on the next line starts
        // from whatever value is in place when it runs.
        out.push_back(Process_Line(channel, quantity, as_given(now), 0.0));
        // With startMs 1000, durationMs 10000 and nowMs 4000, leftMs is 7000 and the ramp is
        // written with 7 seconds.
        out.push_back(Process_Line(channel, quantity, as_given(ramp.to), static_cast<double>(leftMs) / 1000.0));
    } else if (now != nominal) {
        // A ramp that has run out, or a plain value, needs one line; the nominal value needs none,
        // as a fresh instrument already has it.
        out.push_back(Process_Line(channel, quantity, as_given(now), 0.0));
    }
}

}  // namespace

std::vector<Script_Command> Process_As_Commands(const Process_State& process) {
    std::vector<Script_Command> out;
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        const Process_Channel& channel = process.channel[c];
        Append_Ramp(out, c, channel.resistivity, process.clockMs, false, PROCESS_NOMINAL_RESISTIVITY);
        Append_Ramp(out, c, channel.temperature, process.clockMs, true, PROCESS_NOMINAL_TEMPERATURE);
        if (channel.fault != Process_Fault::None) {
            Script_Command f;
            f.verb = Script_Verb::Fault;
            f.channel = c;
            f.fault = channel.fault;
            out.push_back(f);
        }
    }
    return out;
}

Lesson_Recorder::Lesson_Recorder(std::int64_t periodsRun, const std::vector<std::string>& header)
    : lastPeriods_(periodsRun) {
    for (const std::string& line : header) text_ += line.empty() ? "#\n" : "# " + line + "\n";
}

void Lesson_Recorder::Append_Wait(std::string& text, std::int64_t periods) {
    // Events in the same period get no wait between them.
    if (periods <= 0) return;
    // At 10 periods a second, 37 periods become a tick of 3 and a blink of 7; nothing is rounded
    // away, so the waits add up to the periods run.
    const std::int64_t seconds = periods / BLINK_PERIODS_PER_SECOND, rest = periods % BLINK_PERIODS_PER_SECOND;
    if (seconds > 0) text += Line_Of(Script_Verb::Tick, static_cast<std::int64_t>(seconds));
    if (rest > 0) text += Line_Of(Script_Verb::Blink, static_cast<std::int64_t>(rest));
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
    // Added directly and not through Command, so no wait can come between the press and its show.
    text_ += "show\n";
    ++presses_;
}

std::string Lesson_Recorder::Text(std::int64_t periodsRun) const {
    std::string text = text_;
    // Neither text_ nor lastPeriods_ changes here: the next Command still writes the whole wait
    // since the last event, not only the part after this call.
    Append_Wait(text, periodsRun - lastPeriods_);
    return text;
}

void Lesson_Recorder::Caption(const std::string& text, std::int64_t periodsRun) {
    Script_Command say;
    say.verb = Script_Verb::Say;
    say.text = text;
    say.count = 0;  // until the next caption
    Command(say, periodsRun);
}

namespace {

std::string File_Name(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Lesson_Recorder Start_Lesson_Recorder(const Instrument& in, const Recording_Origin& origin) {
    const std::string name = File_Name(origin.lessonPath);
    const std::string setupName = File_Name(Setup_Beside(origin.lessonPath));
    Lesson_Recorder recorder(
        in.timers.periodsRun,
        {"A lesson recorded with " + origin.program + " on " + origin.startedUtc + ", " + origin.from + ".",
         "It starts from a first start with the configuration in " + setupName + " beside it.",
         "Play it with: " + origin.playWith,
         "Its display lines: m47qv-script --epoch " + std::to_string(origin.epoch) + " --dir DIR " + name +
             " (DIR holding " + setupName + " as M47SETUP.SET).",
         ""});
    for (const Script_Command& c : Process_As_Commands(Instrument_Process(in))) recorder.Command(c, in.timers.periodsRun);
    return recorder;
}

}  // namespace m47
