/*
 * Recycles picture buffers. Acquire hands out a frame of the asked size, reusing a freed one with
 * the same dimensions when there is one. The frame is wrapped in a shared_ptr whose deleter
 * returns it through Give, or deletes it when the pool itself is gone. Give keeps up to
 * kMaxFreeFrames spare frames. TurnPicture rotates a picture into a frame taken from the pool.
 */
#include "player/video_frame.h"

#include <cstring>
#include <iterator>

namespace quorva {

namespace {
constexpr size_t kMaxFreeFrames = 12;
}

std::shared_ptr<VideoFrame> FramePool::Acquire(int width, int height) {
    std::unique_ptr<VideoFrame> frame;
    {
        std::lock_guard lock(mutex_);
        // The frame given back last first: its memory is the likeliest to be in a cache.
        for (auto it = free_.rbegin(); it != free_.rend(); ++it) {
            if ((*it)->width == width && (*it)->height == height) {
                frame = std::move(*it);
                // std::next(it).base() is the forward iterator to the same element that it points
                // to.
                free_.erase(std::next(it).base());
                break;
            }
        }
    }
    if (!frame) {
        frame = std::make_unique<VideoFrame>();
        frame->width = width;
        frame->height = height;
        // Rounds width*4 up to a multiple of kRowAlignment. Width 1001 needs 4004 bytes, which an
        // alignment of 64 would raise to 4032.
        frame->stride = (width * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
        frame->pixels.resize(static_cast<size_t>(frame->stride) * height + kPicturePadding);
    }
    // A reused frame keeps its old pixels, so only the metadata is reset here.
    frame->position = 0;
    frame->mediaMs = 0.0;
    frame->keyFrame = false;
    frame->serial = 0;
    // weak_from_this is empty unless the pool is owned by a shared_ptr. In that case every frame
    // is deleted rather than given back.
    std::weak_ptr<FramePool> pool = weak_from_this();
    return std::shared_ptr<VideoFrame>(frame.release(), [pool](VideoFrame* f) {
        if (auto p = pool.lock())
            p->Give(f);
        else
            delete f;
    });
}

void FramePool::Give(VideoFrame* frame) {
    std::unique_ptr<VideoFrame> owned(frame);
    std::lock_guard lock(mutex_);
    // Past the limit, owned deletes the frame when it goes out of scope.
    if (free_.size() < kMaxFreeFrames) free_.push_back(std::move(owned));
}

std::shared_ptr<VideoFrame> TurnPicture(const VideoFrame& in, int degrees, FramePool& pool) {
    // Any other angle, 0 included, gives nullptr.
    if (degrees != 90 && degrees != 180 && degrees != 270) return nullptr;
    const int w = in.width;
    const int h = in.height;
    const bool sideways = degrees != 180;
    auto out = pool.Acquire(sideways ? h : w, sideways ? w : h);
    for (int y = 0; y < out->height; ++y) {
        uint8_t* row = out->pixels.data() + static_cast<size_t>(y) * out->stride;
        for (int x = 0; x < out->width; ++x) {
            // The source pixel that lands at (x, y).
            int sx = 0, sy = 0;
            if (degrees == 90) {
                // Clockwise quarter turn. For a 4 by 2 source, out is 2 by 4; out(0,0) takes
                // src(0,1) and out(1,0) takes src(0,0).
                sx = y;
                sy = h - 1 - x;
            } else if (degrees == 180) {
                sx = w - 1 - x;
                sy = h - 1 - y;
            } else {
                sx = w - 1 - y;
                sy = x;
            }
            std::memcpy(row + static_cast<size_t>(x) * 4, in.Row(sy) + static_cast<size_t>(sx) * 4,
                        4);
        }
    }
    // position, mediaMs and serial stay as Acquire reset them.
    out->keyFrame = in.keyFrame;
    return out;
}

}  // namespace quorva
