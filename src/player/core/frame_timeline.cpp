/*
 * Maps frame positions to media times, either by a constant frame length or by a list of start
 * times in ascending order, which PositionAt's binary search needs. Constant and Listed build the
 * two kinds, and the lookups clamp positions to frames that exist.
 */
#include "player/core/frame_timeline.h"

#include <algorithm>

#include "player/core/position_numbers.h"

namespace quorva {

namespace {
// A start this close to a time counts as reached (rounding of the time conversions).
constexpr double kReachedMs = 1e-6;
}  // namespace

FrameTimeline FrameTimeline::Constant(int64_t frames, double frameMs) {
    FrameTimeline t;
    t.frames_ = std::max<int64_t>(frames, 0);
    t.frameMs_ = frameMs;
    t.endMs_ = static_cast<double>(t.frames_) * frameMs;
    return t;
}

FrameTimeline FrameTimeline::Listed(std::vector<double> startsMs, double endMs) {
    FrameTimeline t;
    t.frames_ = static_cast<int64_t>(startsMs.size());
    if (startsMs.empty()) return t;
    // The end is at least the last start. frameMs_ is the mean frame length: starts {0,40,80}
    // ending at 120 give 40.
    t.endMs_ = std::max(endMs, startsMs.back());
    t.frameMs_ = t.endMs_ / static_cast<double>(startsMs.size());
    t.starts_ = std::move(startsMs);
    return t;
}

double FrameTimeline::StartMs(int64_t position) const {
    if (IsConstant()) return MsOfPosition(position, frameMs_);
    if (starts_.empty()) return 0.0;
    return starts_[static_cast<size_t>(std::clamp<int64_t>(position, 0, frames_ - 1))];
}

int64_t FrameTimeline::PositionAt(double mediaMs) const {
    if (IsConstant()) return PositionAtMs(mediaMs, frameMs_);
    // The search gets a small epsilon for rounding. With starts {0,40,80}, 40 gives index 2, so
    // position 1; -5 gives index 0, and the result is clamped up from -1 to 0.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), mediaMs + kReachedMs);
    return std::max<int64_t>(after - starts_.begin() - 1, 0);
}

double FrameTimeline::DurationMs(int64_t position) const {
    if (IsConstant() || starts_.empty()) return frameMs_;
    const int64_t p = std::clamp<int64_t>(position, 0, frames_ - 1);
    // The last frame lasts until endMs_.
    const double next = p + 1 < frames_ ? starts_[static_cast<size_t>(p + 1)] : endMs_;
    return next - starts_[static_cast<size_t>(p)];
}

double FrameTimeline::EndMs() const {
    return endMs_;
}

}  // namespace quorva
