// The clip's sound: the main camera's sound of each recording of the stretch, placed by its
// time stamps, cut at the marks, and made exactly as long as the recording's part of the
// clip (silence where a recording's sound is short, the rest dropped where it runs long), so
// that sound and pictures stay together across every recording boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace quorva {

class AudioCutter {
  public:
    AudioCutter(int sampleRate, int channels);

    int SampleRate() const { return rate_; }
    int Channels() const { return channels_; }

    // The next part: the stretch of its recording's clock [startMs, endMs) that fills the
    // clip from outStartMs to outEndMs. The part before is completed first.
    void BeginSegment(double startMs, double endMs, double outStartMs, double outEndMs);
    // Decoded sound of the current part's recording: interleaved 16-bit samples starting at
    // mediaMs (negative: right after the samples fed before). Sound of another rate or
    // channel count is not used.
    void Feed(const int16_t* samples, int frames, int channels, int sampleRate, double mediaMs);
    // Whether the current part has all its samples (no more sound needed).
    bool SegmentFull() const;
    // Completes the current part with silence.
    void EndSegment();

    // Sample frames ready to be taken.
    size_t Ready() const { return ready_.size() / static_cast<size_t>(channels_); }
    // Takes up to `frames` sample frames into out; answers how many were taken.
    size_t Take(int16_t* out, size_t frames);
    // Sample frames put out so far (taken or ready).
    int64_t Produced() const { return produced_; }

  private:
    void Push(const int16_t* samples, int64_t frames);
    void PushSilence(int64_t frames);

    int rate_;
    int channels_;
    bool open_ = false;
    double startMs_ = 0.0;
    int64_t length_ = 0;  // sample frames of the current part
    int64_t cursor_ = 0;  // written of it
    int64_t produced_ = 0;
    std::deque<int16_t> ready_;
};

// The sample frame of a time at a rate (rounded to the nearest).
int64_t SampleAt(double ms, int sampleRate);

}  // namespace quorva
