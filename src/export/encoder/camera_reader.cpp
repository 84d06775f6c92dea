/*
 * Reads one camera, main or sub, through every segment of an export plan. It decodes the frames
 * the output shows, fits them to the job's place and pushes them as CameraPicture onto the job's
 * queue. For the main camera with shared sound, it also feeds the decoded sound into the shared
 * AudioCutter. For each segment it begins a sound part, lists the wanted frames, opens and seeks
 * the movie, and decodes until every wanted frame is handed out. It then reads sound to the
 * segment's end and closes the part. A stop flag or a closed queue ends reading without error. A
 * main camera that cannot be opened or converted fails the read.
 */
#include "export/encoder/camera_reader.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <thread>
#include <vector>

#include "export/encoder/yuv_frames.h"
#include "player/ffmpeg_movie.h"

namespace quorva {

namespace {

// The frames of a camera that a segment's output frames show, ascending, each once.
std::vector<int64_t> WantedFrames(const ExportPlan& plan, uint32_t segment, CameraRole role) {
    // The segment's output frames run up to the next segment's first one, or to the end of the
    // plan.
    const ExportSegment& s = plan.segments[segment];
    std::vector<int64_t> wanted;
    const int64_t end = segment + 1 < plan.segments.size()
                            ? plan.segments[segment + 1].outFirst
                            : static_cast<int64_t>(plan.frames.size());
    for (int64_t j = s.outFirst; j < end; ++j) {
        const OutputFrame& o = plan.frames[static_cast<size_t>(j)];
        const int64_t f = role == CameraRole::kMain ? o.mainFrame : o.subFrame;
        // Negative frames are left out and repeats next to each other are collapsed, so 10, 10,
        // -1, 11 gives 10, 11.
        if (f >= 0 && (wanted.empty() || wanted.back() != f)) wanted.push_back(f);
    }
    return wanted;
}

}  // namespace

int ExportDecodeThreads() {
    // A hardware count of 0 (unknown) or 1 gives one thread.
    return std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}

bool ReadCamera(const CameraReadJob& job, std::string& why) {
    const ExportPlan& plan = *job.plan;
    const bool main = job.role == CameraRole::kMain;
    // Without a place, only sound is read.
    const bool pictures = job.place.has_value();
    PictureFitter fitter;
    for (uint32_t si = 0; si < plan.segments.size(); ++si) {
        if (job.stop->load()) return true;
        const ExportSegment& seg = plan.segments[si];
        const ExportRecording& rec = plan.recordings[seg.recording];
        // The sub camera is null for a recording that has none.
        const ExportCamera* camera = main ? &rec.main : (rec.sub ? &*rec.sub : nullptr);
        const bool withSound = main && job.sound && job.sound->cut;
        // The cutter is shared with other threads, so every call to it holds its mutex. The part
        // is begun before decoding so this segment's sound lands in it.
        if (withSound) {
            std::lock_guard<std::mutex> lock(job.sound->mutex);
            job.sound->cut->BeginSegment(seg.startMs, seg.endMs, seg.outStartMs, seg.outEndMs);
        }
        const std::vector<int64_t> wanted =
            pictures ? WantedFrames(plan, si, job.role) : std::vector<int64_t>{};
        size_t next = 0;
        const auto hand = [&](AvFramePtr planes, int64_t frame) {
            auto p = std::make_shared<CameraPicture>();
            p->segment = si;
            p->frame = frame;
            p->planes = std::move(planes);
            // This gives false once the queue is closed.
            return job.out->Push(std::move(p));
        };
        // The frames still wanted get the last picture (or black) when a movie ends early.
        AvFramePtr last;
        const auto finishWanted = [&]() {
            for (; next < wanted.size(); ++next) {
                AvFramePtr copy;
                if (last) {
                    copy.reset(av_frame_alloc());
                    // av_frame_ref shares the picture's buffers, so each wanted frame gets its own
                    // AVFrame without copying pixels.
                    if (copy && av_frame_ref(copy.get(), last.get()) < 0) copy.reset();
                }
                if (!hand(std::move(copy), wanted[next])) return;
            }
        };

        FfmpegMovie movie;
        if (camera && pictures) {
            const ClipRect place = *job.place;
            movie.SetShownSize([place](PlayerSize decoded) {
                // The decoder shrinks to the place only when both sides of the decoded picture are
                // at least that large; otherwise an empty size is given.
                return decoded.width >= place.width && decoded.height >= place.height
                           ? PlayerSize{place.width, place.height}
                           : PlayerSize{};
            });
        }
        std::string error;
        if (!camera || !movie.Open(camera->path, ExportDecodeThreads(), withSound, &error)) {
            // The main camera always exists, so for it an open failure ends the read.
            if (main && camera) {
                why = "cannot read " + camera->path + ": " + error;
                return false;
            }
            // A missing or unreadable sub camera still gets empty pictures for its frames, and the
            // sound part is padded to full length.
            finishWanted();
            if (withSound) {
                std::lock_guard<std::mutex> lock(job.sound->mutex);
                job.sound->cut->EndSegment();
            }
            continue;
        }
        if (withSound) {
            SharedSound* sound = job.sound;
            movie.SetAudioCallback([sound](const int16_t* samples, int frames, int channels,
                                           int rate, double mediaMs) {
                std::lock_guard<std::mutex> lock(sound->mutex);
                sound->cut->Feed(samples, frames, channels, rate, mediaMs);
            });
        }
        // When only sound is read, decoding starts at the segment's first frame. Seeking lands on
        // an earlier key frame, and frames before the mark are then skipped.
        const int64_t first = pictures ? (wanted.empty() ? 0 : wanted.front()) : seg.first;
        if (first > 0) movie.SeekToKeyFrameBefore(first);
        if (pictures) {
            while (next < wanted.size()) {
                if (job.stop->load()) return true;
                int64_t position = 0;
                const FfmpegMovie::ReadResult r = movie.NextFrame(&position, nullptr);
                if (r != FfmpegMovie::ReadResult::kFrame) break;
                if (position < wanted[next]) continue;  // before the mark, or not shown
                std::shared_ptr<DecodedPicture> decoded = movie.TakeCurrent();
                if (!decoded) continue;
                // The shrunk picture is preferred when the decoder made one.
                const AVFrame& source = decoded->shrunk && decoded->shrunk->frame
                                            ? *decoded->shrunk->frame
                                            : *decoded->frame;
                AvFramePtr planes = fitter.Fit(source, job.place->width, job.place->height);
                if (!planes) {
                    why = "cannot convert a picture of " + camera->path;
                    // For the sub camera reading goes on, and null planes hand out empty pictures.
                    if (main) return false;
                }
                // A frame the decoder could not give stands in as the next one it gave.
                while (next < wanted.size() && wanted[next] <= position) {
                    AvFramePtr copy(av_frame_alloc());
                    if (!copy || !planes || av_frame_ref(copy.get(), planes.get()) < 0)
                        copy.reset();
                    // A closed queue means the pipeline stopped, so this is not an error.
                    if (!hand(std::move(copy), wanted[next])) return true;
                    ++next;
                }
                last = std::move(planes);
            }
            // After a break (the movie ended or reading failed), the remaining frames get the last
            // picture.
            finishWanted();
        }
        if (withSound) {
            // Sound is read to the segment's end even when the pictures finished earlier, or none
            // were read, and EndSegment then pads any shortfall.
            movie.ReadSoundUntil(seg.endMs);
            std::lock_guard<std::mutex> lock(job.sound->mutex);
            job.sound->cut->EndSegment();
        }
    }
    return true;
}

}  // namespace quorva
