// Playback keys pressed while a recording opens, through the viewer's own road on the fake
// player: play, pause and the frame steps are kept and carried out once the recording is
// ready (the last press winning); a press goes with its recording when another recording or
// another source takes its place first.
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cquorva_road.h"
#include "browser/filer_container_dlg.h"
#include "skin/skin_slider.h"
#include "window_fixture.h"

namespace quorva::test {
namespace {

constexpr int kLimitMs = 10000;

class HeldKeyTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Long enough for a frame step to land (the end guard keeps the last 20 frames).
        FakePlayer::Get().script[0].duration = 1800;
        FakePlayer::Get().script[1].duration = 1800;
        ownRoad_ = true;
    }
    // A folder of two recordings of one run.
    std::string MakeSource(const std::string& name, const std::string& day) {
        const std::string folder = MakeFolder(name);
        WriteMovie(folder + "/A__S-" + day + "-091230-000101M.MOV");
        WriteMovie(folder + "/A___-" + day + "-091233-000102M.MOV");
        return folder;
    }
    static int Opens() { return FakePlayer::Get().Count("Open 0"); }
    // The player was asked to open: it reports ready, the drive data are read.
    void Ready(CquorvaDlg& w, int opensBefore) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Opens() > opensBefore; }, kLimitMs));
        w.OnMovieMessage(WM_APP_PLAYER_READY, 0, 0);
        PlaybackController& road = w.OwnRoad()->Controller();
        ASSERT_TRUE(QTest::qWaitFor([&] { return road.Started() && !road.Opening(); }, kLimitMs));
        Deliver(&w);
    }
};

TEST_F(HeldKeyTest, KeysPressedWhileARecordingOpensAreCarriedOutWhenItIsReady) {
    enum class Then { kNothing, kOtherRecording, kSourceChange };
    struct Row {
        const char* what;
        bool playsByItself;                // the next recording of continuous play is opening
        std::vector<Qt::Key> duringDelay;  // pressed before the player is asked to open
        std::vector<Qt::Key> beforeReady;  // pressed while the player opens
        Then then;
        int state;   // the main camera's state once ready
        int cursor;  // the frame shown
    };
    const Row rows[] = {
        {"play", false, {Qt::Key_Space}, {}, Then::kNothing, SLOT_PLAYING, 0},
        {"play while the player opens",
         false,
         {},
         {Qt::Key_Space},
         Then::kNothing,
         SLOT_PLAYING,
         0},
        {"pause", true, {Qt::Key_Space}, {}, Then::kNothing, SLOT_PAUSED, 0},
        {"step on", false, {Qt::Key_Right}, {}, Then::kNothing, SLOT_STOPPED, 1},
        {"step back at the start", false, {}, {Qt::Key_Left}, Then::kNothing, SLOT_STOPPED, 0},
        {"play and pause",
         false,
         {Qt::Key_Space},
         {Qt::Key_Space},
         Then::kNothing,
         SLOT_STOPPED,
         0},
        {"play, then step on: the step wins",
         false,
         {Qt::Key_Space},
         {Qt::Key_Right},
         Then::kNothing,
         SLOT_STOPPED,
         1},
        {"step on, then play: the play wins",
         false,
         {Qt::Key_Right},
         {Qt::Key_Space},
         Then::kNothing,
         SLOT_PLAYING,
         0},
        {"a press, then another recording",
         false,
         {Qt::Key_Space},
         {},
         Then::kOtherRecording,
         SLOT_STOPPED,
         0},
        {"a press, then another source",
         false,
         {Qt::Key_Space},
         {},
         Then::kSourceChange,
         SLOT_STOPPED,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakePlayer::Get().Reset();
        FakePlayer::Get().script[0].duration = FakePlayer::Get().script[1].duration = 1800;
        MainWindowOptions options;
        options.commandLineSource = MakeSource("first", "240518");
        const std::string second = MakeSource("second", "240601");
        options.sourceDialog = [second](QWidget*) { return SourceChoice{kSourceFolder, second}; };
        auto w = StartWindow(std::move(options));
        PlaybackController& road = w->OwnRoad()->Controller();
        if (row.playsByItself) {
            Ready(*w, 0);
            QTest::keyClick(w.get(), Qt::Key_Space);
            ASSERT_EQ(w->Players().slot[0].state, SLOT_PLAYING);
            // The end of the recording: the next one of the run opens and will play.
            PostAppMessage(w.get(), WM_APP_PLAYER_ENDED);
            Deliver(w.get());
            ASSERT_EQ(road.CurrentIndex(), 1);
        }
        ASSERT_TRUE(road.Opening());
        const int before = Opens();
        for (Qt::Key key : row.duringDelay)
            QTest::keyClick(w.get(), key);
        // Another recording chosen before the first one was asked to open.
        if (row.then == Then::kOtherRecording) {
            w->Browser()->SelectRecordingRow(1, false);
            Deliver(w.get());
            ASSERT_EQ(road.CurrentIndex(), 1);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Opens() > before; }, kLimitMs));
        for (Qt::Key key : row.beforeReady)
            QTest::keyClick(w.get(), key);
        ASSERT_TRUE(road.Opening()) << "the keys came while it opened";
        int opensBefore = before;
        // Another source chosen while the player opens the first one.
        if (row.then == Then::kSourceChange) {
            opensBefore = Opens();
            w->OnCommand(ID_OPEN_SOURCE);
            ASSERT_EQ(w->SourcePath(), second);
        }
        Ready(*w, opensBefore);
        EXPECT_EQ(w->Players().slot[0].state, row.state);
        EXPECT_EQ(road.Cursor(), row.cursor);
        EXPECT_EQ(w->SeekSlider()->Pos(), row.cursor);
        EXPECT_EQ(road.HeldKeyPress(), HeldKey::kNone) << "carried out or dropped, once";
        w->RunShutdown();
    }
}

}  // namespace
}  // namespace quorva::test
