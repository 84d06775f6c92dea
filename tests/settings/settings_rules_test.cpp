// The settings dialog's rules: the places of its controls at a UI scale, its items'
// detectors, its speed units and its version text in both languages.
#include <gtest/gtest.h>

#include "appcore/ui_text.h"
#include "settings/settings_rules.h"

namespace quorva {
namespace {

TEST(SettingsRules, LayoutAtScaleOne) {
    const SettingsLayout l = SettingsLayoutAt(1.0);
    EXPECT_EQ(l.width, 460);
    EXPECT_EQ(l.height, 405);
    EXPECT_EQ(l.detectorGroup, (SettingsRect{10, 30, 444, 190}));  // 434 x 160
    EXPECT_EQ(l.items[0], (SettingsRect{40, 60, 200, 100}));
    EXPECT_EQ(l.items[1], (SettingsRect{240, 60, 400, 100}));
    EXPECT_EQ(l.unitGroup, (SettingsRect{10, 190, 444, 280}));  // 434 x 90
    EXPECT_EQ(l.units[0], (SettingsRect{40, 220, 200, 260}));
    EXPECT_EQ(l.units[1], (SettingsRect{240, 220, 400, 260}));
    EXPECT_EQ(l.versionGroup, (SettingsRect{10, 280, 444, 390}));  // 434 x 110
    EXPECT_EQ(l.versionText, (SettingsRect{20, 300, 434, 360}));
}

TEST(SettingsRules, LayoutTruncatesEachProduct) {
    // s = 1.33: every design length becomes int(length x s) on its own before it is added.
    const SettingsLayout l = SettingsLayoutAt(1.33);
    EXPECT_EQ(l.width, 611);         // int(611.8)
    EXPECT_EQ(l.height, 418 + 119);  // int(418.95) + int(119.7)
    EXPECT_EQ(l.items[0].top, 13 + 26 + 39);
    EXPECT_EQ(l.items[0].bottom, 13 + 26 + 39 + 53);
    EXPECT_EQ(l.detectorGroup.Width(), 611 - 34);
    EXPECT_EQ(l.units[1], (SettingsRect{319, 13 + 26 + 212 + 39, 532, 13 + 26 + 212 + 39 + 53}));
    EXPECT_EQ(l.versionText, (SettingsRect{2 * 13, 13 + 212 + 2 * 26 + 119, 611 - 34 - 26 + 2 * 13,
                                           146 - 66 + 212 + 2 * 26 + 13 + 119}));
}

TEST(SettingsRules, ItemsAndVersionText) {
    EXPECT_EQ(SettingsItemDetector(0), 4);  // emergency recording stop
    EXPECT_EQ(SettingsItemDetector(1), 5);  // parking monitoring
    EXPECT_EQ(SettingsItemDetector(2), -1);
    EXPECT_EQ(SettingsItemText(0), UiTextId::kSettingEmergencyStop);
    EXPECT_EQ(SettingsItemText(1), UiTextId::kSettingParkingImpact);

    EXPECT_EQ(SettingsUnitOf(0), SpeedUnit::kKmh);
    EXPECT_EQ(SettingsUnitOf(1), SpeedUnit::kMph);
    EXPECT_EQ(SettingsUnitButton(SpeedUnit::kKmh), 0);
    EXPECT_EQ(SettingsUnitButton(SpeedUnit::kMph), 1);

    EXPECT_EQ(BuildYear("Feb 24 2023"), "2023");
    EXPECT_EQ(BuildYear("Feb  4 2023"), "2023");
    ChooseLanguageSlotFor("en_US.UTF-8");
    EXPECT_EQ(SettingsVersionText("1.0.0", "Feb 24 2023"),
              "version 1.0.0\nCopyright (C) 2023 The Quorva developers");
    ChooseLanguageSlotFor("ja_JP.UTF-8");
    EXPECT_EQ(SettingsVersionText("1.0.0", "Feb 24 2023"),
              "バージョン 1.0.0\nCopyright (C) 2023 Quorva 開発者");
    // This build's own date has the form the year is taken from.
    EXPECT_EQ(BuildYear(BuildDate()).size(), 4u);
}

}  // namespace
}  // namespace quorva
