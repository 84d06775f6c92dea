// The playback commands of the main window, its slider and event messages, the movie context
// menu, the zoom points and the keys.
#include <algorithm>

#include "road/playback_command_ids.h"
#include "road/playback_controller.h"
#include "road/playback_rate_steps.h"

namespace quorva {

using namespace command;

namespace {

// A click in zoom mode on an unzoomed movie window sets its factor to this value around the
// clicked point. A click on a window whose factor is anything but 1 puts its record back to
// ZoomSettings{}.
constexpr float kClickZoomFactor = 2.0f;
// Ids ID_FILTER_0 to ID_FILTER_0 + 5 (38700 to 38705) pass both the range test in HandleCommand
// and the bound in OnKindFilter. 38706 is handed back unhandled.
constexpr int kFilterCount = 6;  // the five filters and one more id the handler accepts

}  // namespace

// Returns true when the id belongs to a playback action here and false otherwise, so the caller
// can route the rest. The joined save, the delete and the exports are not dispatched here; they go
// through PrepareTask and AfterTask.
bool PlaybackController::HandleCommand(int commandId) {
    switch (commandId) {
        case ID_PLAY_STOP:
            OnPlayStop();
            return true;
        case ID_PLAY_PREV:
            OnPlayPrev();
            return true;
        case ID_PLAY_PAUSE:
            OnPlayPause();
            return true;
        case ID_PLAY_SLOW:
            OnPlaySlow();
            return true;
        case ID_PLAY_FAST:
            OnPlayFast();
            return true;
        case ID_PLAY_NEXT:
            OnPlayNext();
            return true;
        case ID_SNAPSHOT:
            OnSnapshot();
            return true;
        case ID_ZOOM_MODE:
            OnZoomMode();
            return true;
        case ID_ASPECT_TOGGLE:
            OnAspectToggle();
            return true;
        default:
            break;
    }
    // Filter ids are a range rather than cases: 38703 reaches OnKindFilter(3).
    if (commandId >= ID_FILTER_0 && commandId < ID_FILTER_0 + kFilterCount) {
        OnKindFilter(commandId - ID_FILTER_0);
        return true;
    }
    return false;
}

// Routes the application messages that players, readers, panels and the map post, and returns
// false for any other id. wParam and lParam mean different things per message: the reader serial
// and success flag for WM_APP_PRELOAD_DONE, the control id and value for slider messages, and the
// position in lParam for a map seek.
bool PlaybackController::HandleAppMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    switch (id) {
        case WM_APP_PLAYER_READY:
            OnPlayerReady();
            return true;
        case WM_APP_PLAYER_ENDED:
            OnPlayerEnded();
            return true;
        case WM_APP_PRELOAD_DONE:
            OnPreloadDone(wParam, lParam);
            return true;
        case WM_APP_EVENT_PREV:
            JumpToEvent(false);
            return true;
        case WM_APP_EVENT_NEXT:
            JumpToEvent(true);
            return true;
        case WM_APP_EVENT_FILTER:
            OnEventFilter(static_cast<int>(wParam), static_cast<int>(lParam));
            return true;
        case WM_APP_SETTING_CHANGED:
            OnSettingChanged(static_cast<int>(wParam), static_cast<int>(lParam));
            return true;
        case WM_APP_SLIDER_TRACK:
        case WM_APP_SLIDER_BEGIN:
        case WM_APP_SLIDER_END: {
            const int control = static_cast<int>(wParam);
            const int value = static_cast<int>(lParam);
            // Read once from the view and passed on, so begin, track and end judge the press on
            // the thumb the same way.
            const bool onThumb = view_.SeekPressOnThumb();
            if (id == WM_APP_SLIDER_TRACK) OnSliderTrack(control, value, onThumb);
            if (id == WM_APP_SLIDER_BEGIN) OnSliderBegin(control, value, onThumb);
            if (id == WM_APP_SLIDER_END) OnSliderEnd(control, value, onThumb);
            return true;
        }
        case WM_APP_MAP_READY:
            OnMapReady();
            return true;
        case WM_APP_MAP_SEEK:
            OnMapSeek(static_cast<int>(lParam));
            return true;
        default:
            return false;
    }
}

// While a worker task runs, the stop button cancels it and does nothing else. Otherwise the rate
// goes back to normal and the sound is muted. The picture, slider and panels go to position 0
// before the slots stop, so a later play starts at the beginning.
void PlaybackController::OnPlayStop() {
    if (view_.TaskBusy()) {
        view_.FinishTask();  // cancels the running task
        return;
    }
    if (EndGuardBlocksNow()) return;
    SetNormalRate();
    MainVolumeZero();
    UpdateRateLabel();
    players_.Seek(0);
    ShowPosition(0);
    map_.SetPlayState(MapPlayState::kStop);
    StopAll();
    UpdateButtons();
}

// Steps to the recording before, with hMutexCache held while currentIndex_ changes; NextRecording
// and the data readers read it under the same lock. On the first recording it rewinds instead.
// With no current recording (index -1), only the pause and the stop take place.
void PlaybackController::OnPlayPrev() {
    if (EndGuardBlocksNow()) return;
    MainVolumeZero();
    PauseAll();
    StopAll();
    std::lock_guard<std::recursive_mutex> lock(hMutexCache);
    if (currentIndex_ > 0) {
        --currentIndex_;
        ReleaseSeekSlider();
        browser_.SelectRecording(currentIndex_, false);
        panels_.GraphSetCursor(0);
        cursor_ = 0;
        // Slider and graph reset; the info panel keeps its fields until the new recording fills
        // them.
        ScheduleOpen(true, true, false);
    } else if (currentIndex_ == 0) {
        SetNormalRate();
        StopAll();
        players_.Seek(0);
        players_.Repaint();
        ShowPosition(0);
    }
}

void PlaybackController::OnPlayPause() {
    // Nothing to toggle before a recording has started.
    if (!Started()) return;
    if (MainState() == kSlotPlaying) {
        if (EndGuardBlocksNow()) return;
        SetNormalRate();
        MainVolumeZero();
        ReleaseSeekSlider();
        // Pause reports success as nonzero; the shown position and the play face change only when
        // the pause took.
        const bool paused = players_.Pause() != 0;
        // The paused position is the picture on screen: the slider, the panels and a
        // following frame step start from it.
        if (paused && players_.Valid(0)) ShowPosition(players_.GetPosition());
        map_.SetPlayState(MapPlayState::kPause);
        players_.Repaint();
        SetNormalRate();
        UpdateRateLabel();
        if (!view_.IsFullScreen()) panels_.InfoPaintNow();
        if (paused) view_.SetPlayFace(PlayFace::kPlay);
    } else {
        MainVolume();
        endHandled_ = false;
        // Resume fails unless the main slot is stopped or paused, for example while data still
        // load. playAfterOpen_ then makes OnPreloadDone start playback once the data are in.
        if (!Resume()) playAfterOpen_ = true;
        UpdateRateLabel();
        view_.SetPlayFace(MainState() == kSlotPlaying ? PlayFace::kPause : PlayFace::kPlay);
    }
    UpdateButtons();
}

// An unchanged code returns at once, sparing the settle sleep in SetRateAndSettle and the button
// and label refresh.
void PlaybackController::ApplyRateStep(int code) {
    if (code == MainRate()) return;
    SetRateAndSettle(code);
    UpdateButtons();
    UpdateRateLabel();
}

void PlaybackController::OnPlaySlow() {
    if (EndGuardBlocksNow()) return;
    ApplyRateStep(SlowerRateCode(MainRate(), MainState() == kSlotPlaying,
                                 players_.Valid(0) && players_.UsesLegacyPlayer(0)));
}

void PlaybackController::OnPlayFast() {
    if (EndGuardBlocksNow()) return;
    ApplyRateStep(FasterRateCode(MainRate(), MainState() == kSlotPlaying,
                                 players_.Valid(0) && players_.CanPlayBackwards(0)));
}

void PlaybackController::OnPlayNext() {
    if (EndGuardBlocksNow()) return;
    // As its button: nothing after the last recording (the end of a folder is the end
    // notice's business).
    if (!IndexValid(currentIndex_ + 1)) return;
    MainVolumeZero();
    PauseAll();
    StopAll();
    NextRecording();
}

// Leaving zoom mode resets both windows' zoom records and repaints; entering it only lets
// OnMovieClick act.
void PlaybackController::OnZoomMode() {
    if (EndGuardBlocksNow()) return;
    zoomMode_ = !zoomMode_;
    view_.SetZoomMode(zoomMode_);
    if (!zoomMode_) {
        ResetZoomRecords();
        ApplyZoom(1);
    }
}

// Acts only in zoom mode, on window 0 or 1, and on a slot that is valid and not closed. Each click
// toggles: the first zooms at (x, y) with the pan reset, and the next one clears the record.
void PlaybackController::OnMovieClick(int window, int x, int y) {
    if (!zoomMode_ || window < 0 || window > 1) return;
    if (!players_.Valid(window) || players_.State(window) == kSlotClosed) return;
    ZoomSettings& zoom = zoom_[window];
    if (zoom.factor != 1.0f) {
        zoom = ZoomSettings{};
    } else {
        zoom.anchorX = x;
        zoom.anchorY = y;
        zoom.panX = 0;
        zoom.panY = 0;
        zoom.factor = kClickZoomFactor;
    }
    ApplyZoom(1);
}

void PlaybackController::OnAspectToggle() {
    if (!Started()) return;
    // The new value is the opposite of the main slot's. With slot 0 invalid or keeping no aspect
    // it becomes 1, otherwise 0. It goes to both valid slots and is written as DISPLAY/ASPECT "on"
    // or "off".
    keepAspect_ = (!players_.Valid(0) || players_.KeepAspect(0) == 0) ? 1 : 0;
    for (int i = 0; i < 2; ++i)
        if (players_.Valid(i)) players_.SetAspect(i, keepAspect_);
    ApplyZoom(1);
    WriteSetting("DISPLAY", "ASPECT", keepAspect_ ? "on" : "off");
    UpdateRateLabel();
}

void PlaybackController::OnMovieMenu(int screenX, int screenY) {
    // No menu while a recording is being opened.
    if (Opening()) return;
    // Near the end of a playing recording the menu would race with the move to the next
    // one; without a started recording it offers the settings and the source.
    if (Started() && EndGuardBlocksNow()) return;
    // Built from the same inputs as MovieMenuItems, except that the marks flag is not set here.
    MovieMenuInput in;
    in.mainValid = players_.Valid(0);
    in.mainState = MainState();
    in.rateCode = MainRate();
    in.keepAspect = in.mainValid ? players_.KeepAspect(0) : 0;
    in.fullScreen = view_.IsFullScreen();
    view_.ShowMovieMenu(BuildMovieMenu(in), screenX, screenY);
}

// The bound is checked here too, so a direct caller gets the same 0..5 range. After the toggle,
// the event points are rebuilt for recording 0 as a group track. When the filter leaves the
// catalogue empty, the slots are stopped, closed and cleared as ResetView does, and the buttons
// and status letter follow.
void PlaybackController::OnKindFilter(int k) {
    if (k < 0 || k >= kFilterCount) return;
    browser_.ToggleKindFilter(k);
    browser_.HandCatalogueForGroupTrack();
    RebuildEventPoints(0, true);
    if (!catalogue_.empty()) return;
    PauseAll();
    StopAll();
    SetNormalRate();
    players_.ReleaseData();
    players_.Close();
    ClearCurrent();
    view_.SetPlayFace(PlayFace::kPlay);
    UpdateButtons();
    panels_.InfoSetStatusLetter(0);
}

std::vector<PlaybackMenuItem> PlaybackController::MovieMenuItems(bool fullScreen) {
    MovieMenuInput in;
    in.mainValid = players_.Valid(0);
    in.mainState = MainState();
    in.rateCode = MainRate();
    in.keepAspect = in.mainValid ? players_.KeepAspect(0) : 0;
    in.fullScreen = fullScreen;
    // The in and out mark items follow whether a recording has started.
    in.marks = Started();
    return BuildMovieMenu(in);
}

// ---- Worker tasks and the view reset ------------------------------------------------------

bool PlaybackController::PrepareTask(int commandId) {
    // Returns false only when the end guard blocks. The joined save rewinds to 0 with the sound on
    // and stops; joinedMovieRunning_ tells AfterTask to rewind and stop again afterwards.
    if (commandId == ID_SAVE_JOINED) {
        if (EndGuardBlocksNow()) return false;
        SetNormalRate();
        MainVolume();
        UpdateRateLabel();
        players_.Seek(0);
        ShowPosition(0);
        StopAll();
        joinedMovieRunning_ = true;
        return true;
    }
    if (commandId == ID_DELETE_FILES) {
        // After a failed open there is nothing open to stop or close, so only true is returned.
        if (!openFailed_) {
            if (EndGuardBlocksNow()) return false;
            SetNormalRate();
            MainVolume();
            UpdateRateLabel();
            players_.Seek(0);
            ShowPosition(0);
            StopAll();
            players_.Close();
            players_.Prefetch("");
        }
        return true;
    }
    if (commandId == ID_EXPORT_CSV) {
        // With an empty catalogue the guard is not consulted. The position in cursor_ is marked so
        // the reopen after the task comes back to it.
        if (!catalogue_.empty() && EndGuardBlocksNow()) return false;
        PauseAll();
        MarkReopenAfterTask(cursor_);
        players_.Prefetch("");
        return true;
    }
    if (commandId == ID_EXPORT_GPX || commandId == ID_EXPORT_GPX_GROUP ||
        commandId == ID_EXPORT_CLIP) {
        // Also while a recording is still opening (the menu's click selected it): the task
        // only reads drive data; a started recording waits where it was.
        if (Started() && EndGuardBlocksNow()) return false;
        PauseAll();
        if (Started()) MarkReopenAfterTask(cursor_);
        return true;
    }
    // Any other id goes ahead with nothing prepared.
    return true;
}

// Runs after every task. It undoes the joined-save state, then reopens the current recording with
// graph and info reset but the slider kept. With no current recording ScheduleOpen returns false
// and the reopen mark is dropped, so a later open does not seek to the old position.
void PlaybackController::AfterTask(intptr_t /*result*/) {
    if (joinedMovieRunning_) {
        players_.Seek(0);
        ShowPosition(0);
        StopAll();
        joinedMovieRunning_ = false;
    }
    // A failed open's flag is cleared here, and its buttons stay as the failure left them.
    if (openFailed_)
        openFailed_ = false;
    else
        UpdateButtons();
    if (!ScheduleOpen(false, true, true)) reopenAfterTask_ = false;
}

void PlaybackController::ResetView() {
    SetNormalRate();
    players_.ReleaseData();
    players_.Close();
    ClearCurrent();
    view_.SetPlayFace(PlayFace::kPlay);
}

// PauseAll acts only on a playing slot and StopAll on a playing or paused one, so the pair also
// stops a paused recording.
void PlaybackController::PauseAndStopAll() {
    PauseAll();
    StopAll();
}

// ---- Sliders ------------------------------------------------------------------------------

void PlaybackController::OnSliderTrack(int controlId, int value, bool pressOnThumb) {
    // Track messages are ignored while opening. The seek slider scrubs only when the press began
    // on its thumb; the volume slider applies every value it passes through.
    if (Opening()) return;
    if (controlId == IDC_SEEK_SLIDER) {
        if (Started() && pressOnThumb) {
            ShowPosition(value);
            ScrubTo(value);
        }
    } else if (controlId == IDC_VOLUME_SLIDER) {
        SetVolume(value);
    }
}

// Seeks are throttled through scrub_. When the picture already shows the last issued target, the
// in-flight seek is settled so the new one is not held back. Request decides whether to seek now;
// a declined target is issued later by PumpScrub from the playback tick.
void PlaybackController::ScrubTo(int value) {
    const int64_t now = clock_.NowMs();
    // The new target replaces any waiting one.
    if (scrub_.InFlight() && view_.MainPicturePosition() == scrub_.LastIssued()) scrub_.Settle();
    // The slider value becomes a player target through SeekTargetFor, given the slider's end and
    // the current rate.
    const int64_t target = SeekTargetFor(value, sliderMax_, MainRate());
    if (scrub_.Request(target, now)) players_.Seek(target);
}

// Clears the scrub state together with the view's grab, so no waiting target is issued after the
// slider is let go.
void PlaybackController::ReleaseSeekSlider() {
    scrub_.Reset();
    view_.ReleaseSeekSlider();
}

// Called on each playback tick. It returns at once when no seek is in flight and nothing waits
// (Waiting() negative). A negative result from Next means no seek this tick.
void PlaybackController::PumpScrub() {
    if (!scrub_.InFlight() && scrub_.Waiting() < 0) return;
    const bool settled = view_.MainPicturePosition() == scrub_.LastIssued();
    const int64_t target = scrub_.Next(settled, clock_.NowMs());
    if (target >= 0) players_.Seek(target);
}

// Remembers the play state in sliderState_ for OnSliderEnd, pauses a playing recording and mutes.
// A press off the thumb (a click on the track) seeks at once and turns the sound back on. A thumb
// press waits for the track and end messages.
void PlaybackController::OnSliderBegin(int controlId, int value, bool pressOnThumb) {
    if (controlId != IDC_SEEK_SLIDER || !Started() || Opening()) return;
    scrub_.Reset();
    MainVolumeZero();
    sliderState_ = MainState();
    // Held still while the thumb is dragged; the slider keeps its grab.
    if (sliderState_ == kSlotPlaying) {
        players_.Pause();
        map_.SetPlayState(MapPlayState::kPause);
    }
    if (!pressOnThumb) {
        SeekTo(value, sliderState_);
        players_.Repaint();
        MainVolume();
    }
}

// The end of a thumb drag seeks to the final value and resumes in the state saved at the begin, so
// a recording that was playing plays again through SeekTo.
void PlaybackController::OnSliderEnd(int controlId, int value, bool pressOnThumb) {
    if (Opening()) return;
    if (controlId == IDC_SEEK_SLIDER) {
        scrub_.Reset();
        if (Started() && pressOnThumb) {
            SeekTo(value, sliderState_);
            players_.Repaint();
            MainVolume();
        }
    } else if (controlId == IDC_VOLUME_SLIDER) {
        SetVolume(value);
    }
}

// Keeps the present state: a playing recording goes on playing from the map's position.
void PlaybackController::OnMapSeek(int position) {
    SeekTo(position, MainState());
}

// ---- Detector switches ----------------------------------------------------------------------

void PlaybackController::OnEventFilter(int detector, int on) {
    // Detector numbers outside 0..EventDetectors::kCount - 1 are ignored. The switch flips and the
    // event points are rebuilt for the current recording alone.
    if (detector < 0 || detector >= EventDetectors::kCount) return;
    detectors_.SetSwitches(detector, on ? 1 : 0);
    panels_.GraphRedraw();
    RebuildEventPoints(currentIndex_, false);
}

void PlaybackController::OnSettingChanged(int item, int on) {
    // Only items 0 and 1 exist; they map to detectors 4 and 5.
    if (item != 0 && item != 1) return;
    detectors_.SetSwitches(item == 0 ? 4 : 5, on ? 1 : 0);  // emergency stop, parking
    panels_.GraphRedraw();
    RebuildEventPoints(currentIndex_, false);
}

// ---- Keys -----------------------------------------------------------------------------------

void PlaybackController::OnKeyPlayPause() {
    // Ignored during a task. While opening, the key is held and carried out by CarryOutHeldKey
    // once the recording is ready; ScheduleOpen drops it if another open begins.
    if (view_.TaskBusy()) return;
    if (Opening()) {
        heldKey_.Press(HeldKey::kPlayPause);
        return;
    }
    OnPlayPause();
}

void PlaybackController::OnKeyStep(int direction) {
    // direction gives only the sign: any positive value steps one forward, any negative one back.
    if (view_.TaskBusy() || direction == 0) return;
    if (Opening()) {
        heldKey_.Press(direction > 0 ? HeldKey::kStepForward : HeldKey::kStepBack);
        return;
    }
    if (!Started()) return;
    // Paused, or opened and not played yet (stopped at its start).
    const int state = MainState();
    if (state != kSlotPaused && state != kSlotStopped) return;
    // Widened to 64 bits so cursor_ + 1 cannot overflow. Example: cursor_ 120 with direction -1
    // gives 119. With sliderMax_ 1000 and an end-guard margin of 40, targets above 960 are
    // refused.
    const int64_t target = static_cast<int64_t>(cursor_) + (direction > 0 ? 1 : -1);
    // A step stays out of the end-guard zone, where a seek could not land.
    if (target < 0 || target > static_cast<int64_t>(sliderMax_) - EndGuardMargin(MainRate()))
        return;
    // kSlotPaused makes SeekTo only seek, show and refresh the buttons, without starting play.
    SeekTo(target, kSlotPaused);
}

// Back to 0 in the present state, so a playing recording keeps playing from the start.
void PlaybackController::OnKeyHome() {
    if (Opening() || view_.TaskBusy() || EndGuardBlocksNow()) return;
    SeekTo(0, MainState());
}

}  // namespace quorva
