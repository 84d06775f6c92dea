// Conversion of decoded pictures (any pixel format FFmpeg decodes, any size) to the 32-bit
// pixels of a VideoFrame at their own or any other size, with the colour matrix and range of
// each picture. A 4:2:0 picture is shrunk in its own planes (area average, our own vector
// loops; libswscale's area scaler where it grows) and then converted at the new size on the
// library's fast unscaled path; other formats are converted and resized in one pass. The contexts
// are kept while the sizes and the format stay the same.
#pragma once

#include <memory>

#include "player/core/plane_shrink.h"
#include "player/video_frame.h"

struct AVFrame;
struct SwsContext;

namespace quorva {

// The largest picture side the player converts.
constexpr int kMaxPictureSide = 16384;

class PictureConverter {
  public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // The picture in a frame from pool (rows aligned and padded as the converter needs),
    // scaled to width x height (0 x 0: its own size); null for an unusable picture.
    std::shared_ptr<VideoFrame> Convert(const AVFrame& picture, FramePool& pool, int width = 0,
                                        int height = 0);
    // Converts into rows of stride bytes at pixels, which must hold what FramePool gives a
    // picture of width x height (0 x 0: the picture's own size). False for an unusable
    // picture or size.
    bool ConvertInto(const AVFrame& picture, uint8_t* pixels, int stride, int width = 0,
                     int height = 0);

  private:
    // The 4:2:0 picture resized into scaled_; null on failure.
    const AVFrame* Shrink(const AVFrame& picture, int width, int height);

    struct ContextKey {
        int width = 0, height = 0, format = -1, toWidth = 0, toHeight = 0;
        bool operator==(const ContextKey&) const = default;
    };
    // A conversion to 32-bit pixels, kept with the colours set on it.
    struct Conversion {
        struct Colours {
            int matrix = -1;
            bool fullRange = false;
            bool operator==(const Colours&) const = default;
        };
        SwsContext* context = nullptr;
        ContextKey key;
        Colours colours;
        Conversion() = default;
        Conversion(const Conversion&) = delete;
        Conversion& operator=(const Conversion&) = delete;
        ~Conversion();
        // The context for these sizes and colours; null when the library refuses them.
        SwsContext* Ready(const ContextKey& want, int matrix, bool fullRange);
    };
    Conversion whole_;
    Conversion lastRow_;  // the last row of a 4:2:0 picture of odd height
    SwsContext* shrinkSws_ = nullptr;
    Shrinker420 shrinker_;
    AVFrame* scaled_ = nullptr;
};

}  // namespace quorva
