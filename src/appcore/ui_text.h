// The UI text table: every user-visible text, by index, in two language slots: slot 0 holds
// the Japanese texts, slot 1 the English ones.
#pragma once

#include <string>
#include <string_view>

namespace quorva {

constexpr int kUiTextCount = 260;  // entries per slot
constexpr int kUsedUiTexts = 235;  // entries 0..234 are used, 235..259 are empty
// The clip export's texts (marks, button, dialog, messages).
constexpr int kUiExportTitle = 188;
constexpr int kUiExportButtonTip = 189;
constexpr int kUiMarkIn = 190;
constexpr int kUiMarkOut = 191;
constexpr int kUiExportStretch = 192;
constexpr int kUiExportLength = 193;
constexpr int kUiExportLayout = 194;
constexpr int kUiExportLayoutPip = 195;
constexpr int kUiExportLayoutSide = 196;
constexpr int kUiExportLayoutMain = 197;
constexpr int kUiExportLayoutSub = 198;
constexpr int kUiExportCorner = 199;
constexpr int kUiExportCornerTopLeft = 200;
constexpr int kUiExportCornerTopRight = 201;
constexpr int kUiExportCornerBottomLeft = 202;
constexpr int kUiExportCornerBottomRight = 203;
constexpr int kUiExportSwap = 204;
constexpr int kUiExportBurnIn = 205;
constexpr int kUiExportItemTime = 206;
constexpr int kUiExportItemSpeed = 207;
constexpr int kUiExportItemG = 208;
constexpr int kUiExportItemPosition = 209;
constexpr int kUiExportSpeedUnit = 210;
constexpr int kUiExportCaption = 211;
constexpr int kUiExportQuality = 212;
constexpr int kUiExportQualityBest = 213;
constexpr int kUiExportQualityHigh = 214;
constexpr int kUiExportQualityBalanced = 215;
constexpr int kUiExportQualitySmall = 216;
constexpr int kUiExportPreset = 217;
constexpr int kUiExportSound = 218;
constexpr int kUiExportClipFile = 219;
constexpr int kUiExportBrowse = 220;
constexpr int kUiExportOriginals = 221;
constexpr int kUiExportStart = 222;
constexpr int kUiExportCancel = 223;
constexpr int kUiExportSaveAs = 224;
constexpr int kUiExportFailed = 225;
constexpr int kUiExportAcrossGroups = 226;
constexpr int kUiExportNotConsecutive = 227;
constexpr int kUiExportNoSpace = 228;
constexpr int kUiExportExists = 229;
constexpr int kUiExportNoSub = 230;
constexpr int kUiExportFps = 231;
// The other camera families' texts.
constexpr int kUiClockOffset = 232;      // the info panel's label of the camera clock's offset
constexpr int kUiCsvClockOffset = 233;   // the CSV list's column of that offset
constexpr int kUiJoinOtherFamily = 234;  // the join refuses another camera family's recordings

constexpr int kJapaneseSlot = 0;
constexpr int kEnglishSlot = 1;

// Texts of the message dialog, the logo panel, the file dialog's filter, the map page and the
// settings dialog's speed unit and version lines. "%s" is filled in by hand, never handed to
// a formatting function.
constexpr int kUiOk = 175;            // the message dialog's OK button
constexpr int kUiCancel = 176;        // its Cancel button
constexpr int kUiErrorCaption = 177;  // the caption of a failure's message
constexpr int kUiMapOffline = 178;    // the logo panel's notice: the map needs a connection
constexpr int kUiMovieFiles = 179;    // the file dialog's filter of movies
constexpr int kUiAllFiles = 180;      // ... and of every file
constexpr int kUiMapZoomIn = 181;     // the map's zoom buttons
constexpr int kUiMapZoomOut = 182;
constexpr int kUiSpeedUnitGroup = 183;         // the settings dialog's speed unit frame
constexpr int kUiVersionLine = 184;            // "version %s"
constexpr int kUiCopyrightLine = 185;          // "Copyright (C) %s ..." (%s: the build year)
constexpr int kUiMapOffAsAdministrator = 186;  // the map stays off as root
constexpr int kUiGpxControlCharacter = 187;    // a control character in a GPX track's name

// Text of the chosen language slot; "" for an index outside 0..259 or an unused entry.
const std::string& UiText(int index);
// Text of the given slot (0 or 1); "" for an index or slot out of range.
const std::string& UiTextIn(int slot, int index);
// The chosen language's text with its first "%s" replaced by the value (the value is added
// at the end of a text without "%s").
std::string UiTextWith(int index, std::string_view value);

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
