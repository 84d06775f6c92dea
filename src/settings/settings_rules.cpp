/*
 * Pure rules behind the settings dialog: the item-to-detector and item-to-label maps, the control
 * geometry at a UI scale, the two-way unit-to-button mapping, and the version text built from a
 * version and the compile date.
 */
#include "settings/settings_rules.h"

#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"

namespace quorva {

int SettingsItemDetector(int item) {
    switch (item) {
        case 0:
            return 4;
        case 1:
            return 5;
        default:
            return -1;
    }
}

UiTextId SettingsItemText(int item) {
    // Any item other than 1, including out-of-range ones, gets the emergency-stop label.
    return item == 1 ? UiTextId::kSettingParkingImpact : UiTextId::kSettingEmergencyStop;
}

// Each design length is scaled on its own and the results are summed. At s = 1 the dialog is 460
// by 405, the detector frame spans y 30 to 190, the unit frame 190 to 280, and the version frame
// 280 to 390, with its text from (20, 300) to (434, 360).
SettingsLayout SettingsLayoutAt(double s) {
    auto S = [s](int design) { return Scaled(design, s); };
    SettingsLayout l;
    l.width = S(460);
    l.height = S(315) + S(90);
    const int groupWidth = S(460) - S(26);
    l.detectorGroup = {S(10), S(10) + S(20), S(10) + groupWidth, S(10) + S(20) + S(160)};
    const int itemTop = S(10) + S(20) + S(30);
    const int itemBottom = itemTop + S(40);
    l.items[0] = {S(40), itemTop, S(200), itemBottom};
    l.items[1] = {S(240), itemTop, S(400), itemBottom};
    // The speed unit below the detectors, in a frame of its own, 90 high.
    const int unitTop = S(10) + S(20) + S(160);
    l.unitGroup = {S(10), unitTop, S(10) + groupWidth, unitTop + S(90)};
    l.units[0] = {S(40), unitTop + S(30), S(200), unitTop + S(30) + S(40)};
    l.units[1] = {S(240), unitTop + S(30), S(400), unitTop + S(30) + S(40)};
    const int versionTop = S(160) + S(10) + S(20) + S(90);
    l.versionGroup = {S(10), versionTop, S(10) + groupWidth, versionTop + S(110)};
    l.versionText = {2 * S(10), S(10) + S(160) + 2 * S(20) + S(90),
                     S(460) - S(26) - S(20) + 2 * S(10),
                     S(110) - S(50) + S(160) + 2 * S(20) + S(10) + S(90)};
    return l;
}

std::string_view BuildYear(std::string_view buildDate) {
    // Without a space the whole text is returned; a trailing space yields an empty year.
    const size_t space = buildDate.find_last_of(' ');
    return space == std::string_view::npos ? buildDate : buildDate.substr(space + 1);
}

std::string SettingsVersionText(std::string_view version, std::string_view buildDate) {
    return UiTextWith(UiTextId::kVersionLine, version) + "\n" +
           UiTextWith(UiTextId::kCopyrightLine, BuildYear(buildDate));
}

SpeedUnit SettingsUnitOf(int k) {
    // Every k other than 1 maps to km/h, so this and SettingsUnitButton invert each other for k of
    // 0 and 1.
    return k == 1 ? SpeedUnit::kMph : SpeedUnit::kKmh;
}

int SettingsUnitButton(SpeedUnit unit) {
    return unit == SpeedUnit::kMph ? 1 : 0;
}

const char* BuildDate() {
    // __DATE__ is the date this file was compiled, so it changes only when this file is rebuilt.
    return __DATE__;
}

}  // namespace quorva
