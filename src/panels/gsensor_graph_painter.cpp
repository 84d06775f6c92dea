/*
 * Draws the graph in three layers: a backdrop of black, the tiled background picture and the scale
 * labels; then the three axis curves and event markers planned from the drive data; then the
 * cursor column. The backdrop is either painted directly or copied from a GraphBackdrop, which
 * redraws its cached image only when the size, scale index, UI scale or label font change. The
 * curve geometry comes from PlanCurves, called inside the data access callback, and only the
 * resulting plan is painted once that callback has returned. The painter's state is saved and
 * restored around the whole call, so the caller's pen, font and composition mode come back
 * unchanged.
 */
#include "panels/gsensor_graph_painter.h"

#include <QPen>
#include <QPolygon>
#include <QString>

#include "panels/core/gsensor_graph_plan.h"
#include "panels/panel_pictures.h"
#include "skin/skin_resources.h"

namespace quorva {

QImage GSensorGraphBackground(double s) {
    return PanelPictureAt(IDB_GSENSOR_BACKGROUND, s);
}

static QPen HairPen(uint32_t rgb) {
    // A cosmetic pen stays one device pixel wide whatever transform the painter has.
    QPen pen(ColourOf(rgb), 1.0);
    pen.setCosmetic(true);
    return pen;
}

static void PaintBackground(QPainter& p, const GraphMetrics& m, int width) {
    const QImage picture = GSensorGraphBackground(m.s);
    if (picture.isNull()) return;
    // The tile source starts at plotLeft, so the repeated tiles carry only the plot grid and not
    // the picture's left label area.
    const QRect tileSource(m.plotLeft, 0, picture.width() - m.plotLeft, picture.height());
    for (int x : BackgroundTileLefts(m, width)) {
        p.drawImage(QRect(x, 0, m.imageWidth, m.plotHeight), picture, tileSource);
    }
    // The whole picture is drawn last, at x 0, so its label area and first section are never
    // covered by a tile.
    p.drawImage(QRect(0, 0, m.imageWidth, m.plotHeight), picture);
}

static void PaintLabels(QPainter& p, const GraphMetrics& m, const PanelLook& look, int scaleIndex) {
    // Three rows, each labelStep tall and right-aligned in labelWidth: the top, middle and bottom
    // labels of the scale index.
    const ScaleLabels labels = LabelsOfScale(scaleIndex);
    p.setPen(Qt::white);
    p.setFont(look.f10);
    const int flags = Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;
    p.drawText(QRect(0, 0, m.labelWidth, m.labelStep), flags,
               QString::fromUtf8(labels.top.data(), static_cast<int>(labels.top.size())));
    p.drawText(QRect(0, m.labelStep, m.labelWidth, m.labelStep), flags,
               QString::fromUtf8(labels.middle.data(), static_cast<int>(labels.middle.size())));
    p.drawText(QRect(0, 2 * m.labelStep, m.labelWidth, m.labelStep), flags,
               QString::fromUtf8(labels.bottom.data(), static_cast<int>(labels.bottom.size())));
}

static void PaintCurvesAndMarkers(QPainter& p, const GraphMetrics& m, const PanelLook& look,
                                  const GraphPlan& plan, int height) {
    // The pen colour is OR-ed into the background, so curves crossing the grid stay pure.
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    for (int axis = 0; axis < 3; ++axis) {
        const auto& points = plan.curves[axis];
        // A polyline needs at least two points; a curve with one point or none is skipped.
        if (points.size() < 2) continue;
        QPolygon line;
        line.reserve(static_cast<int>(points.size()));
        for (const GraphPoint& pt : points)
            line << QPoint(pt.x, pt.y);
        p.setPen(HairPen(AxisColour(axis)));
        p.drawPolyline(line);
    }
    for (const auto& marks : plan.markers) {
        for (const GraphMarker& mark : marks) {
            // A marker left of plotLeft would land in the label area, so it is skipped here and
            // again in the letter pass.
            if (mark.x < m.plotLeft) continue;
            p.setPen(HairPen(MarkerStyleOfKind(mark.kind).rgb));
            p.drawLine(mark.x, height - 1, mark.x, 0);
        }
    }
    // Letters are drawn in normal composition, so white text is not OR-ed into the lines below it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(look.f10);
    p.setPen(Qt::white);
    // A second pass after all the marker lines, so each letter lies on top of every line,
    // including lines of later markers.
    for (const auto& marks : plan.markers) {
        for (const GraphMarker& mark : marks) {
            if (mark.x < m.plotLeft) continue;
            const EventMarkerStyle style = MarkerStyleOfKind(mark.kind);
            const GraphPoint at = MarkerLetterOrigin(m, look.f, mark.x, style.row);
            p.drawText(
                QRect(at.x, at.y, m.labelWidth, height), Qt::AlignLeft | Qt::AlignTop,
                QString::fromUtf8(style.letter.data(), static_cast<int>(style.letter.size())));
        }
    }
}

static void PaintBackdrop(QPainter& p, const QSize& size, const PanelLook& look, int scaleIndex) {
    const GraphMetrics m(look.s);
    // Antialiasing and smooth scaling are off, so the one-pixel grid and pictures keep hard pixel
    // edges; the cached and the direct path set the same hints.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    PaintBackground(p, m, size.width());
    PaintLabels(p, m, look, scaleIndex);
}

const QImage& GraphBackdrop::For(const QSize& size, const PanelLook& look, int scaleIndex) {
    // scaleIndex_ starts at -1, so the first call with a real scale index always draws; after
    // that, any change of size, scale index, UI scale or label font redraws.
    if (image_.size() != size || scaleIndex_ != scaleIndex || s_ != look.s || font_ != look.f10) {
        // The off-screen surfaces' format, so that the copy is exact.
        image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image_);
        PaintBackdrop(p, size, look, scaleIndex);
        scaleIndex_ = scaleIndex;
        s_ = look.s;
        font_ = look.f10;
    }
    return image_;
}

bool PaintGSensorGraph(QPainter& p, const QSize& size, const GSensorGraphState& state,
                       const PanelLook& look, const EventDetectors& detectors,
                       const GSensorDataAccess& access, GraphBackdrop* backdrop) {
    // Returns before save(), so in this case the painter is left exactly as it was.
    if (state.tileWidth == 0 || size.width() <= 0 || size.height() <= 0) return false;
    const GraphMetrics m(look.s);
    p.save();
    if (backdrop) {
        // Opaque: copied as it is.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), backdrop->For(size, look, state.scaleIndex));
        // Back to SourceOver for the curves and cursor, with the same hints PaintBackdrop sets, so
        // the layers above look the same whether the backdrop was copied or painted.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    } else {
        PaintBackdrop(p, size, look, state.scaleIndex);
    }

    // The curves need both the drive data flag and a non-empty access function; without either,
    // only the backdrop and the cursor are painted.
    if (state.curvesOn && access) {
        GraphPlan plan;
        // Only the plan is made under the lock; painting it needs no drive data.
        access([&](const GSensorView& view) {
            plan =
                PlanCurves(m, {size.width(), state.scaleIndex, state.cursorFrame}, view, detectors);
        });
        // A plan that reports nothing drawn is not painted.
        if (plan.drawn) PaintCurvesAndMarkers(p, m, look, plan, size.height());
    }

    // A negative column means no cursor is drawn.
    const int cursor = CursorColumn(m, size.width(), state.cursorFrame, state.frameCount);
    if (cursor >= 0) {
        // The cursor is painted last, in normal composition, so it lies over the curves and the
        // markers.
        p.setPen(HairPen(0xFFFFFF));
        p.drawLine(cursor, 0, cursor, size.height() - 1);
    }
    p.restore();
    // True even when no curves were drawn, because the backdrop was.
    return true;
}

}  // namespace quorva
