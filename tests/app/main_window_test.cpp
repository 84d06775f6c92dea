// The main window: start-up order and stored settings, the message table, the worker task
// with its progress bar, the removal of the source, the shut-down sequence and its roads,
// and the keys it ignores.
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "app/movie_dialog.h"
#include "appcore/settings_store.h"
#include "appcore/ui_text.h"
#include "browser/file_list_ctrl.h"
#include "browser/folder_tree_ctrl.h"
#include "finishes_within.h"
#include "map/map_dlg_wrap.h"
#include "mbtiles_fixture.h"
#include "panels/gsensor_dlg.h"
#include "panels/info_dlg.h"
#include "skin/logo_dlg.h"
#include "skin/skin_button.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_slider.h"
#include "window_fixture.h"

namespace quorva::test {
namespace {

using ::testing::ElementsAre;

// These Google Test cases drive the viewer's main window through the WindowTest fixture. Most
// start a window with StartWindow, or with MakeWindow and Initialize, and hand it
// MainWindowOptions. Posted messages take effect only when Deliver runs, so each case posts, then
// delivers, then checks. IndexOf orders the entries of the start-up and shut-down traces, and
// ReadFile reads the settings file back. A FakeRoad is attached with SetRoad to record what the
// window forwards, and it is detached again before it leaves scope. Message boxes are recorded in
// shown_ as text and title pairs, and FakePlayer counts the player calls.
size_t IndexOf(const std::vector<std::string>& trace, const std::string& step) {
    const auto it = std::find(trace.begin(), trace.end(), step);
    EXPECT_NE(it, trace.end()) << "missing step " << step;
    return static_cast<size_t>(it - trace.begin());
}

// A missing or unreadable file yields an empty string, because rdbuf of a stream that failed to
// open inserts nothing; the check that reads this result then fails with the text printed.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- Start-up ---------------------------------------------------------------------------------

TEST_F(WindowTest, StartUpRunsInItsOrderAndWritesTheFirstRunSettings) {
    // MakeWindow and an explicit Initialize are used instead of StartWindow so that the trace is
    // read before the deferred start-up message has been delivered.
    auto w = MakeWindow();
    w->Initialize();
    const auto& t = w->StartupTrace();
    // Each step relies on the ones before it.
    EXPECT_LT(IndexOf(t, "settings directory"), IndexOf(t, "language slot"));
    // The checks form a partial order rather than one chain: the dark look and the UI scale must
    // both come after the language slot and before the skin images, but they are not ordered
    // against each other.
    EXPECT_LT(IndexOf(t, "language slot"), IndexOf(t, "dark look"));
    EXPECT_LT(IndexOf(t, "dark look"), IndexOf(t, "skin images"));
    EXPECT_LT(IndexOf(t, "language slot"), IndexOf(t, "ui scale"));
    EXPECT_LT(IndexOf(t, "ui scale"), IndexOf(t, "skin images"));
    EXPECT_LT(IndexOf(t, "skin images"), IndexOf(t, "children"));
    EXPECT_LT(IndexOf(t, "children"), IndexOf(t, "first-run settings"));
    EXPECT_LT(IndexOf(t, "first-run settings"), IndexOf(t, "player slots"));
    EXPECT_LT(IndexOf(t, "player slots"), IndexOf(t, "hardware decode"));
    EXPECT_LT(IndexOf(t, "first-run settings"), IndexOf(t, "aspect and volume"));
    EXPECT_LT(IndexOf(t, "aspect and volume"), IndexOf(t, "layout"));
    EXPECT_LT(IndexOf(t, "layout"), IndexOf(t, "size factors"));
    EXPECT_EQ(t.back(), "post startup");

    // The first-run defaults, then the volume written back at once: nothing else yet.
    const std::string ini = ReadFile(SettingsFilePath());
    // Counting '=' signs counts the stored keys, so exactly three keys prove that INFOCHECK,
    // ASPECT and VOLUME are the only settings written on a first run.
    EXPECT_EQ(std::count(ini.begin(), ini.end(), '='), 3) << ini;
    EXPECT_EQ(ReadSetting("DISPLAY", "INFOCHECK"), "31");
    EXPECT_EQ(ReadSetting("DISPLAY", "ASPECT"), "on");
    EXPECT_EQ(ReadSetting("DISPLAY", "VOLUME"), "65535");
    EXPECT_TRUE(w->KeepAspect());
    // Both slots initialised with their movie windows, the sub slot muted.
    EXPECT_EQ(FakePlayer::Get().Count("Initialize 0"), 1);
    // Each slot index is initialised exactly once; a second Initialize of either slot would raise
    // its count to 2.
    EXPECT_EQ(FakePlayer::Get().Count("Initialize 1"), 1);
    EXPECT_TRUE(w->Players().slot[0].valid && w->Players().slot[1].valid);
    EXPECT_EQ(w->Players().slot[0].window.output, w->Movie(0));
    EXPECT_EQ(w->Players().slot[1].window.output, w->Movie(1));
    EXPECT_EQ(w->Players().slot[0].volume, 65535);
    // Slot 0 gets the stored volume and slot 1 gets 0, so only the main camera is heard.
    EXPECT_EQ(w->Players().slot[1].volume, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quorva Viewer"));

    // The deferred start-up waits for the message and runs once.
    EXPECT_FALSE(w->StartupDone());
    // Deliver pumps the posted start-up message, and only then does StartupDone turn true.
    Deliver(w.get());
    EXPECT_TRUE(w->StartupDone());
}

TEST_F(WindowTest, TheLanguageComesFromTheLocaleOrTheSettingAndQtSpeaksItToo) {
    // LANG is saved and restored at the end, so the locale forced by each case does not leak into
    // later tests.
    const char* lang = std::getenv("LANG");
    const std::string savedLang = lang ? lang : "";
    // LC_ALL and LC_MESSAGES take precedence over LANG in POSIX locale lookup, so they are cleared
    // to let each case's LANG decide.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // This reads Qt's own translated Cancel label with the mnemonic '&' removed, which proves that
    // Qt's translator follows the viewer's language.
    auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    };
    struct Case {
        const char* locale;
        const char* setting;
        int slot;
    };
    // An empty setting defers to the locale, so ja gives slot 0 and de gives slot 1. A non-empty
    // setting wins over the locale: en under a ja locale gives slot 1, and ja under C gives slot
    // 0.
    for (const Case& c : {Case{"ja_JP.UTF-8", "", 0}, Case{"de_DE.UTF-8", "", 1},
                          Case{"ja_JP.UTF-8", "en", 1}, Case{"C", "ja", 0}}) {
        setenv("LANG", c.locale, 1);
        WriteSetting("DISPLAY", "LANGUAGE", c.setting);
        auto w = StartWindow();
        EXPECT_EQ(LanguageSlot(), c.slot) << c.locale << " " << c.setting;
        EXPECT_EQ(w->Detached()->windowTitle().toStdString(), UiTextIn(c.slot, UiTextId::kMap));
        EXPECT_EQ(cancelText(),
                  c.slot == 0 ? QStringLiteral("キャンセル") : QStringLiteral("Cancel"))
            << c.locale << " " << c.setting;
    }
    setenv("LANG", savedLang.c_str(), 1);
}

TEST_F(WindowTest, QtsOwnWindowsTakeTheDarkLookAndTheListsKeepTheirColours) {
    auto w = StartWindow();
    // A lightness below 70 on the 0 to 255 scale checks that the application palette, and the
    // separate tooltip palette, were switched to a dark scheme.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 70);
    EXPECT_LT(QApplication::palette().color(QPalette::Base).lightness(), 70);
    EXPECT_LT(QToolTip::palette().color(QPalette::ToolTipBase).lightness(), 70);
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    // The tree and the recording list keep the colours of the file browser.
    EXPECT_EQ(w->Browser()->List()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(w->Browser()->Tree()->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(WindowTest, StoredSettingsAreAppliedAtStart) {
    WriteSetting("DISPLAY", "ASPECT", "off");
    WriteSetting("DISPLAY", "VOLUME", "1234");
    WriteSetting("DISPLAY", "SCALEX", "1.5");
    // A zero SCALEY is stored on purpose; the window must still start, and its size below is the
    // one that these stored factors produce.
    WriteSetting("DISPLAY", "SCALEY", "0");
    WriteSetting("DECODE", "HW", "on");
    auto w = StartWindow();
    EXPECT_FALSE(w->KeepAspect());
    EXPECT_EQ(w->Volume(), 1234);
    EXPECT_EQ(w->Players().slot[0].volume, 1234);
    EXPECT_EQ(w->VolumeSlider()->Pos(), 1234);
    EXPECT_EQ(w->size(), QSize(1680, 697));
    // Hardware decoding is switched on for slot 0 only; slot 1 keeps 0.
    EXPECT_EQ(w->Players().slot[0].hardwareDecode, 1);
    EXPECT_EQ(w->Players().slot[1].hardwareDecode, 0);
    EXPECT_EQ(w->Players().slot[0].keepAspect, 0);
}

TEST_F(WindowTest, TheCommandLineSourceIsOpenedAtStart) {
    const std::string card = MakeFolder("card");
    MakeFolder("card/Normal");
    // A folder laid out with a Normal subfolder and a pvtrace.txt file is what the window treats
    // as a drive source with a trace file.
    MakeFile("card/pvtrace.txt");
    MainWindowOptions options;
    options.commandLineSource = card;
    auto w = StartWindow(std::move(options));
    EXPECT_EQ(w->SourcePath(), card);
    EXPECT_EQ(w->CurrentSourceKind(), kSourceDrive);
    EXPECT_TRUE(w->CsvAllowed());
    EXPECT_TRUE(w->TraceFilePresent());
    // No message box is shown for a usable source.
    EXPECT_TRUE(shown_.empty());
}

TEST_F(WindowTest, AnUnusableCommandLineSourceIsReportedOnce) {
    MakeFolder("stored");
    WriteSetting("SOURCE", "FOLDER", Dir() + "/stored");
    MainWindowOptions options;
    // The path does not exist, so the window shows one error box and falls back to the stored
    // SOURCE/FOLDER setting.
    options.commandLineSource = Dir() + "/missing";
    auto w = StartWindow(std::move(options));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].first, UiText(UiTextId::kMovieOpenFailed));
    EXPECT_EQ(shown_[0].second, "ERROR");
    // The stored folder opened instead; CSV export only for a card.
    EXPECT_EQ(w->SourcePath(), Dir() + "/stored");
    EXPECT_EQ(w->CurrentSourceKind(), kSourceFolder);
    EXPECT_FALSE(w->CsvAllowed());
    // Posting the start-up message again and delivering it checks that the failure is not reported
    // a second time.
    PostAppMessage(w.get(), WM_APP_STARTUP);
    Deliver(w.get());
    EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(WindowTest, ChildrenSitWhereTheLayoutTableSays) {
    auto w = StartWindow();
    ASSERT_DOUBLE_EQ(w->Scale(), 1.0);
    // The expected rectangles come from the same layout function at scale 1.0, so the test checks
    // the placement and not the numbers in the table.
    const MainLayout l = ComputeMainLayout(w->size(), 1.0);
    EXPECT_EQ(w->Movie(0)->geometry(), l.movie);
    EXPECT_EQ(w->SeekSlider()->geometry(), l.seekSlider);
    EXPECT_EQ(w->Info()->geometry(), l.infoPanel);
    EXPECT_EQ(w->Graph()->geometry(), l.graph);
    EXPECT_EQ(w->Browser()->geometry(), l.browser);
    EXPECT_EQ(w->VolumeSlider()->geometry(), l.volumeSlider);
    // The bottom buttons have consecutive command IDs starting at ID_PLAY_STOP, and index i maps
    // to bottomButtons[i].
    for (int i = 0; i < kBottomButtonCount; ++i)
        EXPECT_EQ(w->Button(ID_PLAY_STOP + i)->geometry(), l.bottomButtons[i]) << i;
    EXPECT_EQ(w->Button(ID_WND_CLOSE)->geometry(), l.captionButtons[0]);
    EXPECT_EQ(w->Button(ID_THUMBNAIL_TOGGLE)->geometry(), l.captionButtons[3]);
    EXPECT_EQ(w->Button(ID_THUMBNAIL_TOGGLE)->text(),
              QString::fromStdString(UiText(UiTextId::kShowThumbnails)));
    EXPECT_EQ(w->Button(ID_PLAY_NEXT)->toolTip(), QString::fromStdString(UiText(UiTextId::kNext)));
    // The companion window docked on its right, as high as it, holding the logo panel.
    EXPECT_EQ(w->Detached()->geometry(),
              QRect(w->geometry().right() + 1, w->geometry().top(), 452, 697));
    EXPECT_TRUE(w->Detached()->isVisible());
    EXPECT_EQ(w->Detached()->windowTitle(), QString::fromStdString(UiText(UiTextId::kMap)));
    EXPECT_FALSE(w->Detached()->geometry().intersects(w->geometry()));
    // Nothing open: of the bottom buttons only the source button works.
    for (int i = 0; i < kBottomButtonCount; ++i)
        EXPECT_EQ(w->Button(ID_PLAY_STOP + i)->isEnabled(), ID_PLAY_STOP + i == ID_OPEN_SOURCE)
            << i;
}

// --- Messages ---------------------------------------------------------------------------------

TEST_F(WindowTest, EveryMessageOfTheTableReachesItsHandler) {
    auto w = StartWindow();
    FakeRoad road;
    // The road is a stack object, so the window is detached from it at the end, before the road is
    // destroyed and while the window still exists.
    w->SetRoad(&road);
    // The road's messages go on to it with their parameters, in order.
    const uint32_t roadIds[] = {WM_APP_GRAPH_EVENT,     WM_APP_SLIDER_BEGIN, WM_APP_MAP_READY,
                                WM_APP_MAP_SEEK,        WM_APP_EVENT_PREV,   WM_APP_EVENT_NEXT,
                                WM_APP_SETTING_CHANGED, WM_APP_MOVIE_CLICK,  WM_APP_PLAYER_ENDED,
                                WM_APP_PLAYER_READY,    WM_APP_EVENT_FILTER, WM_APP_FOLDER_SELECTED,
                                WM_APP_PRELOAD_DONE};
    std::vector<FakeRoad::Message> expected;
    // Message k carries wParam k and lParam -k, which makes each message unique, so a swapped
    // order or a lost or mixed-up parameter shows up in the comparison.
    uintptr_t n = 1;
    for (uint32_t id : roadIds) {
        PostAppMessage(w.get(), id, n, -static_cast<intptr_t>(n));
        expected.push_back({id, n, -static_cast<intptr_t>(n)});
        ++n;
    }
    // The window's own: the hover preview's row and the update notice (none here).
    PostAppMessage(w.get(), WM_APP_PREVIEW_ITEM, 0);
    PostAppMessage(w.get(), WM_APP_UPDATE_AVAILABLE);
    // Accepted and ignored.
    for (uint32_t id : {0x8002u, 0x825Du, 0x825Eu, 0x8385u, 0x857Au})
        PostAppMessage(w.get(), id);
    Deliver(w.get());
    // Only the thirteen road IDs appear, in posting order, so the extra messages above were not
    // forwarded.
    EXPECT_EQ(road.messages, expected);

    // A called message (from a movie window) is handled at once.
    road.messages.clear();
    // Called directly rather than posted, so it reaches the road with no Deliver.
    w->OnMovieMessage(WM_APP_PLAYER_READY, 0, 0);
    EXPECT_THAT(road.messages, ElementsAre(FakeRoad::Message{WM_APP_PLAYER_READY, 0, 0}));
    w->SetRoad(nullptr);
}

TEST_F(WindowTest, ProgressAndVolumeMessages) {
    auto w = StartWindow();
    // The position is pos * 100 / total, so 50 of 200 gives 25.
    PostAppMessage(w.get(), WM_APP_PROGRESS, 50, 200);
    Deliver(w.get());
    EXPECT_EQ(w->ProgressBar()->Pos(), 25);
    // A total of 0 gives a full bar of 100 rather than a division by zero.
    PostAppMessage(w.get(), WM_APP_PROGRESS, 5, 0);
    Deliver(w.get());
    EXPECT_EQ(w->ProgressBar()->Pos(), 100);

    // The volume slider sets the volume: stored, main slot loud, sub slot muted.
    PostAppMessage(w.get(), WM_APP_SLIDER_TRACK, IDC_VOLUME_SLIDER, 4000);
    Deliver(w.get());
    EXPECT_EQ(w->Volume(), 4000);
    EXPECT_EQ(ReadSetting("DISPLAY", "VOLUME"), "4000");
    EXPECT_EQ(w->Players().slot[0].volume, 4000);
    EXPECT_EQ(w->Players().slot[1].volume, 0);
    EXPECT_EQ(w->VolumeSlider()->Pos(), 4000);
    // Out of range values are kept in range.
    PostAppMessage(w.get(), WM_APP_SLIDER_END, IDC_VOLUME_SLIDER, 90000);
    Deliver(w.get());
    EXPECT_EQ(w->Volume(), 65535);

    // While a recording opens the sliders are ignored; the position slider is the road's.
    FakeRoad road;
    w->SetRoad(&road);
    // While the road reports opening, volume changes are dropped and seek messages are not
    // forwarded either.
    road.opening = true;
    PostAppMessage(w.get(), WM_APP_SLIDER_TRACK, IDC_VOLUME_SLIDER, 10);
    PostAppMessage(w.get(), WM_APP_SLIDER_TRACK, IDC_SEEK_SLIDER, 10);
    Deliver(w.get());
    EXPECT_EQ(w->Volume(), 65535);
    EXPECT_TRUE(road.messages.empty());
    road.opening = false;
    // Once opening ends, a seek slider message is forwarded with its control ID and position.
    PostAppMessage(w.get(), WM_APP_SLIDER_END, IDC_SEEK_SLIDER, 77);
    Deliver(w.get());
    EXPECT_THAT(road.messages,
                ElementsAre(FakeRoad::Message{WM_APP_SLIDER_END, IDC_SEEK_SLIDER, 77}));
    w->SetRoad(nullptr);
}

TEST_F(WindowTest, PlaybackCommandsGoToTheRoad) {
    auto w = StartWindow();
    FakeRoad road;
    w->SetRoad(&road);
    for (int id : std::initializer_list<int>{ID_PLAY_PAUSE, ID_PLAY_NEXT, ID_PLAY_STOP,
                                             ID_ASPECT_TOGGLE, ID_FILTER_0 + 3})
        w->OnCommand(id);
    EXPECT_EQ(road.commands, (std::vector<int>{ID_PLAY_PAUSE, ID_PLAY_NEXT, ID_PLAY_STOP,
                                               ID_ASPECT_TOGGLE, ID_FILTER_0 + 3}));
    w->SetRoad(nullptr);
}

// --- Worker task ------------------------------------------------------------------------------

TEST_F(WindowTest, ATaskRunsWithTheProgressBarAndEndsWithTheCompletionMessage) {
    auto w = StartWindow();
    FakeRoad road;
    w->SetRoad(&road);
    std::atomic<bool> release{false};
    // The worker reports half progress, then spins until the test releases it, which leaves time
    // to inspect the busy state. Its return value 42 must reach the road's after-task hook.
    ASSERT_TRUE(w->StartTask([&](TaskControl& c) -> intptr_t {
        c.Progress(1, 2);
        while (!release)
            std::this_thread::yield();
        c.SetSucceeded();
        return 42;
    }));
    EXPECT_TRUE(w->ProgressBar()->isVisible());
    // The progress bar lies inside the first movie window's rectangle.
    EXPECT_TRUE(w->Movie(0)->geometry().contains(w->ProgressBar()->geometry()));
    EXPECT_FALSE(w->ControlsEnabled());
    EXPECT_FALSE(w->Button(ID_OPEN_SOURCE)->isEnabled());
    EXPECT_FALSE(w->Browser()->isEnabled());
    EXPECT_TRUE(w->Button(ID_PLAY_STOP)->isEnabled()) << "the stop button cancels the task";
    // Only one task runs at a time: a second StartTask is refused while the first is still busy.
    EXPECT_FALSE(w->StartTask([](TaskControl&) -> intptr_t { return 0; }));

    release = true;
    // TaskBusy turns false when the worker finishes, but the progress and completion messages are
    // only posted; Deliver then handles them.
    while (w->TaskBusy())
        std::this_thread::yield();
    Deliver(w.get());  // progress, then the end
    EXPECT_FALSE(w->TaskThreadAlive());
    EXPECT_FALSE(w->ProgressBar()->isVisible());
    EXPECT_TRUE(w->ControlsEnabled());
    // A task that called SetSucceeded ends with exactly one Done / Finished box.
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].first, UiText(UiTextId::kDone));
    EXPECT_EQ(shown_[0].second, UiText(UiTextId::kFinished));
    EXPECT_THAT(road.afterTask, ElementsAre(42));
    w->SetRoad(nullptr);
}

TEST_F(WindowTest, TheStopButtonCancelsARunningTask) {
    auto w = StartWindow();
    std::atomic<int> polls{0};
    // The worker loops on Busy, so it ends only when the task is cancelled; polls proves it has
    // started before the stop is sent.
    ASSERT_TRUE(w->StartTask([&](TaskControl& c) -> intptr_t {
        while (c.Busy())
            ++polls;
        return 0;
    }));
    while (polls == 0)
        std::this_thread::yield();
    // The stop cancels synchronously: when OnCommand returns, the worker thread has been joined
    // and the controls are enabled again.
    w->OnCommand(ID_PLAY_STOP);
    EXPECT_FALSE(w->TaskBusy());
    EXPECT_FALSE(w->TaskThreadAlive());
    EXPECT_TRUE(w->ControlsEnabled());
    Deliver(w.get());
    EXPECT_FALSE(w->ProgressBar()->isVisible());
    // The worker never called SetSucceeded, and the cancellation shows no box.
    EXPECT_TRUE(shown_.empty()) << "a cancelled task shows no completion message";
}

TEST_F(WindowTest, TaskCommandsAskTheirQuestionsOnlyWhenTheRoadAllows) {
    // The viewer's own tasks, installed by its start-up.
    std::vector<std::string> asked;
    MainWindowOptions options;
    // An empty folder path stands for the user cancelling the folder question.
    options.pickTaskFolder = [&](QWidget*, const std::string& title) {
        asked.push_back(title);
        return std::string();  // the user cancels
    };
    auto w = StartWindow(std::move(options));
    for (int id : {ID_EXPORT_CSV, ID_SAVE_JOINED, ID_DELETE_FILES, ID_EXPORT_GPX})
        EXPECT_TRUE(w->CommandHasTask(id)) << id;
    FakeRoad road;
    w->SetRoad(&road);
    // The road's prepare step refuses, so the command stops before any question is asked or task
    // is started.
    road.prepare = false;
    w->OnCommand(ID_EXPORT_CSV);
    EXPECT_TRUE(asked.empty()) << "the road refused: nothing is asked";
    EXPECT_TRUE(road.afterTask.empty());

    // A cancelled question starts nothing, and the recording comes back as after a task.
    road.prepare = true;
    // The road now agrees, the question is asked once with its title, and the empty answer aborts.
    // The road still gets its after-task call with 0, so the recording is restored.
    w->OnCommand(ID_EXPORT_CSV);
    EXPECT_THAT(asked, ElementsAre(UiText(UiTextId::kChooseOutputFolder)));
    EXPECT_FALSE(w->TaskThreadAlive());
    EXPECT_FALSE(w->ProgressBar()->isVisible());
    EXPECT_THAT(road.afterTask, ElementsAre(0));
    EXPECT_TRUE(shown_.empty());
    w->SetRoad(nullptr);
}

// --- Source removed ---------------------------------------------------------------------------

struct Mounts {
    // Holds the roots that count as mounted; removing an entry simulates pulling the card.
    std::set<std::string> mounted{"/media/card"};
    DriveProbe Probe() {
        DriveProbe p;
        // rfind with position 0 is a starts-with test: any path under /media/card belongs to that
        // volume, and every other path belongs to /.
        p.volumeRootOf = [](const std::string& path) {
            return path.rfind("/media/card", 0) == 0 ? std::string("/media/card")
                                                     : std::string("/");
        };
        // This lambda captures this, so the Mounts object must outlive the window that holds the
        // probe, as it does in each test.
        p.isVolumeRoot = [this](const std::string& path) { return mounted.count(path) != 0; };
        p.exists = [](const std::string&) { return true; };
        return p;
    }
};

TEST_F(WindowTest, RemovingTheCardTheViewerRunsFromEndsIt) {
    Mounts mounts;
    MainWindowOptions options;
    options.drives = mounts.Probe();
    // The program lives on the card, so the card's removal must shut the viewer down.
    options.programPath = "/media/card/quorva";
    auto w = StartWindow(std::move(options));
    QSignalSpy closed(w.get(), &CquorvaDlg::closed);
    w->LoadSource("/media/card", kSourceDrive);
    // The card stops being a mounted root before the removal message arrives, so the window's
    // check sees it gone.
    mounts.mounted.clear();
    PostAppMessage(w.get(), WM_APP_SOURCE_REMOVED);
    Deliver(w.get());
    // ShutDown reports that the shut-down ran, and the closed signal fires exactly once.
    EXPECT_TRUE(w->ShutDown());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(WindowTest, RemovingAnotherSourceOnlyClearsTheView) {
    Mounts mounts;
    MainWindowOptions options;
    options.drives = mounts.Probe();
    // The program lives on /, so losing the card only closes the recording and clears the source
    // path and the CSV permission.
    options.programPath = "/usr/bin/quorva";
    auto w = StartWindow(std::move(options));
    QSignalSpy closed(w.get(), &CquorvaDlg::closed);
    w->LoadSource("/media/card", kSourceDrive);
    w->SetCsvAllowed(true);
    mounts.mounted.clear();
    PostAppMessage(w.get(), WM_APP_SOURCE_REMOVED);
    Deliver(w.get());
    EXPECT_FALSE(w->ShutDown());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(w->SourcePath().empty());
    EXPECT_FALSE(w->CsvAllowed());
    EXPECT_GE(FakePlayer::Get().Count("Close 0"), 1);
}

TEST_F(WindowTest, RemovingAFolderOnTheViewersOwnStillMountedDriveDoesNotEndIt) {
    Mounts mounts;
    MainWindowOptions options;
    options.drives = mounts.Probe();
    options.programPath = "/media/card/quorva";
    auto w = StartWindow(std::move(options));
    // The card stays mounted here, so although the folder source is reported removed, the viewer's
    // own volume is still there and the viewer keeps running.
    w->LoadSource("/media/card/backup", kSourceFolder);
    PostAppMessage(w.get(), WM_APP_SOURCE_REMOVED);
    Deliver(w.get());
    EXPECT_FALSE(w->ShutDown());
}

// --- Shut-down --------------------------------------------------------------------------------

TEST_F(WindowTest, ShutDownRunsItsStepsInOrderOnceWhicheverRoadIsTaken) {
    auto w = StartWindow();
    std::vector<std::string> roadTrace;
    FakeRoad road;
    road.trace = &roadTrace;
    w->SetRoad(&road);
    QSignalSpy closed(w.get(), &CquorvaDlg::closed);

    // ID_WND_CLOSE runs the whole shut-down synchronously, so the trace and the released resources
    // can be checked right after the call.
    w->OnCommand(ID_WND_CLOSE);  // the close button
    EXPECT_THAT(w->ShutdownTrace(),
                ElementsAre("application bar", "restore and store factors", "stop players",
                            "reset view", "playback tick", "player slots", "mutexes", "worker task",
                            "update check", "map", "windows"));
    // The road sees its three shut-down calls in this order: stop everything, reset the view, stop
    // the tick.
    EXPECT_THAT(roadTrace, ElementsAre("road StopAll", "road ResetView", "road StopTick"));
    EXPECT_EQ(FakePlayer::Get().Count("Uninitialize 0"), 1);
    EXPECT_EQ(FakePlayer::Get().Count("Uninitialize 1"), 1);
    EXPECT_FALSE(w->Players().slot[0].valid);
    EXPECT_EQ(w->Detached(), nullptr);
    EXPECT_EQ(w->MapController(), nullptr);
    EXPECT_EQ(w->ResizeFrame(), nullptr);
    // The scale factor is written back formatted with six decimals, so 1.0 is stored as 1.000000.
    EXPECT_EQ(ReadSetting("DISPLAY", "SCALEX"), "1.000000");
    EXPECT_EQ(closed.count(), 1);

    // The system close and a removal afterwards change nothing.
    w->close();
    PostAppMessage(w.get(), WM_APP_SOURCE_REMOVED);
    Deliver(w.get());
    // The counts stay at 11 and 3, and closed stays at 1, so a second close or a later removal
    // does not run any step again.
    EXPECT_EQ(w->ShutdownTrace().size(), 11u);
    EXPECT_EQ(roadTrace.size(), 3u);
    EXPECT_EQ(closed.count(), 1);
    w->SetRoad(nullptr);
}

TEST_F(WindowTest, TheSystemCloseRunsTheSameShutDown) {
    auto w = StartWindow();
    QSignalSpy closed(w.get(), &CquorvaDlg::closed);
    // A close() from outside runs the same sequence, which ends with the "windows" step.
    w->close();
    EXPECT_TRUE(w->ShutDown());
    EXPECT_EQ(w->ShutdownTrace().back(), "windows");
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(WindowTest, ClosingWhileATaskRunsWaitsForItsThread) {
    auto w = StartWindow();
    std::atomic<bool> left{false};
    // The worker only leaves its loop once it is cancelled; left records that it really returned.
    ASSERT_TRUE(w->StartTask([&](TaskControl& c) -> intptr_t {
        while (c.Busy())
            std::this_thread::yield();
        left = true;
        return 0;
    }));
    // The close cancels the task and joins its thread before returning, so left is already true,
    // and the "worker task" step comes before "windows".
    w->OnCommand(ID_WND_CLOSE);
    EXPECT_TRUE(left.load());
    EXPECT_FALSE(w->TaskThreadAlive());
    const auto& t = w->ShutdownTrace();
    EXPECT_LT(IndexOf(t, "worker task"), IndexOf(t, "windows"));
}

TEST_F(WindowTest, EnterAndEscapeDoNotCloseTheWindow) {
    auto w = StartWindow();
    QSignalSpy closed(w.get(), &CquorvaDlg::closed);
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // Each key event is consumed by the window, and after delivery the window is still visible
        // with no close signal.
        QCoreApplication::sendEvent(w.get(), &press);
        EXPECT_TRUE(press.isAccepted());
    }
    Deliver(w.get());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->ShutDown());
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(WindowTest, TheThumbnailToggleIsStoredAndRelabelled) {
    auto w = StartWindow();
    // Each toggle flips the flag, stores it as 1 or 0, and relabels the button between the show
    // and hide texts.
    w->OnCommand(ID_THUMBNAIL_TOGGLE);
    EXPECT_TRUE(w->Thumbnail());
    EXPECT_EQ(ReadSetting("DISPLAY", "THUMBNAIL"), "1");
    EXPECT_EQ(w->Button(ID_THUMBNAIL_TOGGLE)->text(),
              QString::fromStdString(UiText(UiTextId::kHideThumbnails)));
    w->OnCommand(ID_THUMBNAIL_TOGGLE);
    EXPECT_EQ(ReadSetting("DISPLAY", "THUMBNAIL"), "0");
    // The next start reads it.
    WriteSetting("DISPLAY", "THUMBNAIL", "1");
    auto again = StartWindow();
    EXPECT_TRUE(again->Thumbnail());
}

TEST_F(WindowTest, TheMapToggleSwitchesTheMapBelowTheSecondCamera) {
    auto w = StartWindow();
    // Nothing open: the logo panel stands in the map's place; the map is off, and its
    // checker asks nothing.
    EXPECT_FALSE(w->MapShown());
    // The map controller exists even while the map is off, and its checker is idle.
    ASSERT_NE(w->MapController(), nullptr);
    EXPECT_FALSE(w->MapController()->MapSwitch());
    EXPECT_FALSE(w->Movie(1)->isVisible());
    EXPECT_TRUE(w->Logo()->isVisible());
    EXPECT_EQ(w->Detached()->windowTitle(), QString::fromStdString(UiText(UiTextId::kMap)));

    // A recording with both cameras: the second camera above the map's place, whether the
    // map is on or off.
    ASSERT_EQ(GroupOpen(w->Players(), Dir() + "/A___-240518-091230-000101M.MOV"), 1);
    w->OnCommand(ID_MAP_TOGGLE);
    EXPECT_TRUE(w->MapShown());
    EXPECT_TRUE(w->MapController()->MapSwitch());
    EXPECT_TRUE(w->SubCameraShown());
    EXPECT_TRUE(w->Movie(1)->isVisible());
    // No map data is configured, so the logo panel stays in the map's place, placed entirely below
    // the second camera, and the companion window takes the second camera's title.
    EXPECT_TRUE(w->Logo()->isVisible());  // no map data: the logo panel in the map's place
    EXPECT_EQ(w->Detached()->windowTitle(), QString::fromStdString(UiText(UiTextId::kSubCamera)));
    EXPECT_FALSE(w->Movie(1)->geometry().intersects(w->Logo()->geometry()));
    EXPECT_LT(w->Movie(1)->geometry().bottom(), w->Logo()->geometry().top());
    w->OnCommand(ID_MAP_TOGGLE);
    EXPECT_FALSE(w->MapShown());
    EXPECT_FALSE(w->MapController()->MapSwitch());
    EXPECT_TRUE(w->Movie(1)->isVisible());

    // A recording without a second camera shows only the map's place.
    GroupClose(w->Players());
    // Making slot 1's open fail gives a recording that has a first camera only.
    FakePlayer::Get().script[1].openResult = 0;
    ASSERT_EQ(GroupOpen(w->Players(), Dir() + "/A___-240518-091230-000102M.MOV"), 1);
    // Toggling on and then off relays out the window for the new recording and leaves the map off.
    w->OnCommand(ID_MAP_TOGGLE);
    w->OnCommand(ID_MAP_TOGGLE);
    EXPECT_FALSE(w->Movie(1)->isVisible());
    EXPECT_TRUE(w->Logo()->isVisible());
    EXPECT_EQ(w->Detached()->windowTitle(), QString::fromStdString(UiText(UiTextId::kMap)));
}

// As root the map's browser would run without its sandbox: unless whoever started the
// viewer switched the sandbox off knowingly, the map button says why the map stays off.
TEST_F(WindowTest, AsRootTheMapButtonSaysWhyTheMapStaysOff) {
    // Skipped unless the effective user ID is 0.
    if (::geteuid() != 0) GTEST_SKIP() << "needs the administrator";
    auto w = StartWindow();
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // The variable is cleared around the first toggle only; the saved value is put back before the
    // second toggle.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    shown_.clear();
    w->OnCommand(ID_MAP_TOGGLE);
    // The environment is restored before the checks run, so a failed assertion cannot leave it
    // changed.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    EXPECT_FALSE(w->MapShown());
    EXPECT_FALSE(w->MapController()->MapSwitch());
    EXPECT_FALSE(w->Button(ID_MAP_TOGGLE)->GetCheck());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].first, UiText(UiTextId::kMapOffAsAdministrator));
    // The English text must name root, so the user learns why the map was refused.
    EXPECT_NE(UiTextIn(kEnglishSlot, UiTextId::kMapOffAsAdministrator).find("root"),
              std::string::npos);
    // Switched off knowingly, the button works.
    w->OnCommand(ID_MAP_TOGGLE);
    EXPECT_TRUE(w->MapShown());
    EXPECT_TRUE(w->MapController()->MapSwitch());
}

// A map file whose metadata is a view without end: the viewer starts (the file is opened
// off the user-interface thread), the map is switched on (its probe asks the file) and the
// viewer closes, all in a bounded time, and the map stays offline.
TEST_F(WindowTest, AMapFileWithoutEndHoldsNothingUp) {
    const std::string file = Dir() + "/endless.mbtiles";
    // RunSql returns an empty string on success; the metadata table is a view built on
    // kEndlessRows, so reading it never finishes.
    ASSERT_EQ(RunSql(file, std::string("CREATE TABLE tiles (zoom_level INTEGER, tile_column "
                                       "INTEGER, tile_row INTEGER, tile_data BLOB);"
                                       "CREATE VIEW metadata AS ") +
                               kEndlessRows + "SELECT 'name' || i AS name, 'v' AS value FROM n;"),
              "");
    ASSERT_TRUE(WriteSetting("MAP", "MBTILES", file));
    // HangWatch bounds the whole case, from start-up through the map switch to the destruction of
    // the window, at 30 seconds.
    HangWatch watch(std::chrono::seconds(30), "the viewer with a map file without end");
    auto w = StartWindow();
    ASSERT_NE(w->MapController(), nullptr);
    // The probe count is recorded before the switch, and at least two further probes must finish
    // within 10000 ms; the map checker must keep probing rather than stall on the endless file.
    const int probes = w->MapController()->Checker().ProbeCount();
    w->OnCommand(ID_MAP_TOGGLE);
    ASSERT_TRUE(w->MapController()->MapSwitch());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w->MapController()->Checker().ProbeCount() >= probes + 2; }, 10000));
    EXPECT_FALSE(w->MapController()->Checker().Online());
    // The window is destroyed explicitly while HangWatch is still in scope, so a hang during
    // shut-down is caught as well.
    w.reset();
}

}  // namespace
}  // namespace quorva::test
