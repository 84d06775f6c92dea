#include "online/core/version_text.h"

namespace quorva {

std::string VersionPrefix(std::string_view version) {
    int dots = 0;
    for (size_t i = 0; i < version.size(); ++i) {
        if (version[i] == '.' && ++dots == 3) return std::string(version.substr(0, i));
    }
    return std::string(version);
}

std::string DateWithSlashes(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 2);
    for (size_t i = 0; i < digits.size(); ++i) {
        out.push_back(digits[i]);
        if (i % 2 == 1 && i != 5) out.push_back('/');
    }
    return out;
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 character at the start of text and its code point; 0 when the
// bytes there are not a whole, shortest-form character.
size_t Utf8Character(std::string_view text, char32_t* code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = c << 6 | (byte(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return length;
}

bool IsText(char32_t c) {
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
        const size_t length = Utf8Character(text, &code);
        if (length == 0) {
            out += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        if (IsText(code))
            out += text.substr(0, length);
        else
            out += kReplacement;
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace quorva
