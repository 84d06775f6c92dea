/*
 * Checks the G-sensor graph's geometry and drawing plan without painting. GraphMetrics gives the
 * plot's pixel layout for a display scale s, and AmplitudeFactor with RowOfValue turns a G value
 * into a clamped row. ComputeScrollWindow and CursorColumn map frames to columns. CurveTrace thins
 * each curve to vertices, and PlanCurves runs the detectors over the drive data to give each
 * detector's curve and markers, or drawn = false when there is nothing to plot.
 */
#include "panels/core/gsensor_graph_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "panel_fixture.h"

namespace quorva {
namespace {

using test::DriveDataFixture;
using Vertex = CurveTrace::Vertex;

// At s = 1 a client width of 1042 leaves a plot of 1000 px (W - int(s) - int(41 s)).
constexpr int kWidth1000 = 1042;

TEST(GraphGeometryTest, MetricsAtScales) {
    const GraphMetrics one(1.0);
    EXPECT_EQ(one.plotLeft, 41);
    EXPECT_EQ(one.plotHeight, 120);
    EXPECT_EQ(one.centre, 60);
    EXPECT_EQ(one.halfBand, 55);
    EXPECT_EQ(one.tileWidth, 599);
    const GraphMetrics big(1.5);
    // At s = 1.5 the plot starts at int(41 x 1.5) = 61 and is 180 px tall.
    EXPECT_EQ(big.plotLeft, 61);
    EXPECT_EQ(big.plotHeight, 180);
    EXPECT_EQ(big.halfBand, 83);
    EXPECT_EQ(big.tileWidth, 960 - 61);
    EXPECT_EQ(big.tileGrid, 7);
}

TEST(GraphGeometryTest, ValuesMapToRowsAndClampAtTheBandEdges) {
    const GraphMetrics m(1.0);
    // At height 120 the factor is 114 divided by scale index + 1, cut to an integer: 114, 57, 38,
    // and 28 from 28.5.
    EXPECT_EQ(AmplitudeFactor(0, 120), 114);
    EXPECT_EQ(AmplitudeFactor(1, 120), 57);
    EXPECT_EQ(AmplitudeFactor(2, 120), 38);
    EXPECT_EQ(AmplitudeFactor(3, 120), 28);
    // Each scale's quarter value lands on the same row.
    EXPECT_EQ(RowOfValue(m, AmplitudeFactor(0, 120), 0.25), 60 - 28);
    EXPECT_EQ(RowOfValue(m, AmplitudeFactor(3, 120), 1.0), 60 - 28);
    EXPECT_EQ(RowOfValue(m, AmplitudeFactor(1, 120), -0.5), 60 + 28);
    for (int scale = 0; scale < 4; ++scale) {
        const int a = AmplitudeFactor(scale, 120);
        // Whatever the scale, rows are clamped to centre ± halfBand, that is 5 to 115.
        EXPECT_EQ(RowOfValue(m, a, 3.5), 5) << scale;     // top edge of the band
        EXPECT_EQ(RowOfValue(m, a, -3.5), 115) << scale;  // bottom edge
        EXPECT_EQ(RowOfValue(m, a, 0.0), 60) << scale;
    }
    // NaN draws on the zero line; infinity clamps to the top edge like any large value.
    EXPECT_EQ(RowOfValue(m, 114, std::nan("")), 60);
    EXPECT_EQ(RowOfValue(m, 114, INFINITY), 5);
    const GraphMetrics big(1.5);
    // At s = 1.5 half a G at scale 1 is 43 rows above centre 90.
    EXPECT_EQ(RowOfValue(big, AmplitudeFactor(1, big.plotHeight), 0.5), 90 - 43);
}

TEST(GraphGeometryTest, LabelsOfEachScale) {
    // Labels are padded to five characters. The top of scale n reads 0.5 x (n + 1) G and the
    // bottom its negative.
    EXPECT_EQ(LabelsOfScale(0).top, " 0.5G");
    EXPECT_EQ(LabelsOfScale(0).bottom, "-0.5G");
    EXPECT_EQ(LabelsOfScale(1).top, "   1G");
    EXPECT_EQ(LabelsOfScale(2).bottom, "-1.5G");
    EXPECT_EQ(LabelsOfScale(3).top, "   2G");
    EXPECT_EQ(LabelsOfScale(3).middle, "   0G");
    EXPECT_EQ(LabelsOfScale(7).top, "   1G");  // unknown index: as scale 1
}

TEST(GraphGeometryTest, TilesCoverTheWidthOnTheTileGrid) {
    const GraphMetrics m(1.0);
    // Tiles start at the client width and step left by 600 until the next step would pass the
    // picture's left edge: 655 gives 655 and 55, 1920 gives four tiles, and width 0 gives none.
    EXPECT_EQ(BackgroundTileLefts(m, 655), (std::vector<int>{655, 55}));
    EXPECT_EQ(BackgroundTileLefts(m, 1920), (std::vector<int>{1920, 1320, 720, 120}));
    EXPECT_TRUE(BackgroundTileLefts(m, 0).empty());
}

TEST(GraphGeometryTest, CursorColumnFollowsThePositionAcrossThePlot) {
    const GraphMetrics m(1.0);
    // With no frames there is no cursor column, only -1.
    EXPECT_EQ(CursorColumn(m, 655, 0, 0), -1);
    EXPECT_EQ(CursorColumn(m, 655, 0, 1800), 41);
    // For width 655 the column is plotLeft + cursor x 614 / frames. 614 is the plot width (655 - 1
    // - 41 = 613) plus one, so frame 900 of 1800 gives 41 + 307.
    EXPECT_EQ(CursorColumn(m, 655, 900, 1800), 41 + 307);
    EXPECT_EQ(CursorColumn(m, 655, 1799, 1800), 41 + 1799 * 614 / 1800);
}

TEST(GraphGeometryTest, ShortRecordingFitsLongOneScrollsWithTheCursor) {
    const GraphMetrics m(1.0);
    // 300 frames fit on 1000 px: 3.33 px per frame, starting at frame 0.
    const ScrollWindow fit = ComputeScrollWindow(m, 1000, 300, 150);
    EXPECT_TRUE(fit.fits);
    EXPECT_DOUBLE_EQ(fit.start, 0.0);
    EXPECT_DOUBLE_EQ(fit.step, 1000.0 / 300);

    for (int cursor : {0, 700, 1500, 2999}) {
        // At the least step of 1 px, 3000 frames show 1000 at a time. The window starts at cursor
        // x (1 - 1000 / 3000), so cursor 1500 shows frames 1000 to 1999.
        const ScrollWindow w = ComputeScrollWindow(m, 1000, 3000, cursor);
        EXPECT_FALSE(w.fits);
        EXPECT_DOUBLE_EQ(w.step, 1.0);
        EXPECT_DOUBLE_EQ(w.start, (1.0 - 1.0 / 3.0) * cursor);
        // The frame drawn under the cursor line is the cursor frame.
        const int column = CursorColumn(m, kWidth1000, cursor, 3000) - m.plotLeft;
        // Columns are integers, so the frame under the cursor line may be off by one.
        const int frameUnderCursor = static_cast<int>(column / w.step + w.start);
        EXPECT_NEAR(frameUnderCursor, cursor, 1) << cursor;
    }
    // At s = 2 the least step is 2 px: 1.5 px per frame scrolls.
    const GraphMetrics two(2.0);
    // 1500 px at step 2 shows 750 frames, so the start is (1 - 750 / 1000) x 500 = 125.
    const ScrollWindow w2 = ComputeScrollWindow(two, 1500, 1000, 500);
    EXPECT_FALSE(w2.fits);
    EXPECT_DOUBLE_EQ(w2.step, 2.0);
    EXPECT_DOUBLE_EQ(w2.start, 0.25 * 500);
}

TEST(CurveTraceTest, FlatRunPutsAVertexEverySeventhStepAndReachesTheRightEdge) {
    CurveTrace t;
    // On a flat run the vertices fall at x 0, 6 and 13; FinalStep adds the closing vertex at its
    // own x, here the right edge 100.
    t.Start(10);
    for (int x = 0; x < 20; ++x)
        t.Step(x, 10);
    t.FinalStep(100, 10);
    EXPECT_EQ(t.Vertices(), (std::vector<Vertex>{{0, 10}, {6, 10}, {13, 10}, {100, 10}}));
}

TEST(CurveTraceTest, ChangeAfterALongRunClosesTheRunFlat) {
    CurveTrace t;
    t.Start(0);
    for (int x = 0; x < 10; ++x)
        t.Step(x, 0);
    // After ten flat steps, a vertex at the run's last x (9) closes it before the jump to 20 at x
    // 10.
    t.Step(10, 20);
    EXPECT_EQ(t.Vertices(), (std::vector<Vertex>{{0, 0}, {6, 0}, {9, 0}, {10, 20}}));
}

TEST(CurveTraceTest, ChangeAfterAShortRunGoesStraightToTheNewValue) {
    CurveTrace t;
    t.Start(0);
    for (int x = 0; x < 3; ++x)
        t.Step(x, 0);
    // Three flat steps are too short for a closing vertex, so the trace goes straight from (0, 0)
    // to (3, 20).
    t.Step(3, 20);
    t.Step(4, -5);
    t.FinalStep(50, -5);
    EXPECT_EQ(t.Vertices(), (std::vector<Vertex>{{0, 0}, {3, 20}, {4, -5}, {50, -5}}));
}

// 250 frames on a 1000 px plot: 4 px per frame.
class GraphPlanTest : public ::testing::Test {
  protected:
    GraphPlanTest() : drive(250) {
        // With 4 px per frame, frame f sits at column 41 + 4 f.
        drive.SetAxis(30, 34, 1);         // X event at 30
        drive.SetAxis(50, 53, 2);         // Y event at 50 ...
        drive.SetEventCode(50, 51, 5);    // ... with a manual mark at the same frame
        drive.SetAxis(55, 65, 1);         // X from 55 ...
        drive.SetEventCode(60, 61, 7);    // ... hides the parking mark at 60
        drive.SetEventCode(100, 101, 6);  // emergency stop at 100
        // Two samples beyond any scale test the clamping at both band edges.
        drive.samples[120].g1 = 3.5;
        drive.samples[121].g1 = -3.5;
    }
    GraphPlan Plan(const EventDetectors& d, int cursor = 0) {
        // The client width comes first and the cursor frame last.
        return PlanCurves(metrics, {kWidth1000, 1, cursor}, drive.View(), d);
    }

    GraphMetrics metrics{1.0};
    DriveDataFixture drive;
};

TEST_F(GraphPlanTest, MarkersSitAtTheirFramesInDetectorOrder) {
    const GraphPlan plan = Plan(EventDetectors{});
    ASSERT_TRUE(plan.drawn);
    EXPECT_EQ(plan.plotWidth, 1000);
    // Each marker holds its column and its kind: X starts at 30 and again at 55, columns 161 and
    // 261.
    EXPECT_EQ(plan.markers[0], (std::vector<GraphMarker>{{41 + 120, 0}, {41 + 220, 0}}));
    EXPECT_EQ(plan.markers[1], (std::vector<GraphMarker>{{41 + 200, 2}}));
    // Unlike the event list, the graph marks both the Y event and the manual mark that start at
    // frame 50.
    EXPECT_EQ(plan.markers[3], (std::vector<GraphMarker>{{41 + 200, 5}}));
    EXPECT_EQ(plan.markers[4], (std::vector<GraphMarker>{{41 + 400, 6}}));
    EXPECT_TRUE(plan.markers[2].empty());
    EXPECT_TRUE(plan.markers[5].empty());  // the parking mark starts inside an X event
}

TEST_F(GraphPlanTest, CurvesSpanThePlotAndClampBeyondTheScale) {
    const GraphPlan plan = Plan(EventDetectors{});
    // Y is flat, so its curve has 2 + 250 / 7 = 37 points.
    for (int axis = 0; axis < 3; ++axis) {
        ASSERT_FALSE(plan.curves[axis].empty()) << axis;
        EXPECT_EQ(plan.curves[axis].front(), (GraphPoint{41, 60}));
        EXPECT_EQ(plan.curves[axis].back(), (GraphPoint{41 + 1000, 60}));
    }
    // Flat Y and Z: the start, every 7th step, the right edge.
    EXPECT_EQ(plan.curves[1].size(), 2u + 250 / 7);
    // X jumps to the top edge at frame 120 and the bottom edge at 121.
    const auto& x = plan.curves[0];
    // Frame 120 at 3.5 G clamps to row 5 at column 41 + 480, frame 121 to row 115 at 484, and
    // frame 122 returns to the zero line at 488.
    auto has = [&](GraphPoint p) { return std::find(x.begin(), x.end(), p) != x.end(); };
    EXPECT_TRUE(has({41 + 480, 5}));
    EXPECT_TRUE(has({41 + 484, 115}));
    EXPECT_TRUE(has({41 + 488, 60}));
    for (const GraphPoint& p : x) {
        EXPECT_GE(p.y, 5);
        EXPECT_LE(p.y, 115);
    }
}

TEST_F(GraphPlanTest, SwitchingADetectorOffHidesItsCurveAndMarkers) {
    EventDetectors d;
    d.SetSwitches(1, 0);
    const GraphPlan plan = Plan(d);
    // Curves are indexed by detectors 0 to 2, so switching detector 1 off empties the Y curve with
    // its markers, while the manual mark of detector 3 at column 241 stays.
    EXPECT_TRUE(plan.curves[1].empty());
    EXPECT_TRUE(plan.markers[1].empty());
    EXPECT_FALSE(plan.curves[0].empty());
    EXPECT_EQ(plan.markers[3], (std::vector<GraphMarker>{{41 + 200, 5}}));

    EventDetectors noStop;
    noStop.SetGraphSwitch(4, 0);
    // Markers follow the graph switch: with detector 4 off, the emergency stop at 100 is gone.
    EXPECT_TRUE(Plan(noStop).markers[4].empty());
}

TEST_F(GraphPlanTest, NothingToDrawWithoutDataOrWithTheCursorBeyondTheIndex) {
    // Cursor 250 is one past the last frame.
    EXPECT_FALSE(Plan(EventDetectors{}, 250).drawn);
    EXPECT_FALSE(Plan(EventDetectors{}, -1).drawn);
    EXPECT_FALSE(PlanCurves(metrics, {kWidth1000, 1, 0}, GSensorView{}, EventDetectors{}).drawn);
    // A client width of 30 leaves no plot at s = 1, since the plot starts at column 41.
    EXPECT_FALSE(PlanCurves(metrics, {30, 1, 0}, drive.View(), EventDetectors{}).drawn);
}

TEST(GraphPlanScrollTest, LongRecordingShowsTheFramesAroundTheCursor) {
    DriveDataFixture drive(3000);
    drive.SetAxis(500, 505, 1);    // before the window
    drive.SetAxis(1200, 1205, 1);  // inside it
    drive.SetAxis(2500, 2505, 1);  // after it
    const GraphMetrics m(1.0);
    const GraphPlan plan = PlanCurves(m, {kWidth1000, 1, 1500}, drive.View(), EventDetectors{});
    ASSERT_TRUE(plan.drawn);
    // Cursor 1500 of 3000 gives a start of (1 - 1000 / 3000) x 1500 = 1000. The event at 1200 is
    // therefore 200 px in, and those at 500 and 2500 fall outside.
    EXPECT_DOUBLE_EQ(plan.window.start, 1000.0);
    EXPECT_EQ(plan.markers[0], (std::vector<GraphMarker>{{41 + 200, 0}}));
    EXPECT_EQ(plan.curves[0].back(), (GraphPoint{41 + 1000, 60}));
}

TEST(GraphPlanScrollTest, MarkerLettersSitInRowsBelowThePlot) {
    const GraphMetrics m(1.0);
    // The origin is one column right of the marker line; the last argument moves it down, giving
    // rows 115, 116 and 120 for 0, 1 and 3.
    EXPECT_EQ(MarkerLetterOrigin(m, 1.0, 100, 0), (GraphPoint{101, 115}));
    EXPECT_EQ(MarkerLetterOrigin(m, 1.0, 100, 1), (GraphPoint{101, 116}));
    EXPECT_EQ(MarkerLetterOrigin(m, 1.0, 100, 3), (GraphPoint{101, 120}));
    const GraphMetrics big(1.5);
    // At s = 1.5 the last argument 3 gives row 180, the plot's height.
    EXPECT_EQ(MarkerLetterOrigin(big, 1.5, 100, 3), (GraphPoint{101, 180 - 7 + 7}));
}

}  // namespace
}  // namespace quorva
