/*
 * Implements the widget-test helpers: a scope that sets both UI scale factors and puts 1.0 back,
 * rendering a widget and its children into an image, counting pixels near a colour, an
 * event-pumping wait, and a timer that answers the next modal message dialog. The pixel helpers
 * work on images from Render. WaitFor and MessageAnswerer act only while the event loop runs, for
 * example inside a click that opens a modal dialog.
 */
#include "gui_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>

#include "appcore/ui_scale.h"
#include "platform/qt/app_message_event.h"
#include "skin/msg_dlg.h"

namespace quorva::test {

ScaleScope::ScaleScope(double s) {
    SetUiScaleFactors(s, s);
}

ScaleScope::~ScaleScope() {
    // Puts back 1.0 rather than the earlier factors, so an inner scope ending also ends an outer
    // one's scale.
    SetUiScaleFactors(1.0, 1.0);
}

QImage Render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    // Pixels the widget leaves unpainted stay black with zero alpha, and CountColourNear compares
    // only red, green and blue.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

int CountColourNear(const QImage& image, const QRect& area, QColor colour, int tolerance) {
    // Clipped to the image, so an area past its edges is never read, and an area wholly outside
    // counts 0.
    const QRect r = area.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Each channel must be within tolerance, inclusive; alpha is ignored.
            if (std::abs(qRed(p) - colour.red()) <= tolerance &&
                std::abs(qGreen(p) - colour.green()) <= tolerance &&
                std::abs(qBlue(p) - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

bool HasColourNear(const QImage& image, const QRect& area, QColor colour, int tolerance) {
    return CountColourNear(image, area, colour, tolerance) > 0;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The condition is tested before the clock, so a condition already true answers true even
        // with 0 ms.
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Runs events for up to 10 ms, then delivers posted events, so messages posted as events
        // reach their receivers in the loop.
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

MessageAnswerer::MessageAnswerer() {
    // Every 10 ms, looks for an active modal widget that is a CMsgDlg. Only the first one is
    // answered; the timer then stops.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
        if (seen_ || !dialog) return;
        seen_ = true;
        timer_.stop();
        text_ = dialog->Text();
        dialog->OkButton()->click();
    });
    timer_.start(10);
}

}  // namespace quorva::test
