/*
 * Turns the lines of a script into commands and commands back into lines. Parse_Script_Line is the
 * way in: it hands a say line to Parse_Say before anything is cut at '#', and splits the other
 * lines into words that it matches against the verbs. Blank and comment-only lines give nullopt,
 * and a line that does not fit throws a Script_Error. The key table serves both directions, and
 * nothing is kept from one line to the next.
 */
#include "script_language.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "panel/keys.h"

namespace m47 {

namespace {

struct Named_Key {
    const char* name;
    int code;
};

constexpr Named_Key KEYS[] = {
    {"MEASURE", KEY_MEASURE}, {"SETPOINT", KEY_SETPOINT}, {"RELAYS", KEY_RELAYS}, {"OUTPUTS", KEY_OUTPUTS},
    {"CALIBRATE", KEY_CALIBRATE}, {"MENUS", KEY_MENUS}, {"UP", KEY_UP}, {"RIGHT", KEY_RIGHT},
    {"DOWN", KEY_DOWN}, {"LEFT", KEY_LEFT}, {"OK", KEY_OK},
};

// Names are tried first and match in capitals only. A key without a name is given by its number,
// so "300" gives 300, while "70000" and "up" give nullopt.
std::optional<int> Key_Code(const std::string& name) {
    for (const Named_Key& k : KEYS) {
        if (name == k.name) return k.code;
    }
    const auto code = Parse_Number<int>(name);
    if (code && *code >= 0 && *code <= 65535) return code;
    return std::nullopt;
}

std::vector<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The count of a tick, blink or say: `absent` when none is given, at most `most`.
long Count(const std::vector<std::string>& words, std::size_t at, long absent, long most) {
    if (words.size() <= at) return absent;
    const std::string& word = words[at];
    // The digits are checked before the range, so "5x" is a bad count. A number too long for a
    // long fails in Parse_Number instead and is reported as above the limit.
    if (!Is_Decimal(word)) throw Script_Error{"bad count " + Quoted(word)};
    const auto n = Parse_Number<long>(word);
    if (!n || *n > most) {
        throw Script_Error{words[0] + " count " + Quoted(word) + " above the limit of " + std::to_string(most)};
    }
    return *n;
}

// say "TEXT" [SECONDS]: the text runs from the first quote to the last one on the line, so
// that it may hold quotes and '#'; a comment may follow the closing quote.
Script_Command Parse_Say(std::string_view rest) {
    const std::size_t open = rest.find('"');
    // Only blanks may stand before the first quote: say now "x" is refused here.
    if (open == std::string_view::npos || rest.find_first_not_of(" \t") != open) {
        throw Script_Error{"say needs its text in double quotes"};
    }
    std::string_view after = rest.substr(open + 1);
    // The last quote closes the text, even one inside a trailing comment: say "a" # "b" gives the
    // text a" # "b.
    const std::size_t close = after.rfind('"');
    if (close == std::string_view::npos) throw Script_Error{"say's text has no closing quote"};
    Script_Command c;
    c.verb = Script_Verb::Say;
    c.text = std::string(after.substr(0, close));
    std::string_view tail = after.substr(close + 1);
    tail = tail.substr(0, tail.find('#'));
    auto words = Words(tail);
    // Puts the verb back in front, so that Count finds the number at index 1 and names say in its
    // message, as for the other verbs.
    words.insert(words.begin(), "say");
    if (words.size() > 2) throw Script_Error{"wrong number of arguments to say"};
    c.count = Count(words, 1, 0, MAX_SAY_SECONDS);
    return c;
}

}  // namespace

std::string Quoted(std::string_view word) {
    std::string q = "'";
    // Control characters become '?', so that a message stays on one line. The cast keeps bytes
    // from 0x80 up as they are; where char is signed they would otherwise be negative and pass as
    // below 0x20.
    for (const char c : word.substr(0, QUOTE_LIMIT)) q += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    q += "'";
    // The dots go inside the closing quote and the full size after it: a word of 5000 bytes ends
    // in ...' (5000 bytes).
    if (word.size() > QUOTE_LIMIT) q.insert(q.size() - 1, "...") += " (" + std::to_string(word.size()) + " bytes)";
    return q;
}

std::string Key_Name(int key) {
    for (const Named_Key& k : KEYS) {
        if (key == k.code) return k.name;
    }
    // A code without a name is written as its number, which Key_Code reads back.
    return std::to_string(key);
}

std::optional<Script_Command> Parse_Script_Line(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return std::nullopt;
    const std::string_view body = line.substr(start);
    // say must be the whole word, so "sayx" falls through to the unknown commands. It is handled
    // before the cut at '#', which its text may hold.
    if (body.substr(0, 3) == "say" && (body.size() == 3 || body[3] == ' ' || body[3] == '\t' || body[3] == '"')) {
        return Parse_Say(body.substr(3));
    }
    const auto words = Words(line.substr(0, line.find('#')));
    if (words.empty()) return std::nullopt;
    const std::string& verb = words[0];
    const auto arguments = [&](std::size_t lo, std::size_t hi) {
        // words is not empty here, so the subtraction cannot wrap.
        if (words.size() - 1 < lo || words.size() - 1 > hi) throw Script_Error{"wrong number of arguments to " + verb};
    };
    Script_Command c;
    if (verb == "press") {
        arguments(1, 1);
        const auto key = Key_Code(words[1]);
        if (!key) throw Script_Error{"unknown key " + Quoted(words[1])};
        c.verb = Script_Verb::Press;
        c.key = *key;
    } else if (verb == "tick" || verb == "blink") {
        arguments(0, 1);
        c.verb = verb == "tick" ? Script_Verb::Tick : Script_Verb::Blink;
        c.count = Count(words, 1, 1, verb == "tick" ? MAX_TICK_SECONDS : MAX_BLINK_PERIODS);
    } else if (verb == "show" || verb == "state" || verb == "quit") {
        arguments(0, 0);
        c.verb = verb == "show" ? Script_Verb::Show : verb == "state" ? Script_Verb::State : Script_Verb::Quit;
    } else if (verb == "png") {
        arguments(1, 2);
        if (words.size() == 3 && words[2] != "display") throw Script_Error{"unknown part " + Quoted(words[2])};
        c.verb = Script_Verb::Png;
        c.text = words[1];
        c.displayOnly = words.size() == 3;
    } else {
        throw Script_Error{"unknown command " + Quoted(verb)};
    }
    return c;
}

std::string Script_Line(const Script_Command& c) {
    switch (c.verb) {
        case Script_Verb::Press: return "press " + Key_Name(c.key);
        // A count of 1 is what tick and blink mean without one, and 0 is what say means, so
        // leaving it out parses back to the same command.
        case Script_Verb::Tick: return c.count == 1 ? "tick" : "tick " + std::to_string(c.count);
        case Script_Verb::Blink: return c.count == 1 ? "blink" : "blink " + std::to_string(c.count);
        case Script_Verb::Show: return "show";
        case Script_Verb::State: return "state";
        case Script_Verb::Png: return "png " + c.text + (c.displayOnly ? " display" : "");
        case Script_Verb::Say: return "say \"" + c.text + "\"" + (c.count ? " " + std::to_string(c.count) : "");
        case Script_Verb::Quit: return "quit";
    }
    return {};
}

}  // namespace m47
