// The script language of m47qv-script and of lessons: one command a line.
//
//   press KEY        a click on a panel key (MEASURE ... MENUS, UP RIGHT DOWN LEFT, OK, or a
//                    decimal key code)
//   tick [N]         N seconds of the instrument's clock (1 when none is given)
//   blink [N]        N blink periods of 100 ms
//   show, state      print the display line, the instrument's state line
//   png FILE [display]  write the window (or only the display) as a PNG picture
//   say "TEXT" [SECONDS]  a caption: printed as given; a replay shows it under the panel
//                    until the next say (or for SECONDS)
//   quit             close the instrument (saving its files) and stop
//   process A|B resistivity|conductivity|temperature VALUE [ramp SECONDS]
//                    the trainer's process of a channel (ohm-cm, S/cm, degrees C), at once
//                    or linearly over SECONDS of the instrument's clock
//   process A|B preset NAME   a preset (sim/process.h)
//   fault A|B open|short|temperature|none   a sensor fault, or none
//   log FILE, log off  start (FILE new or emptied) or stop the CSV log of the cycles
//   expect CHECK     a check (lesson/script_checks.h: display "REGEX", state NAME=VALUE...)
//                    that must hold; a run stops where one fails
//   goal "TEXT" CHECK...  an exercise's goal: met while all its checks hold (a display check
//                    comes last: its expression runs to the line's last quote)
//   hint "TEXT"      an exercise's hint, opened on request
//   limit SECONDS    an exercise's time
//
// A '#' starts a comment, except inside say's quotes. Parsing is separate from running so
// that the runner and the desktop app's replay read a line the same way.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <vector>

#include "boundary/decimal.h"
#include "lesson/script_checks.h"
#include "shell/scheduler.h"
#include "shell/text.h"
#include "shell/training.h"
#include "sim/process.h"

namespace m47 {

inline constexpr std::int64_t MAX_TICK_SECONDS = 3650LL * 24 * 60 * 60;  // ten years of 365 days
inline constexpr std::int64_t MAX_BLINK_PERIODS = MAX_TICK_SECONDS * BLINK_PERIODS_PER_SECOND;
inline constexpr std::int64_t MAX_SAY_SECONDS = 24LL * 60 * 60;
inline constexpr std::int64_t MAX_LIMIT_SECONDS = 24LL * 60 * 60;

enum class Script_Verb {
    Press, Tick, Blink, Show, State, Png, Say, Quit, Process, Preset, Fault, Log, Expect, Goal, Hint, Limit
};

struct Script_Command {
    Script_Verb verb = Script_Verb::Show;
    int key = 0;             // press
    std::int64_t count = 1;  // tick, blink; say: seconds the caption stays, 0 until the next; limit
    std::string text;        // png, log: the file; say, goal, hint: the text, as given (UTF-8); preset: its name
    bool displayOnly = false;  // png display
    bool logOff = false;       // log off
    int channel = 0;           // process, preset, fault: 0 = A, 1 = B
    Process_Quantity quantity = Process_Quantity::Resistivity;  // process
    double value = 0.0;        // process: in ohm-cm, S/cm or degrees C, within its range
    double rampSeconds = 0.0;  // process
    Process_Fault fault = Process_Fault::None;  // fault
    std::vector<Script_Check> checks;           // expect: one; goal: its checks
};

// A bad line, or one that could not run: what is wrong with it.
struct Script_Error {
    std::string message;
};

// An expect whose check does not hold: what was expected and what was found.
struct Script_Check_Failed : Script_Error {};

// The command on a line; nothing for a blank or comment line. Throws Script_Error.
std::optional<Script_Command> Parse_Script_Line(std::string_view line);

// The line that runs a command again (a recorded lesson is written with it).
std::string Script_Line(const Script_Command& command);

// A key's name in the language (MEASURE, UP, OK, ...), or its decimal code.
std::string Key_Name(int key);

// A word of decimal digits only (no sign, no space).
inline bool Is_Decimal(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The whole of `s` as a number of type T, or nothing.
template <typename T>
std::optional<T> Parse_Number(std::string_view s) {
    if constexpr (std::is_floating_point_v<T>) {
        double v = 0.0;
        const Decimal_Read read = Read_Decimal(s, v);
        if (!read.ok || read.length != s.size()) return std::nullopt;
        return static_cast<T>(v);
    } else {
        T v{};
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
        return v;
    }
}

}  // namespace m47
