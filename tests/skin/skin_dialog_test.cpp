// Skin dialogs: Escape ends them as their close does, Enter only where a dialog has a default
// action, other keys are swallowed; the close button sits in the caption band at every scale,
// and dragging the caption moves the window.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "appcore/ui_scale.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin_fixture.h"

namespace quorva {
namespace {

// s() is the scale this run uses, which SetUp has already applied.
class SkinDialogTest : public test::ScaledParamTest {
  protected:
    double s() const { return GetParam(); }
};

// Escape ends the dialog as Rejected whether or not there is a close button. Shift+Escape and an
// auto-repeated Escape end nothing.
TEST_P(SkinDialogTest, EscapeEndsTheDialogAndEnterHasNoDefaultAction) {
    struct Row {
        const char* what;
        bool closeButton;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool ends;
    };
    const Row rows[] = {
        {"without a close button: rejected", false, Qt::NoModifier, false, true},
        {"with a close button: as its click", true, Qt::NoModifier, false, true},
        {"with Shift: nothing", true, Qt::ShiftModifier, false, false},
        {"a held key: nothing", true, Qt::NoModifier, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CSkinDialog dialog;
        // The line edit is owned by the dialog. It gives the keys a focus-like target inside the
        // dialog, which is where a user would type.
        auto* edit = new QLineEdit(&dialog);
        edit->setGeometry(10, 40, 100, 24);
        dialog.resize(300, 200);
        if (row.closeButton) dialog.CreateCloseButton(17);
        dialog.show();
        // The spy is created after show(), so it only counts endings caused by the keys below.
        QSignalSpy finished(&dialog, &QDialog::finished);
        // Enter has no default action here; typed keys are swallowed.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(&dialog, key);
            QTest::keyClick(edit, key);
        }
        QTest::keyClicks(edit, "abc");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(finished.count(), 0);
        // An empty edit after "abc" shows that the dialog swallowed the typed keys.
        EXPECT_TRUE(edit->text().isEmpty());
        // Escape where the keyboard is: inside the dialog's line edit.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, row.modifiers, QString(),
                         row.autoRepeat);
        // The event is built by hand so that the row's modifiers and auto-repeat flag reach the
        // edit.
        QApplication::sendEvent(edit, &escape);
        EXPECT_EQ(dialog.isVisible(), !row.ends);
        ASSERT_EQ(finished.count(), row.ends ? 1 : 0);
        if (row.ends) {
            EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        }
    }
}

// The close button is S(13) by S(12), at x = width - S(20) and y = S(4). At scale 2 a 920 x 630
// dialog puts it at (900, 8) with size 26 x 24. Its picture strip holds 4 frames of that size.
TEST_P(SkinDialogTest, CloseButtonFollowsTheRightEdgeAndEndsTheDialog) {
    CSkinDialog dialog;
    dialog.resize(Scaled(460, s()), Scaled(315, s()));
    dialog.CreateCloseButton(17);
    dialog.show();
    CSkinButton* close = dialog.CloseButton();
    ASSERT_NE(close, nullptr);
    const QSize size(Scaled(13, s()), Scaled(12, s()));
    EXPECT_EQ(close->geometry(),
              QRect(QPoint(dialog.width() - Scaled(20, s()), Scaled(4, s())), size));
    EXPECT_EQ(close->Strip().Count(), 4);
    EXPECT_EQ(close->Strip().FrameSize(), size);

    // After widening by 100, the button follows the right edge.
    dialog.resize(dialog.width() + 100, dialog.height());
    EXPECT_EQ(close->geometry().topLeft(),
              QPoint(dialog.width() - Scaled(20, s()), Scaled(4, s())));

    QSignalSpy finished(&dialog, &QDialog::finished);
    // A click inside the button must end the dialog as Rejected and hide it.
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    EXPECT_FALSE(dialog.isVisible());
}

// A press at half the caption band's height starts a drag. The window then moves by exactly the
// mouse's offset, (30, 20).
TEST_P(SkinDialogTest, DraggingTheCaptionMovesTheWindow) {
    CSkinDialog dialog;
    dialog.resize(400, 300);
    dialog.move(100, 100);
    dialog.show();
    const QPoint start = dialog.pos();
    const QPoint grip(50, CSkinDialog::CaptionBandHeight() / 2);
    QTest::mousePress(&dialog, Qt::LeftButton, {}, grip);
    ASSERT_TRUE(dialog.Dragging());
    QTest::mouseMove(&dialog, grip + QPoint(30, 20));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, grip + QPoint(30, 20));
    EXPECT_FALSE(dialog.Dragging());
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));

    // A press below the caption band does not move it.
    const QPoint body(50, CSkinDialog::DragBandHeight() + 10);
    // DragBandHeight may differ from CaptionBandHeight, so the test presses 10 below the drag
    // band.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, body);
    EXPECT_FALSE(dialog.Dragging());
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, body);
}

// The band is S(20) high. Its right end is CaptionColor, the title sits within S(60) of the left
// at a tolerance of 60, and 4 pixels below the band the colour changes.
TEST_P(SkinDialogTest, CaptionBandCarriesTheTitle) {
    CSkinDialog dialog;
    dialog.setWindowTitle(QStringLiteral("参照先"));
    dialog.resize(Scaled(540, s()), Scaled(250, s()));
    dialog.show();
    const QImage face = dialog.grab().toImage();
    const int band = Scaled(20, s());
    EXPECT_EQ(CSkinDialog::CaptionBandHeight(), band);
    EXPECT_EQ(QColor(face.pixel(face.width() - 2, band / 2)), CSkinDialog::CaptionColor());
    EXPECT_TRUE(test::HasColorNear(face, QRect(Scaled(5, s()), 0, Scaled(60, s()), band),
                                   CSkinDialog::CaptionTextColor(), 60));
    EXPECT_NE(QColor(face.pixel(face.width() - 2, band + 4)), CSkinDialog::CaptionColor());
}

INSTANTIATE_TEST_SUITE_P(Scales, SkinDialogTest, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace quorva
