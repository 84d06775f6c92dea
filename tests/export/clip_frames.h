// The pictures of an exported clip, decoded with libavcodec, for reading their stamps and
// comparing their pixels.
#pragma once

#include <string>
#include <vector>

#include "player/decoded_picture.h"

namespace quorva::testing {

struct ClipFrames {
    std::vector<AvFramePtr> frames;  // 4:2:0, in presentation order
    std::string error;
};
ClipFrames DecodeClip(const std::string& path);

}  // namespace quorva::testing
