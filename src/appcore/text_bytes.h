// Text as bytes: well-formed UTF-8 sequences and HTML escaping, for the writers of JSON,
// reports, settings values and page or notice markup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorva {

// Length of the well-formed UTF-8 sequence starting at s[i]: 1 for an ASCII byte, 2 to 4 for
// a multi-byte character, 0 when the bytes there are not one (a stray continuation byte, an
// over-long form, a surrogate, a code point past U+10FFFF or a sequence cut short).
size_t Utf8SequenceLength(std::string_view s, size_t i);
// The same, and the sequence's code point in *code (left alone when the length is 0).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t* code);

// The text with &, <, >, " and ' as character references, safe inside HTML and Qt's rich text.
std::string EscapeHtml(std::string_view text);

}  // namespace quorva
