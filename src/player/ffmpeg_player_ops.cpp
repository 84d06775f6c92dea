// The operation table of the FFmpeg engine.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "container/drive_data_store.h"
#include "container/video_track.h"
#include "platform/process.h"
#include "player/core/rate_table.h"
#include "player/ffmpeg_player.h"
#include "player/ffmpeg_slot_engine.h"
#include "player/overlay_text.h"
#include "player/player_ops.h"
#include "player/snapshot_writer.h"

namespace quorva {

namespace {

constexpr uint64_t kMinimumMovieBytes = 260;

// Fills every table entry for an operation this engine does not provide; it returns 0 whatever the
// slot.
int Unused(PlayerSlot&) {
    return 0;
}

// The engine takes a level scaled by 1/65535, so an AudibleVolume result of 65535 gives 1.0; with
// no engine nothing happens, and Open and SetRate call this again once there is one.
void ApplyAudibleVolume(PlayerSlot& slot) {
    if (slot.engine)
        slot.engine->SetAudibleVolume(AudibleVolume(slot.rateCode, slot.volume) / 65535.0);
}

int Uninitialize(PlayerSlot& slot);

// Uninitialize runs first, so a second Initialize drops the engine and the drive data before the
// slot is reset to rate code 1, kept aspect and no engine.
int Initialize(PlayerSlot& slot, MovieWindowLink window, const std::string& fontFace) {
    Uninitialize(slot);
    CountedLock lock(slot.data.SlotLock());
    slot.window = window;
    slot.rateCode = 1;
    slot.keepAspect = 1;
    slot.state = SLOT_CLOSED;
    slot.lastPosition = 0;
    slot.overlayFontFace = fontFace;
    slot.zoom = ZoomSettings{};
    slot.videoRect = PlayerRect{};
    slot.engine.reset();
    slot.initialized = true;
    return 1;
}

int Uninitialize(PlayerSlot& slot) {
    // Stop a prefetch that is running and wait until it has let go of the data lock.
    slot.data.Prefetched().RequestAbort();
    { CountedLock wait(slot.data.DataLock()); }
    // The abort flag is cleared only once the prefetch has let go of the data lock, so the next
    // prefetch is not cut short by it.
    slot.data.Prefetched().ClearAbort();
    CountedLock lock(slot.data.SlotLock());
    // The slot lock is taken before the data lock.
    CountedLock data(slot.data.DataLock());
    slot.engine.reset();
    slot.data.ReleaseData();
    slot.data.Prefetched().Clear();
    slot.state = SLOT_CLOSED;
    slot.initialized = false;
    return 1;
}

// The movie's video track, read by the same rule as every other reader of movies (a file
// of at least 260 bytes that the box reader can show); why tells the reason otherwise.
bool ReadPlayableMovie(const std::string& path, VideoTrack& track, std::string& why) {
    // The error_code form of file_size reports a missing or unreadable path in ec rather than by
    // throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = "cannot be opened";
        return false;
    }
    if (size < kMinimumMovieBytes) {
        why = "too short to be a movie";
        return false;
    }
    return ReadMovieVideoTrack(path, track, &why);
}

// Runs the same check as Open but keeps neither the track nor the reason: 1 when the file can be
// shown, 0 otherwise.
int Probe(PlayerSlot& slot, const std::string& path) {
    CountedLock lock(slot.data.SlotLock());
    VideoTrack track;
    std::string why;
    return ReadPlayableMovie(path, track, why) ? 1 : 0;
}

int Close(PlayerSlot& slot);

// Returns 0 when the file fails the check or gives no frame duration, 2 for a recording that is
// too short, and 1 otherwise, including when no engine could be made, in which case the slot stays
// closed.
int Open(PlayerSlot& slot, const std::string& path) {
    CountedLock lock(slot.data.SlotLock());
    slot.lastOpenError.clear();
    VideoTrack track;
    if (!ReadPlayableMovie(path, track, slot.lastOpenError)) return 0;
    // A file that fails the check leaves the current engine playing; from here on the old engine
    // is gone even if the frame duration check below fails.
    if (slot.engine) Close(slot);

    // The video track gives the length and the frame duration.
    FrameDurationInfo header;
    int headerResult = 0;
    if (slot.data.ReadFrameDuration(path, header) && header.frameMs > 0.0f) {
        slot.frameMs = header.frameMs;
        // Over 2 seconds always passes; a shorter recording passes only at 15 frames a second:
        // frameMs 66.0 gives 1000/66 = 15.15, truncated to 15, result 1, while 33.3 ms gives 30
        // and result 2.
        if (header.seconds > 2.0f)
            headerResult = 1;
        else
            headerResult = static_cast<int>(1000.0f / header.frameMs) == 15 ? 1 : 2;
    }
    if (headerResult == 0) {
        slot.lastOpenError = "the video track gives no frame duration";
        return 0;
    }
    if (headerResult == 2) {
        slot.lastOpenError = "the recording is too short";
        return 2;
    }

    // Only slot 0 gets an audio renderer; every other slot is a sub camera that yields to it.
    const bool mainSlot = slot.index == 0;
    EngineOptions options;
    options.output = slot.window.output;
    options.notify = slot.window.messages;
    // The engine stamps its ready and ended notices with this serial, and Close raises it again,
    // so notices of an earlier engine carry an older number.
    options.noticeSerial = ++slot.openSerial;
    options.clock = slot.clock;
    options.load = slot.load;
    options.yieldsFirst = !mainSlot;  // the sub camera gives way first
    options.decodeThreads = slot.decodeThreads;
    if (mainSlot) options.audio = CreateQtAudioRenderer();
    slot.data.SetFrameDuration(slot.frameMs);
    options.frameMs = slot.frameMs;
    if (!options.output || !options.clock) return headerResult;

    slot.engine = FfmpegSlotEngine::Open(path, std::move(options), &slot.lastOpenError);
    if (!slot.engine) return headerResult;  // stays closed; no ready notice comes
    slot.canPlayBackwards = 0;
    // The stored rate code may come from a SetRate before Open; a thinned rate makes the engine
    // read key frames only.
    slot.engine->SetThinned(IsThinnedRate(ChooseRate(slot.rateCode, false, slot.rateCode).rate));
    // Sound is let through only at rate code 1.
    slot.engine->SetAudioAllowed(slot.rateCode == 1);
    ApplyAudibleVolume(slot);
    // A movie whose engine counts no frames leaves the state as it was.
    if (slot.engine->FrameCount() > 0) slot.state = SLOT_STOPPED;
    return 1;
}

int Close(PlayerSlot& slot) {
    CountedLock lock(slot.data.SlotLock());
    if (slot.engine) {
        if (slot.engine->IsPlaying()) slot.engine->Pause();
        slot.engine.reset();  // joins the engine's threads
        // Its decoded pictures were freed on threads of their own: give those pages back.
        platform::ReturnFreeMemory();
    }
    ++slot.openSerial;  // notices of the closed engine still on their way are stale
    if (slot.window.output) slot.window.output->ClearOverlay();
    slot.state = SLOT_CLOSED;
    return 1;
}

// The duration is a frame count, not a time; both duration entries of the table use it.
int64_t GetDuration(PlayerSlot& slot) {
    CountedLock lock(slot.data.SlotLock());
    return slot.engine ? slot.engine->FrameCount() : 0;
}

int LoadData(PlayerSlot& slot, const std::string& path) {
    CountedLock lock(slot.data.SlotLock());
    // A sub slot loads its drive data against the main slot's frame count and timeline.
    PlayerSlot& main = slot.mainSlot ? *slot.mainSlot : slot;
    const int64_t frames = main.engine ? main.engine->FrameCount() : 0;
    // At a variable frame rate the drive data follows each frame's own time.
    static const std::vector<double> kEvenlySpaced;
    const std::vector<double>& starts =
        main.engine ? main.engine->Timeline().Starts() : kEvenlySpaced;
    // A negative count is raised to 0, and with no engine the empty static list stands in for the
    // frame starts.
    slot.data.LoadData(path, static_cast<uint64_t>(std::max<int64_t>(frames, 0)), starts);
    return 1;
}

int ReleaseData(PlayerSlot& slot) {
    CountedLock lock(slot.data.SlotLock());
    slot.data.ReleaseData();
    return 1;
}

// Asking for the state the slot is already in returns 1 without calling the engine.
int Play(PlayerSlot& slot) {
    CountedLock lock(slot.data.SlotLock());
    if (!slot.engine) return 0;
    if (slot.state == SLOT_PLAYING) return 1;
    slot.engine->Play();
    slot.state = SLOT_PLAYING;
    return 1;
}

int Pause(PlayerSlot& slot) {
    CountedLock lock(slot.data.SlotLock());
    if (!slot.engine) return 0;
    if (slot.state == SLOT_PAUSED) return 1;
    slot.engine->Pause();
    slot.state = SLOT_PAUSED;
    return 1;
}

int Stop(PlayerSlot& slot) {
    CountedLock lock(slot.data.SlotLock());
    if (!slot.engine) return 0;
    if (slot.state == SLOT_STOPPED) return 1;
    // Stop only pauses the engine; the position is kept and only the slot state differs from a
    // pause.
    slot.engine->Pause();
    slot.state = SLOT_STOPPED;
    return 1;
}

int GetPosition(PlayerSlot& slot) {
    CountedLock lock(slot.data.SlotLock());
    const int64_t p = slot.engine ? slot.engine->Position() : 0;
    // Kept on the slot as well, then narrowed to int for the table's signature.
    slot.lastPosition = p;
    return static_cast<int>(p);
}

int Seek(PlayerSlot& slot, int64_t position) {
    CountedLock lock(slot.data.SlotLock());
    if (!slot.engine) return 0;
    slot.engine->Seek(position);
    return 1;
}

// Only records the flag on the slot and hands the slot back.
PlayerSlot* SetHardwareDecode(PlayerSlot& slot, int on) {
    slot.hardwareDecode = on;
    return &slot;
}

// The chosen code is stored even without an engine, so Open applies it later; the clock rate and
// thinning change only when an engine exists.
int SetRate(PlayerSlot& slot, int code) {
    const RateChoice choice = ChooseRate(code, slot.canPlayBackwards != 0, slot.rateCode);
    slot.rateCode = choice.storedCode;
    if (!slot.engine) return 0;
    slot.engine->SetAudioAllowed(slot.rateCode == 1);
    ApplyAudibleVolume(slot);
    if (slot.clock) slot.clock->SetRate(choice.rate);
    slot.engine->SetThinned(IsThinnedRate(choice.rate));
    return 1;
}

// Reads the engine's info without the slot lock; the size is the picture as shown, turned upright,
// and a null pointer is skipped.
int GetVideoSize(PlayerSlot& slot, int* width, int* height) {
    if (!slot.engine) return 0;
    if (width) *width = slot.engine->Info().width;
    if (height) *height = slot.engine->Info().height;
    return 1;
}

PlayerSize VideoSizeOf(PlayerSlot& slot) {
    PlayerSize size;
    GetVideoSize(slot, &size.width, &size.height);
    return size;
}

// Places the picture in the movie window by the slot's zoom, pan and aspect mode.
int PlacePicture(PlayerSlot& slot, int keep, bool repaint) {
    if (!slot.window.output) return 0;
    const PlayerSize client = slot.window.output->ClientSize();
    auto rect = quorva::PlacePicture(client, slot.zoom, keep != 0, VideoSizeOf(slot));
    if (!rect) return 0;
    slot.videoRect = *rect;
    slot.window.output->SetVideoRect(*rect);
    // A closed slot gets no repaint; only its volume is applied again.
    if (slot.state != SLOT_CLOSED) {
        if (repaint && slot.engine) slot.engine->Repaint();
    } else {
        ApplyAudibleVolume(slot);
    }
    return 1;
}

int SetAspect(PlayerSlot& slot, int keep) {
    // The aspect mode is stored only after the picture was placed, so a failed placement keeps the
    // old mode.
    if (!PlacePicture(slot, keep, true)) return 0;
    slot.keepAspect = keep;
    return 1;
}

float GetFrameMs(PlayerSlot& slot) {
    return slot.frameMs;
}

int SetVolume(PlayerSlot& slot, int volume) {
    // For example 70000 becomes 65535 and -5 becomes 0.
    slot.volume = std::clamp(volume, 0, 65535);
    ApplyAudibleVolume(slot);
    return 1;
}

int ShowOverlayText(PlayerSlot& slot, const std::string& text) {
    CountedLock lock(slot.data.SlotLock());
    // An overlay needs a picture already on screen, and it is placed by the window's client size,
    // the picture size and the aspect mode.
    if (!slot.engine || !slot.window.output || !slot.engine->CurrentPicture()) return 0;
    const PlayerSize picture = VideoSizeOf(slot);
    if (picture.width <= 0 || picture.height <= 0) return 0;
    auto overlay = std::make_shared<OverlayImage>();
    overlay->pixels = RenderOverlayText(text, slot.overlayFontFace);
    overlay->placement =
        OverlayPlacement(slot.window.output->ClientSize(), picture, slot.keepAspect != 0);
    slot.window.output->SetOverlay(std::move(overlay));
    return 1;
}

int ClearOverlay(PlayerSlot& slot) {
    CountedLock lock(slot.data.SlotLock());
    if (slot.window.output) slot.window.output->ClearOverlay();
    return 1;
}

int SetZoom(PlayerSlot& slot, int anchorX, int anchorY, int panX, int panY, float factor,
            int repaint) {
    CountedLock lock(slot.data.SlotLock());
    if (!slot.engine || factor == 0.0f) return 0;  // a zero factor leaves the picture as it is
    slot.zoom = ZoomSettings{anchorX, anchorY, panX, panY, factor};
    return PlacePicture(slot, slot.keepAspect, repaint != 0);
}

int SaveSnapshot(PlayerSlot& slot, const std::string& path) {
    if (!slot.engine) return 0;
    // CurrentPicture converts the shown frame at its own size, so the JPEG is not the window-sized
    // copy.
    const FramePtr picture = slot.engine->CurrentPicture();
    if (!picture) return 0;
    return WriteJpeg(*picture, path) ? 1 : 0;
}

int Repaint(PlayerSlot& slot) {
    if (!slot.engine) return 0;
    slot.engine->Repaint();
    return 1;
}

// The order must match the fields of PlayerOps: Seek and GetDuration each fill two entries, and
// Unused fills the operations left out.
const PlayerOps kFfmpegOps = {
    Initialize,
    Uninitialize,
    Probe,
    Open,
    Close,
    LoadData,
    ReleaseData,
    Play,
    Unused,
    Pause,
    Stop,
    GetPosition,
    Seek,
    Seek,
    Unused,
    Unused,
    SetHardwareDecode,
    Unused,
    SetRate,
    Unused,
    SetAspect,
    GetDuration,
    GetDuration,
    Unused,
    GetFrameMs,
    GetVideoSize,
    SetVolume,
    ShowOverlayText,
    ClearOverlay,
    Unused,
    SetZoom,
    SaveSnapshot,
    Repaint,
    Unused,
};

}  // namespace

const PlayerOps& FfmpegPlayerOps() {
    return kFfmpegOps;
}

bool WaitForPicture(PlayerSlot& slot, int timeoutMs) {
    // False without an engine or when no picture came up within timeoutMs.
    return slot.engine && slot.engine->WaitForPicture(timeoutMs);
}

bool StepFrame(PlayerSlot& slot, int timeoutMs) {
    // The slot lock stays held through the wait, so other operations on this slot wait behind it
    // for up to timeoutMs.
    CountedLock lock(slot.data.SlotLock());
    return slot.engine && slot.engine->StepFrame() && slot.engine->WaitForPicture(timeoutMs);
}

FramePtr CurrentPicture(PlayerSlot& slot) {
    return slot.engine ? slot.engine->CurrentPicture() : nullptr;
}

// Without an engine the stats, media time and end state read as zero or false.
EngineStats SlotStats(PlayerSlot& slot) {
    return slot.engine ? slot.engine->Stats() : EngineStats{};
}

double SlotMediaMs(PlayerSlot& slot) {
    return slot.engine ? slot.engine->MediaMs() : 0.0;
}

double SlotMediaMsAt(PlayerSlot& slot, double clockMs) {
    return slot.engine ? slot.engine->MediaMsAt(clockMs) : 0.0;
}

bool SlotEnded(PlayerSlot& slot) {
    return slot.engine && slot.engine->Ended();
}

}  // namespace quorva
