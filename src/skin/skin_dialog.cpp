/*
 * Base for frameless skinned dialogs. It paints a caption band with the title, lets the top band
 * drag the window, keeps an optional close button at the top right, and turns unmodified Escape
 * and Enter into OnEscape and OnEnter. An application-wide event filter takes key presses meant
 * for any widget in this dialog before the focused control sees them. The close id acts only after
 * CreateCloseButton has been called.
 */
#include "skin/skin_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "appcore/ui_scale.h"
#include "skin/skin_button.h"
#include "skin/skin_resources.h"
#include "skin/skin_style.h"
#include "skin/ui_fonts.h"

namespace quorva {

CSkinDialog::CSkinDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SkinColors::kPanel);
    pal.setColor(QPalette::WindowText, SkinColors::kText);
    setPalette(pal);
    setFont(UiFont(kFontF10));
    // The filter sits on the whole application so that keys sent to child controls are seen too;
    // the destructor removes it, checking qApp since the application may already be gone.
    qApp->installEventFilter(this);
}

CSkinDialog::~CSkinDialog() {
    if (qApp) qApp->removeEventFilter(this);
}

int CSkinDialog::CaptionBandHeight() {
    return Scaled(20, UiScale());
}

int CSkinDialog::DragBandHeight() {
    return Scaled(24, UiScale());
}

QColor CSkinDialog::CaptionColor() {
    return SkinColors::kCaption;
}

QColor CSkinDialog::CaptionTextColor() {
    return SkinColors::kText;
}

// A second call reuses the existing button and its connection, only changing the id.
void CSkinDialog::CreateCloseButton(int id) {
    closeId_ = id;
    if (!closeButton_) {
        closeButton_ = new CSkinButton(this);
        connect(closeButton_, &CSkinButton::command, this, [this](int cmd) { OnCommand(cmd); });
    }
    closeButton_->Create(QRect(), id);
    Relayout();
    closeButton_->show();
}

void CSkinDialog::Relayout() {
    if (!closeButton_) return;
    const double s = UiScale();
    const QSize size(Scaled(13, s), Scaled(12, s));
    // The button is 13 by 12 design pixels, 20 in from the right edge and 4 down; at scale 1 in a
    // 460-wide dialog it starts at (440, 4).
    closeButton_->setGeometry(QRect(QPoint(width() - Scaled(20, s), Scaled(4, s)), size));
    closeButton_->SetImage(IDB_DIALOG_CLOSE, size);
}

void CSkinDialog::OnCommand(int id) {
    // Without a close button no id closes the dialog here.
    if (closeButton_ && id == closeId_) done(QDialog::Rejected);
}

void CSkinDialog::OnEscape() {
    if (closeButton_)
        OnCommand(closeId_);
    else
        done(QDialog::Rejected);
}

void CSkinDialog::PaintBackground(QPainter&) {}

void CSkinDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is painted first so the caption band and the title cover it.
    PaintBackground(painter);
    const double s = UiScale();
    painter.fillRect(QRect(0, 0, width(), CaptionBandHeight()), CaptionColor());
    painter.setFont(UiFont(kFontF10));
    painter.setPen(CaptionTextColor());
    const QRect titleRect(QPoint(Scaled(5, s), 0), QPoint(Scaled(200, s), Scaled(100, s)));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, windowTitle());
}

void CSkinDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Relayout();
}

void CSkinDialog::mousePressEvent(QMouseEvent* event) {
    // The drag band is 24 scaled pixels deep, a little deeper than the 20-pixel caption band.
    if (event->button() == Qt::LeftButton && event->position().y() < DragBandHeight()) {
        // The window manager moves the window where it can (Wayland moves only this way);
        // elsewhere the dialog follows the pointer itself.
        if (isWindow() && windowHandle() && windowHandle()->startSystemMove()) return;
        dragging_ = true;
        // The offset keeps the pointer's place on the window, so the window follows the pointer
        // without jumping to it.
        dragOffset_ = event->globalPosition().toPoint() - pos();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CSkinDialog::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release ends a drag; other releases go to QDialog.
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void CSkinDialog::keyPressEvent(QKeyEvent* event) {
    // The key is accepted so it does not pass on to the parent window.
    event->accept();
    HandleKey(*event);
}

void CSkinDialog::HandleKey(const QKeyEvent& key) {
    // A held key acts once; a key with a modifier (Ctrl+Enter, Shift+Escape) acts not at all.
    if (key.isAutoRepeat() || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return;
    switch (key.key()) {
        case Qt::Key_Escape:
            OnEscape();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnEnter();
            break;
        default:
            break;
    }
}

bool CSkinDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // window() == this matches any control inside this dialog; returning true consumes the key
        // so the focused control never receives it.
        if (widget == this || widget->window() == this) {
            // The key goes to the dialog, never to the control that has the focus (a push
            // button would take Enter or Space for a click of its own).
            HandleKey(*static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quorva
