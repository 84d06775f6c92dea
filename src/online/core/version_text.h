// Version and date texts of the update check.
#pragma once

#include <string>
#include <string_view>

namespace quorva {

// The text up to (not including) its third "."; the whole text when it has fewer.
// "92.0.902.49" gives "92.0.902".
std::string VersionPrefix(std::string_view version);

// A "/" after the characters at the odd positions 1, 3, 7, 9, ... (counted from 0), never
// after position 5: "240131" gives "24/01/31".
std::string DateWithSlashes(std::string_view digits);

// A server's text as the notice may show it: valid UTF-8 in which every character that is
// not text to be read (a control character, a byte that is not part of a whole UTF-8
// character, a mark that turns the direction of writing) is U+FFFD, the replacement
// character. Ordinary text comes back unchanged.
std::string ReadableText(std::string_view text);

}  // namespace quorva
