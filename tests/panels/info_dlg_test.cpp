/*
 * Tests the info panel widget by rendering it to an image and counting pixels near expected
 * colours inside the rectangles that InfoPanelBoxes computes for each field. The fixture puts the
 * panel inside a MessageRecorderWidget, so messages the panel posts to its parent can be delivered
 * and checked. Fill gives every field a value, and tests change single fields from there. Other
 * tests check the panel state, how often PaintNow repaints, the toggle buttons, and whether the
 * kept backdrop gives the same pixels as a fresh paint.
 */
#include "panels/info_dlg.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "appcore/ui_text.h"
#include "message_recorder_widget.h"
#include "skin/skin_button.h"

namespace quorva {
namespace {

using test::MessageRecorderWidget;
using test::PostedMessage;

constexpr int kWidth = 655;
constexpr int kHeight = 105;

struct Colour {
    int r, g, b;
};

// Pixels of a rectangle close to a colour (each channel within `tolerance`).
int PixelsNear(const QImage& image, QRect area, Colour c, int tolerance = 40) {
    int count = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.r) <= tolerance && std::abs(p.green() - c.g) <= tolerance &&
                std::abs(p.blue() - c.b) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kAxis[3] = {{0, 255, 0}, {255, 0, 0}, {128, 128, 255}};

SystemTime Start() {
    SystemTime t;
    t.year = 2023;
    t.month = 5;
    t.day = 1;
    t.hour = 12;
    t.minute = 34;
    t.second = 56;
    return t;
}

class CInfoDlgTest : public ::testing::Test {
  protected:
    // The value part of a G column, below the descenders of the axis name.
    QRect GValue(int k) const { return boxes.gValue(k).adjusted(0, 3, 0, 0); }

    // The boxes are built with the same two factors, 1.0 and 1.0, as the default look and stretch,
    // so their rectangles match the panel at its unstretched size.
    CInfoDlgTest() : panel(&parent), boxes(1.0, 1.0) {
        parent.resize(kWidth, kHeight);
        panel.resize(kWidth, kHeight);
    }
    // Frame 300 at 33.33 ms a frame is 10 s after the start time. A G of 0.129 truncates to
    // "0.12G", and 42 km/h shows as "42".
    void Fill() {
        panel.SetStartTime(Start());
        panel.SetFrameMs(1000.0f / 30.0f);
        panel.SetPosition(300);
        panel.SetGValues(0.129, -0.5, 1.0);
        panel.SetFix(true, 42.0);
        panel.SetVoltage(125);
        panel.SetResolutionCode(12);
        panel.SetStatusLetter('R');
    }

    MessageRecorderWidget parent;
    CInfoDlg panel;
    InfoPanelBoxes boxes;
};

TEST_F(CInfoDlgTest, FieldsWithDataShowTheirTexts) {
    Fill();
    const QImage image = panel.Render();
    // The thresholds only ask for some text-coloured pixels, so the test holds when the font or
    // antialiasing changes.
    EXPECT_GT(PixelsNear(image, boxes.date, kWhite), 40);
    EXPECT_GT(PixelsNear(image, boxes.speedNumber, kWhite), 20);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(PixelsNear(image, GValue(k), kAxis[k]), 20) << k;
        EXPECT_GT(PixelsNear(image, boxes.gLabel(k), kAxis[k]), 40) << k;  // the axis name
    }
    // The 1080 badge, the status picture and the GPS picture.
    EXPECT_GT(PixelsNear(image, QRect(boxes.badge, QSize(60, 24)), {0x24, 0x63, 0xc7}, 12), 200);
    EXPECT_GT(PixelsNear(image, QRect(boxes.gps, QSize(24, 24)), {0xdd, 0xe0, 0xe4}, 20), 20);
}

// The speed box shows the figure in the chosen unit beside the unit's name: 100 km/h in mph
// looks as 62 km/h does in km/h, and the unit's name changes with the unit.
TEST_F(CInfoDlgTest, TheSpeedIsShownInTheChosenUnit) {
    Fill();
    // Each call sets the unit before the speed, then renders. It also checks that the state keeps
    // the chosen unit.
    auto speedBox = [&](double kmh, SpeedUnit unit) {
        panel.SetSpeedUnit(unit);
        panel.SetFix(true, kmh);
        EXPECT_EQ(panel.State().speedUnit, unit);
        return panel.Render();
    };
    // 100 km/h is about 62.1 mph, which shows as "62", so the number box must match 62 km/h shown
    // in km/h pixel for pixel.
    const QImage mph100 = speedBox(100.0, SpeedUnit::kMph);
    const QImage kmh62 = speedBox(62.0, SpeedUnit::kKmh);
    const QImage kmh100 = speedBox(100.0, SpeedUnit::kKmh);
    EXPECT_EQ(mph100.copy(boxes.speedNumber), kmh62.copy(boxes.speedNumber)) << "62 both";
    EXPECT_NE(mph100.copy(boxes.speedNumber), kmh100.copy(boxes.speedNumber));
    EXPECT_NE(mph100.copy(boxes.speedUnit), kmh62.copy(boxes.speedUnit)) << "mph, km/h";
    EXPECT_GT(PixelsNear(mph100, boxes.speedUnit, kWhite), 10);
    // A reset keeps the unit: it is the user's, not the recording's.
    panel.SetSpeedUnit(SpeedUnit::kMph);
    panel.Reset();
    EXPECT_EQ(panel.State().speedUnit, SpeedUnit::kMph);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    // Returning false lets each event through, so counting does not change what the panel paints.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The window must be shown and exposed, or no paint event would arrive and the counts would prove
// nothing.
TEST_F(CInfoDlgTest, PaintNowPaintsOnlyWhenTheShownTextsChange) {
    QWidget* window = panel.window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(panel.isVisible());
    Fill();
    PaintCounter counter;
    panel.installEventFilter(&counter);
    panel.PaintNow();
    const int first = counter.paints;
    EXPECT_GE(first, 1);
    // Frame 301 at 30 frames a second is the same second; the G values and the speed keep
    // their two decimals and their whole kilometres.
    panel.SetPosition(301);
    // Each value here gives the same text as before: frame 301 is 10.03 s and stays in the same
    // second, 0.1291 still truncates to 0.12, and 42.2 km/h still rounds to 42.
    panel.SetGValues(0.1291, -0.5001, 1.0);
    panel.SetFix(true, 42.2);
    panel.SetVoltage(125);
    panel.SetStatusLetter('R');
    panel.SetResolutionCode(12);
    panel.PaintNow();
    EXPECT_EQ(counter.paints, first);
    // Frame 330 is exactly 11 s, so the date text changes and a single paint follows.
    panel.SetPosition(330);  // the next second
    panel.PaintNow();
    EXPECT_EQ(counter.paints, first + 1);
    // 0.139 truncates to 0.13, which differs from the shown 0.12.
    panel.SetGValues(0.139, -0.5, 1.0);
    panel.PaintNow();
    EXPECT_EQ(counter.paints, first + 2);
    // Losing the fix turns the speed into its placeholder, so a change of the fix alone also
    // repaints.
    panel.SetFix(false, 42.2);
    panel.PaintNow();
    EXPECT_EQ(counter.paints, first + 3);
    panel.removeEventFilter(&counter);
}

TEST_F(CInfoDlgTest, ResetShowsPlaceholdersInEveryField) {
    Fill();
    panel.Reset();
    // After a reset the position is -1 and the status letter is 'M'.
    EXPECT_EQ(panel.State().position, -1);
    EXPECT_EQ(panel.State().statusLetter, 'M');
    const QImage image = panel.Render();
    // Tolerance 60 finds no near-white text, while the grey placeholder digits are found. The
    // fixed axis names and the unit name are still drawn.
    EXPECT_EQ(PixelsNear(image, boxes.date, kWhite, 60), 0);
    EXPECT_GT(PixelsNear(image, boxes.date, {0x6b, 0x70, 0x78}, 20), 20);  // "0000/00/00 ..."
    EXPECT_EQ(PixelsNear(image, boxes.speedNumber, kWhite, 60), 0);
    EXPECT_GT(PixelsNear(image, boxes.speedUnit, kWhite, 60), 5);  // "km/h" stays
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(PixelsNear(image, GValue(k), kAxis[k], 60), 0) << k;
        EXPECT_GT(PixelsNear(image, boxes.gLabel(k), kAxis[k]), 40) << k;
    }
    EXPECT_EQ(PixelsNear(image, QRect(boxes.badge, QSize(60, 24)), {0x24, 0x63, 0xc7}, 12), 0);
    EXPECT_EQ(PixelsNear(image, QRect(boxes.gps, QSize(24, 24)), {0xdd, 0xe0, 0xe4}, 20), 0);
}

TEST_F(CInfoDlgTest, MissingValuesEachShowTheirPlaceholder) {
    Fill();
    // -5.0 is outside the range of G values that get text, so only the X column falls back to its
    // placeholder. 0.2 still shows.
    panel.SetGValues(-5.0, 0.2, 0.2);
    // 999.6 rounds to 1000, past the three digits, so the speed shows no number even though the
    // fix is valid.
    panel.SetFix(true, 999.6);
    const QImage image = panel.Render();
    EXPECT_EQ(PixelsNear(image, GValue(0), kAxis[0], 60), 0);
    EXPECT_GT(PixelsNear(image, GValue(1), kAxis[1]), 20);
    EXPECT_EQ(PixelsNear(image, boxes.speedNumber, kWhite, 60), 0);
    EXPECT_GT(PixelsNear(image, boxes.date, kWhite), 40);
}

TEST_F(CInfoDlgTest, ParkingTraceShowsTheVoltageInsteadOfTheSpeed) {
    Fill();
    panel.SetParkingTrace(true);
    QImage image = panel.Render();
    EXPECT_GT(PixelsNear(image, boxes.voltage, kWhite), 20);
    // Only the right 20 pixels of the unit box are checked, where the "V" is expected.
    EXPECT_GT(
        PixelsNear(image, boxes.voltageUnit.adjusted(boxes.voltage.width() - 20, 0, 0, 0), kWhite),
        5);  // "V"
    // No "km/h" right of the voltage.
    EXPECT_EQ(PixelsNear(image, QRect(boxes.voltageUnit.right() + 2, 7, 20, 25), kWhite, 60), 0);
    // A voltage of -1 has no text, so neither the number nor the unit is drawn.
    panel.SetVoltage(-1);
    image = panel.Render();
    EXPECT_EQ(PixelsNear(image, boxes.voltage.united(boxes.voltageUnit), kWhite, 60), 0);
}

TEST_F(CInfoDlgTest, RateTextAppearsOnlyWhenSet) {
    Fill();
    EXPECT_EQ(PixelsNear(panel.Render(), boxes.rate, kWhite, 60), 0);
    panel.SetRateText(UiText(UiTextId::kSpeedX2));
    EXPECT_GT(PixelsNear(panel.Render(), boxes.rate, kWhite), 30);
}

// Between the date's frame and the rate's: light text only while an offset is known, beside
// the rate text too, and gone after a reset.
TEST_F(CInfoDlgTest, ClockOffsetShowsBetweenTheDateAndTheRateUntilReset) {
    Fill();
    const QRect gap(QPoint(boxes.date.right() + 8, boxes.date.top()),
                    QPoint(boxes.rate.left() - 8, boxes.date.bottom()));
    const Colour light{0xb8, 0xbe, 0xc6};
    EXPECT_EQ(PixelsNear(panel.Render(), gap, light, 30), 0);
    panel.SetClockOffset("+3:00");
    panel.SetRateText(UiText(UiTextId::kSpeedX2));
    EXPECT_EQ(panel.State().clockOffset, "+3:00");
    const QImage shown = panel.Render();
    EXPECT_GT(PixelsNear(shown, gap, light, 30), 15);
    EXPECT_GT(PixelsNear(shown, boxes.rate, kWhite), 30) << "the rate stays";
    panel.Reset();
    EXPECT_EQ(panel.State().clockOffset, "");
    EXPECT_EQ(PixelsNear(panel.Render(), gap, light, 30), 0);
}

TEST_F(CInfoDlgTest, StretchMovesTheBoxesRight) {
    Fill();
    // The widget is resized as well, because the stretched boxes would lie past the right edge of
    // a 655-pixel-wide image.
    panel.resize(static_cast<int>(kWidth * 1.3), kHeight);
    panel.SetStretch(1.3);
    // A second box set built with stretch 1.3 says where each field must move. The toggle buttons
    // must follow the drawn columns.
    const InfoPanelBoxes wide(1.0, 1.3);
    EXPECT_GT(wide.speed.left(), boxes.speed.left());
    const QImage image = panel.Render();
    EXPECT_GT(PixelsNear(image, wide.gValue(2), kAxis[2]), 20);
    EXPECT_EQ(panel.ToggleButton(2)->geometry(), wide.toggle(2));
}

// The kept backdrop (background, frames, fixed labels) must give the pixels of a fresh paint
// whatever changed since it was drawn: values, placeholders, the rate text, the parking
// trace, the stretch, the size and the look.
TEST(InfoPanelBackdrop, TheKeptBackdropPaintsWhatAFreshPaintDoes) {
    InfoPanelBackdrop backdrop;
    InfoPanelState state;
    PanelLook look;
    QSize size(kWidth, kHeight);
    // Each call paints into a fresh black image. Passing nullptr paints without a kept backdrop,
    // which gives the reference.
    auto paint = [&](InfoPanelBackdrop* kept) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        PaintInfoPanel(painter, size, state, look, kept);
        return image;
    };
    // The changes add up: each step keeps the earlier ones, and "back" returns every input to its
    // default. The same backdrop object is used across all steps, so it must notice every change
    // that affects it.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"placeholders", [] {}},
        {"values",
         [&] {
             state.startTime = Start();
             state.frameMs = 1000.0f / 30.0f;
             state.position = 300;
             state.g = {0.129, -0.5, 1.0};
             state.fixValid = true;
             state.speed = 42.0;
             state.resolutionCode = 12;
             state.statusLetter = 'R';
         }},
        {"next frame",
         [&] {
             state.g = {0.2, -0.4, 0.9};
             state.speed = 43.0;
         }},
        {"rate text", [&] { state.rateText = "x2"; }},
        {"mph", [&] { state.speedUnit = SpeedUnit::kMph; }},
        {"parking trace",
         [&] {
             state.parkingTrace = true;
             state.voltage = 125;
         }},
        {"stretched",
         [&] {
             state.stretch = 1.3;
             size = QSize(850, kHeight);
         }},
        {"larger look",
         [&] {
             look = PanelLook::At(1.5, 1.25);
             size = QSize(1300, 160);
         }},
        {"back",
         [&] {
             look = PanelLook();
             size = QSize(kWidth, kHeight);
             state = InfoPanelState();
         }},
    };
    for (const auto& [name, change] : steps) {
        change();
        // The name labels a failing step.
        EXPECT_EQ(paint(&backdrop), paint(nullptr)) << name;
    }
}

TEST_F(CInfoDlgTest, TogglesStartCheckedAndPostTheirNewState) {
    parent.show();
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(panel.ToggleState(k));
        // Each of the three toggles has its own control id, numbered up from 38600, and sits at
        // the matching box.
        EXPECT_EQ(panel.ToggleButton(k)->ControlId(), 38600 + k);
        EXPECT_EQ(panel.ToggleButton(k)->geometry(), boxes.toggle(k));
    }
    CSkinButton* y = panel.ToggleButton(1);
    // Two clicks on the Y toggle clear it and then set it again. Its index and new state are
    // posted only when Deliver runs, as (1, 0) and then (1, 1).
    QTest::mouseClick(y, Qt::LeftButton);
    EXPECT_FALSE(panel.ToggleState(1));
    QTest::mouseClick(y, Qt::LeftButton);
    EXPECT_TRUE(panel.ToggleState(1));
    parent.Deliver();
    EXPECT_EQ(parent.messages, (std::vector<PostedMessage>{{WM_APP_EVENT_FILTER, 1, 0},
                                                           {WM_APP_EVENT_FILTER, 1, 1}}));

    // A disabled panel takes no clicks.
    panel.setEnabled(false);
    QTest::mouseClick(panel.ToggleButton(0), Qt::LeftButton);
    EXPECT_TRUE(panel.ToggleState(0));
    // The click on a disabled panel leaves the state checked and the button showing frame 3.
    EXPECT_EQ(panel.ToggleButton(0)->CurrentFrame(), 3);
}

}  // namespace
}  // namespace quorva
