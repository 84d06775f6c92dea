// The hand-written name matcher must answer exactly as std::regex with the two patterns,
// matched against the whole name.
#include "recordings/name_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quorva {
namespace {

// Compares the hand-written matcher with the regex one for both patterns; ASSERT_EQ returns at the
// first difference, and the message gives the size because control bytes in the name do not print.
void ExpectSameAsRegex(const std::string& name) {
    for (NamePattern p : {NamePattern::kAnyCamera, NamePattern::kMainCamera}) {
        ASSERT_EQ(MatchNamePattern(name, p), MatchNamePatternRegex(name, p))
            << "pattern " << NamePatternText(p) << " name [" << name << "] size " << name.size();
    }
}

// A name the main-camera pattern accepts: four leading characters, date, time, the six-digit
// number at 19..24, the camera letter at 25, '.' at 26 and the extension at 27..29, 30 characters
// in all.
const std::string kValid = "AG__-240131-083015-000123M.MOV";

// 3 prefixes × 30 positions × 256 bytes gives 23,040 names, each checked against both patterns;
// the prefixes move the valid text off position 0, so a matcher that searched inside the name
// would answer differently from whole-name matching.
TEST(NamePatternTest, EveryByteAtEveryPositionOfAName) {
    // Every position of the name (and of names shifted by a prefix) takes every byte value.
    for (const std::string& prefix : {std::string(), std::string("x"), std::string("A___-")}) {
        for (size_t k = 0; k < kValid.size(); ++k) {
            for (int b = 0; b < 256; ++b) {
                std::string name = prefix + kValid;
                // Where char is signed the cast wraps 128..255 to negative values, so bytes above
                // ASCII are covered too.
                name[prefix.size() + k] = static_cast<char>(b);
                ExpectSameAsRegex(name);
            }
        }
    }
}

// The 16 characters ('M' appears twice) give 16^4 = 65,536 combinations, placed first over the
// four leading characters and then over the last digit, camera letter, '.' and first extension
// letter.
TEST(NamePatternTest, EveryPairOfClassCharactersAndWildcard) {
    // Positions 0..3 and 25..26 over the characters that matter, all combinations.
    const std::string chars = "APT_GMORS-0M.\n\rx";
    for (char a : chars)
        for (char b : chars)
            for (char c : chars)
                for (char d : chars) {
                    std::string name = kValid;
                    name[0] = a;
                    name[1] = b;
                    name[2] = c;
                    name[3] = d;
                    ExpectSameAsRegex(name);
                    name = kValid;
                    name[25] = a;
                    name[26] = b;
                    name[24] = c;
                    name[27] = d;
                    ExpectSameAsRegex(name);
                }
}

TEST(NamePatternTest, RandomStringsOverTheGrammarsAlphabet) {
    // A fixed seed draws the same strings on every run, so a failure repeats.
    std::mt19937 rng(20240131);
    const std::string alphabet = "APT_GMORS-0123456789.MOVmov\n\r\t \xE3\x81\x82\xFF";
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    // Lengths 0..75 include the empty name and names longer than two valid ones (60).
    std::uniform_int_distribution<int> length(0, 75);
    for (int i = 0; i < 20000; ++i) {
        std::string s(static_cast<size_t>(length(rng)), ' ');
        for (char& c : s)
            c = alphabet[pick(rng)];
        ExpectSameAsRegex(s);
    }
    // Mutations of valid names: replaced, inserted and deleted characters, repeats.
    std::uniform_int_distribution<int> edits(1, 3);
    for (int i = 0; i < 20000; ++i) {
        // All three starting names are at least 30 long and at most three characters are deleted,
        // so s never becomes empty and the range of at below stays valid.
        std::string s = (i % 3 == 0) ? kValid + kValid : (i % 3 == 1 ? "xx" + kValid : kValid);
        // Every fifth name starts with camera letter 'S', on which the two patterns disagree
        // before any edit.
        if (i % 5 == 0) s[25] = 'S';
        for (int e = edits(rng); e > 0; --e) {
            std::uniform_int_distribution<size_t> at(0, s.size() - 1);
            const size_t p = at(rng);
            switch (rng() % 3) {
                case 0:
                    s[p] = alphabet[pick(rng)];
                    break;
                case 1:
                    // p is at most size - 1, so insertions never append after the last character.
                    s.insert(s.begin() + static_cast<std::ptrdiff_t>(p), alphabet[pick(rng)]);
                    break;
                default:
                    s.erase(p, 1);
            }
        }
        ExpectSameAsRegex(s);
    }
}

// Each case is checked against both matchers separately, so a wrong answer they share still fails.
TEST(NamePatternTest, KnownAnswers) {
    struct Case {
        std::string name;
        NamePattern pattern;
        bool match;
    } cases[] = {
        {kValid, NamePattern::kMainCamera, true},
        {"AG__-240131-083015-000123S.MOV", NamePattern::kAnyCamera, true},
        {"AG__-240131-083015-000123S.MOV", NamePattern::kMainCamera, false},
        {"AG__-240131-083015-000123M.mov", NamePattern::kAnyCamera, false},
        {"AG__-240131-083015-00012M.MOV", NamePattern::kAnyCamera, false},
        // The whole name, and a real '.': nothing around a recording's name makes one.
        {"AG__-240131-083015-000123MxMOV", NamePattern::kMainCamera, false},
        {"AG__-240131-083015-000123M,MOV", NamePattern::kAnyCamera, false},
        {"copy of AG__-240131-083015-000123M.MOV.bak", NamePattern::kMainCamera, false},
        {"AG__-240131-083015-000123M.MOV ", NamePattern::kAnyCamera, false},
        {"=1T1-HYPERLINK(\"http://x/\"),A__S-240131-083015-000123M.MOV", NamePattern::kAnyCamera,
         false},
        {"=cmd|' /C calc'!A0,AG__-240131-083015-000123M.MOV", NamePattern::kMainCamera, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchNamePattern(c.name, c.pattern), c.match) << c.name;
        EXPECT_EQ(MatchNamePatternRegex(c.name, c.pattern), c.match) << c.name;
    }
}

}  // namespace
}  // namespace quorva
