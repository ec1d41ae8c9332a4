// The script language's lines, and a lesson played in real time: whatever the wall clock's
// steps, the speed, pauses and steps, a replay prints what the runner prints for the same
// lesson and leaves the instrument where the runner leaves it.
#if M47_HAVE_SCRIPT

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "lesson/caption_bar.h"
#include "lesson/exercise.h"
#include "lesson/script_checks.h"
#include "lesson/lesson_player.h"
#include "lesson/lesson_recorder.h"
#include "lesson/lesson_replay.h"
#include "lesson/script_host.h"
#include "panel/keys.h"
#include "posix_files.h"
#include "lesson/script_language.h"
#include "lesson/script_session.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/training.h"
#include "workbench/lesson_control.h"

namespace m47 {
namespace {

// The real files, in each test's own directory, for the instruments the tests start.
File_System& Test_Files() {
    // The function-local static is built on the first call and lives to the program's end, so it
    // outlasts every session the tests hand it to. It is shared by all of them; what keeps the
    // tests apart is the directory, not this object.
    static Posix_File_System files;
    return files;
}

// 1700000000 seconds is 2023-11-14T22:13:20Z. Each instrument starts from this fixed time rather
// than the host's clock, which is what lets the exercise test expect an exact date in its result
// row.
constexpr std::int64_t EPOCH = 1700000000;

// A directory of its own for each instrument's files, removed afterwards.
class Temp_Dir {
public:
    // mkdtemp replaces the X's in the buffer it is given, so the pattern must be a writable string
    // and not a literal. The unique name lets tests run side by side without sharing a saved
    // record.
    Temp_Dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "m47-lesson-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // Declare the directory before the session that uses it. Locals are destroyed in reverse
    // order, so the session then goes first and its files are removed only after it is done with
    // them.
    ~Temp_Dir() { std::filesystem::remove_all(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// What a FILE* collected.
class Output {
public:
    // tmpfile opens for both writing and reading, which Text needs, and the file disappears when
    // it is closed. Declare the output before the player that prints to it, so that the stream is
    // still open for the player's whole life.
    Output() : file_(std::tmpfile()) {}
    ~Output() { std::fclose(file_); }
    std::FILE* File() { return file_; }
    // Reads back everything printed so far. The flush and the rewind are needed because a stream
    // cannot simply turn from writing to reading. The loop runs to the end of the file, after
    // which more can be printed behind the old text, so a test may call this several times.
    std::string Text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        // The character is kept as an int so that EOF stays distinct from a byte of value 255.
        // Captions may hold bytes above 127, as the µ and ° in the language tests do.
        for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }

private:
    std::FILE* file_;
};

// The waits add up to 8 ticks and 3 blinks, 8.3 s of the instrument's time, as a blink is a tenth
// of a second. The lesson mixes commands that take time with ones that do not, has a # inside a
// quoted text, and gives one caption a duration, so each of these must come out the same in the
// runner and the player.
const std::vector<std::string> LESSON = {
    "# Setpoint 1 on A: the menus, a value, and the pages meanwhile",
    "say \"Open the setpoint menus\"",
    "show",
    "tick 2",
    "press SETPOINT",
    "show",
    "blink 3",
    "press UP",
    "press OK",
    "show",
    "press UP",
    "tick",
    "state",
    "say \"The setpoint # is set; wait\" 2",
    "press MENUS",
    "show",
    "tick 5",
    "press UP",
    "show",
    "state",
};

// What two runs of a lesson are compared by: the lines printed on the way, the state line at the
// end, and the instrument's clock. The clock catches a run that prints the right lines but waited
// too long or too briefly.
struct Ran {
    std::string printed;
    std::string state;
    std::int64_t timerMs;
};

// The reference the players and recordings are measured against. It runs the commands back to back
// on a fresh instrument in a fresh directory, with no wall clock involved, so nothing saved by an
// earlier run can change the outcome.
Ran Run_In_Runner(const std::vector<std::string>& lines) {
    Temp_Dir dir;
    Output out;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    for (const std::string& line : lines) {
        // A blank or comment line parses to no command and is skipped. A bad line throws
        // Script_Error out of here, which fails the calling test.
        if (const auto c = Parse_Script_Line(line)) session.Run(*c, out.File());
    }
    // Everything is copied out into strings and a number here, before the session, the output and
    // the directory are destroyed on return.
    return {out.Text(), Instrument_State_Line(session.In()), Instrument_Timer_Ms(session.In())};
}

TEST(LessonPlayer, PrintsWhatTheRunnerPrintsWhateverTheWallClocksStepsAndSpeed) {
    const Ran runner = Run_In_Runner(LESSON);
    // Checks the reference itself before anything is compared with it: the # inside the quotes did
    // not start a comment, and the say line was printed. Without this, two equally wrong or empty
    // outputs would count as a match.
    ASSERT_NE(runner.printed.find("say \"The setpoint # is set; wait\""), std::string::npos);
    struct Case {
        std::int64_t stepMs;
        int speed;
    };
    // One millisecond is the finest step; 37 does not divide a second or a blink, so steps
    // straddle those boundaries; 250 ms at speed 4 is a whole second of the lesson per call; and
    // 100000 ms is far more than the 8.3 s of waits, so many commands fall due inside one call and
    // must still run in order, each at its own moment.
    for (const Case c : {Case{1, 1}, Case{37, 1}, Case{16, 2}, Case{250, 4}, Case{100000, 1}}) {
        SCOPED_TRACE("step " + std::to_string(c.stepMs) + " ms, speed " + std::to_string(c.speed));
        Temp_Dir dir;
        Output out;
        Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
        Lesson_Player player(LESSON, session, out.File());
        player.Set_Speed(c.speed);
        // The guard makes a player that never finishes fail the assertion below instead of hanging
        // the test. A million calls are ample even at 1 ms a step, where they cover 1000 seconds.
        for (int guard = 0; !player.Finished() && guard < 1000000; ++guard) player.Advance(c.stepMs);
        ASSERT_TRUE(player.Finished());
        EXPECT_EQ(out.Text(), runner.printed);
        EXPECT_EQ(Instrument_State_Line(session.In()), runner.state);
        EXPECT_EQ(Instrument_Timer_Ms(session.In()), runner.timerMs);
    }
}

TEST(LessonPlayer, TakesTheLessonsTimeOnTheWallClockAtItsSpeed) {
    // tick 2 then a press: 2000 ms of waiting, the press held, then the gap.
    const std::vector<std::string> lines = {"tick 2", "press MENUS", "show"};
    for (const int speed : {1, 2, 4}) {
        Temp_Dir dir;
        Output out;
        Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
        Lesson_Player player(lines, session, out.File());
        player.Set_Speed(speed);
        // Wall-clock time is the lesson's time divided by the speed, so 2000 ms take 500 ms at
        // speed 4. The checks below stand one millisecond on either side of each boundary, so the
        // hold and the gap must divide by 2 and 4 without a remainder if those constants are
        // changed.
        const std::int64_t wait = 2000 / speed, hold = Lesson_Player::PRESS_HOLD_MS / speed,
                           gap = Lesson_Player::PRESS_GAP_MS / speed;
        // One wall millisecond short of the wait. At speed 4 that is 499 ms, or 1996 ms of the
        // lesson, so the instrument's clock must still be under 2000.
        player.Advance(wait - 1);
        EXPECT_LT(Instrument_Timer_Ms(session.In()), 2000);
        player.Advance(1);
        EXPECT_EQ(Instrument_Timer_Ms(session.In()), 2000);
        // A press takes effect when its hold ends, not when it begins: the menus stay closed up to
        // the last millisecond of the hold and open with the next one.
        player.Advance(hold - 1);
        EXPECT_EQ(Instrument_State_Line(session.In()).substr(0, 7), "menus=0") << "the key is still held down";
        player.Advance(1);
        EXPECT_EQ(Instrument_State_Line(session.In()).substr(0, 7), "menus=1");
        // The gap after a press delays the show that follows, although show takes no time itself.
        // It prints in the very call that completes the gap.
        player.Advance(gap - 1);
        EXPECT_EQ(out.Text(), "") << "the result stays a moment before the next command";
        player.Advance(1);
        EXPECT_EQ(out.Text(), "display \"Menus use arrows\" cursor=0 blink=0 shown=1\n");
        EXPECT_EQ(Instrument_Timer_Ms(session.In()), 2000) << "a press takes none of the instrument's time";
    }
}

TEST(LessonPlayer, PausedItStandsStillAndEachStepRunsOneCommandWhole) {
    Temp_Dir dir;
    Output out;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    Lesson_Player player({"tick 3", "press MENUS", "show", "tick 10", "show"}, session, out.File());
    // Leaves the player 500 ms into a wait of 3000 ms, so the pause and the first step act on a
    // half-finished command.
    player.Advance(500);
    player.Pause();
    EXPECT_FALSE(player.Next_Due_Ms().has_value()) << "a paused replay has nothing to wake for";
    // Time passed in while paused is dropped, not saved up: a minute goes by and the instrument's
    // clock still reads 500.
    player.Advance(60000);
    EXPECT_EQ(Instrument_Timer_Ms(session.In()), 500);
    player.Step();  // the rest of tick 3
    EXPECT_EQ(Instrument_Timer_Ms(session.In()), 3000);
    // Line counts from 0 and gives the next line to run, so 1 is the press. The step finished the
    // 2500 ms left of the tick and did not begin another command.
    EXPECT_EQ(player.Line(), 1);
    player.Step();  // the press, at once
    EXPECT_EQ(player.Line(), 2);
    EXPECT_EQ(Instrument_State_Line(session.In()).substr(0, 16), "menus=1 screen=2");
    // A show takes no time, so the step does not stop at it but goes on through the next command
    // that does: 3000 ms plus the ten seconds of the tick makes the 13000 below. The final show
    // stays unrun at index 4, which is why the player has not finished.
    player.Step();  // show, then the whole of tick 10
    EXPECT_EQ(player.Line(), 4);
    EXPECT_EQ(Instrument_Timer_Ms(session.In()), 13000);
    EXPECT_EQ(out.Text(), "display \"Menus use arrows\" cursor=0 blink=0 shown=1\n");
    EXPECT_FALSE(player.Finished());
    player.Resume();
    // Zero milliseconds are enough to run commands that need no time, so the last show runs and
    // the lesson ends.
    player.Advance(0);
    EXPECT_TRUE(player.Finished());
}

// The lesson's bar's commands on the player, as every host runs them: play and pause
// alternate, a step pauses first and says when it ended the lesson, a step over a wait
// longer than a day is refused (nothing runs), faster goes round the speeds, and Stop and
// the caption's command leave the player to the host.
TEST(LessonControl, TheBarsCommandsOnThePlayer) {
    using workbench::Control_Lesson;
    using workbench::Lesson_Command;
    using Outcome = workbench::Lesson_Control::Outcome;
    Temp_Dir dir;
    Output out;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    // The 90000 s tick is longer than the 86400 s of a day and so falls under the refusal tested
    // below. The short tick before it gives the first step something it may run.
    Lesson_Player player({"tick 2", "show", "tick 90000", "show"}, session, out.File());
    EXPECT_EQ(Control_Lesson(player, Lesson_Command::Play_Pause).outcome, Outcome::Paused);
    EXPECT_TRUE(player.Paused());
    EXPECT_EQ(Control_Lesson(player, Lesson_Command::Play_Pause).outcome, Outcome::Resumed);
    EXPECT_FALSE(player.Paused());
    // Three presses go from the starting speed of 1 to 2, to 4, and round to 1 again.
    for (const int speed : {2, 4, 1}) {
        EXPECT_EQ(Control_Lesson(player, Lesson_Command::Faster).outcome, Outcome::Faster);
        EXPECT_EQ(player.Speed(), speed);
    }
    // Stop is only reported back to the caller. The player is neither paused nor moved on, so a
    // host that ignores the outcome goes on playing.
    for (const Lesson_Command c : {Lesson_Command::Stop, Lesson_Command::Add_Caption, Lesson_Command::None}) {
        const workbench::Lesson_Control r = Control_Lesson(player, c);
        EXPECT_EQ(r.outcome, c == Lesson_Command::Stop ? Outcome::Stop : Outcome::None);
        EXPECT_FALSE(r.finished);
        EXPECT_FALSE(player.Paused());
        EXPECT_EQ(player.Line(), 0) << "the player is the host's to stop";
    }
    // The player is running at this point, so this also shows that a step pauses it first. A host
    // need not send Play_Pause before Step.
    workbench::Lesson_Control r = Control_Lesson(player, Lesson_Command::Step);  // tick 2 whole
    EXPECT_EQ(r.outcome, Outcome::Stepped);
    EXPECT_TRUE(player.Paused());
    EXPECT_EQ(Instrument_Timer_Ms(session.In()), 2000);
    // The wait is refused as a whole rather than cut to a day: the clock stays at 2000 and the
    // player stays paused, so the host can tell the user and let them resume.
    r = Control_Lesson(player, Lesson_Command::Step);  // show, then tick 90000: over a day
    EXPECT_EQ(r.outcome, Outcome::Step_Refused);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(Instrument_Timer_Ms(session.In()), 2000) << "a refused step runs none of the wait";
    EXPECT_TRUE(player.Paused());

    // The step that runs a lesson's last command says it ended the lesson; a step after
    // the end does not.
    Lesson_Player last({"tick 1", "show"}, session, out.File());
    // This second player shares the session with the first, so the instrument's clock carries on
    // from 2000 ms. That does no harm here, as only the outcomes and the finished flags are
    // checked.
    r = Control_Lesson(last, Lesson_Command::Step);
    EXPECT_EQ(r.outcome, Outcome::Stepped);
    // The tick has run but the show after it has not: a step ends with the command that takes
    // time, so the lesson needs one more step to finish.
    EXPECT_FALSE(r.finished);
    ASSERT_FALSE(last.Finished());
    r = Control_Lesson(last, Lesson_Command::Step);
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(last.Finished());
    // The flag marks the change from playing to finished, not the finished state, so a host that
    // announces the end on it does so once however often Step is pressed.
    r = Control_Lesson(last, Lesson_Command::Step);
    EXPECT_FALSE(r.finished);
}

// A step in the moment a press's result is shown runs the next command, not nothing.
TEST(LessonPlayer, AStepInThePauseAfterAPressRunsTheNextCommand) {
    Temp_Dir dir;
    Output out;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    Lesson_Player player({"press MENUS", "show", "tick 2", "show"}, session, out.File());
    // Past the whole hold and half the gap: the key has acted and Line has already moved to the
    // show, but the gap still keeps the show from running.
    player.Advance(Lesson_Player::PRESS_HOLD_MS + Lesson_Player::PRESS_GAP_MS / 2);
    ASSERT_EQ(player.Line(), 1);
    ASSERT_EQ(out.Text(), "") << "still in the pause after the press";
    player.Pause();
    // The step cuts the rest of the gap short and goes on through the show and the whole of tick
    // 2, which leaves the line at 3 and the clock at 2000. Had it only used up the gap, the user
    // would have pressed Step and seen nothing happen.
    EXPECT_EQ(player.Step(), Lesson_Player::Step_Result::Done);
    EXPECT_EQ(player.Line(), 3);
    EXPECT_EQ(out.Text(), "display \"Menus use arrows\" cursor=0 blink=0 shown=1\n");
    EXPECT_EQ(Instrument_Timer_Ms(session.In()), 2000);
}

// A caption of exactly as many characters as the bar has columns stays on one line.
TEST(CaptionBar, ACaptionThatFillsTheColumnsExactlyStaysOnOneLine) {
    Temp_Dir dir;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    const Panel_Layout& layout = session.In().panel.layout;
    const Rect bar = Caption_Bar_Rect(layout);
    // The letter width, padding and line height the bar is drawn with, repeated here. They must be
    // kept equal to the drawing's own values, or the column count and the rows searched below no
    // longer match what is on the screen.
    constexpr int LETTER = 7, PAD = 6, LINE = 15;
    // Padding is taken off both sides, and the division rounds down because part of a letter does
    // not fit. A bar 720 pixels wide would leave 708, which holds 101 letters of 7 with one pixel
    // over.
    const std::size_t columns = static_cast<std::size_t>((bar.Width() - 2 * PAD) / LETTER);
    // Draws the caption into a new frame and counts the text rows that hold at least one pixel of
    // the caption's colour. It measures the wrapping from the drawn picture, so it needs no access
    // to how the bar splits its text.
    const auto rows_with_text = [&](const std::string& caption) {
        Framebuffer frame(bar.right + 10, bar.bottom + 10, 0);
        Draw_Caption_Bar(frame, layout, 0, caption, "");
        int lines = 0;
        // Only the first two rows are searched, so a caption that wrapped onto a third would still
        // count as 2.
        for (int line = 0; line < 2; ++line) {
            bool ink = false;
            for (int y = bar.top + PAD + line * LINE; y < bar.top + PAD + (line + 1) * LINE && !ink; ++y) {
                // The colour must match exactly, so the bar's background and border do not count
                // as text. Both loops stop at the first hit.
                for (int x = bar.left; x < bar.right && !ink; ++x) ink = frame.At(x, y) == Pixel_Of(Rgb(255, 255, 160));
            }
            lines += ink ? 1 : 0;
        }
        return lines;
    };
    // Builds a caption of exactly the column count out of real words, so there are spaces at which
    // a wrong wrap could break it. With 12 columns it grows to "word", then "word word" at 9;
    // another five would make 14, so three x's fill the last word: "word wordxxx".
    std::string full;
    while (full.size() + 5 <= columns) full += full.empty() ? "word" : " word";
    full += std::string(columns - full.size(), 'x');
    ASSERT_EQ(full.size(), columns);
    EXPECT_EQ(rows_with_text(full), 1) << full;
    // With no space in it, this caption gives the wrapping nowhere to break, which checks the full
    // width apart from the choice of a break.
    EXPECT_EQ(rows_with_text(std::string(columns, 'w')), 1) << "one word of the bar's width";
    EXPECT_EQ(rows_with_text(full + " more"), 2) << "one word more wraps";
}

TEST(LessonPlayer, ACaptionStaysUntilTheNextOrForItsSeconds) {
    Temp_Dir dir;
    Output out;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    Lesson_Player player({"say \"first\"", "tick 5", "say \"second\" 2", "tick 5"}, session, out.File());
    // A say takes no time, so advancing by zero already shows the first caption, while the tick
    // after it has yet to begin.
    player.Advance(0);
    EXPECT_EQ(player.Caption(), "first");
    player.Advance(4999);
    EXPECT_EQ(player.Caption(), "first");
    // The millisecond that completes the tick also runs the next say. There is no moment between
    // the two with an empty bar.
    player.Advance(1);
    EXPECT_EQ(player.Caption(), "second");
    player.Advance(1999);
    EXPECT_EQ(player.Caption(), "second");
    // The second caption has a duration of 2 s, so it goes at 1999 + 1 ms, in the middle of the
    // tick of 5. The first had none and stayed for all 5000 ms.
    player.Advance(1);
    EXPECT_EQ(player.Caption(), "");
    EXPECT_EQ(out.Text(), "say \"first\"\nsay \"second\"\n");
}

TEST(LessonPlayer, SleepsUntilTheInstrumentShowsAChange) {
    Temp_Dir dir;
    Output out;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    Lesson_Player player({"tick 600"}, session, out.File());
    player.Advance(0);
    // The lesson's next command is 600 s away, but the instrument's display changes long before
    // that. The player must name the earlier moment, or a host that sleeps until then would show a
    // frozen reading. A due time of zero would instead have the host wake without rest.
    const auto due = player.Next_Due_Ms();
    ASSERT_TRUE(due.has_value());
    EXPECT_GT(*due, 0);
    EXPECT_LE(*due, 3000) << "the next reading is due within a cycle";
}

TEST(LessonRecorder, ASessionRecordedAtAnyMomentsReplaysToTheSameLinesAndState) {
    // A live session: keys at moments that are not whole seconds, the clock advanced in
    // uneven steps as a shell's real clock does.
    Temp_Dir liveDir;
    Output live;
    Script_Session session(Test_Files(), liveDir.Path(), 1024, 700, EPOCH);
    // The recorder counts from the instrument's periods at its creation and is told the current
    // count at each event. It writes the differences as ticks and blinks, so it has no clock of
    // its own.
    Lesson_Recorder recorder(session.In().timers.periodsRun, {"a test session", ""});
    const struct {
        std::int64_t afterMs;
        int key;
    } presses[] = {{2345, KEY_SETPOINT}, {130, KEY_UP}, {4070, KEY_OK}, {999, KEY_RIGHT}, {1, KEY_UP},
                   {61000, KEY_MENUS}, {250, KEY_DOWN}, {17, KEY_OK}};
    for (const auto& p : presses) {
        // Advances in steps of 33 ms with a shorter last one: 2345 ms are 71 steps and then 2 ms.
        // The total is exact although the steps do not line up with the instrument's 100 ms
        // periods.
        for (std::int64_t left = p.afterMs; left > 0; left -= 33) session.Advance_Ms(std::min<std::int64_t>(left, 33));
        session.Host().Click_Key(p.key);
        // Moments are kept in whole periods. The keys at 7544 and 7545 ms both fall in period 75,
        // so there is no wait between them in the lesson; the MENUS key at 68545 ms falls in
        // period 685, which is 610 later and gives the "tick 61" checked below.
        recorder.Press(p.key, session.In().timers.periodsRun);
        // The live run prints the display after each key. The replay can only match it if the
        // recorder writes a show after each press.
        std::fprintf(live.File(), "%s\n", Instrument_Show_Line(session.In()).c_str());
    }
    session.Advance_Ms(5500);
    // The closing count turns the time since the last key into a final wait: 74312 ms is period
    // 743 and the last key came in period 688, so 55 periods follow. Without it the replay would
    // stop too early and the state lines could differ.
    const std::string lesson = recorder.Text(session.In().timers.periodsRun);
    EXPECT_EQ(lesson.substr(0, 19), "# a test session\n#\n");
    EXPECT_NE(lesson.find("tick 61\n"), std::string::npos) << lesson;
    EXPECT_EQ(recorder.Presses(), 8);

    std::vector<std::string> lines;
    // Cuts the text at its newlines. The loop relies on the text ending with one: after the last
    // line, end + 1 then equals the size and the loop stops.
    for (std::size_t at = 0, end; at < lesson.size(); at = end + 1) {
        end = lesson.find('\n', at);
        lines.push_back(lesson.substr(at, end - at));
    }
    const Ran replay = Run_In_Runner(lines);
    EXPECT_EQ(replay.printed, live.Text());
    EXPECT_EQ(replay.state, Instrument_State_Line(session.In()));
    // The replay only runs whole periods, so the odd 12 ms of the live session are not reproduced.
    // The clocks are therefore compared in periods: 743 on both sides.
    EXPECT_EQ(replay.timerMs / TIMER_BLINK_MS, session.In().timers.periodsRun);
}

TEST(LessonRecorder, TheProcessChangesOfASessionReplayAtTheirMoments) {
    // A trainer's session: a ramp on A started between two keys, a fault on B later; the
    // lesson's replay reads what the session read.
    Temp_Dir liveDir;
    Output live;
    Script_Session session(Test_Files(), liveDir.Path(), 1024, 700, EPOCH);
    Lesson_Recorder recorder(session.In().timers.periodsRun, {});
    const auto advance = [&](std::int64_t ms) {
        for (; ms > 0; ms -= 70) session.Advance_Ms(std::min<std::int64_t>(ms, 70));
    };
    advance(3270);
    // The recorder does not act on the instrument. The change is made here and then described to
    // the recorder as a command, and the two must agree in channel, value and ramp, or the replay
    // would be of a different process.
    ASSERT_TRUE(Instrument_Set_Process(session.In(), 0, Process_Quantity::Resistivity, 1e5, 30));
    Script_Command ramp;
    ramp.verb = Script_Verb::Process;
    ramp.channel = 0;
    ramp.value = 1e5;
    ramp.rampSeconds = 30;
    recorder.Command(ramp, session.In().timers.periodsRun);
    // The key falls inside the 30 s ramp, so the display compared below shows a value on its way.
    // A replay that began the ramp at another moment, or jumped to its end, could be told apart by
    // it.
    advance(12400);
    session.Host().Click_Key(KEY_UP);
    recorder.Press(KEY_UP, session.In().timers.periodsRun);
    std::fprintf(live.File(), "%s\n", Instrument_Show_Line(session.In()).c_str());
    advance(4130);
    ASSERT_TRUE(Instrument_Set_Fault(session.In(), 1, Process_Fault::Open));
    Script_Command fault;
    fault.verb = Script_Verb::Fault;
    fault.channel = 1;
    fault.fault = Process_Fault::Open;
    recorder.Command(fault, session.In().timers.periodsRun);
    advance(20000);
    session.Host().Click_Key(KEY_DOWN);
    recorder.Press(KEY_DOWN, session.In().timers.periodsRun);
    std::fprintf(live.File(), "%s\n", Instrument_Show_Line(session.In()).c_str());
    const std::string lesson = recorder.Text(session.In().timers.periodsRun);
    // 3270 ms is 32 periods: three ticks of ten and two blinks, then the command in the language's
    // own spelling of the number. The process lines have no show behind them, as the live run
    // prints only after keys.
    EXPECT_NE(lesson.find("tick 3\nblink 2\nprocess A resistivity 1e+05 ramp 30\n"), std::string::npos) << lesson;
    EXPECT_NE(lesson.find("fault B open\n"), std::string::npos) << lesson;

    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < lesson.size(); at = end + 1) {
        end = lesson.find('\n', at);
        lines.push_back(lesson.substr(at, end - at));
    }
    const Ran replay = Run_In_Runner(lines);
    EXPECT_EQ(replay.printed, live.Text());
    EXPECT_EQ(replay.state, Instrument_State_Line(session.In()));
}

// A recording begun in the middle of a session starts with the process as it stands: a
// fresh instrument given those lines measures, from then on, what the session measures.
TEST(LessonRecorder, ARecordingBegunMidSessionStartsWithTheProcessAsItStands) {
    Temp_Dir liveDir, replayDir;
    Script_Session live(Test_Files(), liveDir.Path(), 1024, 700, EPOCH);
    // An empty list for an untouched instrument keeps recordings short, and shows that the lines
    // collected later come from the four changes made next.
    EXPECT_TRUE(Process_As_Commands(Instrument_Process(live.In())).empty()) << "the nominal water needs no line";
    ASSERT_TRUE(Instrument_Set_Process(live.In(), 0, Process_Quantity::Conductivity, 2e-5, 600));
    ASSERT_TRUE(Instrument_Set_Process(live.In(), 0, Process_Quantity::Temperature, 40, 300));
    ASSERT_TRUE(Instrument_Process_Preset(live.In(), 1, "tap"));
    ASSERT_TRUE(Instrument_Set_Fault(live.In(), 1, Process_Fault::Short));
    live.Advance_Ms(123'400);  // the ramps a fifth and two fifths of the way

    std::string lines;
    Script_Session replay(Test_Files(), replayDir.Path(), 1024, 700, EPOCH);
    // The commands go through their written form and back, as they would in a lesson file, so the
    // comparison also covers the digits Script_Line writes. A ramp under way must come back with
    // its present value as the start and only its remaining time, 176.6 s for the temperature
    // here.
    for (const Script_Command& c : Process_As_Commands(Instrument_Process(live.In()))) {
        lines += Script_Line(c) + "\n";
        ASSERT_TRUE(replay.Run(*Parse_Script_Line(Script_Line(c)), stdout)) << Script_Line(c);
    }
    EXPECT_NE(lines.find("process A conductivity "), std::string::npos) << lines;
    EXPECT_NE(lines.find("fault B short"), std::string::npos) << lines;
    // Both a minute on, past the temperature's ramp, past the conductivity's.
    for (const std::int64_t step : {0, 60'000, 240'000, 300'000}) {
        SCOPED_TRACE(step);
        // The steps add up: the comparisons stand at 0, 60, 300 and 600 s after the copy. The
        // temperature's ramp has 176.6 s to go and the conductivity's 476.6 s, so each is checked
        // under way and after its end.
        live.Advance_Ms(step);
        replay.Advance_Ms(step);
        for (int channel = 0; channel < PROCESS_CHANNELS; ++channel) {
            const Process_State& a = Instrument_Process(live.In());
            const Process_State& b = Instrument_Process(replay.In());
            // A ratio is used because resistivities span many powers of ten, where a fixed
            // difference would be too strict or too loose. One part in 1e9 also means that six
            // written digits would not be enough.
            EXPECT_NEAR(Process_Resistivity(b, channel) / Process_Resistivity(a, channel), 1.0, 1e-9) << channel;
            EXPECT_NEAR(Process_Temperature(b, channel), Process_Temperature(a, channel), 1e-9) << channel;
        }
    }
}

// A recording names where it comes from and the record beside it (for a Windows path too),
// and starts with the process as it stands; a caption typed while recording is a say line
// at its moment, which the script language reads back.
TEST(LessonRecorder, ARecordingStartsWithItsOriginAndTheProcessAndTakesCaptions) {
    Temp_Dir dir;
    Script_Session live(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    // Set before the recorder exists, so no event reports it. It can only reach the lesson through
    // the process as it stands at the start, which is the "fault A open" right after the heading.
    ASSERT_TRUE(Instrument_Set_Fault(live.In(), 0, Process_Fault::Open));
    // The path has Windows separators although the test may run elsewhere. The heading must still
    // take only the file's name from it, and form the record's name from that by changing the
    // ending to SET.
    const Recording_Origin origin{"M47QV.exe", "2026-12-18T23:10:05Z", "from a running instrument",
                                  "C:\\Sim\\lesson-20261218-231005.m47", "TRAINER > Play lesson...", 1766099405};
    Lesson_Recorder recorder = Start_Lesson_Recorder(live.In(), origin);
    live.Advance_Ms(2'500);
    recorder.Caption("The \"open\" cell # reads zero", live.In().timers.periodsRun);
    const std::string text = recorder.Text(live.In().timers.periodsRun);
    // Searching backwards from position 0 can only match at 0, so this asks whether the text
    // starts with the heading, without a search through the rest.
    EXPECT_EQ(text.rfind("# A lesson recorded with M47QV.exe on 2026-12-18T23:10:05Z, from a running instrument.\n"
                         "# It starts from a first start with the configuration in lesson-20261218-231005.SET beside it.\n"
                         "# Play it with: TRAINER > Play lesson...\n"
                         "# Its display lines: m47qv-script --epoch 1766099405 --dir DIR lesson-20261218-231005.m47 "
                         "(DIR holding lesson-20261218-231005.SET as M47SETUP.SET).\n#\n"
                         "fault A open\n",
                         0),
              0u)
        << text;
    const std::size_t say = text.find("say ");
    ASSERT_NE(say, std::string::npos) << text;
    EXPECT_NE(text.find("tick 2\nblink 5\nsay "), std::string::npos) << text;
    // Takes the say line without its newline and parses it again. The quotes and the # inside the
    // caption must survive being written and read, and a count of 0 means that no seconds were
    // given, so the caption stays until the next one.
    const std::optional<Script_Command> back = Parse_Script_Line(text.substr(say, text.find('\n', say) - say));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->verb, Script_Verb::Say);
    EXPECT_EQ(back->text, "The \"open\" cell # reads zero");
    EXPECT_EQ(back->count, 0);
}

// A lesson's record beside it, whichever slash the host's paths have; a dot in a folder's
// name is not the lesson's extension.
TEST(LessonReplay, FindsTheRecordBesideTheLessonOnEitherKindOfPath) {
    // The cases without an extension have a dot in the folder. Cutting at the last dot of the
    // whole path would turn /srv/v1.2/lesson into /srv/v1.SET, so only the part after the last
    // separator may be searched, for either slash.
    const struct {
        const char* lesson;
        const char* setup;
    } cases[] = {
        {"/home/t/high-alarm.m47", "/home/t/high-alarm.SET"},
        {"C:\\Lessons\\high-alarm.m47", "C:\\Lessons\\high-alarm.SET"},
        {"/srv/v1.2/lesson", "/srv/v1.2/lesson.SET"},
        {"C:\\v1.2\\lesson", "C:\\v1.2\\lesson.SET"},
        {"rinse.m47", "rinse.SET"},
    };
    for (const auto& c : cases) EXPECT_EQ(Setup_Beside(c.lesson), c.setup) << c.lesson;
}

// The instrument of a lesson or a script keeps its files in the directory it is given, named
// with that directory's separator: a Windows temporary folder gets backslashes throughout,
// and a POSIX directory with a backslash in a name keeps its slashes.
TEST(LessonReplay, TheInstrumentsFilesLieInItsDirectoryWithTheDirectorysSeparator) {
    // No single sign settles the separator: a drive letter may come with forward slashes, as in
    // C:/Temp/r, and a backslash may be part of a POSIX name, as in /tmp/a\b. Both must keep the
    // forward slash.
    const struct {
        const char* directory;
        const char* setup;
    } cases[] = {
        {"C:\\Users\\t\\AppData\\Local\\Temp\\m47qv-replay-1", "C:\\Users\\t\\AppData\\Local\\Temp\\m47qv-replay-1\\M47SETUP.SET"},
        {"\\\\server\\share\\r", "\\\\server\\share\\r\\M47SETUP.SET"},
        {"/tmp/m47qv-replay-1", "/tmp/m47qv-replay-1/M47SETUP.SET"},
        {"/tmp/a\\b", "/tmp/a\\b/M47SETUP.SET"},
        {"C:/Temp/r", "C:/Temp/r/M47SETUP.SET"},
    };
    for (const auto& c : cases) {
        Shell_State shell;
        // The shell expects the path of a program and takes its directory from it. Program_Path
        // supplies such a path, and the check below confirms that cutting the program's name off
        // gives back the directory unchanged.
        Set_Module_Directory(shell, Script_Host::Program_Path(c.directory));
        EXPECT_EQ(shell.ModuleDirectory, c.directory);
        EXPECT_EQ(Module_File_Path(shell, SETUP_FILE_NAME), c.setup) << Script_Host::Program_Path(c.directory);
    }
}

// A replay starts from the record the lesson brought, copied into the replay's own
// directory, and reads the lesson's bytes as lines with or without a last newline.
TEST(LessonReplay, StartsFromTheLessonsRecordInItsOwnDirectory) {
    Temp_Dir dir;
    UnitSetupRecord record{};
    Set_Record_Defaults(record);
    // A value set on top of the defaults marks this record, so that finding it in the replay's
    // instrument shows which record was read.
    record.spValue[1] = 7.5;
    std::vector<std::uint8_t> bytes(UNIT_SETUP_SIZE);
    // The record travels as its plain bytes, so the copy takes UNIT_SETUP_SIZE bytes of the
    // structure as they lie in memory. It must come after the value is set.
    std::memcpy(bytes.data(), &record, UNIT_SETUP_SIZE);
    const std::string text = "tick 2\nshow";
    Lesson_File lesson{"x.m47", Lesson_Lines(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
                       bytes};
    ASSERT_EQ(lesson.lines, (std::vector<std::string>{"tick 2", "show"}));
    Lesson_Replay replay(Test_Files(), lesson, dir.Path(), 1024, 700, EPOCH, nullptr);
    // Checked before the replay has been advanced at all: the record has to be in place when the
    // instrument starts, since that is when it is loaded.
    EXPECT_DOUBLE_EQ(replay.Session().In().setup.UnitSetup.spValue[1], 7.5);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/M47SETUP.SET"));
    // One byte over the limit, so the size alone must cause the refusal; the content is never
    // reached as script.
    const std::vector<std::uint8_t> big(MAX_LESSON_BYTES + 1, 'x');
    EXPECT_THROW((void)Lesson_Lines(big), Script_Error);
}

TEST(ScriptLanguage, ReadsEachLineAsTheRunnerDoesAndWritesItBack) {
    // Pairs a line as typed with its one standard spelling: comments and extra blanks go, a key's
    // code becomes its name, a ramp of 0 is dropped. Quoted text is kept to the letter, even with
    // a # or more quotes inside.
    struct Case {
        const char* line;
        const char* written;  // nullptr: a blank or comment line
    };
    for (const Case c : {
             // The largest counts are the same span in two units, 3650 days in seconds and in
             // tenths. The blink count is above 2147483647, so a signed 32-bit count would not
             // hold it.
             Case{"press MENUS", "press MENUS"},
             Case{"  press 1106   # by its code", "press MENUS"},
             Case{"tick", "tick"},
             Case{"tick 30", "tick 30"},
             Case{"tick 315360000", "tick 315360000"},      // the limits themselves
             Case{"blink 3153600000", "blink 3153600000"},
             Case{"blink 4 # comment", "blink 4"},
             Case{"png out.png display", "png out.png display"},
             Case{"say \"Press the # key, then \"OK\"\" # a comment", "say \"Press the # key, then \"OK\"\""},
             Case{"say \"µS and °C\" 5", "say \"µS and °C\" 5"},
             Case{"say \"\"", "say \"\""},
             Case{"process A resistivity 1e5", "process A resistivity 1e+05"},
             Case{"process B conductivity 2.5e-6 ramp 30 # a ramp", "process B conductivity 2.5e-06 ramp 30"},
             Case{"process A temperature -5.5 ramp 0", "process A temperature -5.5"},
             Case{"process B preset salt-spike", "process B preset salt-spike"},
             Case{"fault B temperature", "fault B temperature"},
             Case{"log out.csv", "log out.csv"},
             Case{"log off", "log off"},
             Case{"expect display \"A.*\"µS # \" # a comment", "expect display \"A.*\"µS # \""},
             Case{"expect state menus=1 out1=12   relays=1000", "expect state menus=1 out1=12 relays=1000"},
             Case{"goal \"Relay 1 on\" state relays=1000 # set", "goal \"Relay 1 on\" state relays=1000"},
             Case{"goal \"Both\" state menus=0 display \"^A\"", "goal \"Both\" state menus=0 display \"^A\""},
             Case{"goal \"SP1\" setting spType[1] High setting spValue[1] 1.5K state relays=1000",
                  "goal \"SP1\" setting spType[1] High setting spValue[1] 1.5K state relays=1000"},
             Case{"hint \"SETPOINT, then \"OK\"\"", "hint \"SETPOINT, then \"OK\"\""},
             Case{"limit 600", "limit 600"},
             Case{"# only a comment", nullptr},
             Case{"   ", nullptr},
             // Every blank of the C locale parts words, the carriage return of a CRLF file too.
             Case{"\tpress\tOK \r", "press OK"},
             Case{"tick\v3\f", "tick 3"},
             Case{"\t\r", nullptr},
         }) {
        SCOPED_TRACE(c.line);
        const auto command = Parse_Script_Line(c.line);
        // Checks both directions: a comment or blank line must give no command, and each other
        // line must give one. It has to stop the test on failure, as the written form is null for
        // the blank cases.
        ASSERT_EQ(command.has_value(), c.written != nullptr);
        if (command) {
            EXPECT_EQ(Script_Line(*command), c.written);
        }
    }
}

TEST(ScriptLanguage, ABadLineSaysWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Messages are compared in full, since they are what a lesson's writer gets to see. The counts
    // stand one above the limits accepted in the test before, and "sayonara" checks that a command
    // is matched as a whole word and not by its beginning.
    for (const Case c : {
             Case{"say hello", "say needs its text in double quotes"},
             Case{"say \"unclosed", "say's text has no closing quote"},
             Case{"say \"a\" 3 4", "wrong number of arguments to say"},
             Case{"say \"a\" soon", "bad count 'soon'"},
             Case{"press", "wrong number of arguments to press"},
             Case{"press SIDEWAYS", "unknown key 'SIDEWAYS'"},
             Case{"png a.png keys", "unknown part 'keys'"},
             Case{"tick 315360001", "tick count '315360001' above the limit of 315360000"},
             Case{"blink 3153600001", "blink count '3153600001' above the limit of 3153600000"},
             Case{"sayonara", "unknown command 'sayonara'"},
             Case{"expect", "a check is missing (display, state or setting)"},
             Case{"expect setting spType[1]", "setting needs NAME VALUE"},
             Case{"expect setting sp[1] 1", "unknown setting 'sp[1]' (m47qv-setup list names them)"},
             Case{"expect setting spType[1] Sideways", "spType[1] takes 0 Off, 1 High, 2 Low, 3 USP (screen 8)"},
             Case{"expect display A", "display needs its expression in double quotes"},
             Case{"expect display \"[\"", "bad regular expression '['"},
             Case{"expect display \"A\" state menus=0", "nothing may follow display's expression"},
             Case{"expect state", "state needs NAME=VALUE (menus, screen, page, relays, out1, out2)"},
             Case{"expect state colour=red", "unknown state 'colour' (menus, screen, page, relays, out1, out2)"},
             Case{"expect state relays=12", "relays is four digits 0 or 1 (relay 1 first), not '12'"},
             Case{"expect state out1=high", "bad current 'high' (mA)"},
             Case{"expect state menus=0 menus", "expect takes one check"},
             Case{"goal \"nothing to check\"", "goal needs a check (display or state) after its text"},
             Case{"goal \"x\" relays=1000", "unknown check 'relays=1000' (display, state or setting)"},
             Case{"limit 0", "limit needs a time of at least 1 second"},
             Case{"limit 86401", "limit count '86401' above the limit of 86400"},
         }) {
        SCOPED_TRACE(c.line);
        // The failure after the parse is needed: a line wrongly accepted throws nothing and would
        // otherwise pass unnoticed.
        try {
            (void)Parse_Script_Line(c.line);
            ADD_FAILURE() << "no error";
        } catch (const Script_Error& e) {
            EXPECT_EQ(e.message, c.message);
        }
    }
    Temp_Dir dir;
    Output out;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    try {
        // The error comes from the constructor, so a lesson is read to its end before its first
        // command runs and a bad line cannot stop it halfway. Lines are counted from 1 with the
        // blank ones included, so the number matches what an editor shows.
        Lesson_Player player({"tick", "", "press NOWHERE"}, session, out.File());
        ADD_FAILURE() << "no error";
    } catch (const Script_Error& e) {
        EXPECT_EQ(e.message, "line 3: unknown key 'NOWHERE'");
    }
}

}  // namespace
}  // namespace m47

#endif

namespace m47 {
namespace {

// An exercise ticks a goal the moment its checks hold, keeps it ticked when they stop
// holding, and ends at its time with the goals met so far in its result.
TEST(Exercise, TicksAGoalTheMomentItHoldsAndEndsWhenItsTimeIsUp) {
    const Exercise exercise = Parse_Exercise(
        {"# scene", "process A conductivity 2e-6", "tick 3", "limit 30", "goal \"Open the menus\" state menus=1",
         "goal \"Relay 1 on\" state relays=1000", "hint \"MENUS\"", "hint \"then SETPOINT\""},
        "ex.m47");
    ASSERT_EQ(exercise.goals.size(), 2u);
    EXPECT_EQ(exercise.goals[1].line, 6);
    Temp_Dir dir;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    Exercise_Run run(exercise, session);
    // Check tells whether a goal was newly ticked by this call, not whether any is met. That is
    // why it is true for MENUS below and false after MEASURE, although the first goal stays met.
    EXPECT_FALSE(run.Check());
    // The order matters: the key is counted, then pressed, and only then are the goals checked, so
    // a goal that holds just after this key is caught before the next one changes the state.
    const auto press = [&](const char* key) {
        run.Key_Pressed();
        (void)session.Run(*Parse_Script_Line(std::string("press ") + key), nullptr);
        return run.Check();
    };
    EXPECT_TRUE(press("MENUS"));
    EXPECT_FALSE(press("MEASURE"));  // the menus closed: the goal stays met
    EXPECT_TRUE(run.Met(0));
    EXPECT_FALSE(run.Met(1));
    EXPECT_EQ(run.Goal_Failure(1), "expected relays=1000, found relays=0000");
    EXPECT_EQ(run.Open_Hint(), "MENUS");
    EXPECT_EQ(run.Open_Hint(), "then SETPOINT");
    EXPECT_EQ(run.Open_Hint(), std::nullopt);
    // The two presses took none of the instrument's time, so the whole limit of 30 s is still
    // there; 29 s and then 1 s use it up exactly.
    EXPECT_EQ(run.Seconds_Left(), 30);
    session.Advance_Ms(29'000);
    EXPECT_FALSE(run.Finished());
    session.Advance_Ms(1'000);
    EXPECT_TRUE(run.Time_Up());
    EXPECT_FALSE(run.Check());  // nothing is ticked after the end
    // The figures fit the run: 30 for the time, 1 goal met of 2, and a 2 each for the keys pressed
    // and the hints opened. The third call for a hint found none left and is not counted.
    EXPECT_EQ(run.Result_Row(), "\"ex.m47\",2023-11-14T22:13:25Z,30,1,2,2,2\n");
}

// A lesson is someone else's file: a display check's expression of 32000 nested groups made
// the regular expressions' compiler recurse until the stack ran out; it is refused unread.
TEST(ScriptChecks, AnExpressionLongerThanADisplayNeedsIsRefusedUnread) {
    // 32000 opening groups, one letter and 32000 closing ones make 64001 bytes, far over the limit
    // of 256. The length has to be tested before the expression is compiled, as compiling is what
    // runs out of stack.
    const std::string deep = std::string(32000, '(') + "a" + std::string(32000, ')');
    try {
        (void)Parse_Script_Line("expect display \"" + deep + "\"");
        ADD_FAILURE() << "no error";
    } catch (const Script_Error& e) {
        EXPECT_EQ(e.message, "display's expression is longer than 256 bytes");
    }
    // 201 bytes with groups 100 deep are still accepted, so the limit is on the length and not on
    // nesting as such.
    EXPECT_TRUE(Parse_Script_Line("expect display \"" + std::string(100, '(') + "A" + std::string(100, ')') + "\""));
}

TEST(Exercise, AFileWithoutAGoalOrWithQuitIsRefusedWithItsLine) {
    // Each limit is passed by the smallest amount: 3600 s and one blink, the 33rd goal, the 4097th
    // command. The last case has no goal either, yet its command limit is what is reported, so
    // that limit is tested while the lines are read and the want of a goal only at the end.
    const struct {
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        {{"tick 3", "say \"no goal\""}, "the exercise has no goal (goal \"TEXT\" CHECK...)"},
        {{"goal \"a\" state menus=0", "quit"}, "line 2: an exercise's scene cannot quit"},
        {{"goal \"a\" state menus=2"}, "line 1: menus is 0 or 1, not '2'"},
        {{"goal \"a\" state menus=0", "tick 3600", "blink"}, "line 3: the scene takes more than 3600 seconds of the instrument's time"},
        {std::vector<std::string>(33, "goal \"a\" state menus=0"), "line 33: more than 32 goals"},
        {std::vector<std::string>(4097, "press OK"), "line 4097: the scene has more than 4096 commands"},
    };
    for (const auto& c : cases) {
        try {
            (void)Parse_Exercise(c.lines, "x.m47");
            ADD_FAILURE() << c.message;
        } catch (const Script_Error& e) {
            EXPECT_EQ(e.message, c.message);
        }
    }
}

}  // namespace
}  // namespace m47

namespace m47 {
namespace {

// A setting check reads the record as saved: a value the menus pass through while it is
// edited is not yet the instrument's, and "No" on Save Changes would put the old one back.
TEST(ScriptChecks, ASettingIsReadAsSavedNotWhileItIsEdited) {
    Temp_Dir dir;
    Script_Session session(Test_Files(), dir.Path(), 1024, 700, EPOCH);
    const Script_Check high = Parse_Script_Check("setting spSignal[1] A").first;
    const auto run = [&](const char* line) { (void)session.Run(*Parse_Script_Line(line), nullptr); };
    // Brings the first setpoint's signal to A on the display without confirming it, the state in
    // which the edited value and the saved one differ.
    for (const char* line : {"tick 3", "press SETPOINT", "press RIGHT", "press UP"}) run(line);
    EXPECT_EQ(Instrument_Show_Line(session.In()).substr(0, 26), "display \"SP1 on signal: A\"");
    // The display already shows A, but the check still finds the saved 0. A check that read the
    // value under edit would tick a goal the user could still undo.
    EXPECT_EQ(Check_Failure(session.In(), high), "expected spSignal[1] = A, found spSignal[1] = 0 (_)");
    // The presses of OK confirm the value, go through the remaining pages and accept the saving.
    // The menus are then checked to be closed, so the last check reads the record after it was
    // saved; no failure text means that it holds.
    for (const char* line : {"press OK", "press OK", "press OK", "press OK", "press OK"}) run(line);
    EXPECT_EQ(session.In().menus.InMenus, 0);
    EXPECT_EQ(Check_Failure(session.In(), high), std::nullopt);
}

}  // namespace
}  // namespace m47
