// m47qv-setup: reads and changes an instrument's settings file (M47SETUP.SET, the 568-byte
// record) by the settings' names, for whoever supports a customer's instrument.
//
//   m47qv-setup show [--json] FILE           every setting, grouped as the menus group them
//   m47qv-setup diff A B                     the settings that differ (exit 1), or none (exit 0)
//   m47qv-setup set FILE NAME=VALUE...       changes settings the way the screens would
//   m47qv-setup list                         every setting's name, range, unit and screen
//   m47qv-setup --help | --version
//
// A file is read as the instrument reads M47SETUP.SET: its bytes over the defaults, so a
// short file leaves the rest at the defaults and the bytes past the record are ignored; show
// and diff say so. set rewrites only a whole record, all assignments or none, through the
// crash-safe replace the programs save with. Errors exit 2 with the file untouched.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "m47/version.h"
#include "posix_files.h"
#include "setup/settings.h"
#include "setup/unit_setup.h"

namespace {

using namespace m47;

// The exit statuses scripts can rely on: 1 comes only from diff, so a failure, which is 2, is
// never mistaken for a difference.
constexpr int EXIT_SAME = 0;
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_TROUBLE = 2;

void Print_Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: m47qv-setup show [--json] FILE\n"
                 "       m47qv-setup diff A B\n"
                 "       m47qv-setup set FILE NAME=VALUE...\n"
                 "       m47qv-setup list\n"
                 "       m47qv-setup --help | --version\n"
                 "Reads and changes the M47QV simulator's settings file (M47SETUP.SET) by the\n"
                 "settings' names.\n"
                 "  show FILE          every setting, grouped as the menus group them, with the\n"
                 "                     display's text for its code, its unit and its screen\n"
                 "  --json             show as one JSON object\n"
                 "  diff A B           the settings that differ; exit 0 when none, 1 when some do\n"
                 "  set FILE NAME=VALUE...\n"
                 "                     change settings, each to a value its screen allows (the\n"
                 "                     code or its text: spType[1]=High; a number with its unit\n"
                 "                     or prefix: relayDelay[1]=30s, spValue[1]=1.5K); all or none\n"
                 "  list               every setting's name, what it takes and its screen\n"
                 "  --help             this text; --version: the version\n"
                 "The password is never shown and cannot be set here. Errors exit 2.\n");
}

// For wrong arguments: the text goes to stderr with status 2, whereas --help prints it on stdout
// with status 0. It does not return, so callers need no branch after it.
[[noreturn]] void Usage() {
    Print_Usage(stderr);
    std::exit(EXIT_TROUBLE);
}

// Ends the program with status 2. Callers count on it not returning: the code after a failed check
// uses the values that were checked.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "m47qv-setup: %s\n", message.c_str());
    std::exit(EXIT_TROUBLE);
}

// A file as the instrument would read it.
struct Setup_File {
    // A full record in every case: what the file does not reach holds the defaults.
    UnitSetupRecord record;
    long long size = 0;  // the file's own size
    std::string note;    // what the instrument does with a file of another size; "" for 568 bytes
};

// Gives the record as the instrument would see it, with a note when the file is not exactly one
// record long. All failures end the program here, so show, diff and set get a usable record or do
// not go on.
Setup_File Read_Setup_File(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) Fail(path + ": " + std::strerror(errno));
    // stat follows links, so a link to a regular file passes, while a directory, pipe or device is
    // refused before it is opened for reading.
    if (!S_ISREG(status.st_mode)) Fail(path + ": not a regular file");
    // The record starts as the defaults and the file's bytes are laid over it below; this order is
    // what leaves the defaults in place after the end of a short file.
    Setup_File file{Default_Record(), static_cast<long long>(status.st_size), ""};
    // One byte more than the record, to tell a long file from a whole one.
    std::vector<std::uint8_t> bytes(UNIT_SETUP_SIZE + 1);
    Posix_File_System files;
    const long count = files.Read(path, bytes);
    if (count < 0) Fail(path + ": cannot be read");
    // The extra byte is only a sign that the file is longer. With 569 bytes read, used is 568, and
    // the copy stays inside the record.
    const std::size_t used = std::min<std::size_t>(static_cast<std::size_t>(count), UNIT_SETUP_SIZE);
    std::memcpy(Record_Bytes(file.record).data(), bytes.data(), used);
    if (count < static_cast<long>(UNIT_SETUP_SIZE)) {
        std::string first;
        for (const Setting& s : Settings()) {
            // Looks for the first setting, in the order of Settings(), that the file does not hold
            // to its last byte. With 10 bytes read, a 4-byte setting at offset 8 ends at 12, which
            // is past 10, so it is the one named.
            if (s.place.offset + s.place.size > used) {
                first = Setting_Name(s);
                break;
            }
        }
        file.note = path + " holds " + std::to_string(count) + " bytes, not " + std::to_string(UNIT_SETUP_SIZE) +
                    ": the instrument reads them over its defaults, so from " + first +
                    " on it uses the defaults (shown here)";
    } else if (count > static_cast<long>(UNIT_SETUP_SIZE)) {
        // The size comes from stat here, because the read stops at one byte past the record and
        // its count cannot tell how long the file is.
        file.note = path + " holds " + std::to_string(file.size) + " bytes, more than " + std::to_string(UNIT_SETUP_SIZE) +
                    ": the instrument reads the first " + std::to_string(UNIT_SETUP_SIZE) + " and ignores the rest";
    }
    return file;
}

// ---- show --------------------------------------------------------------------------------------

std::string Json_String(std::string_view s) {
    // Builds a quoted JSON string. Bytes from 0x80 up are copied unchanged, so the result is in
    // the encoding the text came in.
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// A value as JSON: a number where it is one, a string for the password and for a double
// that is no number JSON can hold (nan, inf).
std::string Json_Value(const Setting& s, const UnitSetupRecord& u) {
    const std::string v = Setting_Value(s, u);
    // Whatever passes this test is written without quotes, so Setting_Value has to give a valid
    // JSON number for the other kinds. A new kind of setting whose value is text needs to be added
    // here, or the whole object no longer parses.
    if (s.kind == Setting_Kind::Password || v == "nan" || v == "inf" || v == "-inf") return Json_String(v);
    return v;
}

// These strings are part of the JSON output, so changing one changes what readers of it must look
// for. A group added to the enumeration without a case here would come out as an empty string.
const char* Group_Key(Setting_Group g) {
    switch (g) {
        case Setting_Group::Measurement: return "measurement";
        case Setting_Group::Setpoints: return "setpoints";
        case Setting_Group::Relays: return "relays";
        case Setting_Group::Outputs: return "outputs";
        case Setting_Group::Calibration: return "calibration";
        case Setting_Group::Channels: return "channels";
        case Setting_Group::Display: return "display";
        case Setting_Group::Serial_Port: return "serial port";
        case Setting_Group::Lockout: return "lockout";
        case Setting_Group::Password: return "password";
        case Setting_Group::Not_On_Screen: return "not on screen";
    }
    return "";
}

// Builds the whole object as one string and prints it at the end. The note is null for a file of
// exactly one record, so a reader can test for it instead of comparing sizes.
void Show_Json(const std::string& path, const Setup_File& file) {
    std::string out = "{\n  \"file\": " + Json_String(path) + ",\n  \"size\": " + std::to_string(file.size) +
                      ",\n  \"note\": " + (file.note.empty() ? std::string("null") : Json_String(file.note)) +
                      ",\n  \"settings\": {\n";
    // The comma is written before each setting but the first, since JSON allows none after the
    // last.
    bool first = true;
    for (const Setting& s : Settings()) {
        if (!first) out += ",\n";
        first = false;
        // A negative screen is a marker and not a screen number, so it becomes null. "allowed" is
        // worked out from the value in the record, because a file can hold one that the setting
        // does not allow.
        out += "    " + Json_String(Setting_Name(s)) + ": {\"value\": " + Json_Value(s, file.record) +
               ", \"text\": " + Json_String(Setting_Text(s, file.record)) + ", \"unit\": " + Json_String(s.unit) +
               ", \"screen\": " + (s.screen >= 0 ? std::to_string(s.screen) : std::string("null")) +
               ", \"group\": " + Json_String(Group_Key(s.group)) + ", \"range\": " + Json_String(Setting_Range(s)) +
               ", \"allowed\": " +
               (Setting_Value_Allowed(s, file.record) ? "true" : "false") + ", \"meaning\": " + Json_String(s.meaning) +
               "}";
    }
    out += "\n  }\n}\n";
    std::fputs(out.c_str(), stdout);
}

// Takes --json before or after the file name, and exactly one file. A name that begins with '-'
// counts as an option and has to be given with a path, such as ./-x.
int Show(const std::vector<std::string>& args) {
    bool json = false;
    std::string path;
    for (const std::string& a : args) {
        if (a == "--json") json = true;
        else if (!a.empty() && a[0] == '-') Usage();
        else if (path.empty()) path = a;
        else Usage();
    }
    if (path.empty()) Usage();
    const Setup_File file = Read_Setup_File(path);
    if (json) {
        Show_Json(path, file);
        return EXIT_SAME;
    }
    // In the text form the note goes to stdout ahead of the settings, so that it stays with them
    // when the output is saved; Show_Json carries it as a field.
    if (!file.note.empty()) std::printf("note: %s\n\n", file.note.c_str());
    for (const std::string& line : Settings_Lines(file.record)) std::printf("%s\n", line.c_str());
    return EXIT_SAME;
}

// ---- diff --------------------------------------------------------------------------------------

std::string Value_And_Text(const Setting& s, const UnitSetupRecord& u) {
    const std::string line = Format_Setting(s, u);
    // Cuts the name off, because Diff prints it once for both values. It needs the " = " that
    // Format_Setting puts after the name: without it find gives npos, the sum wraps round to 2,
    // and the text would start at its third character.
    return line.substr(line.find(" = ") + 3);
}

// Compares the two records setting by setting, then the bytes that belong to no setting. As the
// records and not the files are compared, a short file equals a whole one that holds the defaults
// in the rest, and bytes past the record do not count.
int Diff(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].empty() || args[0][0] == '-' || args[1].empty() || args[1][0] == '-') Usage();
    const Setup_File a = Read_Setup_File(args[0]);
    const Setup_File b = Read_Setup_File(args[1]);
    // The notes go to stderr, so that stdout holds nothing but the differences.
    if (!a.note.empty()) std::fprintf(stderr, "m47qv-setup: note: %s\n", a.note.c_str());
    if (!b.note.empty()) std::fprintf(stderr, "m47qv-setup: note: %s\n", b.note.c_str());
    int differing = 0;
    // One flag for each byte of the record, set when some setting covers it.
    std::vector<bool> shown(UNIT_SETUP_SIZE, false);
    for (const Setting& s : Settings()) {
        // Marked before the test that may skip the setting, so that the count below takes in only
        // bytes no setting covers, whatever Setting_Differs decides. The index is not checked:
        // each setting must lie inside the record.
        for (std::size_t i = 0; i < s.place.size; ++i) shown[s.place.offset + i] = true;
        if (!Setting_Differs(s, a.record, b.record)) continue;
        ++differing;
        if (s.kind == Setting_Kind::Password) {
            std::printf("%s: %s -> %s (the digits differ; they are not shown)\n", Setting_Name(s).c_str(),
                        Setting_Value(s, a.record).c_str(), Setting_Value(s, b.record).c_str());
        } else {
            std::printf("%s: %s -> %s\n", Setting_Name(s).c_str(), Value_And_Text(s, a.record).c_str(),
                        Value_And_Text(s, b.record).c_str());
        }
    }
    // Differences that no setting shows still count. If all settings agree but two padding bytes
    // differ, differing is 0 and hidden is 2, and the exit status is 1.
    const auto bytesA = Record_Bytes(a.record);
    const auto bytesB = Record_Bytes(b.record);
    int hidden = 0;
    for (std::size_t i = 0; i < UNIT_SETUP_SIZE; ++i) hidden += (!shown[i] && bytesA[i] != bytesB[i]) ? 1 : 0;
    if (hidden > 0) {
        std::printf("%d byte%s outside the settings differ (padding, elements without a meaning)\n", hidden,
                    hidden == 1 ? "" : "s");
    }
    return (differing > 0 || hidden > 0) ? EXIT_DIFFERENT : EXIT_SAME;
}

// ---- set ---------------------------------------------------------------------------------------

int Set(const std::vector<std::string>& args) {
    // At least one assignment is required, so a bare set FILE is a usage error and not a rewrite
    // of the same bytes.
    if (args.size() < 2 || args[0].empty() || args[0][0] == '-') Usage();
    const std::string& path = args[0];
    Setup_File file = Read_Setup_File(path);
    // The record in memory is always full size, so writing it back would fill up a short file with
    // defaults and cut the end off a long one. Both are refused before any assignment is looked
    // at.
    if (file.size != static_cast<long long>(UNIT_SETUP_SIZE)) {
        Fail(path + " holds " + std::to_string(file.size) + " bytes, not " + std::to_string(UNIT_SETUP_SIZE) +
             ": set rewrites only a whole record; nothing was written (show says how the instrument reads it)");
    }
    const std::vector<std::string> assignments(args.begin() + 1, args.end());
    std::vector<std::string> errors;
    // The assignments change only the copy in memory. When Apply_Settings refuses, its errors are
    // printed and the copy is dropped, whatever state it is in, so the file keeps all its old
    // values.
    if (!Apply_Settings(file.record, assignments, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "m47qv-setup: %s\n", e.c_str());
        std::fprintf(stderr, "m47qv-setup: nothing was written to %s\n", path.c_str());
        return EXIT_TROUBLE;
    }
    Posix_File_System files;
    // The whole record is written, not just the changed settings. It began as the file's own
    // bytes, so what Apply_Settings leaves alone goes back as it was, padding included.
    if (!files.Replace(path, Record_Bytes(file.record))) Fail("cannot write " + path + "; it is as it was");
    return EXIT_SAME;
}

// ---- list --------------------------------------------------------------------------------------

int List(const std::vector<std::string>& args) {
    // Needs no file: names, ranges and screens come from the settings table, so any argument is an
    // error.
    if (!args.empty()) Usage();
    for (const Setting& s : Settings()) {
        // The two markers are tested before the number is used; otherwise they would be printed as
        // if they were screens.
        const std::string screen = s.screen == SCREEN_OF_PAGE_KEYS ? "page keys"
                                   : s.screen == NO_SCREEN         ? "no screen"
                                                                   : "screen " + std::to_string(s.screen);
        std::printf("%-20s %s; %s; %s\n", Setting_Name(s).c_str(), s.meaning, Setting_Range(s).c_str(), screen.c_str());
    }
    return EXIT_SAME;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Usage();
    const std::string_view command = argv[1];
    // argc is at least 2 here, so argv + 2 is at most the end of the arguments, and a command
    // given alone gets an empty list. The command functions therefore count from their own first
    // argument.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help") {
        Print_Usage(stdout);
        return EXIT_SAME;
    }
    if (command == "--version") {
        std::printf("m47qv-setup %s\n", M47_VERSION_STRING);
        return EXIT_SAME;
    }
    if (command == "show") return Show(args);
    if (command == "diff") return Diff(args);
    if (command == "set") return Set(args);
    if (command == "list") return List(args);
    // Reached for an unknown command. Usage does not return, so main needs no return value after
    // it.
    Usage();
}
