/*
 * Reads one line of script text into a Script_Command and writes a command back as such a line;
 * running it is left to others. Parse_Script_Line first looks for the verbs whose quoted text may
 * hold '#' and hands them the uncut rest of the line. Other lines lose their comment, are split
 * into words and are read verb by verb. Key names, channels, presets, counts and process values
 * are tested while reading, and a bad one leaves as a thrown Script_Error, so the caller never
 * gets a half-filled command. Nothing is kept from one line to the next.
 */
#include "lesson/script_language.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "panel/keys.h"

namespace m47 {

namespace {

struct Named_Key {
    const char* name;
    int code;
};

// Read both ways: Key_Code finds the code of a name, Key_Name the name of a code, so a key added
// here is known to both.
constexpr Named_Key KEYS[] = {
    {"MEASURE", KEY_MEASURE}, {"SETPOINT", KEY_SETPOINT}, {"RELAYS", KEY_RELAYS}, {"OUTPUTS", KEY_OUTPUTS},
    {"CALIBRATE", KEY_CALIBRATE}, {"MENUS", KEY_MENUS}, {"UP", KEY_UP}, {"RIGHT", KEY_RIGHT},
    {"DOWN", KEY_DOWN}, {"LEFT", KEY_LEFT}, {"OK", KEY_OK},
};

// Names are compared exactly, so "up" is not UP. A word that is no name must be a whole number
// from 0 to 65535: 65535 passes, while 65536, -1 and "12x" give nothing, which press reports as an
// unknown key.
std::optional<int> Key_Code(const std::string& name) {
    for (const Named_Key& k : KEYS) {
        if (name == k.name) return k.code;
    }
    const auto code = Parse_Number<int>(name);
    if (code && *code >= 0 && *code <= 65535) return code;
    return std::nullopt;
}

// The words between blanks (the C locale's white space), as a stream reads them; split by
// hand, since a string stream would bring the whole of iostreams into the web page.
std::vector<std::string> Words(std::string_view text) {
    constexpr std::string_view BLANKS = " \t\n\v\f\r";
    std::vector<std::string> words;
    std::size_t at = text.find_first_not_of(BLANKS);
    // `at` stands on a word's first character or is npos, so a run of blanks gives no empty word.
    // In " tick  5" it goes from 1 to 7 to npos, and the words are tick and 5.
    while (at != std::string_view::npos) {
        const std::size_t end = text.find_first_of(BLANKS, at);
        words.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : text.find_first_not_of(BLANKS, end);
    }
    return words;
}

// The count of a tick, blink or say: `absent` when none is given, at most `most`.
std::int64_t Count(const std::vector<std::string>& words, std::size_t at, std::int64_t absent, std::int64_t most) {
    if (words.size() <= at) return absent;
    const std::string& word = words[at];
    // Testing for digits first keeps a sign out and leaves overflow as the one way Parse_Number
    // can fail. A number too long for 64 bits therefore gets the same message as one above `most`,
    // while -5 is a bad count.
    if (!Is_Decimal(word)) throw Script_Error{"bad count " + Quoted(word)};
    const auto n = Parse_Number<std::int64_t>(word);
    if (!n || *n > most) {
        throw Script_Error{words[0] + " count " + Quoted(word) + " above the limit of " + std::to_string(most)};
    }
    return *n;
}

// say "TEXT" [SECONDS]: the text runs from the first quote to the last one on the line, so
// that it may hold quotes and '#'; a comment may follow the closing quote.
Script_Command Parse_Say(std::string_view rest) {
    const std::size_t open = rest.find('"');
    if (open == std::string_view::npos || rest.find_first_not_of(" \t") != open) {
        throw Script_Error{"say needs its text in double quotes"};
    }
    std::string_view after = rest.substr(open + 1);
    // The search runs backwards, so `say "valve #2 open" 5 # slow` gives the text valve #2 open.
    // The tail is then cut at its own '#', which leaves 5 as the seconds.
    const std::size_t close = after.rfind('"');
    if (close == std::string_view::npos) throw Script_Error{"say's text has no closing quote"};
    Script_Command c;
    c.verb = Script_Verb::Say;
    c.text = std::string(after.substr(0, close));
    std::string_view tail = after.substr(close + 1);
    tail = tail.substr(0, tail.find('#'));
    auto words = Words(tail);
    // Count takes the verb for its messages from words[0] and the number from index 1, so the tail
    // is given the shape of an ordinary line.
    words.insert(words.begin(), "say");
    if (words.size() > 2) throw Script_Error{"wrong number of arguments to say"};
    c.count = Count(words, 1, 0, MAX_SAY_SECONDS);
    return c;
}

// The text between the first quote of `rest` (which only spaces may precede) and the
// closing quote: the next one, or with `toLast` the line's last. `after` is set past it.
std::string Quoted_Text(std::string_view rest, const std::string& verb, bool toLast, std::size_t& after) {
    const std::size_t open = rest.find('"');
    if (open == std::string_view::npos || rest.find_first_not_of(" \t") != open) {
        throw Script_Error{verb + " needs its text in double quotes"};
    }
    const std::size_t close = toLast ? rest.rfind('"') : rest.find('"', open + 1);
    // With `toLast` a lone quote is found again as its own closing quote, hence the test for close
    // == open; the forward search gives npos instead. An empty text ("") passes, since its closing
    // quote is at open + 1.
    if (close == std::string_view::npos || close == open) throw Script_Error{verb + "'s text has no closing quote"};
    after = close + 1;
    return std::string(rest.substr(open + 1, close - open - 1));
}

// '\r' counts as blank, so a line that ends in CR LF has nothing left over after its last
// argument.
bool Only_Comment(std::string_view rest) {
    const std::size_t at = rest.find_first_not_of(" \t\r");
    return at == std::string_view::npos || rest[at] == '#';
}

// expect CHECK, goal "TEXT" CHECK..., hint "TEXT": read before comments are cut, since a
// quoted text may hold '#'.
Script_Command Parse_Quoted_Verb(const std::string& verb, std::string_view rest) {
    Script_Command c;
    std::size_t at = 0;
    if (verb == "hint") {
        c.verb = Script_Verb::Hint;
        // Only a comment may follow a hint, so its text may run to the last quote and hold quotes
        // itself.
        c.text = Quoted_Text(rest, verb, true, at);
        if (!Only_Comment(rest.substr(at))) throw Script_Error{"wrong number of arguments to hint"};
        return c;
    }
    if (verb == "goal") {
        c.verb = Script_Verb::Goal;
        // A goal's text ends at the next quote, because its checks can have quotes of their own:
        // in `goal "Warm" display "25"` a search for the last quote would swallow the check.
        c.text = Quoted_Text(rest, verb, false, at);
        rest = rest.substr(at);
        // `used` counts from the start of the text just handed over, so `rest` is cut by it before
        // the next turn. A blank or comment-only remainder ends the list.
        while (!Only_Comment(rest)) {
            auto [check, used] = Parse_Script_Check(rest);
            c.checks.push_back(std::move(check));
            rest = rest.substr(used);
        }
        if (c.checks.empty()) throw Script_Error{"goal needs a check (display or state) after its text"};
        return c;
    }
    c.verb = Script_Verb::Expect;
    auto [check, used] = Parse_Script_Check(rest);
    if (!Only_Comment(rest.substr(used))) throw Script_Error{"expect takes one check"};
    c.checks.push_back(std::move(check));
    return c;
}

int Channel(const std::string& word) {
    if (word == "A") return 0;
    if (word == "B") return 1;
    throw Script_Error{"unknown channel " + Quoted(word) + " (A or B)"};
}

// A process number of the kind, or the reason it is refused.
double Value(const std::string& word, const Process_Number_Kind& kind) {
    const Typed_Number n = Read_Process_Number(word, kind);
    if (!n.value) throw Script_Error{n.refusal};
    return *n.value;
}

// process A|B resistivity|conductivity|temperature VALUE [ramp SECONDS], process A|B preset NAME
Script_Command Parse_Process(const std::vector<std::string>& words) {
    // The verb is counted: 4 words for a preset or a plain value, 6 with a ramp. Five pass this
    // first bound and are refused below, once the form is known.
    if (words.size() < 4 || words.size() > 6) throw Script_Error{"wrong number of arguments to process"};
    Script_Command c;
    c.channel = Channel(words[1]);
    const std::string& what = words[2];
    if (what == "preset") {
        if (words.size() != 4) throw Script_Error{"wrong number of arguments to process preset"};
        // Looking the preset up now makes a misspelt name fail with the list of valid ones. The
        // command carries only the name, which the session hands to the instrument when it runs.
        if (Find_Process_Preset(words[3]) == nullptr) {
            std::string names;
            for (const Process_Preset& p : Process_Presets()) names += (names.empty() ? "" : ", ") + std::string(p.name);
            throw Script_Error{"unknown preset " + Quoted(words[3]) + " (" + names + ")"};
        }
        c.verb = Script_Verb::Preset;
        c.text = words[3];
        return c;
    }
    const std::optional<Process_Quantity> q = Find_Process_Quantity(what);
    if (!q) {
        throw Script_Error{"unknown process value " + Quoted(what) + " (resistivity, conductivity, temperature, preset)"};
    }
    if (words.size() != 4 && words.size() != 6) throw Script_Error{"wrong number of arguments to process " + what};
    c.verb = Script_Verb::Process;
    c.quantity = *q;
    // The accepted range belongs to the quantity, so that must be settled before the number is
    // read.
    c.value = Value(words[3], Process_Quantity_Number(*q));
    if (words.size() == 6) {
        if (words[4] != "ramp") throw Script_Error{"expected ramp SECONDS, not " + Quoted(words[4])};
        c.rampSeconds = Value(words[5], Process_Ramp_Number());
    }
    return c;
}

std::string Number_Text(double v) { return Shortest_Decimal(v); }

}  // namespace

// The reverse of Key_Code: a code outside the table becomes digits, which Key_Code reads back for
// 0 to 65535.
std::string Key_Name(int key) {
    for (const Named_Key& k : KEYS) {
        if (key == k.code) return k.name;
    }
    return std::to_string(key);
}

std::optional<Script_Command> Parse_Script_Line(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return std::nullopt;
    const std::string_view body = line.substr(start);
    // The character after the verb is tested so that a longer word such as "saying" is not taken
    // for say. A bare "say" still goes to Parse_Say, which refuses it for its missing text.
    if (body.substr(0, 3) == "say" && (body.size() == 3 || body[3] == ' ' || body[3] == '\t' || body[3] == '"')) {
        return Parse_Say(body.substr(3));
    }
    for (const char* quoted : {"expect", "goal", "hint"}) {
        const std::size_t n = std::char_traits<char>::length(quoted);
        if (body.substr(0, n) == quoted && (body.size() == n || body[n] == ' ' || body[n] == '\t' || body[n] == '"')) {
            return Parse_Quoted_Verb(quoted, body.substr(n));
        }
    }
    // From here on '#' ends the line wherever it stands, so the file name of a png or log can hold
    // neither '#' nor a blank. A line with only a comment leaves no words and counts as blank.
    const auto words = Words(line.substr(0, line.find('#')));
    if (words.empty()) return std::nullopt;
    const std::string& verb = words[0];
    // `words` includes the verb, hence the minus one; it is not empty here, so the unsigned
    // subtraction cannot wrap.
    const auto arguments = [&](std::size_t lo, std::size_t hi) {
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
        // No number means 1, and "tick 0" is accepted and advances nothing. The two limits are the
        // same span of time, blink's being tick's in blink periods.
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
    } else if (verb == "process") {
        return Parse_Process(words);
    } else if (verb == "fault") {
        arguments(2, 2);
        c.verb = Script_Verb::Fault;
        c.channel = Channel(words[1]);
        if (!Parse_Process_Fault(words[2], c.fault)) {
            throw Script_Error{"unknown fault " + Quoted(words[2]) + " (open, short, temperature, none)"};
        }
    } else if (verb == "limit") {
        arguments(1, 1);
        c.verb = Script_Verb::Limit;
        // Count knows only an upper limit, so 0 gets through it and is refused separately.
        c.count = Count(words, 1, 0, MAX_LIMIT_SECONDS);
        if (c.count == 0) throw Script_Error{"limit needs a time of at least 1 second"};
    } else if (verb == "log") {
        arguments(1, 1);
        c.verb = Script_Verb::Log;
        // The word off is taken before any file name, and `text` then stays empty.
        c.logOff = words[1] == "off";
        if (!c.logOff) c.text = words[1];
    } else {
        throw Script_Error{"unknown command " + Quoted(verb)};
    }
    return c;
}

// Values that match what the parser assumes are left out: a count of 1 gives a bare "tick". An
// Expect command must hold a check, since front() on an empty vector is undefined; the parser puts
// one in.
std::string Script_Line(const Script_Command& c) {
    switch (c.verb) {
        case Script_Verb::Press: return "press " + Key_Name(c.key);
        case Script_Verb::Tick: return c.count == 1 ? "tick" : "tick " + std::to_string(c.count);
        case Script_Verb::Blink: return c.count == 1 ? "blink" : "blink " + std::to_string(c.count);
        case Script_Verb::Show: return "show";
        case Script_Verb::State: return "state";
        case Script_Verb::Png: return "png " + c.text + (c.displayOnly ? " display" : "");
        // Quotes inside the text need no escape, because the parser runs to the last quote: he
        // said "hi" is written as `say "he said "hi""` and comes back whole.
        case Script_Verb::Say: return "say \"" + c.text + "\"" + (c.count ? " " + std::to_string(c.count) : "");
        case Script_Verb::Quit: return "quit";
        case Script_Verb::Process: {
            std::string line = std::string("process ") + (c.channel == 0 ? "A " : "B ") +
                               std::string(Process_Quantity_Number(c.quantity).name) + " " + Number_Text(c.value);
            if (c.rampSeconds > 0.0) line += " ramp " + Number_Text(c.rampSeconds);
            return line;
        }
        case Script_Verb::Preset: return std::string("process ") + (c.channel == 0 ? "A" : "B") + " preset " + c.text;
        case Script_Verb::Fault:
            return std::string("fault ") + (c.channel == 0 ? "A " : "B ") + std::string(Process_Fault_Name(c.fault));
        case Script_Verb::Log: return c.logOff ? "log off" : "log " + c.text;
        case Script_Verb::Expect: return "expect " + Script_Check_Text(c.checks.front());
        case Script_Verb::Goal: {
            std::string line = "goal \"" + c.text + "\"";
            // The order is kept because a display check's expression runs to the line's last quote
            // and so has to stay at the end.
            for (const Script_Check& check : c.checks) {
                line += ' ';
                line += Script_Check_Text(check);
            }
            return line;
        }
        case Script_Verb::Hint: return "hint \"" + c.text + "\"";
        case Script_Verb::Limit: return "limit " + std::to_string(c.count);
    }
    return {};
}

}  // namespace m47
