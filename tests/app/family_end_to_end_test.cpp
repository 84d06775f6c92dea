// Another family's recordings through the whole viewer: a folder of Novatek-style
// recordings (short clips from ffmpeg with the front camera's GPS and G blocks, written at
// test time) opens on its first trip; a recording plays with its rear camera beside it, the
// map's tracks, the G graph with its brake event and the event jump to it, and the info panel
// with speed and the camera clock's offset from GPS time. The join refuses the recordings
// with its reason; the delete takes all their cameras to the trash.
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/cquorva_dlg.h"
#include "app/cquorva_road.h"
#include "appcore/settings_store.h"
#include "appcore/ui_text.h"
#include "browser/file_select_dlg.h"
#include "browser/filer_container_dlg.h"
#include "browser/folder_tree_ctrl.h"
#include "container/family_drive_data.h"
#include "container/player_slot_data.h"
#include "map/core/map_track_source.h"
#include "panels/gsensor_dlg.h"
#include "panels/info_dlg.h"
#include "skin/skin_slider.h"
#include "telemetry_writers.h"

namespace quorva::test {
namespace {

namespace fs = std::filesystem;
namespace tw = telemetry::test;

constexpr int kOpenLimitMs = 20000;
constexpr int kTaskLimitMs = 30000;
constexpr double kSeconds = 6.0;  // 60 frames at 10 a second

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

class FamilyEndToEndTest : public ::testing::Test {
  protected:
    // The camera's clock is Japanese time, 3 minutes fast: the GPS says the drive began at
    // 12:34:56 UTC (21:34:56 in Tokyo), the names say 21:37:56. Two recordings in a row,
    // each with its front and rear camera; the front cameras carry the drive.
    static void SetUpTestSuite() {
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        master_ = new QTemporaryDir;
        const std::string movies = master_->path().toStdString() + "/drive/DCIM/Movie/";
        fs::create_directories(movies);
        std::string error;
        const char* stamps[] = {"2026_0301_213756_0001", "2026_0301_213802_0002"};
        for (int i = 0; i < 2; ++i) {
            const std::string stem = movies + stamps[i];
            ASSERT_TRUE(tw::MakeClip(stem + "F.MP4", kSeconds, &error)) << error;
            ASSERT_TRUE(tw::MakeClip(stem + "R.MP4", kSeconds, &error)) << error;
            tw::DriveRecipe recipe;
            recipe.seconds = kSeconds;
            recipe.startUtc += i * kSeconds;
            recipe.lat += i * 0.001;
            ASSERT_TRUE(tw::AddNovatek(stem + "F.MP4", tw::MakeDrive(recipe),
                                       tw::NovatekLayout::kTimeAt16, true));
        }
    }
    static void TearDownTestSuite() { delete master_; }

    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        dir_ = temp_.path().toStdString();
        SetSettingsDirectory(dir_);
        drive_ = dir_ + "/drive";
        fs::copy(master_->path().toStdString() + "/drive", drive_, fs::copy_options::recursive);
        movies_ = drive_ + "/DCIM/Movie/";
        out_ = dir_ + "/out";
        fs::create_directories(out_);
    }

    std::unique_ptr<CquorvaDlg> StartViewer() {
        MainWindowOptions options;
        options.settingsDirectory = dir_;
        options.workArea = QRect(0, 0, 1920, 1056);
        StartupEnvironment env = DefaultStartupEnvironment();
        env.removableVolumes = [] { return std::vector<std::string>(); };
        env.workingDirectory = dir_;
        options.startup = env;
        options.sourceDialog = [this](QWidget*) { return SourceChoice{kSourceFolder, drive_}; };
        options.showMessage = [this](QWidget*, const std::string& text, const std::string&) {
            messages_.push_back(text);
            return 1;
        };
        options.pickTaskFolder = [this](QWidget*, const std::string&) { return out_; };
        options.runFileSelect = [this](CFileSelectDlg& dialog) {
            ++dialogs_;
            dialog.ClickRow(0);
            dialog.Confirm();
            return dialog.result();
        };
        if (fileOps_) options.recordingFileOps = *fileOps_;
        auto window = std::make_unique<CquorvaDlg>(std::move(options));
        window->Initialize();
        window->show();
        QTest::qWait(10);
        window->OnCommand(ID_OPEN_SOURCE);
        return window;
    }

    static PlaybackController& Road(CquorvaDlg& w) { return w.OwnRoad()->Controller(); }
    static bool WaitStarted(CquorvaDlg& w, int row) {
        return QTest::qWaitFor(
            [&] {
                return Road(w).CurrentIndex() == row && Road(w).Started() && !Road(w).Opening();
            },
            kOpenLimitMs);
    }
    static int PlayerPosition(CquorvaDlg& w) {
        PlayerSlot& main = w.Players().slot[0];
        return main.ops->GetPosition(main);
    }

    static QTemporaryDir* master_;
    QTemporaryDir temp_;
    std::string dir_, drive_, movies_, out_;
    std::vector<std::string> messages_;
    int dialogs_ = 0;
    std::optional<RecordingFileOps> fileOps_;
};

QTemporaryDir* FamilyEndToEndTest::master_ = nullptr;

TEST_F(FamilyEndToEndTest, ARecordingPlaysWithBothCamerasTheTracksTheGraphItsEventAndTheClock) {
    auto w = StartViewer();
    ASSERT_TRUE(WaitStarted(*w, 0));
    CFilerContainerDlg& browser = *w->Browser();
    PlaybackController& road = Road(*w);

    // The folder opens on its trip: the two front cameras, in order.
    ASSERT_EQ(browser.RowCount(), 2);
    EXPECT_EQ(FileName(browser.Rows()[0].path), "2026_0301_213756_0001F.MP4");
    EXPECT_EQ(FileName(browser.Rows()[1].path), "2026_0301_213802_0002F.MP4");
    const GroupNode* trip = browser.Catalogue().SelectedNode();
    ASSERT_NE(trip, nullptr);
    EXPECT_TRUE(trip->otherFamily);
    EXPECT_EQ(trip->text, "260301_0001");
    EXPECT_EQ(trip->badge, uint32_t{kKindContinuous});

    // Both cameras: the rear camera's movie in the second slot.
    EXPECT_TRUE(w->SubCameraShown());
    EXPECT_EQ(FileName(w->Players().slot[1].data.CurrentMoviePath()), "2026_0301_213756_0001R.MP4");
    const int frames =
        static_cast<int>(w->Players().slot[0].ops->GetDuration(w->Players().slot[0]));
    EXPECT_EQ(frames, 60);

    // The graph draws the curves; the info panel has the camera's start, the speed and the
    // clock's offset.
    EXPECT_TRUE(w->Graph()->CurvesOn());
    EXPECT_EQ(w->Graph()->FrameCount(), frames);
    const InfoPanelState& info = w->Info()->State();
    EXPECT_EQ(FormatSystemTime(info.startTime), "2026-03-01 21:37:56");
    EXPECT_EQ(info.clockOffset, "+3:00");
    EXPECT_TRUE(info.fixValid);
    EXPECT_NEAR(info.speed, 50.0, 1.0);

    // The map's tracks: the recording's fixes, and the list's of both recordings.
    SlotTrackSource tracks(w->Players().slot[0].data, w->Players().slot[1].data);
    const std::optional<TrackArray> recording = tracks.RecordingTrack();
    ASSERT_TRUE(recording);
    ASSERT_GE(recording->size(), 3u * 50u);
    EXPECT_NEAR((*recording)[0], 35.681236, 1e-5);
    EXPECT_NEAR((*recording)[1], 139.767125, 1e-5);  // DDDmm.mmmm: 2e-6 degrees a step
    // The brake at 3 s is the event; the event jump lands on it.
    const std::vector<EventPoint> events = road.EventsCopy();
    ASSERT_EQ(events.size(), 1u) << "one brake";
    const int event = events.front().position;
    EXPECT_GE(event, 25);
    EXPECT_LE(event, 30);
    PostAppMessage(w.get(), WM_APP_EVENT_NEXT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return road.Cursor() == event; }, kOpenLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PlayerPosition(*w) == event; }, kOpenLimitMs));
    EXPECT_EQ(w->SeekSlider()->Pos(), event);
    EXPECT_EQ(w->Graph()->CursorFrame(), event);
    EXPECT_LT(w->Info()->State().g[0], -kFamilyEventG) << "braking";
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    // The list's track is read as the list changes: the impact filter switched off (the two
    // normal recordings stay) and on again.
    w->OnCommand(ID_FILTER_0 + static_cast<int>(kFilterImpact));
    ASSERT_EQ(browser.RowCount(), 2);
    w->OnCommand(ID_FILTER_0 + static_cast<int>(kFilterImpact));
    const TrackArray list = tracks.GroupTrack();
    EXPECT_GE(list.size(), 2 * recording->size() - 1);
    EXPECT_NEAR(list[list.size() - 4], (*recording)[recording->size() - 4] + 0.001, 1e-4);

    // Played on (the list's change opened its first recording again), the second recording
    // follows with its own rear camera and clock.
    ASSERT_TRUE(WaitStarted(*w, 0));
    w->OnCommand(ID_PLAY_PAUSE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return road.CurrentIndex() == 1 && road.Started(); },
                                kOpenLimitMs + kTaskLimitMs));
    EXPECT_EQ(FileName(w->Players().slot[1].data.CurrentMoviePath()), "2026_0301_213802_0002R.MP4");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return FormatSystemTime(w->Info()->State().startTime) == "2026-03-01 21:38:02"; },
        kOpenLimitMs));
    EXPECT_EQ(w->Info()->State().clockOffset, "+3:00");
    w->RunShutdown();
}

TEST_F(FamilyEndToEndTest, TheJoinRefusesWithItsReasonAndTheDeleteGoesToTheTrash) {
    const std::string trash = dir_ + "/trash";
    fs::create_directories(trash);
    RecordingFileOps ops;
    // Even taken for a card, another family's recordings are never retired.
    ops.volumeRoot = [this](const std::string&) { return drive_; };
    ops.setHidden = [](const std::string&) { return true; };
    ops.moveToTrash = [&](const std::string& path) {
        std::error_code ec;
        fs::rename(path, trash + "/" + FileName(path), ec);
        return !ec;
    };
    fileOps_ = ops;
    auto w = StartViewer();
    ASSERT_TRUE(WaitStarted(*w, 0));

    w->OnCommand(ID_SAVE_JOINED);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], UiText(UiTextId::kJoinOtherFamily));
    EXPECT_EQ(dialogs_, 0) << "refused before any choice";
    EXPECT_FALSE(w->TaskThreadAlive());
    EXPECT_TRUE(fs::is_empty(out_));
    ASSERT_TRUE(WaitStarted(*w, 0));

    // The first recording ticked and deleted: both its cameras go to the trash.
    messages_.clear();
    w->OnCommand(ID_DELETE_FILES);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->TaskThreadAlive(); }, kTaskLimitMs));
    EXPECT_EQ(dialogs_, 1);
    std::set<std::string> trashed;
    for (const auto& e : fs::directory_iterator(trash))
        trashed.insert(e.path().filename().string());
    EXPECT_EQ(trashed,
              (std::set<std::string>{"2026_0301_213756_0001F.MP4", "2026_0301_213756_0001R.MP4"}));
    EXPECT_TRUE(fs::exists(movies_ + "2026_0301_213802_0002F.MP4"));
    EXPECT_EQ(messages_, std::vector<std::string>{UiText(UiTextId::kDone)});
    ASSERT_TRUE(WaitStarted(*w, 0));
    EXPECT_EQ(FileName(w->Browser()->Rows()[0].path), "2026_0301_213802_0002F.MP4");
    w->RunShutdown();
}

}  // namespace
}  // namespace quorva::test
