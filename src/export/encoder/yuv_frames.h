// 4:2:0 pictures of the clip: frames from a pool of buffers (no allocation per frame),
// rectangles filled black or copied in, and a camera's picture brought to the size of its
// rectangle with the player's own shrink (libswscale only for other pixel formats or where a
// picture has to grow).
#pragma once

#include <memory>

#include "export/export_layout.h"
#include "player/core/plane_shrink.h"
#include "player/decoded_picture.h"

struct AVBufferPool;
struct SwsContext;

namespace quorva {

class YuvFramePool {
  public:
    YuvFramePool(int width, int height);
    ~YuvFramePool();
    YuvFramePool(const YuvFramePool&) = delete;
    YuvFramePool& operator=(const YuvFramePool&) = delete;
    // A writable 4:2:0 frame of the pool's size (contents undefined); null when out of memory.
    AvFramePtr Acquire();

  private:
    int width_;
    int height_;
    int strides_[3];
    size_t offsets_[3];
    AVBufferPool* pool_ = nullptr;
};

// Black (limited or full range) over a rectangle of a 4:2:0 frame.
void FillBlack(AVFrame& frame, const ClipRect& rect, bool fullRange);
// Copies a 4:2:0 picture of the rectangle's size into the rectangle.
void CopyInto(AVFrame& frame, const ClipRect& rect, const AVFrame& picture);

// Brings decoded pictures to one size as 4:2:0 planes.
class PictureFitter {
  public:
    PictureFitter() = default;
    ~PictureFitter();
    PictureFitter(const PictureFitter&) = delete;
    PictureFitter& operator=(const PictureFitter&) = delete;
    // The picture at width x height: the decoder's own planes when it has that size and is
    // 4:2:0 already (a new reference), else new planes; null on failure.
    AvFramePtr Fit(const AVFrame& picture, int width, int height);

  private:
    Shrinker420 shrinker_;
    SwsContext* sws_ = nullptr;
};

bool IsFourTwoZero(int pixelFormat);

}  // namespace quorva
