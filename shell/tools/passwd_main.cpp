// m47qv-passwd: sets the service password in a directory's M47SYS.SET.
//
//   m47qv-passwd [--iterations N] DIR      set it: the new five digits are read from stdin
//   m47qv-passwd --check DIR               exit 0 when the digits on stdin are the service
//                                          password in force for DIR (the file's or the default)
//   m47qv-passwd --help | --version
//
// On a terminal the digits are read with echo turned off (and asked for twice when set);
// otherwise one line is read from standard input (at most 63 characters: a longer one is
// refused with exit status 2 without reading on). The digits are never printed, and only
// their salted PBKDF2-HMAC-SHA256 hash is written. Run it while the simulator is closed:
// the simulator writes the system file it read at start back at exit.
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/instrument.h"
#include "menus/service_password.h"
#include "crypto/sha256.h"
#include "m47/version.h"
#include "posix_files.h"
#include "shell/files.h"

namespace {

using namespace m47;

constexpr std::size_t LINE_CAPACITY = 64;

struct termios g_savedTerminal;
volatile sig_atomic_t g_echoOff = 0;

void Restore_Echo() {
    if (g_echoOff != 0) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        g_echoOff = 0;
    }
}

void On_Signal(int signal) {
    Restore_Echo();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

[[noreturn]] void Fail(int status, const char* message) {
    Restore_Echo();
    std::fprintf(stderr, "m47qv-passwd: %s\n", message);
    std::exit(status);
}

void Print_Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: m47qv-passwd [--iterations N] DIR\n"
                 "       m47qv-passwd --check DIR\n"
                 "       m47qv-passwd --help | --version\n"
                 "Sets the M47QV simulator's service password in DIR/M47SYS.SET (only its salted hash is\n"
                 "written), or with --check exits 0 when the digits given are the service password in\n"
                 "force for DIR. The five digits are read from standard input, one line of at most 63\n"
                 "characters (on a terminal without echo, and twice when set). Run it while the\n"
                 "simulator is closed.\n"
                 "  --iterations N     PBKDF2 iterations of the new hash, %u..%u (default %u)\n"
                 "  --check            check the digits instead of setting them\n"
                 "  --help             this text; --version: the version\n",
                 SERVICE_PASSWORD_MIN_NEW_ITERATIONS, SERVICE_PASSWORD_MAX_ITERATIONS, SERVICE_PASSWORD_ITERATIONS);
}

[[noreturn]] void Usage() {
    Print_Usage(stderr);
    std::exit(2);
}

void Wipe_Line(char (&line)[LINE_CAPACITY]) {
    Wipe(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(line), LINE_CAPACITY));
}

// Reads one line of at most LINE_CAPACITY - 1 characters into line (without its line end).
// Returns false at end of input before any character. A longer line fails the run without
// reading on: an input without line ends (/dev/zero) would never end.
bool Read_Line(char (&line)[LINE_CAPACITY], std::size_t& length) {
    length = 0;
    bool any = false;
    for (;;) {
        char c;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        any = true;
        if (c == '\n') break;
        if (length == LINE_CAPACITY - 1) {
            Wipe_Line(line);
            Fail(2, "the line on standard input is longer than 63 characters; the service password is five digits");
        }
        line[length++] = c;
    }
    if (length > 0 && line[length - 1] == '\r') --length;
    return any;
}

// Reads the digits, with echo off when standard input is a terminal.
void Read_Digits(const char* prompt, char (&line)[LINE_CAPACITY], std::size_t& length) {
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    if (terminal) {
        if (::tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) Fail(1, "cannot read the terminal settings");
        struct termios quiet = g_savedTerminal;
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
        ::signal(SIGINT, On_Signal);
        ::signal(SIGTERM, On_Signal);
        ::signal(SIGHUP, On_Signal);
        g_echoOff = 1;
        if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
            g_echoOff = 0;
            Fail(1, "cannot turn off the terminal's echo");
        }
        std::fprintf(stderr, "%s", prompt);
        std::fflush(stderr);
    }
    const bool got = Read_Line(line, length);
    if (terminal) {
        Restore_Echo();
        std::fprintf(stderr, "\n");
    }
    if (!got) Fail(2, "no password on standard input");
}

bool Digits_Valid(const char (&line)[LINE_CAPACITY], std::size_t length) {
    return Is_Service_Password_Text(std::string_view(line, length));
}

void Random_Salt(std::array<std::uint8_t, SERVICE_PASSWORD_SALT_SIZE>& salt) {
    std::size_t done = 0;
    while (done < salt.size()) {
        const ssize_t n = ::getrandom(salt.data() + done, salt.size() - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(1, "cannot get random bytes for the salt");
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::uint32_t iterations = SERVICE_PASSWORD_ITERATIONS;
    std::string directory;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help") {
            Print_Usage(stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("m47qv-passwd %s\n", M47_VERSION_STRING);
            return 0;
        } else if (a == "--check") {
            check = true;
        } else if (a == "--iterations") {
            if (i + 1 >= argc) Usage();
            const std::string_view v = argv[++i];
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), iterations);
            if (ec != std::errc{} || end != v.data() + v.size() || iterations < SERVICE_PASSWORD_MIN_NEW_ITERATIONS ||
                iterations > SERVICE_PASSWORD_MAX_ITERATIONS) {
                std::fprintf(stderr, "m47qv-passwd: --iterations takes %u..%u\n", SERVICE_PASSWORD_MIN_NEW_ITERATIONS,
                             SERVICE_PASSWORD_MAX_ITERATIONS);
                return 2;
            }
        } else if (!a.empty() && a[0] == '-') {
            Usage();
        } else if (directory.empty()) {
            directory = std::string(a);
        } else {
            Usage();
        }
    }
    if (directory.empty()) Usage();

    // The directory stands for the executable's, as it does for the simulator. One whose
    // program path does not fit the module path is refused before anything is read: the
    // record would be read from and written to one of its ancestors.
    const std::string programPath = directory + "/m47qv-passwd";
    if (!Fits_Module_Path(programPath)) {
        std::fprintf(stderr, "m47qv-passwd: DIR %s\n", Module_Path_Refusal(programPath).c_str());
        return 1;
    }
    Instrument in;
    Set_Module_Directory(in.shell, programPath);
    Posix_File_System files;
    // Without a system file the default service password is the one in force: --check
    // compares with it, and setting a new one writes the file.
    (void)Read_System_File(in, files);
    Menu_State& menus = in.menus;

    char line[LINE_CAPACITY] = {};
    std::size_t length = 0;
    Read_Digits(check ? "Service password: " : "New service password (5 digits): ", line, length);
    if (!Digits_Valid(line, length)) {
        Wipe_Line(line);
        Fail(2, "the service password is exactly five digits 0-9");
    }
    const std::string_view digits(line, length);

    if (check) {
        const bool same = Check_Service_Password(menus.ServicePassword, digits);
        Wipe_Line(line);
        return same ? 0 : 1;
    }

    if (::isatty(STDIN_FILENO) != 0) {
        char again[LINE_CAPACITY] = {};
        std::size_t againLength = 0;
        Read_Digits("Again: ", again, againLength);
        const bool same = againLength == length &&
                          Constant_Time_Equal(std::span(reinterpret_cast<const std::uint8_t*>(line), length),
                                              std::span(reinterpret_cast<const std::uint8_t*>(again), againLength));
        Wipe_Line(again);
        if (!same) {
            Wipe_Line(line);
            Fail(1, "the two entries differ; nothing was written");
        }
    }

    std::array<std::uint8_t, SERVICE_PASSWORD_SALT_SIZE> salt;
    Random_Salt(salt);
    menus.ServicePassword = Hash_Service_Password(digits, salt, iterations);
    Wipe_Line(line);

    const std::string path = Module_File_Path(in.shell, SYSTEM_FILE_NAME);
    if (!files.Replace(path, Encode_System_File(in))) {
        std::fprintf(stderr, "m47qv-passwd: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("service password set in %s\n", path.c_str());
    return 0;
}
