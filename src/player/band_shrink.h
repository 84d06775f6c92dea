// Shrinking pictures while the decoder writes them. The H.264 decoder, running on one thread,
// hands over each band of rows as soon as it is final (decoded and deblocked); the band is
// then still in the core's cache, and shrinking it there costs a fraction of reading the
// whole picture back from memory later. The result is kept with the picture's buffer and
// handed on with the decoded frame, but only when every row went through in order, the frame
// is the picture whose bands were shrunk, and the decoder concealed no errors in it (that
// changes rows after their band); otherwise the presenter shrinks the whole picture as
// before. Either way the planes are the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "player/core/plane_shrink.h"
#include "player/core/player_geometry.h"
#include "player/decoded_picture.h"

struct AVCodecContext;
struct AVFrame;

namespace quorva {

class BandShrink {
  public:
    // The size (before any turn) a decoded picture of this size is to be shown at; a size
    // that is not smaller, or 0 x 0, leaves it whole.
    using TargetSize = std::function<PlayerSize(PlayerSize decoded)>;

    BandShrink() = default;
    ~BandShrink() { Detach(); }
    BandShrink(const BandShrink&) = delete;
    BandShrink& operator=(const BandShrink&) = delete;

    // Installs itself on an opened decoder where the decoder hands over finished rows in
    // order: H.264 decoded on one thread. False (and nothing installed) elsewhere.
    bool Attach(AVCodecContext* decoder, TargetSize target);
    // Takes itself off the decoder (before the decoder is freed) and drops what was kept.
    void Detach();
    // Off while the frames decoded are not shown (those before the one a seek looks for);
    // switching drops what was kept.
    void SetEnabled(bool on);
    // Drops what was kept (the decoder was flushed).
    void Reset();
    // The planes of this decoded frame, shrunk as it was decoded; null unless all of it went
    // through.
    std::shared_ptr<const ShrunkPlanes> Take(const AVFrame& decoded);

  private:
    struct Kept {
        const uint8_t* key = nullptr;  // the picture's buffer
        int64_t pts = 0;
        PlayerSize size;
        std::shared_ptr<ShrunkPlanes> planes;
    };

    static void OnBand(AVCodecContext* decoder, const AVFrame* src, int offset[], int y, int type,
                       int height);
    void Begin(const AVFrame& src, PlayerSize size, int type);
    void Band(const AVFrame& src, int y, int height);

    AVCodecContext* decoder_ = nullptr;
    TargetSize target_;
    bool enabled_ = false;
    // The picture being decoded.
    const uint8_t* key_ = nullptr;  // null: none is being shrunk
    int64_t pts_ = 0;
    PlayerSize size_;
    std::shared_ptr<ShrunkPlanes> planes_;
    Shrinker420 shrinker_;
    std::vector<Kept> kept_;  // shrunk, waiting to come out of the decoder
};

}  // namespace quorva
