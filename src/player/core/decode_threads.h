// How many threads decode one movie. Frame threads cost CPU of their own (each keeps a copy
// of the decoder's state and waits on the others): a movie that one core decodes with room to
// spare, up to full HD at 30 frames a second, is decoded on one thread, and the two cameras'
// decoders then run side by side on two cores. Larger or faster movies take the machine's
// cores (at most 8).
#pragma once

namespace quorva {

// Pixels a second that one decoding thread is given (full HD, 1920 x 1088 coded, at 30).
constexpr double kOneThreadPixelRate = 1920.0 * 1088.0 * 30.0;

// The decoder's thread count for a movie of width x height at framesPerSecond (0 when not
// known) on a machine of `cores` cores.
int DecodeThreadsFor(int width, int height, double framesPerSecond, int cores);

}  // namespace quorva
