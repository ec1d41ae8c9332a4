/*
 * Reads checks from a lesson's text, tests them against an instrument and writes them back as
 * text. Parse_Script_Check reads one check and returns it with the offset where it stopped, so
 * that a caller can go on from there with the next. It refuses bad names and values with a
 * Script_Error, and Check_Failure builds on that: it uses the parsed numbers, the setting found
 * and the compiled expression without testing them again. A Script_Check must therefore come from
 * the parser. Check_Failure returns nothing when the check holds, else a text with what was
 * expected and what was found.
 */
#include "lesson/script_checks.h"

#include <cmath>
#include <cstdio>

#include "lesson/script_language.h"
#include "setup/settings.h"
#include "shell/lifecycle.h"
#include "shell/text.h"

namespace m47 {

namespace {

constexpr const char* STATE_NAMES = "menus, screen, page, relays, out1, out2";

std::size_t Skip_Spaces(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
    return at;
}

// Only spaces, or a comment, from `at` on.
bool Rest_Is_Empty(std::string_view text, std::size_t at) {
    at = Skip_Spaces(text, at);
    return at == text.size() || text[at] == '#';
}

bool Is_Current(std::string_view name) { return name == "out1" || name == "out2"; }

// A state field's value as written is one the instrument can have; else the reason.
void Check_Field(const std::string& name, const std::string& value) {
    if (name == "menus") {
        if (value != "0" && value != "1") throw Script_Error{"menus is 0 or 1, not " + Quoted(value)};
    } else if (name == "screen" || name == "page") {
        // Parse_Number has to succeed here, because Field_Holds later dereferences its result
        // without a test.
        if (!Is_Decimal(value) || !Parse_Number<int>(value)) throw Script_Error{"bad " + name + " " + Quoted(value)};
    } else if (name == "relays") {
        // Each digit stands for one relay, as Field_Now prints them: 0100 means that relay 2 alone
        // is on.
        if (value.size() != 4 || value.find_first_not_of("01") != std::string::npos) {
            throw Script_Error{"relays is four digits 0 or 1 (relay 1 first), not " + Quoted(value)};
        }
    } else if (Is_Current(name)) {
        const auto mA = Parse_Number<double>(value);
        // An infinity or a NaN could never come within the tolerance of a real current, so it is
        // refused while parsing instead of failing at each run.
        if (!mA || !std::isfinite(*mA)) throw Script_Error{"bad current " + Quoted(value) + " (mA)"};
    } else {
        throw Script_Error{"unknown state " + Quoted(name) + " (" + STATE_NAMES + ")"};
    }
}

// The instrument's value of a state field, as the state line writes it.
std::string Field_Now(const Instrument& in, const std::string& name) {
    char text[32];
    if (name == "menus") return std::to_string(in.menus.InMenus);
    if (name == "screen") return std::to_string(in.menus.CurrentScreen);
    if (name == "page") return std::to_string(in.setup.UnitSetup.displayPage);
    if (name == "relays") {
        std::snprintf(text, sizeof text, "%d%d%d%d", in.sim.RelayState[1], in.sim.RelayState[2], in.sim.RelayState[3],
                      in.sim.RelayState[4]);
        return text;
    }
    // Only out1 and out2 get this far, since Check_Field has refused any other name.
    std::snprintf(text, sizeof text, "%.3f", in.sim.OutputCurrent[name == "out1" ? 1 : 2]);
    return text;
}

bool Field_Holds(const Instrument& in, const std::string& name, const std::string& value) {
    if (Is_Current(name)) {
        const double now = in.sim.OutputCurrent[name == "out1" ? 1 : 2];
        // The current is compared unrounded, not with the three decimals Field_Now prints. The
        // 1e-9 takes up binary rounding, so that a difference of just the tolerance still passes.
        return std::fabs(now - *Parse_Number<double>(value)) <= CURRENT_TOLERANCE_MA + 1e-9;
    }
    if (name == "menus" || name == "screen" || name == "page") {
        // Compared as numbers and not as text, so the way the check writes its number does not
        // count.
        return *Parse_Number<int>(value) == *Parse_Number<int>(Field_Now(in, name));
    }
    return value == Field_Now(in, name);
}

}  // namespace

std::pair<Script_Check, std::size_t> Parse_Script_Check(std::string_view text) {
    std::size_t at = Skip_Spaces(text, 0);
    // The kind ends at a double quote as well as at a blank, so display"RUN" reads the same as
    // display "RUN".
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '"') ++end;
    const std::string kind(text.substr(at, end - at));
    Script_Check check;
    if (kind == "display") {
        check.kind = Script_Check::Kind::Display;
        const std::size_t open = Skip_Spaces(text, end);
        if (open == text.size() || text[open] != '"') throw Script_Error{"display needs its expression in double quotes"};
        // The last quote in the text closes the expression, so quotes inside it need no escape:
        // display "a"b" gives the pattern a"b. This is also why no other check can follow a
        // display on its line.
        const std::size_t close = text.rfind('"');
        // The search from the end has found the opening quote again: there is only one.
        if (close == open) throw Script_Error{"display's expression has no closing quote"};
        if (!Rest_Is_Empty(text, close + 1)) throw Script_Error{"nothing may follow display's expression"};
        check.pattern = std::string(text.substr(open + 1, close - open - 1));
        // Tested before compiling, so an overlong expression never reaches std::regex.
        if (check.pattern.size() > MAX_PATTERN_BYTES) {
            throw Script_Error{"display's expression is longer than " + std::to_string(MAX_PATTERN_BYTES) + " bytes"};
        }
        try {
            // Compiled once, while parsing, so a bad expression is reported before the check is
            // ever run; copies of the check share the compiled object.
            check.compiled = std::make_shared<const std::regex>(check.pattern, std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            throw Script_Error{"bad regular expression " + Quoted(check.pattern)};
        }
        return {std::move(check), text.size()};
    }
    if (kind == "setting") {
        check.kind = Script_Check::Kind::Setting;
        std::string words[2];
        at = end;
        // When the text runs out, a word stays empty and is refused below. The value is a single
        // word, so it cannot hold blanks.
        for (std::string& word : words) {
            at = Skip_Spaces(text, at);
            end = at;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
            word = std::string(text.substr(at, end - at));
            at = end;
        }
        if (words[0].empty() || words[1].empty() || words[1][0] == '#') throw Script_Error{"setting needs NAME VALUE"};
        const Setting* s = Find_Setting(words[0]);
        if (s == nullptr) throw Script_Error{"unknown setting " + Quoted(words[0]) + " (m47qv-setup list names them)"};
        // Stands before the value is tried on a record, so no message from Apply_Setting can
        // repeat it.
        if (words[0] == "password") throw Script_Error{"the password is a secret: no check reads it"};
        // The value must be one the screens give; a prefix is checked against its unit only
        // when the check runs, on the record as it then is.
        UnitSetupRecord probe = Default_Record();
        std::string why;
        // rfind with position 0 asks whether the name begins with measPrefix; such names pass
        // untried. For the others only Apply_Setting's verdict counts, and the probe record is
        // thrown away.
        if (words[0].rfind("measPrefix", 0) != 0 && !Apply_Setting(probe, words[0] + "=" + words[1], why)) {
            throw Script_Error{why};
        }
        check.setting = words[0];
        check.value = words[1];
        return {std::move(check), Skip_Spaces(text, at)};
    }
    if (kind != "state") {
        throw Script_Error{kind.empty() ? "a check is missing (display, state or setting)"
                                        : "unknown check " + Quoted(kind) + " (display, state or setting)"};
    }
    check.kind = Script_Check::Kind::State;
    at = Skip_Spaces(text, end);
    while (at < text.size() && text[at] != '#') {
        end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
        const std::string word(text.substr(at, end - at));
        const std::size_t equals = word.find('=');
        // In state menus=0 page=2 setting NAME VALUE, the word "setting" has no equals sign: the
        // check ends with two fields, and `at` still points to that word for the caller to go on
        // from.
        if (equals == std::string::npos) break;  // the next check, or what follows
        // Split at the first equals sign; a value left empty, as in "relays=", is refused by
        // Check_Field.
        std::string name = word.substr(0, equals), value = word.substr(equals + 1);
        Check_Field(name, value);
        check.fields.emplace_back(std::move(name), std::move(value));
        at = Skip_Spaces(text, end);
    }
    if (check.fields.empty()) throw Script_Error{"state needs NAME=VALUE (" + std::string(STATE_NAMES) + ")"};
    return {std::move(check), at};
}

std::optional<std::string> Check_Failure(const Instrument& in, const Script_Check& check) {
    if (check.kind == Script_Check::Kind::Display) {
        // The display text is turned into UTF-8 before matching, and std::regex works on single
        // bytes here: a degree sign is two bytes, so one "." does not cover it.
        const std::string shown = Windows1252_To_Utf8(Instrument_Display_Text(in));
        // A search, not a full match: the pattern may fit anywhere in the display unless it is
        // tied down with ^ and $.
        if (std::regex_search(shown, *check.compiled)) return std::nullopt;
        return "expected display matching \"" + Printable(check.pattern) + "\", found \"" + shown + "\"";
    }
    if (check.kind == Script_Check::Kind::Setting) {
        const UnitSetupRecord& now = in.menus.InMenus ? in.setup.SetupBackup : in.setup.UnitSetup;
        const Setting& s = *Find_Setting(check.setting);
        // The value is applied to a copy of the present record, so it is judged beside the
        // settings now in force, as a measPrefix value needs; the instrument itself is not
        // touched.
        UnitSetupRecord wanted = now;
        std::string why;
        const std::string expected = "expected " + Printable(check.setting + " = " + check.value);
        // A value the present record does not allow makes the check fail with the reason; it does
        // not throw.
        if (!Apply_Setting(wanted, check.setting + "=" + check.value, why)) return expected + ", which it cannot be now: " + why;
        if (!Setting_Differs(s, wanted, now)) return std::nullopt;
        return expected + ", found " + Format_Setting(s, now);
    }
    std::string expected, found;
    for (const auto& [name, value] : check.fields) {
        // Only the fields that fail are reported: menus=1 page=2 on page 3 with the menus open
        // gives "expected page=2, found page=3".
        if (Field_Holds(in, name, value)) continue;
        expected += (expected.empty() ? "" : " ") + name + "=" + value;
        found += (found.empty() ? "" : " ") + name + "=" + Field_Now(in, name);
    }
    if (expected.empty()) return std::nullopt;
    return "expected " + Printable(expected) + ", found " + found;
}

// Gives the check in a form that Parse_Script_Check reads again. The pattern goes in unescaped,
// which works because the parser closes it at the last quote.
std::string Script_Check_Text(const Script_Check& check) {
    if (check.kind == Script_Check::Kind::Display) return "display \"" + check.pattern + "\"";
    if (check.kind == Script_Check::Kind::Setting) return "setting " + check.setting + " " + check.value;
    std::string text = "state";
    for (const auto& [name, value] : check.fields) text += " " + name + "=" + value;
    return text;
}

}  // namespace m47
