/*
 * Drives libx264 through libavcodec's send/receive calls and turns its Annex B output into the
 * length-prefixed form a movie stores. Open sets up and opens the encoder, takes the SPS and PPS
 * out of the global-header extradata and packs them into the avcC record, then allocates one
 * reusable picture. Each frame is painted into Picture() and passed to EncodePicture, and Drain
 * returns the packets the encoder releases, without parameter sets or delimiters. Flush must
 * follow the last picture to collect the packets the encoder still holds.
 */
#include "cardwriter/h264_encoder.h"

#include <cstdio>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace quorva::cardwriter {

// Turns a libav error code into its message text, for the messages SetError builds.
std::string AvErrorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Scans for 00 00 01 triplets and skips any bytes before the first one. For 00 00 00 01 65 .. 00
// 00 01 41 .., the first unit is 65.. with the zero before the next start code trimmed, and the
// second is 41.. up to the end.
std::vector<std::vector<uint8_t>> SplitAnnexB(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> nals;
    size_t i = 0;
    auto startCodeAt = [&](size_t p) {
        return p + 3 <= size && data[p] == 0 && data[p + 1] == 0 && data[p + 2] == 1;
    };
    while (i < size && !startCodeAt(i))
        ++i;
    while (i < size) {
        i += 3;  // past 00 00 01
        size_t end = i;
        while (end < size && !startCodeAt(end))
            ++end;
        // Zeros are stripped only while another start code follows (end < size), so the last unit
        // keeps any trailing zero bytes. A unit that would be empty is dropped.
        size_t nalEnd = end;
        // A four-byte start code leaves a zero byte before the next 00 00 01.
        while (nalEnd > i && end < size && data[nalEnd - 1] == 0)
            --nalEnd;
        if (nalEnd > i) nals.emplace_back(data + i, data + nalEnd);
        i = end;
    }
    return nals;
}

namespace {

// Fills why, when it is given, with the step and libav's message, and returns false so callers can
// return the result directly.
bool SetError(std::string* why, const std::string& what, int code) {
    if (why) *why = what + ": " + AvErrorText(code);
    return false;
}

// sps[1..3] are the profile, compatibility and level bytes after the one-byte NAL header, which is
// why Open accepts only an SPS of at least four bytes. 0xFF sets four-byte NAL lengths to match
// the prefixes Drain writes. 0xE1 holds the SPS count of one in its low five bits. Each set is
// stored after a two-byte big-endian length.
std::vector<uint8_t> BuildAvcC(const std::vector<uint8_t>& sps, const std::vector<uint8_t>& pps) {
    std::vector<uint8_t> r;
    r.push_back(1);       // configuration version
    r.push_back(sps[1]);  // profile
    r.push_back(sps[2]);  // profile compatibility
    r.push_back(sps[3]);  // level
    r.push_back(0xFF);    // four-byte NAL lengths
    r.push_back(0xE1);    // one SPS
    r.push_back(static_cast<uint8_t>(sps.size() >> 8));
    r.push_back(static_cast<uint8_t>(sps.size()));
    r.insert(r.end(), sps.begin(), sps.end());
    r.push_back(1);  // one PPS
    r.push_back(static_cast<uint8_t>(pps.size() >> 8));
    r.push_back(static_cast<uint8_t>(pps.size()));
    r.insert(r.end(), pps.begin(), pps.end());
    const int profile = sps[1];
    // High profiles (100, 110, 122, 144) carry extra chroma-format and bit-depth bytes after the
    // PPS. Other profiles end the record here.
    if (profile == 100 || profile == 110 || profile == 122 || profile == 144) {
        r.push_back(0xFC | 1);  // chroma format 4:2:0 (the only one we encode)
        r.push_back(0xF8 | 0);  // luma bit depth 8
        r.push_back(0xF8 | 0);  // chroma bit depth 8
        r.push_back(0);         // no SPS extensions
    }
    return r;
}

}  // namespace

// The order matters: the parameter sets exist only after avcodec_open2 succeeds, and the picture
// buffer is allocated last. Any failure sets why and returns false.
bool H264Encoder::Open(const H264Options& o, std::string* why) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        if (why) *why = "libavcodec has no libx264 encoder";
        return false;
    }
    ctx_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!ctx_ || !frame_ || !packet_) return SetError(why, "out of memory", AVERROR(ENOMEM));
    ctx_->width = o.width;
    ctx_->height = o.height;
    ctx_->pix_fmt = AV_PIX_FMT_YUV420P;
    // time_base is the inverse of the frame rate, so pts counts frames. At 30000/1001 each tick is
    // 1001/30000 s.
    ctx_->time_base = AVRational{o.rateDen, o.rateNum};
    ctx_->framerate = AVRational{o.rateNum, o.rateDen};
    ctx_->gop_size = o.gop;
    ctx_->keyint_min = o.gop;
    ctx_->max_b_frames = 0;
    ctx_->thread_count = o.threads;
    ctx_->color_range = AVCOL_RANGE_MPEG;
    // The global-header flag makes the encoder put SPS and PPS in extradata, and Open reads them
    // from there.
    ctx_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(ctx_->priv_data, "preset", o.preset.c_str(), 0);
    av_opt_set(ctx_->priv_data, "tune", "zerolatency", 0);
    av_opt_set_double(ctx_->priv_data, "crf", o.crf, 0);
    // Key frames exactly every gop frames: no scene-cut key frames.
    av_opt_set(ctx_->priv_data, "x264-params", "scenecut=0:bframes=0", 0);
    if (int r = avcodec_open2(ctx_.get(), codec, nullptr); r < 0)
        return SetError(why, "cannot open the H.264 encoder", r);

    std::vector<uint8_t> sps, pps;
    // Only the first SPS (type 7, the low five bits of the NAL header) and the first PPS (type 8)
    // are kept.
    for (auto& nal : SplitAnnexB(ctx_->extradata, static_cast<size_t>(ctx_->extradata_size))) {
        const int type = nal[0] & 0x1F;
        if (type == 7 && sps.empty() && nal.size() >= 4) sps = nal;
        if (type == 8 && pps.empty()) pps = nal;
    }
    if (sps.empty() || pps.empty()) {
        if (why) *why = "the H.264 encoder gave no parameter sets";
        return false;
    }
    avcC_ = BuildAvcC(sps, pps);

    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = o.width;
    frame_->height = o.height;
    if (int r = av_frame_get_buffer(frame_.get(), 0); r < 0)
        return SetError(why, "cannot allocate a picture", r);
    return true;
}

AVFrame* H264Encoder::Picture() {
    // The encoder may still reference the buffer of the previous frame. Making the frame writable
    // gives a buffer that can be painted without changing data already sent.
    if (av_frame_make_writable(frame_.get()) < 0) return nullptr;
    return frame_.get();
}

bool H264Encoder::EncodePicture(std::vector<EncodedSample>& out, std::string* why) {
    // pts rises by one per picture. pict_type NONE leaves the frame type to the encoder, which
    // places key frames every gop frames because keyint_min equals gop and scenecut is off.
    frame_->pts = nextPts_++;
    frame_->pict_type = AV_PICTURE_TYPE_NONE;
    if (int r = avcodec_send_frame(ctx_.get(), frame_.get()); r < 0)
        return SetError(why, "H.264 encoding failed", r);
    return Drain(out, why);
}

bool H264Encoder::Flush(std::vector<EncodedSample>& out, std::string* why) {
    // A null frame starts draining. AVERROR_EOF from a repeated flush is not treated as an error.
    if (int r = avcodec_send_frame(ctx_.get(), nullptr); r < 0 && r != AVERROR_EOF)
        return SetError(why, "H.264 encoding failed", r);
    return Drain(out, why);
}

bool H264Encoder::Drain(std::vector<EncodedSample>& out, std::string* why) {
    for (;;) {
        const int r = avcodec_receive_packet(ctx_.get(), packet_.get());
        // EAGAIN means the encoder wants more input, and EOF means it is fully drained after
        // Flush. Both end this round with success.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return SetError(why, "H.264 encoding failed", r);
        EncodedSample s;
        s.key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
        for (auto& nal : SplitAnnexB(packet_->data, static_cast<size_t>(packet_->size))) {
            const int type = nal[0] & 0x1F;
            if (type == 7 || type == 8 || type == 9) continue;  // in "avcC"; no delimiters
            // Each unit that remains gets a four-byte big-endian length, the size that 0xFF
            // declares in avcC. For example, a 300-byte slice is prefixed 00 00 01 2C.
            const uint32_t n = static_cast<uint32_t>(nal.size());
            const uint8_t len[4] = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                                    static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
            s.data.insert(s.data.end(), len, len + 4);
            s.data.insert(s.data.end(), nal.begin(), nal.end());
        }
        // Releasing the packet's data lets packet_ be reused by the next receive.
        av_packet_unref(packet_.get());
        out.push_back(std::move(s));
    }
}

}  // namespace quorva::cardwriter
