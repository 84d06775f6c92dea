// The progress bar's fill and label, and the sliders' values at the edges, the messages they
// post and their drawing.
#include <QApplication>
#include <QPainter>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

#include "appcore/app_messages.h"
#include "appcore/ui_scale.h"
#include "message_recorder_widget.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_resources.h"
#include "skin/skin_slider.h"
#include "skin_fixture.h"

namespace quorva {
namespace {

using test::HasColorNear;

// Fixture run once per scale in the suite below (1.0 and 2.0). Each render builds a new bar of
// Scaled(300) by Scaled(22) pixels, so no state carries over between renders.
class ProgressBarTest : public test::ScaledParamTest {
  protected:
    double s() const { return GetParam(); }
    // Uses the range 0..100, so the position is also the percentage. Label() is copied into the
    // field because the bar is destroyed on return, so read `label` only after calling Render.
    QImage Render(int position) {
        CSkinProgressBarCtrl bar;
        bar.resize(Scaled(300, s()), Scaled(22, s()));
        bar.SetRange(0, 100);
        bar.SetPos(position);
        bar.show();
        label = bar.Label();
        return bar.grab().toImage();
    }
    // A box Scaled(50) to each side of the centre, covering the full height, where the centred
    // label is expected. At scale 2 the image is 600 wide, so the box spans x 200..399.
    QRect LabelBox(const QImage& image) const {
        return QRect(image.width() / 2 - Scaled(50, s()), 0, 2 * Scaled(50, s()), Scaled(22, s()));
    }
    QString label;
};

TEST_P(ProgressBarTest, ZeroIsBlueTextOnWhite) {
    const QImage image = Render(0);
    EXPECT_EQ(label, "0 %");
    // Pixel (1, 1) lies inside the bar's edge. At 0 none of the bar is filled, so that pixel shows
    // the white background.
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::white));
    // The tolerance of 60 allows for antialiased glyph edges. The test only needs some pixel of
    // the text to be near blue.
    EXPECT_TRUE(HasColorNear(image, LabelBox(image), QColor(0, 0, 255), 60));
}

TEST_P(ProgressBarTest, HundredIsWhiteTextOnBlue) {
    const QImage image = Render(100);
    EXPECT_EQ(label, "100 %");
    // Checking both the first and the last column proves that 100 fills the whole width, including
    // the final pixel.
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(image.width() - 1, 1)), QColor(0, 0, 255));
    EXPECT_TRUE(HasColorNear(image, LabelBox(image), QColor(Qt::white), 60));
}

TEST_P(ProgressBarTest, PartlyFilledSplitsAtTheFilledWidth) {
    const QImage image = Render(25);
    // A quarter of the width is filled. At scale 1 the width is 300, so `filled` is 75; column 74
    // must be blue and column 76 white. Column 75 itself is skipped, so either rounding of the
    // edge passes.
    const int filled = image.width() / 4;
    EXPECT_EQ(QColor(image.pixel(filled - 1, 1)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(filled + 1, 1)), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Scales, ProgressBarTest, ::testing::Values(1.0, 2.0));

// One bar is reused for all cases, so each case replaces the previous range and position. The
// cases show that positions above the maximum fill the whole width, negative positions fill
// nothing, and the empty range 0..0 gives 0 rather than dividing by zero.
TEST(ProgressBar, FilledWidthAndLabelFollowTheRange) {
    CSkinProgressBarCtrl bar;
    struct Case {
        int min, max, pos, width, filled;
    };
    const Case cases[] = {
        {0, 100, 45, 200, 90},   {0, 100, 100, 200, 200}, {0, 0, 5, 200, 0},
        {0, 100, 150, 200, 200}, {0, 100, -5, 200, 0},    {10, 60, 25, 100, 50},
    };
    for (const Case& c : cases) {
        bar.SetRange(c.min, c.max);
        bar.SetPos(c.pos);
        EXPECT_EQ(bar.FilledWidth(c.width), c.filled) << c.min << ".." << c.max << " @" << c.pos;
    }
    // The range 10..60 from the last case is still set, yet the label reads "45 %".
    bar.SetPos(45);
    EXPECT_EQ(bar.Label(), "45 %");
    // A task's detail follows the percentage.
    bar.SetDetail(QStringLiteral("38 fps"));
    // The detail follows the percentage after three spaces. An empty QString removes it again.
    EXPECT_EQ(bar.Label(), "45 %   38 fps");
    bar.SetDetail(QString());
    EXPECT_EQ(bar.Label(), "45 %");
}

// PlaceIn reads the scale factors set here, so the test sets them back to 1.0 at the end to keep
// later tests from inheriting 2.0. At 2.0 the inset is 4: the left is 6 + 4 = 10, the width is 656
// - 8 = 648, the height is 44 and the top is 24 + 370 - 4 - 44 = 346.
TEST(ProgressBar, SitsInTheBottomOfItsWindow) {
    SetUiScaleFactors(2.0, 2.0);
    // 2 s in from the left, right and bottom, 22 s high.
    EXPECT_EQ(CSkinProgressBarCtrl::PlaceIn(QRect(6, 24, 656, 370)),
              QRect(10, 24 + 370 - 4 - 44, 648, 44));
    SetUiScaleFactors(1.0, 1.0);
    EXPECT_EQ(CSkinProgressBarCtrl::PlaceIn(QRect(6, 24, 656, 370)),
              QRect(8, 24 + 370 - 2 - 22, 652, 22));
}

// Fixture: a parent of Scaled(800) by Scaled(100) holds slider 38100, placed at (Scaled(6),
// Scaled(20)) with a size of Scaled(656) by Scaled(10). The slider uses the seek images and the
// range 0..899, which is 900 values. It posts to `recorder`. W() is the track width and Y() its
// vertical middle, where every press lands.
class SliderTest : public test::ScaledParamTest {
  protected:
    void SetUp() override {
        ScaledParamTest::SetUp();
        parent.resize(Scaled(800, s()), Scaled(100, s()));
        slider.Create(38100, &parent);
        slider.setGeometry(Scaled(6, s()), Scaled(20, s()), Scaled(656, s()), Scaled(10, s()));
        slider.SetImages(IDB_SEEK_PLAYED, IDB_SEEK_REMAINING, IDB_SEEK_THUMB,
                         IDB_SEEK_THUMB_PRESSED);
        slider.SetRange(0, 899);
        // Posted messages are queued for the recorder rather than appended directly; Messages()
        // delivers them before reading.
        slider.SetMessageTarget(&recorder);
        parent.show();
    }
    double s() const { return GetParam(); }
    int W() const { return slider.width(); }
    int Y() const { return slider.height() / 2; }
    // Delivers the pending messages, then returns the recorder's whole list. The list keeps
    // growing over a test, so a second call also includes the earlier messages; indexes count from
    // the test's start.
    const std::vector<test::PostedMessage>& Messages() {
        recorder.Deliver();
        return recorder.messages;
    }

    QWidget parent;
    CSkinSliderCtrl slider;
    test::MessageRecorderWidget recorder;
};

// Create() alone sets the parent, the object name, a height of Scaled(10), the control id and the
// enabled state, before any setGeometry.
TEST_P(SliderTest, CreatesANamedChildTenScaledHigh) {
    QWidget host;
    CSkinSliderCtrl fresh;
    EXPECT_TRUE(fresh.Create(38101, &host));
    EXPECT_EQ(fresh.parentWidget(), &host);
    EXPECT_EQ(fresh.objectName(), "movie slider");
    EXPECT_EQ(fresh.height(), Scaled(10, s()));
    EXPECT_EQ(fresh.ControlId(), 38101);
    EXPECT_TRUE(fresh.EnabledFlag());
}

// A press 5 scaled pixels left of the track still counts as a press on it and clamps to the
// minimum. Each message carries the control id in wParam and the value under the mouse in lParam.
TEST_P(SliderTest, PressJustLeftOfTheTrackStartsADragAtTheMinimum) {
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(-Scaled(5, s()), Y()));
    ASSERT_TRUE(slider.Dragging());
    EXPECT_EQ(slider.ValueUnderMouse(), 0);
    // Only WM_APP_SLIDER_BEGIN is posted on the press; the release adds WM_APP_SLIDER_END, for 2
    // in total.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, WM_APP_SLIDER_BEGIN);
    EXPECT_EQ(Messages()[0].wParam, 38100u);
    EXPECT_EQ(Messages()[0].lParam, 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(-Scaled(5, s()), Y()));
    EXPECT_FALSE(slider.Dragging());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].id, WM_APP_SLIDER_END);
    EXPECT_EQ(Messages()[1].lParam, 0);
}

// The same 5-pixel margin on the right clamps to the last value, 899, not 900.
TEST_P(SliderTest, PressJustRightOfTheTrackGivesTheMaximum) {
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(W() + Scaled(5, s()), Y()));
    ASSERT_TRUE(slider.Dragging());
    EXPECT_EQ(slider.ValueUnderMouse(), 899);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(W() + Scaled(5, s()), Y()));
}

// At 10 scaled pixels out, both presses are ignored. Together with the two tests above, this puts
// the accepted margin between 5 and 10 scaled pixels.
TEST_P(SliderTest, PressFurtherOutsideDoesNothing) {
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(-Scaled(10, s()), Y()));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(W() + Scaled(10, s()), Y()));
    EXPECT_FALSE(slider.Dragging());
    EXPECT_TRUE(Messages().empty());
}

// A drag only reports values; the owner must call SetPos to move the thumb. The value under x is
// about x / W() * 900: the press at W()/4 gives 225 and the move to W()/2 gives 450, both for
// BEGIN and for END at the release.
TEST_P(SliderTest, DragPostsTrackValuesAndNeverMovesItsOwnThumb) {
    slider.SetPos(100);
    const QRect before = slider.ThumbRect();
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(W() / 4, Y()));
    QTest::mouseMove(&slider, QPoint(W() / 2, Y()));
    // A move outside the track posts no TRACK message, which is why exactly 3 messages arrive.
    QTest::mouseMove(&slider, QPoint(W() + Scaled(20, s()), Y()));  // outside: not posted
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(W() / 2, Y()));
    const auto& m = Messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].id, WM_APP_SLIDER_BEGIN);
    EXPECT_EQ(m[0].lParam, 900 / 4);
    EXPECT_EQ(m[1].id, WM_APP_SLIDER_TRACK);
    EXPECT_EQ(m[1].lParam, 900 / 2);
    EXPECT_EQ(m[2].id, WM_APP_SLIDER_END);
    EXPECT_EQ(m[2].lParam, 900 / 2);
    EXPECT_EQ(slider.Pos(), 100);
    EXPECT_EQ(slider.ThumbRect(), before);
}

// SetValueText supplies the tip's text for a position. The tip shows the thumb's position, is
// centred over the thumb within 1 pixel and sits wholly above the slider's top edge. It is
// compared in global coordinates.
TEST_P(SliderTest, ValueTipNamesThePositionAboveTheThumbWhileHoveredOrDragged) {
    slider.SetValueText([](int position) { return QStringLiteral("at %1").arg(position); });
    slider.SetPos(100);
    // The tip may not exist before the first hover, so both a null tip and a hidden one pass.
    EXPECT_TRUE(!slider.ValueTip() || slider.ValueTip()->isHidden());  // not hovered yet
    QTest::mouseMove(&slider, QPoint(W() / 2, Y()));
    ASSERT_TRUE(slider.ValueTip() && slider.ValueTip()->isVisible());
    EXPECT_EQ(slider.ValueTipText(), "at 100");  // the thumb's position, not the mouse's
    const QRect tip = slider.ValueTip()->geometry();
    const QPoint thumb = slider.mapToGlobal(slider.ThumbRect().center());
    EXPECT_LE(std::abs(tip.center().x() - thumb.x()), 1);
    EXPECT_LT(tip.bottom(), slider.mapToGlobal(QPoint(0, 0)).y());
    // Leave hides the tip while no drag is running.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&slider, &leave);
    EXPECT_TRUE(slider.ValueTip()->isHidden());

    // A drag keeps the tip, outside the slider too, and it follows the parent's SetPos.
    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.ThumbRect().center());
    QApplication::sendEvent(&slider, &leave);
    slider.SetPos(450);
    EXPECT_TRUE(slider.ValueTip()->isVisible());
    EXPECT_EQ(slider.ValueTipText(), "at 450");
    // Releasing 40 scaled pixels below the slider, outside it, still ends the drag and hides the
    // tip.
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(W() / 2, Y() + Scaled(40, s())));
    EXPECT_TRUE(slider.ValueTip()->isHidden());

    // An empty text shows no tip.
    slider.SetValueText([](int) { return QString(); });
    QTest::mouseMove(&slider, QPoint(W() / 3, Y()));
    EXPECT_TRUE(slider.ValueTip()->isHidden());
}

// PressOutsideThumb is false for a press on the thumb and also for one 5 scaled pixels left of the
// drawn thumb, because the hit area is wider than the drawing. A press at x Scaled(10), far left
// of the thumb at 450, sets it.
TEST_P(SliderTest, OutsideThumbFlagTellsAJumpFromAGrab) {
    slider.SetPos(450);
    const QRect thumb = slider.ThumbRect();
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(thumb.center().x(), Y()));
    EXPECT_FALSE(slider.PressOutsideThumb());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(thumb.center().x(), Y()));
    QTest::mousePress(&slider, Qt::LeftButton, {},
                      QPoint(thumb.left() - Scaled(5, s()), Y()));  // within the widened thumb
    EXPECT_FALSE(slider.PressOutsideThumb());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(thumb.left(), Y()));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(Scaled(10, s()), Y()));
    EXPECT_TRUE(slider.PressOutsideThumb());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(Scaled(10, s()), Y()));
}

// While disabled, presses start nothing and post nothing. Disabling in the middle of a drag ends
// it on the next event without a TRACK or END message, so only the earlier BEGIN remains.
TEST_P(SliderTest, DisabledSliderIgnoresPressesAndOnlyEndsARunningDrag) {
    slider.Enable(false);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(W() / 2, Y()));
    EXPECT_FALSE(slider.Dragging());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(W() / 2, Y()));
    EXPECT_TRUE(Messages().empty());

    slider.Enable(true);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(W() / 2, Y()));
    slider.Enable(false);
    QTest::mouseMove(&slider, QPoint(W() / 3, Y()));
    EXPECT_FALSE(slider.Dragging());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(W() / 3, Y()));
    ASSERT_EQ(Messages().size(), 1u);  // the begin only
    EXPECT_EQ(Messages()[0].id, WM_APP_SLIDER_BEGIN);
}

// A range whose maximum is below its minimum holds no values. ValueAt then returns 0 and a press
// posts BEGIN and END but no TRACK.
TEST_P(SliderTest, EmptyAndHugeRangesStayFinite) {
    slider.SetRange(0, -1);  // no values at all
    slider.SetPos(3);
    EXPECT_EQ(slider.ValueAt(W() / 2), 0);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(W() / 2, Y()));
    QTest::mouseMove(&slider, QPoint(W() / 3, Y()));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(W() / 3, Y()));
    const auto& m = Messages();
    ASSERT_EQ(m.size(), 2u);  // begin and end, no track without a range
    EXPECT_EQ(m[0].id, WM_APP_SLIDER_BEGIN);
    EXPECT_EQ(m[1].id, WM_APP_SLIDER_END);

    // More values than pixels: the value under the mouse still spreads over the track.
    slider.SetRange(0, 65535);
    EXPECT_EQ(slider.ValueAt(0), 0);
    EXPECT_NEAR(slider.ValueAt(W() / 2.0), 32768, 1);
    EXPECT_EQ(slider.ValueAt(W() - 0.01), 65535);
}

// At 450 of 900 the played part is half the width: 328 at scale 1. Its reference colour is sampled
// from the played image rendered on its own. The face must show that colour left of the thumb and
// not right of it, skipping 2 pixels at each end of both areas.
TEST_P(SliderTest, DrawsPlayedAndRemainingTracksAndTheThumb) {
    slider.SetPos(450);
    const QImage face = slider.Surface().Image();
    ASSERT_FALSE(face.isNull());
    const int played = slider.PlayedWidth();
    EXPECT_EQ(played, static_cast<int>(W() * 450.0 / 900.0));
    const QImage playedTrack =
        RenderSkinImage(IDB_SEEK_PLAYED, QSize(Scaled(800, s()), Scaled(10, s())));
    const QColor playedColour =
        playedTrack.pixelColor(playedTrack.width() / 2, playedTrack.height() / 2);
    const QRect thumb = slider.ThumbRect();
    EXPECT_TRUE(HasColorNear(face, QRect(2, 0, thumb.left() - 4, face.height()), playedColour, 10));
    EXPECT_FALSE(HasColorNear(face,
                              QRect(thumb.right() + 3, 0, W() - thumb.right() - 4, face.height()),
                              playedColour, 10));
    // The thumb is 25 + 2 design pixels wide and at its step position.
    EXPECT_EQ(thumb.width(), Scaled(27, s()));
    // The thumb moves across W() - Scaled(25) pixels in 900 steps. At scale 1 the step is 631 /
    // 900, about 0.701, so 450 puts the thumb's left edge at int(315.5) = 315.
    const double step = (W() - Scaled(25, s())) / 900.0;
    EXPECT_EQ(thumb.left(), static_cast<int>(450 * step));
}

// SetMarkedSpan(300, 599, …) covers values 300 to 599 inclusive. The band therefore runs from
// int(W * 300 / 900) to int(W * 600 / 900) - 1: at scale 1, x 218 to 436.
TEST_P(SliderTest, AMarkedStretchIsABandOverItsFramesWithATickAtEachMark) {
    slider.SetPos(0);
    const QImage plain = slider.Surface().Image().copy();
    slider.SetMarkedSpan(300, 599, true, false);  // an in mark; the stretch goes on
    const QRect band = slider.MarkedRect();
    EXPECT_EQ(band.left(), static_cast<int>(W() * 300.0 / 900.0));
    EXPECT_EQ(band.right() + 1, static_cast<int>(W() * 600.0 / 900.0));
    // As it shows on the window's dark bottom (the surface is transparent around the track).
    QImage face(slider.Surface().Image().size(), QImage::Format_ARGB32);
    face.fill(Qt::black);
    {
        QPainter p(&face);
        p.drawImage(0, 0, slider.Surface().Image());
    }
    const QColor mark = CSkinSliderCtrl::MarkColor();
    // The tick at the in mark in the full colour, the band tinted, outside unchanged.
    EXPECT_TRUE(HasColorNear(face, QRect(band.left(), 0, 2, face.height()), mark, 10));
    EXPECT_FALSE(HasColorNear(face, QRect(band.right() - 2, 0, 2, face.height()), mark, 10));
    const QImage now = slider.Surface().Image();
    // Row 1 inside the band is tinted, so it differs from the plain picture; 20 pixels past the
    // band nothing changes.
    EXPECT_NE(now.pixelColor(band.center().x(), 1), plain.pixelColor(band.center().x(), 1));
    EXPECT_EQ(now.pixelColor(band.right() + 20, 1), plain.pixelColor(band.right() + 20, 1));
    // An empty span, 0..-1, clears the mark, and the surface must then match the unmarked picture
    // pixel for pixel.
    slider.SetMarkedSpan(0, -1, false, false);
    EXPECT_FALSE(slider.HasMarkedSpan());
    EXPECT_EQ(slider.Surface().Image(), plain);
}

// The ids 130 to 133 load no pictures, so HasImages is false and the surface has no opaque pixel
// at all.
TEST_P(SliderTest, WithoutPicturesItDrawsNothing) {
    CSkinSliderCtrl bare;
    bare.Create(1, &parent);
    bare.setGeometry(0, 0, 200, Scaled(10, s()));
    bare.SetImages(130, 131, 132, 133);
    bare.SetRange(0, 10);
    bare.SetPos(5);
    EXPECT_FALSE(bare.HasImages());
    EXPECT_EQ(test::OpaquePixels(bare.Surface().Image()), 0);
}

// Playing moves the position by one frame at a time and most moves draw nothing new: the
// picture after every move must still be the one a full redraw at that position gives.
TEST_P(SliderTest, EveryPositionShowsWhatAFullRedrawThereShows) {
    // `fresh` has the same geometry and images and serves as the reference: after each position,
    // SetRange makes it draw everything again. `slider` gets only SetPos, so its incremental
    // drawing must end in the same picture.
    CSkinSliderCtrl fresh;
    fresh.Create(38102, &parent);
    fresh.setGeometry(slider.geometry());
    fresh.SetImages(IDB_SEEK_PLAYED, IDB_SEEK_REMAINING, IDB_SEEK_THUMB, IDB_SEEK_THUMB_PRESSED);
    int changes = 0;
    QImage last = slider.Surface().Image();
    // The small steps can leave the thumb on the same pixel, since at scale 1 one step is about
    // 0.7 pixels. The list ends with jumps back to 450 and to 0 to cover backward moves.
    for (int position : {0, 1, 2, 3, 5, 8, 13, 100, 101, 449, 450, 451, 898, 899, 450, 0}) {
        slider.SetPos(position);
        fresh.SetPos(position);
        // SetRange is called after SetPos, so the full redraw happens at the new position.
        fresh.SetRange(0, 899);  // draws again whatever moved
        ASSERT_EQ(slider.Surface().Image(), fresh.Surface().Image()) << position;
        changes += slider.Surface().Image() != last;
        last = slider.Surface().Image();
    }
    // Of the 16 positions, at least 8 must change the picture, so the comparison is not passing
    // only because nothing was ever drawn.
    EXPECT_GE(changes, 8);  // the thumb did move
}

INSTANTIATE_TEST_SUITE_P(Scales, SliderTest, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace quorva
