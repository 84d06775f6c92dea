// The GPX file of a track, read back with Qt's XML reader against the GPX 1.1 rules it uses;
// the export's existing file, cancel and failures leave no partial file; quorva-cli gpx.
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "container/qt/gpx_writer.h"
#include "container_fixtures.h"
#include "gpx_check.h"
#include "recordings/recording_name.h"

namespace quorva {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Records every 100 ms from 08:30:start local; the fix is lost for records 10..14.
Bytes DriveWithAGap(int n, int start = 15) {
    std::vector<Bytes> records;
    for (int i = 0; i < n; ++i) {
        test::RecordRecipe r;
        char time[16];
        // Ten records share each second, so records are 100 ms apart. With start 15, record 25 is
        // stamped 08:30:17.
        std::snprintf(time, sizeof time, "2401310830%02d", start + i / 10);
        r.time = time;
        // V marks records 10 to 14, which have lost their position, and A marks the rest. So 30
        // records give 10 positioned records, a gap of 5, then 15 more.
        r.status = i >= 10 && i < 15 ? 'V' : 'A';
        // Every fourth record (3, 7, 11, ...) has a blank speed. Of 30 records seven do, with 11
        // inside the gap, so 6 positioned points lack a speed.
        if (i % 4 == 3) r.speed = "    ";
        records.push_back(test::MakeRecord(r));
    }
    return test::MakeBlock(records);
}

std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    return out;
}

class GpxTest : public ::testing::Test {
  protected:
    // With the zone set to UTC, local 08:30:15 is written as 08:30:15Z. Only drive data is written
    // for movie_, with no movie file.
    GpxTest() : tz_("UTC") {
        fs::create_directories(dir_ / "out");
        movie_ = dir_ / "A___-240131-083015-000001M.MOV";
        test::WriteFile(DriveDataPath(movie_), DriveWithAGap(30));
    }
    test::ScopedTz tz_;
    test::TempDir dir_;
    std::string movie_;
};

TEST_F(GpxTest, TheFileKeepsTheGpx11Rules) {
    GpsTrack track;
    // The name holds characters XML must escape, and reading it back equal shows they were escaped
    // and unescaped.
    track.name = "drive <1> & more";
    // The second point's -1 values give it neither a time nor a speed, while the first and third
    // have both, so timed and speeds are 2 each.
    track.segments = {{{35.5, 139.25, 36.0, 1706689815000}, {-89.9999999, -179.5, -1.0, -1}},
                      {{0.0, 0.0, 0.0, 1706689816000}}};
    const std::string path = dir_ / "out/track.gpx";
    std::string error;
    ASSERT_TRUE(WriteGpx(path, track, &error)) << error;
    const test::GpxCheck c = test::CheckGpx(path);
    ASSERT_TRUE(c.valid) << c.problem;
    EXPECT_EQ(c.tracks, 1);
    EXPECT_EQ(c.trackName, track.name);
    EXPECT_EQ(c.segmentPoints, (std::vector<int>{2, 1}));
    EXPECT_EQ(c.timed, 2);
    EXPECT_EQ(c.speeds, 2) << "36 km/h and 0 km/h; none for the point without a speed";
    EXPECT_EQ(c.firstTime, "2024-01-31T08:30:15.000Z");
    EXPECT_DOUBLE_EQ(c.firstLatitude, 35.5);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("<gpxtpx:speed>10.00</gpxtpx:speed>"), std::string::npos)
        << "36 km/h is 10 m/s";
    EXPECT_EQ(text.find("<ele>"), std::string::npos);
}

TEST_F(GpxTest, ExportOfRecordingsSplitWhereTheFixIsLost) {
    const std::string path = dir_ / "out/drive.gpx";
    std::vector<std::pair<uint64_t, int64_t>> progress;
    GpxExportOptions options;
    options.progress = [&](uintptr_t w, intptr_t l) { progress.emplace_back(w, l); };
    const GpxExportResult result = ExportGpx({movie_}, path, options);
    ASSERT_TRUE(result.ok()) << result.error;
    // 25 points in two segments, split where the five records without a position lie.
    EXPECT_EQ(result.points, 25u);
    EXPECT_EQ(result.segments, 2u);
    // The last progress report is (1, 1) for the single recording.
    EXPECT_EQ(progress.back(), (std::pair<uint64_t, int64_t>{1, 1}));
    const test::GpxCheck c = test::CheckGpx(path);
    ASSERT_TRUE(c.valid) << c.problem;
    EXPECT_EQ(c.segmentPoints, (std::vector<int>{10, 15}));
    // The track is named after the movie file without its extension.
    EXPECT_EQ(c.trackName, "A___-240131-083015-000001M");
    EXPECT_EQ(c.firstTime, "2024-01-31T08:30:15.000Z");
    EXPECT_EQ(c.speeds, 25 - 6);
}

TEST_F(GpxTest, NothingIsLeftBehindByARefusedCancelledOrFailedExport) {
    const std::string path = dir_ / "out/drive.gpx";
    test::WriteFile(path, Bytes{'o', 'l', 'd'});
    // An existing file stays unless replacing it was allowed.
    EXPECT_EQ(ExportGpx({movie_}, path).status, GpxExportStatus::kExists);
    EXPECT_EQ(test::ReadFile(path), (Bytes{'o', 'l', 'd'}));
    // A cancel keeps the old file and leaves no other.
    std::atomic<bool> running{false};
    GpxExportOptions cancelled;
    cancelled.running = &running;
    cancelled.replaceExisting = true;
    EXPECT_EQ(ExportGpx({movie_}, path, cancelled).status, GpxExportStatus::kCancelled);
    EXPECT_EQ(test::ReadFile(path), (Bytes{'o', 'l', 'd'}));
    // No positions: nothing written.
    const std::string parked = dir_ / "P___-240131-090000-000002M.MOV";
    const std::string nothing = dir_ / "out/parked.gpx";
    EXPECT_EQ(ExportGpx({parked}, nothing).status, GpxExportStatus::kNoPositions);
    // A folder that does not exist.
    const GpxExportResult failed = ExportGpx({movie_}, dir_ / "gone/drive.gpx");
    EXPECT_EQ(failed.status, GpxExportStatus::kWriteFailed);
    EXPECT_FALSE(failed.error.empty());
    // Neither the cancel nor the failures left a temporary or partial file beside the old one.
    EXPECT_EQ(Files(dir_.path() / "out"), std::vector<std::string>{"drive.gpx"});
    // Replacing is allowed: the complete new file takes the old one's place.
    GpxExportOptions replace;
    replace.replaceExisting = true;
    ASSERT_TRUE(ExportGpx({movie_}, path, replace).ok());
    EXPECT_TRUE(test::CheckGpx(path).valid);
    EXPECT_EQ(Files(dir_.path() / "out"), std::vector<std::string>{"drive.gpx"});
}

// A file name that XML cannot carry: the export says which character stands in the way, and
// leaves nothing behind.
TEST_F(GpxTest, AControlCharacterInTheNameIsNamed) {
    // Each name is split after its \x escape because a hex escape takes every hex digit that
    // follows, so "\x01001" would not be one byte followed by 001. The third name opens with 0x7F
    // and 0x1F and must be reported as U+001F.
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"A___-240131-083015-00\x01"
         "001M.MOV",
         "U+0001"},
        {"A___-240131-083015-00\x1B"
         "001M.MOV",
         "U+001B"},
        {"\x7F\x1F A___-240131-083015-000001M.MOV", "U+001F"},
    };
    for (const Case& c : cases) {
        const std::string movie = dir_ / c.name;
        test::WriteFile(DriveDataPath(movie), DriveWithAGap(20));
        const std::string path = dir_ / "out/odd.gpx";
        const GpxExportResult r = ExportGpx({movie}, path);
        EXPECT_EQ(r.status, GpxExportStatus::kNameNotStorable) << c.code;
        EXPECT_NE(r.error.find("control character"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.code), std::string::npos) << r.error;
        // The message must name the character rather than fall back to a generic system error
        // text.
        EXPECT_EQ(r.error.find("Unknown error"), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists(path)) << c.code;
        std::string error;
        GpsTrack track;
        track.name = c.name;
        track.segments = {{{35.5, 139.25, 36.0, 1706689815000}}};
        // WriteGpx given the same name directly also refuses and names the character.
        EXPECT_FALSE(WriteGpx(path, track, &error));
        EXPECT_NE(error.find(c.code), std::string::npos) << error;
    }
    // No case left any file in the output folder.
    EXPECT_TRUE(Files(dir_.path() / "out").empty());
#ifdef QUORVA_CLI
    std::string said;
    // The path goes in single quotes for the shell, and 2>&1 brings the message into said.
    EXPECT_FALSE(test::RunCommand(std::string(QUORVA_CLI) + " gpx " + (dir_ / "out/cli.gpx") +
                                      " '" + (dir_ / cases[0].name) + "' 2>&1",
                                  &said));
    EXPECT_NE(said.find("control character U+0001"), std::string::npos) << said;
#endif
}

#ifdef QUORVA_CLI
TEST_F(GpxTest, CommandLineAnswersPathPointsAndSegments) {
    const std::string out = dir_ / "out/cli.gpx";
    const std::string second = dir_ / "A___-240131-083045-000002M.MOV";
    test::WriteFile(DriveDataPath(second), DriveWithAGap(30, 45));
    std::string answer;
    ASSERT_TRUE(test::RunCommand(
        std::string(QUORVA_CLI) + " gpx " + out + " " + movie_ + " " + second + " 2>/dev/null",
        &answer));
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object();
    // Exactly these three keys are expected, in Qt's sorted key order.
    EXPECT_EQ(json.keys(), (QStringList{"path", "points", "segments"}));
    EXPECT_EQ(json.value("path").toString().toStdString(), out);
    // Two recordings, each with 25 points in two segments, give 50 points and 4 segments.
    EXPECT_EQ(json.value("points").toInt(), 50);
    EXPECT_EQ(json.value("segments").toInt(), 4);
    const test::GpxCheck c = test::CheckGpx(out);
    EXPECT_TRUE(c.valid) << c.problem;
    EXPECT_EQ(c.points, 50);
    // No positions and no arguments fail without a file.
    const std::string none = dir_ / "out/none.gpx";
    // A recording without drive data must fail and create no file, as must the command with no
    // recording at all.
    EXPECT_FALSE(test::RunCommand(std::string(QUORVA_CLI) + " gpx " + none + " " +
                                  (dir_ / "P___-240131-090000-000002M.MOV") + " 2>/dev/null"));
    EXPECT_FALSE(fs::exists(none));
    EXPECT_FALSE(test::RunCommand(std::string(QUORVA_CLI) + " gpx " + none + " 2>/dev/null"));
}
#endif

}  // namespace
}  // namespace quorva
