/*
 * Holds chunks of interleaved 16-bit samples in a deque under one mutex. Push appends a chunk and
 * drops the oldest chunks past 3000 ms of queue. Read copies due samples out by comparing each
 * chunk's media time with the time its output slot will sound. queued_ counts the unread
 * milliseconds, lowered by Read and DropFront.
 */
#include "player/core/audio_sync_queue.h"

#include <algorithm>
#include <cstring>

namespace quorva {

void AudioSyncQueue::Push(const int16_t* samples, int frames, double mediaMs) {
    if (frames <= 0 || rate_ <= 0 || channels_ <= 0) return;
    std::lock_guard lock(mutex_);
    Chunk chunk;
    chunk.mediaMs = mediaMs;
    chunk.samples.assign(samples, samples + static_cast<size_t>(frames) * channels_);
    // MsOf divides by channels first: 960 stereo samples at 48000 Hz are 480 frames, or 10 ms.
    queued_ += MsOf(chunk.samples.size());
    chunks_.push_back(std::move(chunk));
    while (queued_ > kMaxQueuedMs && !chunks_.empty())
        DropFront();
}

void AudioSyncQueue::Clear() {
    std::lock_guard lock(mutex_);
    chunks_.clear();
    queued_ = 0.0;
}

void AudioSyncQueue::SetLevels(const std::vector<float>& levels) {
    std::lock_guard lock(mutex_);
    levels_ = levels;
}

double AudioSyncQueue::QueuedMs() const {
    std::lock_guard lock(mutex_);
    return queued_;
}

void AudioSyncQueue::DropFront() {
    // Subtracts only the unread part, since Read already subtracted what it copied.
    queued_ -= MsOf(chunks_.front().samples.size() - chunks_.front().read);
    chunks_.pop_front();
}

size_t AudioSyncQueue::Read(int16_t* out, size_t count, double nowMs, bool playing) {
    // The whole buffer starts silent, so anything not written stays silence.
    std::fill(out, out + count, int16_t(0));
    if (!playing || channels_ <= 0) return 0;
    std::lock_guard lock(mutex_);
    size_t written = 0;
    while (written < count && !chunks_.empty()) {
        Chunk& c = chunks_.front();
        // The sample written at this place of the buffer sounds this much later.
        const double playAt = nowMs + MsOf(written);
        const bool timed = c.mediaMs >= 0.0;
        const double at = c.mediaMs + MsOf(c.read);
        const double end = c.mediaMs + MsOf(c.samples.size());
        // With nowMs 1000 and nothing written yet, a chunk ending at 850 is older than 900 and is
        // dropped. One whose next sample is at 1025 is past 1020, so the read stops and the rest
        // stays silent.
        if (timed && end < playAt - kBehindLimitMs) {  // left behind
            DropFront();
            continue;
        }
        if (timed && at > playAt + kAheadToleranceMs) break;  // not due yet
        const size_t n = std::min(count - written, c.samples.size() - c.read);
        std::memcpy(out + written, c.samples.data() + c.read, n * sizeof(int16_t));
        if (!levels_.empty()) {
            for (size_t k = 0; k < n; ++k) {
                // The channel follows from the position in the interleaved data; channels beyond
                // the list of levels keep their samples.
                const size_t channel = (c.read + k) % channels_;
                if (channel < levels_.size())
                    out[written + k] = static_cast<int16_t>(out[written + k] * levels_[channel]);
            }
        }
        c.read += n;
        written += n;
        queued_ -= MsOf(n);
        if (c.read >= c.samples.size()) chunks_.pop_front();
    }
    return written;
}

}  // namespace quorva
