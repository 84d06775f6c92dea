// quorva-cli telemetry and quorva-cli gpx on other makers' movies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "peer_movies.h"
#include "telemetry_temp_dir.h"
#include "telemetry_writers.h"

namespace quorva::telemetry::test {
namespace {

#ifdef QUORVA_CLI
// Tests the command-line tool at the path QUORVA_CLI and are built only when that macro is
// defined. Every test is skipped when ffmpeg is not found.
class TelemetryCli : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!peers::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
    }
    // Makes a 4-second clip under the temporary directory. When `write` is set, it then adds the
    // given drive's telemetry to it; nullptr leaves the movie without telemetry.
    std::string Movie(const std::string& name, const Drive& drive,
                      const std::function<bool(const std::string&, const Drive&)>& write) {
        const std::string movie = dir_ / name;
        std::string error;
        EXPECT_TRUE(MakeClip(movie, 4, &error)) << error;
        if (write) {
            EXPECT_TRUE(write(movie, drive));
        }
        return movie;
    }
    // Exit code, stdout and stderr of quorva-cli.
    int Run(const std::string& args, std::string& out, std::string& err) {
        const std::string o = dir_ / "out.txt", e = dir_ / "err.txt";
        const int status = std::system((std::string(QUORVA_CLI) + " " + args + " >" +
                                        peers::Quote(o) + " 2>" + peers::Quote(e))
                                           .c_str());
        const auto text = [](const std::string& p) {
            const std::vector<uint8_t> b = ReadFile(p);
            return std::string(b.begin(), b.end());
        };
        out = text(o);
        err = text(e);
        // std::system returns a wait status. A tool killed by a signal has no exit code, so Run
        // returns -1 for it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TempDir dir_;
};

// Two seconds with one fix per second and two G samples per second, so the second G sample has t_s
// 0.5. rfind(…, 0) == 0 checks that the output begins with the family key.
TEST_F(TelemetryCli, AnswersTheFixesAndGValues) {
    DriveRecipe r;
    r.seconds = 2;
    r.fixHz = 1;
    r.gHz = 2;
    const Drive drive = MakeDrive(r);
    const std::string movie = Movie("bv.mp4", drive, [](const std::string& m, const Drive& d) {
        return AddBlackVue(m, d, true, false);
    });
    std::string out, err;
    ASSERT_EQ(Run("telemetry " + peers::Quote(movie), out, err), 0) << err;
    // The keys in order, times with milliseconds, G in g from the movie's start.
    EXPECT_EQ(out.rfind("{\"family\":\"blackvue\",\"channel\":", 0), 0u) << out;
    EXPECT_NE(out.find("\"kind\":"), std::string::npos);
    EXPECT_NE(out.find("\"start\":"), std::string::npos);
    EXPECT_NE(out.find("\"gps\":[{\"utc\":\"2026-03-01T12:34:56.000Z\",\"lat\":35.681236,"
                       "\"lon\":139.767125,\"speed_kmh\":50.000296"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"g\":[{\"t_s\":0,\"x\":-0.046875,\"y\":0,\"z\":1.0078125},"
                       "{\"t_s\":0.5,"),
              std::string::npos)
        << out;
}

// The recording's channel, kind and start time are expected to come from its folder and file name.
// The start is the camera clock taken from the name, while the fix's utc is a separate value.
TEST_F(TelemetryCli, NamesTheRecordingAsItsFamilyDoes) {
    // A Novatek camera's rear movie, locked in its event folder; the name carries the camera
    // clock.
    std::filesystem::create_directories(dir_ / "DCIM/Movie/RO");
    DriveRecipe r;
    r.seconds = 2;
    const std::string movie = Movie("DCIM/Movie/RO/2026_0301_213756_0012R.MP4", MakeDrive(r),
                                    [](const std::string& m, const Drive& d) {
                                        return AddNovatek(m, d, NovatekLayout::kTimeAt48, true);
                                    });
    std::string out, err;
    ASSERT_EQ(Run("telemetry " + peers::Quote(movie), out, err), 0) << err;
    EXPECT_EQ(
        out.rfind(
            "{\"family\":\"novatek\",\"channel\":\"rear\",\"kind\":\"event\","
            "\"start\":\"2026-03-01 21:37:56\",\"gps\":[{\"utc\":\"2026-03-01T12:34:56.000Z\"",
            0),
        0u)
        << out;
}

// Without telemetry the exit code is 1, stdout is empty and stderr names the problem. Without a
// movie argument the exit code is 2.
TEST_F(TelemetryCli, RefusesAMovieWithoutTelemetry) {
    const std::string movie = Movie("plain.mp4", {}, nullptr);
    std::string out, err;
    EXPECT_EQ(Run("telemetry " + peers::Quote(movie), out, err), 1);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(err.find("no GPS or G data"), std::string::npos) << err;
    EXPECT_EQ(Run("telemetry", out, err), 2);
}

// Two 4-second movies in which the fix at 2 s has no lock. The second movie starts 4 s after the
// first. Each keeps fixes 0, 1 and 3, for 6 points in all, and the gap at 2 s splits each movie
// into 2 segments, for 4 in all.
TEST_F(TelemetryCli, GpxOfOtherCamerasHasTheirUtcTimes) {
    DriveRecipe r;
    r.seconds = 4;
    r.invalidFix = 2;
    const Drive drive = MakeDrive(r);
    const std::string nv = Movie("nv.mp4", drive, [](const std::string& m, const Drive& d) {
        return AddNovatek(m, d, NovatekLayout::kTimeAt48, true);
    });
    r.startUtc += 4;
    const std::string gp = Movie("gp.mp4", MakeDrive(r), [](const std::string& m, const Drive& d) {
        return AddGpmf(m, d, false);
    });
    const std::string gpx = dir_ / "drive.gpx";
    std::string out, err;
    ASSERT_EQ(
        Run("gpx " + peers::Quote(gpx) + " " + peers::Quote(nv) + " " + peers::Quote(gp), out, err),
        0)
        << err;
    // Each movie: fixes 0, 1 | 3 (the fix of 2 s has no lock).
    EXPECT_NE(out.find("\"points\":6"), std::string::npos) << out;
    EXPECT_NE(out.find("\"segments\":4"), std::string::npos) << out;
    const std::vector<uint8_t> b = ReadFile(gpx);
    const std::string text(b.begin(), b.end());
    EXPECT_NE(text.find("<time>2026-03-01T12:34:56.000Z</time>"), std::string::npos);
    // This is the second movie's fix at 3 s, which is 7 s after the first movie's start. The time
    // checked next, the first movie's fix at 2 s, must be absent.
    EXPECT_NE(text.find("<time>2026-03-01T12:35:03.000Z</time>"), std::string::npos);
    EXPECT_EQ(text.find("<time>2026-03-01T12:34:58.000Z</time>"), std::string::npos);
}
#endif

}  // namespace
}  // namespace quorva::telemetry::test
