/*
 * Converts text between Windows-1252 and UTF-8 and shapes it for terminals, messages and captions.
 * Utf8_Sequence is the one decoder: the conversion to Windows-1252 and Printable both step through
 * their input with it, and take a single byte when it reports 0, so malformed text still moves
 * them on. CP1252_HIGH serves both directions, indexed by byte one way and searched by code point
 * the other. No state is kept between calls.
 */
#include "shell/text.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>

namespace m47 {

namespace {

// Code points of the bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are the longest form written, so c must lie below 0x10000; bytes, table entries and
// U+FFFD all do. 0xB0 becomes C2 B0.
void Append_Utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UTF-8 sequence at text[i]: its length, with its code point in c; 0 when the byte
// there does not begin a well-formed sequence (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a code point beyond U+10FFFF).
std::size_t Utf8_Sequence(std::string_view text, std::size_t i, char32_t& c) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // The length is checked before the continuation bytes are read, so a sequence cut short at the
    // end is not read past the text.
    if (length == 0 || i + length > text.size()) return 0;
    c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    // SMALLEST is indexed by length and catches overlong forms: C0 80 decodes to 0, below the 0x80
    // that two bytes must reach. By then c has been written, so callers must test the length
    // before they trust c.
    if (c < SMALLEST[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
    return length;
}

// C0 (the tab among them), DEL and C1.
bool Is_Control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::string Windows1252_To_Utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char ch : text) {
        const auto b = static_cast<std::uint8_t>(ch);
        char32_t c = b;
        if (b >= 0x80 && b < 0xA0) {
            c = CP1252_HIGH[b - 0x80];
            if (c == 0) c = 0xFFFD;
        }
        Append_Utf8(out, c);
    }
    return out;
}

namespace {

// With drawable false, C0 controls and DEL pass through as they are; C1 controls become '?' either
// way, since the table has no entry for them.
std::string To_Windows1252(std::string_view text, bool drawable) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8_Sequence(text, i, c);
        i += length == 0 ? 1 : length;
        if (length == 0 || (drawable && Is_Control(c))) {
            // The length test matters for the tab: the overlong C0 89 leaves c at 9 yet is
            // malformed, and gives '?', not a space.
            out += c == U'\t' && length != 0 ? ' ' : '?';
        } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
        } else {
            char mapped = '?';
            for (int k = 0; k < 32; ++k) {
                // The position in the table gives the byte back: U+20AC stands at 0, so it becomes
                // 0x80.
                if (CP1252_HIGH[k] != 0 && CP1252_HIGH[k] == c) mapped = static_cast<char>(0x80 + k);
            }
            out += mapped;
        }
    }
    return out;
}

}  // namespace

std::string Utf8_To_Windows1252(std::string_view text) { return To_Windows1252(text, false); }

std::string Utf8_To_Drawable(std::string_view text) { return To_Windows1252(text, true); }

std::string Printable(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8_Sequence(text, i, c);
        const std::size_t taken = length == 0 ? 1 : length;
        if (length == 0 || (Is_Control(c) && c != U'\t')) {
            // Escapes are per byte, not per character: U+009B, stored as C2 9B, comes out as
            // "\xc2\x9b".
            for (std::size_t k = i; k < i + taken; ++k) {
                const auto b = static_cast<std::uint8_t>(text[k]);
                out += "\\x";
                out += HEX[b >> 4];
                out += HEX[b & 0xF];
            }
        } else {
            out.append(text.substr(i, taken));
        }
        i += taken;
    }
    return out;
}

std::string Quoted(std::string_view word) {
    std::string q = "'";
    // Without the unsigned cast, bytes from 0x80 up would count as negative where char is signed,
    // and turn into '?'.
    for (const char c : word.substr(0, QUOTE_LIMIT)) q += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    q += "'";
    // The dots go inside the closing quote and the count after it. The count is the whole word's
    // length: 50 bytes give 40 of them, "...'" and " (50 bytes)".
    if (word.size() > QUOTE_LIMIT) q.insert(q.size() - 1, "...") += " (" + std::to_string(word.size()) + " bytes)";
    return q;
}

// columns must be at least 1, or the cutting loop would not shorten the word. Empty text gives one
// empty line, unless most is 0.
std::vector<std::string> Wrap_Words(const std::string& text, std::size_t columns, std::size_t most) {
    std::vector<std::string> lines(1);
    std::size_t at = 0;
    // Stops once a line beyond the limit has been begun; the resize below drops it.
    while (at < text.size() && lines.size() <= most) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // The 1 is the joining space: at 10 columns "hello" and "world" need 11, so the second
        // starts a new line.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > columns) lines.emplace_back();
        while (word.size() > columns) {
            // The line is empty here, because a word this long has just forced a new one, so
            // assigning loses nothing. At 10 columns a word of 25 gives 10, 10 and 5, and the next
            // word may join the 5.
            lines.back() = word.substr(0, columns);
            word.erase(0, columns);
            lines.emplace_back();
        }
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
    }
    if (lines.size() > most) lines.resize(most);
    return lines;
}

}  // namespace m47
