// Escape on every dialog of the viewer, through real key events: the settings dialog, the
// file selection of the join and of the delete, the update notice, the message dialog and
// the source dialog each close as their cancel or close would, and nothing they would have
// started happens. Enter keeps the default action where a dialog has one.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "appcore/settings_store.h"
#include "appcore/ui_text.h"
#include "browser/file_select_dlg.h"
#include "loopback_http_server.h"
#include "online/update_dialog.h"
#include "settings/settings_dlg.h"
#include "skin/msg_dlg.h"
#include "window_fixture.h"

namespace quorva::test {
namespace {

namespace fs = std::filesystem;

class EscapeTest : public WindowTest {
  protected:
    // A card of three recordings with the versions the update check reads.
    std::string MakeCard() {
        const std::string card = MakeFolder("card");
        for (const char* name : {"A__S-240518-091230-000101M.MOV", "A___-240518-091233-000102M.MOV",
                                 "A___-240518-091236-000103M.MOV"}) {
            WriteMovie(card + "/Normal/" + name);
            fs::create_directories(card + "/_NData");
            std::ofstream(card + "/_NData/" + std::string(name).replace(25, 5, "D.ADA"),
                          std::ios::binary)
                << "CSMDAT"
                << "0600060009001000M010502J1 " << std::string(2, '\0') << "CSMEND"
                << "240401";
        }
        std::ofstream(card + "/Velmora_download.url") << "[InternetShortcut]\n";
        return card;
    }

    // Presses the key on the dialog once it is up, where the keyboard is inside it (a modal
    // dialog runs its own event loop, so the press comes from a timer).
    struct KeyAtDialog {
        std::function<QWidget*()> find;
        Qt::Key key = Qt::Key_Escape;
        QPointer<QWidget> seen;
        QTimer timer;
        void Arm() {
            timer.setInterval(10);
            QObject::connect(&timer, &QTimer::timeout, [this] {
                QWidget* dialog = find();
                if (!dialog || !dialog->isVisible()) return;
                timer.stop();
                seen = dialog;
                QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                QTest::keyClick(target, key);
            });
            timer.start();
        }
    };
};

TEST_F(EscapeTest, EscapeClosesEveryDialogAsItsCancelWould) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    server.SetRoute("/taiou/dr_updata/velmo/velmora_sw_version.txt", 200, "VER:1.6.0\r\n");
    server.SetRoute("/0_recorder/viewer/RaveVorira02/RaveVorira02_version.txt", 200,
                    "VER:1.0.0\r\n");
    server.SetRoute("/gps_data/drgps_01.txt", 200, "240401");

    struct Row {
        const char* what;
        bool updateServer = false;
        // Brings the dialog up (a modal one returns once it has ended).
        std::function<void(CquorvaDlg&)> open;
        // The dialog while it is up.
        std::function<QWidget*(CquorvaDlg&)> dialog;
        // What the cancel leaves behind.
        std::function<void(CquorvaDlg&)> cancelled;
    };
    std::vector<int> fileSelectResults;
    std::vector<std::string> foldersAsked;
    QPointer<CFileSelectDlg> fileSelect;
    int messageAnswer = 0;
    std::string sourceBefore;
    auto modal = [](CquorvaDlg&) { return QApplication::activeModalWidget(); };
    auto noTaskStarted = [&](CquorvaDlg& w) {
        EXPECT_THAT(fileSelectResults, ::testing::ElementsAre(int(QDialog::Rejected)));
        EXPECT_TRUE(foldersAsked.empty()) << "nothing asked after the cancel";
        EXPECT_FALSE(w.TaskThreadAlive());
    };
    const Row rows[] = {
        {"settings dialog", false, [](CquorvaDlg& w) { w.OnCommand(ID_SETTINGS); },
         [](CquorvaDlg& w) -> QWidget* { return w.SettingsDialog(); },
         [](CquorvaDlg& w) { EXPECT_TRUE(w.SettingsDialog()->isHidden()); }},
        {"file selection of the join", false, [](CquorvaDlg& w) { w.OnCommand(ID_SAVE_JOINED); },
         [&](CquorvaDlg&) -> QWidget* { return fileSelect.data(); }, noTaskStarted},
        {"file selection of the delete", false, [](CquorvaDlg& w) { w.OnCommand(ID_DELETE_FILES); },
         [&](CquorvaDlg&) -> QWidget* { return fileSelect.data(); },
         [&](CquorvaDlg& w) {
             noTaskStarted(w);
             EXPECT_EQ(w.Browser()->RowCount(), 3) << "nothing deleted";
             EXPECT_TRUE(fs::exists(w.Browser()->Rows()[0].path));
         }},
        {"update notice", true,
         [](CquorvaDlg& w) {
             ASSERT_TRUE(QTest::qWaitFor([&] { return w.UpdateDialog() != nullptr; }, 15000));
         },
         [](CquorvaDlg& w) -> QWidget* { return w.UpdateDialog(); },
         [](CquorvaDlg& w) {
             ASSERT_NE(w.UpdateDialog(), nullptr);
             EXPECT_TRUE(w.UpdateDialog()->isHidden());
         }},
        {"message dialog", false,
         [&](CquorvaDlg& w) {
             messageAnswer = ShowMessage(&w, UiText(UiTextId::kFileExistsOverwrite),
                                         UiText(UiTextId::kConfirm), 1);
         },
         modal, [&](CquorvaDlg&) { EXPECT_EQ(messageAnswer, IDCANCEL); }},
        {"source dialog", false, [](CquorvaDlg& w) { w.OnCommand(ID_OPEN_SOURCE); }, modal,
         [&](CquorvaDlg& w) {
             EXPECT_EQ(w.SourcePath(), sourceBefore) << "the source stays";
             EXPECT_EQ(w.Browser()->RowCount(), 3);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fileSelectResults.clear();
        foldersAsked.clear();
        WriteSetting("ONLINE", "UPDATE_SERVER",
                     row.updateServer ? server.BaseUrl().toStdString() : "");
        MainWindowOptions options;
        options.commandLineSource = MakeCard();
        options.runFileSelect = [&](CFileSelectDlg& dialog) {
            fileSelect = &dialog;
            const int result = dialog.exec();
            fileSelectResults.push_back(result);
            return result;
        };
        options.pickTaskFolder = [&](QWidget*, const std::string& title) {
            foldersAsked.push_back(title);
            return Dir();
        };
        auto w = StartWindow(std::move(options));
        FakeRoad road;
        w->SetRoad(&road);
        sourceBefore = w->SourcePath();
        ASSERT_EQ(w->Browser()->RowCount(), 3);

        KeyAtDialog escape;
        escape.find = [&] { return row.dialog(*w); };
        escape.Arm();
        row.open(*w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !escape.timer.isActive(); }, 15000))
            << "the dialog never came up";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !escape.seen || escape.seen->isHidden(); }, 5000))
            << "Escape left the dialog open";
        Deliver(w.get());
        row.cancelled(*w);
        // The main window is free again: it closes.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        w->OnCommand(ID_WND_CLOSE);
        EXPECT_TRUE(w->ShutDown());
        w->SetRoad(nullptr);
    }
}

TEST_F(EscapeTest, EnterIsTheDefaultActionOfTheJoinAndTheMessageButNeverDeletes) {
    MainWindowOptions options;
    options.commandLineSource = MakeCard();
    std::vector<int> results;
    QPointer<CFileSelectDlg> fileSelect;
    options.runFileSelect = [&](CFileSelectDlg& dialog) {
        fileSelect = &dialog;
        dialog.ClickRow(0);  // one recording ticked
        const int result = dialog.exec();
        results.push_back(result);
        return result;
    };
    std::vector<std::string> foldersAsked;
    options.pickTaskFolder = [&](QWidget*, const std::string& title) {
        foldersAsked.push_back(title);
        return std::string();  // the user cancels the folder
    };
    auto w = StartWindow(std::move(options));
    FakeRoad road;
    w->SetRoad(&road);

    // Delete: Enter does nothing, Escape cancels; nothing is deleted.
    KeyAtDialog enter;
    enter.key = Qt::Key_Return;
    enter.find = [&]() -> QWidget* { return fileSelect.data(); };
    KeyAtDialog escape;
    escape.find = [&]() -> QWidget* { return fileSelect.data(); };
    enter.Arm();
    QTimer::singleShot(300, [&] {
        EXPECT_TRUE(fileSelect && fileSelect->isVisible()) << "Enter deleted nothing";
        escape.Arm();
    });
    w->OnCommand(ID_DELETE_FILES);
    EXPECT_THAT(results, ::testing::ElementsAre(int(QDialog::Rejected)));
    EXPECT_TRUE(fs::exists(w->Browser()->Rows()[0].path));

    // Join: Enter is OK, and the join goes on to ask for its folder.
    results.clear();
    KeyAtDialog join;
    join.key = Qt::Key_Enter;
    join.find = [&]() -> QWidget* { return fileSelect.data(); };
    join.Arm();
    w->OnCommand(ID_SAVE_JOINED);
    EXPECT_THAT(results, ::testing::ElementsAre(CFileSelectDlg::kOk));
    EXPECT_THAT(foldersAsked, ::testing::ElementsAre(UiText(UiTextId::kChooseBackupFolder)));

    // A question: Enter answers OK.
    KeyAtDialog ok;
    ok.key = Qt::Key_Return;
    ok.find = [] { return QApplication::activeModalWidget(); };
    ok.Arm();
    EXPECT_EQ(
        ShowMessage(w.get(), UiText(UiTextId::kFileExistsOverwrite), UiText(UiTextId::kConfirm), 1),
        IDOK);
    w->SetRoad(nullptr);
}

}  // namespace
}  // namespace quorva::test
