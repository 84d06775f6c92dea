// The UI text table: every user-visible text, by index, in two language slots: slot 0 holds
// the Japanese texts, slot 1 the English ones.
#pragma once

#include <string>
#include <string_view>

namespace quorva {

constexpr int kUiTextCount = 260;  // entries per slot
constexpr int kUsedUiTexts = 235;  // entries 0..234 are used, 235..259 are empty

constexpr int kJapaneseSlot = 0;
constexpr int kEnglishSlot = 1;

// The table's entries, each named for what it says; the value is the entry's index in both
// slots (the tables in ui_text.cpp and ui_text_english.cpp carry the same numbers). A new text
// is appended at the end of both tables and named here with the next value.
enum class UiTextId : int {
    // The main window's button tooltips and the recording list's headers.
    kClose = 0,
    kSaveJoined = 1,
    kCsv = 2,
    kDelete = 3,
    kFast = 4,
    kRotate180 = 5,
    kFrameStep = 6,
    kLarge = 7,
    kMedium = 8,
    kNext = 9,
    kOpen = 10,
    kPause = 11,
    kPlay = 12,
    kPrevious = 13,
    kVideoRepair = 14,
    kSave = 15,
    kSettings = 16,
    kSlow = 17,
    kSmall = 18,
    kSnapshot = 19,
    kToStart = 20,
    kZoom = 21,
    kEmergency = 22,
    kFileNumber = 23,
    kImpact = 24,
    kImpactAndManual = 25,
    kManual = 26,
    kTrigger = 27,
    // The CSV list's header cells (those ending in ",") and the file selection dialog.
    kCsvDataSize = 28,
    kCsvDate = 29,
    kCsvFileName = 30,
    kCsvFileNumber = 31,
    kCsvFrameRate = 32,
    kFileCount = 33,
    kCsvQuality = 34,
    kCsvPictureSize = 35,
    kCsvLength = 36,
    kCsvStartTime = 37,
    kCsvTrigger = 38,
    kBackup = 39,
    kJoinDialogTitle = 40,
    kJoinDialogNext = 41,
    kDate = 42,
    kDeleteDialogTitle = 43,
    kDone = 44,
    kFinished = 45,
    kFileName = 46,
    kFileSize = 47,
    kId = 48,
    kSaveChoice = 49,
    kSelectAll = 50,
    kSelectAllShown = 51,
    kShowAllFiles = 52,
    kEndTime = 53,
    kStartTime = 54,
    kHighQuality = 55,
    kLowQuality = 56,
    // The info panel's playback rate, its G axes and the events' names.
    kSpeedX1 = 57,
    kSpeedX2 = 58,
    kSpeedX4 = 59,
    kSpeedHalf = 60,
    kSpeedQuarter = 61,
    kAxisForeAft = 62,
    kAxisSideways = 63,
    kAxisVertical = 64,
    kSupportSuddenStart = 65,
    kSupportHardBraking = 66,
    kSupportSharpTurn = 67,
    kPosition = 68,
    kSuddenStart = 69,
    kHardBraking = 70,
    kSuddenDrop = 71,
    kSharpTurn = 72,
    kSuddenRise = 73,
    kManualRecording = 74,
    kEmergencyStop = 75,
    kParkingWatch = 76,
    kSpeeding = 77,
    // The movie's context menu.
    kMenuClose = 78,
    kMenuFast = 79,
    kMenuFrameStep = 80,
    kMenuOpen = 81,
    kMenuPause = 82,
    kMenuPlay = 83,
    kMenuSettings = 84,
    kMenuSlow = 85,
    kMenuSnapshot = 86,
    kMenuStop = 87,
    kMenuFullScreenKeepAspect = 88,
    kMenuFullScreenStretch = 89,
    // Messages.
    kFileExistsOverwrite = 90,
    kMovieSaveFailed = 91,
    kJoinFailed = 92,
    kCsvCreateFailed = 93,
    kDeleteFailed = 94,
    kFolderPathFailed = 95,
    kMovieOpenFailed = 96,
    kRecordingTooShort = 97,
    kPictureSaveFailed = 98,
    kNoMovieFiles = 99,
    kChooseBackupFolder = 100,
    kChooseOutputFolder = 101,
    kChooseMovieFolder = 102,
    kTooManyItems = 103,
    kConfirm = 104,
    // The update notice.
    kNewVersionNotice = 105,
    kUpdates = 106,
    kCurrentVersion = 107,
    kDriveRecorder = 108,
    kNewVersion = 109,
    kViewer = 110,
    kGpsData = 111,
    // The font, the settings and the recorder's own settings.
    kFontFamily = 112,
    kInstallCodecs = 113,
    kApply = 114,
    kDriveSupport = 115,
    kFormatSdCard = 116,
    kPassword = 117,
    kConfirmNewPassword = 118,
    kCurrentPassword = 119,
    kNewPassword = 120,
    kSdCardSettings = 121,
    kDriveChoice = 122,
    kSettingsTitle = 123,
    kSettingEmergencyStop = 124,
    kSettingParkingImpact = 125,
    kFirmwareUpdate = 126,
    kAbout = 127,
    kEventsShown = 128,
    kSettingSpeeding = 129,
    // The source dialog, the working notices and the map.
    kSourceFile = 130,
    kSourceFolder = 131,
    kSourceTitle = 132,
    kSourceSdCard = 133,
    kWorking = 134,
    kPleaseWait = 135,
    kMinimize = 136,
    kBackToMap = 137,
    kMovieTooLarge = 138,
    kVehicle = 139,
    kChooseFewerFiles = 140,
    kSpeedCamera = 141,
    kRadar = 142,
    kAutomaticSpeedCamera = 143,
    kRadarAlert = 144,
    kMainCamera = 145,
    kSubCamera = 146,
    kSwitchView = 147,
    kCsvMainDataSize = 148,
    kCsvSubDataSize = 149,
    kMapToggleTip = 150,
    kMap = 151,
    // The file browser's filter labels.
    kFilterNormal = 152,
    kFilterSpeedCamera = 153,
    kFilterRadar = 154,
    kFilterManual = 155,
    kFilterImpact = 156,
    kFilterParking = 157,
    kFilterParkingImpact = 158,
    // The recording list's triggers (the CSV list's trigger cell).
    kTimeLapse = 159,
    kTriggerContinuous = 160,
    kTriggerSpeedCamera = 161,
    kTriggerRadar = 162,
    kTriggerManual = 163,
    kTriggerImpact = 164,
    kTriggerContinuousTimeLapse = 165,
    kTriggerParking = 166,
    kTriggerParkingImpact = 167,
    kTriggerParkingTimeLapse = 168,
    // Window buttons, thumbnails, the zoom hint and full screen.
    kMaximize = 169,
    kRestore = 170,
    kShowThumbnails = 171,
    kHideThumbnails = 172,
    kZoomModeHint = 173,
    kMenuLeaveFullScreen = 174,
    // The message dialog, the logo panel, the file dialog's filter, the map page, the settings
    // dialog's speed unit and version lines. "%s" is filled in by hand, never handed to a
    // formatting function.
    kOk = 175,
    kCancel = 176,
    kErrorCaption = 177,
    kMapOffline = 178,
    kMovieFiles = 179,
    kAllFiles = 180,
    kMapZoomIn = 181,
    kMapZoomOut = 182,
    kSpeedUnitGroup = 183,
    kVersionLine = 184,
    kCopyrightLine = 185,
    kMapOffAsAdministrator = 186,
    kGpxControlCharacter = 187,
    // The clip export (marks, button, dialog, messages).
    kExportTitle = 188,
    kExportButtonTip = 189,
    kMarkIn = 190,
    kMarkOut = 191,
    kExportStretch = 192,
    kExportLength = 193,
    kExportLayout = 194,
    kExportLayoutPip = 195,
    kExportLayoutSide = 196,
    kExportLayoutMain = 197,
    kExportLayoutSub = 198,
    kExportCorner = 199,
    kExportCornerTopLeft = 200,
    kExportCornerTopRight = 201,
    kExportCornerBottomLeft = 202,
    kExportCornerBottomRight = 203,
    kExportSwap = 204,
    kExportBurnIn = 205,
    kExportItemTime = 206,
    kExportItemSpeed = 207,
    kExportItemG = 208,
    kExportItemPosition = 209,
    kExportSpeedUnit = 210,
    kExportCaption = 211,
    kExportQuality = 212,
    kExportQualityBest = 213,
    kExportQualityHigh = 214,
    kExportQualityBalanced = 215,
    kExportQualitySmall = 216,
    kExportPreset = 217,
    kExportSound = 218,
    kExportClipFile = 219,
    kExportBrowse = 220,
    kExportOriginals = 221,
    kExportStart = 222,
    kExportCancel = 223,
    kExportSaveAs = 224,
    kExportFailed = 225,
    kExportAcrossGroups = 226,
    kExportNotConsecutive = 227,
    kExportNoSpace = 228,
    kExportExists = 229,
    kExportNoSub = 230,
    kExportFps = 231,
    // The other camera families.
    kClockOffset = 232,
    kCsvClockOffset = 233,
    kJoinOtherFamily = 234,
};
static_assert(static_cast<int>(UiTextId::kJoinOtherFamily) + 1 == kUsedUiTexts,
              "every used entry of the table has a name");

// The entry's index in the table.
constexpr int UiTextIndex(UiTextId id) {
    return static_cast<int>(id);
}

// Text of the chosen language slot; "" for a value outside the table (a cast of a number
// outside 0..259) or an unused entry.
const std::string& UiText(UiTextId id);
// Text of the given slot (0 or 1); "" as above, or for a slot out of range.
const std::string& UiTextIn(int slot, UiTextId id);
// The chosen language's text with its first "%s" replaced by the value (the value is added
// at the end of a text without "%s").
std::string UiTextWith(UiTextId id, std::string_view value);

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
