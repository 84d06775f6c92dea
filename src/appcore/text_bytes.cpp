/*
 * Decodes one UTF-8 sequence at a byte offset, giving its length (0 when the bytes there are not
 * well-formed) and its code point, and escapes the five HTML-special characters byte by byte.
 * Utf8SequenceLength is DecodeUtf8 with a discarded code point.
 */
#include "appcore/text_bytes.h"

namespace quorva {

size_t Utf8SequenceLength(std::string_view s, size_t i) {
    char32_t code = 0;
    return DecodeUtf8(s, i, &code);
}

size_t DecodeUtf8(std::string_view s, size_t i, char32_t* code) {
    if (i >= s.size()) return 0;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        *code = c;
        return 1;
    }
    size_t n = 0;
    char32_t cp = 0;
    // Leaving out lead bytes C0 and C1 rejects the two-byte over-long forms here.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // E0 80 80 builds 0, which is below 0x800 and so over-long. ED A0 80 builds 0xD800, a
    // surrogate. F4 90 80 80 builds 0x110000.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    *code = cp;
    return n;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Bytes of multi-byte sequences never match a case, so they are copied unchanged.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace quorva
