// m47qv-script: runs the instrument headless on a virtual clock, one command a line.
//
//   m47qv-script [--dir DIR] [--size WxH] [--epoch SECONDS] [SCRIPT]
//   m47qv-script --help | --version
//
// It starts as the programs do (defaults, M47SETUP.SET from DIR, the system file, the
// first paint with its two start-up lines), then reads commands from SCRIPT or standard
// input: press KEY, tick [N], blink [N], show, state, png FILE, quit. A bad command or
// argument stops the run with its line number on standard error and exit status 2.
//
// The input is bounded: a line is at most MAX_LINE_BYTES (longer, the run stops at it
// without reading the rest), tick takes at most ten years of seconds and blink the same
// span in periods, --epoch lies between 0 and the end of the year 9999, and a message
// quotes at most the first QUOTE_LIMIT bytes of a bad word.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "m47/version.h"
#include "panel/keys.h"
#include "posix_files.h"
#include "raster/software_canvas.h"
#include "script_host.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/text.h"

namespace {

using namespace m47;

constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;
constexpr long MAX_TICK_SECONDS = 3650L * 24 * 60 * 60;  // ten years of 365 days
constexpr long MAX_BLINK_PERIODS = MAX_TICK_SECONDS * BLINK_PERIODS_PER_SECOND;
constexpr std::size_t QUOTE_LIMIT = 40;

// A word for a message, in quotes: at most its first QUOTE_LIMIT bytes, control characters
// as '?', and the length of what was left out.
std::string Quoted(std::string_view word) {
    std::string q = "'";
    for (const char c : word.substr(0, QUOTE_LIMIT)) q += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    q += "'";
    if (word.size() > QUOTE_LIMIT) q.insert(q.size() - 1, "...") += " (" + std::to_string(word.size()) + " bytes)";
    return q;
}

struct Options {
    std::string directory = ".";
    int width = 1024;
    int height = 700;
    std::int64_t epoch = static_cast<std::int64_t>(std::time(nullptr));
    std::string script;  // empty: standard input
};

void Print_Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: m47qv-script [--dir DIR] [--size WxH] [--epoch SECONDS] [SCRIPT]\n"
                 "       m47qv-script --help | --version\n"
                 "Runs the M47QV simulator headless on a virtual clock, one command a line from SCRIPT\n"
                 "or standard input: press KEY, tick [N], blink [N], show, state, png FILE, quit.\n"
                 "  --dir DIR          the directory of M47SETUP.SET, M47SYS.SET and M47FPOS.POS (default .)\n"
                 "  --size WxH         the window's client area (default 1024x700)\n"
                 "  --epoch SECONDS    the calendar time at the start, 0..%lld (the end of the year 9999)\n"
                 "  --help             this text; --version: the version\n"
                 "Limits: a line at most %zu bytes; tick N: N up to %ld (ten years); blink N: N up to %ld.\n",
                 static_cast<long long>(MAX_EPOCH_SECONDS), MAX_LINE_BYTES, MAX_TICK_SECONDS, MAX_BLINK_PERIODS);
}

[[noreturn]] void Usage_Error(const std::string& message) {
    std::fprintf(stderr, "m47qv-script: %s\n", message.c_str());
    Print_Usage(stderr);
    std::exit(2);
}

bool Is_Decimal(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

template <typename T>
std::optional<T> Parse_Number(std::string_view s) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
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
            struct stat st {};
            if (::stat(o.directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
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
    return o;
}

std::optional<int> Key_Code(const std::string& name) {
    struct Named {
        const char* name;
        int code;
    };
    static constexpr Named KEYS[] = {
        {"MEASURE", KEY_MEASURE}, {"SETPOINT", KEY_SETPOINT}, {"RELAYS", KEY_RELAYS}, {"OUTPUTS", KEY_OUTPUTS},
        {"CALIBRATE", KEY_CALIBRATE}, {"MENUS", KEY_MENUS}, {"UP", KEY_UP}, {"RIGHT", KEY_RIGHT},
        {"DOWN", KEY_DOWN}, {"LEFT", KEY_LEFT}, {"OK", KEY_OK},
    };
    for (const Named& k : KEYS) {
        if (name == k.name) return k.code;
    }
    const auto code = Parse_Number<int>(name);
    if (code && *code >= 0 && *code <= 65535) return code;
    return std::nullopt;
}

class Runner {
public:
    explicit Runner(const Options& o) : host_(in_, Absolute(o.directory), o.width, o.height, o.epoch) {
        Instrument_Create(host_, in_, files_);
        Instrument_Paint(host_, in_, o.width, o.height);
    }

    // Runs one line; returns false at quit. Throws a message for a bad line.
    bool Run_Line(const std::string& raw) {
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) return true;
        const std::string& command = words[0];
        const auto arguments = [&](std::size_t lo, std::size_t hi) {
            if (words.size() - 1 < lo || words.size() - 1 > hi) throw Bad("wrong number of arguments to " + command);
        };
        if (command == "press") {
            arguments(1, 1);
            const auto key = Key_Code(words[1]);
            if (!key) throw Bad("unknown key " + Quoted(words[1]));
            if (*key == KEY_ARROWS || Is_Arrow_Key(*key) || Is_Function_Key(*key) || *key == KEY_OK) {
                host_.Click_Key(*key);
            } else {
                Instrument_Panel_Key(host_, in_, *key);
            }
        } else if (command == "tick") {
            arguments(0, 1);
            for (long i = 0, n = Count(words, MAX_TICK_SECONDS); i < n; ++i) Instrument_Advance(host_, in_, TIMER_SECOND_MS);
        } else if (command == "blink") {
            arguments(0, 1);
            for (long i = 0, n = Count(words, MAX_BLINK_PERIODS); i < n; ++i) Instrument_Advance(host_, in_, TIMER_BLINK_MS);
        } else if (command == "show") {
            arguments(0, 0);
            std::printf("%s\n", Instrument_Show_Line(in_).c_str());
        } else if (command == "state") {
            arguments(0, 0);
            std::printf("%s\n", Instrument_State_Line(in_).c_str());
        } else if (command == "png") {
            arguments(1, 1);
            if (!Write_Png(host_.Frame(), words[1])) throw Bad("cannot write " + Quoted(words[1]));
        } else if (command == "quit") {
            arguments(0, 0);
            Window_Placement placement;
            placement.normalPosition = Rect{0, 0, host_.Client_Width(), host_.Client_Height()};
            Instrument_Close(host_, in_, files_, placement, true);
            return false;
        } else {
            throw Bad("unknown command " + Quoted(command));
        }
        std::fflush(stdout);
        return true;
    }

    struct Bad {
        std::string message;
    };

private:
    static std::string Absolute(const std::string& directory) {
        if (!directory.empty() && directory[0] == '/') return directory;
        std::string cwd(4096, '\0');
        if (::getcwd(cwd.data(), cwd.size()) == nullptr) return directory;
        cwd.resize(std::char_traits<char>::length(cwd.c_str()));
        return directory == "." ? cwd : cwd + "/" + directory;
    }

    // The count of a tick or blink: 1 when none is given, at most most.
    static long Count(const std::vector<std::string>& words, long most) {
        if (words.size() < 2) return 1;
        const std::string& word = words[1];
        if (!Is_Decimal(word)) throw Bad("bad count " + Quoted(word));
        const auto n = Parse_Number<long>(word);
        if (!n || *n > most) throw Bad(words[0] + " count " + Quoted(word) + " above the limit of " + std::to_string(most));
        return *n;
    }

    Instrument in_;
    Script_Host host_;
    Posix_File_System files_;
};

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
    std::FILE* input = stdin;
    if (!options.script.empty()) {
        input = std::fopen(options.script.c_str(), "re");
        if (input == nullptr) Usage_Error("cannot open script " + options.script);
    }

    // Temporaries of a save that was killed, from an earlier run in this directory.
    static constexpr const char* FILE_NAMES[] = {SETUP_FILE_NAME, SYSTEM_FILE_NAME, PLACEMENT_FILE_NAME};
    Posix_File_System().Remove_Stale_Temporaries(options.directory, FILE_NAMES, started);

    Runner runner(options);
    std::string line;
    for (long number = 1;; ++number) {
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
            if (!runner.Run_Line(line)) return 0;
        } catch (const Runner::Bad& bad) {
            std::fflush(stdout);
            std::fprintf(stderr, "m47qv-script: line %ld: %s\n", number, bad.message.c_str());
            return 2;
        }
    }
    return 0;
}
