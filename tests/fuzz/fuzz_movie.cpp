// Fuzzes the playback engine on the bytes of a movie, along the path a recording takes in
// the viewer: the video track reader, then the engine's open (demux, decode threads,
// presenter), the first frames decoded and converted at a small shown size, then at an odd
// one, an exact seek to a frame the input chooses, and the snapshot of the picture on
// screen written as a JPEG. The whole input is the movie; its last bytes also choose the
// seek's frame, the odd size and the decoder's threads, so that seeds stay whole movies.
extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "container/video_track.h"
#include "fuzz_files.h"
#include "player/ffmpeg_slot_engine.h"
#include "player/offscreen_video_output.h"
#include "player/picture_render.h"
#include "player/presentation_clock.h"
#include "player/snapshot_writer.h"

using namespace quorva;

namespace {

// How long a picture may take; a movie that takes longer is not shown, which is no fault
// (a hang shows as the fuzzer's own time-out, when the engine cannot be stopped).
constexpr int kPictureWaitMs = 3000;
constexpr int kStepsPerSize = 3;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The input's byte counted from its end (0 when it is shorter).
unsigned TailByte(const uint8_t* data, size_t size, size_t fromEnd) {
    return fromEnd < size ? data[size - 1 - fromEnd] : 0;
}

void CheckTrack(const VideoTrack& track) {
    const size_t frames = track.frameTimes.size();
    Check(frames > 0, "a readable track has frames");
    Check(track.frameDurations.size() == frames && track.keyFrames.size() == frames,
          "one duration and one key mark per frame");
    Check(track.frameTimes.front() == 0, "the first frame starts at 0");
    Check(std::is_sorted(track.frameTimes.begin(), track.frameTimes.end()),
          "frames in presentation order");
}

// Every picture handed to the output since `from` has the size the output asked for and a
// position of the movie.
void CheckPresents(const OffscreenVideoOutput& output, size_t from, const MovieInfo& info,
                   PlayerSize want) {
    const std::vector<PresentRecord> records = output.Records();
    for (size_t i = from; i < records.size(); ++i)
        Check(records[i].position >= 0 && records[i].position < info.frameCount,
              "a presented frame lies in the movie");
    const FramePtr last = output.LastPicture();
    if (last && records.size() > from)
        Check(last->width == want.width && last->height == want.height,
              "the picture is converted to the size it is shown at");
}

// The pictures at one shown size: the frame on screen converted again, then a few steps.
void ShowAt(FfmpegSlotEngine& engine, OffscreenVideoOutput& output, PlayerSize shown) {
    output.SetVideoRect(PlayerRect{0, 0, shown.width, shown.height});
    const MovieInfo& info = engine.Info();
    const PlayerSize want = output.PresentSize(PlayerSize{info.width, info.height});
    const size_t before = output.PresentCount();
    engine.Repaint();
    // A picture on screen at another size is converted again at this one.
    const FramePtr last = output.LastPicture();
    if (last && (last->width != want.width || last->height != want.height))
        output.WaitForPresents(before + 1, kPictureWaitMs);
    for (int i = 0; i < kStepsPerSize; ++i) {
        if (!engine.StepFrame() || !engine.WaitForPicture(kPictureWaitMs)) break;
    }
    CheckPresents(output, before, info, want);
}

}  // namespace

// The libraries' own complaints about damaged input are not findings.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = fuzz::ScratchFolder() + "/input.MOV";
    static const std::string snapshot = fuzz::ScratchFolder() + "/snapshot.jpg";
    fuzz::WriteScratch(input, data, size);

    // The rule every reader of movies keeps: what the track reader refuses is not opened.
    VideoTrack track;
    std::string why;
    if (!ReadMovieVideoTrack(input, track, &why)) return 0;
    CheckTrack(track);

    OffscreenVideoOutput output(PlayerSize{96, 54});
    output.SetPresentAtRectSize(true);
    output.SetVideoRect(PlayerRect{0, 0, 64, 36});
    PresentationClock clock;
    EngineOptions options;
    options.output = &output;
    options.clock = &clock;
    // One decoder thread shrinks H.264 pictures band by band as they are decoded; two
    // decode frames in parallel.
    options.decodeThreads = 1 + static_cast<int>(TailByte(data, size, 0) & 1);
    auto engine = FfmpegSlotEngine::Open(input, std::move(options), &why);
    if (!engine) return 0;
    const MovieInfo& info = engine->Info();
    Check(info.frameCount == track.FrameCount(), "the engine shows the track's frames");
    Check(info.width > 0 && info.height > 0 && info.width <= kMaxPictureSide &&
              info.height <= kMaxPictureSide,
          "an opened movie has a usable picture size");
    if (!engine->WaitForPicture(kPictureWaitMs)) return 0;

    // The first frames at a small size, then at an odd one the input chooses.
    ShowAt(*engine, output, PlayerSize{64, 36});
    const int oddWidth = 1 + 2 * static_cast<int>(TailByte(data, size, 1) % 80);
    const int oddHeight = 1 + 2 * static_cast<int>(TailByte(data, size, 2) % 50);
    ShowAt(*engine, output, PlayerSize{oddWidth, oddHeight});

    // An exact seek: the frame asked for (or the nearest one that can be decoded).
    const int64_t target =
        static_cast<int64_t>(TailByte(data, size, 3) | TailByte(data, size, 4) << 8) %
        info.frameCount;
    engine->Seek(target);
    if (engine->WaitForPicture(kPictureWaitMs)) {
        const int64_t shown = engine->Position();
        Check(shown >= 0 && shown < info.frameCount, "a seek shows a frame of the movie");
    }

    // The snapshot: the picture on screen at its own size, as a JPEG.
    if (const FramePtr picture = engine->CurrentPicture()) {
        Check(picture->width == info.width && picture->height == info.height,
              "the snapshot has the movie's own size");
        Check(picture->position >= 0 && picture->position < info.frameCount,
              "the snapshot is a frame of the movie");
        WriteJpeg(*picture, snapshot);
    }
    return 0;
}
