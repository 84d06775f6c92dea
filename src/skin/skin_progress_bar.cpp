/*
 * Draws a bar split at a filled width taken from the position over the range, with a percentage
 * label (and any detail text) painted twice through complementary clips so each part of the text
 * contrasts with the colour beneath it. The setters store their value and schedule a repaint, and
 * PlaceIn gives the geometry a parent lays the bar out with.
 */
#include "skin/skin_progress_bar.h"

#include <QPainter>

#include <algorithm>

#include "appcore/ui_scale.h"
#include "skin/ui_fonts.h"

namespace quorva {

CSkinProgressBarCtrl::CSkinProgressBarCtrl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progress bar"));
    setFont(UiFont(kFontF10));
}

QColor CSkinProgressBarCtrl::FillColor() {
    return QColor(0, 0, 255);
}

QColor CSkinProgressBarCtrl::RestColor() {
    return QColor(255, 255, 255);
}

void CSkinProgressBarCtrl::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    update();
}

void CSkinProgressBarCtrl::SetPos(int position) {
    position_ = position;
    update();
}

int CSkinProgressBarCtrl::FilledWidth(int clientWidth) const {
    const double span = static_cast<double>(maximum_) - minimum_;
    // A span below 1 (equal or inverted bounds) gives an empty bar instead of dividing by zero or
    // going negative; for example, range 0..100, position 45 and width 200 give int(200 * 0.45) =
    // 90.
    const double fraction = span >= 1 ? position_ / span : 0.0;
    const int filled = static_cast<int>(clientWidth * fraction);
    // Taking the max with 0 keeps clamp's upper bound from falling below its lower bound when the
    // client width is negative.
    return std::clamp(filled, 0, std::max(clientWidth, 0));
}

QString CSkinProgressBarCtrl::Label() const {
    const QString percent = QString::asprintf("%d %%", position_);
    return detail_.isEmpty() ? percent : percent + QStringLiteral("   ") + detail_;
}

void CSkinProgressBarCtrl::SetDetail(const QString& detail) {
    // An unchanged detail skips the repaint.
    if (detail == detail_) return;
    detail_ = detail;
    update();
}

QRect CSkinProgressBarCtrl::PlaceIn(const QRect& client) {
    const double s = UiScale();
    const int inset = Scaled(2, s);
    const int height = Scaled(22, s);
    // For example, at s = 1 with a client rect at (0, 0) of 400 x 300: bottom is 299, so y = 299 +
    // 1 - 2 - 22 = 276, x = 2 and the width is 396.
    return QRect(client.left() + inset, client.bottom() + 1 - inset - height,
                 client.width() - 2 * inset, height);
}

void CSkinProgressBarCtrl::paintEvent(QPaintEvent*) {
    const int w = width();
    if (w <= 0) return;
    const double s = UiScale();
    const int h = Scaled(22, s);
    const int filled = FilledWidth(w);
    QPainter painter(this);
    const QRect done(0, 0, filled, h);
    const QRect rest(filled, 0, w - filled, h);
    painter.fillRect(done, FillColor());
    painter.fillRect(rest, RestColor());

    // The label box is 100 s wide without detail and 240 s wide with it, centred on the bar.
    const int half = Scaled(detail_.isEmpty() ? 50 : 120, s);
    const QRect labelRect(w / 2 - half, 0, 2 * half, h);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setFont(font());
    // The first pass draws the text in the rest colour clipped to the filled part; restore drops
    // that clip before the second pass clips to the rest and draws in the fill colour.
    painter.save();
    painter.setClipRect(done);
    painter.setPen(RestColor());
    painter.drawText(labelRect, flags, Label());
    painter.restore();
    painter.setClipRect(rest);
    painter.setPen(FillColor());
    painter.drawText(labelRect, flags, Label());
}

}  // namespace quorva
