/*
 * Lays out and paints the clip's info panel with Qt, then blends it into 8-bit 4:2:0 frames.
 * OverlayPicture fixes every text box once from the clip's size. Its Draw repaints only the boxes
 * whose text changed and returns that area in panel coordinates. OverlayBlend::Prepare turns the
 * painted premultiplied ARGB picture into premultiplied Y, U and V planes plus inverse-alpha
 * planes in 16.16 fixed point, and redoes only the chroma-aligned rows of the area Draw returned.
 * Over then adds those planes onto each frame, touching per row only the span where alpha is
 * nonzero.
 */
#include "export/encoder/overlay_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

extern "C" {
#include <libavutil/frame.h>
}

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

#include "panels/core/event_detectors.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {

// Passes the byte count, so the text is taken whole and needs no terminating null.
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Splits a 0xRRGGBB value into an opaque QColor; bits above 23 are ignored.
QColor Rgb(uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// Black at alpha 150 of 255 is the panel's background, and is also repainted under each changed
// field.
const QColor kPanel(0, 0, 0, 150);
// Grey for texts that stand in for a missing reading (see Draw).
const QColor kPlaceholder(0xa0, 0xa4, 0xaa);
constexpr const char* kAxisLetters[3] = {"X", "Y", "Z"};

// Clears the low bit, rounding a non-negative value down to even (7 to 6); 4:2:0 chroma needs even
// sizes and positions.
int Even(int v) {
    return v & ~1;
}

}  // namespace

OverlayPicture::OverlayPicture(const ClipGeometry& geometry, const OverlayItems& items,
                               const std::string& caption)
    : items_(items), caption_(caption) {
    // Time and speed share the first row. With no item and no caption, the constructor returns
    // before image_ is made, so Empty() is true and Draw does nothing.
    const bool rowTime = items.time || items.speed;
    if (!rowTime && !items.g && !items.position && caption.empty()) return;
    // The viewer's F13 face, scaled with the clip: the panel's size at 540 lines.
    const double f = std::clamp(geometry.height / 540.0, 0.5, 6.0);
    font_ = UiFontFor(kFontF13, f, 96);
    font_.setWeight(QFont::Bold);
    // Measured on the kind of picture it is drawn on.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics m(font_, &probe);
    // At 1080 lines f is 2, giving slack 4, pad 12 and gap 28; a 1920-wide clip gives margin 30
    // and widest 1836.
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
            // Boxes are sized from sample strings of the widest expected text, so they stay put as
            // values change, and Draw repaints inside these fixed boxes.
            timeBox_ = QRect(
                x, y, m.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00 +00:00")), line);
            x = timeBox_.right() + 1 + gap;
        }
        if (items.speed) {
            speedBox_ = QRect(x, y, m.horizontalAdvance(QStringLiteral("999 km/h")), line);
            x = speedBox_.right() + 1;
        }
        // width tracks the widest row measured from pad_, and y moves down one line per row shown.
        width = std::max(width, x - pad_);
        y += line;
    }
    if (items.g) {
        int x = pad_;
        const int label = m.horizontalAdvance(QStringLiteral("Z "));
        const int value = m.horizontalAdvance(QStringLiteral("-0.00G"));
        // Three label and value pairs on one row, with a gap only between pairs.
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
        // The caption box fits the actual caption plus slack, capped at widest; Draw elides longer
        // text to the box.
        captionBox_ =
            QRect(pad_, y, std::min(widest, m.horizontalAdvance(Utf8(caption)) + slack), line);
        width = std::max(width, captionBox_.width());
        y += line;
    }
    width = std::min(width, widest);
    // Adding 1 before Even rounds up to even: a content width of 301 gives 302, while 300 stays
    // 300. Both sides are capped by the clip's even size.
    const int w = std::min(Even(width + 2 * pad_ + 1), Even(geometry.width));
    const int h = std::min(Even(y + pad_ + 1), Even(geometry.height));
    panel_ = QRect(0, 0, w, h);
    image_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    // The panel sits in a bottom corner, margin from the edges. Its coordinates are made even and
    // never negative so the chroma planes line up in OverlayBlend.
    const int x = geometry.overlayRight ? geometry.width - margin - w : margin;
    origin_ = QPoint(Even(std::max(0, x)), Even(std::max(0, geometry.height - margin - h)));
}

QRect OverlayPicture::Draw(const OverlayTexts& t) {
    if (image_.isNull()) return {};
    // The first call paints everything; later calls paint only changed fields.
    const bool all = !everDrawn_;
    QRect changed;
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Full repaint: clear the image, paint the rounded panel and report the whole panel as
    // changed.
    if (all) {
        image_.fill(Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        const double radius = pad_ * 1.5;
        p.drawRoundedRect(QRectF(panel_), radius, radius);
        changed = panel_;
    }
    // A field is painted again over its own box of the panel's colour.
    const auto field = [&](const QRect& box, bool differs) {
        // Skips boxes that are empty (item not shown or no caption) or unchanged. On later calls
        // the box is filled in Source mode, so the old glyphs' pixels, alpha included, are
        // replaced by the panel colour rather than blended over.
        if (box.isEmpty() || !(all || differs)) return false;
        if (!all) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(box, kPanel);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        // changed grows to the union of repainted boxes in panel coordinates, which is the changed
        // part Prepare expects.
        changed |= box;
        return true;
    };
    p.setFont(font_);
    const int left = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int right = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    if (items_.time && field(timeBox_, t.time != drawn_.time)) {
        p.setPen(Qt::white);
        p.drawText(timeBox_, left, Utf8(t.time));
    }
    if (items_.speed && field(speedBox_, t.speed != drawn_.speed)) {
        // A speed starting with "---" is drawn grey; speed is right-aligned so its end stays in
        // place as digits vary.
        p.setPen(t.speed.rfind("---", 0) == 0 ? kPlaceholder : QColor(Qt::white));
        p.drawText(speedBox_, right, Utf8(t.speed));
    }
    if (items_.g) {
        for (int k = 0; k < 3; ++k) {
            const size_t i = static_cast<size_t>(k);
            const QColor colour = Rgb(AxisColour(k));
            // Axis letters never change, so they are painted only on full repaints.
            if (all) {
                p.setPen(colour);
                p.drawText(gLabel_[k], left, QString::fromLatin1(kAxisLetters[k]));
            }
            if (field(gValue_[k], t.g[i] != drawn_.g[i])) {
                p.setPen(colour);
                p.drawText(gValue_[k], right, Utf8(t.g[i]));
            }
        }
    }
    if (items_.position && field(positionBox_, t.position != drawn_.position)) {
        // A position starting with "GPS" is drawn in the placeholder grey.
        p.setPen(t.position.rfind("GPS", 0) == 0 ? kPlaceholder : QColor(Qt::white));
        p.drawText(positionBox_, left, Utf8(t.position));
    }
    // Not gated on items_: captionBox_ is empty when no caption was given, so field skips it.
    if (field(captionBox_, t.caption != drawn_.caption)) {
        p.setPen(Qt::white);
        const QFontMetrics m(font_, &image_);
        p.drawText(captionBox_, left,
                   m.elidedText(Utf8(t.caption), Qt::ElideRight, captionBox_.width()));
    }
    // Storing t makes the next call compare against what the image now shows; redraws_ counts only
    // calls that changed pixels.
    everDrawn_ = true;
    drawn_ = t;
    if (!changed.isEmpty()) ++redraws_;
    return changed;
}

namespace {

// Colour to Y'CbCr, 8-bit, for components 0..255: limited range (16..235, 16..240) or full.
struct Matrix {
    // Rows hold the Y, Cb and Cr weights of R, G and B; yOffset is the black level added to Y.
    double y[3], u[3], v[3], yOffset;
};

// Full range uses the plain weights. Limited range scales them by 219/255 for Y and 224/255 for
// chroma, and adds 16 to Y. Each chroma row sums to zero, and opaque white gives 16 + 219 = 235.
Matrix MatrixFor(bool bt709, bool fullRange) {
    if (fullRange)
        return bt709 ? Matrix{{0.2126, 0.7152, 0.0722},
                              {-0.114572, -0.385428, 0.5},
                              {0.5, -0.454153, -0.045847},
                              0.0}
                     : Matrix{{0.299, 0.587, 0.114},
                              {-0.168736, -0.331264, 0.5},
                              {0.5, -0.418688, -0.081312},
                              0.0};
    return bt709 ? Matrix{{46.559 / 255, 156.629 / 255, 15.812 / 255},
                          {-25.664 / 255, -86.336 / 255, 112.0 / 255},
                          {112.0 / 255, -101.730 / 255, -10.270 / 255},
                          16.0}
                 : Matrix{{65.481 / 255, 128.553 / 255, 24.966 / 255},
                          {-37.797 / 255, -74.203 / 255, 112.0 / 255},
                          {112.0 / 255, -93.786 / 255, -18.214 / 255},
                          16.0};
}

inline uint8_t Clamp8(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

void OverlayBlend::Prepare(const QImage& picture, QPoint origin, bool bt709, bool fullRange,
                           QRect changed) {
    // ConvertRows reads pixels as 32-bit premultiplied ARGB, so other formats are converted first.
    const QImage image = picture.format() == QImage::Format_ARGB32_Premultiplied
                             ? picture
                             : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A full rebuild happens on the first call, without a changed part, or when the even-truncated
    // size or origin moved; otherwise only the changed rows are rewritten.
    const bool whole = changed.isEmpty() || y_p_.empty() || (image.width() & ~1) != w_ ||
                       (image.height() & ~1) != h_ || (origin.x() & ~1) != x_ ||
                       (origin.y() & ~1) != y_;
    if (whole) {
        x_ = origin.x() & ~1;
        y_ = origin.y() & ~1;
        // An odd last column or row is dropped so that every 2x2 chroma block is whole.
        w_ = image.width() & ~1;
        h_ = image.height() & ~1;
        const size_t n = static_cast<size_t>(w_) * h_;
        // Zero colour with inverse 255 leaves the frame as it is, the starting state of every
        // pixel.
        y_p_.assign(n, 0);
        inverse_.assign(n, 255);
        u_p_.assign(n / 4, 0);
        v_p_.assign(n / 4, 0);
        inverseC_.assign(n / 4, 255);
        lumaSpans_.assign(static_cast<size_t>(h_), Span{});
        chromaSpans_.assign(static_cast<size_t>(h_ / 2), Span{});
        const Matrix m = MatrixFor(bt709, fullRange);
        for (int k = 0; k < 3; ++k) {
            // Weights become 16.16 fixed point, so 0.5 becomes 32768.
            coefficients_[0][k] = static_cast<int32_t>(std::lround(m.y[k] * 65536));
            coefficients_[1][k] = static_cast<int32_t>(std::lround(m.u[k] * 65536));
            coefficients_[2][k] = static_cast<int32_t>(std::lround(m.v[k] * 65536));
        }
        // The offset is kept per unit of alpha: 16*65536/255 rounds to 4112, and at alpha 255 the
        // rounded product comes back to 16.
        yOffset_ = static_cast<int32_t>(std::lround(m.yOffset * 65536 / 255));
        ConvertRows(image, 0, h_);
        return;
    }
    // Whole chroma rows: from an even row to past an odd one.
    const int first = std::max(0, changed.top() & ~1);
    // Changed rows 5 to 8 give first 4 and end 10, so chroma rows 2 to 4 are redone from both of
    // their luma rows.
    const int end = std::min(h_, (changed.bottom() + 2) & ~1);
    ConvertRows(image, first, end);
}

void OverlayBlend::ConvertRows(const QImage& image, int first, int end) {
    const int32_t(&c)[3][3] = coefficients_;
    constexpr int32_t kHalf = 1 << 15;
    // 128 per unit of alpha, like yOffset_; 128*65536/255 truncates to 32896.
    const int32_t chromaOffset = 128 * 65536 / 255;
    for (int r = first; r < end; ++r) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(r));
        Span& span = lumaSpans_[static_cast<size_t>(r)];
        // The span starts empty (first w_, end 0), so a fully transparent row leaves BlendRow
        // nothing to do.
        span = Span{w_, 0};
        uint8_t* yp = y_p_.data() + static_cast<size_t>(r) * w_;
        uint8_t* inverse = inverse_.data() + static_cast<size_t>(r) * w_;
        for (int x = 0; x < w_; ++x) {
            const uint32_t px = row[x];
            const int32_t a = static_cast<int32_t>(px >> 24);
            const int32_t R = (px >> 16) & 0xFF, G = (px >> 8) & 0xFF, B = px & 0xFF;
            // R, G and B are already premultiplied, so only the offset is scaled by alpha; kHalf
            // rounds before the shift. Opaque white in limited BT.709 comes to 235.
            yp[x] = Clamp8((yOffset_ * a + c[0][0] * R + c[0][1] * G + c[0][2] * B + kHalf) >> 16);
            inverse[x] = static_cast<uint8_t>(255 - a);
            if (a != 0) {
                span.first = std::min(span.first, x);
                span.end = x + 1;
            }
        }
    }
    // One chroma sample per 2x2 block; first and end are even, so both luma rows of each block are
    // in range.
    for (int r = first / 2; r < end / 2; ++r) {
        Span& span = chromaSpans_[static_cast<size_t>(r)];
        span = Span{w_ / 2, 0};
        const auto* row0 = reinterpret_cast<const uint32_t*>(image.constScanLine(2 * r));
        const auto* row1 = reinterpret_cast<const uint32_t*>(image.constScanLine(2 * r + 1));
        const size_t offset = static_cast<size_t>(r) * (w_ / 2);
        for (int x = 0; x < w_ / 2; ++x) {
            int32_t a = 0, R = 0, G = 0, B = 0;
            for (const uint32_t px : {row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]}) {
                a += static_cast<int32_t>(px >> 24);
                R += (px >> 16) & 0xFF;
                G += (px >> 8) & 0xFF;
                B += px & 0xFF;
            }
            // Sums of four: the mean is a quarter.
            const int32_t u =
                (chromaOffset * a + c[1][0] * R + c[1][1] * G + c[1][2] * B + (kHalf << 2)) >> 18;
            const int32_t v =
                (chromaOffset * a + c[2][0] * R + c[2][1] * G + c[2][2] * B + (kHalf << 2)) >> 18;
            u_p_[offset + x] = Clamp8(u);
            v_p_[offset + x] = Clamp8(v);
            // The block's mean alpha, rounded: a sum of 1020 gives inverse 0, while a sum of 0
            // gives 255 with u and v both 0.
            inverseC_[offset + x] = static_cast<uint8_t>(255 - ((a + 2) >> 2));
            if (a != 0) {
                span.first = std::min(span.first, x);
                span.end = x + 1;
            }
        }
    }
}

namespace {

// dst = over + dst x inverse / 255 (rounded), per byte; sixteen at a time on x86-64.
void BlendRow(uint8_t* dst, const uint8_t* over, const uint8_t* inverse, int first, int end) {
    int x = first;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    // Bytes are widened to 16 bits, multiplied by inverse and divided by 255 with the tail loop's
    // rounding; packing and adding over both saturate at 255.
    for (; x + 16 <= end; x += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + x));
        const __m128i i = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inverse + x));
        __m128i lo = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(i, zero)), half);
        __m128i hi = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(i, zero)), half);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        const __m128i blended = _mm_adds_epu8(_mm_packus_epi16(lo, hi), o);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), blended);
    }
#endif
    // Handles the remaining bytes, or all of them without SSE2. With inverse 255 and over 0, dst
    // 200 gives t 51128, and (51128 + 199) >> 8 is 200 again, so transparent pixels are unchanged.
    for (; x < end; ++x) {
        const uint16_t t = static_cast<uint16_t>(dst[x] * inverse[x] + 128);
        const uint16_t v = static_cast<uint16_t>(over[x] + ((t + (t >> 8)) >> 8));
        dst[x] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

}  // namespace

void OverlayBlend::Over(AVFrame& frame) const {
    // Clips the panel to the frame when it runs past the bottom or right edge; a count of zero or
    // less skips the loops, as does a call before Prepare.
    const int rows = std::min(h_, frame.height - y_);
    const int cols = std::min(w_, frame.width - x_);
    for (int r = 0; r < rows; ++r) {
        const Span& s = lumaSpans_[static_cast<size_t>(r)];
        const size_t o = static_cast<size_t>(r) * w_;
        // Offsets use the frame's own line sizes; because x_ and y_ are even, halving them gives
        // the same spot in the half-size chroma planes.
        BlendRow(frame.data[0] + static_cast<size_t>(y_ + r) * frame.linesize[0] + x_,
                 y_p_.data() + o, inverse_.data() + o, s.first, std::min(s.end, cols));
    }
    for (int r = 0; r < rows / 2; ++r) {
        const Span& s = chromaSpans_[static_cast<size_t>(r)];
        const size_t o = static_cast<size_t>(r) * (w_ / 2);
        // U and V share one inverse-alpha plane and one span per chroma row.
        const int end = std::min(s.end, cols / 2);
        BlendRow(frame.data[1] + static_cast<size_t>(y_ / 2 + r) * frame.linesize[1] + x_ / 2,
                 u_p_.data() + o, inverseC_.data() + o, s.first, end);
        BlendRow(frame.data[2] + static_cast<size_t>(y_ / 2 + r) * frame.linesize[2] + x_ / 2,
                 v_p_.data() + o, inverseC_.data() + o, s.first, end);
    }
}

}  // namespace quorva
