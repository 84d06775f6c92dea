// Other families' recordings as the viewer's drive data, CSV list, join and delete, and as
// quorva-cli answers them: movies written at test time (clips from ffmpeg, the family's
// boxes or tracks from the telemetry writers), the camera's clock set 3 minutes fast.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appcore/ui_text.h"
#include "container/csv_export.h"
#include "container/drive_data_store.h"
#include "container/family_drive_data.h"
#include "container/join_recordings.h"
#include "recordings/family_recordings.h"
#include "recordings/source_catalogue.h"
#include "telemetry_temp_dir.h"  // from the telemetry tests
#include "telemetry_writers.h"

namespace quorva {
namespace {

namespace fs = std::filesystem;
namespace tw = telemetry::test;

constexpr double kSeconds = 5.0;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The drive's first fix is at 12:34:56 UTC, 21:34:56 in Tokyo; the names say 21:37:56.
class FamilyDataTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        dir_ = new tw::TempDir;
        std::string error;
        const std::string front = *dir_ / "movies/2026_0301_213756_0001F.MP4";
        fs::create_directories(*dir_ / "movies");
        ASSERT_TRUE(tw::MakeClip(front, kSeconds, &error)) << error;
        ASSERT_TRUE(tw::MakeClip(*dir_ / "movies/2026_0301_213756_0001R.MP4", kSeconds, &error));
        tw::DriveRecipe recipe;
        recipe.seconds = kSeconds;
        ASSERT_TRUE(
            tw::AddNovatek(front, tw::MakeDrive(recipe), tw::NovatekLayout::kTimeAt16, true));
        // A movie whose name no family claims, with a camm track: its content decides.
        ASSERT_TRUE(tw::MakeClip(*dir_ / "movies/street.mp4", kSeconds, &error));
        ASSERT_TRUE(tw::AddCamm(*dir_ / "movies/street.mp4", tw::MakeDrive(recipe), true));
        // And one with nothing in it.
        ASSERT_TRUE(tw::MakeClip(*dir_ / "movies/plain.mp4", kSeconds, &error));
    }
    static void TearDownTestSuite() { delete dir_; }

    static std::string Movie(const std::string& name) { return *dir_ / ("movies/" + name); }

    static tw::TempDir* dir_;
};

tw::TempDir* FamilyDataTest::dir_ = nullptr;

TEST_F(FamilyDataTest, TelemetryBecomesDriveDataWithTheClockOffsetAndTheBrakeMarked) {
    DriveDataStore store;
    std::string why;
    ASSERT_TRUE(LoadFamilyDriveData(Movie("2026_0301_213756_0001F.MP4"), store, &why)) << why;
    EXPECT_EQ(store.Gps().size(), 50u);  // one record per 100 ms
    const SystemTime start = ParseFamilyName(Movie("2026_0301_213756_0001F.MP4"))->start;
    const std::optional<double> offset =
        ClockOffsetSeconds(store.Gps(), store.SamplePeriod(), start);
    ASSERT_TRUE(offset);
    EXPECT_NEAR(*offset, 180.0, 0.001);
    // The brake at 3 s: the records around it carry the X mark, none elsewhere.
    std::set<int> marked;
    for (const GSensorSample& g : store.GSensor()) {
        if (g.axis != 0) {
            EXPECT_EQ(g.axis, 1);
            marked.insert(g.index);
        }
    }
    ASSERT_FALSE(marked.empty());
    EXPECT_GE(*marked.begin(), 25);
    EXPECT_LE(*marked.rbegin(), 35);
    // The rear camera carries nothing and is no main camera.
    EXPECT_FALSE(LoadFamilyDriveData(Movie("2026_0301_213756_0001R.MP4"), store, &why));
    EXPECT_FALSE(IsMainCameraFile(Movie("2026_0301_213756_0001R.MP4")));
    EXPECT_TRUE(IsMainCameraFile(Movie("2026_0301_213756_0001F.MP4")));
    EXPECT_FALSE(LoadFamilyDriveData(Movie("plain.mp4"), store, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ContentFamilyOf(Movie("street.mp4")), Family::kCamm);
    EXPECT_EQ(ContentFamilyOf(Movie("plain.mp4")), std::nullopt);
}

// Every family's movie loads as the viewer loads it (the same call), with its events and
// its clock's offset. The clips are made at 12:34:56 UTC; the action camera takes its movie's
// creation time for its own clock (as such cameras write local time there), so a clip made
// by ffmpeg in UTC reads as nine hours slow in Tokyo.
TEST_F(FamilyDataTest, EveryFamilysMovieBecomesDriveData) {
    const tw::TempDir dir;
    tw::DriveRecipe recipe;
    recipe.seconds = kSeconds;
    recipe.fixHz = 5;
    recipe.gHz = 50;
    const tw::Drive drive = tw::MakeDrive(recipe);
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> add;
        Family family;
        double offset;
        bool g = true;  // NMEA carries no G values
    };
    const Case cases[] = {
        {"Record/20260301_213756_NF.mp4",
         [&](const std::string& m) { return tw::AddBlackVue(m, drive, true, false); },
         Family::kBlackVue, 180},
        {"sidecars/20260301_213456_EF.mp4",
         [&](const std::string& m) { return tw::AddBlackVue(m, drive, false, true); },
         Family::kBlackVue, 0},
        {"DCIM/100GOPRO/GX010001.MP4",
         [&](const std::string& m) { return tw::AddGpmf(m, drive, false); }, Family::kGpmf, -32400},
        {"camm/ride.mp4", [&](const std::string& m) { return tw::AddCamm(m, drive, true); },
         Family::kCamm, 0},
        {"text/ride.mov",
         [&](const std::string& m) { return tw::AddNmeaTextTrack(m, drive, true); }, Family::kNmea,
         0, false},
        {"logs/ride.mp4",
         [&](const std::string& m) {
             return tw::WriteFile(m.substr(0, m.size() - 3) + "nmea", tw::NmeaLog(drive));
         },
         Family::kSidecar, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = dir / c.name;
        fs::create_directories(fs::path(movie).parent_path());
        std::string error;
        ASSERT_TRUE(tw::MakeClip(movie, kSeconds, &error)) << error;
        ASSERT_TRUE(c.add(movie));
        const std::optional<FamilyName> name = FamilyNameOf(movie, ContentFamilyOf);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->family, c.family);
        DriveDataStore store;
        std::string why;
        ASSERT_TRUE(LoadFamilyDriveData(movie, store, &why)) << why;
        EXPECT_EQ(store.Gps().size(), 50u);
        EXPECT_EQ(std::any_of(store.GSensor().begin(), store.GSensor().end(),
                              [](const GSensorSample& g) { return g.axis == 1; }),
                  c.g)
            << "the brake";
        const std::optional<double> offset =
            ClockOffsetSeconds(store.Gps(), store.SamplePeriod(), RecordingStartOf(*name, movie));
        ASSERT_TRUE(offset);
        EXPECT_NEAR(*offset, c.offset, 0.5);
    }
}

TEST(FamilyClockOffset, TextsAndRecordsWithoutGpsTime) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{180, "+3:00"}, Case{-5.4, "-0:05"}, Case{3723, "+1:02:03"},
                          Case{0.2, "+0:00"}, Case{-0.2, "+0:00"}, Case{-3600, "-1:00:00"}})
        EXPECT_EQ(ClockOffsetText(c.seconds), c.text) << c.seconds;
    std::vector<GpsSample> noTime(10);
    SystemTime start;
    start.year = 2026;
    start.month = 3;
    start.day = 1;
    EXPECT_FALSE(ClockOffsetSeconds(noTime, 100.0f, start));
    noTime[4].index = 4;
    noTime[4].utc = 1772368496.0;
    EXPECT_TRUE(ClockOffsetSeconds(noTime, 100.0f, start));
    EXPECT_FALSE(ClockOffsetSeconds(noTime, 100.0f, SystemTime{}));
}

TEST(FamilyEventMarks, DeparturesFromTheUsualValueMarkTheirAxis) {
    struct Case {
        const char* what;
        double x, y, z;  // the departure at record 5 (others: 0, 0, 1 g)
        int axis;
    };
    const Case cases[] = {
        {"calm", 0.1, -0.2, 0.3, 0},
        {"braking", -0.6, 0.1, 0.0, 1},
        {"cornering", 0.1, 0.45, 0, 2},
        {"pothole", 0.0, 0.0, 0.7, 3},
        {"the largest wins", 0.5, -0.8, 0.6, 2},
    };
    for (const Case& c : cases) {
        std::vector<GSensorSample> g(11);
        for (GSensorSample& s : g)
            s.g3 = 1.0;  // gravity, as many cameras give it
        g[5].g1 = c.x;
        g[5].g2 = c.y;
        g[5].g3 = 1.0 + c.z;
        MarkGEvents(g);
        for (size_t i = 0; i < g.size(); ++i)
            EXPECT_EQ(g[i].axis, i == 5 ? c.axis : 0) << c.what << " at " << i;
    }
}

TEST_F(FamilyDataTest, CsvListGivesTheCameraStartKindAndClockOffset) {
    SourceEnvironment env;
    env.contentFamily = ContentFamilyOf;
    SourceCatalogue catalogue(env);
    catalogue.ScanSource(*dir_ / "movies", kSourceFolder);
    const std::vector<RecordingEntry> list = catalogue.ListAllRecordings();
    ASSERT_EQ(list.size(), 2u);  // the Novatek recording and the camm movie, not plain.mp4
    const tw::TempDir out;
    CsvExportOptions options;
    const CsvExportResult result = ExportCsv(list, out.path(), options);
    ASSERT_TRUE(result.ok());
    // The list starts with the camm movie: made at 12:34:56 UTC, 21:34:56 in Tokyo.
    EXPECT_EQ(fs::path(result.path).filename(), "Dv_20260301_213456.csv");
    const std::string text = Slurp(result.path);
    const std::string header = CsvHeaderLine(true);
    ASSERT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(header.substr(header.size() - 2 - UiText(UiTextId::kCsvClockOffset).size()),
              UiText(UiTextId::kCsvClockOffset) + "\r\n");
    const std::string novatek = "2026_0301_213756_0001F.MP4,2026/03/01,21:37:56,00:00:05," +
                                UiText(UiTextId::kTriggerContinuous) + ",,10.0fps,0MB,180\r\n";
    EXPECT_NE(text.find(novatek), std::string::npos) << text;
    // The camm movie's clock is its creation time (UTC), which agrees with its GPS.
    EXPECT_NE(text.find("street.mp4,2026/03/01,21:34:56,00:00:05," +
                        UiText(UiTextId::kTriggerContinuous) + ",,10.0fps,0MB,0\r\n"),
              std::string::npos)
        << text;
}

TEST_F(FamilyDataTest, TheJoinRefusesAnotherFamilysRecordingsBeforeWritingAnything) {
    const tw::TempDir out;
    RecordingEntry e;
    e.path = Movie("2026_0301_213756_0001F.MP4");
    JoinOptions options;
    const JoinResult result = JoinRecordings({e}, out.path(), options);
    EXPECT_EQ(result.status, JoinStatus::kOtherFamily);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(fs::is_empty(out.path()));
    RecordingEntry camm;
    camm.path = Movie("street.mp4");
    camm.family = static_cast<uint8_t>(Family::kCamm);
    EXPECT_TRUE(IsOtherFamilyRecording(camm));
    RecordingEntry recorder;
    recorder.path = "/card/Normal/A___-240131-083015-000123M.MOV";
    EXPECT_FALSE(IsOtherFamilyRecording(recorder));
}

#ifdef QUORVA_CLI
std::string RunCli(const std::string& arguments, int* status) {
    const std::string command = "TZ=Asia/Tokyo " QUORVA_CLI " " + arguments + " 2>/dev/null";
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int raw = ::pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

TEST_F(FamilyDataTest, CommandLineListAndScanAnswerEachRecordingsFamilyAndSubCamera) {
    int status = -1;
    const std::string list = RunCli("list '" + *dir_ / "movies" + "'", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(list.find("\"path\":\"" + Movie("2026_0301_213756_0001F.MP4") +
                        "\",\"id\":1,\"class_char\":\"\",\"movie_size\":"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("\"family\":\"novatek\",\"sub\":\"" + Movie("2026_0301_213756_0001R.MP4") +
                        "\"}"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("\"family\":\"camm\",\"sub\":null}"), std::string::npos) << list;
    EXPECT_EQ(list.find("plain.mp4"), std::string::npos);
    EXPECT_EQ(list.find("0001R.MP4\",\"id\""), std::string::npos) << "the rear camera is no row";
    const std::string scan = RunCli("scan '" + *dir_ / "movies" + "'", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(scan.find("\"text\":\"260301_0001\""), std::string::npos) << scan;
    EXPECT_NE(scan.find("\"text\":\"260301_0002\""), std::string::npos) << scan;
    // It opens on the first trip: the camm movie, made before the Novatek recording.
    EXPECT_NE(scan.find("\"catalogue\":[{\"path\":\"" + Movie("street.mp4") +
                        "\",\"id\":0,\"class_char\":\"\",\"movie_size\":"),
              std::string::npos)
        << scan;
}
#endif

}  // namespace
}  // namespace quorva
