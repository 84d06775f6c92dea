// quorva-random-input: the viewer's main window, made as the viewer makes it, under random
// input for a while: keys, every button of the window (transport, tools, map, thumbnail,
// maximise), drags of the position and volume sliders, clicks on the graph, the list and the
// tree (left, right and double), the mouse hovering over the list, clicks, wheel turns and
// menus on the movie views, every dialog opened and cancelled with Escape, source changes
// between two cards, and the window maximised, restored, minimised and full-screen.
// tools/random_input/run.sh runs it (on a virtual display, optionally on the sanitizer build).
//
// What it reports: the actions by kind, the findings (a dialog or menu that Escape does not
// close, the user-interface thread not answering), and the resident memory after start-up
// and at the end. A user-interface thread that does not answer for --hang-seconds is stopped
// with SIGABRT on that thread (the sanitizers print where it was). Exit code: 0 with no
// finding, 1 with findings, 2 on wrong usage.
//   quorva-random-input --card A --card B [--minutes M] [--seed S] [--hang-seconds H]
//                       [--tile-url URL] [--update-server URL]
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../common/process_memory.h"
#include "app/cquorva_dlg.h"
#include "app/movie_dialog.h"
#include "app/movie_static.h"
#include "appcore/settings_store.h"
#include "browser/file_list_ctrl.h"
#include "browser/filer_container_dlg.h"
#include "browser/folder_tree_ctrl.h"
#include "browser/source_open_dlg.h"
#include "map/map_dlg_wrap.h"
#include "map/map_scheme.h"
#include "panels/gsensor_dlg.h"
#include "skin/pick_folder.h"
#include "skin/skin_button.h"
#include "skin/skin_slider.h"

namespace {

using quorva::tools::MiB;
using Clock = std::chrono::steady_clock;

// Stops the process on the user-interface thread when it does not answer for too long.
class HangWatch {
  public:
    // Takes pthread_self(), so the watch has to be built on the user-interface thread. Beat() runs
    // before the watcher thread starts so last_ is not zero. Otherwise the first check would
    // measure the quiet time from the clock's epoch and fire at once.
    explicit HangWatch(int seconds) : seconds_(seconds), ui_(pthread_self()) {
        Beat();
        thread_ = std::thread([this] { Run(); });
    }
    // stop_ is set under the mutex and then notified, so the wait's predicate sees it and Run()
    // leaves its loop. The join then waits for the watcher thread.
    ~HangWatch() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // The exchange stores this beat and returns the one before it. The very first beat finds 0 and
    // records no gap. With the 100 ms heartbeat, a three-second stall of the event loop gives a
    // gap of about 3000. Only the user-interface thread calls this here, so the load and store of
    // the worst gap have one writer.
    void Beat() {
        const int64_t now = NowMs();
        const int64_t last = last_.exchange(now);
        if (last > 0) worstGapMs_ = std::max<int64_t>(worstGapMs_.load(), now - last);
    }
    int64_t WorstGapMs() const { return worstGapMs_.load(); }

  private:
    // Uses the steady clock, so changes to the system time do not show up as gaps.
    static int64_t NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   Clock::now().time_since_epoch())
            .count();
    }
    // Wakes once a second, or at once when stop_ is set (wait_for with a predicate then returns
    // true and the loop ends). With --hang-seconds 60 it fires on the first check after 60000 ms
    // without a beat. After sending the signal it returns, so the signal is sent at most once.
    void Run() {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
            const int64_t quiet = NowMs() - last_.load();
            if (quiet > seconds_ * 1000LL) {
                std::fprintf(stderr,
                             "FINDING: the user-interface thread has not answered for %lld s\n",
                             static_cast<long long>(quiet / 1000));
                std::fflush(stderr);
                pthread_kill(ui_, SIGABRT);  // where it hangs, in the sanitizers' report
                return;
            }
        }
    }
    const int seconds_;
    const pthread_t ui_;
    // Milliseconds of the latest beat, written on the user-interface thread and read by the
    // watcher thread.
    std::atomic<int64_t> last_{0};
    std::atomic<int64_t> worstGapMs_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_ and read only in the wait's predicate.
    bool stop_ = false;
    std::thread thread_;
};

// Performs one weighted random action per Step() through QTest and synthetic events. It also
// answers main's source-dialog and folder-picker hooks. It holds the window by reference; in main
// it is declared after the window, so it is destroyed first.
class Driver {
  public:
    Driver(quorva::CquorvaDlg& window, std::vector<std::string> cards, uint32_t seed)
        : window_(window), cards_(std::move(cards)), random_(seed) {}

    // The other card for the next source change (the source dialog's choice).
    bool TakeSourceChange(std::string* card) {
        // True only while the source-change action is between setting and clearing switchSource_.
        // The flag is cleared here, so a second source dialog in the same action gets the real
        // one. cardIndex_ alternates between 0 and 1 (main insists on exactly two cards). Because
        // the window opened on the first card, the first change picks the second card.
        if (!switchSource_) return false;
        switchSource_ = false;
        cardIndex_ = 1 - cardIndex_;
        *card = cards_[static_cast<size_t>(cardIndex_)];
        return true;
    }
    // The folder for a snapshot or a task: a scratch folder half the time, the real chooser
    // (cancelled) the other half.
    bool ChooseScratchFolder() { return Chance(50); }

    // One action; nested dialogs and menus are handled by CloseWhatIsOpen meanwhile.
    void Step() {
        // Does nothing while an action is under way or while a dialog or menu is open. Open
        // dialogs and menus are left to CloseWhatIsOpen.
        if (inStep_ || Modal()) return;
        inStep_ = true;
        const int kind = Pick();
        // The counts share one map with the "cancelled:" entries, so the report lists both kinds
        // together.
        ++counts_[kNames[kind]];
        ++actions_;
        Act(kind);
        inStep_ = false;
    }

    // Escape to whatever dialog or menu is open; a finding when one stays open after
    // twenty Escapes (five seconds).
    void CloseWhatIsOpen() {
        // Runs from main's 250 ms timer. That timer also fires inside the nested event loop of a
        // dialog opened with exec(). This is how an action blocked in such a dialog gets it closed
        // and returns.
        QWidget* open = Modal();
        if (!open) {
            escapes_ = 0;
            return;
        }
        // A different widget restarts the count and is counted once as cancelled. Widgets are told
        // apart only by pointer.
        if (open != lastOpen_) {
            lastOpen_ = open;
            escapes_ = 0;
            ++counts_[std::string("cancelled: ") + open->metaObject()->className()];
        }
        // Let it show for a moment now and then.
        if (escapes_ == 0 && Chance(50)) {
            ++escapes_;
            return;
        }
        // At 250 ms a tick, twenty Escapes take about five seconds. The widget is then closed
        // directly so the run can go on, and the count starts again. If it still stays open, it is
        // reported again after another twenty.
        if (++escapes_ > 20) {
            findings_.push_back(std::string("Escape does not close ") +
                                open->metaObject()->className() + " \"" +
                                open->windowTitle().toStdString() + "\"");
            open->close();
            escapes_ = 0;
            return;
        }
        // The key goes to the focused child, such as a line edit, because that is where a real
        // Escape would be delivered.
        QWidget* target = open->focusWidget() ? open->focusWidget() : open;
        QTest::keyClick(target, Qt::Key_Escape);
    }

    // A visible menu, modal window or dialog of the viewer (other than its own windows).
    QWidget* Modal() const {
        // A popup menu comes first, then the active modal widget, then any visible dialog other
        // than the window's detached companion. The first one found is returned.
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (dialog && dialog->isVisible() && w != window_.Detached()) return w;
        }
        return nullptr;
    }

    // The counts come out sorted by name, because they are held in a std::map.
    void Report() const {
        std::printf("actions %lld\n", actions_);
        for (const auto& [name, count] : counts_)
            std::printf("  %-28s %lld\n", name.c_str(), count);
        std::printf("findings %zu\n", findings_.size());
        for (const std::string& f : findings_)
            std::printf("  FINDING: %s\n", f.c_str());
    }
    bool Found() const { return !findings_.empty(); }

  private:
    // kKinds is the number of kinds and sizes the two tables below. The order of the kinds must
    // match both tables.
    enum Kind {
        kKey,
        kButton,
        kSlider,
        kGraph,
        kList,
        kTree,
        kMapButton,
        kThumbnail,
        kHover,
        kDialog,
        kSourceChange,
        kWindow,
        kMovie,
        kIdle,
        kKinds
    };
    static constexpr const char* kNames[kKinds] = {
        "key",           "button",       "slider drag",      "graph click", "list click",
        "tree click",    "map button",   "thumbnail switch", "list hover",  "dialog opened",
        "source change", "window state", "movie view",       "idle"};
    // The weights add up to 98. A key press is picked 15 times in 98 (about 15 %), a source change
    // 2 times in 98 (about 2 %).
    static constexpr int kWeights[kKinds] = {15, 14, 10, 5, 10, 5, 3, 3, 8, 8, 2, 4, 6, 5};

    int Pick() {
        std::discrete_distribution<int> pick(std::begin(kWeights), std::end(kWeights));
        return pick(random_);
    }
    // 50 of the 100 values from 0 to 99 are below 50.
    bool Chance(int percent) { return Uniform(0, 99) < percent; }
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    // The max with 0 keeps the range valid for a widget of zero width or height, which yields (0,
    // 0). Without it the upper bound would fall below the lower one.
    QPoint Anywhere(const QWidget* w) {
        return QPoint(Uniform(0, std::max(w->width() - 1, 0)),
                      Uniform(0, std::max(w->height() - 1, 0)));
    }
    // how 0..5 gives a left click (60 %), 6..7 a double click (20 %), and 8..9 a right click (20
    // %).
    void Click(QWidget* w, QPoint at) {
        const int how = Uniform(0, 9);
        if (how < 6)
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        else if (how < 8)
            QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
        else
            RightClick(w, at);
    }
    // After the right click, a context-menu event is sent too, so widgets that open their menu
    // from that event get one.
    void RightClick(QWidget* w, QPoint at) {
        QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &menu);
    }
    // Moves the real cursor and sends a move event with no button held, as hovering does.
    void Hover(QWidget* w, QPoint at) {
        QCursor::setPos(w->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // Accepts null, because Button() is used here with identifiers that may have no button.
    void ClickButton(QAbstractButton* button) {
        if (button)
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    // Every button of the window and its companion window but the window's close button.
    std::vector<QAbstractButton*> Buttons() const {
        std::vector<QAbstractButton*> buttons;
        QAbstractButton* close = window_.Button(quorva::ID_WND_CLOSE);
        for (QWidget* root :
             {static_cast<QWidget*>(&window_), static_cast<QWidget*>(window_.Detached())}) {
            if (!root) continue;
            for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
                if (b != close && b->isVisible()) buttons.push_back(b);
        }
        return buttons;
    }
    void Act(int kind) {
        switch (kind) {
            // Space and Right are listed twice, so each is picked 2 times in 20. One press in five
            // is repeated 2 to 8 times. Keys go to the focused widget, or to the window when none
            // is visible.
            case kKey: {
                static const int keys[] = {
                    Qt::Key_Space, Qt::Key_Space, Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Right,
                    Qt::Key_Home,  Qt::Key_End,   Qt::Key_Escape, Qt::Key_Return,   Qt::Key_Tab,
                    Qt::Key_Up,    Qt::Key_Down,  Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Delete,
                    Qt::Key_F1,    Qt::Key_F11,   Qt::Key_A,      Qt::Key_Plus,     Qt::Key_Minus};
                const int key = keys[Uniform(0, static_cast<int>(std::size(keys)) - 1)];
                QWidget* target = QApplication::focusWidget();
                if (!target || !target->isVisible()) target = &window_;
                const int repeat = Chance(20) ? Uniform(2, 8) : 1;
                for (int i = 0; i < repeat; ++i)
                    QTest::keyClick(target, static_cast<Qt::Key>(key));
                break;
            }
            case kButton: {
                const auto buttons = Buttons();
                if (!buttons.empty())
                    ClickButton(buttons[static_cast<size_t>(
                        Uniform(0, static_cast<int>(buttons.size()) - 1))]);
                break;
            }
            // 80 % of the drags go to the position slider and 20 % to the volume slider. Moves
            // stay inside the slider: at width 400, x 390 plus 80 is clamped to 399. The waits
            // between moves let the slider handle each move while the drag is still held.
            case kSlider: {
                quorva::CSkinSliderCtrl* slider =
                    Chance(80) ? window_.SeekSlider() : window_.VolumeSlider();
                if (!slider || slider->width() <= 0) break;
                const int y = slider->height() / 2;
                QPoint at(Uniform(0, slider->width() - 1), y);
                QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
                for (int i = Uniform(0, 6); i > 0; --i) {
                    at.setX(std::clamp(at.x() + Uniform(-80, 80), 0, slider->width() - 1));
                    QMouseEvent move(QEvent::MouseMove, QPointF(at),
                                     QPointF(slider->mapToGlobal(at)), Qt::LeftButton,
                                     Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(slider, &move);
                    QTest::qWait(Uniform(10, 120));
                }
                QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
                break;
            }
            // Graph() may be null, in which case nothing happens.
            case kGraph:
                if (QWidget* graph = window_.Graph())
                    QTest::mouseClick(graph, Chance(50) ? Qt::LeftButton : Qt::RightButton,
                                      Qt::NoModifier, Anywhere(graph));
                break;
            // Item views take their mouse input on the viewport, so the click goes there. Rows
            // whose rectangle is not valid are skipped.
            case kList: {
                quorva::CFileListCtrl* list = window_.Browser()->List();
                const int rows = list->topLevelItemCount();
                if (rows == 0) break;
                const QRect item = list->visualItemRect(list->topLevelItem(Uniform(0, rows - 1)));
                if (item.isValid()) Click(list->viewport(), item.center());
                break;
            }
            // The iterator walks every item, collapsed children included. Their rectangles may not
            // be valid, and those are skipped.
            case kTree: {
                quorva::CFolderTreeCtrl* tree = window_.Browser()->Tree();
                std::vector<QTreeWidgetItem*> items;
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    items.push_back(*it);
                if (items.empty()) break;
                QTreeWidgetItem* item =
                    items[static_cast<size_t>(Uniform(0, static_cast<int>(items.size()) - 1))];
                const QRect rect = tree->visualItemRect(item);
                if (rect.isValid()) Click(tree->viewport(), rect.center());
                break;
            }
            case kMapButton:
                ClickButton(window_.Button(quorva::ID_MAP_TOGGLE));
                break;
            case kThumbnail:
                ClickButton(window_.Button(quorva::ID_THUMBNAIL_TOGGLE));
                break;
            // One to six hovers at random rows, each shifted by up to 30 pixels sideways, with 50
            // to 700 ms between them. With no rows the loop does not run.
            case kHover: {
                quorva::CFileListCtrl* list = window_.Browser()->List();
                const int rows = list->topLevelItemCount();
                for (int i = Uniform(1, 6); i > 0 && rows > 0; --i) {
                    const QRect item =
                        list->visualItemRect(list->topLevelItem(Uniform(0, rows - 1)));
                    if (item.isValid())
                        Hover(list->viewport(), item.center() + QPoint(Uniform(-30, 30), 0));
                    QTest::qWait(Uniform(50, 700));
                }
                if (Chance(50)) Hover(&window_, QPoint(5, 5));  // away from the list
                break;
            }
            // When the command has a button, 70 % of the time the button is clicked; otherwise the
            // command is sent directly. The dialog that opens is cancelled by CloseWhatIsOpen.
            case kDialog: {
                static const int commands[] = {quorva::ID_SETTINGS,    quorva::ID_OPEN_SOURCE,
                                               quorva::ID_SAVE_JOINED, quorva::ID_DELETE_FILES,
                                               quorva::ID_EXPORT_CSV,  quorva::ID_SNAPSHOT,
                                               quorva::ID_EXPORT_GPX,  quorva::ID_EXPORT_GPX_GROUP};
                const int id = commands[Uniform(0, static_cast<int>(std::size(commands)) - 1)];
                if (QAbstractButton* button = window_.Button(id); button && Chance(70))
                    ClickButton(button);
                else
                    window_.OnCommand(id);
                break;
            }
            // The flag is raised only around the click, so the source hook in main picks the other
            // card. It is cleared afterwards, so the source dialog opened by any other action is
            // the real one.
            case kSourceChange:
                switchSource_ = true;
                if (QAbstractButton* button = window_.Button(quorva::ID_OPEN_SOURCE))
                    ClickButton(button);
                else
                    window_.OnCommand(quorva::ID_OPEN_SOURCE);
                switchSource_ = false;
                break;
            case kWindow:
                switch (Uniform(0, 4)) {
                    case 0:
                        ClickButton(window_.Button(quorva::ID_WND_MAXIMIZE));
                        break;
                    case 1:
                        window_.Restore();
                        break;
                    case 2:
                        window_.ToggleFullScreen(true);
                        break;
                    case 3:
                        QTest::keyClick(&window_, Qt::Key_Escape);  // leaves full-screen
                        break;
                    // Minimised for a moment, then restored and shown normally, so the following
                    // actions find the window again.
                    case 4:
                        ClickButton(window_.Button(quorva::ID_WND_MINIMIZE));
                        QTest::qWait(Uniform(100, 800));
                        window_.Restore();
                        window_.showNormal();
                        break;
                }
                break;
            // The main camera is chosen 70 % of the time. One action in five is a wheel turn of
            // one notch (120) up or down; the rest are clicks.
            case kMovie: {
                QWidget* movie = window_.Movie(Chance(70) ? 0 : 1);
                if (!movie || !movie->isVisible()) break;
                if (Chance(20)) {
                    const QPoint at = Anywhere(movie);
                    QWheelEvent wheel(QPointF(at), QPointF(movie->mapToGlobal(at)), QPoint(),
                                      QPoint(0, Chance(50) ? 120 : -120), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(movie, &wheel);
                } else {
                    Click(movie, Anywhere(movie));
                }
                break;
            }
            case kIdle:
                QTest::qWait(Uniform(200, 2500));
                break;
        }
    }

    quorva::CquorvaDlg& window_;
    std::vector<std::string> cards_;
    // Seeded with the given seed, so the same seed gives the same sequence of choices.
    std::mt19937 random_;
    bool inStep_ = false;
    bool switchSource_ = false;
    int cardIndex_ = 0;
    // Only compared by pointer, never used to reach the widget.
    QWidget* lastOpen_ = nullptr;
    int escapes_ = 0;
    long long actions_ = 0;
    std::map<std::string, long long> counts_;
    std::vector<std::string> findings_;
};

}  // namespace

// Parses the options, then starts the viewer under a hang watch and drives it with random actions
// until the time is up. It then reports and shuts down.
int main(int argc, char** argv) {
    quorva::PrepareMapEngine();
    QApplication app(argc, argv);
    std::vector<std::string> cards;
    double minutes = 2.0;
    // A random seed when none is given. It is printed below so a run can be repeated with --seed.
    uint32_t seed = static_cast<uint32_t>(std::random_device{}());
    int hangSeconds = 60;
    std::string tileUrl, updateServer;
    const QStringList args = QCoreApplication::arguments();
    // An unknown argument, or an option with no value after it, ends in the usage message and exit
    // code 2.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const bool more = i + 1 < args.size();
        if (args[i] == QLatin1String("--card") && more)
            cards.push_back(args[++i].toStdString());
        else if (args[i] == QLatin1String("--minutes") && more)
            minutes = args[++i].toDouble();
        else if (args[i] == QLatin1String("--seed") && more)
            seed = args[++i].toUInt();
        else if (args[i] == QLatin1String("--hang-seconds") && more)
            hangSeconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--tile-url") && more)
            tileUrl = args[++i].toStdString();
        else if (args[i] == QLatin1String("--update-server") && more)
            updateServer = args[++i].toStdString();
        else {
            std::fprintf(stderr,
                         "usage: quorva-random-input --card A --card B [--minutes M] "
                         "[--seed S] [--hang-seconds H] [--tile-url URL] "
                         "[--update-server URL]\n");
            return 2;
        }
    }
    // A --minutes value that does not parse becomes 0 and is refused here.
    if (cards.size() != 2 || minutes <= 0) {
        std::fprintf(stderr, "quorva-random-input: two cards and a positive time are needed\n");
        return 2;
    }
    std::printf("seed %u, %.1f minutes\n", seed, minutes);
    std::fflush(stdout);
    // Closing the last visible window, such as a dialog, does not end the application.
    QApplication::setQuitOnLastWindowClosed(false);

    // A first run's settings in a folder of its own; outputs into a scratch folder.
    QTemporaryDir settings, scratch;
    // The temporary folders are removed when they go out of scope at the end of main.
    quorva::SetSettingsDirectory(settings.path().toStdString());
    quorva::WriteFirstRunDefaults();
    if (!tileUrl.empty()) quorva::WriteSetting("MAP", "TILE_URL", tileUrl);
    if (!updateServer.empty()) quorva::WriteSetting("ONLINE", "UPDATE_SERVER", updateServer);

    // Stays null until the driver exists. The hooks check for that, so a call made while the
    // window is being built gets the real dialog or chooser.
    Driver* driver = nullptr;
    quorva::MainWindowOptions options;
    options.commandLineSource = cards.front();
    options.settingsDirectory = settings.path().toStdString();
    // The source dialog is the real one, cancelled with Escape, unless the driver changes
    // the source: then the dialog shows for a moment and the other card is chosen as a folder.
    options.sourceDialog = [&driver](QWidget* owner) {
        quorva::CSourceOpenDlg dialog(owner);
        std::string card;
        if (driver && driver->TakeSourceChange(&card)) {
            dialog.show();
            QTest::qWait(300);
            dialog.close();
            return quorva::SourceChoice{quorva::kSourceFolder, card};
        }
        if (dialog.exec() != QDialog::Accepted) return quorva::SourceChoice{};
        return quorva::SourceChoice{dialog.Kind(), dialog.Path()};
    };
    const std::string outputs = scratch.path().toStdString();
    // The scratch path is captured by value.
    options.pickSnapshotFolder = [&driver, outputs](QWidget* owner, const std::string& title) {
        if (driver && driver->ChooseScratchFolder()) return outputs;
        return quorva::PickFolder(owner, "FOLDERPATH", "SNAPSHOT_FOLDER", title);
    };
    options.pickTaskFolder = [&driver, outputs](QWidget* owner, const std::string& title) {
        if (driver && driver->ChooseScratchFolder()) return outputs;
        return quorva::PickFolder(owner, "FOLDERPATH", "CSV_FOLDER", title);
    };

    // Built on the user-interface thread, before the window, so hangs during start-up are caught
    // too. The heartbeat fires only when that thread runs its event loops, nested ones included.
    HangWatch hang(hangSeconds);
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&hang] { hang.Beat(); });
    heartbeat.start(100);

    quorva::CquorvaDlg window(std::move(options));
    window.Initialize();
    window.show();
    Driver d(window, cards, seed);
    driver = &d;
    // Three seconds to settle before the start-up memory is taken.
    QTest::qWait(3000);
    const long long startOwn = quorva::tools::OwnResidentBytes();
    const long long startChildren = quorva::tools::ChildrenResidentBytes();

    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&d] { d.CloseWhatIsOpen(); });
    // Every 250 ms, also inside the nested loops of dialogs that block an action.
    closer.start(250);
    QElapsedTimer clock;
    clock.start();
    const qint64 endMs = static_cast<qint64>(minutes * 60000.0);
    // A separate generator for the pauses, derived from the seed, so the pauses do not take draws
    // from the driver's sequence.
    std::mt19937 pauses(seed ^ 0x9E3779B9u);
    QElapsedTimer progress;
    progress.start();
    // An action blocked in a dialog holds up this loop until the closer ends it, so the run can go
    // past the limit.
    while (clock.elapsed() < endMs) {
        d.Step();
        QTest::qWait(std::uniform_int_distribution<int>(20, 400)(pauses));
        if (progress.elapsed() > 5 * 60 * 1000) {
            progress.restart();
            std::printf("  %5.1f min  resident %.0f MiB\n", clock.elapsed() / 60000.0,
                        MiB(quorva::tools::OwnResidentBytes()));
            std::fflush(stdout);
        }
    }
    // The last dialog or menu goes; then the end as the viewer ends.
    for (int i = 0; i < 40 && d.Modal(); ++i)
        QTest::qWait(250);
    // The wait just above ends after at most 40 × 250 ms = 10 s, whether or not the last dialog
    // has closed.
    closer.stop();
    window.Restore();
    // Two seconds to settle before the final memory is taken.
    QTest::qWait(2000);
    const long long endOwn = quorva::tools::OwnResidentBytes();
    const long long endChildren = quorva::tools::ChildrenResidentBytes();
    d.Report();
    quorva::CMapDlgWrap* map = window.MapController();
    std::printf("map page loaded %s, update notice %s\n", map && map->PageReady() ? "yes" : "no",
                window.UpdateDialog() ? "shown" : "not shown");
    std::printf(
        "memory resident after start-up %.1f MiB, at the end %.1f MiB (web engine "
        "processes %.1f -> %.1f MiB)\n",
        MiB(startOwn), MiB(endOwn), MiB(startChildren), MiB(endChildren));
    std::printf("user-interface thread: longest pause between heartbeats %.1f s\n",
                hang.WorstGapMs() / 1000.0);
    std::fflush(stdout);
    // The heartbeat still runs during shutdown, so a hang there is caught as well.
    window.RunShutdown();
    heartbeat.stop();
    // Findings give 1. A hang does not get this far, because it ends the process with SIGABRT.
    return d.Found() ? 1 : 0;
}
