/*
 * Computes the next road stage from the current stage and one event.
 */
#include "road/road_stage.h"

namespace quorva {

RoadStage NextRoadStage(RoadStage stage, RoadEvent event) {
    using S = RoadStage;
    // For example, kOpen while kStarted gives kLoading, and kStop while kLoading goes back to
    // kOpening.
    switch (event) {
        case RoadEvent::kOpen:
            return IsStarted(stage) ? S::kLoading : S::kOpening;
        case RoadEvent::kStart:
            return IsOpening(stage) ? S::kLoading : S::kStarted;
        case RoadEvent::kOpeningEnds:
            if (stage == S::kOpening) return S::kEnded;
            if (stage == S::kLoading) return S::kStarted;
            return stage;
        case RoadEvent::kStop:
            if (stage == S::kLoading) return S::kOpening;
            if (stage == S::kStarted) return S::kEnded;
            return stage;
    }
    // Reached only by an event value outside the enumerators.
    return stage;
}

}  // namespace quorva
