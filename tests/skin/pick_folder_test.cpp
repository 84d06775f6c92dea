// The folder chooser starts at the stored folder (else the settings directory), answers the
// chosen path or "" on cancel, and refuses a choice that is not a local folder with
// kFolderPathFailed.
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "appcore/settings_store.h"
#include "appcore/ui_text.h"
#include "skin/pick_folder.h"
#include "skin_fixture.h"

namespace quorva {
namespace {

// Each test gets its own temporary settings directory. The previous directory is saved before the
// switch and restored in TearDown.
class PickFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        previous = SettingsDirectory();
        SetSettingsDirectory(settingsDir.path().toStdString());
    }
    void TearDown() override { SetSettingsDirectory(previous); }

    // A dialog that remembers what it was asked and answers the given location.
    FolderDialog Answer(QUrl answer) {
        // The returned callable captures this, so it records into the fixture and must not outlive
        // it. It returns the given URL as the user's choice.
        return [this, answer](QWidget*, const QString& title, const QString& start) {
            askedTitle = title;
            askedStart = start;
            return answer;
        };
    }

    QTemporaryDir settingsDir;
    std::string previous;
    QString askedTitle, askedStart;
};

// The choice is answered with a trailing "/", and the result must come back without it.
TEST_F(PickFolderTest, StartsAtTheStoredFolderAndAnswersTheChoice) {
    QTemporaryDir stored, chosen;
    ASSERT_TRUE(WriteSetting("FOLDERPATH", "CSV_FOLDER", stored.path().toStdString()));
    const std::string result =
        PickFolderWith(Answer(QUrl::fromLocalFile(chosen.path() + "/")), nullptr, "FOLDERPATH",
                       "CSV_FOLDER", UiText(UiTextId::kChooseOutputFolder));
    // The start folder is read from the stored setting for the given section and key.
    EXPECT_EQ(askedStart, stored.path());
    EXPECT_EQ(askedTitle.toStdString(), UiText(UiTextId::kChooseOutputFolder));
    EXPECT_EQ(result, chosen.path().toStdString());  // without the trailing separator
    // The chooser leaves storing the choice to its caller.
    EXPECT_EQ(ReadSetting("FOLDERPATH", "CSV_FOLDER"), stored.path().toStdString());
}

// The key has no stored value, so the start falls back to the settings directory.
TEST_F(PickFolderTest, WithoutAStoredFolderStartsInTheSettingsDirectory) {
    PickFolderWith(Answer(QUrl()), nullptr, "FOLDERPATH", "SNAPSHOT_FOLDER", "title");
    EXPECT_EQ(askedStart, settingsDir.path());
}

// An empty URL means cancel. processEvents gives the answerer's timer a chance to run, so a
// message shown by the chooser would be caught.
TEST_F(PickFolderTest, CancelAnswersEmptyWithoutAMessage) {
    test::MessageAnswerer answer;
    EXPECT_EQ(PickFolderWith(Answer(QUrl()), nullptr, "SOURCE", "FOLDER", "t"), "");
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer.Seen());
}

// An smb URL has no local file path, so the chooser answers "" and shows the failure text. The
// answerer's default OK closes it.
TEST_F(PickFolderTest, AChoiceWithoutALocalPathShowsText95) {
    test::MessageAnswerer answer;
    EXPECT_EQ(PickFolderWith(Answer(QUrl("smb://server/share")), nullptr, "SOURCE", "FOLDER", "t"),
              "");
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(answer.Text().toStdString(), UiText(UiTextId::kFolderPathFailed));
    EXPECT_EQ(answer.Caption().toStdString(), UiText(UiTextId::kErrorCaption));
}

// The real chooser opens a QFileDialog. The poll finds it as the active modal widget, records
// where it opened, moves into "movies" and accepts.
TEST_F(PickFolderTest, TheFolderDialogOpensAtTheStartFolder) {
    QTemporaryDir stored;
    // The subfolder is created so that setDirectory has an existing folder to enter.
    QDir(stored.path()).mkdir("movies");
    ASSERT_TRUE(WriteSetting("SOURCE", "FOLDER", stored.path().toStdString()));
    QString shownAt;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        shownAt = dialog->directory().absolutePath();
        dialog->setDirectory(stored.path() + "/movies");
        // accept is called by name through the meta-object, because the dialog is only known as a
        // modal widget at run time.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start(20);
    const std::string result =
        PickFolder(nullptr, "SOURCE", "FOLDER", UiText(UiTextId::kChooseMovieFolder));
    EXPECT_EQ(shownAt, stored.path());
    EXPECT_EQ(result, (stored.path() + "/movies").toStdString());
}

}  // namespace
}  // namespace quorva
