// The clip export through the whole viewer, as its start-up installs it: the in and out
// marks set with the keys and the movie menu at the frames on screen across two recordings,
// the marked stretch on the position slider, the export button's state, the dialog (its
// choices kept in the settings file, Escape cancelling), the export task with its progress,
// and a cancel that leaves nothing behind. FFmpeg engine, drawing offscreen.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "app/cquorva_dlg.h"
#include "app/cquorva_road.h"
#include "app/export_dlg.h"
#include "app/movie_static.h"
#include "appcore/settings_store.h"
#include "appcore/ui_text.h"
#include "cardwriter/card_writer.h"
#include "skin/skin_button.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_slider.h"

namespace quorva::test {
namespace {

namespace fs = std::filesystem;

constexpr int kLimitMs = 30000;

// Runs a shell command and returns all it wrote to standard output, read in 512-byte chunks until
// fread gives 0; if popen fails the result is an empty string, so a comparison against expected
// output fails instead of crashing.
std::string Command(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class ExportEndToEndTest : public ::testing::Test {
  protected:
    // One run of three recordings of 3 s (90 frames at 30, sub at 27.5).
    static void SetUpTestSuite() {
        // The card is written once for the whole suite into master_; each test copies it in SetUp,
        // so files changed by one test never reach the next.
        master_ = new QTemporaryDir;
        cardwriter::QuietCodecLogs();
        cardwriter::CardRecipe card;
        card.root = master_->path().toStdString() + "/card";
        card.runs = 1;
        card.perRun = 3;
        card.seconds = 3.0;
        card.extras = false;
        card.width = 320;
        card.height = 180;
        card.subWidth = 160;
        card.subHeight = 90;
        const cardwriter::CardResult written = cardwriter::WriteDemoCard(card);
        ASSERT_TRUE(written.ok) << written.error;
    }
    static void TearDownTestSuite() { delete master_; }

    // Settings point at this test's own temporary directory, so every ReadSetting below sees only
    // this test's writes; out_ starts empty, which the is_empty checks rely on.
    void SetUp() override {
        dir_ = temp_.path().toStdString();
        SetSettingsDirectory(dir_);
        fs::copy(master_->path().toStdString() + "/card", dir_ + "/card",
                 fs::copy_options::recursive);
        out_ = dir_ + "/out";
        fs::create_directories(out_);
    }

    // Builds the viewer with its dialogs replaced by callbacks: the source dialog always picks the
    // copied card as a drive, messages are recorded in messages_ and answered 1, and the export
    // dialog runs whatever dialog_ holds at that moment.
    std::unique_ptr<CquorvaDlg> StartViewer() {
        MainWindowOptions options;
        options.settingsDirectory = dir_;
        options.workArea = QRect(0, 0, 1920, 1056);
        StartupEnvironment env = DefaultStartupEnvironment();
        // With no removable volumes, start-up finds no card by itself; the card arrives only
        // through the source dialog at ID_OPEN_SOURCE.
        env.removableVolumes = [] { return std::vector<std::string>(); };
        env.workingDirectory = dir_;
        options.startup = env;
        options.sourceDialog = [this](QWidget*) {
            return SourceChoice{kSourceDrive, dir_ + "/card"};
        };
        options.showMessage = [this](QWidget*, const std::string& text, const std::string&) {
            messages_.push_back(text);
            return 1;
        };
        options.runExportDialog = [this](CExportDlg& dialog) { return dialog_(dialog); };
        // Once done reaches holdAt_ (when set, and before the end) the export stalls: held_ is
        // raised and the observer spins until control.Busy() turns false, so the test can press
        // stop while the task is mid-way.
        options.taskProgressObserver = [this](TaskControl& control, uint64_t done, uint64_t total) {
            if (holdAt_ > 0 && done >= holdAt_ && done < total) {
                held_ = true;
                while (control.Busy())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        auto window = std::make_unique<CquorvaDlg>(std::move(options));
        window->Initialize();
        window->show();
        QTest::qWait(10);
        window->OnCommand(ID_OPEN_SOURCE);
        return window;
    }

    static PlaybackController& Road(CquorvaDlg& w) { return w.OwnRoad()->Controller(); }

    // Polls until the given row is current, has started and is no longer opening; false after
    // kLimitMs.
    static bool WaitStarted(CquorvaDlg& w, int row) {
        return QTest::qWaitFor(
            [&] {
                return Road(w).CurrentIndex() == row && Road(w).Started() && !Road(w).Opening();
            },
            kLimitMs);
    }

    // Paused on a frame, shown on screen.
    static void ShowFrame(CquorvaDlg& w, int frame) {
        // After the paused seek, waits for the main movie's last picture to carry that frame, so a
        // mark set next takes the frame actually on screen.
        Road(w).SeekTo(frame, SLOT_PAUSED);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const FramePtr p = w.Movie(0)->LastPicture();
                return p && p->position == frame;
            },
            kLimitMs));
    }

    static void Key(CquorvaDlg& w, Qt::Key key) {
        // The key event carries the lower-case letter as its text, as a real key press would.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key).toLower()));
        QApplication::sendEvent(&w, &press);
    }

    // Marks frame 60 of the first recording (key I) and frame 20 of the second (menu).
    void MarkAcrossTwoRecordings(CquorvaDlg& w) {
        ASSERT_TRUE(WaitStarted(w, 0));
        ShowFrame(w, 60);
        Key(w, Qt::Key_I);
        w.OnCommand(ID_PLAY_NEXT);
        ASSERT_TRUE(WaitStarted(w, 1));
        ShowFrame(w, 20);
        w.OnCommand(ID_MARK_OUT);  // the movie menu's item
    }

    static QTemporaryDir* master_;
    QTemporaryDir temp_;
    std::string dir_, out_;
    std::vector<std::string> messages_;
    // Answering 0 means the dialog was cancelled, until a test sets its own.
    std::function<int(CExportDlg&)> dialog_ = [](CExportDlg&) { return 0; };
    // Zero: the observer never holds the task.
    uint64_t holdAt_ = 0;
    // Atomic because the observer raises it while the test's wait reads it.
    std::atomic<bool> held_{false};
};
QTemporaryDir* ExportEndToEndTest::master_ = nullptr;

TEST_F(ExportEndToEndTest, MarksAcrossTwoRecordingsShowOnTheSliderAndExportAsOneClip) {
    auto w = StartViewer();
    ASSERT_TRUE(WaitStarted(*w, 0));
    CSkinButton* button = w->Button(ID_EXPORT_CLIP);
    ASSERT_TRUE(button);
    // With neither mark set the export button stays disabled.
    EXPECT_FALSE(button->isEnabled()) << "no marks yet";
    EXPECT_EQ(button->toolTip().toStdString(), UiText(UiTextId::kExportButtonTip));
    EXPECT_GT(button->geometry().left(), w->Button(ID_MAP_TOGGLE)->geometry().right())
        << "after the map button";

    MarkAcrossTwoRecordings(*w);
    const std::vector<std::string> rows = w->RowPaths();
    ASSERT_TRUE(w->Marks().In() && w->Marks().Out());
    EXPECT_EQ(*w->Marks().In(), (ClipMark{rows[0], 60}));
    EXPECT_EQ(*w->Marks().Out(), (ClipMark{rows[1], 20}));
    // The second recording's slider shows its part: from its start to the out mark.
    EXPECT_TRUE(w->SeekSlider()->HasMarkedSpan());
    // The second recording's span runs from its first frame (0) to the out mark (20).
    EXPECT_EQ(w->SeekSlider()->MarkedFirst(), 0);
    EXPECT_EQ(w->SeekSlider()->MarkedLast(), 20);
    EXPECT_TRUE(button->isEnabled());

    // Escape in the dialog cancels: nothing starts.
    dialog_ = [](CExportDlg& d) {
        d.show();
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(d.CaptionEdit(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.isVisible() ? 1 : d.result();
    };
    w->OnCommand(ID_EXPORT_CLIP);
    // No task thread and an empty folder show the cancelled dialog started nothing.
    EXPECT_FALSE(w->TaskThreadAlive());
    EXPECT_TRUE(fs::is_empty(out_));

    // Exported: the layout and caption chosen are kept in the settings file.
    const std::string clip = out_ + "/evidence.mp4";
    dialog_ = [&](CExportDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), UiText(UiTextId::kExportTitle));
        EXPECT_NE(d.StretchText()->text().indexOf(QStringLiteral("09:12:32")), -1)
            << d.StretchText()->text().toStdString();
        // The bottom-right corner is stored as "br", checked below.
        d.CornerBox()->setCurrentIndex(static_cast<int>(InsetCorner::kBottomRight));
        QTest::keyClicks(d.CaptionEdit(), QStringLiteral("Case 9"));
        d.ClipEdit()->setText(QString::fromStdString(clip));
        return 1;
    };
    w->OnCommand(ID_EXPORT_CLIP);
    // The export runs on a task thread with the progress bar shown; the wait ends only when both
    // are gone.
    ASSERT_TRUE(w->TaskThreadAlive());
    EXPECT_TRUE(w->ProgressBar()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !w->TaskThreadAlive() && !w->ProgressBar()->isVisible(); }, kLimitMs));
    EXPECT_EQ(messages_, std::vector<std::string>{UiText(UiTextId::kDone)});
    ASSERT_TRUE(fs::exists(clip));
    EXPECT_TRUE(fs::exists(clip + ".report.json"));
    EXPECT_TRUE(fs::exists(out_ + "/evidence_originals/SHA256SUMS"));
    // Frames 60..89 of the first recording and 0..20 of the second.
    EXPECT_EQ(Command("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                      "stream=nb_read_frames -of csv=p=0 '" +
                      clip + "'"),
              "51\n");
    EXPECT_EQ(ReadSetting("EXPORT", "CORNER"), "br");
    EXPECT_EQ(ReadSetting("EXPORT", "CAPTION"), "Case 9");
    EXPECT_EQ(ReadSetting("EXPORT", "FOLDER"), out_);
    // The recording waits where it was.
    ASSERT_TRUE(WaitStarted(*w, 1));
    EXPECT_TRUE(w->ControlsEnabled());
}

TEST_F(ExportEndToEndTest, TheStopButtonCancelsTheExportAndNothingIsLeft) {
    auto w = StartViewer();
    MarkAcrossTwoRecordings(*w);
    dialog_ = [&](CExportDlg& d) {
        d.ClipEdit()->setText(QString::fromStdString(out_ + "/c.mp4"));
        return 1;
    };
    // Holds the task at 300 done, so stop is pressed while it runs.
    holdAt_ = 300;  // of 1000
    w->OnCommand(ID_EXPORT_CLIP);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held_.load(); }, kLimitMs));
    // While the task runs, stop is enabled and export is not.
    EXPECT_TRUE(w->Button(ID_PLAY_STOP)->isEnabled());
    EXPECT_FALSE(w->Button(ID_EXPORT_CLIP)->isEnabled());
    w->OnCommand(ID_PLAY_STOP);
    // The thread is already gone when OnCommand returns, so stopping waits for it to end.
    EXPECT_FALSE(w->TaskThreadAlive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ProgressBar()->isVisible(); }, kLimitMs));
    // The cancelled export removed its partial output: the folder is empty.
    EXPECT_TRUE(fs::is_empty(out_)) << "no clip, report, originals or temporary file";
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace quorva::test
