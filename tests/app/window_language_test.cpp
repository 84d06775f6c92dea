// Every text the viewer shows comes from the UI text table in the chosen language: a walk
// through every window and panel state (the main window with a recording, playing, maximised
// and in full screen, its caption toggles, the companion window with the logo panel alone
// and with its no-connection notice, both context menus, the settings dialog, the source
// dialog, the file selection of the join and of the delete, a message, the update notice,
// the file dialog's filter and the map page's own texts) finds no Japanese character in
// English, and no English text of ours in Japanese.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

#include "app/cquorva_road.h"
#include "app/movie_static.h"
#include "appcore/settings_store.h"
#include "appcore/task_texts.h"
#include "appcore/ui_text.h"
#include "browser/file_select_dlg.h"
#include "browser/filer_container_dlg.h"
#include "browser/source_open_dlg.h"
#include "map/map_scheme.h"
#include "online/core/update_rules.h"
#include "online/update_dialog.h"
#include "settings/settings_dlg.h"
#include "skin/logo_dlg.h"
#include "skin/msg_dlg.h"
#include "window_fixture.h"

namespace quorva::test {
namespace {

constexpr int kLimitMs = 10000;

// A text seen on screen and where it was seen.
struct Seen {
    QString text;
    QString where;
};

bool IsCjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool HasCjk(const QString& text) {
    for (char32_t c : text.toUcs4())
        if (IsCjk(c)) return true;
    return false;
}

QString Plain(const QString& text) {
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Every text a window shows of its own: titles, tooltips, labels, button texts, frames'
// titles, placeholders, menu items and the logo panel's notice. The rows of the lists and
// the tree are the user's recordings, not texts of the viewer.
void CollectFrom(QWidget* window, const QString& where, std::vector<Seen>& out) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (w != window && !w->isVisibleTo(window)) continue;
        const QString at = where + "/" + w->metaObject()->className();
        auto add = [&](const QString& text) {
            if (!text.trimmed().isEmpty()) out.push_back({Plain(text), at});
        };
        if (w->isWindow()) add(w->windowTitle());
        add(w->toolTip());
        add(w->whatsThis());
        add(w->statusTip());
        if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w)) add(edit->placeholderText());
        if (auto* logo = qobject_cast<CLogoDlg*>(w)) add(logo->NoticeText());
        for (QAction* action : w->actions()) {
            add(action->text());
            add(action->toolTip());
        }
    }
}

class LanguageWalkTest : public WindowTest, public ::testing::WithParamInterface<int> {
  protected:
    bool English() const { return GetParam() == kEnglishSlot; }

    void CollectTopLevel(const QString& state) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) CollectFrom(window, state, seen_);
    }
    // Opens a popup menu or a modal dialog and collects it while it is up, then closes it.
    void CollectWhileUp(const QString& state, const std::function<void()>& open) {
        bool collected = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* up = QApplication::activePopupWidget();
            if (!up) up = QApplication::activeModalWidget();
            if (!up || !up->isVisible()) return;
            timer.stop();
            CollectFrom(up, state, seen_);
            collected = true;
            up->close();
        });
        timer.start();
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return collected; }, kLimitMs)) << state.toStdString();
    }

    std::vector<Seen> seen_;
};

TEST_P(LanguageWalkTest, EveryTextIsInTheChosenLanguage) {
    WriteSetting("DISPLAY", "LANGUAGE", English() ? "en" : "ja");
    FakePlayer::Get().script[0].duration = FakePlayer::Get().script[1].duration = 1800;
    const std::string card = MakeFolder("card");
    for (const char* name : {"A__S-240518-091230-000101M.MOV", "A___-240518-091233-000102M.MOV"})
        WriteMovie(card + "/Normal/" + name);
    MakeFolder("card/_NData");
    MainWindowOptions options;
    options.commandLineSource = card;
    options.runFileSelect = [&](CFileSelectDlg& dialog) { return dialog.exec(); };
    options.pickTaskFolder = [](QWidget*, const std::string&) { return std::string(); };
    ownRoad_ = true;
    auto w = StartWindow(std::move(options));
    ASSERT_EQ(LanguageSlot(), GetParam());
    PlaybackController& road = w->OwnRoad()->Controller();

    // The recording opens and waits at its start: every button is live.
    CollectTopLevel("opening");
    ASSERT_TRUE(QTest::qWaitFor([] { return FakePlayer::Get().Count("Open 0") > 0; }, kLimitMs));
    w->OnMovieMessage(WM_APP_PLAYER_READY, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return road.Started() && !road.Opening(); }, kLimitMs));
    Deliver(w.get());
    CollectTopLevel("ready");
    w->OnCommand(ID_PLAY_PAUSE);
    CollectTopLevel("playing");
    w->OnCommand(ID_PLAY_PAUSE);
    w->OnCommand(ID_THUMBNAIL_TOGGLE);
    w->OnCommand(ID_WND_MAXIMIZE);
    Deliver(w.get());
    CollectTopLevel("maximised, thumbnails on");
    w->OnCommand(ID_WND_MAXIMIZE);
    w->OnCommand(ID_THUMBNAIL_TOGGLE);

    // The companion window's logo panel with the notice that the map needs a connection.
    ASSERT_NE(w->Logo(), nullptr);
    w->Logo()->SetLogoOnly(0);
    ASSERT_FALSE(w->Logo()->NoticeText().isEmpty());
    CollectTopLevel("logo offline");
    w->Logo()->SetLogoOnly(1);

    // Context menus: the movie's, in the window and in full screen, and the list's.
    CollectWhileUp("movie menu", [&] {
        PostAppMessage(w.get(), WM_APP_MOVIE_MENU, PackPoint(w->mapToGlobal(QPoint(200, 200))));
        Deliver(w.get());
    });
    w->ToggleFullScreen(true);
    Deliver(w.get());
    ASSERT_TRUE(w->FullScreen());
    CollectTopLevel("full screen");
    CollectWhileUp("full-screen movie menu", [&] {
        PostAppMessage(w.get(), WM_APP_MOVIE_MENU, PackPoint(w->mapToGlobal(QPoint(200, 200))));
        Deliver(w.get());
    });
    w->ToggleFullScreen(true);
    Deliver(w.get());
    CollectWhileUp("recording list menu", [&] { w->OnRecordingContextMenu(0, 300, 300); });

    // The dialogs.
    w->OnCommand(ID_SETTINGS);
    CollectTopLevel("settings dialog");
    w->SettingsDialog()->hide();
    // A cancelled task or source dialog opens the recording again.
    auto reopened = [&](int opensBefore) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return FakePlayer::Get().Count("Open 0") > opensBefore; },
                                    kLimitMs));
        w->OnMovieMessage(WM_APP_PLAYER_READY, 0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return road.Started() && !road.Opening(); }, kLimitMs));
    };
    for (int command : {ID_SAVE_JOINED, ID_DELETE_FILES, ID_OPEN_SOURCE}) {
        const int opens = FakePlayer::Get().Count("Open 0");
        CollectWhileUp(QString("dialog of command %1").arg(command),
                       [&] { w->OnCommand(command); });
        reopened(opens);
    }
    CollectWhileUp("message",
                   [&] { ShowMessage(w.get(), UiText(UiTextId::kMovieOpenFailed), "ERROR", 1); });
    {
        CUpdateDialog notice;
        notice.SetNoticeText(BuildUpdateNotice(
            {{UpdateItemKind::kFirmware, "1.5.2", "1.6.0", "http://updates.example.com/fw.html"},
             {UpdateItemKind::kViewer, "1.0.0", "1.1.0", "http://updates.example.com/v.html"},
             {UpdateItemKind::kGpsData, "24/04/01", "24/05/01",
              "http://updates.example.com/gps.html"}}));
        notice.show();
        CollectFrom(&notice, "update notice", seen_);
    }
    // The file dialog's filter and the map page's own texts.
    for (const QString& filter : CSourceOpenDlg::MovieFileFilter().split(";;"))
        seen_.push_back({filter, "file dialog filter"});
    InitMapResources();
    QFile script(":/map/map.js");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray served = MapPageWithTexts(script.readAll());
    const QRegularExpression textsLine("var g_texts = (\\{.*\\});");
    const QRegularExpressionMatch match = textsLine.match(QString::fromUtf8(served));
    ASSERT_TRUE(match.hasMatch()) << "the page's script carries its texts";
    const QJsonObject texts = QJsonDocument::fromJson(match.captured(1).toUtf8()).object();
    EXPECT_EQ(texts["lang"].toString(), English() ? "en" : "ja");
    for (const char* key : {"title", "zoomIn", "zoomOut"}) {
        EXPECT_FALSE(texts[key].toString().isEmpty()) << key;
        seen_.push_back({texts[key].toString(), QString("map page ") + key});
    }
    QFile page(":/map/map.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_FALSE(page.readAll().contains("<title>Map</title>")) << "no title of its own";

    ASSERT_GT(seen_.size(), 50u);
    if (English()) {
        for (const Seen& s : seen_)
            EXPECT_FALSE(HasCjk(s.text)) << s.where.toStdString() << ": " << s.text.toStdString();
    } else {
        // Texts of the English slot that differ from their Japanese text, and the words the
        // Japanese texts use themselves (CSV, GPS, SD, OK, the name Quorva, ...).
        std::set<QString> english;
        // Besides: the product's name, units, and the file dialog's patterns.
        std::set<QString> japaneseWords = {"Quorva", "Viewer", "km", "mph", "MB"};
        for (TaskText t :
             {TaskText::kGpxRecordingItem, TaskText::kGpxGroupItem, TaskText::kGpxNoPositions,
              TaskText::kGpxWriteFailed, TaskText::kNotDeleted})
            english.insert(QString::fromStdString(TaskTextIn(kEnglishSlot, t)));
        const QRegularExpression word("[A-Za-z]{2,}");
        std::vector<QString> japanese;
        for (TaskText t :
             {TaskText::kGpxRecordingItem, TaskText::kGpxGroupItem, TaskText::kGpxNoPositions,
              TaskText::kGpxWriteFailed, TaskText::kNotDeleted})
            japanese.push_back(QString::fromStdString(TaskTextIn(kJapaneseSlot, t)));
        for (const QString& ja : japanese)
            for (auto it = word.globalMatch(ja); it.hasNext();)
                japaneseWords.insert(it.next().captured());
        for (int i = 0; i < kUsedUiTexts; ++i) {
            const auto id = static_cast<UiTextId>(i);
            const QString ja = QString::fromStdString(UiTextIn(kJapaneseSlot, id));
            const QString en = QString::fromStdString(UiTextIn(kEnglishSlot, id));
            if (en != ja) english.insert(en);
            for (auto it = word.globalMatch(ja); it.hasNext();)
                japaneseWords.insert(it.next().captured());
        }
        const QRegularExpression address("https?://\\S+");
        const QRegularExpression pattern("\\(\\*\\.[a-z*]+\\)");  // "(*.mov)"
        for (const Seen& s : seen_) {
            const std::string at = s.where.toStdString() + ": " + s.text.toStdString();
            EXPECT_EQ(english.count(s.text), 0u) << at;
            QString text = s.text;
            text.remove(address);  // the download pages named by the server
            text.remove(pattern);
            for (auto it = word.globalMatch(text); it.hasNext();) {
                const QString w = it.next().captured();
                EXPECT_EQ(japaneseWords.count(w), 1u)
                    << "English word \"" << w.toStdString() << "\" in " << at;
            }
        }
    }
    w->RunShutdown();
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageWalkTest,
                         ::testing::Values(kEnglishSlot, kJapaneseSlot),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kEnglishSlot ? std::string("English")
                                                               : std::string("Japanese");
                         });

}  // namespace
}  // namespace quorva::test
