// The plan of a marked stretch: which recordings continue one group, the frames of both
// cameras each clip frame shows on the one playback clock, and the refusals with reasons.
#include "export/export_plan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cardwriter/card_writer.h"
#include "export_fixture.h"

namespace quorva {
namespace {

// Tests the planning of an export stretch over recordings on a test card. ContinuationProblem is
// checked on pairs of paths. The fixture writes one card per suite with two runs of three 3-second
// recordings and shares it read-only. Its tests call PlanExport or ReadExportRecordings on main
// movie lists from MainMovies(card, first, count) and check the frames, segments, recordings and
// refusal kinds. A separate test writes a card without a sub camera. The expected frames follow
// from the main camera's 30 fps and the sub camera's 27.5 fps.
TEST(ExportContinuation, FollowsTheGroupRule) {
    struct Case {
        const char* previous;
        const char* next;
        ExportRefusal expected;
    };
    const std::vector<Case> cases = {
        {"/c/Normal/A__S-240518-091230-000101M.MOV", "/c/Normal/AG__-240518-091233-000102M.MOV",
         ExportRefusal::kNone},
        {"/c/Normal/AG__-240518-091233-000102M.MOV", "/c/Normal/A___-240518-091240-000104M.MOV",
         ExportRefusal::kNotConsecutive},  // 103 is missing
        {"/c/Normal/AM__-240518-091236-000103M.MOV", "/c/Normal/A__S-240518-091300-000104M.MOV",
         ExportRefusal::kAcrossGroups},  // 104 starts a new run
        {"/c/Normal/A__S-240518-091230-000101M.MOV", "/d/Normal/AG__-240518-091233-000102M.MOV",
         ExportRefusal::kNotConsecutive},  // another folder
        {"/c/Normal/A__S-240518-091230-000101M.MOV", "/c/Normal/AG__-240518-091233-000102S.MOV",
         ExportRefusal::kNotConsecutive},  // a sub camera movie
        {"/c/clip.mp4", "/c/other.mp4", ExportRefusal::kNotConsecutive},
    };
    for (const Case& c : cases) {
        const std::optional<ExportProblem> p = ContinuationProblem(c.previous, c.next);
        // A missing problem counts as kNone, and each refusal must also carry a non-empty reason.
        EXPECT_EQ(p ? p->kind : ExportRefusal::kNone, c.expected) << c.previous << " " << c.next;
        if (p) {
            EXPECT_FALSE(p->reason.empty());
        }
    }
}

// Two runs of three recordings of 3 s: 90 main frames at 30, 83 sub frames at 27.5.
class ExportPlanTest : public ::testing::Test {
  protected:
    // The card is written once for the whole suite. It is held through static pointers and freed
    // in reverse order in TearDownTestSuite, card before folder.
    static void SetUpTestSuite() {
        cardwriter::QuietCodecLogs();
        folder_ = new testing::ExportFolder;
        card_ = new cardwriter::CardResult(testing::WriteTestCard(folder_->path(), 2, 3, 3.0));
    }
    static void TearDownTestSuite() {
        delete card_;
        delete folder_;
    }
    static const cardwriter::CardResult& card() { return *card_; }

  private:
    static testing::ExportFolder* folder_;
    static cardwriter::CardResult* card_;
};
testing::ExportFolder* ExportPlanTest::folder_ = nullptr;
cardwriter::CardResult* ExportPlanTest::card_ = nullptr;

TEST_F(ExportPlanTest, SecondsGiveTheFramesOfTheStretchAcrossARecordingBoundary) {
    ASSERT_TRUE(card().ok) << card().error;
    ExportPlan plan;
    ExportProblem problem;
    StretchRequest stretch;
    // 2.0 s is frame 60 of the first 3-second recording. 4.5 s is 1.5 s into the second recording,
    // its frame 45 excluded, so 30 + 45 = 75 frames.
    stretch.fromSeconds = 2.0;
    stretch.toSeconds = 4.5;
    ASSERT_TRUE(PlanExport(testing::MainMovies(card(), 0, 3), stretch, {}, plan, problem))
        << problem.reason;
    // Frames 60..89 of the first recording and 0..44 of the second: 2.5 s to the frame.
    ASSERT_EQ(plan.frames.size(), 75u);
    EXPECT_NEAR(plan.durationMs, 2500.0, 1e-6);
    EXPECT_EQ(plan.rateNum, 30);
    EXPECT_EQ(plan.rateDen, 1);
    ASSERT_EQ(plan.segments.size(), 2u);
    EXPECT_EQ(plan.recordings.size(), 2u);  // the third recording is not part of it
    // The second part starts after the first part's 30 frames at 30 fps, that is at 1000 ms.
    EXPECT_NEAR(plan.segments[1].outStartMs, 1000.0, 1e-6);
    const double subMs = 1000.0 / 27.5;
    for (size_t j = 0; j < plan.frames.size(); ++j) {
        const OutputFrame& o = plan.frames[j];
        // Clip frames 0..29 come from recording frames 60..89, and the rest from 0..44 of the next
        // recording.
        const int64_t main = j < 30 ? 60 + static_cast<int64_t>(j) : static_cast<int64_t>(j) - 30;
        EXPECT_EQ(o.mainFrame, main) << j;
        EXPECT_EQ(o.segment, j < 30 ? 0u : 1u) << j;
        EXPECT_NEAR(o.outMs, j * 1000.0 / 30.0, 1e-6) << j;
        // The sub camera's frame showing at the main frame's time on the recording's clock.
        EXPECT_EQ(o.subFrame,
                  static_cast<int64_t>(std::floor(main * (1000.0 / 30.0) / subMs + 1e-6)))
            << j;
    }
}

TEST_F(ExportPlanTest, MarksIncludeTheOutFrameAndMayNotBeReversed) {
    ExportPlan plan;
    ExportProblem problem;
    StretchRequest marks;
    // The in mark is the first recording's last frame and the out mark the next recording's first.
    // The out frame is included, so there are two frames.
    marks.in = FrameMark{0, 89};
    marks.out = FrameMark{1, 0};
    ASSERT_TRUE(PlanExport(testing::MainMovies(card(), 0, 2), marks, {}, plan, problem));
    ASSERT_EQ(plan.frames.size(), 2u);
    EXPECT_EQ(plan.frames[0].mainFrame, 89);
    EXPECT_EQ(plan.frames[1].mainFrame, 0);

    // The out mark comes before the in mark, so the stretch is empty rather than reversed.
    marks.in = FrameMark{1, 10};
    marks.out = FrameMark{0, 80};
    EXPECT_FALSE(PlanExport(testing::MainMovies(card(), 0, 2), marks, {}, plan, problem));
    EXPECT_EQ(problem.kind, ExportRefusal::kEmptyStretch);

    StretchRequest late;
    late.fromSeconds = 9.0;  // the movies end at 6 s
    EXPECT_FALSE(PlanExport(testing::MainMovies(card(), 0, 2), late, {}, plan, problem));
    EXPECT_EQ(problem.kind, ExportRefusal::kEmptyStretch);
}

TEST_F(ExportPlanTest, AStretchAcrossTwoGroupsIsRefusedWithItsReason) {
    ExportPlan plan;
    ExportProblem problem;
    // The last recording of the first run and the first of the second.
    EXPECT_FALSE(PlanExport(testing::MainMovies(card(), 2, 2), {}, {}, plan, problem));
    EXPECT_EQ(problem.kind, ExportRefusal::kAcrossGroups);
    EXPECT_NE(problem.reason.find(card().recordings[3].name), std::string::npos) << problem.reason;
    EXPECT_NE(problem.reason.find("two groups"), std::string::npos) << problem.reason;
}

TEST_F(ExportPlanTest, EachRecordingBringsItsSubMovieAndDriveData) {
    std::vector<ExportRecording> recordings;
    ExportProblem problem;
    // Only the first recording is read, so recordings[0] is its entry.
    ASSERT_TRUE(ReadExportRecordings(testing::MainMovies(card(), 0, 1), recordings, problem));
    const ExportRecording& r = recordings[0];
    EXPECT_EQ(r.name, card().recordings[0].name);
    ASSERT_TRUE(r.sub.has_value());
    EXPECT_EQ(r.sub->path, card().recordings[0].sub);
    EXPECT_EQ(r.sub->width, 320);
    EXPECT_EQ(r.sub->timeline.FrameCount(), card().recordings[0].subFrames);
    EXPECT_EQ(r.dataPath, card().recordings[0].data);
    EXPECT_EQ(r.start.year, 2024);
    EXPECT_NEAR(r.frameMs, 1000.0f / 30.0f, 1e-4);
}

TEST(ExportPlanWithoutSub, LayoutsOfTheSubCameraAreRefused) {
    cardwriter::QuietCodecLogs();
    testing::ExportFolder folder;
    // The last argument false writes a card without a sub camera: one run of one 2.5-second
    // recording.
    const cardwriter::CardResult card = testing::WriteTestCard(folder.path(), 1, 1, 2.5, false);
    ASSERT_TRUE(card.ok) << card.error;
    for (ExportLayout layout :
         {ExportLayout::kPictureInPicture, ExportLayout::kSideBySide, ExportLayout::kSubOnly}) {
        ExportSettings settings;
        settings.layout = layout;
        ExportPlan plan;
        ExportProblem problem;
        EXPECT_FALSE(PlanExport(testing::MainMovies(card, 0, 1), {}, settings, plan, problem));
        EXPECT_EQ(problem.kind, ExportRefusal::kNoSubCamera);
    }
    ExportSettings mainOnly;
    mainOnly.layout = ExportLayout::kMainOnly;
    ExportPlan plan;
    ExportProblem problem;
    EXPECT_TRUE(PlanExport(testing::MainMovies(card, 0, 1), {}, mainOnly, plan, problem));
    // The main-only plan marks each missing sub frame as -1.
    EXPECT_EQ(plan.frames.front().subFrame, -1);
}

}  // namespace
}  // namespace quorva
