/*
 * The work takes two passes. The first drops tags, putting a space where each stood, and decodes
 * the known character references to UTF-8. The second walks that UTF-8: it drops broken bytes and
 * control characters, folds white space and stops at kAttributionCharacters code points. A space
 * left at the end is trimmed.
 */
#include "map/core/attribution_text.h"

#include <cstdint>

namespace quorva {

namespace {

// Code points come from Reference (at most 0x10FFFF, never a surrogate) or from single ASCII
// bytes.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character of a reference between '&' and ';' (the name without them), or 0.
uint32_t Reference(std::string_view name) {
    if (name == "amp") return '&';
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    // A no-break space becomes a plain space, so the second pass folds it with other white space.
    if (name == "nbsp") return ' ';
    if (name == "copy") return 0xA9;
    // A numeric name is at most 9 characters, for example "#x10FFFF" or "#1114111". "#x41" gives
    // 'A'.
    if (name.size() < 2 || name[0] != '#' || name.size() > 9) return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    uint32_t value = 0;
    for (size_t i = hex ? 2 : 1; i < name.size(); ++i) {
        const char c = name[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // Any non-digit refuses the reference. "#x" and "#0" give 0, which also means it is not a
        // reference, and the '&' then stays as text.
        if (digit < 0) return 0;
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
    }
    // Values past Unicode and surrogate halves have no UTF-8 form, so they are refused.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return value;
}

bool IsControl(uint32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

}  // namespace

std::string AttributionPlainText(std::string_view html) {
    // First the text without tags and with references decoded, as code points.
    std::string text;
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i);
            if (end == std::string_view::npos) break;  // an unfinished tag ends the text
            i = end + 1;
            // The space keeps words apart, so "a<br>b" gives "a b".
            text += ' ';
            continue;
        }
        if (c == '&') {
            const size_t end = html.find(';', i);
            // A ';' more than 10 bytes away is not taken as ending a reference, so the '&' is
            // copied as it stands.
            if (end != std::string_view::npos && end - i <= 10) {
                if (const uint32_t code = Reference(html.substr(i + 1, end - i - 1))) {
                    AppendUtf8(text, code);
                    i = end + 1;
                    continue;
                }
            }
        }
        text += c;
        ++i;
    }
    // Then control characters out, white space folded, and the length cut.
    std::string out;
    size_t characters = 0;
    bool space = true;  // no space at the start
    for (size_t i = 0; i < text.size() && characters < kAttributionCharacters;) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
        // A sequence cut off at the end of the text ends the output.
        if (i + length > text.size()) break;
        // A lone continuation byte (0x80 to 0xBF) counts as length 1 and is invalid, so it is
        // dropped.
        bool valid = lead < 0x80 || length > 1;
        for (size_t k = 1; k < length; ++k)
            valid = valid && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            ++i;  // a stray byte of a broken character is dropped
            continue;
        }
        uint32_t code = lead;
        if (length == 2) code = ((lead & 0x1F) << 6) | (text[i + 1] & 0x3F);
        if (length == 3)
            code = ((lead & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
        if (length == 4)
            code = ((lead & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) |
                   ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
        const bool white = code == ' ' || code == '\t' || code == '\n' || code == '\r';
        if (white) {
            if (!space) {
                out += ' ';
                ++characters;
            }
            space = true;
        } else if (!IsControl(code)) {
            out.append(text, i, length);
            ++characters;
            space = false;
        }
        i += length;
    }
    // A folded space counted toward the limit, so a text cut right after a space can come out one
    // character shorter.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

}  // namespace quorva
