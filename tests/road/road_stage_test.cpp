#include "road/road_stage.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using S = RoadStage;
using E = RoadEvent;

// Every stage under every event.
TEST(RoadStageTest, EveryStageMovesOnByItsTable) {
    const struct {
        S from;
        E event;
        S to;
    } table[] = {
        {S::kIdle, E::kOpen, S::kOpening},
        {S::kIdle, E::kStart, S::kStarted},
        {S::kIdle, E::kOpeningEnds, S::kIdle},
        {S::kIdle, E::kStop, S::kIdle},
        {S::kOpening, E::kOpen, S::kOpening},
        {S::kOpening, E::kStart, S::kLoading},
        {S::kOpening, E::kOpeningEnds, S::kEnded},
        {S::kOpening, E::kStop, S::kOpening},  // the tick stops before the movie opens
        {S::kLoading, E::kOpen, S::kLoading},
        {S::kLoading, E::kStart, S::kLoading},
        {S::kLoading, E::kOpeningEnds, S::kStarted},
        {S::kLoading, E::kStop, S::kOpening},  // a load that failed waits for the time-out
        {S::kStarted, E::kOpen, S::kLoading},
        {S::kStarted, E::kStart, S::kStarted},
        {S::kStarted, E::kOpeningEnds, S::kStarted},
        {S::kStarted, E::kStop, S::kEnded},
        {S::kEnded, E::kOpen, S::kOpening},
        {S::kEnded, E::kStart, S::kStarted},
        {S::kEnded, E::kOpeningEnds, S::kEnded},
        {S::kEnded, E::kStop, S::kEnded},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(row.from) << " by " << static_cast<int>(row.event));
        EXPECT_EQ(NextRoadStage(row.from, row.event), row.to);
    }
}

// What the commands ask of a stage: whether a recording is opening, and whether it started.
TEST(RoadStageTest, OpeningAndStartedByStage) {
    const struct {
        S stage;
        bool opening;
        bool started;
    } table[] = {
        {S::kIdle, false, false},   {S::kOpening, true, false}, {S::kLoading, true, true},
        {S::kStarted, false, true}, {S::kEnded, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(static_cast<int>(row.stage));
        EXPECT_EQ(IsOpening(row.stage), row.opening);
        EXPECT_EQ(IsStarted(row.stage), row.started);
    }
}

}  // namespace
}  // namespace quorva
