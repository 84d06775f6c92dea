#include "player/picture_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace quorva {

namespace {

// Full-range "J" formats are the plain formats with the full range flag.
AVPixelFormat PlainFormat(AVPixelFormat f, bool* fullRange) {
    switch (f) {
        case AV_PIX_FMT_YUVJ420P:
            *fullRange = true;
            return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P:
            *fullRange = true;
            return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P:
            *fullRange = true;
            return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P:
            *fullRange = true;
            return AV_PIX_FMT_YUV440P;
        default:
            return f;
    }
}

}  // namespace

PictureConverter::~PictureConverter() {
    sws_freeContext(shrinkSws_);
    av_frame_free(&scaled_);
}

const AVFrame* PictureConverter::Shrink(const AVFrame& picture, int width, int height) {
    if (!scaled_ || scaled_->width != width || scaled_->height != height) {
        av_frame_free(&scaled_);
        scaled_ = av_frame_alloc();
        if (!scaled_) return nullptr;
        scaled_->format = AV_PIX_FMT_YUV420P;
        scaled_->width = width;
        scaled_->height = height;
        // Rows aligned and padded for the converters' block writes and reads.
        if (av_frame_get_buffer(scaled_, 64) < 0) {
            av_frame_free(&scaled_);
            return nullptr;
        }
    }
    // Growing, or rows stored bottom up: the library's area scaler.
    const bool shrunk =
        width <= picture.width && height <= picture.height &&
        shrinker_.Shrink(picture.data, picture.linesize, picture.width, picture.height,
                         scaled_->data, scaled_->linesize, width, height);
    if (!shrunk) {
        shrinkSws_ = sws_getCachedContext(shrinkSws_, picture.width, picture.height,
                                          AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_YUV420P,
                                          SWS_AREA, nullptr, nullptr, nullptr);
        if (!shrinkSws_) return nullptr;
        if (sws_scale(shrinkSws_, picture.data, picture.linesize, 0, picture.height, scaled_->data,
                      scaled_->linesize) != height)
            return nullptr;
    }
    // The same colours: only the size changed.
    scaled_->color_range = picture.color_range;
    scaled_->colorspace = picture.colorspace;
    return scaled_;
}

bool PictureConverter::ConvertInto(const AVFrame& picture, uint8_t* pixels, int stride, int width,
                                   int height) {
    const int w = picture.width;
    const int h = picture.height;
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || !pixels) return false;
    if (width <= 0 || height <= 0) {
        width = w;
        height = h;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) return false;
    bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat src = PlainFormat(static_cast<AVPixelFormat>(picture.format), &fullRange);
    if ((width != w || height != h) && src == AV_PIX_FMT_YUV420P) {
        const AVFrame* shrunk = Shrink(picture, width, height);
        if (!shrunk) return false;
        AVFrame copy = *shrunk;  // the colours of the picture, the planes of the shrunk one
        copy.format = picture.format;
        return ConvertInto(copy, pixels, stride);
    }
    const int matrix = picture.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    if (src == AV_PIX_FMT_YUV420P && width == w && height == h && h >= 3 && h % 2 == 1) {
        // The library's fast conversion takes pictures of even height only (an odd one goes
        // through its scaler, ten times slower): all rows but the last, then the last alone.
        SwsContext* most = whole_.Ready({w, h - 1, src, w, h - 1}, matrix, fullRange);
        SwsContext* last = lastRow_.Ready({w, 1, src, w, 1}, matrix, fullRange);
        if (!most || !last ||
            sws_scale(most, picture.data, picture.linesize, 0, h - 1, dst, dstStride) != h - 1)
            return false;
        const int chromaRow = (h - 1) / 2;
        const uint8_t* lastSrc[4] = {picture.data[0] + (h - 1) * picture.linesize[0],
                                     picture.data[1] + chromaRow * picture.linesize[1],
                                     picture.data[2] + chromaRow * picture.linesize[2], nullptr};
        uint8_t* lastDst[4] = {pixels + static_cast<ptrdiff_t>(h - 1) * stride, nullptr, nullptr,
                               nullptr};
        return sws_scale(last, lastSrc, picture.linesize, 0, 1, lastDst, dstStride) == 1;
    }
    SwsContext* context = whole_.Ready({w, h, src, width, height}, matrix, fullRange);
    return context &&
           sws_scale(context, picture.data, picture.linesize, 0, h, dst, dstStride) == height;
}

SwsContext* PictureConverter::Conversion::Ready(const ContextKey& want, int matrix,
                                                bool fullRange) {
    // Kept while the sizes and the format stay the same. (The library's own cache compares
    // the flags too, which it changes itself for odd widths: it would make a new context for
    // every picture, possibly at the old one's address, and the colours set on the old one
    // would be lost.)
    if (!context || !(want == key)) {
        sws_freeContext(context);
        context = sws_getContext(want.width, want.height, static_cast<AVPixelFormat>(want.format),
                                 want.toWidth, want.toHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);
        key = want;
        colours = {};
    }
    if (!context) return nullptr;
    const Colours now{matrix, fullRange};
    if (!(now == colours)) {
        sws_setColorspaceDetails(context, sws_getCoefficients(matrix), fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        colours = now;
    }
    return context;
}

PictureConverter::Conversion::~Conversion() {
    sws_freeContext(context);
}

std::shared_ptr<VideoFrame> PictureConverter::Convert(const AVFrame& picture, FramePool& pool,
                                                      int width, int height) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide)
        return nullptr;
    if (width <= 0 || height <= 0) {
        width = picture.width;
        height = picture.height;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) return nullptr;
    // The pool's buffers have the row alignment and the padding the converter writes into.
    auto out = pool.Acquire(width, height);
    if (!ConvertInto(picture, out->pixels.data(), out->stride, width, height)) return nullptr;
    return out;
}

}  // namespace quorva
