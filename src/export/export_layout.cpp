/*
 * Works out the clip's size and each camera's rectangle from the two cameras' picture sizes and
 * the export settings. Small helpers round values down to even and check sizes against the range 2
 * to kMaxClipSide. PlanClipGeometry then branches on the layout. A single camera takes its own
 * even size. Picture-in-picture takes the full camera's size and puts a quarter-width inset, with
 * a margin, in the chosen corner. Side by side splits the main camera's width into two halves,
 * centres each picture in its half, and sets background when black would be left showing. An
 * unusable size, or a layout that needs a missing sub camera, gives nullopt.
 */
#include "export/export_layout.h"

#include <algorithm>
#include <cmath>

namespace quorva {

namespace {

int Even(int v) {
    // Clears the lowest bit, rounding a positive value down: 1081 becomes 1080.
    return v & ~1;
}

// The height of a picture shown `width` wide, even, at least 2.
int HeightFor(int width, int pictureWidth, int pictureHeight) {
    // For example, an inset 480 wide showing a 1920x1080 picture is 480*1080/1920 = 270 high. For
    // a 640x480 picture it is 360 high.
    const double h = static_cast<double>(width) * pictureHeight / pictureWidth;
    return std::max(2, Even(static_cast<int>(std::lround(h))));
}

bool Usable(int w, int h) {
    return w >= 2 && h >= 2 && w <= kMaxClipSide && h <= kMaxClipSide;
}

}  // namespace

std::optional<ClipGeometry> PlanClipGeometry(const ExportSettings& settings, int mainWidth,
                                             int mainHeight, int subWidth, int subHeight) {
    // A sub size of 0 x 0, or any non-positive side, means there is no sub camera.
    const bool haveSub = subWidth > 0 && subHeight > 0;
    if (!Usable(mainWidth, mainHeight) || (haveSub && !Usable(subWidth, subHeight)))
        return std::nullopt;
    ClipGeometry g;
    switch (settings.layout) {
        case ExportLayout::kMainOnly:
        case ExportLayout::kSubOnly: {
            const bool sub = settings.layout == ExportLayout::kSubOnly;
            if (sub && !haveSub) return std::nullopt;
            g.width = Even(sub ? subWidth : mainWidth);
            g.height = Even(sub ? subHeight : mainHeight);
            (sub ? g.sub : g.main) = ClipRect{0, 0, g.width, g.height};
            return g;
        }
        case ExportLayout::kPictureInPicture: {
            if (!haveSub) return std::nullopt;
            const bool subFull = settings.swap;
            const int fullW = subFull ? subWidth : mainWidth;
            const int fullH = subFull ? subHeight : mainHeight;
            const int insetPicW = subFull ? mainWidth : subWidth;
            const int insetPicH = subFull ? mainHeight : subHeight;
            g.width = Even(fullW);
            g.height = Even(fullH);
            // For a clip 1920 wide the inset is 480 wide. The lower bound of 2 keeps very narrow
            // clips usable.
            const int w = std::max(2, Even(g.width / 4));
            // The height is capped at the clip's height, so a tall inset picture is squashed
            // rather than allowed to overflow.
            const int h = std::min(HeightFor(w, insetPicW, insetPicH), g.height);
            // For a width of 1920 the margin is 30 pixels: 1920/64 = 30, which is already even.
            const int margin = Even(std::max(2, g.width / 64));
            const bool right = settings.corner == InsetCorner::kTopRight ||
                               settings.corner == InsetCorner::kBottomRight;
            const bool bottom = settings.corner == InsetCorner::kBottomLeft ||
                                settings.corner == InsetCorner::kBottomRight;
            // For 1920 wide, top right gives x = 1920-480-30 = 1410 and top left gives x = 30. The
            // max and min keep the inset inside the clip when the margin does not fit.
            const int x = right ? std::max(0, g.width - w - margin) : std::min(margin, g.width - w);
            const int y =
                bottom ? std::max(0, g.height - h - margin) : std::min(margin, g.height - h);
            const ClipRect full{0, 0, g.width, g.height};
            const ClipRect inset{Even(x), Even(y), w, h};
            g.main = subFull ? inset : full;
            g.sub = subFull ? full : inset;
            // The inset camera is drawn second, so it appears above the full-frame camera.
            g.subOnTop = !subFull;
            // The overlay moves to the right only when the inset takes the bottom-left corner.
            g.overlayRight = bottom && !right;
            return g;
        }
        case ExportLayout::kSideBySide: {
            if (!haveSub) return std::nullopt;
            g.width = Even(mainWidth);
            // The width must be at least 4 so that each half is at least 2 wide.
            if (g.width < 4) return std::nullopt;
            const int half = Even(g.width / 2);
            // A picture is never widened beyond its own even width. A narrower picture is centred
            // in its half instead.
            const int mw = std::min(half, Even(mainWidth));
            const int sw = std::min(half, Even(subWidth));
            const int mh = HeightFor(mw, mainWidth, mainHeight);
            const int sh = HeightFor(sw, subWidth, subHeight);
            // For main 1920x1080 and sub 1280x720: width 1920, half 960, both pictures 960 wide
            // and 540 high. The height is 540 and background is false.
            g.height = std::max(mh, sh);
            if (!Usable(g.width, g.height)) return std::nullopt;
            const int leftX = 0;
            // With an odd half the right area starts past the middle. For example, an even width
            // of 1922 gives half = 960 and rightX = 962.
            const int rightX = g.width - half;
            const bool subLeft = settings.swap;
            const auto place = [&](int w, int h, int areaX) {
                return ClipRect{Even(areaX + (half - w) / 2), Even((g.height - h) / 2), w, h};
            };
            g.main = place(mw, mh, subLeft ? rightX : leftX);
            g.sub = place(sw, sh, subLeft ? leftX : rightX);
            // Black is needed whenever either picture leaves part of its half uncovered, or their
            // heights differ.
            g.background = !(mw == half && sw == half && mh == sh);
            return g;
        }
    }
    // Reached only for a layout value outside the enumerators.
    return std::nullopt;
}

}  // namespace quorva
