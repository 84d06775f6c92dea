/*
 * Tests a file name against the two recording-name patterns in two ways that must agree:
 * std::regex objects built once on first use, and a hand matcher that looks each byte up in a
 * compile-time class table. MatchNamePattern checks the length before calling MatchesWhole, so the
 * matcher can read fixed positions 0 to 29 without bounds checks.
 */
#include "recordings/name_pattern.h"

#include <array>
#include <cstdint>
#include <regex>

namespace quorva {

namespace {

constexpr const char* kAnyCameraPattern =
    "[APT_]{1,1}[GM_]{1,1}[ORT_]{1,1}[S_]{1,1}-[0-9]{6,6}-[0-9]{6,6}-[0-9]{6,6}[SM]{1,1}\\.MOV";
constexpr const char* kMainCameraPattern =
    "[APT_]{1,1}[GM_]{1,1}[ORT_]{1,1}[S_]{1,1}-[0-9]{6,6}-[0-9]{6,6}-[0-9]{6,6}[M]{1,1}\\.MOV";

// 4 letters, '-', 6 digits, '-', 6 digits, '-', 6 digits, the camera letter and ".MOV":
// 4+1+6+1+6+1+6+1+4 = 30, the only length either pattern can match.
constexpr size_t kPatternLength = 30;

// The character classes of the pattern, one bit each, looked up by byte.
enum : uint8_t {
    kClassLetter = 1,
    kTriggerLetter = 2,
    kExtraLetter = 4,
    kRunLetter = 8,
    kDigit = 16
};
// Built at compile time; a byte can carry several bits, so '_' gets the four letter bits because
// it belongs to each of the first four sets.
constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> classes{};
    auto mark = [&](const char* set, uint8_t bit) {
        for (; *set; ++set)
            classes[static_cast<unsigned char>(*set)] |= bit;
    };
    mark("APT_", kClassLetter);
    mark("GM_", kTriggerLetter);
    mark("ORT_", kExtraLetter);
    mark("S_", kRunLetter);
    mark("0123456789", kDigit);
    return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

bool In(char c, uint8_t bit) {
    return (kClasses[static_cast<unsigned char>(c)] & bit) != 0;
}

// The whole name against the pattern.
bool MatchesWhole(std::string_view s, bool mainOnly) {
    // The caller has already checked that the name is kPatternLength long, so every index up to 29
    // is in range.
    const char* p = s.data();
    if (!In(p[0], kClassLetter) || !In(p[1], kTriggerLetter) || !In(p[2], kExtraLetter) ||
        !In(p[3], kRunLetter))
        return false;
    if (p[4] != '-' || p[11] != '-' || p[18] != '-') return false;
    for (int i : {5, 12, 19}) {
        for (int k = 0; k < 6; ++k) {
            if (!In(p[i + k], kDigit)) return false;
        }
    }
    // Position 25 is the camera letter: 'M' alone for the main pattern, 'M' or 'S' otherwise; the
    // ".MOV" check is case-sensitive, like the regex.
    if (mainOnly ? p[25] != 'M' : (p[25] != 'M' && p[25] != 'S')) return false;
    return p[26] == '.' && p[27] == 'M' && p[28] == 'O' && p[29] == 'V';
}

}  // namespace

const char* NamePatternText(NamePattern pattern) {
    return pattern == NamePattern::kMainCamera ? kMainCameraPattern : kAnyCameraPattern;
}

bool MatchNamePatternRegex(std::string_view name, NamePattern pattern) {
    // Function-local statics: each regex is compiled once, on the first call, and reused after
    // that.
    static const std::regex anyCamera(kAnyCameraPattern);
    static const std::regex mainCamera(kMainCameraPattern);
    return std::regex_match(name.begin(), name.end(),
                            pattern == NamePattern::kMainCamera ? mainCamera : anyCamera);
}

bool MatchNamePattern(std::string_view name, NamePattern pattern) {
    return name.size() == kPatternLength && MatchesWhole(name, pattern == NamePattern::kMainCamera);
}

}  // namespace quorva
