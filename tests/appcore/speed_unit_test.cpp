// The unit speeds are shown in: the setting first, else the user's locale; and the figures
// in that unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "appcore/speed_unit.h"

namespace quorva {
namespace {

// Only English of the US or the UK gives mph. The match ignores letter case, allows "-" as the
// separator, and ignores what follows "." or "@". "en_USA" does not match, so the country must end
// the name or stand before such a suffix. A setting, trimmed and without regard to case, wins only
// when it is "kmh" or "mph"; any other setting falls back to the locale.
TEST(SpeedUnit, TheSettingElseTheLocaleChooses) {
    struct Row {
        const char* locale;
        const char* setting;
        SpeedUnit unit;
    };
    const Row rows[] = {
        // The English of the United States and of the United Kingdom: mph.
        {"en_US.UTF-8", "", SpeedUnit::kMph},
        {"en_US", "", SpeedUnit::kMph},
        {"en_GB.UTF-8", "", SpeedUnit::kMph},
        {"en_GB@euro", "", SpeedUnit::kMph},
        {"en-US", "", SpeedUnit::kMph},
        {"EN_us.utf8", "", SpeedUnit::kMph},
        // Every other locale: km/h.
        {"en_AU.UTF-8", "", SpeedUnit::kKmh},
        {"en_IE.UTF-8", "", SpeedUnit::kKmh},
        {"en", "", SpeedUnit::kKmh},
        {"en.UTF-8", "", SpeedUnit::kKmh},
        {"ja_JP.UTF-8", "", SpeedUnit::kKmh},
        {"de_DE.UTF-8", "", SpeedUnit::kKmh},
        {"es_US.UTF-8", "", SpeedUnit::kKmh},  // Spanish of the United States
        {"cy_GB.UTF-8", "", SpeedUnit::kKmh},  // Welsh of the United Kingdom
        {"C", "", SpeedUnit::kKmh},
        {"C.UTF-8", "", SpeedUnit::kKmh},
        {"POSIX", "", SpeedUnit::kKmh},
        {"", "", SpeedUnit::kKmh},
        {"en_USA", "", SpeedUnit::kKmh},
        // The setting wins over the locale, letter case and spaces aside.
        {"en_US.UTF-8", "kmh", SpeedUnit::kKmh},
        {"ja_JP.UTF-8", "mph", SpeedUnit::kMph},
        {"de_DE.UTF-8", " MPH ", SpeedUnit::kMph},
        {"en_GB.UTF-8", "KmH", SpeedUnit::kKmh},
        // Any other setting is no setting.
        {"en_US.UTF-8", "km/h", SpeedUnit::kMph},
        {"ja_JP.UTF-8", "miles", SpeedUnit::kKmh},
        {"en_GB.UTF-8", "mphx", SpeedUnit::kMph},
    };
    for (const Row& row : rows) {
        // Each failure is labelled with the row's locale and setting.
        SCOPED_TRACE(std::string(row.locale) + " / " + row.setting);
        EXPECT_EQ(SpeedUnitFor(row.locale, row.setting), row.unit);
    }
}

// The three variables are saved first and restored at the end, because the test changes the
// process environment. The measurement locale follows LC_ALL, then LC_MEASUREMENT, then LANG.
TEST(SpeedUnit, TheMeasurementLocaleIsLcAllElseLcMeasurementElseLang) {
    const char* names[] = {"LC_ALL", "LC_MEASUREMENT", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        if (value) saved[i] = value;
    }
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LC_ALL");
    setenv("LC_MEASUREMENT", "de_DE.UTF-8", 1);
    EXPECT_EQ(UserMeasurementLocaleName(), "de_DE.UTF-8");
    unsetenv("LC_MEASUREMENT");
    EXPECT_EQ(UserMeasurementLocaleName(), "en_US.UTF-8");
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(UserMeasurementLocaleName(), "en_GB.UTF-8");
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(SpeedUnit, FiguresInTheUnit) {
    // The word stored in the settings and the label shown differ for km/h.
    EXPECT_EQ(SpeedUnitSettingValue(SpeedUnit::kKmh), "kmh");
    EXPECT_EQ(SpeedUnitSettingValue(SpeedUnit::kMph), "mph");
    EXPECT_EQ(SpeedUnitLabel(SpeedUnit::kKmh), "km/h");
    EXPECT_EQ(SpeedUnitLabel(SpeedUnit::kMph), "mph");
    // Miles per hour are km/h divided by 1.609344, so 1.609344 km/h is exactly 1 mph.
    EXPECT_DOUBLE_EQ(SpeedInUnit(1.609344, SpeedUnit::kMph), 1.0);
    EXPECT_DOUBLE_EQ(SpeedInUnit(100.0, SpeedUnit::kKmh), 100.0);
    struct Row {
        double kmh;
        SpeedUnit unit;
        const char* text;
    };
    // Figures are rounded to the nearest whole number: 42 km/h is 26.10 mph, shown as 26, and 100
    // km/h is 62.14 mph, shown as 62. 0.8 km/h is 0.497 mph, shown as 0, and 0.81 km/h is 0.503
    // mph, shown as 1. A negative, NaN or infinite speed gives no text, while -0.0 shows as 0.
    const Row rows[] = {
        {0.0, SpeedUnit::kKmh, "0 km/h"},   {-0.0, SpeedUnit::kMph, "0 mph"},
        {42.4, SpeedUnit::kKmh, "42 km/h"}, {42.0, SpeedUnit::kMph, "26 mph"},
        {100.0, SpeedUnit::kMph, "62 mph"}, {160.9344, SpeedUnit::kMph, "100 mph"},
        {0.8, SpeedUnit::kMph, "0 mph"},    {0.81, SpeedUnit::kMph, "1 mph"},
        {-1.0, SpeedUnit::kKmh, ""},        {std::nan(""), SpeedUnit::kMph, ""},
        {INFINITY, SpeedUnit::kKmh, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kmh);
        EXPECT_EQ(SpeedText(row.kmh, row.unit), row.text);
    }
}

}  // namespace
}  // namespace quorva
