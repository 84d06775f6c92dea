// The settings dialog: its look at scale 1, the messages its two check buttons and its two
// speed units post to the main window, closing (by its button or Escape) and reopening with
// its state, and a new dialog ticked again.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "appcore/app_messages.h"
#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "message_recorder_widget.h"
#include "settings/settings_dlg.h"
#include "skin/skin_button.h"
#include "skin/skin_check_button.h"

namespace quorva {
namespace {

using test::MessageRecorderWidget;
using test::PostedMessage;

// Builds CSettingsDlg with a MessageRecorderWidget as its parent and checks its layout, the
// messages it posts, closing and reopening, and rescaling. Clicks go through QTest at the centre
// of each check button's mark rectangle. Posted messages show up in main.messages only after
// main.Deliver(), so each test delivers before it compares. SetUp fixes the scale factors at 1,
// which the exact rectangles in the layout test depend on.
QString Ui(UiTextId id) {
    return QString::fromStdString(UiText(id));
}

class SettingsDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Scale 1 is reset for every test, so the expected rectangles hold even after a test that
        // changes the factors.
        SetUiScaleFactors(1.0, 1.0);
        main.resize(800, 600);
        main.show();
    }
    // A click on the check mark of item k, as the user gives it.
    static void Click(CSettingsDlg& dialog, int k) {
        CSkinCheckButton* button = dialog.ItemButton(k);
        // The click point is taken from MarkRect in the button's own coordinates, which at scale 2
        // is (0, 8, 24, 24).
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->MarkRect().center());
    }
    MessageRecorderWidget main;
};

TEST_F(SettingsDlgTest, LooksAsItShould) {
    ChooseLanguageSlotFor("en_US.UTF-8");
    CSettingsDlg dialog(&main);
    dialog.show();
    // At scale 1 the dialog is 460 by 405, and the rescale test expects exactly double that.
    EXPECT_EQ(dialog.size(), QSize(460, 405));
    EXPECT_EQ(dialog.windowTitle(), Ui(UiTextId::kSettingsTitle));
    EXPECT_EQ(dialog.ItemButton(0)->geometry(), QRect(40, 60, 160, 40));
    EXPECT_EQ(dialog.ItemButton(1)->geometry(), QRect(240, 60, 160, 40));
    EXPECT_EQ(dialog.ItemButton(0)->text(), Ui(UiTextId::kSettingEmergencyStop));
    EXPECT_EQ(dialog.ItemButton(1)->text(), Ui(UiTextId::kSettingParkingImpact));
    EXPECT_EQ(dialog.ItemButton(0)->ControlId(), 32968);
    EXPECT_EQ(dialog.ItemButton(1)->ControlId(), 32969);
    EXPECT_EQ(dialog.DetectorGroup()->title(), Ui(UiTextId::kEventsShown));
    EXPECT_EQ(dialog.DetectorGroup()->geometry(), QRect(10, 30, 434, 160));
    EXPECT_EQ(dialog.VersionGroup()->title(), Ui(UiTextId::kAbout));
    EXPECT_EQ(dialog.UnitGroup()->title(), Ui(UiTextId::kSpeedUnitGroup));
    EXPECT_EQ(dialog.UnitGroup()->geometry(), QRect(10, 190, 434, 90));
    EXPECT_EQ(dialog.UnitButton(0)->geometry(), QRect(40, 220, 160, 40));
    EXPECT_EQ(dialog.UnitButton(1)->geometry(), QRect(240, 220, 160, 40));
    EXPECT_EQ(dialog.UnitButton(0)->text(), "km/h");
    EXPECT_EQ(dialog.UnitButton(1)->text(), "mph");
    EXPECT_EQ(dialog.VersionGroup()->geometry(), QRect(10, 280, 434, 110));
    EXPECT_EQ(dialog.VersionText()->geometry(), QRect(20, 300, 414, 60));
    EXPECT_TRUE(dialog.VersionText()->text().startsWith(QStringLiteral("version 1.0.0\n")));
    EXPECT_TRUE(dialog.VersionText()->isVisible());
    // Both ticked; the controls lie above the group frames, so clicks reach them.
    EXPECT_TRUE(dialog.Ticked(0) && dialog.Ticked(1));
    EXPECT_TRUE(dialog.ItemButton(0)->GetCheck());
    // childAt at the button's centre must return the button itself and not the group box under it,
    // or clicks would land on the frame.
    EXPECT_EQ(dialog.childAt(dialog.ItemButton(0)->geometry().center()), dialog.ItemButton(0));
    ASSERT_NE(dialog.CloseButton(), nullptr);
    EXPECT_EQ(dialog.CloseButton()->geometry(), QRect(440, 4, 13, 12));
    // Centred on the main window's monitor.
    const QRect monitor = main.screen()->geometry();
    // A tolerance of one pixel allows for integer rounding when centring.
    EXPECT_LE(std::abs(dialog.geometry().center().x() - monitor.center().x()), 1);
    EXPECT_LE(std::abs(dialog.geometry().center().y() - monitor.center().y()), 1);
}

TEST_F(SettingsDlgTest, TogglesPostTheirItemAndState) {
    CSettingsDlg dialog(&main);
    dialog.show();
    Click(dialog, 0);
    Click(dialog, 1);
    Click(dialog, 0);
    // Nothing reaches main.messages until this call, so the three clicks are compared together and
    // in order.
    main.Deliver();
    // The second value is the item index and the third is the state after the click. Item 0 starts
    // ticked, so its first click posts 0 and its second posts 1.
    EXPECT_EQ(main.messages, (std::vector<PostedMessage>{{WM_APP_SETTING_CHANGED, 0, 0},
                                                         {WM_APP_SETTING_CHANGED, 1, 0},
                                                         {WM_APP_SETTING_CHANGED, 0, 1}}));
    EXPECT_TRUE(dialog.Ticked(0));
    EXPECT_FALSE(dialog.Ticked(1));
    EXPECT_FALSE(dialog.ItemButton(1)->GetCheck());

    // Ids without a button change nothing, nor do Space and Enter; Escape closes the dialog
    // as its close button does, posting nothing.
    main.messages.clear();
    dialog.OnCommand(32970);
    QTest::keyClick(&dialog, Qt::Key_Space);
    QTest::keyClick(dialog.ItemButton(0), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // Escape hides the dialog without posting anything, and the ticks survive being hidden.
    QTest::keyClick(dialog.ItemButton(0), Qt::Key_Escape);
    main.Deliver();
    EXPECT_TRUE(main.messages.empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Ticked(0));
}

TEST_F(SettingsDlgTest, TheSpeedUnitIsOneOfTwoAndItsChangePostsTheUnit) {
    CSettingsDlg dialog(&main);
    // SetUnit selects mph before show and, unlike a click, sends no message.
    dialog.SetUnit(SpeedUnit::kMph);
    dialog.show();
    main.Deliver();
    EXPECT_TRUE(main.messages.empty()) << "setting the unit posts nothing";
    EXPECT_FALSE(dialog.UnitButton(0)->GetCheck());
    EXPECT_TRUE(dialog.UnitButton(1)->GetCheck());
    auto click = [&](int k) {
        CSkinCheckButton* button = dialog.UnitButton(k);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->MarkRect().center());
    };
    // A click on the unit already chosen posts nothing. Of these four clicks only the second and
    // fourth post, giving 0 and then 1.
    click(1);  // the unit already chosen
    click(0);
    click(0);
    click(1);
    main.Deliver();
    EXPECT_EQ(main.messages,
              (std::vector<PostedMessage>{{WM_APP_SETTING_CHANGED, kSettingsSpeedUnitItem, 0},
                                          {WM_APP_SETTING_CHANGED, kSettingsSpeedUnitItem, 1}}));
    EXPECT_EQ(dialog.Unit(), SpeedUnit::kMph);
    EXPECT_TRUE(dialog.UnitButton(1)->GetCheck());
    EXPECT_FALSE(dialog.UnitButton(0)->GetCheck());
    EXPECT_TRUE(dialog.Ticked(0) && dialog.Ticked(1)) << "the event switches stay";
}

TEST_F(SettingsDlgTest, CloseAndReopenKeepTheState) {
    auto dialog = std::make_unique<CSettingsDlg>(&main);
    dialog->show();
    Click(*dialog, 1);
    QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Centre followed by show reopens the same object, so the tick cleared before closing is still
    // cleared.
    dialog->Centre();
    dialog->show();
    EXPECT_TRUE(dialog->Ticked(0));
    EXPECT_FALSE(dialog->Ticked(1));
    EXPECT_FALSE(dialog->ItemButton(1)->GetCheck());
    // A new start shows both ticked.
    dialog = std::make_unique<CSettingsDlg>(&main);
    // The new dialog starts with both items ticked, so the cleared tick did not carry over from
    // the destroyed one.
    EXPECT_TRUE(dialog->Ticked(0) && dialog->Ticked(1));
}

TEST_F(SettingsDlgTest, RescaleLaysItOutAgain) {
    CSettingsDlg dialog(&main);
    SetUiScaleFactors(2.0, 2.0);
    dialog.ApplyScale();
    // Every size and rectangle doubles at factor 2. The dialog's 460 by 405 becomes 920 by 810,
    // and unit button 1 moves from (240, 220, 160, 40) to (480, 440, 320, 80).
    EXPECT_EQ(dialog.size(), QSize(920, 810));
    EXPECT_EQ(dialog.UnitButton(1)->geometry(), QRect(480, 440, 320, 80));
    EXPECT_EQ(dialog.ItemButton(1)->geometry(), QRect(480, 120, 320, 80));
    EXPECT_EQ(dialog.ItemButton(0)->MarkRect(), QRect(0, 8, 24, 24));
    // The factors are set back to 1 so they do not stay doubled once this test ends.
    SetUiScaleFactors(1.0, 1.0);
}

}  // namespace
}  // namespace quorva
