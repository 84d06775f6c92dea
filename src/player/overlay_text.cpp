/*
 * Draws text as bold 42-point green word-wrapped lettering on an opaque black frame of
 * kOverlayWidth x kOverlayHeight with 4 bytes per pixel. When the text is empty or no
 * QGuiApplication runs, the frame comes back black.
 */
#include "player/overlay_text.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>

#include "player/core/picture_placement.h"

namespace quorva {

std::shared_ptr<VideoFrame> RenderOverlayText(const std::string& text, const std::string& face) {
    auto frame = std::make_shared<VideoFrame>();
    frame->width = kOverlayWidth;
    frame->height = kOverlayHeight;
    frame->stride = kOverlayWidth * 4;
    frame->pixels.assign(static_cast<size_t>(frame->stride) * kOverlayHeight, 0);
    // The fourth byte of each 4-byte pixel is set to 0xFF, which Format_RGB32 expects, so the
    // zeroed buffer reads as opaque black.
    for (size_t i = 3; i < frame->pixels.size(); i += 4)
        frame->pixels[i] = 0xFF;
    // Fonts and painting need a QGuiApplication, so a console or non-GUI process gets the blank
    // frame.
    if (text.empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return frame;
    // The QImage wraps the frame's own buffer, so the painter writes straight into frame->pixels.
    QImage image(frame->pixels.data(), frame->width, frame->height, frame->stride,
                 QImage::Format_RGB32);
    QPainter painter(&image);
    QFont font(QString::fromStdString(face));
    font.setPointSize(42);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x00, 0xFF, 0x00));
    painter.drawText(QRect(0, 0, kOverlayWidth, kOverlayHeight), Qt::TextWordWrap,
                     QString::fromStdString(text));
    // Painting is ended while the image still points at the buffer, before the frame leaves.
    painter.end();
    return frame;
}

}  // namespace quorva
