// The settings dialog's plain rules: where its controls lie at a UI scale, which detector
// each of its two items switches, its speed unit choice and its version text.
#pragma once

#include <string>
#include <string_view>

#include "appcore/speed_unit.h"
#include "appcore/ui_text.h"

namespace quorva {

// Command ids of the dialog: item k is check button kSettingsItemFirst + k; the ids up to
// kSettingsItemLast toggle their item, of which only the first two exist.
inline constexpr int kSettingsItemFirst = 32968;
inline constexpr int kSettingsItemLast = 32975;
inline constexpr int kSettingsItemCount = 2;
inline constexpr int kSettingsVersionTextId = 32981;
inline constexpr int kSettingsCloseCommand = 17;
// The speed unit's two option buttons (km/h, mph), and the item number their change posts
// with WM_APP_SETTING_CHANGED (lParam: 0 km/h, 1 mph).
inline constexpr int kSettingsUnitFirst = 32982;
inline constexpr int kSettingsUnitCount = 2;
inline constexpr int kSettingsSpeedUnitItem = 2;

// The event detector of an item (0: emergency recording stop, detector 4; 1: parking
// monitoring, detector 5); -1 for an item that does not exist.
int SettingsItemDetector(int item);
// The UI text of an item's label.
UiTextId SettingsItemText(int item);

struct SettingsRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const SettingsRect&, const SettingsRect&) = default;
};

// Client coordinates at UI scale s (design pixels times s, truncated).
struct SettingsLayout {
    int width = 0, height = 0;
    SettingsRect detectorGroup;  // "加速度グラフ/マップアイコン表示設定"
    SettingsRect items[kSettingsItemCount];
    SettingsRect unitGroup;  // the speed unit
    SettingsRect units[kSettingsUnitCount];
    SettingsRect versionGroup;  // "バージョン情報"
    SettingsRect versionText;
};
SettingsLayout SettingsLayoutAt(double s);

// The year of a build date in the form "Feb 24 2023": the text after its last space.
std::string_view BuildYear(std::string_view buildDate);
// "version 1.0.0", a line break, and a line with the build year naming who made it, in the
// chosen language.
std::string SettingsVersionText(std::string_view version, std::string_view buildDate);

// The unit of option button k (0 km/h, 1 mph), and the button of a unit.
SpeedUnit SettingsUnitOf(int k);
int SettingsUnitButton(SpeedUnit unit);

// The date this program was built ("Mmm dd yyyy").
const char* BuildDate();

}  // namespace quorva
