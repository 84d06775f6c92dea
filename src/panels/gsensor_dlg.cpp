/*
 * Keeps the graph's settings in a GSensorGraphState and its look, detectors, data access and
 * cached backdrop as members, and hands them all to PaintGSensorGraph, both for painting on screen
 * and for Render(). Every setter stores its value and calls update(), so the actual painting
 * happens later in one paint event; the setters do not compare old and new values. Mouse releases
 * become posted event-jump messages for the receiver.
 */
#include "panels/gsensor_dlg.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "appcore/app_messages.h"
#include "panels/core/gsensor_graph_plan.h"
#include "panels/panel_surface.h"
#include "platform/qt/app_message_event.h"

namespace quorva {

CGSensorDlg::CGSensorDlg(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void CGSensorDlg::SetLook(const PanelLook& look) {
    look_ = look;
    // The tile width is recomputed from the new scale only while a recording is open; while it is
    // 0 nothing is painted, so a look change alone must not switch painting on.
    if (state_.tileWidth != 0) state_.tileWidth = GraphMetrics(look_.s).tileWidth;
    update();
}

void CGSensorDlg::SetDriveDataAccess(GSensorDataAccess access) {
    access_ = std::move(access);
    update();
}

void CGSensorDlg::ShowRecording(int frameCount, int scaleIndex, bool curvesOn) {
    state_.frameCount = frameCount;
    // A newly shown recording always starts with the cursor at frame 0.
    state_.cursorFrame = 0;
    state_.tileWidth = GraphMetrics(look_.s).tileWidth;
    state_.scaleIndex = scaleIndex;
    state_.curvesOn = curvesOn;
    update();
}

void CGSensorDlg::CloseRecording() {
    // The frame count and tile width are kept; with the curves off, painting shows only the
    // backdrop and the cursor.
    state_.curvesOn = false;
    state_.scaleIndex = 0;
    update();
}

void CGSensorDlg::SetScaleIndex(int index) {
    state_.scaleIndex = index;
    update();
}

void CGSensorDlg::SetFrameCount(int frames) {
    state_.frameCount = frames;
    update();
}

void CGSensorDlg::SetCursorFrame(int frame) {
    state_.cursorFrame = frame;
    update();
}

void CGSensorDlg::SetCurvesOn(bool on) {
    state_.curvesOn = on;
    update();
}

void CGSensorDlg::SetTileWidth(int width) {
    state_.tileWidth = width;
    update();
}

QImage CGSensorDlg::Render() const {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintGSensorGraph(painter, image.size(), state_, look_, detectors_, access_, &backdrop_);
    return image;
}

void CGSensorDlg::paintEvent(QPaintEvent*) {
    // The lambda passes on PaintGSensorGraph's result, which is false when nothing was drawn (no
    // tile width or an empty widget).
    PaintThroughSurface(*this, sharedSurface_, ownSurface_, [this](QPainter& off) {
        return PaintGSensorGraph(off, size(), state_, look_, detectors_, access_, &backdrop_);
    });
}

QObject* CGSensorDlg::Receiver() const {
    // The QPointer turns null once the set receiver is destroyed, so the parent widget takes over
    // again.
    if (receiver_) return receiver_.data();
    return parentWidget();
}

void CGSensorDlg::mouseReleaseEvent(QMouseEvent* event) {
    QObject* receiver = Receiver();
    if (receiver != nullptr) {
        // Left release means previous event and right release means next event; any other button
        // posts nothing.
        if (event->button() == Qt::LeftButton) {
            PostAppMessage(receiver, WM_APP_EVENT_PREV, 0, 0);
        } else if (event->button() == Qt::RightButton) {
            PostAppMessage(receiver, WM_APP_EVENT_NEXT, 0, 0);
        }
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace quorva
