/*
 * Lays out and paints the info panel. InfoPanelBoxes turns the UI scale s and the horizontal
 * stretch into pixel boxes: x positions are scaled by s times the stretch, while widths and
 * heights are scaled by s only. Painting is split into a backdrop (black, the background picture,
 * the field frames, the axis labels and the speed unit) and the per-frame values (date, clock
 * offset, rate, speed or voltage, G values and status pictures), which are drawn over it each
 * time. InfoPanelBackdrop caches the backdrop under a key and draws it again when the key changes.
 * A field whose text function gives nothing shows a placeholder picture or a dimmed sample text.
 */
#include "panels/info_panel_painter.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <optional>

#include "appcore/ui_text.h"
#include "panels/core/event_detectors.h"
#include "panels/core/info_panel_texts.h"
#include "panels/panel_pictures.h"
#include "skin/skin_resources.h"

namespace quorva {

void InfoPanelState::Reset() {
    // Each reset value is one the text functions treat as no data: a negative speed, a G value of
    // -5.0, position -1 and voltage -1 give no text. The letter 'M' selects the catch-all status
    // picture. The start time, frame length, time lapse, stretch, speed unit, rate text and
    // parking trace are kept.
    speed = -1.0;
    g = {-5.0, -5.0, -5.0};
    position = -1;
    statusLetter = 'M';
    fixValid = false;
    voltage = -1;
    resolutionCode = 0;
    clockOffset.clear();
}

static int Trunc(double v) {
    // Truncates toward zero, which for the positive coordinates here is the same as rounding down.
    return static_cast<int>(v);
}

InfoPanelBoxes::InfoPanelBoxes(double s, double stretch) : s_(s), p_(stretch) {
    // Left edges use sp and widths use s, so the stretch spreads the boxes apart without widening
    // them: at s 1 and stretch 1.3 the date box runs from Trunc(33.8) = 33 to Trunc(233.8) - 1 =
    // 232, which is 200 wide.
    const double sp = s * stretch;
    // A QRect made from two corners includes both of them, hence the -1 on the right and bottom:
    // at s 1 the date spans rows 7 to 25, 19 pixels tall.
    date = QRect(QPoint(Trunc(26 * sp), Trunc(7 * s)),
                 QPoint(Trunc(26 * sp + 200 * s) - 1, Trunc(26 * s) - 1));
    rate = QRect(QPoint(Trunc(308 * sp), Trunc(7 * s)),
                 QPoint(Trunc(308 * sp + 160 * s) - 1, Trunc(34 * s) - 1));
    speed = QRect(QPoint(Trunc(531 * sp), Trunc(7 * s)),
                  QPoint(Trunc(531 * sp + 100 * s) - 1, Trunc(28 * s) - 1));
    // The number box ends 35*s before the speed box's right edge, which leaves room for the unit
    // label; the unit box is the speed box moved 4*s down.
    speedNumber = speed.adjusted(0, 0, -Trunc(35 * s), 0);
    speedUnit = speed.translated(0, Trunc(4 * s));
    // The placeholder stands where the number goes (19 s in), leaving the unit free.
    speedPlaceholder = QRect(QPoint(speed.left() + Trunc(19 * s), speed.top()),
                             QPoint(speedNumber.right(), speed.bottom()));
    voltage = QRect(QPoint(Trunc(501 * sp), Trunc(7 * s)),
                    QPoint(Trunc(501 * sp + 100 * s) - 1, Trunc(28 * s) - 1));
    // The unit box is the voltage box moved 18*s right; together they form the voltage frame's
    // area.
    voltageUnit = voltage.translated(Trunc(18 * s), 0);
    voltagePlaceholder = voltage.translated(Trunc(19 * s), 0);
    badge = QPoint(Trunc(440 * sp), Trunc(45 * s));
    // The status and GPS points are offset from the badge by stretched distances, so the three
    // pictures spread apart with the stretch.
    status = QPoint(badge.x() + Trunc(75 * sp), badge.y());
    gps = QPoint(badge.x() + Trunc(140 * sp), badge.y());
}

QRect InfoPanelBoxes::gLabel(int k) const {
    // Columns are 140*s*p apart, and the label starts 22*s right of its toggle: at s 1, p 1 and k
    // 1 the toggle is at 170 and the label at 192.
    const int left = Trunc(30 * s_ * p_ + 22 * s_ + k * 140 * s_ * p_);
    return QRect(QPoint(left, Trunc(40 * s_)),
                 QPoint(left + Trunc(150 * s_) - 1, Trunc(80 * s_) - 1));
}

QRect InfoPanelBoxes::gValue(int k) const {
    const int left = Trunc(30 * s_ * p_ + 22 * s_ + k * 140 * s_ * p_);
    // The value box is 58*s wide and at s 1 spans rows 62 to 81, below the label's top at 40.
    return QRect(QPoint(left, Trunc(62 * s_)),
                 QPoint(left + Trunc(58 * s_) - 1, Trunc(82 * s_) - 1));
}

QRect InfoPanelBoxes::toggle(int k) const {
    const int left = Trunc(30 * s_ * p_ + k * 140 * s_ * p_);
    // Built from x, y, width and height, unlike the boxes above: a 12*s square, at s 1 and k 2
    // starting at 310.
    return QRect(left, Trunc(45 * s_), Trunc(12 * s_), Trunc(12 * s_));
}

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The picture stretched over a rectangle, rendered at that size.
void Picture(QPainter& p, int id, double, const QRect& where) {
    const QImage image = PanelPictureSized(id, where.size());
    // A missing picture draws nothing.
    if (!image.isNull()) p.drawImage(where.topLeft(), image);
}

// The picture at its own size (design size x s) with its top-left corner at a point.
QRect PictureAt(QPainter& p, int id, double s, QPoint at) {
    const QImage image = PanelPictureAt(id, s);
    if (image.isNull()) return {};
    p.drawImage(at, image);
    return QRect(at, image.size());
}

// A field frame around a box, `pad` pixels wider on each side.
void Frame(QPainter& p, int id, double s, const QRect& box, int padX, int padY) {
    // The box is grown by padX on the left and right and by padY on the top and bottom.
    Picture(p, id, s, box.adjusted(-padX, -padY, padX, padY));
}

QColor Dimmed(QColor c, double alpha) {
    // The alpha, from 0 to 1, replaces the colour's own alpha.
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// Text of the date placeholder: readable, clearly not a value.
const QColor kPlaceholderText(0x6b, 0x70, 0x78);

void PaintDateFrame(QPainter& p, const InfoPanelBoxes& b, const PanelLook& look) {
    const int pad = ScaledLength(5, look.s);
    Frame(p, IDB_INFO_DATE_FRAME, look.s, b.date, pad, ScaledLength(1, look.s) + 1);
}

void PaintDate(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
               const PanelLook& look) {
    p.setFont(look.f13);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const std::optional<std::string> text =
        PanelDateTimeText(st.startTime, st.position, st.frameMs, st.timeLapse);
    // A value is drawn in white in the date box, and the placeholder is skipped.
    if (text) {
        p.setPen(Qt::white);
        p.drawText(b.date, flags, Utf8(*text));
        return;
    }
    // The placeholder is the frame carrying the dimmed sample text, sized from that text.
    const QString sample = QString::fromLatin1(kDatePlaceholderText);
    const QFontMetrics metrics(look.f13);
    // The placeholder area is as wide as the sample text in this font, clipped to the date box so
    // that it does not spill past it with a large font.
    const QRect area =
        QRect(b.date.topLeft(), QSize(metrics.horizontalAdvance(sample), b.date.height()))
            .intersected(b.date);
    p.setPen(kPlaceholderText);
    p.drawText(area, flags, sample);
}

// The camera clock's offset from GPS time, small, in the gap between the date's frame and
// the rate's (the rate's whole box while no rate is shown): the label and the offset, in a
// smaller type where they do not fit, the offset alone where even that does not fit.
void PaintClockOffset(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
                      const PanelLook& look) {
    // An empty offset shows nothing, not even the label.
    if (st.clockOffset.empty()) return;
    const int gap = ScaledLength(4, look.s);
    // Starts past the date frame's right pad (5*s) plus a gap, and ends before the rate frame's
    // left pad (6*s) plus a gap, or at the rate box's right edge when there is no rate.
    const int left = b.date.right() + ScaledLength(5, look.s) + gap;
    const int right =
        st.rateText.empty() ? b.rate.right() : b.rate.left() - ScaledLength(6, look.s) - gap;
    const QRect line(QPoint(left, b.date.top()), QPoint(right, b.date.bottom()));
    // No room left between the frames: nothing is drawn.
    if (line.width() <= 0) return;
    const QString offset = Utf8(st.clockOffset);
    QString text = Utf8(UiText(UiTextId::kClockOffset)) + QLatin1Char(' ') + offset;
    QFont font = look.f10;
    // First the type shrinks to 85%: a pixel-sized font goes from 20 to 17 pixels (never below 1),
    // and a point-sized font is scaled the same way.
    if (QFontMetrics(font).horizontalAdvance(text) > line.width()) {
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, font.pixelSize() * 85 / 100));
        else
            font.setPointSizeF(font.pointSizeF() * 0.85);
    }
    // Still too wide: the label is dropped and the offset is drawn alone.
    if (QFontMetrics(font).horizontalAdvance(text) > line.width()) text = offset;
    p.setFont(font);
    p.setPen(QColor(0xb8, 0xbe, 0xc6));
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Left-aligned on the line of the date, so the two texts of the top row line up.
QRect RateLine(const InfoPanelBoxes& b) {
    // Takes the rate box's x and width but the date's y and height.
    return QRect(b.rate.left(), b.date.top(), b.rate.width(), b.date.height());
}

void PaintRateFrame(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
                    const PanelLook& look) {
    // An empty rate has no frame, so the backdrop key records whether the rate text is empty
    // rather than the text itself.
    if (st.rateText.empty()) return;
    const QRect frame = RateLine(b).adjusted(
        -ScaledLength(6, look.s), -(ScaledLength(1, look.s) + 1), 0, ScaledLength(1, look.s) + 1);
    Picture(p, IDB_INFO_RATE_FRAME, look.s, frame);
}

void PaintRate(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
               const PanelLook& look) {
    if (st.rateText.empty()) return;
    const QRect line = RateLine(b);
    p.setFont(look.f13);
    p.setPen(Qt::white);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Utf8(st.rateText));
}

void PaintSpeedFrame(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
                     const PanelLook& look) {
    Frame(p, IDB_INFO_SPEED_FRAME, look.s, b.speed, ScaledLength(5, look.s),
          ScaledLength(1, look.s) + 1);
    p.setFont(look.f10);
    p.setPen(Qt::white);
    // The unit label is part of the backdrop, so the backdrop key includes the speed unit.
    const std::string_view unit = SpeedUnitLabel(st.speedUnit);
    p.drawText(b.speedUnit, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromUtf8(unit.data(), static_cast<int>(unit.size())));
}

void PaintSpeed(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
                const PanelLook& look) {
    const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    // The number is right-aligned in the box that ends before the unit; without a number, the
    // placeholder picture takes the number's place.
    if (const auto number = SpeedNumberText(st.fixValid, st.speed, st.speedUnit)) {
        p.setFont(look.f13);
        p.setPen(Qt::white);
        p.drawText(b.speedNumber, flags, Utf8(*number));
    } else {
        Picture(p, IDB_PLACEHOLDER_SPEED, look.s, b.speedPlaceholder);
    }
}

void PaintVoltageFrame(QPainter& p, const InfoPanelBoxes& b, const PanelLook& look) {
    // The voltage reuses the speed frame's picture, stretched over the voltage box and the unit
    // box together.
    Frame(p, IDB_INFO_SPEED_FRAME, look.s, b.voltage.united(b.voltageUnit), ScaledLength(5, look.s),
          ScaledLength(1, look.s) + 1);
}

void PaintVoltage(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
                  const PanelLook& look) {
    const QRect both = b.voltage.united(b.voltageUnit);
    const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    if (const auto volts = VoltageText(st.voltage)) {
        p.setFont(look.f13);
        p.setPen(Qt::white);
        p.drawText(b.voltage, flags, Utf8(*volts));
        p.drawText(b.voltageUnit, flags, QStringLiteral("V"));
    } else {
        // The placeholder is the voltage box moved 19*s right, which is one step past the unit
        // box's 18*s, so it is clipped to both boxes: at s 2 that trims Trunc(38) - Trunc(36) = 2
        // pixels.
        Picture(p, IDB_PLACEHOLDER_VOLTAGE, look.s, b.voltagePlaceholder.intersected(both));
    }
}

void PaintGFrames(QPainter& p, const InfoPanelBoxes& b, const PanelLook& look) {
    p.setFont(look.f13);
    constexpr UiTextId kAxisNames[3] = {UiTextId::kAxisForeAft, UiTextId::kAxisSideways,
                                        UiTextId::kAxisVertical};
    for (int k = 0; k < 3; ++k) {
        // Each label takes its axis colour from AxisColour, the same colours the graph's curves
        // use.
        p.setPen(ColourOf(AxisColour(k)));
        p.drawText(b.gLabel(k), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   Utf8(UiText(kAxisNames[k])));
        Frame(p, IDB_INFO_G_FRAME, look.s, b.gValue(k), ScaledLength(3, look.s),
              ScaledLength(1, look.s));
    }
}

void PaintGColumns(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
                   const PanelLook& look) {
    p.setFont(look.f13);
    for (int k = 0; k < 3; ++k) {
        const QColor colour = ColourOf(AxisColour(k));
        const QRect value = b.gValue(k);
        const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
        // The text is right-aligned 2*s short of the value box's right edge, inside its frame.
        const QRect inner = value.adjusted(0, 0, -ScaledLength(2, look.s), 0);
        if (const auto text = GValueText(st.g[k])) {
            p.setPen(colour);
            p.drawText(inner, flags, Utf8(*text));
        } else {
            // With no value, the sample "-0.00G" is shown in the axis colour at 45% opacity.
            p.setPen(Dimmed(colour, 0.45));
            p.drawText(inner, flags, QString::fromLatin1(kGPlaceholderText));
        }
    }
}

void PaintPictures(QPainter& p, const InfoPanelBoxes& b, const InfoPanelState& st,
                   const PanelLook& look) {
    // Only codes 11 and 12 have a badge, 11 the 720 one and 12 the 1080 one; any other code shows
    // no badge.
    if (st.resolutionCode == 11 || st.resolutionCode == 12) {
        PictureAt(p, st.resolutionCode == 11 ? IDB_BADGE_720 : IDB_BADGE_1080, look.s, b.badge);
    }
    // 'R' and 'r' each have their own picture; any other letter, including the 'M' set by Reset,
    // gets the catch-all one.
    const int status = st.statusLetter == 'R'   ? IDB_STATUS_UPPER_R
                       : st.statusLetter == 'r' ? IDB_STATUS_LOWER_R
                                                : IDB_STATUS_OTHER;
    const QImage statusImage = PanelPictureAt(status, look.s);
    const int slot = ScaledLength(60, look.s);
    // Centred in a slot 60*s wide: at s 1, a 40-pixel picture is drawn 10 pixels in.
    p.drawImage(QPoint(b.status.x() + (slot - statusImage.width()) / 2, b.status.y()), statusImage);
    // The GPS picture appears only while the fix is valid.
    if (st.fixValid) PictureAt(p, IDB_GPS_FIX, look.s, b.gps);
}

// What stays while playing: black, the background, the fields' frames and fixed labels.
void PaintInfoBackdrop(QPainter& p, const QSize& size, const InfoPanelState& st,
                       const PanelLook& look) {
    const QRect client(QPoint(0, 0), size);
    // Black first, so any transparent parts of the background picture show black.
    p.fillRect(client, Qt::black);
    Picture(p, IDB_INFO_BACKGROUND, look.s, client);
    const InfoPanelBoxes boxes(look.s, st.stretch);
    PaintDateFrame(p, boxes, look);
    PaintRateFrame(p, boxes, st, look);
    // Parking trace chooses the voltage frame instead of the speed frame; PaintInfoPanel makes the
    // same choice for the values.
    if (st.parkingTrace) {
        PaintVoltageFrame(p, boxes, look);
    } else {
        PaintSpeedFrame(p, boxes, st, look);
    }
    PaintGFrames(p, boxes, look);
}

}  // namespace

const QImage& InfoPanelBackdrop::For(const QSize& size, const InfoPanelState& state,
                                     const PanelLook& look) {
    // The rate text enters the key only as empty or not, so changing from one non-empty rate to
    // another keeps the cached image.
    const Key key{size,
                  look.s,
                  look.f,
                  look.f10,
                  look.f13,
                  state.stretch,
                  state.parkingTrace,
                  !state.rateText.empty(),
                  state.speedUnit};
    // The null check forces a first draw even when the default key_ happens to match.
    if (!(key == key_) || image_.isNull()) {
        // The off-screen surfaces' format, so that the copy is exact.
        image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image_);
        // The same hints as the direct path below, so copied and directly painted pixels come out
        // alike.
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        PaintInfoBackdrop(p, size, state, look);
        key_ = key;
    }
    return image_;
}

void PaintInfoPanel(QPainter& p, const QSize& size, const InfoPanelState& st, const PanelLook& look,
                    InfoPanelBackdrop* backdrop) {
    // An empty size returns before save(), so the painter is left untouched.
    if (size.width() <= 0 || size.height() <= 0) return;
    p.save();
    if (backdrop) {
        // Opaque: copied as it is.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), backdrop->For(size, st, look));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // These hints are set after the backdrop copy, so the values are drawn with them in both
    // paths.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Without a cache, the backdrop is painted directly, under the same hints.
    if (!backdrop) PaintInfoBackdrop(p, size, st, look);
    const InfoPanelBoxes boxes(look.s, st.stretch);
    PaintDate(p, boxes, st, look);
    PaintClockOffset(p, boxes, st, look);
    PaintRate(p, boxes, st, look);
    // Voltage or speed, matching the frame the backdrop chose for the same flag.
    if (st.parkingTrace) {
        PaintVoltage(p, boxes, st, look);
    } else {
        PaintSpeed(p, boxes, st, look);
    }
    PaintGColumns(p, boxes, st, look);
    PaintPictures(p, boxes, st, look);
    p.restore();
}

}  // namespace quorva
