#include "player/band_shrink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cstddef>

namespace quorva {

namespace {

// Pictures waiting to come out of the decoder (its reorder depth is at most 16).
constexpr size_t kMostKept = 24;
constexpr int kFramePicture = 3;  // the band type of a whole frame (not a field)

bool FourTwoZero(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

}  // namespace

void BandShrink::Detach() {
    if (decoder_ && decoder_->opaque == this) {
        decoder_->draw_horiz_band = nullptr;
        decoder_->opaque = nullptr;
    }
    decoder_ = nullptr;
    enabled_ = false;
    Reset();
}

bool BandShrink::Attach(AVCodecContext* decoder, TargetSize target) {
    Detach();
    if (!decoder || !target || decoder->codec_id != AV_CODEC_ID_H264 ||
        decoder->active_thread_type != 0 || decoder->opaque != nullptr)
        return false;
    decoder_ = decoder;
    target_ = std::move(target);
    decoder->opaque = this;
    decoder->draw_horiz_band = &BandShrink::OnBand;
    enabled_ = true;
    return true;
}

void BandShrink::SetEnabled(bool on) {
    enabled_ = on && decoder_ != nullptr;
    Reset();
}

void BandShrink::Reset() {
    key_ = nullptr;
    planes_.reset();
    kept_.clear();
}

void BandShrink::OnBand(AVCodecContext* decoder, const AVFrame* src, int*, int y, int type,
                        int height) {
    auto* self = static_cast<BandShrink*>(decoder->opaque);
    if (!self || !src || !self->enabled_) return;
    if (y == 0) self->Begin(*src, {decoder->width, decoder->height}, type);
    self->Band(*src, y, height);
}

void BandShrink::Begin(const AVFrame& src, PlayerSize size, int type) {
    key_ = nullptr;
    planes_.reset();
    // The buffer is the decoder's again: what was kept of it is another picture's.
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&](const Kept& k) { return k.key == src.data[0]; }),
                kept_.end());
    if (type != kFramePicture || !FourTwoZero(src.format) || !src.data[0] || !src.data[1] ||
        !src.data[2] || size.width < 1 || size.height < 1 || src.linesize[0] < size.width ||
        src.linesize[1] < (size.width + 1) / 2 || src.linesize[2] < (size.width + 1) / 2 ||
        src.pts == AV_NOPTS_VALUE)
        return;
    const PlayerSize want = target_(size);
    if (want.width < 1 || want.height < 1 || want.width > size.width || want.height > size.height ||
        want == size)
        return;
    AvFramePtr frame(av_frame_alloc());
    if (!frame) return;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = want.width;
    frame->height = want.height;
    // Rows aligned and padded for the colour converter's block reads.
    if (av_frame_get_buffer(frame.get(), 64) < 0) return;
    if (!shrinker_.Start(size.width, size.height, frame->data, frame->linesize, want.width,
                         want.height))
        return;
    planes_ = std::make_shared<ShrunkPlanes>();
    planes_->frame = std::move(frame);
    key_ = src.data[0];
    pts_ = src.pts;
    size_ = size;
}

void BandShrink::Band(const AVFrame& src, int y, int height) {
    if (!key_ || src.data[0] != key_) return;
    // Bands come in order, each starting where the last one ended.
    const int rows = std::min(height, size_.height - y);
    if (y != shrinker_.NextRow() || rows <= 0 ||
        !shrinker_.RowsReady(src.data, src.linesize, y + rows)) {
        key_ = nullptr;
        planes_.reset();
        return;
    }
    if (!shrinker_.Done()) return;
    kept_.push_back({key_, pts_, size_, std::move(planes_)});
    if (kept_.size() > kMostKept) kept_.erase(kept_.begin());
    key_ = nullptr;
}

std::shared_ptr<const ShrunkPlanes> BandShrink::Take(const AVFrame& decoded) {
    const auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
        return k.key == decoded.data[0] && k.pts == decoded.pts;
    });
    if (it == kept_.end()) return nullptr;
    std::shared_ptr<const ShrunkPlanes> planes = std::move(it->planes);
    const PlayerSize size = it->size;
    kept_.erase(it);
    // Concealed errors change rows after their band was shrunk; a frame cut at its top or
    // left starts elsewhere in the buffer (and so would not have matched).
    if (decoded.decode_error_flags != 0 || (decoded.flags & AV_FRAME_FLAG_CORRUPT) ||
        decoded.width != size.width || decoded.height != size.height)
        return nullptr;
    return planes;
}

}  // namespace quorva
