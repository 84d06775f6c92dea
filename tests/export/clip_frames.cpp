/*
 * Decodes every picture of the clip's best video stream into owned frames and reports failures as
 * text in the result rather than throwing. Packets are read in file order and sent to the decoder.
 * After each send, every frame the decoder has ready is drained. Once the file ends, a null packet
 * flushes the pictures the decoder held back. The packet, decoder and demuxer are freed before
 * returning on every path past opening the file.
 */
#include "clip_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace quorva::testing {

ClipFrames DecodeClip(const std::string& path) {
    ClipFrames out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
        out.error = "cannot open " + path;
        return out;
    }
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = av_packet_alloc();
    int stream = -1;
    // Loops until avcodec_receive_frame fails, which covers both "needs more input" and end of
    // stream; a fresh frame is allocated for each attempt.
    const auto receive = [&] {
        for (;;) {
            AvFramePtr frame(av_frame_alloc());
            if (avcodec_receive_frame(dec, frame.get()) < 0) break;
            out.frames.push_back(std::move(frame));
        }
    };
    if (avformat_find_stream_info(fmt, nullptr) < 0 ||
        (stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)) < 0) {
        out.error = "no video stream";
    } else {
        const AVCodecParameters* par = fmt->streams[stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        // Allocated before the null-codec check, so the frees at the end always see either a
        // context or null.
        dec = avcodec_alloc_context3(codec);
        if (!codec || avcodec_parameters_to_context(dec, par) < 0 ||
            avcodec_open2(dec, codec, nullptr) < 0) {
            out.error = "cannot open the decoder";
        } else {
            while (av_read_frame(fmt, pkt) >= 0) {
                // Packets of other streams, such as sound or data, are skipped; a rejected send
                // drops only that packet.
                if (pkt->stream_index == stream && avcodec_send_packet(dec, pkt) >= 0) receive();
                av_packet_unref(pkt);
            }
            // A null packet starts draining, so the following receive yields the last reordered
            // pictures that would otherwise be lost.
            avcodec_send_packet(dec, nullptr);
            receive();
        }
    }
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}

}  // namespace quorva::testing
