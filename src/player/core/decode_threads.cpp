/*
 * Uses one thread when width x height x rate is at most kOneThreadPixelRate, otherwise cores
 * clamped to 1..8. For example, 1920x1080 at 30 is 62,208,000, at most 62,668,800, so one thread.
 */
#include "player/core/decode_threads.h"

#include <algorithm>

namespace quorva {

int DecodeThreadsFor(int width, int height, double framesPerSecond, int cores) {
    const int machine = std::clamp(cores, 1, 8);
    if (width <= 0 || height <= 0 || !(framesPerSecond > 0.0)) return machine;
    const double rate = static_cast<double>(width) * height * framesPerSecond;
    return rate <= kOneThreadPixelRate ? 1 : machine;
}

}  // namespace quorva
