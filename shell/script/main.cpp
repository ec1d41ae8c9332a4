// m47qv-script: runs the instrument headless on a virtual clock, one command a line.
//
//   m47qv-script [--dir DIR] [--size WxH] [--epoch SECONDS] [SCRIPT]
//
// It starts as the programs do (defaults, M47SETUP.SET from DIR, the system file, the
// first paint with its two start-up lines), then reads commands from SCRIPT or standard
// input: press KEY, tick [N], blink [N], show, state, png FILE, quit. A bad command or
// argument stops the run with its line number on standard error and exit status 2.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "panel/keys.h"
#include "posix_files.h"
#include "raster/software_canvas.h"
#include "script_host.h"
#include "shell/lifecycle.h"
#include "shell/text.h"

namespace {

using namespace m47;

struct Options {
    std::string directory = ".";
    int width = 1024;
    int height = 700;
    std::int64_t epoch = static_cast<std::int64_t>(std::time(nullptr));
    std::string script;  // empty: standard input
};

[[noreturn]] void Usage_Error(const std::string& message) {
    std::fprintf(stderr, "m47qv-script: %s\n", message.c_str());
    std::fprintf(stderr, "usage: m47qv-script [--dir DIR] [--size WxH] [--epoch SECONDS] [SCRIPT]\n");
    std::exit(2);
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
        if (a == "--dir") {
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
            if (!w || !h || *w < 1 || *h < 1 || *w > 8192 || *h > 8192) Usage_Error("bad --size '" + v + "' (WxH)");
            o.width = *w;
            o.height = *h;
        } else if (a == "--epoch") {
            const std::string v = value();
            const auto e = Parse_Number<std::int64_t>(v);
            if (!e || *e < 0) Usage_Error("bad --epoch '" + v + "'");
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
            if (!key) throw Bad("unknown key '" + words[1] + "'");
            if (*key == KEY_ARROWS || Is_Arrow_Key(*key) || Is_Function_Key(*key) || *key == KEY_OK) {
                host_.Click_Key(*key);
            } else {
                Instrument_Panel_Key(host_, in_, *key);
            }
        } else if (command == "tick") {
            arguments(0, 1);
            for (long i = 0, n = Count(words); i < n; ++i) Instrument_Advance(host_, in_, TIMER_SECOND_MS);
        } else if (command == "blink") {
            arguments(0, 1);
            for (long i = 0, n = Count(words); i < n; ++i) Instrument_Advance(host_, in_, TIMER_BLINK_MS);
        } else if (command == "show") {
            arguments(0, 0);
            std::printf("%s\n", Instrument_Show_Line(in_).c_str());
        } else if (command == "state") {
            arguments(0, 0);
            std::printf("%s\n", Instrument_State_Line(in_).c_str());
        } else if (command == "png") {
            arguments(1, 1);
            if (!Write_Png(host_.Frame(), words[1])) throw Bad("cannot write " + words[1]);
        } else if (command == "quit") {
            arguments(0, 0);
            Window_Placement placement;
            placement.normalPosition = Rect{0, 0, host_.Client_Width(), host_.Client_Height()};
            Instrument_Close(host_, in_, files_, placement, true);
            return false;
        } else {
            throw Bad("unknown command '" + command + "'");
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

    static long Count(const std::vector<std::string>& words) {
        if (words.size() < 2) return 1;
        const auto n = Parse_Number<long>(words[1]);
        if (!n || *n < 0) throw Bad("bad count '" + words[1] + "'");
        return *n;
    }

    Instrument in_;
    Script_Host host_;
    Posix_File_System files_;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse_Options(argc, argv);
    std::ifstream file;
    if (!options.script.empty()) {
        file.open(options.script);
        if (!file) Usage_Error("cannot open script " + options.script);
    }
    std::istream& input = options.script.empty() ? std::cin : file;

    Runner runner(options);
    std::string line;
    for (long number = 1; std::getline(input, line); ++number) {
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
