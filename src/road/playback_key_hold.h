// The playback keys pressed while a recording opens. A press cannot act before the
// recording is ready, so it is kept (the last press wins) and carried out once the recording
// is ready; it goes with the recording when another recording or source takes its place
// before that, or when the recording fails to open.
#pragma once

namespace quorva {

enum class HeldKey { kNone, kPlayPause, kStepBack, kStepForward };

class PlaybackKeyHold {
  public:
    // A key pressed while the recording opens. The last press wins; a play/pause pressed on
    // a held play/pause undoes it (the two would play and pause again).
    void Press(HeldKey key);
    // The recording was dropped: the press goes with it.
    void Drop() { held_ = HeldKey::kNone; }
    HeldKey Held() const { return held_; }
    // The recording is ready: the key to carry out, forgotten here.
    HeldKey Take();

  private:
    HeldKey held_ = HeldKey::kNone;
};

// What a held key does once the recording is ready, for a recording that is playing or not:
// play/pause toggles; a step first pauses a recording that plays by itself (continuous
// play), then shows the frame after (or before) the one on screen.
struct HeldKeySteps {
    bool togglePlay = false;
    int step = 0;  // -1, 0 or +1 frames
    friend bool operator==(const HeldKeySteps&, const HeldKeySteps&) = default;
};
HeldKeySteps StepsForHeldKey(HeldKey key, bool playing);

}  // namespace quorva
