// A lesson is someone else's file: its png and log lines write nothing outside the one
// directory the user named (and nothing at all in a replay), no line of it can throw out of
// the player, and no lesson can hold the player for long in one call.
#if M47_HAVE_SCRIPT

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "lesson/lesson_player.h"
#include "output_directory.h"
#include "posix_files.h"
#include "lesson/script_language.h"
#include "lesson/script_session.h"
#include "shell/lifecycle.h"

namespace m47 {
namespace {

// The real files, in each test's own directory, for the instruments the tests start.
File_System& Test_Files() {
    static Posix_File_System files;
    return files;
}

namespace fs = std::filesystem;

constexpr std::int64_t EPOCH = 1700000000;

class Temp_Dir {
public:
    Temp_Dir() {
        std::string pattern = (fs::temp_directory_path() / "m47-safety-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Temp_Dir() { fs::remove_all(path_); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Runs the line in the session; the error's message, or "" when it ran.
std::string Run_Line(Script_Session& session, const std::string& line) {
    try {
        session.Run(*Parse_Script_Line(line), stdout);
        return "";
    } catch (const Script_Error& e) {
        return e.message;
    }
}

TEST(LessonFiles, PngAndLogMakeOnlyNewFilesOfPlainNamesInTheOutDirectory) {
    Temp_Dir home, out, instrument;
    const std::string victim = home.File("victim");
    Put(victim, "the user's file");
    Put(out.File("taken.png"), "old picture");
    fs::create_symlink(victim, out.File("link.png"));
    fs::create_symlink(home.File("made-through-link"), out.File("dangling.csv"));
    ASSERT_EQ(::mkfifo(out.File("pipe.csv").c_str(), 0600), 0);
    const std::set<std::string> before = Names(out.Path());

    Script_Session session(Test_Files(), instrument.Path(), 1024, 700, EPOCH);
    Output_Directory directory;
    std::string why;
    ASSERT_TRUE(directory.Open(out.Path(), why)) << why;
    session.Write_Files_Into(directory);
    struct Case {
        const char* line;
        const char* error;  // a part of the message; "" when the line writes its file
    };
    for (const Case c : {
             Case{"png new.png", ""},
             Case{"png display.png display", ""},
             Case{"log new.csv", ""},
             Case{"log off", ""},
             Case{"png /tmp/abs.png", "not a plain file name"},
             Case{"png ../victim", "not a plain file name"},
             Case{"png sub/x.png", "not a plain file name"},
             Case{"png .bashrc", "not a plain file name"},
             Case{"log .profile", "not a plain file name"},
             Case{"png taken.png", "exists already"},
             Case{"png link.png", "exists already"},
             Case{"log dangling.csv", "exists already"},
             Case{"log pipe.csv", "exists already"},  // refused at once: a FIFO is never opened
             Case{"png new.png", "exists already"},   // not even its own of a moment ago
         }) {
        const std::string error = Run_Line(session, c.line);
        if (*c.error == '\0') {
            EXPECT_EQ(error, "") << c.line;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
        }
    }
    std::set<std::string> expected = before;
    expected.insert({"new.png", "display.png", "new.csv"});
    EXPECT_EQ(Names(out.Path()), expected);
    EXPECT_EQ(Content(out.File("new.png")).substr(1, 3), "PNG");
    EXPECT_EQ(Content(out.File("new.csv")).substr(0, 5), "time,");
    EXPECT_EQ(Content(out.File("taken.png")), "old picture");
    EXPECT_EQ(Content(victim), "the user's file");
    EXPECT_EQ(Names(home.Path()), std::set<std::string>{"victim"});
}

TEST(LessonFiles, WithoutAnOutDirectoryALineThatWritesStopsAndAReplaySkipsIt) {
    Temp_Dir instrument;
    const std::set<std::string> started = [&] {
        Script_Session probe(Test_Files(), instrument.Path(), 1024, 700, EPOCH);
        return Names(instrument.Path());
    }();
    Script_Session runner(Test_Files(), instrument.Path(), 1024, 700, EPOCH);
    EXPECT_EQ(Run_Line(runner, "png " + instrument.File("x.png")), "png writes files only into a directory given with --out DIR");
    EXPECT_EQ(Run_Line(runner, "log x.csv"), "log writes files only into a directory given with --out DIR");
    EXPECT_EQ(Run_Line(runner, "log off"), "") << "stopping a log writes nothing";

    Script_Session replay(Test_Files(), instrument.Path(), 1024, 700, EPOCH);
    replay.Skip_File_Lines();
    for (const char* line : {"png x.png", "png /tmp/y.png display", "log ../z.csv", "log off"}) {
        EXPECT_EQ(Run_Line(replay, line), "") << line;
    }
    EXPECT_EQ(replay.Skipped_File_Lines(), 3);
    EXPECT_EQ(Names(instrument.Path()), started);

    const Lesson_Player player({"png a.png", "log b.csv", "show", "log off", "png c.png display"}, replay, stdout);
    EXPECT_EQ(player.File_Writes(), 3) << "what the app's notice counts";
}

// A write that fails (here: past the file size limit, as on a full disk) leaves no file of
// its own, and an existing file of that name is never touched, let alone removed.
TEST(LessonFiles, AFailedWriteLeavesNoFileAndRemovesNone) {
    Temp_Dir out, instrument;
    Put(out.File("taken.png"), "old picture");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Output_Directory directory;
        std::string why;
        int failures = directory.Open(out.Path(), why) ? 0 : 1;
        const std::vector<std::uint8_t> big(1000, 7);
        failures += directory.Write_New("big.bin", big, why) ? 1 : 0;
        failures += directory.Write_New("taken.png", big, why) ? 1 : 0;
        Script_Session session(Test_Files(), instrument.Path(), 1024, 700, EPOCH);
        session.Write_Files_Into(directory);
        failures += Run_Line(session, "png shot.png").find("cannot write 'shot.png'") == 0 ? 0 : 1;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(Names(out.Path()), std::set<std::string>{"taken.png"});
    EXPECT_EQ(Content(out.File("taken.png")), "old picture");
}

TEST(LessonPlayer, ALineThatFailsEndsTheReplayWithItsNumberAndThrowsNothing) {
    Temp_Dir instrument;
    for (const bool stepped : {false, true}) {
        Script_Session session(Test_Files(), instrument.Path(), 1024, 700, EPOCH);  // the runner's: png may not write
        Lesson_Player player({"say \"hello\"", "", "png /nonexistent/x.png", "tick 5"}, session, stdout);
        if (stepped) {
            player.Pause();
            EXPECT_NO_THROW((void)player.Step());
        } else {
            EXPECT_NO_THROW(player.Advance(0));
        }
        EXPECT_TRUE(player.Finished());
        EXPECT_EQ(player.Error(), "line 3: png writes files only into a directory given with --out DIR");
        EXPECT_FALSE(player.Next_Due_Ms().has_value());
        EXPECT_NO_THROW(player.Advance(10000));
        EXPECT_EQ(Instrument_Timer_Ms(session.In()), 0) << "the wait after the error never ran";
    }
}

// 3000 lines that take no time and a wait of ten years: every call of the player does a
// bounded slice, a step over the long wait is refused, and a step over an hour goes on
// over the next calls, a minute of the instrument's time each.
TEST(LessonPlayer, EachCallDoesABoundedSliceWhateverTheLessonHolds) {
    Temp_Dir instrument;
    Script_Session session(Test_Files(), instrument.Path(), 1024, 700, EPOCH);
    session.Skip_File_Lines();
    std::vector<std::string> lines(3000, "png frame.png");
    lines.push_back("tick 315360000");
    lines.push_back("tick 3600");
    lines.push_back("show");
    Lesson_Player player(lines, session, stdout);

    int calls = 0;
    for (int last = 0; player.Line() < 3001; ++calls) {
        player.Advance(0);
        EXPECT_LE(player.Line() - last, static_cast<int>(Lesson_Player::COMMANDS_PER_SLICE)) << "call " << calls;
        if (player.Line() < 3001) {
            EXPECT_EQ(player.Next_Due_Ms(), std::optional<std::int64_t>(0)) << "more to do at once";
        }
        last = player.Line();
        ASSERT_LT(calls, 3000) << "the lines that take no time never ran out";
    }
    EXPECT_GE(calls, static_cast<int>(3000 / Lesson_Player::COMMANDS_PER_SLICE));
    player.Advance(SCHEDULER_HORIZON_MS);
    EXPECT_EQ(Instrument_Timer_Ms(session.In()), SCHEDULER_HORIZON_MS) << "played, the wait takes the wall clock's time";

    player.Pause();
    EXPECT_EQ(player.Step(), Lesson_Player::Step_Result::Refused);
    EXPECT_EQ(Instrument_Timer_Ms(session.In()), SCHEDULER_HORIZON_MS) << "a refused step runs nothing";
    EXPECT_EQ(player.Line(), 3001);

    // Past the long wait (skipped here by hand), a step over the hour.
    Script_Session second(Test_Files(), instrument.Path(), 1024, 700, EPOCH);
    Lesson_Player hour({"tick 3600", "show"}, second, stdout);
    hour.Pause();
    EXPECT_EQ(hour.Step(), Lesson_Player::Step_Result::Under_Way);
    EXPECT_EQ(Instrument_Timer_Ms(second.In()), Lesson_Player::STEP_SLICE_MS);
    EXPECT_EQ(hour.Next_Due_Ms(), std::optional<std::int64_t>(0)) << "paused, a step under way still wants the loop";
    int slices = 1;
    while (hour.Stepping()) {
        hour.Advance(0);
        ++slices;
    }
    EXPECT_EQ(slices, 60);
    EXPECT_EQ(Instrument_Timer_Ms(second.In()), 3600 * 1000);
    EXPECT_EQ(hour.Line(), 1);
    EXPECT_FALSE(hour.Next_Due_Ms().has_value()) << "paused again once the step is done";
}

TEST(LessonPlayer, ATimedStepAtTheLimitRunsAndOneAboveIsRefused) {
    Temp_Dir instrument;
    const long limitSeconds = Lesson_Player::STEP_LIMIT_MS / 1000;
    for (const long seconds : {limitSeconds, limitSeconds + 1}) {
        Script_Session session(Test_Files(), instrument.Path(), 1024, 700, EPOCH);
        Lesson_Player player({"show", "tick " + std::to_string(seconds)}, session, stdout);
        player.Pause();
        const auto result = player.Step();
        EXPECT_EQ(result, seconds == limitSeconds ? Lesson_Player::Step_Result::Under_Way
                                                  : Lesson_Player::Step_Result::Refused)
            << seconds;
        if (seconds > limitSeconds) {
            EXPECT_EQ(player.Line(), 0) << "nothing before the wait ran either";
        }
    }
}

TEST(LessonPlayer, SayPrintsItsTextWithControlCharactersEscaped) {
    EXPECT_EQ(Say_Line("Look \x1b]52;c;cm0gLXJmIH4=\x07 here"), "say \"Look \\x1b]52;c;cm0gLXJmIH4=\\x07 here\"");
    EXPECT_EQ(Say_Line("25 \xC2\xB0" "C"), "say \"25 \xC2\xB0" "C\"");
}

}  // namespace
}  // namespace m47

#endif
