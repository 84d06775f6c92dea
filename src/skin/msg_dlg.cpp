/*
 * Implements the modal message dialog and the helpers that show it. The constructor builds the
 * label and the OK and Cancel buttons, and LayOut sizes the dialog to the measured text and
 * centres it on the owner's window or the primary screen. OK and Enter end exec with IDOK; Cancel,
 * Escape and closing the window end it with IDCANCEL. CMsgBox::Show builds and runs the dialog on
 * the application's thread, crossing to it with a blocking queued call when needed, and
 * ShowMessage wraps that in one call.
 */
#include "skin/msg_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <algorithm>

#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "skin/skin_style.h"
#include "skin/ui_fonts.h"

namespace quorva {

CMsgDlg::CMsgDlg(QWidget* owner, const QString& text, const QString& caption, int kind)
    : CSkinDialog(owner ? owner->window() : nullptr), text_(text), kind_(kind) {
    setWindowTitle(ShownCaption(caption));
    setModal(true);
    const QFont font = UiFont(kFontF10);
    setFont(font);

    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setText(text);
    message_->setFont(font);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    message_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = message_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    message_->setPalette(pal);

    ok_ = new QPushButton(QString::fromStdString(UiText(UiTextId::kOk)), this);
    cancel_ = new QPushButton(QString::fromStdString(UiText(UiTextId::kCancel)), this);
    for (QPushButton* button : {ok_, cancel_}) {
        StyleSkinPushButton(button);
        button->setFont(font);
    }
    // done ends exec with these values, which CMsgBox::Show returns as the answer.
    connect(ok_, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    LayOut(owner ? owner->window() : nullptr);
}

QString CMsgDlg::ShownCaption(const QString& caption) {
    if (caption == QLatin1String("ERROR") || caption == QLatin1String("Error Message"))
        return QString::fromStdString(UiText(UiTextId::kErrorCaption));
    return caption;
}

void CMsgDlg::OnEscape() {
    done(IDCANCEL);
}

void CMsgDlg::OnEnter() {
    done(IDOK);
}

// Every line, including the empty one after a trailing newline, adds a full line spacing: "ab\n"
// measures as two lines.
QSize CMsgDlg::MeasureText(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    int width = 0;
    int height = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        width = std::max(width, metrics.horizontalAdvance(line));
        height += metrics.lineSpacing();
    }
    return {width, height};
}

void CMsgDlg::LayOut(QWidget* owner) {
    const double s = UiScale();
    // The font is already scaled, so the measured text is not scaled a second time.
    const QSize textSize = MeasureText(text_, font());
    // The text area is the text plus 40 design pixels on each side and 30 above and below, and 80
    // more design pixels of height hold the buttons. At scale 1, text measuring 200 by 32 gives a
    // 280 by 92 block and a 280 by 172 dialog.
    const int blockWidth = textSize.width() + 2 * Scaled(40, s);
    const int blockHeight = textSize.height() + 2 * Scaled(30, s);
    const QSize size(blockWidth, blockHeight + Scaled(60, s) + Scaled(20, s));
    resize(size);

    QRect ownerRect;
    if (owner)
        ownerRect = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        ownerRect = screen->geometry();
    // With neither an owner nor any screen the rectangle stays invalid and the position is left to
    // the system.
    if (ownerRect.isValid()) {
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(ownerRect.center());
        move(frame.topLeft());
    }

    message_->setGeometry(Scaled(40, s), Scaled(30, s), blockWidth - Scaled(40, s),
                          blockHeight - Scaled(30, s));

    const QSize buttonSize(Scaled(100, s), Scaled(30, s));
    const int gap = Scaled(15, s);
    const QPoint corner(size.width() - gap - buttonSize.width(),
                        size.height() - gap - buttonSize.height());
    // Example at scale 1 in a 280 by 172 dialog: the corner is (165, 127), so Cancel sits there
    // and OK one button width plus a gap to its left, at (50, 127).
    if (kind_ == kQuestion) {
        cancel_->setGeometry(QRect(corner, buttonSize));
        ok_->setGeometry(QRect(corner - QPoint(buttonSize.width() + gap, 0), buttonSize));
        cancel_->show();
    } else {
        // A message, or a kind this dialog does not know: OK alone, so it can be closed.
        ok_->setGeometry(QRect(corner, buttonSize));
        cancel_->hide();
    }
    ok_->show();
}

void CMsgDlg::PaintBackground(QPainter& painter) {
    // Only the area above the bottom 60 scaled pixels turns white; the button band keeps the
    // dialog's panel background.
    painter.fillRect(QRect(0, 0, width(), height() - Scaled(60, UiScale())), Qt::white);
}

void CMsgDlg::closeEvent(QCloseEvent* event) {
    // Closed by the window manager: the answer is Cancel.
    event->accept();
    done(IDCANCEL);
}

int CMsgBox::Show(const std::string& text, const std::string& caption, int kind) const {
    // Without a QCoreApplication no dialog can run, and 0 is returned.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return 0;
    auto run = [this, &text, &caption, kind] {
        CMsgDlg dialog(owner_, QString::fromStdString(text), QString::fromStdString(caption), kind);
        return dialog.exec();
    };
    if (QThread::currentThread() == app->thread()) return run();
    int result = 0;
    // From another thread, the blocking queued call runs the lambda on the application's thread
    // and waits for it to return, so result and the captured references stay alive throughout.
    QMetaObject::invokeMethod(
        app, [&] { result = run(); }, Qt::BlockingQueuedConnection);
    return result;
}

int ShowMessage(QWidget* owner, const std::string& text, const std::string& caption, int kind) {
    return CMsgBox(owner).Show(text, caption, kind);
}

}  // namespace quorva
