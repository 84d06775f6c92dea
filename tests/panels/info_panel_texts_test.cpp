/*
 * Tests the pure functions that turn drive data into panel texts: calendar time to and from file
 * time, the date and time at a frame position, the time elapsed, the G values, the speed in either
 * unit, and the voltage. Each function returns an empty optional where the panel shows a
 * placeholder, so tests use value_or("none") to compare both cases as strings. Table-driven cases
 * cover rounding, truncation and the edges of each range.
 */
#include "panels/core/info_panel_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorva {
namespace {

// Takes plain ints and narrows them to the 16-bit fields, so test tables can list invalid parts
// such as month 13.
SystemTime Time(int y, int mo, int d, int h, int mi, int s) {
    SystemTime t;
    t.year = static_cast<uint16_t>(y);
    t.month = static_cast<uint16_t>(mo);
    t.day = static_cast<uint16_t>(d);
    t.hour = static_cast<uint16_t>(h);
    t.minute = static_cast<uint16_t>(mi);
    t.second = static_cast<uint16_t>(s);
    return t;
}

TEST(InfoPanelTextsTest, FileTimeMatchesTheCalendar) {
    // 1970-01-01 lies 11644473600 s after 1601-01-01.
    EXPECT_EQ(FileTimeFromSystemTime(Time(1970, 1, 1, 0, 0, 0)), 116444736000000000ull);
    EXPECT_EQ(FileTimeFromSystemTime(Time(1601, 1, 1, 0, 0, 0)), 0ull);
    // Adding 1234 ms (10000 units each) gives second 1 and millisecond 234.
    const auto back = SystemTimeFromFileTime(116444736000000000ull + 10000ull * 1234);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->year, 1970);
    EXPECT_EQ(back->dayOfWeek, 4);  // a Thursday
    EXPECT_EQ(back->second, 1);
    EXPECT_EQ(back->milliseconds, 234);
    // Each case is invalid in one way: all fields zero, month 13, the 29th day in a year that is
    // not a leap year, hour 24, or a time before the epoch.
    for (const SystemTime& bad :
         {Time(0, 0, 0, 0, 0, 0), Time(2023, 13, 1, 0, 0, 0), Time(2023, 2, 29, 0, 0, 0),
          Time(2023, 1, 1, 24, 0, 0), Time(1600, 12, 31, 0, 0, 0)}) {
        EXPECT_FALSE(FileTimeFromSystemTime(bad)) << bad.year << "-" << bad.month;
    }
    EXPECT_TRUE(FileTimeFromSystemTime(Time(2024, 2, 29, 0, 0, 0)));
}

TEST(InfoPanelTextsTest, DateAndTimeAtAPosition) {
    const SystemTime start = Time(2023, 5, 1, 12, 34, 56);
    const float frame30 = 1000.0f / 30.0f;
    struct Case {
        SystemTime start;
        int position;
        bool timeLapse;
        const char* expected;
    };
    // A position becomes position × frameMs; 29 frames are 966 ms, which does not reach the next
    // second. With time lapse each frame counts 15 times, so 300 frames give 150 s. The later
    // cases shift years from 2050 on back by 35, based on the time after adding the elapsed
    // frames, not on the start.
    const Case cases[] = {
        {start, 0, false, "2023/05/01 12:34:56"},
        {start, 300, false, "2023/05/01 12:35:06"},
        {start, 29, false, "2023/05/01 12:34:56"},  // 966 ms: still the same second
        {start, 300, true, "2023/05/01 12:37:26"},  // 300 frames stand for 150 s
        {Time(2024, 2, 28, 23, 59, 59), 60, false, "2024/02/29 00:00:01"},
        {Time(2023, 12, 31, 23, 59, 59), 30, false, "2024/01/01 00:00:00"},
        {Time(2057, 5, 1, 8, 0, 0), 0, false, "2022/05/01 08:00:00"},
        {Time(2050, 1, 1, 0, 0, 0), 0, false, "2015/01/01 00:00:00"},
        {Time(2049, 12, 31, 23, 59, 59), 0, false, "2049/12/31 23:59:59"},
        {Time(2049, 12, 31, 23, 59, 59), 30, false, "2015/01/01 00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelDateTimeText(c.start, c.position, frame30, c.timeLapse).value_or("none"),
                  c.expected)
            << c.position;
    }
    EXPECT_EQ(PanelDateTimeText(start, 300, 33.333f, true).value_or("none"),
              "2023/05/01 12:37:25");  // 149.9985 s: the second has not yet turned
    // A negative position, an all-zero start or an invalid day gives no text.
    EXPECT_FALSE(PanelDateTimeText(start, -1, frame30, false));
    EXPECT_FALSE(PanelDateTimeText(SystemTime{}, 0, frame30, false));
    EXPECT_FALSE(PanelDateTimeText(Time(2023, 2, 30, 0, 0, 0), 0, frame30, false));
}

TEST(InfoPanelTextsTest, ElapsedTimeCountsFifteenTimesForTimeLapse) {
    // 10 s is 10^8 units. Time lapse gives 15 times that. With 33.333 ms frames, 300 × 15 frames
    // are 149998.5 ms, which rounds to 149999 ms before being scaled.
    EXPECT_EQ(ElapsedUnits(300, 1000.0f / 30.0f, false), 100000000ull);
    EXPECT_EQ(ElapsedUnits(300, 1000.0f / 30.0f, true), 1500000000ull);
    EXPECT_EQ(ElapsedUnits(300, 33.333f, true), 1499990000ull);  // 149999 ms, rounded
    // A negative position, a zero frame length or a NaN frame length each give zero instead of a
    // negative or undefined time.
    EXPECT_EQ(ElapsedUnits(-5, 33.3f, false), 0ull);
    EXPECT_EQ(ElapsedUnits(10, 0.0f, false), 0ull);
    EXPECT_EQ(ElapsedUnits(10, std::numeric_limits<float>::quiet_NaN(), false), 0ull);
}

TEST(InfoPanelTextsTest, GValuesTruncateTowardZero) {
    // Digits past the hundredths are cut off, not rounded, and -0.004 shows without a minus sign.
    // Values that came from float, such as 0.29f, which lies just under 0.29, must still show
    // their intended hundredths.
    const std::pair<double, const char*> cases[] = {
        {0.129, "0.12G"},
        {-0.129, "-0.12G"},
        {1.999, "1.99G"},
        {0.0, "0.00G"},
        {-0.004, "0.00G"},
        {-4.99, "-4.99G"},
        {2.5, "2.50G"},
        {-1.0, "-1.00G"},
        // Thousandths decoded in single precision keep their value.
        {static_cast<double>(0.29f), "0.29G"},
        {static_cast<double>(-0.57f), "-0.57G"},
        {static_cast<double>(1.01f), "1.01G"},
        {static_cast<double>(0.999f), "0.99G"},
    };
    for (auto [g, text] : cases)
        EXPECT_EQ(GValueText(g).value_or("none"), text) << g;
    // -5.0 and lower, and NaN, have no text.
    EXPECT_FALSE(GValueText(-5.0));
    EXPECT_FALSE(GValueText(-7.0));
    EXPECT_FALSE(GValueText(std::nan("")));
}

TEST(InfoPanelTextsTest, SpeedShowsWithinZeroTo999WithAValidFix) {
    // The speed rounds to the nearest whole number and ends in a space. 999.4 stays 999 and 999.6
    // becomes 1000, which is outside the range. -0.0 shows as "0 ".
    EXPECT_EQ(SpeedNumberText(true, 999.4).value_or("none"), "999 ");
    EXPECT_EQ(SpeedNumberText(true, 0.0).value_or("none"), "0 ");
    EXPECT_EQ(SpeedNumberText(true, -0.0).value_or("none"), "0 ");
    EXPECT_EQ(SpeedNumberText(true, 42.4).value_or("none"), "42 ");
    EXPECT_EQ(SpeedNumberText(true, 999.0).value_or("none"), "999 ");
    EXPECT_FALSE(SpeedNumberText(true, 999.6));
    EXPECT_FALSE(SpeedNumberText(true, -0.1));
    EXPECT_FALSE(SpeedNumberText(true, 32767.0));  // no digits in the record
    EXPECT_FALSE(SpeedNumberText(false, 42.0));
    EXPECT_FALSE(SpeedNumberText(true, std::nan("")));
}

TEST(InfoPanelTextsTest, SpeedInTheUsersUnit) {
    // The drive data give km/h; the panel shows the figure of the chosen unit, and the three
    // digits hold for the figure shown.
    struct Row {
        double kmh;
        SpeedUnit unit;
        const char* shown;  // "none": the placeholder
    };
    // The conversion happens before rounding and the range check. 0.8 km/h is 0.497 mph, which
    // gives 0, and 0.81 km/h is 0.503 mph, which gives 1. 1608.5 km/h is 999.5 mph, which still
    // gives 999, while 1609.5 km/h is 1000.1 mph, which gives none. So 1000 km/h has no text in
    // km/h but shows as 621 in mph.
    const Row rows[] = {
        {42.0, SpeedUnit::kKmh, "42 "},    {42.0, SpeedUnit::kMph, "26 "},
        {100.0, SpeedUnit::kMph, "62 "},   {0.0, SpeedUnit::kMph, "0 "},
        {0.8, SpeedUnit::kMph, "0 "},      {0.81, SpeedUnit::kMph, "1 "},
        {1000.0, SpeedUnit::kKmh, "none"}, {1000.0, SpeedUnit::kMph, "621 "},
        {1608.5, SpeedUnit::kMph, "999 "}, {1609.5, SpeedUnit::kMph, "none"},
        {-0.1, SpeedUnit::kMph, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kmh);
        EXPECT_EQ(SpeedNumberText(true, row.kmh, row.unit).value_or("none"), row.shown);
    }
    EXPECT_FALSE(SpeedNumberText(false, 42.0, SpeedUnit::kMph));
}

TEST(InfoPanelTextsTest, VoltageInVoltsWithOneDecimal) {
    // The value is in tenths of a volt, so 125 becomes "12.5". Negative values have no text.
    EXPECT_EQ(VoltageText(125).value_or("none"), "12.5");
    EXPECT_EQ(VoltageText(0).value_or("none"), "0.0");  // the last record
    EXPECT_EQ(VoltageText(999).value_or("none"), "99.9");
    EXPECT_FALSE(VoltageText(-1));
}

}  // namespace
}  // namespace quorva
