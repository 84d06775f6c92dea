/*
 * Builds one interleaved 16-bit sound stream in which each part is exactly as long as its span of
 * the clip. BeginSegment sets a part's length in frames and resets its write cursor. Feed places
 * decoded samples by their time stamp against the part's start: it fills gaps with silence and
 * drops what lies behind the cursor or past the length. EndSegment pads the part to its length.
 * Push and PushSilence append to a ready queue that Take empties from the front, so parts follow
 * each other in the order they were begun.
 */
#include "export/audio_cut.h"

#include <algorithm>
#include <cmath>

namespace quorva {

namespace {
// Time stamps this close to where the sound runs on count as continuous (they are rounded).
constexpr int64_t kSlackFrames = 2;
}  // namespace

// Rounds to the nearest frame, so 20 ms at 44100 Hz gives frame 882.
int64_t SampleAt(double ms, int sampleRate) {
    return static_cast<int64_t>(std::llround(ms * sampleRate / 1000.0));
}

// The rate is at least 1 and the channels are 1 to 8, so Ready never divides by zero.
AudioCutter::AudioCutter(int sampleRate, int channels)
    : rate_(std::max(sampleRate, 1)), channels_(std::clamp(channels, 1, 8)) {}

void AudioCutter::BeginSegment(double startMs, double endMs, double outStartMs, double outEndMs) {
    // Padding the previous part first keeps every part at its exact length.
    if (open_) EndSegment();
    (void)endMs;
    // Both ends are rounded, so parts from 0 to 1000.5 ms and from 1000.5 to 2000 ms at 48000 Hz
    // get 48024 and 47976 frames, which together make the 96000 of the whole.
    open_ = true;
    startMs_ = startMs;
    // From the clip's own time, so that the parts add up to the clip without drift.
    length_ = std::max<int64_t>(0, SampleAt(outEndMs, rate_) - SampleAt(outStartMs, rate_));
    cursor_ = 0;
}

void AudioCutter::Feed(const int16_t* samples, int frames, int channels, int sampleRate,
                       double mediaMs) {
    if (!open_ || frames <= 0 || channels != channels_ || sampleRate != rate_) return;
    // This is the frame within the part where the buffer's first sample belongs.
    int64_t at = mediaMs < 0.0 ? cursor_ : SampleAt(mediaMs - startMs_, rate_);
    if (std::llabs(at - cursor_) <= kSlackFrames) at = cursor_;
    int64_t skip = 0;
    // With cursor 100, at 90 and 50 frames, 10 frames are skipped and 40 written.
    if (at < cursor_) skip = cursor_ - at;  // already there, or before the mark
    if (skip >= frames) return;
    // Silence stops at the part's length; past it, take becomes zero.
    if (at > cursor_) PushSilence(std::min(at, length_) - cursor_);
    const int64_t take = std::min<int64_t>(frames - skip, length_ - cursor_);
    if (take > 0) Push(samples + skip * channels_, take);
}

bool AudioCutter::SegmentFull() const {
    // A closed part counts as full.
    return !open_ || cursor_ >= length_;
}

void AudioCutter::EndSegment() {
    if (!open_) return;
    PushSilence(length_ - cursor_);
    open_ = false;
}

void AudioCutter::Push(const int16_t* samples, int64_t frames) {
    ready_.insert(ready_.end(), samples, samples + frames * channels_);
    cursor_ += frames;
    // This counts across all parts and is never reset.
    produced_ += frames;
}

void AudioCutter::PushSilence(int64_t frames) {
    if (frames <= 0) return;
    ready_.insert(ready_.end(), static_cast<size_t>(frames * channels_), int16_t{0});
    cursor_ += frames;
    produced_ += frames;
}

size_t AudioCutter::Take(int16_t* out, size_t frames) {
    // Only whole frames are handed out, and out must hold frames times Channels() values.
    const size_t n = std::min(frames, Ready());
    const size_t values = n * static_cast<size_t>(channels_);
    std::copy_n(ready_.begin(), values, out);
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(values));
    return n;
}

}  // namespace quorva
