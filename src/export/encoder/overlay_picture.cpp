#include "export/encoder/overlay_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>

#include "panels/event_detectors.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QColor Rgb(uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

const QColor kPanel(0, 0, 0, 150);
const QColor kPlaceholder(0xa0, 0xa4, 0xaa);
constexpr const char* kAxisLetters[3] = {"X", "Y", "Z"};

int Even(int v) {
    return v & ~1;
}

inline uint8_t Div255(int v) {
    return static_cast<uint8_t>((v + 128 + ((v + 128) >> 8)) >> 8);
}

}  // namespace

OverlayPicture::OverlayPicture(const ClipGeometry& geometry, const OverlayItems& items,
                               const std::string& caption)
    : items_(items), caption_(caption) {
    const bool rowTime = items.time || items.speed;
    if (!rowTime && !items.g && !items.position && caption.empty()) return;
    // The viewer's F13 face, scaled with the clip: the panel's size at 540 lines.
    const double f = std::clamp(geometry.height / 540.0, 0.5, 6.0);
    font_ = UiFontFor(kFontF13, f, 96);
    font_.setWeight(QFont::Bold);
    // Measured on the kind of picture it is drawn on.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics m(font_, &probe);
    const int slack = std::max(2, static_cast<int>(std::lround(2 * f)));
    const int line = m.height();
    pad_ = std::max(2, static_cast<int>(std::lround(6 * f)));
    const int gap = std::max(4, static_cast<int>(std::lround(14 * f)));
    const int margin = Even(std::max(4, geometry.width / 64));
    const int widest = std::max(8, geometry.width - 2 * margin - 2 * pad_);

    int y = pad_;
    int width = 0;
    if (rowTime) {
        int x = pad_;
        if (items.time) {
            timeBox_ = QRect(
                x, y, m.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00 +00:00")), line);
            x = timeBox_.right() + 1 + gap;
        }
        if (items.speed) {
            speedBox_ = QRect(x, y, m.horizontalAdvance(QStringLiteral("999 km/h")), line);
            x = speedBox_.right() + 1;
        }
        width = std::max(width, x - pad_);
        y += line;
    }
    if (items.g) {
        int x = pad_;
        const int label = m.horizontalAdvance(QStringLiteral("Z "));
        const int value = m.horizontalAdvance(QStringLiteral("-0.00G"));
        for (int k = 0; k < 3; ++k) {
            gLabel_[k] = QRect(x, y, label, line);
            gValue_[k] = QRect(x + label, y, value, line);
            x += label + value + (k < 2 ? gap : 0);
        }
        width = std::max(width, x - pad_);
        y += line;
    }
    if (items.position) {
        positionBox_ =
            QRect(pad_, y,
                  m.horizontalAdvance(QString::fromUtf8("00.00000\u00b0N 000.00000\u00b0E")), line);
        width = std::max(width, positionBox_.width());
        y += line;
    }
    if (!caption.empty()) {
        captionBox_ =
            QRect(pad_, y, std::min(widest, m.horizontalAdvance(Utf8(caption)) + slack), line);
        width = std::max(width, captionBox_.width());
        y += line;
    }
    width = std::min(width, widest);
    const int w = std::min(Even(width + 2 * pad_ + 1), Even(geometry.width));
    const int h = std::min(Even(y + pad_ + 1), Even(geometry.height));
    panel_ = QRect(0, 0, w, h);
    image_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    const int x = geometry.overlayRight ? geometry.width - margin - w : margin;
    origin_ = QPoint(Even(std::max(0, x)), Even(std::max(0, geometry.height - margin - h)));
}

bool OverlayPicture::Draw(const OverlayTexts& t) {
    if (image_.isNull() || (everDrawn_ && t == drawn_)) return false;
    everDrawn_ = true;
    drawn_ = t;
    ++redraws_;
    image_.fill(Qt::transparent);
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    const double radius = pad_ * 1.5;
    p.drawRoundedRect(QRectF(panel_), radius, radius);
    p.setFont(font_);
    const int left = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int right = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    if (items_.time) {
        p.setPen(Qt::white);
        p.drawText(timeBox_, left, Utf8(t.time));
    }
    if (items_.speed) {
        p.setPen(t.speed.rfind("---", 0) == 0 ? kPlaceholder : QColor(Qt::white));
        p.drawText(speedBox_, right, Utf8(t.speed));
    }
    if (items_.g) {
        for (int k = 0; k < 3; ++k) {
            const QColor colour = Rgb(AxisColour(k));
            p.setPen(colour);
            p.drawText(gLabel_[k], left, QString::fromLatin1(kAxisLetters[k]));
            p.drawText(gValue_[k], right, Utf8(t.g[static_cast<size_t>(k)]));
        }
    }
    if (items_.position) {
        p.setPen(t.position.rfind("GPS", 0) == 0 ? kPlaceholder : QColor(Qt::white));
        p.drawText(positionBox_, left, Utf8(t.position));
    }
    if (!captionBox_.isEmpty()) {
        p.setPen(Qt::white);
        const QFontMetrics m(font_, &image_);
        p.drawText(captionBox_, left,
                   m.elidedText(Utf8(t.caption), Qt::ElideRight, captionBox_.width()));
    }
    return true;
}

void OverlayBlend::Prepare(const QImage& picture, QPoint origin, bool bt709, bool fullRange) {
    x_ = origin.x() & ~1;
    y_ = origin.y() & ~1;
    w_ = picture.width() & ~1;
    h_ = picture.height() & ~1;
    const size_t n = static_cast<size_t>(w_) * h_;
    const size_t nc = n / 4;
    y_p_.assign(n, 0);
    a_.assign(n, 0);
    u_p_.assign(nc, 0);
    v_p_.assign(nc, 0);
    ac_.assign(nc, 0);
    lumaSpans_.assign(static_cast<size_t>(h_), Span{});
    chromaSpans_.assign(static_cast<size_t>(h_ / 2), Span{});
    // Premultiplied colour to premultiplied Y'CbCr (8-bit, components 0..255).
    struct Coefficients {
        double y[3], u[3], v[3], yOffset;
    };
    const Coefficients c = fullRange
                               ? (bt709 ? Coefficients{{0.2126, 0.7152, 0.0722},
                                                       {-0.114572, -0.385428, 0.5},
                                                       {0.5, -0.454153, -0.045847},
                                                       0.0}
                                        : Coefficients{{0.299, 0.587, 0.114},
                                                       {-0.168736, -0.331264, 0.5},
                                                       {0.5, -0.418688, -0.081312},
                                                       0.0})
                               : (bt709 ? Coefficients{{46.559 / 255, 156.629 / 255, 15.812 / 255},
                                                       {-25.664 / 255, -86.336 / 255, 112.0 / 255},
                                                       {112.0 / 255, -101.730 / 255, -10.270 / 255},
                                                       16.0}
                                        : Coefficients{{65.481 / 255, 128.553 / 255, 24.966 / 255},
                                                       {-37.797 / 255, -74.203 / 255, 112.0 / 255},
                                                       {112.0 / 255, -93.786 / 255, -18.214 / 255},
                                                       16.0});
    const auto clamp8 = [](double v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    const QImage image = picture.format() == QImage::Format_ARGB32_Premultiplied
                             ? picture
                             : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < h_; ++r) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(r));
        Span& span = lumaSpans_[static_cast<size_t>(r)];
        span.first = w_;
        for (int x = 0; x < w_; ++x) {
            const uint32_t px = row[x];
            const int a = static_cast<int>(px >> 24);
            if (a == 0) continue;
            const double R = (px >> 16) & 0xFF, G = (px >> 8) & 0xFF, B = px & 0xFF;
            const size_t i = static_cast<size_t>(r) * w_ + x;
            a_[i] = static_cast<uint8_t>(a);
            y_p_[i] = clamp8(c.yOffset * a / 255.0 + c.y[0] * R + c.y[1] * G + c.y[2] * B);
            span.first = std::min(span.first, x);
            span.end = x + 1;
        }
    }
    for (int r = 0; r < h_ / 2; ++r) {
        Span& span = chromaSpans_[static_cast<size_t>(r)];
        span.first = w_ / 2;
        const auto* row0 = reinterpret_cast<const uint32_t*>(image.constScanLine(2 * r));
        const auto* row1 = reinterpret_cast<const uint32_t*>(image.constScanLine(2 * r + 1));
        for (int x = 0; x < w_ / 2; ++x) {
            double a = 0, R = 0, G = 0, B = 0;
            for (const uint32_t px : {row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]}) {
                a += px >> 24;
                R += (px >> 16) & 0xFF;
                G += (px >> 8) & 0xFF;
                B += px & 0xFF;
            }
            if (a == 0) continue;
            a /= 4;
            R /= 4;
            G /= 4;
            B /= 4;
            const size_t i = static_cast<size_t>(r) * (w_ / 2) + x;
            ac_[i] = clamp8(a);
            u_p_[i] = clamp8(128.0 * a / 255.0 + c.u[0] * R + c.u[1] * G + c.u[2] * B);
            v_p_[i] = clamp8(128.0 * a / 255.0 + c.v[0] * R + c.v[1] * G + c.v[2] * B);
            span.first = std::min(span.first, x);
            span.end = x + 1;
        }
    }
}

void OverlayBlend::Over(AVFrame& frame) const {
    const int rows = std::min(h_, frame.height - y_);
    const int cols = std::min(w_, frame.width - x_);
    for (int r = 0; r < rows; ++r) {
        const Span& s = lumaSpans_[static_cast<size_t>(r)];
        uint8_t* dst = frame.data[0] + static_cast<size_t>(y_ + r) * frame.linesize[0] + x_;
        const uint8_t* yp = y_p_.data() + static_cast<size_t>(r) * w_;
        const uint8_t* a = a_.data() + static_cast<size_t>(r) * w_;
        for (int x = s.first; x < std::min(s.end, cols); ++x)
            dst[x] = static_cast<uint8_t>(std::min(255, yp[x] + Div255(dst[x] * (255 - a[x]))));
    }
    for (int r = 0; r < rows / 2; ++r) {
        const Span& s = chromaSpans_[static_cast<size_t>(r)];
        const size_t offset = static_cast<size_t>(r) * (w_ / 2);
        uint8_t* u = frame.data[1] + static_cast<size_t>(y_ / 2 + r) * frame.linesize[1] + x_ / 2;
        uint8_t* v = frame.data[2] + static_cast<size_t>(y_ / 2 + r) * frame.linesize[2] + x_ / 2;
        for (int x = s.first; x < std::min(s.end, cols / 2); ++x) {
            const int inverse = 255 - ac_[offset + x];
            u[x] = static_cast<uint8_t>(std::min(255, u_p_[offset + x] + Div255(u[x] * inverse)));
            v[x] = static_cast<uint8_t>(std::min(255, v_p_[offset + x] + Div255(v[x] * inverse)));
        }
    }
}

}  // namespace quorva
