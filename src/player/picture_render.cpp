/*
 * Turns a decoded picture into output pixels. Its size is first worked out as shown, with width
 * and height swapped for quarter turns, and then mapped back to the size before the turn. It is
 * converted at that size, from planes already shrunk during decoding when their size matches
 * exactly. It is then turned upright by TurnPicture and stamped with the picture's position, media
 * time, key-frame flag and serial.
 */
#include "player/picture_render.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace quorva {

void AvFrameFree::operator()(AVFrame* frame) const {
    // av_frame_free takes the pointer's address, so it frees the frame through this local copy.
    av_frame_free(&frame);
}

namespace {
// Only 90 and 270 swap the sides; 0, 180 and any other value keep them.
bool Sideways(int rotation) {
    return rotation == 90 || rotation == 270;
}
}  // namespace

PlayerSize ShownSize(const DecodedPicture& picture) {
    if (!picture.frame) return {};
    const int w = picture.frame->width;
    const int h = picture.frame->height;
    return Sideways(picture.rotation) ? PlayerSize{h, w} : PlayerSize{w, h};
}

// A picture shown at 720x1280 with rotation 90 is decoded at 1280x720; with rotation 180 it stays
// 720x1280.
PlayerSize DecodedSizeFor(PlayerSize shown, int rotation) {
    return Sideways(rotation) ? PlayerSize{shown.height, shown.width} : shown;
}

FramePtr RenderPicture(const DecodedPicture& picture, PlayerSize size, PictureConverter& converter,
                       FramePool& pool) {
    if (!picture.frame) return nullptr;
    // A non-positive side means the shown size: a 1920x1080 frame with rotation 90 gives
    // 1080x1920.
    if (size.width <= 0 || size.height <= 0) size = ShownSize(picture);
    // Converted at the size before the turn.
    const PlayerSize before = DecodedSizeFor(size, picture.rotation);
    std::shared_ptr<VideoFrame> out;
    const AVFrame* shrunk = picture.shrunk ? picture.shrunk->frame.get() : nullptr;
    // Shrunk planes are used only when they match the pre-turn size exactly; otherwise the full
    // frame is scaled in the converter.
    if (shrunk && shrunk->width == before.width && shrunk->height == before.height) {
        // The planes of the picture at that size, with the picture's own colours.
        AVFrame planes = *shrunk;
        planes.format = picture.frame->format;
        planes.color_range = picture.frame->color_range;
        planes.colorspace = picture.frame->colorspace;
        // With no size given, Convert works at the planes' own size.
        out = converter.Convert(planes, pool);
    } else {
        out = converter.Convert(*picture.frame, pool, before.width, before.height);
    }
    if (!out) return nullptr;
    // Only the three quarter-turn values are turned; 0 or any other value is left as converted.
    if (picture.rotation == 90 || picture.rotation == 180 || picture.rotation == 270) {
        out = TurnPicture(*out, picture.rotation, pool);
        if (!out) return nullptr;
    }
    // The stamps go on the frame that is returned, after any turn.
    out->position = picture.position;
    out->mediaMs = picture.mediaMs;
    out->keyFrame = picture.keyFrame;
    out->serial = picture.serial;
    return out;
}

}  // namespace quorva
