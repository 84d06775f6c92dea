// The two recording-name patterns, matched against the whole name:
//   any camera:
//   [APT_]{1,1}[GM_]{1,1}[ORT_]{1,1}[S_]{1,1}-[0-9]{6,6}-[0-9]{6,6}-[0-9]{6,6}[SM]{1,1}\.MOV
//   main camera: the same with [M]{1,1} for the camera letter.
// A name is a recording's only when it is exactly such a name: nothing before or after it,
// and a real '.' before "MOV" (so no name with a comma, a quote or a formula is taken for a
// recording). The std::regex match is the reference; the hand-written matcher answers
// exactly as it does (proved by the test suite) and serves the scans, which test every file
// of a card several times.
#pragma once

#include <string_view>

namespace quorva {

enum class NamePattern { kAnyCamera, kMainCamera };

const char* NamePatternText(NamePattern pattern);

// std::regex_match of the pattern (ECMAScript).
bool MatchNamePatternRegex(std::string_view name, NamePattern pattern);
// The same answer without the regex engine.
bool MatchNamePattern(std::string_view name, NamePattern pattern);

}  // namespace quorva
