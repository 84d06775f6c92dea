// The composed clip of a marked stretch across a recording boundary, checked against the
// cards' frame stamps, ffprobe and sha256sum: exact frames, both cameras on the playback
// clock, sound as long as the pictures, tags, chapters and creation time, the originals and
// the report's hashes; a cancel leaves nothing behind.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "appcore/viewer_version.h"
#include "cardwriter/frame_stamp.h"
#include "clip_frames.h"
#include "export/encoder/clip_export.h"
#include "export/export_layout.h"
#include "export/export_report.h"
#include "export_fixture.h"

namespace quorva {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;
using testing::ShellQuoted;

// Frame lengths in milliseconds of the main (30 fps) and sub (27.5 fps) cameras, used to predict
// which sub frame plays at a main frame's time.
constexpr double kMainMs = 1000.0 / 30.0;
constexpr double kSubMs = 1000.0 / 27.5;

// Output is key=value lines without section wrappers, so callers cut a known prefix such as
// "duration=" (9 characters) before parsing the number.
std::string Probe(const std::string& path, const std::string& what) {
    return RunCommand("ffprobe -v error " + what + " -of default=noprint_wrappers=1 " +
                      ShellQuoted(path));
}

std::string Sha256sum(const std::string& path) {
    return RunCommand("sha256sum " + ShellQuoted(path)).substr(0, 64);
}

// An unreadable file or invalid JSON yields an empty object, which callers assert against.
QJsonObject ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return QJsonDocument::fromJson(QByteArray::fromStdString(text.str())).object();
}

// A stretch from 2.0 s into the first recording to 4.5 s (0.5 s past its end at 3 s into
// the second, 1.5 s in): frames 60..89 of the first and 0..44 of the second.
class ExportClipTest : public ::testing::Test {
  protected:
    // The export runs once for the whole suite, and every test reads the shared outcome. If the
    // card or the plan fails, setup stops early and leaves the later pointers null, so SetUp fails
    // each test with the reason.
    static void SetUpTestSuite() {
        folder_ = new testing::ExportFolder;
        card_ = new cardwriter::CardResult(testing::WriteTestCard(*folder_ / "card", 1, 3, 3.0));
        if (!card_->ok) return;
        job_ = new ExportJob;
        job_->settings.corner = InsetCorner::kBottomRight;  // the main stamp stays clear
        job_->settings.caption = "Case 42";
        job_->clipPath = *folder_ / "clip.mp4";
        job_->originalsPath = *folder_ / "clip_originals";
        job_->viewerVersion = kViewerVersion;
        StretchRequest stretch;
        stretch.fromSeconds = 2.0;
        stretch.toSeconds = 4.5;
        ExportProblem problem;
        // The card is one run of three 3 s recordings, so 2.0 s to 4.5 s from the first
        // recording's start reaches 1.5 s into the second.
        planned_ = PlanExport(testing::MainMovies(*card_, 0, 3), stretch, job_->settings,
                              job_->plan, problem);
        // The flag is never set and no progress callback is given, so the export runs to
        // completion.
        std::atomic<bool> cancel{false};
        if (planned_) outcome_ = new ExportOutcome(RunExport(*job_, cancel, {}));
    }
    static void TearDownTestSuite() {
        delete outcome_;
        delete job_;
        delete card_;
        delete folder_;
    }
    // The assertions are ordered so the first failing stage is reported: card, then plan, then
    // export.
    void SetUp() override {
        ASSERT_TRUE(card_->ok) << card_->error;
        ASSERT_TRUE(planned_);
        ASSERT_TRUE(outcome_ && outcome_->ok()) << (outcome_ ? outcome_->problem.reason : "");
    }
    static const ExportOutcome& outcome() { return *outcome_; }
    static const ExportJob& job() { return *job_; }
    static const cardwriter::CardResult& card() { return *card_; }
    static const testing::ExportFolder& folder() { return *folder_; }

  private:
    static testing::ExportFolder* folder_;
    static cardwriter::CardResult* card_;
    static ExportJob* job_;
    static ExportOutcome* outcome_;
    static bool planned_;
};
testing::ExportFolder* ExportClipTest::folder_ = nullptr;
cardwriter::CardResult* ExportClipTest::card_ = nullptr;
ExportJob* ExportClipTest::job_ = nullptr;
ExportOutcome* ExportClipTest::outcome_ = nullptr;
bool ExportClipTest::planned_ = false;

TEST_F(ExportClipTest, HasTheFramesAndDurationOfTheStretch) {
    // 30 frames from the first recording plus 45 from the second: 2.5 s at 30 fps.
    EXPECT_EQ(outcome().frames, 75);
    EXPECT_EQ(Probe(outcome().clipPath,
                    "-select_streams v:0 -count_frames -show_entries "
                    "stream=nb_read_frames,r_frame_rate,width,height"),
              "width=640\nheight=360\nr_frame_rate=30/1\nnb_read_frames=75\n");
    // substr(9) skips the "duration=" prefix.
    EXPECT_NEAR(std::stod(Probe(outcome().clipPath, "-show_entries format=duration").substr(9)),
                2.5, 1e-3);
}

TEST_F(ExportClipTest, MainPicturesAreTheSourceFramesOfTheirTimeAcrossTheBoundary) {
    const testing::ClipFrames clip = testing::DecodeClip(outcome().clipPath);
    ASSERT_EQ(clip.frames.size(), 75u) << clip.error;
    for (size_t j = 0; j < clip.frames.size(); ++j) {
        const AVFrame& f = *clip.frames[j];
        const auto stamp = cardwriter::ReadFrameStamp(f.data[0], f.width, f.height, f.linesize[0]);
        ASSERT_TRUE(stamp) << "clip frame " << j;
        EXPECT_EQ(stamp->camera, 0);
        // Clip frame 0 is frame 60 of the first recording (2.0 s × 30). From clip frame 30 the
        // count restarts at 0 in the second recording, so clip frame 40 is its frame 10.
        EXPECT_EQ(stamp->frame, j < 30 ? 60 + static_cast<int>(j) : static_cast<int>(j) - 30)
            << "clip frame " << j;
    }
}

TEST_F(ExportClipTest, TheInsetShowsTheSubFramePlaybackShowsAtThatTime) {
    const testing::ClipFrames clip = testing::DecodeClip(outcome().clipPath);
    ASSERT_EQ(clip.frames.size(), 75u) << clip.error;
    // Recomputes the inset from the same settings and source sizes the export used (main 640×360,
    // sub 320×180), so the sub stamp is read where it was drawn.
    const std::optional<ClipGeometry> g = PlanClipGeometry(job().settings, 640, 360, 320, 180);
    ASSERT_TRUE(g && g->sub);
    const ClipRect inset = *g->sub;
    for (size_t j = 0; j < clip.frames.size(); ++j) {
        const AVFrame& f = *clip.frames[j];
        // Points at the inset's top-left inside the luma plane but keeps the full frame's line
        // stride.
        const auto stamp = cardwriter::ReadFrameStamp(f.data[0] + inset.y * f.linesize[0] + inset.x,
                                                      inset.width, inset.height, f.linesize[0]);
        ASSERT_TRUE(stamp) << "clip frame " << j;
        EXPECT_EQ(stamp->camera, 1);
        // The main frame's time on its recording's clock, and the sub frame showing then.
        const int main = j < 30 ? 60 + static_cast<int>(j) : static_cast<int>(j) - 30;
        // Sub frame on screen at the main frame's time: main frame 60 is 2000 ms, and 2000 / 36.36
        // gives sub frame 55. The epsilon stops exact multiples from rounding down to 54.
        const int expected = static_cast<int>(std::floor(main * kMainMs / kSubMs + 1e-6));
        // The clock-based prediction may be off by one frame, but the plan's own choice of sub
        // frame must match exactly.
        EXPECT_LE(std::abs(stamp->frame - expected), 1) << "clip frame " << j;
        EXPECT_EQ(stamp->frame, job().plan.frames[j].subFrame) << "clip frame " << j;
    }
}

TEST_F(ExportClipTest, SoundLastsAsLongAsThePictures) {
    const double video = std::stod(
        Probe(outcome().clipPath, "-select_streams v:0 -show_entries stream=duration").substr(9));
    const std::string audioText =
        Probe(outcome().clipPath, "-select_streams a:0 -show_entries stream=duration,sample_rate");
    ASSERT_NE(audioText.find("duration="), std::string::npos) << audioText;
    // 9 and 12 are the lengths of "duration=" and "sample_rate=".
    const double audio = std::stod(audioText.substr(audioText.find("duration=") + 9));
    const double rate = std::stod(audioText.substr(audioText.find("sample_rate=") + 12));
    EXPECT_NEAR(video, 2.5, 1e-3);
    // An AAC frame holds 1024 samples, so at 48000 Hz, for example, the tolerance is about 21 ms.
    EXPECT_LE(std::fabs(audio - video), 1024.0 / rate) << "within one AAC frame";
}

TEST_F(ExportClipTest, FfprobeReadsTheTagsChaptersAndCreationTime) {
    const std::string tags = Probe(outcome().clipPath, "-show_entries format_tags");
    EXPECT_NE(tags.find("TAG:creation_time=2024-05-18T00:12:32.000000Z"), std::string::npos)
        << tags;  // 09:12:30 +09:00 and 2 s
    const std::vector<SourceFile> sources = SourceFilesOf(job().plan);
    ASSERT_EQ(sources.size(), 6u);  // main, sub and drive data of two recordings
    for (size_t i = 0; i < sources.size(); ++i) {
        // Keys are zero-padded below 10, so sources 1 to 6 are tagged source_01 to source_06.
        const std::string key =
            (i < 9 ? "TAG:source_0" : "TAG:source_") + std::to_string(i + 1) + "=";
        // Each value has sha256sum's line form: hash, two spaces, file name.
        EXPECT_NE(tags.find(key + Sha256sum(sources[i].path) + "  " + sources[i].name),
                  std::string::npos)
            << key << "\n"
            << tags;
    }
    // One chapter per recording, named by its start time.
    EXPECT_EQ(
        Probe(outcome().clipPath, "-show_entries chapter=start_time,end_time:chapter_tags=title"),
        "start_time=0.000000\nend_time=1.000000\nTAG:title=2024/05/18 09:12:30 +09:00\n"
        "start_time=1.000000\nend_time=2.500000\nTAG:title=2024/05/18 09:12:33 +09:00\n");
    // The index stands before the pictures (+faststart).
    std::ifstream in(outcome().clipPath, std::ios::binary);
    // Only the first 64 bytes are searched; the explicit length keeps zero bytes in the string,
    // and finding "moov" there means the index comes before the media data.
    char head[64] = {};
    in.read(head, sizeof head);
    const std::string start(head, sizeof head);
    EXPECT_LT(start.find("moov"), std::string::npos);
}

TEST_F(ExportClipTest, OriginalsPassSha256sumAndTheReportNamesEveryHash) {
    int status = -1;
    const std::string check = RunCommand(
        "cd " + ShellQuoted(outcome().originalsPath) + " && sha256sum -c SHA256SUMS 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    // One OK line per entry in SHA256SUMS: the six source files.
    EXPECT_EQ(std::count(check.begin(), check.end(), '\n'), 6) << check;

    const QJsonObject report = ReadJson(outcome().reportJson);
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report["viewer"]["version"].toString().toStdString(), kViewerVersion);
    EXPECT_EQ(report["clip"]["sha256"].toString().toStdString(), Sha256sum(outcome().clipPath));
    EXPECT_EQ(report["clip"]["sha256"].toString().toStdString(), outcome().clipSha256);
    EXPECT_EQ(report["clip"]["frames"].toInt(), 75);
    const QJsonArray sources = report["sources"].toArray();
    ASSERT_EQ(sources.size(), 6);
    for (const QJsonValue& s : sources) {
        const std::string path = s["path"].toString().toStdString();
        EXPECT_EQ(s["sha256"].toString().toStdString(), Sha256sum(path)) << path;
        // JSON numbers are read as doubles, so the size is converted back to an integer before
        // comparing.
        EXPECT_EQ(static_cast<uint64_t>(s["size"].toDouble()), fs::file_size(path)) << path;
    }
    EXPECT_EQ(report["in"]["utc"].toString(), "2024-05-18T00:12:32.000Z");
    EXPECT_EQ(report["in"]["utc_offset"].toString(), "+09:00");
    // The in point is frame 60 of the first recording; the out point is frame 44 of the second,
    // the last of the 45 frames taken from it.
    EXPECT_EQ(report["in"]["main_frame"].toInt(), 60);
    EXPECT_EQ(report["out"]["main_frame"].toInt(), 44);
    // The second recording starts at 09:12:33, and frame 44 is 44 × 33.33 ms = 1.467 s later.
    EXPECT_EQ(report["out"]["camera_clock"].toString(), "2024-05-18 09:12:34.467");
    EXPECT_FALSE(report["camera_clock_minus_gps_s"].isNull());
    EXPECT_GE(report["clip_differs_from_originals"].toArray().size(), 4);
    const std::string text = RunCommand("cat " + ShellQuoted(outcome().reportText));
    EXPECT_NE(text.find(outcome().clipSha256), std::string::npos);
    EXPECT_NE(text.find("viewing copy"), std::string::npos);
}

// Runs an export of the whole first recording into a folder of its own.
ExportOutcome ExportInto(const cardwriter::CardResult& card, const std::string& folder,
                         const std::atomic<bool>& cancel, const ExportProgressFunction& progress,
                         FreeSpaceFunction freeSpace = {}) {
    // The empty stretch covers all of the movies given: the main movies of recordings 0 and 1, 180
    // frames in total, which matches the cancel test's bounds.
    ExportJob job;
    job.clipPath = folder + "/clip.mp4";
    job.originalsPath = folder + "/originals";
    job.freeSpace = std::move(freeSpace);
    ExportProblem problem;
    if (!PlanExport(testing::MainMovies(card, 0, 2), {}, job.settings, job.plan, problem)) {
        // A refused plan comes back as an outcome carrying the planner's problem, so callers check
        // one kind field either way.
        ExportOutcome refused;
        refused.problem = problem;
        return refused;
    }
    return RunExport(job, cancel, progress);
}

TEST_F(ExportClipTest, ACancelHalfWayLeavesNothingBehind) {
    const std::string out = folder() / "cancelled";
    fs::create_directory(out);
    std::atomic<bool> cancel{false};
    int64_t seen = 0;
    // Asks for a cancel once half the frames are reported, at 90 of 180, so the stop lands in the
    // middle of encoding.
    const ExportOutcome cancelled = ExportInto(card(), out, cancel, [&](const ExportProgress& p) {
        seen = p.frames;
        if (p.frames * 2 >= p.totalFrames) cancel.store(true);
    });
    EXPECT_EQ(cancelled.problem.kind, ExportRefusal::kCancelled);
    // seen is the last count reported: at least the halfway point, and short of the total because
    // the run stopped.
    EXPECT_GE(seen, 90);
    EXPECT_LT(seen, 180);
    EXPECT_TRUE(fs::is_empty(out)) << "no clip, report, originals or temporary file";
}

TEST_F(ExportClipTest, TooLittleRoomIsRefusedBeforeAnythingIsWritten) {
    const std::string out = folder() / "full";
    fs::create_directory(out);
    std::atomic<bool> cancel{false};
    const ExportOutcome refused =
        ExportInto(card(), out, cancel, {}, [](const std::string&) { return uint64_t{1} << 20; });
    EXPECT_EQ(refused.problem.kind, ExportRefusal::kNoSpace);
    EXPECT_NE(refused.problem.reason.find("1 MiB free"), std::string::npos)
        << refused.problem.reason;
    EXPECT_TRUE(fs::is_empty(out));
    // An existing clip is not replaced, and a source is never an output.
    std::ofstream(out + "/clip.mp4") << "keep";
    EXPECT_EQ(ExportInto(card(), out, cancel, {}).problem.kind, ExportRefusal::kOutputExists);
    EXPECT_EQ(RunCommand("cat " + ShellQuoted(out + "/clip.mp4")), "keep");
}

}  // namespace
}  // namespace quorva
