/*
 * Runs one export from its checks to its commit. RunExport refuses early when the plan is empty,
 * the layout cannot be built, the quality settings are unknown, an output would land on a source
 * or an existing path, or room is short; it then opens every output under a pending name. A
 * Pipeline owns the worker threads, the bounded queues between them and the shared stop flag. The
 * workers are the hash-and-copy thread, one ReadCamera thread per camera needed, and the Compose
 * thread, which pops one main picture per output frame, advances the sub queue to the wanted sub
 * frame, builds the frame and pushes it. The caller's thread encodes each composed frame with
 * ClipWriter, moves the ready sound and reports progress; after every thread is joined, the first
 * problem, the hash result and the frame count decide whether the clip is finished, reported with
 * its own hash and committed.
 */
#include "export/encoder/clip_export.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "export/bounded_queue.h"
#include "export/encoder/camera_reader.h"
#include "export/encoder/clip_writer.h"
#include "export/encoder/overlay_picture.h"
#include "export/encoder/yuv_frames.h"
#include "export/export_layout.h"
#include "export/export_report.h"
#include "export/overlay_data.h"
#include "export/pending_output.h"
#include "export/sha256.h"
#include "export/source_files.h"
#include "platform/exclusive_file.h"

namespace quorva {

namespace {

namespace fs = std::filesystem;

// Frames waiting between the stages: enough that every stage finds work while another waits
// for the processor (a shared machine hands it out in slices), few enough to keep memory
// small (a 1080p frame is 3 MB).
constexpr size_t kCameraQueue = 12;
constexpr size_t kEncodeQueue = 8;

// One finished frame for the encoder: index is its position in plan.frames and becomes the pts at
// a fixed rate, outMs is its start in the clip and becomes the pts at a variable rate (see
// ClipWriter::WritePicture).
struct ComposedFrame {
    int64_t index = 0;
    double outMs = 0.0;
    AvFramePtr frame;
};

// The main movies' picture colours and the first sound found.
struct SourceFormat {
    // Each colour keeps FFmpeg's unspecified value when no main movie can be probed; a soundRate
    // of 0 means no sound track is made.
    int colorRange = AVCOL_RANGE_UNSPECIFIED;
    int colorSpace = AVCOL_SPC_UNSPECIFIED;
    int colorPrimaries = AVCOL_PRI_UNSPECIFIED;
    int colorTransfer = AVCOL_TRC_UNSPECIFIED;
    int soundRate = 0;
    int soundChannels = 0;
};

// Opens each segment's main movie in plan order until both answers are found: colours from the
// first movie with a video stream, sound from the first with an audio stream of positive rate and
// channel count. Movies that fail to open are skipped, so if none opens, every default stays. A
// recording used by several segments may be opened more than once.
SourceFormat ProbeSources(const ExportPlan& plan, bool wantSound) {
    SourceFormat f;
    bool colours = false;
    for (const ExportSegment& s : plan.segments) {
        const ExportRecording& r = plan.recordings[s.recording];
        AVFormatContext* ctx = nullptr;
        if (avformat_open_input(&ctx, r.main.path.c_str(), nullptr, nullptr) < 0) continue;
        if (avformat_find_stream_info(ctx, nullptr) >= 0) {
            const int v = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            if (v >= 0 && !colours) {
                const AVCodecParameters* p = ctx->streams[v]->codecpar;
                f.colorRange = p->color_range;
                f.colorSpace = p->color_space;
                f.colorPrimaries = p->color_primaries;
                f.colorTransfer = p->color_trc;
                colours = true;
            }
            const int a =
                wantSound ? av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
            if (a >= 0 && f.soundRate == 0) {
                const AVCodecParameters* p = ctx->streams[a]->codecpar;
                if (p->sample_rate > 0 && p->ch_layout.nb_channels > 0) {
                    f.soundRate = p->sample_rate;
                    // Channels are capped at two, so a 6-channel source is cut and encoded as
                    // stereo.
                    f.soundChannels = std::min(p->ch_layout.nb_channels, 2);
                }
            }
        }
        avformat_close_input(&ctx);
        // Stops once colours are known and sound is either found or not wanted; otherwise every
        // segment is tried.
        if (colours && (f.soundRate > 0 || !wantSound)) break;
    }
    return f;
}

// Both paths must exist to match, and any filesystem error answers false, so an output that is not
// yet there never matches a source.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// A bare name such as clip.mp4 has no parent and gives the current folder "."; dir/clip.mp4 gives
// dir.
std::string FolderOfPath(const std::string& path) {
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

// Wall-clock milliseconds since the system clock's epoch, for the report's creation time; the
// frame rate shown in progress uses steady_clock instead.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The stages' threads, their queues and the flag that stops them; joined when it goes.
class Pipeline {
  public:
    // Keeps the cancel test by reference, so the caller's function must outlive the pipeline.
    explicit Pipeline(const ExportCancelTest& cancelled) : cancelled_(cancelled) {}
    // Destruction halts and joins, so a return from RunExport does not leave a thread running on
    // its locals.
    ~Pipeline() { Stop(); }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    BoundedQueue<CameraPicturePtr> mainPictures{kCameraQueue};
    BoundedQueue<CameraPicturePtr> subPictures{kCameraQueue};
    BoundedQueue<ComposedFrame> composed{kEncodeQueue};
    // Shared with the readers through CameraReadJob::stop and with the hash thread; set by Halt
    // and never cleared.
    std::atomic<bool> stop{false};

    // The thread starts at once; Join is only called from the caller's thread.
    void Start(std::function<void()> work) { threads_.emplace_back(std::move(work)); }
    // The first failure of any stage stops all of them.
    void Fail(ExportRefusal kind, std::string reason) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Only the first problem is kept; later failures, often caused by the halt itself, are
            // dropped.
            if (!problem_) problem_ = ExportProblem{kind, std::move(reason)};
        }
        Halt();
    }
    // The flag is set before the queues are abandoned, so a stage that wakes on an abandoned queue
    // already sees Stopping() true and does not report its own early end as a failure (see
    // Compose).
    void Halt() {
        stop.store(true);
        mainPictures.Abandon();
        subPictures.Abandon();
        composed.Abandon();
    }
    bool Stopping() {
        // Polling the cancel test here turns a cancel into a halt from whichever stage notices it
        // first.
        if (cancelled_ && cancelled_()) Halt();
        return stop.load();
    }
    void Stop() {
        Halt();
        Join();
    }
    void Join() {
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
        // Forgetting the joined threads leaves the destructor's Stop nothing more to join.
        threads_.clear();
    }
    // A copy taken under the lock; a problem of kind kNone tests false, meaning no stage failed.
    ExportProblem Problem() {
        std::lock_guard<std::mutex> lock(mutex_);
        return problem_;
    }

  private:
    const ExportCancelTest& cancelled_;
    std::mutex mutex_;
    ExportProblem problem_;
    std::vector<std::thread> threads_;
};

// The compose stage: both cameras into each frame, the overlay over it.
void Compose(const ExportPlan& plan, const ClipGeometry& g, const OverlayTrack& track,
             const ExportSettings& settings, const SourceFormat& format, Pipeline& pipe,
             std::atomic<int>& redraws) {
    // Frames of the clip's size; a null from Acquire is treated below as out of memory.
    YuvFramePool pool(g.width, g.height);
    OverlayPicture overlay(g, settings.overlay, CleanCaption(settings.caption));
    OverlayBlend blend;
    // Range and matrix follow the first main movie; an unspecified matrix counts as BT.709 from
    // 720 lines up, so a 1280x720 clip uses BT.709 and a 640x480 one does not. They steer only the
    // black fills and the overlay blend.
    const bool fullRange = format.colorRange == AVCOL_RANGE_JPEG;
    const bool bt709 = format.colorSpace == AVCOL_SPC_BT709 ||
                       (format.colorSpace == AVCOL_SPC_UNSPECIFIED && g.height >= 720);
    // The latest sub picture popped, kept across output frames: the sub camera's frames need not
    // match the output's, so one sub picture may serve several output frames and others may be
    // skipped.
    CameraPicturePtr sub;
    // Orders pictures by segment, then frame; segment 2 frame 0 is not before segment 1 frame 50.
    const auto before = [](const CameraPicture& p, uint32_t segment, int64_t frame) {
        return p.segment < segment || (p.segment == segment && p.frame < frame);
    };
    for (size_t j = 0; j < plan.frames.size(); ++j) {
        if (pipe.Stopping()) return;
        const OutputFrame& o = plan.frames[j];
        CameraPicturePtr main;
        if (g.main) {
            // One main picture is popped per output frame whenever the main camera is shown, so
            // the main reader must hand on one per frame, black ones included.
            std::optional<CameraPicturePtr> p = pipe.mainPictures.Pop();
            if (!p) {
                // An empty pop during a halt is the halt itself; only an unexpected end of the
                // queue is a failure.
                if (!pipe.Stopping())
                    pipe.Fail(ExportRefusal::kEncodeFailed,
                              "the main camera's pictures ended early");
                return;
            }
            main = std::move(*p);
        }
        CameraPicturePtr subNow;
        // A negative subFrame means the sub camera has nothing at this frame, and its place is
        // filled black.
        if (g.sub && o.subFrame >= 0) {
            // Drops sub pictures until one is at or past the wanted segment and frame; wanting
            // frame 10 while holding 8 pops 9, then 10.
            while (!sub || before(*sub, o.segment, o.subFrame)) {
                std::optional<CameraPicturePtr> p = pipe.subPictures.Pop();
                if (!p) {
                    if (!pipe.Stopping())
                        pipe.Fail(ExportRefusal::kEncodeFailed,
                                  "the sub camera's pictures ended early");
                    return;
                }
                sub = std::move(*p);
            }
            // A picture past the wanted one stays held for a later output frame, and this frame
            // shows black in the sub's place.
            if (sub->segment == o.segment && sub->frame == o.subFrame) subNow = sub;
        }
        // The main camera's own picture becomes the frame where it fills the clip and the
        // decoder no longer refers to it; otherwise a frame of the pool.
        AvFramePtr frame;
        // subOnTop makes the main camera the bottom layer. The main picture becomes the frame only
        // when this thread holds its sole reference, its size is the clip's and its buffer is
        // writable, so no other owner sees it drawn on.
        const bool mainFills = g.main && g.subOnTop && g.main->x == 0 && g.main->y == 0 &&
                               g.main->width == g.width && g.main->height == g.height;
        if (mainFills && main && main.use_count() == 1 && main->planes &&
            main->planes->width == g.width && main->planes->height == g.height &&
            av_frame_is_writable(main->planes.get())) {
            frame = std::move(main->planes);
            // Relabelled as plain YUV420P with square pixels, as the encoder is opened with.
            frame->format = AV_PIX_FMT_YUV420P;
            frame->sample_aspect_ratio = AVRational{1, 1};
            // Nothing of the source's stream rides along (captions, regions of interest).
            while (frame->nb_side_data > 0)
                av_frame_remove_side_data(frame.get(), frame->side_data[0]->type);
            // Resetting main is what marks the main picture as already in place for mainInPlace
            // below.
            main.reset();
        } else {
            frame = pool.Acquire();
        }
        if (!frame) {
            pipe.Fail(ExportRefusal::kEncodeFailed, "out of memory");
            return;
        }
        // Black under everything when the layout asks for a background, before any camera is
        // drawn.
        if (g.background) FillBlack(*frame, ClipRect{0, 0, g.width, g.height}, fullRange);
        // Draws one camera into its rectangle, black when its picture or planes are missing;
        // skipped when the camera is not shown or its picture already is the frame.
        const auto place = [&](const std::optional<ClipRect>& rect, const CameraPicturePtr& p,
                               bool already) {
            if (!rect || already) return;
            if (p && p->planes)
                CopyInto(*frame, *rect, *p->planes);
            else
                FillBlack(*frame, *rect, fullRange);
        };
        const bool mainInPlace = mainFills && !main;
        // The camera placed second is drawn over the first.
        if (g.subOnTop) {
            place(g.main, main, mainInPlace);
            place(g.sub, subNow, false);
        } else {
            place(g.sub, subNow, false);
            place(g.main, main, false);
        }
        if (!overlay.Empty()) {
            // TextsAt(j) gives output frame j's texts; Draw returns the changed area, and the
            // blend is prepared again only when it is not empty, so frames with unchanged text
            // reuse the last blend.
            const QRect changed = overlay.Draw(track.TextsAt(j));
            if (!changed.isEmpty()) {
                blend.Prepare(overlay.Image(), overlay.Origin(), bt709, fullRange, changed);
                // Read by RunExport only after Join.
                redraws.store(overlay.Redraws());
            }
            blend.Over(*frame);
        }
        // The frame is tagged with the same range and matrix that the writer's codec context is
        // given.
        frame->color_range = static_cast<AVColorRange>(format.colorRange);
        frame->colorspace = static_cast<AVColorSpace>(format.colorSpace);
        // A push that fails ends this stage without a problem of its own.
        if (!pipe.composed.Push(ComposedFrame{static_cast<int64_t>(j), o.outMs, std::move(frame)}))
            return;
    }
    // Closing after the last frame lets the encoder loop's Pop end with nothing, the normal
    // finish.
    pipe.composed.Close();
}

}  // namespace

// The flag is captured by reference, so it must stay alive through the whole export.
ExportOutcome RunExport(const ExportJob& job, const std::atomic<bool>& cancel,
                        const ExportProgressFunction& progress) {
    return RunExport(
        job, [&cancel] { return cancel.load(); }, progress);
}

ExportOutcome RunExport(const ExportJob& job, const ExportCancelTest& cancelled,
                        const ExportProgressFunction& progress) {
    // A missing cancel function means the export is never cancelled.
    const auto isCancelled = [&] { return cancelled && cancelled(); };
    ExportOutcome outcome;
    const auto refuse = [&](ExportRefusal kind, std::string reason) {
        outcome.problem = ExportProblem{kind, std::move(reason)};
        return outcome;
    };
    const ExportPlan& plan = job.plan;
    const ExportSettings& settings = job.settings;
    if (plan.frames.empty() || plan.recordings.empty())
        return refuse(ExportRefusal::kEmptyStretch, "the stretch holds no frame");

    // The clip's geometry from the first recording's cameras.
    int subW = 0, subH = 0;
    // The sub size comes from the first recording that has a sub camera, which need not be the
    // first recording; it stays 0x0 when none has one.
    for (const ExportRecording& r : plan.recordings) {
        if (r.sub) {
            subW = r.sub->width;
            subH = r.sub->height;
            break;
        }
    }
    const ExportRecording& first = plan.recordings.front();
    const std::optional<ClipGeometry> geometry =
        PlanClipGeometry(settings, first.main.width, first.main.height, subW, subH);
    // With a main-only layout the main picture is blamed; with any other layout, the missing sub
    // camera.
    if (!geometry)
        return refuse(settings.layout == ExportLayout::kMainOnly ? ExportRefusal::kUnreadable
                                                                 : ExportRefusal::kNoSubCamera,
                      "the cameras' pictures cannot be laid out for this layout");
    // Quality is checked before any output is touched.
    if (settings.crf < kMinCrf || settings.crf > kMaxCrf || !IsPreset(settings.preset))
        return refuse(ExportRefusal::kEncodeFailed, "unknown quality settings");

    // The outputs: never a source, never an existing file unless replacing, never an
    // existing folder.
    const std::string clipPath = job.clipPath;
    const std::string jsonPath = ReportJsonPath(clipPath);
    const std::string textPath = ReportTextPath(clipPath);
    std::vector<SourceFile> sources = SourceFilesOf(plan);
    std::error_code ec;
    const std::string clipFolder = FolderOfPath(clipPath);
    if (!fs::is_directory(clipFolder, ec))
        return refuse(ExportRefusal::kCannotWrite, "the folder " + clipFolder + " does not exist");
    // Each output is compared with every source file and every source's folder, so writing onto a
    // source or onto the folder holding one is refused; an empty originals path is skipped.
    for (const std::string& out : {clipPath, jsonPath, textPath, job.originalsPath}) {
        if (out.empty()) continue;
        for (const SourceFile& s : sources)
            if (SameFile(out, s.path) || SameFile(out, FolderOfPath(s.path)))
                return refuse(ExportRefusal::kOverwritesSource, out + " is a source of the export");
    }
    // symlink_status does not follow links, so a dangling link or a link to a folder counts as
    // present.
    if (!job.replace) {
        for (const std::string& out : {clipPath, jsonPath, textPath})
            if (fs::symlink_status(out, ec).type() != fs::file_type::not_found)
                return refuse(ExportRefusal::kOutputExists, out + " exists");
    } else {
        // Replacing allows only regular files; a folder or a link at an output path is still
        // refused.
        for (const std::string& out : {clipPath, jsonPath, textPath}) {
            const fs::file_type type = fs::symlink_status(out, ec).type();
            if (type != fs::file_type::not_found && type != fs::file_type::regular)
                return refuse(ExportRefusal::kOutputExists, out + " exists and is not a file");
        }
    }
    // The originals folder must not exist beforehand, even when replacing.
    if (!job.originalsPath.empty() &&
        fs::symlink_status(job.originalsPath, ec).type() != fs::file_type::not_found)
        return refuse(ExportRefusal::kOutputExists, job.originalsPath + " exists");
    uint64_t sourceBytes = 0;
    for (const SourceFile& s : sources)
        sourceBytes += s.size;
    const std::string originalsFolder =
        job.originalsPath.empty() ? "" : FolderOfPath(job.originalsPath);
    if (!originalsFolder.empty() && !fs::is_directory(originalsFolder, ec))
        return refuse(ExportRefusal::kCannotWrite,
                      "the folder " + originalsFolder + " does not exist");
    // Room is checked for the estimated clip in its folder and, only when originals are copied,
    // for all source bytes in the originals' folder.
    if (std::optional<ExportProblem> p =
            SpaceProblem(clipFolder, EstimateClipBytes(plan, *geometry, settings), originalsFolder,
                         job.originalsPath.empty() ? 0 : sourceBytes, job.freeSpace)) {
        outcome.problem = std::move(*p);
        return outcome;
    }

    PendingFile clip, json, text;
    PendingFolder originals;
    std::string why;
    // The outputs are opened before any thread starts, so a name that cannot be written refuses
    // the export before any work.
    if (!clip.Create(clipPath, &why) || !json.Create(jsonPath, &why) ||
        !text.Create(textPath, &why) ||
        (!job.originalsPath.empty() && !originals.Create(job.originalsPath, &why)))
        return refuse(ExportRefusal::kCannotWrite, "cannot write " + why);

    // Sound exists only when wanted and a main movie has usable sound; otherwise sound.cut stays
    // null and no sound track is made.
    const SourceFormat format = ProbeSources(plan, settings.sound);
    SharedSound sound;
    if (format.soundRate > 0)
        sound.cut = std::make_unique<AudioCutter>(format.soundRate, format.soundChannels);
    const OverlayTrack track(plan, settings);

    // Declared after format, sound and track, which its threads read, so on a return its
    // destructor joins them before those are destroyed.
    Pipeline pipe(cancelled);
    std::atomic<uint64_t> bytesRead{0};
    bool hashed = false;
    ExportProblem hashProblem;
    std::atomic<bool> hashEnded{false};
    // Copies into the originals' temporary folder only when originals are wanted, stops on
    // pipe.stop and publishes bytes read for progress; hashed and hashProblem are read only after
    // Join. A hash failure does not halt the other stages.
    pipe.Start([&] {
        hashed = HashAndCopySources(
            sources, job.originalsPath.empty() ? "" : originals.TemporaryPath(), pipe.stop,
            [&](uint64_t done, uint64_t) { bytesRead.store(done); }, hashProblem);
        hashEnded.store(true);
    });
    const auto startReader = [&](CameraRole role, std::optional<ClipRect> place,
                                 BoundedQueue<CameraPicturePtr>* out) {
        // role, place and out are captured by value because startReader's parameters are gone once
        // it returns.
        pipe.Start([&pipe, &plan, &sound, role, place, out] {
            CameraReadJob read;
            read.plan = &plan;
            read.role = role;
            read.place = place;
            read.sound = role == CameraRole::kMain ? &sound : nullptr;
            read.out = out;
            read.stop = &pipe.stop;
            std::string error;
            // A reader's failure stops every stage; a normal end closes its queue so Compose sees
            // the end.
            if (!ReadCamera(read, error))
                pipe.Fail(ExportRefusal::kUnreadable, error);
            else
                out->Close();
        });
    };
    // The main movies are read even when the main camera is hidden if there is sound, since only
    // the main reader feeds the sound cut.
    const bool mainReads = geometry->main.has_value() || sound.cut != nullptr;
    if (mainReads) startReader(CameraRole::kMain, geometry->main, &pipe.mainPictures);
    if (geometry->sub) startReader(CameraRole::kSub, geometry->sub, &pipe.subPictures);
    std::atomic<int> redraws{0};
    pipe.Start([&] { Compose(plan, *geometry, track, settings, format, pipe, redraws); });

    // Encoding and writing, here.
    ClipStreams streams;
    streams.width = geometry->width;
    streams.height = geometry->height;
    streams.rateNum = plan.rateNum;
    streams.rateDen = plan.rateDen;
    streams.crf = settings.crf;
    streams.preset = settings.preset;
    streams.colorRange = format.colorRange;
    streams.colorSpace = format.colorSpace;
    streams.colorPrimaries = format.colorPrimaries;
    streams.colorTransfer = format.colorTransfer;
    // Without a cut, rate and channels stay 0 and the writer adds no sound track.
    streams.soundRate = sound.cut ? format.soundRate : 0;
    streams.soundChannels = sound.cut ? format.soundChannels : 0;
    // The first moment's clock, when known, becomes the clip's creation time.
    const ReportMoment in = FirstMoment(plan);
    const std::vector<ClipChapter> chapters = ClipChapters(plan);
    ClipWriter writer;
    if (!writer.Open(clip.Fd(), clip.TemporaryPath(), streams, chapters,
                     in.clock ? IsoUtcText(in.clock->utcMs, true) : "", why)) {
        // The stages are stopped and joined before refusing, since they read locals of this
        // function.
        pipe.Stop();
        return refuse(ExportRefusal::kEncodeFailed, why);
    }
    const auto start = std::chrono::steady_clock::now();
    ExportProgress state;
    state.totalFrames = static_cast<int64_t>(plan.frames.size());
    state.totalBytes = sourceBytes;
    std::vector<int16_t> soundBuffer;
    // Takes all that is ready under the lock, as the main reader adds meanwhile, then encodes
    // outside it so the reader is not held up. Ready() counts sample frames and the buffer holds
    // them interleaved: 1024 ready stereo frames fill 2048 values.
    const auto moveSound = [&]() {
        if (!sound.cut) return true;
        {
            std::lock_guard<std::mutex> lock(sound.mutex);
            soundBuffer.resize(sound.cut->Ready() * static_cast<size_t>(sound.cut->Channels()));
            sound.cut->Take(soundBuffer.data(), sound.cut->Ready());
        }
        return writer.WriteSound(soundBuffer.data(),
                                 soundBuffer.size() / static_cast<size_t>(format.soundChannels),
                                 why);
    };
    // Each composed frame is encoded and then followed by the sound ready so far, so the sound
    // written keeps pace with the pictures.
    for (;;) {
        if (pipe.Stopping()) break;
        std::optional<ComposedFrame> f = pipe.composed.Pop();
        if (!f) break;
        if (!writer.WritePicture(f->frame.get(), f->index, f->outMs, why) || !moveSound()) {
            pipe.Fail(ExportRefusal::kEncodeFailed, why);
            break;
        }
        f->frame.reset();
        state.frames = writer.PicturesWritten();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.framesPerSecond = seconds > 0.0 ? state.frames / seconds : 0.0;
        state.bytesRead = bytesRead.load();
        if (progress) progress(state);
    }
    // The originals may still be copied: progress and cancel go on meanwhile.
    while (!hashEnded.load()) {
        if (pipe.Stopping()) break;
        state.bytesRead = bytesRead.load();
        if (progress) progress(state);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Every thread has ended here, so the values they wrote are read below without locks.
    pipe.Join();
    outcome.overlayRedraws = redraws.load();
    // A cancel outranks any problem it caused, such as a reader stopped mid-movie.
    if (isCancelled()) return refuse(ExportRefusal::kCancelled, "cancelled");
    if (ExportProblem p = pipe.Problem()) {
        outcome.problem = std::move(p);
        return outcome;
    }
    if (!hashed) {
        outcome.problem = hashProblem;
        return outcome;
    }
    // A count short of plan.frames refuses even when no stage recorded a problem.
    if (writer.PicturesWritten() != state.totalFrames)
        return refuse(ExportRefusal::kEncodeFailed, "not every frame was written");
    // The last ready sound goes in, then the sound encoder is flushed; Finish flushes the pictures
    // and writes the index with the sources' and version tags.
    if (!moveSound() || !writer.EndSound(why) ||
        !writer.Finish(ClipTags(sources, job.viewerVersion), why))
        return refuse(ExportRefusal::kEncodeFailed, why);

    // The report, with the clip's own hash.
    ExportReport report;
    report.viewerVersion = job.viewerVersion;
    report.createdUtc = IsoUtcText(NowMs());
    report.settings = settings;
    report.width = geometry->width;
    report.height = geometry->height;
    // A non-positive numerator means a variable rate, as the writer takes it.
    report.frameRate = plan.rateNum > 0
                           ? std::to_string(plan.rateNum) + "/" + std::to_string(plan.rateDen)
                           : "variable";
    report.frames = writer.PicturesWritten();
    report.durationSeconds = plan.durationMs / 1000.0;
    report.sound = sound.cut != nullptr;
    report.in = in;
    report.out = LastMoment(plan);
    report.chapters = chapters;
    report.sources = sources;
    report.clipPath = clipPath;
    // A negative size from the platform call becomes 0.
    report.clipSize =
        static_cast<uint64_t>(std::max<int64_t>(0, platform::SizeOfOpenFile(clip.Fd())));
    // Hashes the pending clip through its still-open descriptor; an empty result refuses, as a
    // cancel when cancel was asked meanwhile.
    report.clipSha256 = Sha256OfOpenFile(clip.Fd());
    if (report.clipSha256.empty()) {
        if (isCancelled()) return refuse(ExportRefusal::kCancelled, "cancelled");
        return refuse(ExportRefusal::kCannotWrite, "cannot read the clip back");
    }
    report.originalsPath = job.originalsPath;
    report.cameraClockMinusGps = track.CameraClockMinusGps();
    report.differences = ClipDifferences(plan, settings, *geometry, report.sound);
    if (!json.Write(ReportJsonText(report)) || !text.Write(ReportPlainText(report)))
        return refuse(ExportRefusal::kCannotWrite, "cannot write the report");
    // The last cancel check; after it the outputs take their names.
    if (isCancelled()) return refuse(ExportRefusal::kCancelled, "cancelled");

    PendingCommit commit;
    if (!job.originalsPath.empty()) commit.folders.push_back(&originals);
    commit.files = {&clip, &json, &text};
    // Existing files at the output names are replaced only when the job asks for it.
    commit.replaceFiles = job.replace;
    if (!commit.Run(&why)) return refuse(ExportRefusal::kCannotWrite, "cannot write " + why);

    outcome.clipPath = clipPath;
    outcome.reportJson = jsonPath;
    outcome.reportText = textPath;
    outcome.originalsPath = job.originalsPath;
    outcome.frames = report.frames;
    outcome.durationSeconds = report.durationSeconds;
    outcome.clipSha256 = report.clipSha256;
    return outcome;
}

}  // namespace quorva
