// The UI text table: every user-visible text, by index, in two language slots: slot 0 holds
// the Japanese texts, slot 1 the English ones.
#pragma once

#include <string>
#include <string_view>

namespace quorva {

constexpr int kUiTextCount = 260;  // entries per slot
constexpr int kUsedUiTexts = 219;  // entries 0..218 are used, 219..259 are empty
// The clip export's texts (marks, button, dialog, messages).
constexpr int kUiExportTitle = 175;
constexpr int kUiExportButtonTip = 176;
constexpr int kUiMarkIn = 177;
constexpr int kUiMarkOut = 178;
constexpr int kUiExportStretch = 179;
constexpr int kUiExportLength = 180;
constexpr int kUiExportLayout = 181;
constexpr int kUiExportLayoutPip = 182;
constexpr int kUiExportLayoutSide = 183;
constexpr int kUiExportLayoutMain = 184;
constexpr int kUiExportLayoutSub = 185;
constexpr int kUiExportCorner = 186;
constexpr int kUiExportCornerTopLeft = 187;
constexpr int kUiExportCornerTopRight = 188;
constexpr int kUiExportCornerBottomLeft = 189;
constexpr int kUiExportCornerBottomRight = 190;
constexpr int kUiExportSwap = 191;
constexpr int kUiExportBurnIn = 192;
constexpr int kUiExportItemTime = 193;
constexpr int kUiExportItemSpeed = 194;
constexpr int kUiExportItemG = 195;
constexpr int kUiExportItemPosition = 196;
constexpr int kUiExportSpeedUnit = 197;
constexpr int kUiExportCaption = 198;
constexpr int kUiExportQuality = 199;
constexpr int kUiExportQualityBest = 200;
constexpr int kUiExportQualityHigh = 201;
constexpr int kUiExportQualityBalanced = 202;
constexpr int kUiExportQualitySmall = 203;
constexpr int kUiExportPreset = 204;
constexpr int kUiExportSound = 205;
constexpr int kUiExportClipFile = 206;
constexpr int kUiExportBrowse = 207;
constexpr int kUiExportOriginals = 208;
constexpr int kUiExportStart = 209;
constexpr int kUiExportCancel = 210;
constexpr int kUiExportSaveAs = 211;
constexpr int kUiExportFailed = 212;
constexpr int kUiExportAcrossGroups = 213;
constexpr int kUiExportNotConsecutive = 214;
constexpr int kUiExportNoSpace = 215;
constexpr int kUiExportExists = 216;
constexpr int kUiExportNoSub = 217;
constexpr int kUiExportFps = 218;

constexpr int kJapaneseSlot = 0;
constexpr int kEnglishSlot = 1;

// Text of the chosen language slot; "" for an index outside 0..259 or an unused entry.
const std::string& UiText(int index);
// Text of the given slot (0 or 1); "" for an index or slot out of range.
const std::string& UiTextIn(int slot, int index);

// Slot 0 for a Japanese locale ("ja", "ja_JP.UTF-8", "ja-JP"), slot 1 for every other one
// (the C locale included). A preference of "ja" or "en" (the DISPLAY/LANGUAGE setting)
// overrides the locale; any other preference is ignored.
int LanguageSlotFor(std::string_view localeName, std::string_view preference = {});
// The locale that names the user's language, as the C library picks its messages' locale:
// LC_ALL, else LC_MESSAGES, else LANG ("" when none is set).
std::string UserLocaleName();

// Chooses the slot once at start: from the user's locale and the stored preference.
void ChooseLanguageSlot(std::string_view preference = {});
void ChooseLanguageSlotFor(std::string_view localeName, std::string_view preference = {});
int LanguageSlot();

}  // namespace quorva
