/*
 * Writes the clip as MP4 through libavformat on a descriptor the caller already holds: FileAccess
 * routes the muxer's writes and seeks to that descriptor and lets it reopen the same path for
 * reading only, which the faststart move of the index needs. Open comes first: it sets up x264,
 * AAC when a rate and channels are given, the chapters and creation time, and writes the header.
 * WritePicture and WriteSound feed the encoders, each drained into the muxer by Drain; EndSound
 * flushes the sound, and Finish flushes the pictures, adds tags and writes the trailer. The
 * destructor frees whatever Open managed to build, so a failed Open needs no cleanup of its own.
 */
#include "export/encoder/clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/exclusive_file.h"

namespace quorva {

namespace {

// 64 KiB buffers for the writer and for each reader the muxer opens.
constexpr int kIoBuffer = 1 << 16;
// 128 kb/s of AAC whatever the channel count.
constexpr int64_t kSoundBitRate = 128000;
// The time base of a clip whose frames keep their own times.
constexpr AVRational kMsTimeBase{1, 1000};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// The clip's file as libavformat sees it: writes and seeks on the export's descriptor, and
// readers of the same file (the index move) on positions of their own.
struct ClipWriter::FileAccess {
    // The descriptor is borrowed and is not closed here; path is the only URL Open accepts.
    int fd = -1;
    std::string path;

    // Each reopened reader reads at a position of its own rather than at the descriptor's current
    // offset.
    struct Reader {
        int fd = -1;
        int64_t position = 0;
    };

    static int Write(void* opaque, uint8_t* data, int size) {
        auto* self = static_cast<FileAccess*>(opaque);
        // Either every byte is written or an I/O error is returned, never a short count.
        return platform::WriteAll(self->fd, data, static_cast<size_t>(size)) ? size : AVERROR(EIO);
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<FileAccess*>(opaque);
        // AVSEEK_SIZE asks for the size, not a move; AVSEEK_FORCE is only a hint and is cleared
        // before whence is passed on.
        if (whence & AVSEEK_SIZE) return platform::SizeOfOpenFile(self->fd);
        const int64_t at = platform::SeekFile(self->fd, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(EIO) : at;
    }
    static int Read(void* opaque, uint8_t* data, int size) {
        auto* r = static_cast<Reader*>(opaque);
        const int64_t n = platform::ReadAt(r->fd, data, static_cast<size_t>(size), r->position);
        if (n < 0) return AVERROR(EIO);
        // Zero bytes read is the end of the file, which libavformat needs as AVERROR_EOF rather
        // than 0.
        if (n == 0) return AVERROR_EOF;
        r->position += n;
        return static_cast<int>(n);
    }
    static int64_t ReaderSeek(void* opaque, int64_t offset, int whence) {
        // Moves only this reader's position; SEEK_END with -8 on a 1000-byte file gives 992.
        auto* r = static_cast<Reader*>(opaque);
        const int64_t size = platform::SizeOfOpenFile(r->fd);
        if (whence & AVSEEK_SIZE) return size;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                r->position = offset;
                break;
            case SEEK_CUR:
                r->position += offset;
                break;
            case SEEK_END:
                r->position = size + offset;
                break;
            default:
                return AVERROR(EINVAL);
        }
        return r->position;
    }
    // Only the clip's own file may be opened, and only for reading.
    static int Open(AVFormatContext* s, AVIOContext** pb, const char* url, int flags,
                    AVDictionary**) {
        auto* self = static_cast<FileAccess*>(s->opaque);
        // Any other URL, or a request to write, is refused with EPERM.
        if (!self || !url || self->path != url || (flags & AVIO_FLAG_WRITE)) return AVERROR(EPERM);
        // The reader rides as the context's opaque pointer and is freed in Close.
        auto* reader = new Reader{self->fd, 0};
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
        *pb = buffer ? avio_alloc_context(buffer, kIoBuffer, 0, reader, &Read, nullptr, &ReaderSeek)
                     : nullptr;
        if (!*pb) {
            av_free(buffer);
            delete reader;
            return AVERROR(ENOMEM);
        }
        (*pb)->seekable = AVIO_SEEKABLE_NORMAL;
        return 0;
    }
    // Frees the reader, the buffer and the context, in the reverse of Open; the shared descriptor
    // stays open.
    static int Close(AVFormatContext*, AVIOContext* pb) {
        if (!pb) return 0;
        delete static_cast<Reader*>(pb->opaque);
        av_freep(&pb->buffer);
        avio_context_free(&pb);
        return 0;
    }
};

// The chapters were allocated by hand in Open, so they are freed by hand and the count zeroed
// before the context goes. pb is detached because io_ is freed separately below with its buffer.
ClipWriter::~ClipWriter() {
    if (format_) {
        for (unsigned i = 0; i < format_->nb_chapters; ++i) {
            av_dict_free(&format_->chapters[i]->metadata);
            av_freep(&format_->chapters[i]);
        }
        av_freep(&format_->chapters);
        format_->nb_chapters = 0;
        format_->pb = nullptr;
        avformat_free_context(format_);
    }
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&soundFrame_);
    av_packet_free(&packet_);
    delete access_;
}

bool ClipWriter::Open(int fd, const std::string& path, const ClipStreams& s,
                      const std::vector<ClipChapter>& chapters, const std::string& creationTimeUtc,
                      std::string& why) {
    // Open is to be called once; every step that fails leaves what it built to the destructor.
    packet_ = av_packet_alloc();
    if (!packet_ || avformat_alloc_output_context2(&format_, nullptr, "mp4", nullptr) < 0 ||
        !format_) {
        why = "cannot set up the MP4 writer";
        return false;
    }
    access_ = new FileAccess{fd, path};
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    io_ = buffer ? avio_alloc_context(buffer, kIoBuffer, 1, access_, nullptr, &FileAccess::Write,
                                      &FileAccess::Seek)
                 : nullptr;
    if (!io_) {
        av_free(buffer);
        why = "out of memory";
        return false;
    }
    // Seekable output lets the muxer go back and patch sizes and move the index.
    io_->seekable = AVIO_SEEKABLE_NORMAL;
    format_->pb = io_;
    // With custom I/O, libavformat does not close pb; io_ stays this object's to free.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The URL is the name the muxer reopens through io_open, matched against FileAccess::path.
    format_->url = av_strdup(path.c_str());
    format_->opaque = access_;
    format_->io_open = &FileAccess::Open;
    format_->io_close2 = &FileAccess::Close;

    // Pictures: x264 at the chosen quality and speed.
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    if (!x264) {
        why = "this FFmpeg has no libx264 encoder";
        return false;
    }
    video_ = avcodec_alloc_context3(x264);
    if (!video_) {
        why = "out of memory";
        return false;
    }
    video_->width = s.width;
    video_->height = s.height;
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // A non-positive numerator or denominator means a variable rate: pictures are then stamped in
    // milliseconds, a frame at 1234.6 ms getting pts 1235. Otherwise one tick is one frame,
    // 30000/1001 giving a time base of 1001/30000 s.
    variableRate_ = s.rateNum <= 0 || s.rateDen <= 0;
    video_->time_base = variableRate_ ? kMsTimeBase : AVRational{s.rateDen, s.rateNum};
    if (!variableRate_) video_->framerate = AVRational{s.rateNum, s.rateDen};
    video_->sample_aspect_ratio = AVRational{1, 1};
    video_->color_range = static_cast<AVColorRange>(s.colorRange);
    video_->colorspace = static_cast<AVColorSpace>(s.colorSpace);
    video_->color_primaries = static_cast<AVColorPrimaries>(s.colorPrimaries);
    video_->color_trc = static_cast<AVColorTransferCharacteristic>(s.colorTransfer);
    video_->thread_count = 0;  // x264 chooses for the machine
    // MP4 keeps the decoder setup once in the track's header rather than in the stream.
    video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Preset and quality go to x264's private options before it is opened.
    av_opt_set(video_->priv_data, "preset", s.preset.c_str(), 0);
    av_opt_set_double(video_->priv_data, "crf", s.crf, 0);
    int rc = avcodec_open2(video_, x264, nullptr);
    if (rc < 0) {
        why = "cannot open the x264 encoder: " + AvError(rc);
        return false;
    }
    AVStream* vs = avformat_new_stream(format_, nullptr);
    if (!vs || avcodec_parameters_from_context(vs->codecpar, video_) < 0) {
        why = "cannot add the picture track";
        return false;
    }
    // Starts as the codec's time base; Drain rescales each packet to whatever the stream's time
    // base is when it writes.
    vs->time_base = video_->time_base;
    if (!variableRate_) vs->avg_frame_rate = video_->framerate;
    videoStream_ = vs->index;

    if (s.soundRate > 0 && s.soundChannels > 0) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        audio_ = aac ? avcodec_alloc_context3(aac) : nullptr;
        if (!audio_) {
            why = "this FFmpeg has no AAC encoder";
            return false;
        }
        audio_->sample_rate = s.soundRate;
        av_channel_layout_default(&audio_->ch_layout, s.soundChannels);
        // The AAC encoder is fed planar floats, which SendSoundFrame converts to.
        audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio_->bit_rate = kSoundBitRate;
        // One tick per sample, so sound pts count samples.
        audio_->time_base = AVRational{1, s.soundRate};
        audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        rc = avcodec_open2(audio_, aac, nullptr);
        if (rc < 0) {
            why = "cannot open the AAC encoder: " + AvError(rc);
            return false;
        }
        AVStream* as = avformat_new_stream(format_, nullptr);
        if (!as || avcodec_parameters_from_context(as->codecpar, audio_) < 0) {
            why = "cannot add the sound track";
            return false;
        }
        as->time_base = audio_->time_base;
        audioStream_ = as->index;
        soundFrame_ = av_frame_alloc();
        if (!soundFrame_) {
            why = "out of memory";
            return false;
        }
    }

    // One chapter per source recording.
    if (!chapters.empty()) {
        // Chapters get ids from 1 and millisecond times rounded, so a start of 2500.4 ms becomes
        // 2500.
        format_->chapters =
            static_cast<AVChapter**>(av_calloc(chapters.size(), sizeof(AVChapter*)));
        if (!format_->chapters) {
            why = "out of memory";
            return false;
        }
        for (size_t i = 0; i < chapters.size(); ++i) {
            auto* c = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
            if (!c) {
                why = "out of memory";
                return false;
            }
            c->id = static_cast<int64_t>(i + 1);
            c->time_base = kMsTimeBase;
            c->start = std::llround(chapters[i].startMs);
            c->end = std::llround(chapters[i].endMs);
            av_dict_set(&c->metadata, "title", chapters[i].title.c_str(), 0);
            // nb_chapters counts only chapters added, so a failed allocation leaves the destructor
            // a correct count.
            format_->chapters[format_->nb_chapters++] = c;
        }
    }
    if (!creationTimeUtc.empty())
        av_dict_set(&format_->metadata, "creation_time", creationTimeUtc.c_str(), 0);

    AVDictionary* options = nullptr;
    // faststart moves the index to the front when the trailer is written, reading the file back
    // through FileAccess::Open; use_metadata_tags lets any tag key be written.
    av_dict_set(&options, "movflags", "+faststart+use_metadata_tags", 0);
    rc = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (rc < 0) {
        why = "cannot write the clip's start: " + AvError(rc);
        return false;
    }
    headerWritten_ = true;
    return true;
}

// Pulls every packet the encoder has ready; EAGAIN (more input needed) and EOF (fully flushed)
// both end without error. Each packet moves from the codec's time base to the stream's: pts 30 at
// 1/30 becomes 15360 in a 1/15360 stream.
bool ClipWriter::Drain(AVCodecContext* codec, int stream, std::string& why) {
    for (;;) {
        const int rc = avcodec_receive_packet(codec, packet_);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) {
            why = "the encoder failed: " + AvError(rc);
            return false;
        }
        packet_->stream_index = stream;
        av_packet_rescale_ts(packet_, codec->time_base, format_->streams[stream]->time_base);
        const int w = av_interleaved_write_frame(format_, packet_);
        av_packet_unref(packet_);
        if (w < 0) {
            why = "cannot write the clip: " + AvError(w);
            return false;
        }
    }
}

// A null picture flushes x264. The pict_type left on the frame is cleared so it is not taken as a
// request for a particular picture type.
bool ClipWriter::WritePicture(AVFrame* picture, int64_t index, double startMs, std::string& why) {
    if (picture) {
        picture->pts = variableRate_ ? std::llround(startMs) : index;
        picture->pict_type = AV_PICTURE_TYPE_NONE;
    }
    const int rc = avcodec_send_frame(video_, picture);
    // EOF is accepted so a second flush is harmless.
    if (rc < 0 && rc != AVERROR_EOF) {
        why = "the x264 encoder refused a picture: " + AvError(rc);
        return false;
    }
    // Only real pictures are counted, not the flush.
    if (picture) ++pictures_;
    return Drain(video_, videoStream_, why);
}

// Converts the first frames sample frames of soundHeld_ from interleaved 16-bit to planar floats,
// -32768 becoming -1.0 and 16384 becoming 0.5, stamps them with the running sample count and drops
// them from the buffer. frames must not exceed what is held.
bool ClipWriter::SendSoundFrame(size_t frames, std::string& why) {
    const int channels = audio_->ch_layout.nb_channels;
    av_frame_unref(soundFrame_);
    soundFrame_->format = AV_SAMPLE_FMT_FLTP;
    soundFrame_->sample_rate = audio_->sample_rate;
    av_channel_layout_copy(&soundFrame_->ch_layout, &audio_->ch_layout);
    soundFrame_->nb_samples = static_cast<int>(frames);
    if (av_frame_get_buffer(soundFrame_, 0) < 0) {
        why = "out of memory";
        return false;
    }
    for (int c = 0; c < channels; ++c) {
        auto* out = reinterpret_cast<float*>(soundFrame_->data[c]);
        for (size_t i = 0; i < frames; ++i)
            out[i] =
                soundHeld_[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
    }
    soundFrame_->pts = soundSamples_;
    soundSamples_ += static_cast<int64_t>(frames);
    soundHeld_.erase(soundHeld_.begin(),
                     soundHeld_.begin() + static_cast<std::ptrdiff_t>(frames * channels));
    const int rc = avcodec_send_frame(audio_, soundFrame_);
    if (rc < 0) {
        why = "the AAC encoder refused sound: " + AvError(rc);
        return false;
    }
    return Drain(audio_, audioStream_, why);
}

// Buffers the interleaved samples and sends whole encoder frames only: with a frame size of 1024
// and 2500 stereo frames held, two frames go and 452 wait. A frame size of 0 is taken as 1.
bool ClipWriter::WriteSound(const int16_t* samples, size_t frames, std::string& why) {
    if (!audio_) return true;
    const size_t channels = static_cast<size_t>(audio_->ch_layout.nb_channels);
    soundHeld_.insert(soundHeld_.end(), samples, samples + frames * channels);
    const size_t frameSize = static_cast<size_t>(std::max(audio_->frame_size, 1));
    while (soundHeld_.size() >= frameSize * channels)
        if (!SendSoundFrame(frameSize, why)) return false;
    return true;
}

// Sends the remainder as a last, shorter frame, then flushes AAC; it belongs before Finish, which
// writes the trailer.
bool ClipWriter::EndSound(std::string& why) {
    if (!audio_) return true;
    const size_t channels = static_cast<size_t>(audio_->ch_layout.nb_channels);
    if (!soundHeld_.empty() && !SendSoundFrame(soundHeld_.size() / channels, why)) return false;
    const int rc = avcodec_send_frame(audio_, nullptr);
    if (rc < 0 && rc != AVERROR_EOF) {
        why = "the AAC encoder failed: " + AvError(rc);
        return false;
    }
    return Drain(audio_, audioStream_, why);
}

bool ClipWriter::Finish(const std::vector<std::pair<std::string, std::string>>& tags,
                        std::string& why) {
    if (!headerWritten_) {
        why = "the clip was not started";
        return false;
    }
    // Flushes x264 so its held-back pictures reach the file before the trailer.
    if (!WritePicture(nullptr, 0, 0.0, why)) return false;
    // The index is written now, tags with it.
    for (const auto& [key, value] : tags)
        av_dict_set(&format_->metadata, key.c_str(), value.c_str(), 0);
    const int rc = av_write_trailer(format_);
    // Cleared whatever the result, so a second Finish is refused either way.
    headerWritten_ = false;
    if (rc < 0) {
        why = "cannot finish the clip: " + AvError(rc);
        return false;
    }
    // Pushes the buffered bytes to the descriptor; io_->error then catches any write failure from
    // that push or before it.
    avio_flush(io_);
    if (io_->error < 0) {
        why = "cannot write the clip: " + AvError(io_->error);
        return false;
    }
    return true;
}

}  // namespace quorva
