/*
 * Paints the presented pictures of a movie window. Present, SetVideoRect, SetOverlay and
 * ClearOverlay can be called from any thread: each stores its data under mutex_ and then calls
 * ScheduleUpdate, which queues at most one repaint onto the widget's thread. paintEvent copies the
 * frame, the converted overlay and its placement under the lock. It then draws black outside the
 * video rectangle, scales the picture into it and draws the overlay at its fractional place.
 * resizeEvent writes the client size into atomics, so ClientSize and PresentSize can read it from
 * other threads without touching the widget.
 */
#include "player/qt_video_widget.h"

#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>

#include "player/core/picture_placement.h"

namespace quorva {

QtVideoWidget::QtVideoWidget(QWidget* parent) : QWidget(parent) {
    // paintEvent covers the area itself, with a black fill or with bands and the picture, so Qt
    // need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    width_ = width();
    height_ = height();
}

void QtVideoWidget::ScheduleUpdate() {
    // Coalesce: one queued repaint at a time, run on the widget's thread.
    if (updateQueued_.exchange(true)) return;
    // exchange returns the old flag. While a repaint is already queued, further calls add nothing
    // and share that one repaint.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before update(), so a picture presented from here on queues a
            // new repaint instead of being absorbed.
            updateQueued_ = false;
            update();
        },
        Qt::QueuedConnection);
}

void QtVideoWidget::Present(const FramePtr& frame, const PresentInfo& info) {
    {
        std::lock_guard lock(mutex_);
        frame_ = frame;
        // The observer runs on the presenter thread while mutex_ is held. It must not call
        // LastPicture or any other member that locks mutex_, because std::mutex is not recursive.
        if (observer_ && frame) observer_(*frame, info);
    }
    ScheduleUpdate();
}

void QtVideoWidget::SetPresentObserver(PresentObserver observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void QtVideoWidget::Repaint() {
    ScheduleUpdate();
}

PlayerSize QtVideoWidget::ClientSize() const {
    return {width_.load(), height_.load()};
}

PlayerSize QtVideoWidget::PresentSize(PlayerSize picture) const {
    // Converted straight to the size it is painted at, so that painting only copies.
    std::lock_guard lock(mutex_);
    const PlayerRect whole{0, 0, width_.load(), height_.load()};
    // Uses the set video rectangle, or the whole client area until one is set, which is the same
    // choice VideoRect gives paintEvent.
    return PresentSizeFor(picture, rectSet_ ? rect_ : whole);
}

void QtVideoWidget::SetVideoRect(const PlayerRect& rect) {
    {
        std::lock_guard lock(mutex_);
        rect_ = rect;
        rectSet_ = true;
    }
    ScheduleUpdate();
}

void QtVideoWidget::SetOverlay(std::shared_ptr<const OverlayImage> overlay) {
    QImage image;
    if (overlay && overlay->pixels) {
        const VideoFrame& p = *overlay->pixels;
        image = QImage(p.width, p.height, QImage::Format_ARGB32);
        for (int y = 0; y < p.height; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < p.width; ++x) {
                // The mask drops the source's top byte. Pure black becomes fully transparent and
                // every other colour fully opaque: 0x00102030 gives 0xFF102030, while 0xFF000000
                // gives 0.
                const uint32_t v = p.PixelAt(x, y) & 0xFFFFFFu;
                out[x] = v == 0 ? 0u : (0xFF000000u | v);  // black is the colour key
            }
        }
    }
    {
        std::lock_guard lock(mutex_);
        overlay_ = image;
        // A null overlay clears the image but keeps the previous placement.
        if (overlay) overlayPlacement_ = overlay->placement;
    }
    ScheduleUpdate();
}

void QtVideoWidget::ClearOverlay() {
    {
        std::lock_guard lock(mutex_);
        overlay_ = QImage();
    }
    ScheduleUpdate();
}

void QtVideoWidget::SetPicturePainting(bool on) {
    // picturePainting_ is a plain bool and update() is called directly, so this belongs on the
    // widget's thread, as every QWidget::update call does.
    picturePainting_ = on;
    update();
}

FramePtr QtVideoWidget::LastPicture() const {
    std::lock_guard lock(mutex_);
    return frame_;
}

QRect QtVideoWidget::VideoRect() const {
    std::lock_guard lock(mutex_);
    if (!rectSet_) return rect();
    // rect_ has exclusive right and bottom edges, but QRect's corner points are inclusive, hence
    // the -1. For example, {0, 0, 640, 360} becomes (0,0)-(639,359), which is still 640 by 360.
    return QRect(QPoint(rect_.left, rect_.top), QPoint(rect_.right - 1, rect_.bottom - 1));
}

void QtVideoWidget::resizeEvent(QResizeEvent* event) {
    width_ = event->size().width();
    height_ = event->size().height();
    QWidget::resizeEvent(event);
}

void QtVideoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FramePtr frame;
    QImage overlay;
    NormalizedRect placement;
    {
        std::lock_guard lock(mutex_);
        frame = frame_;
        overlay = overlay_;
        placement = overlayPlacement_;
    }
    // Called after the lock block, because VideoRect locks mutex_ itself.
    const QRect video = VideoRect();
    // Turns the inclusive QRect edges back into exclusive ones for BlackBands.
    const PlayerRect v{video.left(), video.top(), video.right() + 1, video.bottom() + 1};
    if (!picturePainting_ || !frame) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    for (const PlayerRect& band : BlackBands({width(), height()}, v)) {
        if (!band.IsEmpty())
            painter.fillRect(QRect(band.left, band.top, band.Width(), band.Height()), Qt::black);
    }
    // This QImage constructor wraps the frame's buffer without copying it, using stride as the
    // bytes per line. The local FramePtr keeps that buffer alive until painting ends.
    const QImage picture(frame->pixels.data(), frame->width, frame->height, frame->stride,
                         QImage::Format_RGB32);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(video, picture);
    if (!overlay.isNull()) {
        // Placement fractions are scaled by the video rectangle. With a 640 by 360 video at the
        // origin and a placement of left 0.5, top 0.6, right 1, bottom 1, the target is at (320,
        // 216) with size 320 by 144.
        const QRectF target(video.left() + placement.left * video.width(),
                            video.top() + placement.top * video.height(),
                            (placement.right - placement.left) * video.width(),
                            (placement.bottom - placement.top) * video.height());
        painter.drawImage(target, overlay);
    }
}

}  // namespace quorva
