// The stage of the recording road: where the current recording is on its way from chosen to
// playing. One value in place of the "opening" and "started" flags; every change of stage
// goes through NextRoadStage.
#pragma once

namespace quorva {

enum class RoadStage {
    kIdle,     // no recording is on its way (none chosen yet, or it was closed)
    kOpening,  // an open is scheduled, the movie opens or its drive data are read
    kLoading,  // playback was started and the drive data are loaded; a load that fails
               // stays here until the open times out
    kStarted,  // the recording is started: it plays, waits paused or stopped
    kEnded,    // the recording is over: its open ended without a start, or it was stopped
};

enum class RoadEvent {
    kOpen,         // an open is scheduled or the movie was accepted by the players
    kStart,        // playback starts (the data reader is done, or play after the open)
    kOpeningEnds,  // the opening is over: started, failed, timed out or given up
    kStop,         // the recording is stopped and released (the tick stops, a new open)
};

// The stage after the event. An event that does not concern the stage leaves it as it is.
RoadStage NextRoadStage(RoadStage stage, RoadEvent event);

// While opening or loading, the commands that need a recording wait.
constexpr bool IsOpening(RoadStage stage) {
    return stage == RoadStage::kOpening || stage == RoadStage::kLoading;
}
// Once loading or started, play and pause work on the recording.
constexpr bool IsStarted(RoadStage stage) {
    return stage == RoadStage::kLoading || stage == RoadStage::kStarted;
}

}  // namespace quorva
