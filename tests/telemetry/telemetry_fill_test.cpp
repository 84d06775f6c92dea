// Telemetry turned into the drive-data samples: one record per 100 ms, positions and speed
// interpolated where the fixes are sparser, G averaged or interpolated, the camera clock and
// the GPS time side by side; the store then indexes frames as a recorder's drive data does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "container/drive_data_store.h"
#include "container/telemetry/telemetry.h"
#include "peer_movies.h"
#include "telemetry_temp_dir.h"
#include "telemetry_writers.h"

namespace quorva::telemetry::test {
namespace {

class TelemetryFill : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        if (!peers::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
    }
    Telemetry Read(const std::string& name, const DriveRecipe& r,
                   const std::function<bool(const std::string&, const Drive&)>& write) {
        const std::string movie = dir_ / name;
        std::string error;
        EXPECT_TRUE(MakeClip(movie, r.seconds, &error)) << error;
        EXPECT_TRUE(write(movie, MakeDrive(r)));
        std::string why;
        std::optional<Telemetry> t = ReadTelemetry(movie, &why);
        EXPECT_TRUE(t) << why;
        return t ? *t : Telemetry{};
    }
    TempDir dir_;
};

// The camera's clock: 2026-03-01 21:37:56 in Tokyo, three minutes ahead of GPS time.
SystemTime CameraStart() {
    SystemTime st;
    st.year = 2026;
    st.month = 3;
    st.day = 1;
    st.hour = 21;
    st.minute = 37;
    st.second = 56;
    return st;
}

TEST_F(TelemetryFill, SparseFixesAreInterpolatedAndGAveraged) {
    DriveRecipe r;
    r.seconds = 8;
    r.fixHz = 1;
    r.gHz = 50;
    r.invalidFix = 3;
    const Telemetry t = Read("bv.mp4", r, [](const std::string& m, const Drive& d) {
        return AddBlackVue(m, d, true, false);
    });
    ASSERT_EQ(t.gps.size(), 8u);
    DriveDataStore store;
    std::string why;
    ASSERT_TRUE(FillDriveDataStore(t, 7.95, CameraStart(), store, &why)) << why;
    const auto& gps = store.Gps();
    const auto& g = store.GSensor();
    ASSERT_EQ(gps.size(), 80u);  // one record per 100 ms, the last one started before 7.95 s
    ASSERT_EQ(g.size(), 80u);
    EXPECT_TRUE(store.IsLoaded());
    EXPECT_TRUE(store.HasGValues());
    EXPECT_EQ(store.SamplePeriod(), 100.0f);

    // Record 15 (1.5 s) lies half way between the fixes of 1 s and 2 s.
    const TelemetryFix& a = t.gps[1];
    const TelemetryFix& b = t.gps[2];
    EXPECT_EQ(gps[15].valid, 1);
    EXPECT_NEAR(gps[15].latitude, (a.lat + b.lat) / 2, 1e-9);
    EXPECT_NEAR(gps[15].longitude, (a.lon + b.lon) / 2, 1e-9);
    EXPECT_NEAR(gps[15].speed, (a.speedKmh + b.speedKmh) / 2, 1e-9);
    EXPECT_EQ(gps[10].latitude, a.lat);
    // The fix of 3 s has no lock: the records between 2 s and 4 s join the fixes around it.
    EXPECT_EQ(gps[30].valid, 1);
    EXPECT_NEAR(gps[30].latitude, (t.gps[2].lat + t.gps[4].lat) / 2, 1e-9);
    // After the last fix (7 s) the position holds for a second.
    EXPECT_EQ(gps[79].valid, 1);
    EXPECT_EQ(gps[79].latitude, t.gps[7].lat);

    // G: the mean of the values within 50 ms of each record.
    double sum = 0;
    int n = 0;
    for (const TelemetryG& v : t.g)
        if (v.t >= 2.95 - 1e-9 && v.t < 3.05 - 1e-9) {
            sum += v.x;
            ++n;
        }
    ASSERT_EQ(n, 5);
    EXPECT_NEAR(g[30].g1, sum / n, 1e-12);

    // The camera clock from the movie's start, and GPS time beside it (three minutes behind).
    EXPECT_EQ(FormatSystemTime(gps[15].time), "2026-03-01 21:37:57");
    EXPECT_EQ(gps[15].time.milliseconds, 500);
    EXPECT_NEAR(gps[15].utc, 1772368497.5, 1e-6);
    EXPECT_NEAR(static_cast<double>(UnixFromLocalTime(gps[15].time)) + 0.5 - gps[15].utc, 180.0,
                1e-6);

    // The store indexes frames like a recorder's: 10 frames a second here.
    store.SetFrameDuration(100.0f);
    ASSERT_TRUE(store.BuildFrameIndex(80));
    // (A frame shows the record that began before it, as for a recorder.)
    EXPECT_EQ(store.SampleAtFrame(31), &g[30]);
    EXPECT_EQ(g[30].linkedGps, &gps[26]);
    // The brake at 3 s: some 0.65 g.
    EXPECT_NEAR(store.MaxG(), 1.0 + 0.01, 0.02);  // z carries gravity
    double brake = 0;
    for (const GSensorSample& s : g)
        brake = std::min(brake, s.g1);
    EXPECT_LT(brake, -0.55);
}

TEST_F(TelemetryFill, DenseFixesAndSparseG) {
    DriveRecipe r;
    r.seconds = 3;
    r.fixHz = 1;
    r.gHz = 1;
    const Telemetry t = Read("nv.mp4", r, [](const std::string& m, const Drive& d) {
        return AddNovatek(m, d, NovatekLayout::kTimeAt16, true);
    });
    ASSERT_EQ(t.g.size(), 3u);
    DriveDataStore store;
    std::string why;
    ASSERT_TRUE(FillDriveDataStore(t, 3.0, SystemTime{}, store, &why)) << why;
    const auto& g = store.GSensor();
    ASSERT_EQ(g.size(), 30u);
    // G values a second apart: the records between are interpolated.
    EXPECT_NEAR(g[5].g3, (t.g[0].z + t.g[1].z) / 2, 1e-12);
    EXPECT_NEAR(g[10].g3, t.g[1].z, 1e-12);
    // Without a camera clock the records show GPS time (local).
    EXPECT_EQ(FormatSystemTime(store.Gps()[10].time), "2026-03-01 21:34:57");
}

TEST_F(TelemetryFill, NothingToFill) {
    DriveDataStore store;
    std::string why;
    Telemetry empty;
    EXPECT_FALSE(FillDriveDataStore(empty, 10, CameraStart(), store, &why));
    EXPECT_FALSE(why.empty());
    Telemetry one;
    TelemetryFix f;
    f.t = 0;
    f.lat = 35;
    f.lon = 139;
    f.valid = true;
    one.gps.push_back(f);
    EXPECT_FALSE(FillDriveDataStore(one, 0, CameraStart(), store, &why));
    EXPECT_FALSE(FillDriveDataStore(one, NAN, CameraStart(), store, &why));
    // Positions without G: zeros stand in, and the store says so.
    ASSERT_TRUE(FillDriveDataStore(one, 0.25, CameraStart(), store, &why));
    EXPECT_EQ(store.Gps().size(), 3u);
    EXPECT_FALSE(store.HasGValues());
    DriveDataStore moved;
    store.MoveTo(moved);
    EXPECT_FALSE(moved.HasGValues());
    EXPECT_TRUE(store.HasGValues());
}

}  // namespace
}  // namespace quorva::telemetry::test
