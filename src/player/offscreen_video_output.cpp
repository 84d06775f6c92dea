/*
 * Stands in for a screen: it records each presented frame with its presentation info, keeps the
 * last few pictures if asked, and counts presents and repaints for tests to inspect. Every member
 * is guarded by one mutex, and waiters are woken on each present. A configurable cost can be
 * simulated by sleeping while holding a core mutex that several outputs may share.
 */
#include "player/offscreen_video_output.h"

#include <thread>

#include "player/core/picture_placement.h"

namespace quorva {

void OffscreenVideoOutput::Present(const FramePtr& frame, const PresentInfo& info) {
    std::shared_ptr<std::mutex> core;
    double costMs = 0.0;
    {
        std::lock_guard lock(mutex_);
        // The cost settings are copied out, and the sleep runs outside mutex_, so readers are not
        // blocked while a present is simulated.
        core = core_;
        costMs = costMs_;
    }
    if (core && costMs > 0.0) {
        // Outputs given the same core mutex take their simulated cost one after another, never at
        // once.
        std::lock_guard busy(*core);
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(costMs));
    }
    {
        std::lock_guard lock(mutex_);
        last_ = frame;
        records_.push_back({frame->position, frame->mediaMs, info});
        ++presentCount_;
        // With keep_ at 0 no pictures are retained; otherwise only the newest keep_ remain.
        if (keep_ > 0) {
            pictures_.push_back(frame);
            while (pictures_.size() > keep_)
                pictures_.pop_front();
        }
    }
    cv_.notify_all();
}

void OffscreenVideoOutput::Repaint() {
    std::lock_guard lock(mutex_);
    ++repaints_;
}

PlayerSize OffscreenVideoOutput::ClientSize() const {
    std::lock_guard lock(mutex_);
    return client_;
}

void OffscreenVideoOutput::SetVideoRect(const PlayerRect& rect) {
    std::lock_guard lock(mutex_);
    rect_ = rect;
}

void OffscreenVideoOutput::SetOverlay(std::shared_ptr<const OverlayImage> overlay) {
    std::lock_guard lock(mutex_);
    overlay_ = std::move(overlay);
}

void OffscreenVideoOutput::ClearOverlay() {
    std::lock_guard lock(mutex_);
    overlay_.reset();
}

PlayerSize OffscreenVideoOutput::PresentSize(PlayerSize picture) const {
    std::lock_guard lock(mutex_);
    // When enabled, the picture is sized to fit the video rect through PresentSizeFor; otherwise
    // it keeps its own size.
    return atRectSize_ ? PresentSizeFor(picture, rect_) : picture;
}

void OffscreenVideoOutput::SetPresentAtRectSize(bool on) {
    std::lock_guard lock(mutex_);
    atRectSize_ = on;
}

void OffscreenVideoOutput::SetPresentCost(std::shared_ptr<std::mutex> core, double ms) {
    std::lock_guard lock(mutex_);
    core_ = std::move(core);
    costMs_ = ms;
}

void OffscreenVideoOutput::SetClientSize(PlayerSize size) {
    std::lock_guard lock(mutex_);
    client_ = size;
}

void OffscreenVideoOutput::KeepPictures(size_t count) {
    std::lock_guard lock(mutex_);
    keep_ = count;
    // Trims at once, so lowering the count drops the oldest pictures already held.
    while (pictures_.size() > keep_)
        pictures_.pop_front();
}

FramePtr OffscreenVideoOutput::LastPicture() const {
    std::lock_guard lock(mutex_);
    return last_;
}

std::vector<PresentRecord> OffscreenVideoOutput::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<FramePtr> OffscreenVideoOutput::Pictures() const {
    std::lock_guard lock(mutex_);
    return {pictures_.begin(), pictures_.end()};
}

size_t OffscreenVideoOutput::PresentCount() const {
    std::lock_guard lock(mutex_);
    return presentCount_;
}

int64_t OffscreenVideoOutput::RepaintCount() const {
    std::lock_guard lock(mutex_);
    return repaints_;
}

PlayerRect OffscreenVideoOutput::VideoRect() const {
    std::lock_guard lock(mutex_);
    return rect_;
}

std::shared_ptr<const OverlayImage> OffscreenVideoOutput::Overlay() const {
    std::lock_guard lock(mutex_);
    return overlay_;
}

void OffscreenVideoOutput::ClearRecords() {
    std::lock_guard lock(mutex_);
    records_.clear();
    // presentCount_ is not reset, so counts passed to WaitForPresents must be totals since
    // construction.
    pictures_.clear();
}

bool OffscreenVideoOutput::WaitForPresents(size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // Returns true as soon as the total number of presents reaches count, and false if the
    // time-out passes first.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return presentCount_ >= count; });
}

}  // namespace quorva
