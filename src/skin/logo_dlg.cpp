/*
 * Paints the logo panel: a black fill, then the logo picture fitted to the panel without
 * distortion and centred on its own top-left pixel colour. The offline notice, when present, is
 * drawn into its box within the picture, and a one-pixel frame goes on top. SetImageSet and
 * SetLogoOnly change what is drawn and request a repaint; logoOnly_ chooses both the picture and
 * whether any notice appears.
 */
#include "skin/logo_dlg.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "appcore/ui_text.h"
#include "skin/resource_image.h"
#include "skin/skin_resources.h"

namespace quorva {

CLogoDlg::CLogoDlg(QWidget* parent, const CResourceImage* images)
    : QWidget(parent), images_(images) {
    // Qt may skip erasing before painting because paintEvent fills every pixel first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLogoDlg::SetImageSet(const CResourceImage* images) {
    images_ = images;
    update();
}

void CLogoDlg::SetLogoOnly(int flag) {
    // Setting the same flag again causes no repaint.
    if (logoOnly_ == flag) return;
    logoOnly_ = flag;
    update();
}

int CLogoDlg::PictureId() const {
    return logoOnly_ ? IDB_LOGO : IDB_LOGO_OFFLINE;
}

QString CLogoDlg::NoticeText() const {
    return logoOnly_ ? QString() : QString::fromStdString(UiText(UiTextId::kMapOffline));
}

void CLogoDlg::PaintNotice(QPainter& painter, const QRectF& picture, double factor) const {
    const QString text = NoticeText();
    if (text.isEmpty() || factor <= 0.0) return;
    const QRectF design = NoticeDesignRect();
    // The box is the design rectangle times factor, offset by the picture's corner: at factor 0.5
    // with the picture at (10, 0) it lies at (58, 151), 157 by 29. The font starts at 14 times
    // factor pixels and shrinks one pixel at a time, but not below 6.
    const QRectF box(picture.topLeft() + design.topLeft() * factor, design.size() * factor);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(14 * factor)));
    // A longer translation is made smaller until it fits the box.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    while (font.pixelSize() > 6 &&
           !box.contains(QFontMetricsF(font).boundingRect(box, flags, text)))
        font.setPixelSize(font.pixelSize() - 1);
    // save and restore keep this font and pen from reaching the frame drawn after the notice.
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor(0xdd, 0xe0, 0xe4));
    painter.drawText(box, flags, text);
    painter.restore();
}

void CLogoDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!images_) return;
    // The picture fills the panel without being distorted: it is fitted and the panel
    // around it takes the picture's own edge colour.
    const QSize design = SkinDesignSize(PictureId());
    if (!design.isEmpty()) {
        // Example: a 452 by 392 design in a 904 by 500 panel fits to 576 by 500 and is placed at
        // (164, 0), and the notice factor is 576 / 452.
        const QSize fitted = design.scaled(size(), Qt::KeepAspectRatio);
        const QPixmap picture = images_->Sized(PictureId(), fitted);
        if (!picture.isNull()) {
            const QImage& loaded = images_->Image(PictureId());
            // Filling the margins with the picture's corner pixel makes the bars on either side
            // match the picture's edge.
            if (!loaded.isNull()) painter.fillRect(rect(), loaded.pixelColor(0, 0));
            const QPoint corner((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
            painter.drawPixmap(corner, picture);
            PaintNotice(painter, QRectF(corner, fitted), fitted.width() / double(design.width()));
        }
    }
    painter.setPen(QPen(images_->FrameBrush(), 1));
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn last so it lies over the picture; shrinking the rectangle by one keeps
    // the one-pixel pen inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace quorva
