/*
 * Keeps the last playback key pressed while a recording opens, hands it out once through Take, and
 * maps it to a play toggle or a one-frame step.
 */
#include "road/playback_key_hold.h"

namespace quorva {

void PlaybackKeyHold::Press(HeldKey key) {
    // A second play/pause clears the held one, since together they would play and pause again.
    if (key == HeldKey::kPlayPause && held_ == HeldKey::kPlayPause)
        held_ = HeldKey::kNone;
    else
        held_ = key;
}

HeldKey PlaybackKeyHold::Take() {
    const HeldKey key = held_;
    held_ = HeldKey::kNone;
    return key;
}

HeldKeySteps StepsForHeldKey(HeldKey key, bool playing) {
    switch (key) {
        case HeldKey::kPlayPause:
            return {true, 0};
        case HeldKey::kStepBack:
            return {playing, -1};
        case HeldKey::kStepForward:
            return {playing, 1};
        case HeldKey::kNone:
            break;
    }
    return {};
}

}  // namespace quorva
