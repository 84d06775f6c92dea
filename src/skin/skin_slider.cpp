/*
 * A skinned slider: a track split into a played image and a remaining image at the position
 * fraction, an optional marked span and a thumb. All of these are drawn into an off-screen surface
 * that paintEvent only copies. Render rebuilds the surface after any state change, while SetPos
 * rebuilds it only when the drawn layout actually moves. EnsureImages re-renders the pictures
 * lazily whenever the UI scale changes. Mouse presses, drags and releases post begin, track and
 * end app messages carrying the slider id and the value under the mouse. A separate top-level
 * label shows the value tip above the thumb while the slider is hovered or dragged.
 */
#include "skin/skin_slider.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "appcore/app_messages.h"
#include "appcore/ui_scale.h"
#include "platform/qt/app_message_event.h"
#include "skin/skin_resources.h"
#include "skin/ui_fonts.h"

namespace quorva {

CSkinSliderCtrl::CSkinSliderCtrl(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);  // the value tip follows a hover
}

CSkinSliderCtrl::~CSkinSliderCtrl() {
    // The tip label is created without a parent, so the slider has to delete it.
    delete tip_;
}

bool CSkinSliderCtrl::Create(int id, QWidget* parent) {
    id_ = id;
    // The slider is reparented only when the parent differs. The result only reports whether a
    // parent was given.
    if (parent != parentWidget()) setParent(parent);
    setObjectName(QStringLiteral("movie slider"));
    resize(width(), Scaled(10, UiScale()));
    show();
    return parent != nullptr;
}

void CSkinSliderCtrl::SetImages(int played, int remaining, int thumb, int thumbPressed) {
    ids_[0] = played;
    ids_[1] = remaining;
    ids_[2] = thumb;
    ids_[3] = thumbPressed;
    // Resetting the cached scale makes EnsureImages' scale check fail, so the new ids are rendered
    // on the next call.
    imageScale_ = 0;
    Render();
}

bool CSkinSliderCtrl::HasImages() const {
    return !played_.isNull() && !remaining_.isNull() && !thumb_.isNull();
}

void CSkinSliderCtrl::EnsureImages() {
    const double s = UiScale();
    // The images are cached per UI scale and re-rendered only when the scale changes.
    if (imageScale_ == s) return;
    imageScale_ = s;
    trackDesign_ = SkinDesignSize(ids_[0]);
    thumbDesign_ = SkinDesignSize(ids_[2]);
    auto scaled = [s](QSize design, int extraWidth) {
        return QSize(Scaled(design.width() + extraWidth, s), Scaled(design.height(), s));
    };
    played_ = RenderSkinImage(ids_[0], scaled(trackDesign_, 0));
    remaining_ = RenderSkinImage(ids_[1], scaled(SkinDesignSize(ids_[1]), 0));
    // The thumb is drawn two design pixels wider than its picture.
    thumb_ = RenderSkinImage(ids_[2], scaled(thumbDesign_, 2));
    thumbPressed_ = RenderSkinImage(ids_[3], scaled(SkinDesignSize(ids_[3]), 2));
}

void CSkinSliderCtrl::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    Render();
}

void CSkinSliderCtrl::SetMarkedSpan(int first, int last, bool firstTick, bool lastTick) {
    // An identical span skips the re-render.
    if (first == markFirst_ && last == markLast_ && firstTick == markFirstTick_ &&
        lastTick == markLastTick_)
        return;
    markFirst_ = first;
    markLast_ = last;
    markFirstTick_ = firstTick;
    markLastTick_ = lastTick;
    Render();
}

QColor CSkinSliderCtrl::MarkColor() {
    return QColor(0xff, 0xb0, 0x20);
}

QRect CSkinSliderCtrl::MarkedRect() const {
    if (!HasMarkedSpan() || RangeCount() <= 0) return {};
    const int w = width();
    const auto x = [&](long long value) {
        // Each mark's value becomes an x offset proportional to the range count. For example,
        // range 0..99 (count 100), width 400 and span 10..19 give left 40 and right x(20) = 80,
        // which is 40 pixels.
        const double f = static_cast<double>(value - minimum_) / static_cast<double>(RangeCount());
        return static_cast<int>(w * std::clamp(f, 0.0, 1.0));
    };
    const int left = x(markFirst_);
    // The right edge is at least one pixel past the left edge, so a span of a single value still
    // shows.
    const int right = std::max(left + 1, x(static_cast<long long>(markLast_) + 1));
    return QRect(left, 0, right - left, std::max(1, played_.height()));
}

void CSkinSliderCtrl::SetPos(int position) {
    // Playing sets the position some thirty times a second, and most of them move nothing
    // by a whole pixel: those draw nothing.
    EnsureImages();
    const TrackLayout before = Layout();
    position_ = position;
    // Render runs when the surface has never been built or when the played split or the thumb
    // moved by at least a pixel.
    if (!surface_.IsValid() || Layout() != before) Render();
    UpdateValueTip();
}

CSkinSliderCtrl::TrackLayout CSkinSliderCtrl::Layout() const {
    TrackLayout l;
    const int w = width();
    const double e = Fraction();
    // Both widths take the same fraction e of the widget, and each source takes that fraction of
    // its own image. For example, width 800 and e = 0.25 give played 200 and rest 601, and the
    // rest is drawn from x = 201.
    l.playedWidth = static_cast<int>(w * e);
    l.playedSource = static_cast<int>(played_.width() * e);
    l.restWidth = static_cast<int>(w * (1 - e)) + 1;
    l.restSource = static_cast<int>(remaining_.width() * (1 - e));
    l.thumb = ThumbRect();
    return l;
}

void CSkinSliderCtrl::SetValueText(std::function<QString(int position)> text) {
    valueText_ = std::move(text);
    UpdateValueTip();
}

QString CSkinSliderCtrl::ValueTipText() const {
    const auto* label = qobject_cast<const QLabel*>(tip_.data());
    return label ? label->text() : QString();
}

void CSkinSliderCtrl::UpdateValueTip() {
    // The tip needs a text callback, a visible slider, and either a drag or a hover. An empty text
    // hides any existing tip.
    const bool wanted = valueText_ && isVisible() && (dragging_ || hovered_);
    const QString text = wanted ? valueText_(position_) : QString();
    if (text.isEmpty()) {
        if (tip_) tip_->hide();
        return;
    }
    if (!tip_) {
        // The label is created on first use as a frameless tool-tip window that neither takes
        // focus nor catches the mouse.
        auto* label = new QLabel;
        label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        label->setAttribute(Qt::WA_ShowWithoutActivating);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setForegroundRole(QPalette::ToolTipText);
        label->setBackgroundRole(QPalette::ToolTipBase);
        label->setAutoFillBackground(true);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        tip_ = label;
    }
    auto* label = static_cast<QLabel*>(tip_.data());
    const double s = UiScale();
    // The font and margin are reapplied on every update, so a changed UI scale takes effect.
    label->setFont(UiFont(kFontF9));
    label->setMargin(Scaled(3, s));
    label->setText(text);
    label->adjustSize();
    // Centred over the thumb, a little above the track.
    const QRect thumb = ThumbRect();
    // The tip is anchored at the thumb's centre on the slider's top edge, in global coordinates,
    // and lifted 4 s above it by its own height.
    const QPoint anchor = mapToGlobal(QPoint(thumb.center().x(), 0));
    label->move(anchor.x() - label->width() / 2, anchor.y() - label->height() - Scaled(4, s));
    label->show();
    label->raise();
}

void CSkinSliderCtrl::Enable(bool enabled) {
    // Enable only stores the flag and does not change the QWidget enabled state. The mouse
    // handlers read it: presses are ignored, a drag ends on the next move, and a release posts
    // nothing.
    enabled_ = enabled;
}

long long CSkinSliderCtrl::RangeCount() const {
    // The count is computed in long long so that maximum - minimum + 1 cannot overflow int. For
    // example, 0..99 gives 100, and an inverted range gives 0 or less.
    return static_cast<long long>(maximum_) - minimum_ + 1;
}

double CSkinSliderCtrl::Fraction() const {
    const long long r = RangeCount();
    if (r <= 0) return 0.0;
    // The fraction is the position over the count, clamped to [0, 1]; for example, position 50 of
    // 0..99 gives 0.5.
    return std::clamp(static_cast<double>(position_) / static_cast<double>(r), 0.0, 1.0);
}

int CSkinSliderCtrl::PlayedWidth() const {
    return static_cast<int>(width() * Fraction());
}

QRect CSkinSliderCtrl::ThumbRect() const {
    const double s = UiScale();
    const long long r = RangeCount();
    const int thumbWidth = Scaled(thumbDesign_.width(), s);
    // The step spreads positions over the width minus the thumb. The rectangle is drawn 2 design
    // pixels wider, matching the thumb images from EnsureImages.
    const double step = r > 0 ? static_cast<double>(width() - thumbWidth) / r : 0.0;
    const int left = static_cast<int>(position_ * step);
    return QRect(left, 0, Scaled(thumbDesign_.width() + 2, s), Scaled(thumbDesign_.height(), s));
}

int CSkinSliderCtrl::ValueAt(double x) const {
    const long long r = RangeCount();
    const int w = width();
    if (r <= 0 || w <= 0) return minimum_;
    // x / (W / r), in floating point: a track narrower than its range must not divide by 0.
    const double value = std::trunc(x * static_cast<double>(r) / w);
    // The value is clamped into the range; for example, width 400, count 100 and x = 123 give
    // trunc(30.75) = 30.
    return static_cast<int>(
        std::clamp(value, static_cast<double>(minimum_), static_cast<double>(maximum_)));
}

bool CSkinSliderCtrl::InsideTrack(double x) const {
    // A margin of 10 s on each side lets presses and drags slightly past the ends still count.
    const int margin = Scaled(10, UiScale());
    return x > -margin && x < width() + margin;
}

void CSkinSliderCtrl::Post(uint32_t message) {
    // Messages go to target_ when it is set, otherwise to the parent, carrying the slider id and
    // the value under the mouse.
    QObject* target = target_ ? target_ : parent();
    if (target)
        PostAppMessage(target, message, static_cast<uintptr_t>(id_),
                       static_cast<intptr_t>(valueUnderMouse_));
}

void CSkinSliderCtrl::Render() {
    EnsureImages();
    const int w = width();
    // The surface is at least as tall as the thumb image, which can exceed the widget height.
    const int h = std::max(height(), thumb_.height());
    if (w <= 0 || h <= 0) {
        // A zero size releases the surface, and the update still schedules a paint.
        surface_.Release();
        update();
        return;
    }
    surface_.EnsureSize(QSize(w, h));
    // The surface is cleared to transparent so the parent shows through anywhere the images do not
    // cover.
    surface_.Fill(Qt::transparent);
    // Without its three images the surface stays transparent.
    if (HasImages()) {
        COffScreenDC::Painter painter(surface_);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const TrackLayout l = Layout();
        const int trackHeight = played_.height();
        if (l.playedWidth > 0 && l.playedSource > 0)
            painter->drawImage(QRect(0, 0, l.playedWidth, trackHeight), played_,
                               QRect(0, 0, l.playedSource, trackHeight));
        if (l.restSource > 0)
            painter->drawImage(QRect(l.playedWidth + 1, 0, l.restWidth, remaining_.height()),
                               remaining_, QRect(0, 0, l.restSource, remaining_.height()));
        // The marked stretch: a band over the track and a tick at each mark.
        if (const QRect band = MarkedRect(); !band.isEmpty()) {
            QColor fill = MarkColor();
            // Partial alpha lets the track show through the band. The ticks use the full colour
            // and span the full surface height.
            fill.setAlpha(170);
            painter->fillRect(band, fill);
            const int tick = std::max(3, Scaled(3, UiScale()));
            if (markFirstTick_) painter->fillRect(QRect(band.left(), 0, tick, h), MarkColor());
            if (markLastTick_)
                painter->fillRect(QRect(band.right() + 1 - tick, 0, tick, h), MarkColor());
        }
        // The pressed thumb is used only during a drag and only when it loaded.
        const QImage& thumb = (dragging_ && !thumbPressed_.isNull()) ? thumbPressed_ : thumb_;
        painter->drawImage(l.thumb, thumb);
    }
    update();
}

void CSkinSliderCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    surface_.CopyTo(painter, rect());
}

void CSkinSliderCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Render();
}

void CSkinSliderCtrl::mousePressEvent(QMouseEvent* event) {
    // Only a left press on an enabled slider within the track margin starts a drag.
    if (event->button() != Qt::LeftButton || !enabled_) return;
    const double x = event->position().x();
    if (!InsideTrack(x)) return;
    valueUnderMouse_ = ValueAt(x);
    const int margin = Scaled(10, UiScale());
    const QRect thumb = ThumbRect();
    // This records whether the press landed more than 10 s away from the thumb on either side.
    outsideThumb_ = !(x >= thumb.left() - margin && x < thumb.left() + thumb.width() + margin);
    pressPoint_ = event->position().toPoint();
    dragging_ = true;
    Render();
    UpdateValueTip();
    Post(WM_APP_SLIDER_BEGIN);
}

void CSkinSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        // The first move without a drag turns hover on, even if no enter event preceded it.
        if (!hovered_) {
            hovered_ = true;
            UpdateValueTip();
        }
        return;
    }
    if (!enabled_) {
        // Disabling the slider mid-drag ends the drag without posting an end message.
        dragging_ = false;
        Render();
        return;
    }
    const double x = event->position().x();
    if (!InsideTrack(x) || RangeCount() <= 0) return;
    valueUnderMouse_ = ValueAt(x);
    Post(WM_APP_SLIDER_TRACK);
}

void CSkinSliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    Render();
    // Hover is recomputed from the release point, because the pointer may have left the slider
    // during the drag.
    hovered_ = rect().contains(event->position().toPoint());
    UpdateValueTip();
    if (enabled_) Post(WM_APP_SLIDER_END);
}

void CSkinSliderCtrl::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    UpdateValueTip();
}

void CSkinSliderCtrl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    UpdateValueTip();  // a drag keeps its tip until the release
}

void CSkinSliderCtrl::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The tip is a separate top-level window, so hiding the slider does not hide it; that is done
    // here.
    hovered_ = false;
    if (tip_) tip_->hide();
}

}  // namespace quorva
