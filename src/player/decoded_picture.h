// A decoded picture as the decoder gave it (its own planes, held by reference, not yet
// converted), with its position number and media time. The presenter converts only the
// pictures it shows, at the size they are shown; a read-back converts at the native size.
#pragma once

#include <cstdint>
#include <memory>

struct AVFrame;

namespace quorva {

struct AvFrameFree {
    void operator()(AVFrame* frame) const;
};
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;

// The picture's Y, U and V planes (4:2:0) shrunk to the size it is shown at (before any
// turn) while the decoder wrote it, a band of rows at a time: the presenter then only
// converts its colours.
struct ShrunkPlanes {
    AvFramePtr frame;
};

struct DecodedPicture {
    AvFramePtr frame;                            // a reference to the decoder's picture
    std::shared_ptr<const ShrunkPlanes> shrunk;  // null when it was not shrunk on the way
    int64_t position = 0;                        // position number (frame index from 0)
    double mediaMs = 0.0;                        // where the frame starts
    bool keyFrame = false;
    uint64_t serial = 0;  // seek generation the frame was decoded for
    int rotation = 0;     // clockwise degrees it is turned to be shown
};

using DecodedPtr = std::shared_ptr<const DecodedPicture>;

}  // namespace quorva
