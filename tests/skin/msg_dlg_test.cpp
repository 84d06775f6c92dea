// The message dialog: its size follows the text, its buttons sit where they belong for each
// kind, it answers 1 for OK and 2 for Cancel (Enter is OK, Escape Cancel), and its buttons and
// the caption of a failure speak the chosen language.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "skin/msg_dlg.h"
#include "skin/ui_fonts.h"
#include "skin_fixture.h"

namespace quorva {
namespace {

// S(design) scales a design length the same way the dialog does, by truncation at the test's
// scale, so each expected size below is written in design units.
class MsgDlgTest : public test::ScaledParamTest {
  protected:
    double s() const { return GetParam(); }
    int S(double design) const { return Scaled(design, s()); }
};

// Width is the advance of the wider line plus S(40) on each side. Height is two line spacings plus
// S(30) above and below, plus S(60) and S(20). At scale 1 this gives textWidth + 80 by textHeight
// + 140.
TEST_P(MsgDlgTest, TwoLinesSizeTheDialogForTheWiderLineAndTwoLineHeights) {
    const QString wide = QStringLiteral("同名のファイルが存在します。続行しますか？");
    const QString narrow = QStringLiteral("確認");
    // The caption "ERROR" is expected to show as the localised failure caption, not as the literal
    // word.
    CMsgDlg dialog(nullptr, narrow + "\n" + wide, "ERROR", 0);
    // The expectation is measured with the same font the dialog uses, so it holds whatever face
    // the system picks.
    const QFontMetrics metrics(UiFont(kFontF10));
    const int textWidth = metrics.horizontalAdvance(wide);
    // A two-line text counts two full line spacings, not the height of the ink.
    const int textHeight = 2 * metrics.lineSpacing();
    EXPECT_EQ(CMsgDlg::MeasureText(narrow + "\n" + wide, UiFont(kFontF10)),
              QSize(textWidth, textHeight));
    EXPECT_EQ(dialog.width(), textWidth + 2 * S(40));
    EXPECT_EQ(dialog.height(), textHeight + 2 * S(30) + S(60) + S(20));
    // The label starts at the margins and is S(40) wider and S(30) taller than the text itself.
    EXPECT_EQ(dialog.MessageStatic()->geometry(),
              QRect(S(40), S(30), textWidth + S(40), textHeight + S(30)));
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(UiText(UiTextId::kErrorCaption)));
}

// Buttons are S(100) by S(30) and sit S(15) in from the bottom-right corner. For kind 1, Cancel
// takes the corner and OK sits one button width plus S(15) further left. In a 300-wide dialog at
// scale 1, Cancel is at x = 185 and OK at x = 70.
TEST_P(MsgDlgTest, ButtonsOfEachKind) {
    const QSize button(S(100), S(30));
    CMsgDlg message(nullptr, "text", "ERROR", 0);
    // Shown first, because a child's isVisible() stays false while its dialog is hidden.
    message.show();
    const QPoint corner(message.width() - S(15) - button.width(),
                        message.height() - S(15) - button.height());
    EXPECT_TRUE(message.OkButton()->isVisible());
    EXPECT_FALSE(message.CancelButton()->isVisible());
    EXPECT_EQ(message.OkButton()->geometry(), QRect(corner, button));

    CMsgDlg question(nullptr, "text", "確認", 1);
    question.show();
    const QPoint qcorner(question.width() - S(15) - button.width(),
                         question.height() - S(15) - button.height());
    EXPECT_TRUE(question.CancelButton()->isVisible());
    EXPECT_EQ(question.CancelButton()->geometry(), QRect(qcorner, button));
    EXPECT_EQ(question.OkButton()->geometry(),
              QRect(qcorner - QPoint(button.width() + S(15), 0), button));

    // A kind the dialog does not know still offers OK, so it can always be closed.
    CMsgDlg odd(nullptr, "text", "ERROR", 7);
    // An unknown kind falls back to a layout that still shows OK.
    odd.show();
    EXPECT_TRUE(odd.OkButton()->isVisible());
}

// Rows just below S(20) and just above the last S(60) are white. The row just inside the last
// S(60) belongs to the button band and is not white.
TEST_P(MsgDlgTest, TextAreaIsWhiteAboveTheButtonBand) {
    CMsgDlg dialog(nullptr, "text", "ERROR", 0);
    dialog.show();
    const QImage face = dialog.grab().toImage();
    EXPECT_EQ(QColor(face.pixel(2, S(20) + 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(face.pixel(2, dialog.height() - S(60) - 1)), QColor(Qt::white));
    EXPECT_NE(QColor(face.pixel(2, dialog.height() - S(60) + 1)), QColor(Qt::white));
}

// Every TEST_P above runs at scale 1.0 and again at 2.0.
INSTANTIATE_TEST_SUITE_P(Scales, MsgDlgTest, ::testing::Values(1.0, 2.0));

// Construction alone centres the dialog on the owner's frame, which includes the window
// decoration, before the dialog is ever shown.
TEST(MsgDlg, IsCentredOnItsOwner) {
    QWidget owner;
    owner.setGeometry(200, 150, 1120, 697);
    owner.show();
    CMsgDlg dialog(&owner, "text", "ERROR", 0);
    EXPECT_EQ(dialog.geometry().center(), owner.frameGeometry().center());
}

// Each row uses a fresh dialog. Kind 1 offers both buttons. The Escape row sends the key to the OK
// button, to check that focus on OK does not turn Escape into OK.
TEST(MsgDlg, AnswersOkAndCancelByButtonAndByKey) {
    struct Row {
        const char* what;
        int kind;
        std::function<void(CMsgDlg&)> answer;
        int result;
    };
    const Row rows[] = {
        {"OK button", 1, [](CMsgDlg& d) { d.OkButton()->click(); }, IDOK},
        {"Cancel button", 1, [](CMsgDlg& d) { d.CancelButton()->click(); }, IDCANCEL},
        {"Enter", 1, [](CMsgDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, IDOK},
        {"keypad Enter", 1,
         [](CMsgDlg& d) { QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier); }, IDOK},
        // On the Cancel button (where the keyboard may be) Enter is still the dialog's OK.
        {"Enter on Cancel", 1,
         [](CMsgDlg& d) { QTest::keyClick(d.CancelButton(), Qt::Key_Return); }, IDOK},
        {"Escape", 1, [](CMsgDlg& d) { QTest::keyClick(d.OkButton(), Qt::Key_Escape); }, IDCANCEL},
        {"Escape on a message", 0, [](CMsgDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
         IDCANCEL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMsgDlg dialog(nullptr, "続行しますか？", "確認", row.kind);
        bool spaceIgnored = false;
        // The zero-delay timer runs once exec() has started its loop, so the keys reach a shown,
        // modal dialog.
        QTimer::singleShot(0, [&] {
            // Space, both on the dialog and on the focused-style OK button, must not answer.
            // spaceIgnored records that the dialog is still open before the row's real answer is
            // given.
            QTest::keyClick(&dialog, Qt::Key_Space);
            QTest::keyClick(dialog.OkButton(), Qt::Key_Space);
            spaceIgnored = dialog.isVisible();
            row.answer(dialog);
        });
        EXPECT_EQ(dialog.exec(), row.result);
        EXPECT_TRUE(spaceIgnored);
    }
}

// The text is read back from the current slot after each switch, so the same checks cover both
// languages.
TEST(MsgDlg, ButtonsAndTheFailureCaptionInTheChosenLanguage) {
    for (const char* locale : {"ja_JP.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        ChooseLanguageSlotFor(locale);
        CMsgDlg dialog(nullptr, "text", "ERROR", 1);
        EXPECT_EQ(dialog.OkButton()->text().toStdString(), UiText(UiTextId::kOk));
        EXPECT_EQ(dialog.CancelButton()->text().toStdString(), UiText(UiTextId::kCancel));
        EXPECT_EQ(dialog.windowTitle().toStdString(), UiText(UiTextId::kErrorCaption));
        EXPECT_EQ(CMsgDlg::ShownCaption("Error Message").toStdString(),
                  UiText(UiTextId::kErrorCaption));
        // Any other caption is shown as it is.
        EXPECT_EQ(
            CMsgDlg::ShownCaption(QString::fromStdString(UiText(UiTextId::kConfirm))).toStdString(),
            UiText(UiTextId::kConfirm));
    }
    // UiTextIn reads a fixed slot whatever slot is chosen.
    EXPECT_EQ(UiTextIn(kJapaneseSlot, UiTextId::kCancel), "キャンセル");
    EXPECT_EQ(UiTextIn(kEnglishSlot, UiTextId::kCancel), "Cancel");
    // The loop ended with English chosen, so Japanese is chosen again before the later tests run.
    ChooseLanguageSlotFor("ja_JP.UTF-8");
}

// close() stands for the window manager's close and must give the same answer as Cancel.
TEST(MsgDlg, ClosedByTheWindowManagerAnswersCancel) {
    CMsgDlg dialog(nullptr, "text", "ERROR", 0);
    QTimer::singleShot(0, [&] { dialog.close(); });
    EXPECT_EQ(dialog.exec(), IDCANCEL);
}

// ShowMessage given only a text uses the failure caption. The answerer presses OK and records what
// was shown.
TEST(ShowMessage, ShowsTheTextWithItsCaptionAndReturnsTheAnswer) {
    test::MessageAnswerer answer(IDOK);
    EXPECT_EQ(ShowMessage(nullptr, UiText(UiTextId::kFolderPathFailed)), IDOK);
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(answer.Text().toStdString(), UiText(UiTextId::kFolderPathFailed));
    EXPECT_EQ(answer.Caption().toStdString(), UiText(UiTextId::kErrorCaption));

    test::MessageAnswerer cancel(IDCANCEL);
    // Show passes its caption through unchanged and returns the button the answerer pressed.
    EXPECT_EQ(CMsgBox(nullptr).Show(UiText(UiTextId::kFileExistsOverwrite),
                                    UiText(UiTextId::kConfirm), 1),
              IDCANCEL);
    EXPECT_EQ(cancel.Caption().toStdString(), UiText(UiTextId::kConfirm));
}

// The worker blocks inside ShowMessage while the dialog runs on this thread.
TEST(ShowMessage, FromAWorkerThreadRunsOnTheUserInterfaceThread) {
    test::MessageAnswerer answer(IDCANCEL);
    int result = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = ShowMessage(nullptr, UiText(UiTextId::kDeleteFailed), "ERROR", 1);
        done = true;
    });
    // Pumping events here is what lets the dialog open and the answerer's timer fire. Without it
    // the worker would never finish and join() would hang.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(answer.Text().toStdString(), UiText(UiTextId::kDeleteFailed));
}

// Plain text keeps markup in a file name, such as <b>, visible as typed.
TEST(ShowMessage, TextIsShownAsPlainText) {
    CMsgDlg dialog(nullptr, "<b>clip.mov</b>", "ERROR", 0);
    EXPECT_EQ(dialog.MessageStatic()->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace quorva
