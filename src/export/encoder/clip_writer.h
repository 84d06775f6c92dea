// The clip's file: H.264 pictures by x264 (through libavcodec) and AAC sound in an MP4 file
// written through the export's own exclusively created file (never opened again by name),
// with the index moved to the front (+faststart), a chapter per source recording, the
// creation time of the in point and, written last, the metadata tags of the report's hashes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "export/export_report.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

namespace quorva {

struct ClipStreams {
    int width = 0;
    int height = 0;
    int rateNum = 0;  // the clip's frame rate; 0/0: frames keep their own times (ms)
    int rateDen = 0;
    int crf = 20;
    std::string preset = "veryfast";
    // The colours of the pictures (AVColorRange, AVColorSpace, primaries, transfer).
    int colorRange = 0;
    int colorSpace = 2;
    int colorPrimaries = 2;
    int colorTransfer = 2;
    int soundRate = 0;  // 0: no sound
    int soundChannels = 0;
};

class ClipWriter {
  public:
    ClipWriter() = default;
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Opens the encoders and writes the file's start to fd (a new file, also read back by
    // the index move through fd alone).
    bool Open(int fd, const std::string& path, const ClipStreams& streams,
              const std::vector<ClipChapter>& chapters, const std::string& creationTimeUtc,
              std::string& why);
    // One picture with its index in the clip and its start (ms); null drains the encoder.
    bool WritePicture(AVFrame* picture, int64_t index, double startMs, std::string& why);
    // Interleaved 16-bit sound; complete frames of the encoder are sent as they fill.
    bool WriteSound(const int16_t* samples, size_t frames, std::string& why);
    // Sends the sound's last, partial frame and drains the sound encoder.
    bool EndSound(std::string& why);
    // Adds the tags and writes the end of the file (the index, then moved to the front).
    bool Finish(const std::vector<std::pair<std::string, std::string>>& tags, std::string& why);
    int64_t PicturesWritten() const { return pictures_; }
    int64_t SoundSamplesWritten() const { return soundSamples_; }

  private:
    bool Drain(AVCodecContext* codec, int stream, std::string& why);
    bool SendSoundFrame(size_t frames, std::string& why);

    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVFrame* soundFrame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    std::vector<int16_t> soundHeld_;  // interleaved, less than one encoder frame
    int64_t pictures_ = 0;
    int64_t soundSamples_ = 0;
    bool headerWritten_ = false;
    bool variableRate_ = false;
    struct FileAccess;
    FileAccess* access_ = nullptr;
};

}  // namespace quorva
