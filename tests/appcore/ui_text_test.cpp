/*
 * Checks the two-slot text table, slot 0 Japanese and slot 1 English. Each used English entry must
 * keep its Japanese pair's printf conversions, line breaks and trailing comma. Unused entries, and
 * ids or slots out of range, read as empty. UiTextWith puts a value in place of the first
 * placeholder. Sample Japanese entries read as they stand, and locale names and a language setting
 * choose the slot. The helpers walk the table by raw index through UiTextIn.
 */
#include "appcore/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace quorva {
namespace {

// The printf conversions of a text, in order ("%%" included).
std::vector<std::string> FormatSpecifiers(const std::string& text) {
    // Matches flags, width, precision, length modifier and conversion letter, so "%5.2f" and "%%"
    // are each one item.
    static const std::regex conversion(
        R"(%[-+ #0]*(\*|\d+)?(\.(\*|\d+))?(hh|h|ll|l|L|z|j|t)?[diouxXeEfgGaAcspn%])");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The entry of a slot by its number in the table, for walks over the whole table.
const std::string& At(int slot, int index) {
    // The raw index is cast to UiTextId, so indexes outside the table such as -1 reach UiTextIn
    // unchanged.
    return UiTextIn(slot, static_cast<UiTextId>(index));
}

size_t Count(const std::string& text, char c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

TEST(UiTextTest, EveryEnglishTextPairsWithItsJapaneseText) {
    // Entries below kUsedUiTexts are filled in both slots; from there up to kUiTextCount they read
    // empty.
    for (int i = 0; i < kUsedUiTexts; ++i) {
        const std::string& ja = At(kJapaneseSlot, i);
        const std::string& en = At(kEnglishSlot, i);
        ASSERT_FALSE(ja.empty()) << i;
        EXPECT_FALSE(en.empty()) << i;
        EXPECT_EQ(FormatSpecifiers(en), FormatSpecifiers(ja)) << i << ": " << en;
        // Callers split texts into lines and use CSV header cells as they stand.
        EXPECT_EQ(Count(en, '\n'), Count(ja, '\n')) << i << ": " << en;
        EXPECT_EQ(Count(en, '\r'), Count(ja, '\r')) << i << ": " << en;
        EXPECT_EQ(en.back() == ',', ja.back() == ',') << i << ": " << en;
    }
    for (int slot : {kJapaneseSlot, kEnglishSlot}) {
        for (int i = kUsedUiTexts; i < kUiTextCount; ++i)
            EXPECT_EQ(At(slot, i), "") << slot << " " << i;
        EXPECT_EQ(At(slot, -1), "");
        EXPECT_EQ(At(slot, kUiTextCount), "");
    }
    // A slot other than 0 or 1 yields an empty text.
    EXPECT_EQ(UiTextIn(2, UiTextId::kClose), "");
    EXPECT_EQ(UiTextIn(-1, UiTextId::kClose), "");
    // The counter's one "%d"; the version and copyright lines' one "%s".
    EXPECT_EQ(FormatSpecifiers(UiTextIn(kEnglishSlot, UiTextId::kFileCount)),
              std::vector<std::string>{"%d"});
    for (UiTextId i : {UiTextId::kVersionLine, UiTextId::kCopyrightLine})
        EXPECT_EQ(FormatSpecifiers(UiTextIn(kJapaneseSlot, i)), std::vector<std::string>{"%s"});
}

// The value is inserted as plain text in place of the first placeholder and is never run through
// printf, so "%s%d" stays as it is. A text without a placeholder gets the value appended.
TEST(UiTextTest, TheValueTakesThePlaceOfTheFirstPlaceholder) {
    ChooseLanguageSlotFor("en_US.UTF-8");
    EXPECT_EQ(UiTextWith(UiTextId::kVersionLine, "1.2.3"), "version 1.2.3");
    EXPECT_EQ(UiTextWith(UiTextId::kVersionLine, "%s%d"), "version %s%d") << "never formatted";
    EXPECT_EQ(UiTextWith(UiTextId::kOk, "!"), "OK!") << "no placeholder: added at the end";
    ChooseLanguageSlotFor("ja_JP.UTF-8");
    EXPECT_EQ(UiTextWith(UiTextId::kVersionLine, "1.2.3"), "バージョン 1.2.3");
}

TEST(UiTextTest, TextsAreReadThroughTheChosenSlot) {
    ChooseLanguageSlotFor("ja_JP.UTF-8");
    EXPECT_EQ(UiText(UiTextId::kPlay), "再生");
    EXPECT_EQ(UiText(UiTextId::kZoomModeHint),
              "拡大モードです\n\n拡大したい場所を\nクリックしてください");
    ChooseLanguageSlotFor("en_GB.UTF-8");
    EXPECT_EQ(UiText(UiTextId::kPlay), "Play");
    EXPECT_EQ(UiText(UiTextId::kFileCount), "%d files");
    // Ids outside the table read empty through the chosen slot as well.
    EXPECT_EQ(UiText(static_cast<UiTextId>(-1)), "");
    EXPECT_EQ(UiText(static_cast<UiTextId>(kUiTextCount)), "");
}

TEST(UiTextTest, JapaneseTextsStandAsQuoted) {
    // The new-version notice holds a CRLF between its two sentences, and the literal is split in
    // two only to keep the lines short.
    const std::pair<UiTextId, const char*> cases[] = {
        {UiTextId::kClose, "閉じる"},
        {UiTextId::kFileCount, "%d個"},
        {UiTextId::kSupportSuddenStart, "ドライブサポート　急加速"},
        {UiTextId::kDeleteFailed, "動画ファイルの削除に失敗しました。"},
        {UiTextId::kTooManyItems, "表示数が1500を超えています。1500項目表示します。"},
        {UiTextId::kNewVersionNotice,
         "新しいバージョンのソフトを利用できます。\r\nダウンロードする場合は下記URLをクリックしてく"
         "ださい。"},
        {UiTextId::kFontFamily, "メイリオ"},
        {UiTextId::kTriggerContinuous, "常時"},
        {UiTextId::kTriggerManual, "マニュアル"},
        {UiTextId::kTriggerImpact, "衝撃"},
        {UiTextId::kTriggerContinuousTimeLapse, "常時タイムラプス"},
        {UiTextId::kTriggerParking, "駐車"},
        {UiTextId::kTriggerParkingImpact, "駐車衝撃"},
        {UiTextId::kTriggerParkingTimeLapse, "駐車タイムラプス"},
        {UiTextId::kHideThumbnails, "ファイルサムネイル非表示"},
        {UiTextId::kZoomModeHint, "拡大モードです\n\n拡大したい場所を\nクリックしてください"},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(UiTextIn(kJapaneseSlot, id), text) << UiTextIndex(id);
}

TEST(UiTextTest, JapaneseLocalesChooseSlotZeroAndAllOthersSlotOne) {
    // A Japanese locale is "ja" in any letter case, alone or followed by "_", "-", "." or "@". A
    // three-letter code beginning "ja", such as "jav", is not Japanese. Every other name, the
    // empty one included, gives slot 1.
    const std::pair<const char*, int> cases[] = {
        {"ja", 0},         {"ja_JP", 0},       {"ja_JP.UTF-8", 0}, {"ja-JP", 0},
        {"ja_JP@euro", 0}, {"JA_jp.eucJP", 0}, {"en_US", 1},       {"en_US.UTF-8", 1},
        {"en_GB", 1},      {"de_DE.UTF-8", 1}, {"C", 1},           {"POSIX", 1},
        {"", 1},           {"jav_ID", 1},      {"ka_GE", 1},
    };
    for (const auto& [locale, slot] : cases)
        EXPECT_EQ(LanguageSlotFor(locale), slot) << locale;
}

TEST(UiTextTest, TheLanguageSettingOverridesTheLocale) {
    // A setting of "ja" or "en", trimmed and in any letter case, overrides the locale. An empty or
    // unknown setting, "fr" and "japanese" included, leaves the choice to the locale.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"en_US.UTF-8", "ja", 0},  {"C", "ja", 0},         {"ja_JP.UTF-8", "en", 1},
        {"ja_JP.UTF-8", "EN ", 1}, {"ja_JP.UTF-8", "", 0}, {"ja_JP.UTF-8", "fr", 0},
        {"de_DE", "japanese", 1},
    };
    for (const auto& [locale, preference, slot] : cases)
        EXPECT_EQ(LanguageSlotFor(locale, preference), slot) << locale << " / " << preference;
    ChooseLanguageSlotFor("en_US", "ja");
    EXPECT_EQ(LanguageSlot(), kJapaneseSlot);
    ChooseLanguageSlotFor("ja_JP", "en");
    EXPECT_EQ(LanguageSlot(), kEnglishSlot);
}

TEST(UiTextTest, UserLocaleComesFromTheEnvironmentInCLibraryOrder) {
    // The locale name follows LC_ALL, then LC_MESSAGES, then LANG, as the C library orders them. A
    // preference passed to ChooseLanguageSlot wins even over LC_ALL, and with none of the three
    // set the name is empty and the slot is English.
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    unsetenv("LC_ALL");
    EXPECT_EQ(UserLocaleName(), "ja_JP.UTF-8");
    ChooseLanguageSlot();
    EXPECT_EQ(LanguageSlot(), kJapaneseSlot);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ChooseLanguageSlot();
    EXPECT_EQ(LanguageSlot(), kEnglishSlot);
    ChooseLanguageSlot("ja");
    EXPECT_EQ(LanguageSlot(), kJapaneseSlot);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(UserLocaleName(), "");
    ChooseLanguageSlot();
    EXPECT_EQ(LanguageSlot(), kEnglishSlot);
}

}  // namespace
}  // namespace quorva
