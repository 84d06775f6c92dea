// The speed unit through the main window: without a stored unit the locale chooses it at
// start; the settings dialog's choice is stored as DISPLAY/SPEED_UNIT and shown by the info
// panel at once; a stored unit holds at the next start, whatever the locale.
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "appcore/settings_store.h"
#include "panels/info_dlg.h"
#include "settings/settings_dlg.h"
#include "skin/skin_check_button.h"
#include "window_fixture.h"

namespace quorva::test {
namespace {

// Sets LC_ALL for the scope (it decides the locale's unit before LC_MEASUREMENT and LANG).
class LocaleScope {
  public:
    explicit LocaleScope(const char* locale) {
        if (const char* old = std::getenv("LC_ALL")) saved_ = old, had_ = true;
        setenv("LC_ALL", locale, 1);
    }
    ~LocaleScope() {
        if (had_)
            setenv("LC_ALL", saved_.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

  private:
    std::string saved_;
    bool had_ = false;
};

TEST_F(WindowTest, TheSpeedUnitComesFromTheLocaleTheDialogAndTheSettingsFile) {
    LocaleScope locale("en_US.UTF-8");
    {
        auto w = StartWindow();
        EXPECT_EQ(w->Info()->State().speedUnit, SpeedUnit::kMph) << "the locale's unit";
        CSettingsDlg* dialog = w->SettingsDialog();
        EXPECT_EQ(dialog->Unit(), SpeedUnit::kMph);
        EXPECT_EQ(ReadSetting("DISPLAY", "SPEED_UNIT"), "") << "nothing stored at first";

        w->OnCommand(ID_SETTINGS);
        CSkinCheckButton* kmh = dialog->UnitButton(0);
        QTest::mouseClick(kmh, Qt::LeftButton, Qt::NoModifier, kmh->MarkRect().center());
        Deliver(w.get());
        EXPECT_EQ(w->Info()->State().speedUnit, SpeedUnit::kKmh);
        EXPECT_EQ(ReadSetting("DISPLAY", "SPEED_UNIT"), "kmh");
        w->RunShutdown();
    }
    // The stored unit holds over the locale's.
    auto w = StartWindow();
    EXPECT_EQ(w->Info()->State().speedUnit, SpeedUnit::kKmh);
    EXPECT_EQ(w->SettingsDialog()->Unit(), SpeedUnit::kKmh);
    w->RunShutdown();
}

}  // namespace
}  // namespace quorva::test
