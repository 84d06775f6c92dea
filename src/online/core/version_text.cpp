/*
 * Text helpers for the update check: cutting a version before its third dot, putting slashes into
 * a six-digit date, and making server text showable by replacing characters that are not readable
 * text.
 */
#include "online/core/version_text.h"

#include "appcore/text_bytes.h"

namespace quorva {

std::string VersionPrefix(std::string_view version) {
    int dots = 0;
    for (size_t i = 0; i < version.size(); ++i) {
        // Every "." is counted and the cut comes at the third; "1.2.3" has only two and comes back
        // whole.
        if (version[i] == '.' && ++dots == 3) return std::string(version.substr(0, i));
    }
    return std::string(version);
}

std::string DateWithSlashes(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 2);
    for (size_t i = 0; i < digits.size(); ++i) {
        out.push_back(digits[i]);
        // For "240131", a "/" follows indexes 1 and 3, and index 5 is the last, giving "24/01/31".
        if (i % 2 == 1 && i != 5) out.push_back('/');
    }
    return out;
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsText(char32_t c) {
    // Tab, CR and LF are below 0x20, so they are replaced too.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;  // control characters
    // Marks that turn or embed the direction of writing (the text would read otherwise).
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
        c == 0x200F || c == 0x061C)
        return false;
    return true;
}

}  // namespace

std::string ReadableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const size_t length = DecodeUtf8(text, 0, &code);
        // An invalid sequence costs one byte and one replacement, so each bad byte gets its own
        // and decoding resumes at the next byte.
        if (length == 0) {
            out += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        // Accepted characters keep their original bytes, so ordinary text is copied unchanged.
        if (IsText(code))
            out += text.substr(0, length);
        else
            out += kReplacement;
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace quorva
