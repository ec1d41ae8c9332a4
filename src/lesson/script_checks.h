// The checks of the script language: what a lesson, a scenario or an exercise's goal says
// the instrument must show or hold.
//
//   display "REGEX"         an ECMAScript regular expression found in the display's 16
//                           characters (UTF-8: ° and µ as themselves), quoted as say quotes
//   state NAME=VALUE ...    menus, screen, page (numbers), relays (four digits, relay 1
//                           first), out1, out2 (mA, within 0.01 mA)
//   setting NAME VALUE      a setting of the record by its name (setup/settings.h), VALUE as
//                           m47qv-setup set takes it: its code, the display's text or a number
//                           (spType[1] High, spValue[1] 1u, relayDelay[1] 30); the record as
//                           saved: while the menus are open, the one they would restore, so
//                           that a value passed through while editing counts for nothing
//
// `expect CHECK` runs one: in m47qv-script a check that fails stops the run (exit 1) with
// its line, what was expected and what was found. An exercise's goals hold checks too.
#pragma once

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/instrument.h"

namespace m47 {

inline constexpr double CURRENT_TOLERANCE_MA = 0.01;
// A display check's expression searches 16 characters: a longer one is refused, since a
// lesson is someone else's file and the regular expressions' compiler recurses on nesting.
inline constexpr std::size_t MAX_PATTERN_BYTES = 256;

struct Script_Check {
    enum class Kind { Display, State, Setting };
    Kind kind = Kind::Display;
    std::string pattern;                         // display: the expression as written
    std::shared_ptr<const std::regex> compiled;  // display
    std::vector<std::pair<std::string, std::string>> fields;  // state: NAME, VALUE as written
    std::string setting, value;                               // setting: NAME, VALUE as written
};

// The check that `text` starts with (display "...", state NAME=VALUE..., setting NAME VALUE), and where the
// text after it starts. Throws Script_Error for a bad check.
std::pair<Script_Check, std::size_t> Parse_Script_Check(std::string_view text);

// Why the check does not hold ("expected ..., found ..."); nothing when it holds.
std::optional<std::string> Check_Failure(const Instrument& in, const Script_Check& check);

// The check as a line's words again.
std::string Script_Check_Text(const Script_Check& check);

}  // namespace m47
