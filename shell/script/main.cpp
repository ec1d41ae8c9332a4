// m47qv-script: runs the instrument headless on a virtual clock, one command a line.
//
//   m47qv-script [--dir DIR] [--out DIR] [--size WxH] [--epoch SECONDS] [--frames DIR] [SCRIPT]
//   m47qv-script --exercise FILE [--size WxH] [--epoch SECONDS] [SCRIPT]
//   m47qv-script --help | --version
//
// It starts as the programs do (defaults, M47SETUP.SET from DIR, the system file, the
// first paint with its two start-up lines), then reads commands from SCRIPT or standard
// input (the language of script_language.h: press KEY, tick [N], blink [N], show, state,
// png FILE [display], say "TEXT", quit, and the trainer's process A|B ..., fault A|B ...,
// log FILE|off). A bad command or argument stops the run with its line number on standard
// error and exit status 2. A script may be someone else's file: its png and log lines write
// only new files of plain names in the directory given with --out (without it, such a line
// stops the run), and what say prints has its control characters escaped.
//
// The input is bounded: a line is at most MAX_LINE_BYTES (longer, the run stops at it
// without reading the rest), tick takes at most ten years of seconds and blink the same
// span in periods, --epoch lies between 0 and the end of the year 9999, and a message
// quotes at most the first QUOTE_LIMIT bytes of a bad word.
//
// With --exercise the instrument is the exercise's own (lesson/exercise.h), in a directory
// of its own made for the run and removed after it: the scene is set, then SCRIPT works the
// panel as a trainee would, the goals checked after every command, second and blink period;
// the run ends when every goal is met, at the time limit, or at the script's end, prints
// each goal met or not and the result's CSV row, and exits 0 when every goal was met, 1
// when one was not.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lesson/caption_bar.h"
#include "lesson/exercise.h"
#include "lesson/lesson_replay.h"
#include "m47/version.h"
#include "output_directory.h"
#include "posix_files.h"
#include "raster/software_canvas.h"
#include "lesson/script_session.h"
#include "shell/files.h"
#include "shell/lifecycle.h"

namespace {

using namespace m47;

constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;

struct Options {
    std::string directory = ".";
    bool directoryGiven = false;
    int width = 1024;
    int height = 700;
    std::int64_t epoch = static_cast<std::int64_t>(std::time(nullptr));
    std::string script;  // empty: standard input
    std::string frames;  // --frames: where the pictures of a lesson go; empty: none
    std::string out;     // --out: where png and log lines may make files; empty: nowhere
    std::string exercise;  // --exercise: the exercise SCRIPT works; empty: none
};

constexpr const char* SYNOPSIS =
    "usage: m47qv-script [--dir DIR] [--out DIR] [--size WxH] [--epoch SECONDS] [--frames DIR] [SCRIPT]\n"
    "       m47qv-script --exercise FILE [--size WxH] [--epoch SECONDS] [SCRIPT]\n"
    "       m47qv-script --help | --version\n";

void Print_Usage(std::FILE* to) {
    std::fputs(SYNOPSIS, to);
    std::fprintf(to,
                 "Runs the M47QV simulator headless on a virtual clock, one command a line from SCRIPT\n"
                 "or standard input: press KEY, tick [N], blink [N], show, state, png FILE [display],\n"
                 "say \"TEXT\" [SECONDS], process, fault, log, expect CHECK, quit (see man m47qv-script).\n"
                 "  --dir DIR          where M47SETUP.SET, M47SYS.SET and M47FPOS.POS are (default .)\n"
                 "  --out DIR          where png and log may write (new files only)\n"
                 "  --size WxH         the window's client area (default 1024x700)\n"
                 "  --epoch SECONDS    the calendar time at the start, 0..%lld (to the year 9999)\n"
                 "  --frames DIR       a picture after every press, say and wait\n"
                 "  --exercise FILE    SCRIPT works the exercise FILE; exit 0 when every goal is met\n"
                 "  --help             this text; --version: the version\n"
                 "Limits: a line at most %zu bytes; tick N: N up to %lld (ten years); blink N: N up to %lld.\n",
                 static_cast<long long>(MAX_EPOCH_SECONDS), MAX_LINE_BYTES, static_cast<long long>(MAX_TICK_SECONDS),
                 static_cast<long long>(MAX_BLINK_PERIODS));
}

[[noreturn]] void Usage_Error(const std::string& message) {
    // The synopsis only, so that the message stays in view; --help gives the rest.
    std::fprintf(stderr, "m47qv-script: %s\n%sSee m47qv-script --help for the options.\n", message.c_str(), SYNOPSIS);
    std::exit(2);
}

Options Parse_Options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage_Error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help") {
            Print_Usage(stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("m47qv-script %s\n", M47_VERSION_STRING);
            std::exit(0);
        } else if (a == "--dir") {
            o.directory = value();
            o.directoryGiven = true;
            // A path longer than the system takes is refused in main() as too long, not as
            // the command line's mistake.
            struct stat st {};
            const bool found = ::stat(o.directory.c_str(), &st) == 0;
            if (found ? !S_ISDIR(st.st_mode) : errno != ENAMETOOLONG) {
                Usage_Error("--dir '" + o.directory + "' is not a directory");
            }
        } else if (a == "--size") {
            const std::string v = value();
            const std::size_t x = v.find('x');
            const auto w = x == std::string::npos ? std::nullopt : Parse_Number<int>(std::string_view(v).substr(0, x));
            const auto h = x == std::string::npos ? std::nullopt : Parse_Number<int>(std::string_view(v).substr(x + 1));
            if (!w || !h || *w < 1 || *h < 1 || *w > 8192 || *h > 8192) Usage_Error("bad --size " + Quoted(v) + " (WxH)");
            o.width = *w;
            o.height = *h;
        } else if (a == "--out") {
            o.out = value();
            struct stat st {};
            if (::stat(o.out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) Usage_Error("--out '" + o.out + "' is not a directory");
        } else if (a == "--frames") {
            o.frames = value();
            struct stat st {};
            if (::stat(o.frames.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                Usage_Error("--frames '" + o.frames + "' is not a directory");
            }
        } else if (a == "--exercise") {
            o.exercise = value();
        } else if (a == "--epoch") {
            const std::string v = value();
            const auto e = Parse_Number<std::int64_t>(v);
            if (!Is_Decimal(v) || !e || *e < 0 || *e > MAX_EPOCH_SECONDS) {
                Usage_Error("bad --epoch " + Quoted(v) + " (seconds since 1970, 0.." +
                            std::to_string(MAX_EPOCH_SECONDS) + ")");
            }
            o.epoch = *e;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            Usage_Error("unknown option " + a);
        } else if (o.script.empty()) {
            o.script = a == "-" ? "" : a;
        } else {
            Usage_Error("more than one script");
        }
    }
    if (!o.exercise.empty() && (o.directoryGiven || !o.out.empty() || !o.frames.empty())) {
        Usage_Error("--exercise runs the exercise's own instrument: without --dir, --out or --frames");
    }
    return o;
}

// The directory as an absolute path: the instrument's files are found through it. As it
// is given when the current directory cannot be named (it was removed).
std::string Absolute(const std::string& directory) {
    if (!directory.empty() && directory[0] == '/') return directory;
    char* cwd = ::getcwd(nullptr, 0);  // as long as it is
    if (cwd == nullptr) return directory;
    const std::string here(cwd);
    std::free(cwd);
    return directory == "." ? here : here + "/" + directory;
}

// With --frames DIR: a picture of the window with the lesson's caption bar under the panel
// after every command that can change what is seen (press, say, tick, blink), as
// DIR/frame-NNNN.png, and DIR/frames.txt with each picture's name and the instrument's time
// in milliseconds, so that an animation can show each picture for as long as it lasted.
class Frame_Writer {
public:
    Frame_Writer(std::string directory, std::string lessonName)
        : directory_(std::move(directory)), name_(std::move(lessonName)) {
        list_ = std::fopen((directory_ + "/frames.txt").c_str(), "we");
        if (list_ == nullptr) Usage_Error("cannot write " + directory_ + "/frames.txt");
    }
    ~Frame_Writer() { std::fclose(list_); }
    Frame_Writer(const Frame_Writer&) = delete;
    Frame_Writer& operator=(const Frame_Writer&) = delete;

    void Start(Script_Session& session) { Write(session); }

    void After(const Script_Command& c, Script_Session& session) {
        const std::int64_t now = session.In().timers.nowMs;
        if (c.verb == Script_Verb::Say) {
            caption_.Say(c.text, c.count, now);
        } else {
            caption_.At(now);
        }
        if (c.verb == Script_Verb::Press || c.verb == Script_Verb::Say || c.verb == Script_Verb::Tick ||
            c.verb == Script_Verb::Blink) {
            Write(session);
        }
    }

private:
    void Write(Script_Session& session) {
        const std::int64_t now = Instrument_Timer_Ms(session.In());
        Framebuffer frame = session.Host().Frame();
        char status[64];
        std::snprintf(status, sizeof status, "  t = %lld.%lld s", static_cast<long long>(now / 1000),
                      static_cast<long long>(now % 1000 / 100));
        Draw_Caption_Bar(frame, session.In().panel.layout, 0, caption_.Text(), name_ + status);
        char file[32];
        std::snprintf(file, sizeof file, "frame-%04d.png", count_++);
        if (!Write_Png(frame, directory_ + "/" + file)) throw Script_Error{"cannot write " + directory_ + "/" + file};
        std::fprintf(list_, "%s %lld\n", file, static_cast<long long>(now));
    }

    std::string directory_;
    std::string name_;
    std::FILE* list_ = nullptr;
    Lesson_Caption caption_;
    int count_ = 0;
};

// The directory of an exercise's instrument, made for the run and removed after it.
class Run_Directory {
public:
    Run_Directory() = default;
    Run_Directory(const Run_Directory&) = delete;
    Run_Directory& operator=(const Run_Directory&) = delete;
    ~Run_Directory() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // False when none can be made.
    [[nodiscard]] bool Make() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "m47qv-exercise-XXXXXX").string();
        if (ec || !Fits_Module_Path(Script_Host::Program_Path(pattern)) || ::mkdtemp(pattern.data()) == nullptr) return false;
        path_ = pattern;
        return true;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Runs a command of the trainee's script in an exercise: the goals are checked after it,
// and after each second and blink period of a wait, so that no moment a goal held is missed.
bool Run_In_Exercise(const Script_Command& c, Script_Session& session, Exercise_Run& run) {
    if (c.verb == Script_Verb::Tick || c.verb == Script_Verb::Blink) {
        Script_Command one = c;
        one.count = 1;
        for (std::int64_t i = 0; i < c.count && !run.Finished(); ++i) {
            (void)session.Run(one, stdout);
            (void)run.Check();
        }
        return true;
    }
    if (c.verb == Script_Verb::Press) run.Key_Pressed();
    const bool goesOn = session.Run(c, stdout);
    (void)run.Check();
    return goesOn;
}

// Each goal met or not, and the result's row; the exit status.
int Report(const Exercise_Run& run) {
    for (std::size_t g = 0; g < run.Of().goals.size(); ++g) {
        const std::string text = Printable(run.Of().goals[g].text);
        if (run.Met(g)) {
            std::printf("goal met: %s\n", text.c_str());
        } else {
            std::printf("goal not met: %s: %s\n", text.c_str(), run.Goal_Failure(g).c_str());
        }
    }
    if (run.Time_Up()) std::printf("time up after %lld s\n", static_cast<long long>(run.Of().limitSeconds));
    std::printf("result %s", run.Result_Row().c_str());
    return run.All_Met() ? 0 : 1;
}

enum class Line_Read { Line, End, Too_Long, Error };

// Reads one line into line, without its end. A line longer than MAX_LINE_BYTES is not read
// past the limit: Too_Long.
Line_Read Read_Line(std::FILE* input, std::string& line) {
    line.clear();
    for (;;) {
        const int c = std::getc(input);
        if (c == EOF) {
            if (std::ferror(input)) return Line_Read::Error;
            return line.empty() ? Line_Read::End : Line_Read::Line;
        }
        if (c == '\n') return Line_Read::Line;
        if (line.size() == MAX_LINE_BYTES) return Line_Read::Too_Long;
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

int main(int argc, char** argv) {
    struct timespec started {};
    ::clock_gettime(CLOCK_REALTIME, &started);
    const Options options = Parse_Options(argc, argv);
    // A directory whose program path does not fit the instrument's module path is refused
    // before anything is read or written: the instrument would keep its files in one of the
    // directory's ancestors.
    const std::string directory = Absolute(options.directory);
    if (!Fits_Module_Path(Script_Host::Program_Path(directory))) {
        std::fprintf(stderr, "m47qv-script: %s %s%s\n", options.directoryGiven ? "--dir" : "the current directory",
                     Module_Path_Refusal(Script_Host::Program_Path(directory)).c_str(),
                     options.directoryGiven ? "" : "; choose another with --dir DIR");
        return 1;
    }
    std::FILE* input = stdin;
    if (!options.script.empty()) {
        input = std::fopen(options.script.c_str(), "re");
        if (input == nullptr) Usage_Error("cannot open script " + options.script);
    }

    // Temporaries of a save that was killed, from an earlier run in this directory.
    static constexpr const char* FILE_NAMES[] = {SETUP_FILE_NAME, SYSTEM_FILE_NAME, PLACEMENT_FILE_NAME};
    Posix_File_System files;
    files.Remove_Stale_Temporaries(options.directory, FILE_NAMES, started);

    std::optional<Exercise> exercise;
    Run_Directory exerciseDirectory;
    if (!options.exercise.empty()) {
        try {
            const Lesson_File file = Read_Lesson_File(files, options.exercise);
            exercise = Parse_Exercise(file.lines, file.name);
            if (!exerciseDirectory.Make()) throw Script_Error{"cannot make a directory for the exercise's instrument"};
            if (file.setup) (void)files.Replace(exerciseDirectory.Path() + "/" + SETUP_FILE_NAME, *file.setup);
        } catch (const Script_Error& bad) {
            std::fprintf(stderr, "m47qv-script: %s: %s\n", options.exercise.c_str(), bad.message.c_str());
            return 2;
        }
    }
    Script_Session session(files, exercise ? exerciseDirectory.Path() : directory, options.width, options.height,
                           options.epoch);
    std::optional<Exercise_Run> run;
    if (exercise) {
        try {
            run.emplace(*exercise, session);
            (void)run->Check();
        } catch (const Script_Error& bad) {
            std::fprintf(stderr, "m47qv-script: %s: %s\n", options.exercise.c_str(), bad.message.c_str());
            return 2;
        }
    }
    Output_Directory out;
    if (!options.out.empty()) {
        std::string why;
        if (!out.Open(options.out, why)) Usage_Error("--out '" + options.out + "': " + why);
        session.Write_Files_Into(out);
    }
    std::optional<Frame_Writer> frames;
    if (!options.frames.empty()) {
        const std::string& script = options.script;
        frames.emplace(options.frames, script.empty() ? "lesson" : script.substr(script.rfind('/') + 1));
        frames->Start(session);
    }
    std::string line;
    for (long number = 1; !(run && run->Finished()); ++number) {
        const Line_Read read = Read_Line(input, line);
        if (read == Line_Read::End) break;
        if (read == Line_Read::Too_Long) {
            std::fprintf(stderr, "m47qv-script: line %ld: longer than %zu bytes\n", number, MAX_LINE_BYTES);
            return 2;
        }
        if (read == Line_Read::Error) {
            std::fprintf(stderr, "m47qv-script: line %ld: cannot read the script: %s\n", number, std::strerror(errno));
            return 2;
        }
        try {
            const auto command = Parse_Script_Line(line);
            if (!command) continue;
            if (run) {
                if (!Run_In_Exercise(*command, session, *run)) break;
                continue;
            }
            if (!session.Run(*command, stdout)) return 0;
            if (frames) frames->After(*command, session);
        } catch (const Script_Check_Failed& failed) {
            // What the script asserted does not hold: the run fails, as a test does.
            std::fflush(stdout);
            std::fprintf(stderr, "m47qv-script: line %ld: %s\n", number, failed.message.c_str());
            return 1;
        } catch (const Script_Error& bad) {
            std::fflush(stdout);
            std::fprintf(stderr, "m47qv-script: line %ld: %s\n", number, bad.message.c_str());
            return 2;
        }
    }
    return run ? Report(*run) : 0;
}
