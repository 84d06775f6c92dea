/*
 * Builds and fills the 4:2:0 planar frames the export encoder writes. YuvFramePool works out a
 * 64-aligned stride per plane and lays the three planes end to end in one pooled buffer, so
 * Acquire only takes a buffer from the pool and points data and linesize into it. FillBlack and
 * CopyInto write rectangles into such frames and halve the rectangle for the two chroma planes.
 * PictureFitter brings a decoded picture to a target size in one of three ways: a new reference
 * when the picture already fits, Shrinker420 for a 4:2:0 shrink, or a swscale context that is
 * cached between calls and freed in its destructor.
 */
#include "export/encoder/yuv_frames.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace quorva {

namespace {

constexpr int kAlign = 64;

int Aligned(int v) {
    // Rounds up to a multiple of 64. For example, 1920 stays 1920, 961 becomes 1024, and 0 stays
    // 0.
    return (v + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

bool IsFourTwoZero(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

YuvFramePool::YuvFramePool(int width, int height) : width_(width), height_(height) {
    strides_[0] = Aligned(width);
    // Chroma is half the width, rounded up. An odd width of 1281 gives 641 chroma samples and a
    // stride of 704.
    strides_[1] = strides_[2] = Aligned((width + 1) / 2);
    const size_t luma = static_cast<size_t>(strides_[0]) * height;
    // Chroma rows are half the height, rounded up, so 721 rows give 361.
    const size_t chroma = static_cast<size_t>(strides_[1]) * ((height + 1) / 2);
    offsets_[0] = 0;
    // For 1920x1080 the luma takes 1920*1080 = 2073600 bytes and each chroma plane takes 960*540 =
    // 518400 bytes, so the offsets are 0, 2073600 and 2592000.
    offsets_[1] = luma;
    offsets_[2] = luma + chroma;
    // Room past the end for vector loops that read or write whole blocks.
    pool_ = av_buffer_pool_init(luma + 2 * chroma + kAlign, nullptr);
}

YuvFramePool::~YuvFramePool() {
    // FFmpeg frees the pool itself only once every buffer taken from it has been unreferenced, so
    // frames acquired earlier may outlive this object.
    av_buffer_pool_uninit(&pool_);
}

AvFramePtr YuvFramePool::Acquire() {
    // pool_ stays null when av_buffer_pool_init failed, and every Acquire then reports null.
    if (!pool_) return nullptr;
    AvFramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->buf[0] = av_buffer_pool_get(pool_);
    if (!frame->buf[0]) return nullptr;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width_;
    frame->height = height_;
    for (int p = 0; p < 3; ++p) {
        // All three planes point into the one reference in buf[0]. Unreferencing the frame
        // therefore hands that single buffer back to the pool.
        frame->data[p] = frame->buf[0]->data + offsets_[p];
        frame->linesize[p] = strides_[p];
    }
    return frame;
}

void FillBlack(AVFrame& frame, const ClipRect& rect, bool fullRange) {
    if (rect.Empty()) return;
    // Black luma is 16 in limited range and 0 in full range. Chroma 128 is neutral in both.
    const uint8_t y = fullRange ? 0 : 16;
    for (int r = 0; r < rect.height; ++r)
        std::memset(frame.data[0] + static_cast<size_t>(rect.y + r) * frame.linesize[0] + rect.x, y,
                    static_cast<size_t>(rect.width));
    // Chroma rows and columns start at y/2 and x/2, which assumes an even rectangle corner. The
    // rows and widths round up, the same way the pool's plane sizes do.
    for (int p = 1; p < 3; ++p)
        for (int r = 0; r < (rect.height + 1) / 2; ++r)
            std::memset(frame.data[p] + static_cast<size_t>(rect.y / 2 + r) * frame.linesize[p] +
                            rect.x / 2,
                        128, static_cast<size_t>((rect.width + 1) / 2));
}

void CopyInto(AVFrame& frame, const ClipRect& rect, const AVFrame& picture) {
    // The copy is clamped to the picture, so a smaller picture fills only the top-left part of the
    // rectangle and the rest keeps its earlier contents.
    const int w = std::min(rect.width, picture.width);
    const int h = std::min(rect.height, picture.height);
    for (int r = 0; r < h; ++r)
        std::memcpy(frame.data[0] + static_cast<size_t>(rect.y + r) * frame.linesize[0] + rect.x,
                    picture.data[0] + static_cast<size_t>(r) * picture.linesize[0],
                    static_cast<size_t>(w));
    for (int p = 1; p < 3; ++p)
        for (int r = 0; r < (h + 1) / 2; ++r)
            std::memcpy(frame.data[p] + static_cast<size_t>(rect.y / 2 + r) * frame.linesize[p] +
                            rect.x / 2,
                        picture.data[p] + static_cast<size_t>(r) * picture.linesize[p],
                        static_cast<size_t>((w + 1) / 2));
}

PictureFitter::~PictureFitter() {
    sws_freeContext(sws_);
}

AvFramePtr PictureFitter::Fit(const AVFrame& picture, int width, int height) {
    // A zero or negative size on either side gives null, before any allocation.
    if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0) return nullptr;
    const bool planar = IsFourTwoZero(picture.format);
    // This covers both 4:2:0 formats, the limited-range one and the JPEG full-range one. The
    // result shares the decoder's buffers and copies no pixels.
    if (planar && picture.width == width && picture.height == height) {
        AvFramePtr ref(av_frame_alloc());
        if (!ref || av_frame_ref(ref.get(), &picture) < 0) return nullptr;
        return ref;
    }
    AvFramePtr out(av_frame_alloc());
    if (!out) return nullptr;
    out->format = AV_PIX_FMT_YUV420P;
    out->width = width;
    out->height = height;
    if (av_frame_get_buffer(out.get(), kAlign) < 0) return nullptr;
    // Range and colorspace are carried over so the encoder keeps the source's black level, even
    // when the JPEG format is turned into plain YUV420P.
    out->color_range = picture.color_range;
    out->colorspace = picture.colorspace;
    // The shrinker is used only when the picture shrinks or keeps its size in both directions.
    // When Shrink returns false, control falls through to swscale.
    if (planar && width <= picture.width && height <= picture.height) {
        if (shrinker_.Shrink(picture.data, picture.linesize, picture.width, picture.height,
                             out->data, out->linesize, width, height))
            return out;
    }
    // sws_getCachedContext reuses sws_ while the sizes and formats match those of the last call;
    // otherwise it replaces the context. SWS_AREA averages the source pixels.
    sws_ = sws_getCachedContext(sws_, picture.width, picture.height,
                                static_cast<AVPixelFormat>(picture.format), width, height,
                                AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
    if (!sws_) return nullptr;
    // sws_scale returns the number of output rows it wrote. Any count other than the full target
    // height counts as a failure.
    if (sws_scale(sws_, picture.data, picture.linesize, 0, picture.height, out->data,
                  out->linesize) != height)
        return nullptr;
    return out;
}

}  // namespace quorva
