/*
 * Plays one movie as a preview through an FfmpegSlotEngine with the session's own clock and a Qt
 * audio renderer. flags_ records open, video, audio, playing, paused and loop, and every public
 * call checks it before touching the engine. Times cross the interface in 100 ns units and reach
 * the engine as milliseconds or frame positions. The engine's ready and ended notices go through
 * Relay to the window as kPreviewSessionEvent messages carrying the session pointer. The window
 * hands them back to HandleEvent, which loops or stops. Volume and balance are kept in the session
 * and applied together by ApplyLevels.
 */
#include "player/preview_session.h"

#include <algorithm>

#include "player/core/position_numbers.h"
#include "player/core/preview_levels.h"

namespace quorva {

// The engine's parameters are dropped: only the message id is mapped, other ids are ignored, and
// nothing is posted when no window is linked. The session pointer tells the window which preview
// the event belongs to.
void CMFSession::Relay::PostAppMessage(uint32_t id, uintptr_t, intptr_t) {
    if (!window_) return;
    if (id == WM_APP_SESSION_READY)
        window_->PostAppMessage(kPreviewSessionEvent, reinterpret_cast<uintptr_t>(session_),
                                kPreviewTopologyReady);
    else if (id == WM_APP_SESSION_ENDED)
        window_->PostAppMessage(kPreviewSessionEvent, reinterpret_cast<uintptr_t>(session_),
                                kPreviewEndOfPresentation);
}

CMFSession::CMFSession(VideoOutput* output, AppMessageTarget* window)
    : output_(output), relay_(this, window) {}

CMFSession::~CMFSession() {
    Close();
}

int32_t CMFSession::OpenURL(const std::string& path) {
    // Reopening closes the previous engine first. flags_ is cleared, so a failed open leaves the
    // session closed.
    if (flags_ & kOpen) Close();
    flags_ = 0;
    EngineOptions options;
    options.output = output_;
    options.notify = &relay_;
    options.clock = &clock_;
    options.decodeThreads = 2;  // one small picture
    options.audio = CreateQtAudioRenderer();
    std::string error;
    engine_ = FfmpegSlotEngine::Open(path, std::move(options), &error);
    if (!engine_) return kPreviewFail;
    // Each open starts the clock at normal speed, so an earlier SetRate does not carry over.
    clock_.SetRate(1.0);
    // The engine's renderer is kept for ApplyLevels and dropped in Close together with the engine.
    audio_ = engine_->Audio();
    const MovieInfo& info = engine_->Info();
    // The picture is shown whatever the number of streams; the sound when there is one.
    flags_ |= kHasVideo;
    if (info.hasAudio) flags_ |= kHasAudio;
    // The duration in 100 ns units is seconds x 1e7, so 12.5 s gives 125,000,000. With no duration
    // known, 300 frames x 40 ms x 10000 gives 120,000,000.
    duration_ = static_cast<int64_t>(info.durationSec * 1e7);
    if (duration_ <= 0)
        duration_ = static_cast<int64_t>(engine_->FrameCount() * engine_->FrameMs() * 10000.0);
    flags_ |= kOpen;
    // Each open restores full volume and centred balance and applies them at once.
    volume_ = 1.0f;
    balance_ = 0.0f;
    ApplyLevels();
    return kPreviewOk;
}

int CMFSession::Close() {
    engine_.reset();  // joins the engine's threads
    audio_ = nullptr;
    flags_ = 0;
    duration_ = 0;
    return 1;
}

int32_t CMFSession::Play(bool loop) {
    if (!(flags_ & kOpen)) return kPreviewAbort;
    if (!(flags_ & kPaused)) engine_->Play();
    flags_ |= kPlaying;
    flags_ &= ~kPaused;
    // The loop flag is only ever set here, so Play(false) keeps an earlier loop; only Close or a
    // new open clears it.
    if (loop) flags_ |= kLoop;
    return kPreviewOk;
}

int32_t CMFSession::Stop() {
    // Only a preview that plays is stopped; a paused one stays as it is.
    if (!(flags_ & kPlaying) || (flags_ & kPaused)) return kPreviewOk;
    engine_->Pause();
    flags_ &= ~(kPlaying | kPaused);
    return kPreviewOk;
}

int32_t CMFSession::TogglePause() {
    if (!(flags_ & kOpen)) return kPreviewAbort;
    // A paused preview resumes and a playing one pauses; a stopped one is left alone but still
    // returns kPreviewOk.
    if (flags_ & kPaused) {
        engine_->Play();
        flags_ &= ~kPaused;
    } else if (flags_ & kPlaying) {
        engine_->Pause();
        flags_ |= kPaused;
    }
    return kPreviewOk;
}

int64_t CMFSession::CurrentTime() const {
    if (!engine_) return 0;
    // Engine milliseconds to 100 ns: 2500 ms gives 25,000,000.
    return static_cast<int64_t>(engine_->MediaMs() * 10000.0);
}

int32_t CMFSession::SeekAbsolute(int64_t time100ns) {
    if (!(flags_ & kOpen)) return kPreviewAbort;
    // The target is clamped to [0, duration_]. For example, 25,000,000 becomes 2500 ms, which
    // PositionAtMs turns into a frame position using the engine's frame duration.
    const int64_t target = std::clamp<int64_t>(time100ns, 0, duration_);
    engine_->Seek(PositionAtMs(target / 10000.0, engine_->FrameMs()));
    // A playing preview goes on from there; a stopped or paused one waits on the frame.
    if ((flags_ & kPlaying) && !(flags_ & kPaused)) engine_->Play();
    return kPreviewOk;
}

int32_t CMFSession::SeekRelative(int64_t offset100ns) {
    if (!(flags_ & kOpen)) return kPreviewAbort;
    // A negative offset past the start is clamped to 0 by SeekAbsolute.
    return SeekAbsolute(CurrentTime() + offset100ns);
}

int32_t CMFSession::SeekMs(int64_t ms) {
    return SeekAbsolute(ms * 10000);
}
int32_t CMFSession::SkipForward(int64_t ms) {
    return SeekRelative(ms * 10000);
}
int32_t CMFSession::SkipBack(int64_t ms) {
    return SeekRelative(-ms * 10000);
}

int32_t CMFSession::SetRate(float rate) {
    if (!(flags_ & kOpen)) return kPreviewAbort;
    // Every frame is decoded: up to twice the normal speed, forwards.
    if (!(rate > 0.0f) || rate > 2.0f) return kPreviewUnsupportedRate;
    // Only the session's own clock changes speed; the engine follows it.
    clock_.SetRate(rate);
    return kPreviewOk;
}

void CMFSession::ApplyLevels() {
    if (!audio_ || !engine_) return;
    // The per-channel levels come from the channel count and balance at full level, while volume
    // goes to the renderer separately.
    audio_->SetChannelLevels(PreviewChannelLevels(engine_->Info().audioChannels, 1.0f, balance_));
    audio_->SetVolume(volume_);
}

int CMFSession::SetBalance(int balance) {
    // -1000..1000 maps to -1.0..1.0, so 250 gives 0.25. Out of range, closed or silent leaves the
    // stored balance as it was and returns 0.
    if (!(flags_ & kOpen) || !(flags_ & kHasAudio) || balance < -1000 || balance > 1000) return 0;
    balance_ = balance / 1000.0f;
    ApplyLevels();
    return 1;
}

int CMFSession::SetVolume(int volume) {
    // 0..1000 maps to 0.0..1.0, so 500 gives half volume.
    if (!(flags_ & kOpen) || !(flags_ & kHasAudio) || volume < 0 || volume > 1000) return 0;
    volume_ = volume / 1000.0f;
    ApplyLevels();
    return 1;
}

int CMFSession::GetVideoSize(int* width, int* height) const {
    if (!engine_) return 0;
    // The movie's coded size from the engine info, not the placed rectangle. Either pointer may be
    // null.
    if (width) *width = engine_->Info().width;
    if (height) *height = engine_->Info().height;
    return 1;
}

int CMFSession::SetVideoPosition(int x, int y, int width, int height) {
    if (!(flags_ & kOpen) || !(flags_ & kHasVideo) || !output_) return 0;
    // A non-positive side means the movie's own size. The rectangle runs from x, y to x + width, y
    // + height, so 10, 20 with 320x180 reaches 330, 200.
    if (width <= 0 || height <= 0) GetVideoSize(&width, &height);
    output_->SetVideoRect(PlayerRect{x, y, x + width, y + height});
    // The repaint shows the new placement without waiting for the next frame.
    engine_->Repaint();
    return 1;
}

int32_t CMFSession::Repaint() {
    if (!engine_) return kPreviewAbort;
    engine_->Repaint();
    return kPreviewOk;
}

int CMFSession::HandleEvent(intptr_t event) {
    if (!engine_) return 0;
    // Only end-of-presentation is acted on; any other event still returns 1.
    if (event == kPreviewEndOfPresentation) {
        if (flags_ & kLoop) {
            // Looping restarts from position 0 and keeps the playing flags.
            engine_->Seek(0);
            engine_->Play();
        } else {
            flags_ &= ~(kPlaying | kPaused);
        }
    }
    return 1;
}

}  // namespace quorva
