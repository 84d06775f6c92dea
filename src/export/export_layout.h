// Where the cameras stand in the clip: the clip's size and each camera's rectangle, for the
// layouts picture-in-picture (one camera full, the other an inset of a quarter of the width
// in a corner), side by side, and one camera alone. Every size and corner is even, as 4:2:0
// pictures need; pictures are never enlarged beyond their own size side by side.
#pragma once

#include <optional>

#include "export/export_settings.h"

namespace quorva {

struct ClipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

struct ClipGeometry {
    int width = 0;
    int height = 0;
    std::optional<ClipRect> main;  // absent when the camera is not shown
    std::optional<ClipRect> sub;
    bool subOnTop = true;       // the sub camera is drawn after the main camera
    bool background = false;    // parts of the clip no camera covers (filled black)
    bool overlayRight = false;  // the overlay stands at the bottom right (the inset is bottom left)
};

constexpr int kMaxClipSide = 8192;

// The geometry for the cameras' own picture sizes (sub 0 x 0: none). Empty when a size is
// unusable.
std::optional<ClipGeometry> PlanClipGeometry(const ExportSettings& settings, int mainWidth,
                                             int mainHeight, int subWidth, int subHeight);

}  // namespace quorva
