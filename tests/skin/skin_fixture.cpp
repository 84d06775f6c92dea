/*
 * Implements the shared helpers of the skin tests. The two scale fixtures set both UI scale
 * factors, either from SetScale or from the test parameter in SetUp, and reset both to 1.0 in
 * TearDown, so no later test inherits a scale. The image probes first convert to ARGB32, which
 * lets each pixel be read as a plain unpremultiplied value. MessageAnswerer has no thread of its
 * own: its timer only fires while the creating thread runs an event loop, such as exec() or
 * processEvents().
 */
#include "skin_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "appcore/ui_scale.h"
#include "platform/qt/app_message_event.h"
#include "skin/msg_dlg.h"

namespace quorva::test {

// Sets both factors to s. The matching TearDown puts them back to 1.0 even when the test fails.
void ScaledTest::SetScale(double s) {
    SetUiScaleFactors(s, s);
}

void ScaledTest::TearDown() {
    SetUiScaleFactors(1.0, 1.0);
}

// Applies the parameter before the test body runs, so widgets built in the test see the
// parameter's scale from the start.
void ScaledParamTest::SetUp() {
    SetUiScaleFactors(GetParam(), GetParam());
}

void ScaledParamTest::TearDown() {
    SetUiScaleFactors(1.0, 1.0);
}

// The image starts transparent and render() is given only DrawChildren, without
// DrawWindowBackground, so any pixel the widget or its children do not paint keeps alpha 0.
QImage Face(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Counts pixels strictly above the threshold. With the default of 16, a pixel of alpha 16 is not
// counted.
int OpaquePixels(const QImage& source, int alphaAbove) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > alphaAbove) ++count;
    return count;
}

// The area is clipped to the image first, so an area lying partly or wholly outside the image is
// not an error; an empty intersection answers false. Alpha is ignored and each channel must be
// within the tolerance on its own.
bool HasColorNear(const QImage& source, const QRect& area, QColor colour, int tolerance) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) <= tolerance &&
                std::abs(qGreen(p) - colour.green()) <= tolerance &&
                std::abs(qBlue(p) - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

// Uses the 0.299/0.587/0.114 weights and skips pixels with alpha of 128 or less. For example, one
// opaque white pixel and one opaque black pixel give (255 + 0) / 2 = 127.5.
double MeanLuminance(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) <= 128) continue;
            sum += 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            ++count;
        }
    return count ? sum / count : -1;
}

// Polls every 10 ms rather than waiting for a signal, because the dialog is opened inside the code
// under test.
MessageAnswerer::MessageAnswerer(int button) : button_(button) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
}

MessageAnswerer::~MessageAnswerer() = default;

// Answers only the first CMsgDlg that is seen and then stops the timer. IDCANCEL presses Cancel,
// and any other value presses OK.
void MessageAnswerer::Poll() {
    auto* dialog = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
    if (seen_ || !dialog) return;
    seen_ = true;
    timer_.stop();
    text_ = dialog->Text();
    caption_ = dialog->windowTitle();
    QPushButton* target = button_ == IDCANCEL ? dialog->CancelButton() : dialog->OkButton();
    target->click();
}

}  // namespace quorva::test
