// The road of one recording: schedule, open, ready, data read, start, the playback tick,
// the end and the move to the next recording or folder.
#include "road/playback_controller.h"

#include <algorithm>

#include "appcore/failure_message.h"
#include "appcore/settings_store.h"
#include "appcore/ui_text.h"
#include "container/family_drive_data.h"
#include "recordings/family_recordings.h"
#include "recordings/recording_name.h"
#include "road/playback_rate_steps.h"
#include "road/playback_recording_rules.h"

namespace quorva {

namespace {

// The open result that means the recording is too short. It and 0 count as failures; any other
// result counts as success.
constexpr int kOpenTooShort = 2;
constexpr int kMessageOk = 0;
// Shown in all three G fields when there is no sample or the camera gives no G values.
constexpr double kNoG = -5.0;
// The speed passed along with a missing fix.
constexpr double kNoSpeed = -1.0;
// A latitude or longitude above this marks the coordinates invalid. UpdateMapVisibility then keeps
// the map hidden and the offline logo off.
constexpr double kCoordinateLimit = 360.0;

}  // namespace

// map_ binds to the member noMap_ when no map part is given, so the map_ calls below need no null
// check. Every timer goes through OnTimer.
PlaybackController::PlaybackController(PlaybackControllerParts parts)
    : players_(parts.players),
      view_(parts.view),
      panels_(parts.panels),
      browser_(parts.browser),
      timers_(parts.timers),
      clock_(parts.clock),
      messages_(parts.messages),
      catalogue_(parts.catalogue),
      detectors_(parts.detectors),
      map_(parts.map ? *parts.map : noMap_),
      writeSetting_(std::move(parts.writeSetting)) {
    timers_.SetHandler([this](int id) { OnTimer(id); });
}

// The timer handler is cleared and all three timers are killed before the reader threads are
// joined. The readers' lambdas capture this, so they must end before the object goes.
PlaybackController::~PlaybackController() {
    timers_.SetHandler({});
    timers_.Kill(TIMER_PLAYBACK);
    timers_.Kill(TIMER_OPEN_DELAY);
    timers_.Kill(TIMER_OPEN_TIMEOUT);
    JoinPreloadThreads();
}

// ---- Small shared steps -----------------------------------------------------------------------

bool PlaybackController::IndexValid(int index) const {
    // Negative indices fail before the size_t cast, so -1 (no current recording) gives false.
    return index >= 0 && static_cast<size_t>(index) < catalogue_.size();
}

const std::string& PlaybackController::CurrentPath() const {
    // No bounds check here; callers check HasCurrent() or hold an index they checked.
    return catalogue_[static_cast<size_t>(currentIndex_)].path;
}

// A closed state and rate 0 stand for an invalid main slot, so callers need not check Valid(0).
int PlaybackController::MainState() const {
    return players_.Valid(0) ? players_.State(0) : kSlotClosed;
}

int PlaybackController::MainRate() const {
    return players_.Valid(0) ? players_.RateCode(0) : 0;
}

// The normal rate depends on the recording's path; it is 1 when there is none.
int PlaybackController::NormalRate() const {
    return HasCurrent() ? NormalRateCode(CurrentPath()) : 1;
}

// Every rate change sleeps kRateSettleMs on the calling thread, which is why callers compare the
// code first and skip equal ones.
void PlaybackController::SetRateAndSettle(int code) {
    players_.SetRate(code);
    clock_.SleepMs(kRateSettleMs);
}

void PlaybackController::SetNormalRate() {
    const int normal = NormalRate();
    if (MainRate() != normal) SetRateAndSettle(normal);
}

// Only slot 0 is ever audible; slot 1 is muted in both helpers.
void PlaybackController::MainVolume() {
    players_.SetVolume(0, volume_);
    players_.SetVolume(1, 0);
}

void PlaybackController::MainVolumeZero() {
    players_.SetVolume(0, 0);
    players_.SetVolume(1, 0);
}

// Keeps the slider, the graph cursor and cursor_ in step. cursor_ is the position that frame
// steps, event jumps, reopen marks and CheckMapData start from.
void PlaybackController::SetSliderAndCursor(int position) {
    view_.SetSeekPos(position);
    panels_.GraphSetCursor(position);
    cursor_ = position;
}

void PlaybackController::WriteSetting(std::string_view section, std::string_view key,
                                      std::string_view value) {
    // An injected writer takes the place of the settings store.
    if (writeSetting_)
        writeSetting_(section, key, value);
    else
        quorva::WriteSetting(section, key, value);
}

void PlaybackController::SetVolume(int volume) {
    // Clamped to 0..65535, so 70000 becomes 65535 and -3 becomes 0. The value is written, applied
    // to slot 0 and set on the slider.
    volume_ = std::clamp(volume, 0, 65535);
    WriteSetting("DISPLAY", "VOLUME", std::to_string(volume_));
    MainVolume();
    view_.SetVolumePos(volume_);
}

void PlaybackController::UpdateButtons() {
    const ShellButtonContext shell = view_.ButtonContext();
    PlaybackButtonInputs in;
    in.listShown = shell.listShown;
    in.listCount = static_cast<int>(catalogue_.size());
    in.currentIndex = currentIndex_;
    in.mainState = MainState();
    in.rateCode = MainRate();
    in.mainDataLoaded = players_.Valid(0) && players_.DataLoaded(0);
    in.csvAllowed = shell.csvAllowed;
    in.sourceKind = shell.sourceKind;
    // ComputeButtonStates can give no states; the buttons then stay as they were.
    if (auto states = ComputeButtonStates(in)) view_.ApplyButtonStates(*states);
}

void PlaybackController::UpdateRateLabel() {
    const bool anyValid = players_.Valid(0) || players_.Valid(1);
    // Empty text when neither slot is valid or the rate has no text.
    const std::optional<UiTextId> text = anyValid ? RateText(MainRate()) : std::nullopt;
    panels_.InfoSetRateText(text ? UiText(*text) : std::string());
}

bool PlaybackController::EndGuardBlocksNow() {
    EndGuardInput in;
    in.started = Started();
    in.mainState = MainState();
    in.rateCode = MainRate();
    // Without a valid main slot, position and duration keep EndGuardInput's own values.
    if (players_.Valid(0)) {
        in.position = players_.GetPosition();
        in.duration = players_.GetDuration();
    }
    return EndGuardBlocks(in);
}

void PlaybackController::ApplyZoom(int repaint) {
    players_.SetZoom(zoom_, repaint);
}

void PlaybackController::ResetZoomRecords() {
    zoom_[0] = ZoomSettings{};
    zoom_[1] = ZoomSettings{};
}

void PlaybackController::LeaveZoomMode() {
    // A no-op outside zoom mode; otherwise the same as turning the mode off with the zoom button.
    if (!zoomMode_) return;
    zoomMode_ = false;
    view_.SetZoomMode(false);
    ResetZoomRecords();
    ApplyZoom(1);
}

void PlaybackController::Relayout() {
    // The zoom records are cleared but not sent to the players here.
    ResetZoomRecords();
    view_.Relayout();
}

void PlaybackController::RestoreNormalLayout() {
    if (view_.IsFullScreen())
        view_.LeaveFullScreen();
    else
        Relayout();
}

// OnPreloadDone seeks to the marked position after the reopen; AfterTask drops the mark when
// nothing reopens.
void PlaybackController::MarkReopenAfterTask(int position) {
    reopenAfterTask_ = true;
    reopenPosition_ = position;
}

std::vector<EventPoint> PlaybackController::EventsCopy() {
    // A copy taken under hMutexCpSet, so the caller can read it without the lock while a rebuild
    // replaces events_.
    std::lock_guard<std::mutex> lock(hMutexCpSet);
    return events_;
}

// ---- Timers -------------------------------------------------------------------------------

void PlaybackController::OnTimer(int id) {
    switch (id) {
        case TIMER_PLAYBACK:
            PlaybackTick();
            break;
        case TIMER_OPEN_DELAY:
            OnOpenDelay();
            break;
        case TIMER_OPEN_TIMEOUT:
            OnOpenTimeout();
            break;
        default:
            break;
    }
}

void PlaybackController::Advance(RoadEvent event) {
    // stage_ changes only here, through NextRoadStage.
    stage_ = NextRoadStage(stage_, event);
}

void PlaybackController::EndOpening() {
    // A no-op unless an open is in progress. Otherwise it kills the time-out, ends the opening
    // stage and drops the wait cursor.
    if (!Opening()) return;
    timers_.Kill(TIMER_OPEN_TIMEOUT);
    Advance(RoadEvent::kOpeningEnds);
    view_.SetWaitCursor(false);
}

// Stops the slots, resets slider, graph and info as asked, and bumps readerSerial_. Returns false
// only with no current recording. While autoOpen_ is false (OnOpenDelay is inside OpenCurrent) it
// stops there. Otherwise it enters the opening stage with all buttons disabled and starts two
// timers: the delay, after which OnOpenDelay opens, and the time-out, after which OnOpenTimeout
// gives up.
bool PlaybackController::ScheduleOpen(bool resetSlider, bool resetGraph, bool resetInfo) {
    // A key pressed while the recording before opened goes with it.
    heldKey_.Drop();
    if (!HasCurrent()) return false;
    browser_.SetCurrentIndex(currentIndex_);
    if (map_.Exists()) mapData_ = false;
    StopAll();
    Advance(RoadEvent::kStop);
    mapUpdatesBlocked_ = true;
    if (resetSlider) SetSliderAndCursor(0);
    if (resetGraph) {
        panels_.GraphSetRangeStep(0);
        panels_.GraphRedraw();
    }
    if (resetInfo) panels_.InfoReset();
    // During an end step the buttons are left to the end handling.
    if (!endStepRunning_) UpdateButtons();
    timers_.Kill(TIMER_OPEN_DELAY);
    EndOpening();
    ++readerSerial_;  // a data reader still running belongs to the recording before
    if (!autoOpen_) return true;
    // OnOpenDelay compares this serial to learn whether the open it ran scheduled another one.
    ++scheduleSerial_;
    Advance(RoadEvent::kOpen);
    view_.SetWaitCursor(true);
    view_.ApplyButtonStates(AllButtonsDisabled());
    timers_.Start(TIMER_OPEN_TIMEOUT, kOpenTimeoutMs);
    timers_.Start(TIMER_OPEN_DELAY, kOpenDelayMs);
    return true;
}

// autoOpen_ is false while OpenCurrent runs, so a ScheduleOpen from inside it only resets. On a
// failure that scheduled nothing new, the opening ends here: time-out killed, held key dropped,
// failure buttons set and zoom left.
void PlaybackController::OnOpenDelay() {
    timers_.Kill(TIMER_OPEN_DELAY);
    const uint64_t serial = scheduleSerial_;
    if (autoOpen_) {
        autoOpen_ = false;
        // A failed open that moved on to another recording has scheduled that one already:
        // its time-out, opening state and wait cursor stay.
        if (!OpenCurrent() && scheduleSerial_ == serial) {
            timers_.Kill(TIMER_OPEN_TIMEOUT);
            Advance(RoadEvent::kOpeningEnds);
            heldKey_.Drop();
            view_.ApplyButtonStates(ButtonsAfterFailedOpen(openFailed_));
            autoOpen_ = true;
            LeaveZoomMode();
            nearEndDisabled_ = false;
        }
    }
    if (scheduleSerial_ == serial) view_.SetWaitCursor(false);
}

void PlaybackController::OnOpenTimeout() {
    timers_.Kill(TIMER_OPEN_TIMEOUT);
    Advance(RoadEvent::kOpeningEnds);
    heldKey_.Drop();
    continuousPlay_ = false;
    view_.SetWaitCursor(false);
    view_.RepaintMovieWindows();
    view_.ApplyButtonStates(ButtonsAfterFailedOpen(openFailed_));
    autoOpen_ = true;
}

// Closes whatever is open (StopTick), then opens the current path; the ready state arrives later
// through WM_APP_PLAYER_READY. On failure it moves on when the browser's continuous mark or
// continuousPlay_ says so (next recording, else next folder), or shows the failure message. Every
// failure returns false.
bool PlaybackController::OpenCurrent() {
    StopTick();
    view_.ApplyButtonStates(AllButtonsDisabled());
    if (!HasCurrent()) return false;
    openFailed_ = false;
    const std::string path = CurrentPath();
    const int result = players_.Open(path);
    // Any result other than 0 and kOpenTooShort counts as opened.
    if (result != 0 && result != kOpenTooShort) {
        view_.RecordingOpened();
        Advance(RoadEvent::kOpen);
        panels_.GraphSetDrawData(true);
        panels_.InfoSetParkingTrace(ParkingTraceFor(traceFilePresent_, path));
        return true;
    }
    mapData_ = false;
    UpdateMapVisibility();
    if (browser_.TakeContinuousMark()) {
        autoOpen_ = true;
        // With the mark taken, a next recording is scheduled with continuous play off; at the end
        // of the list it goes on to the next folder with continuous play on.
        if (IndexValid(currentIndex_ + 1)) {
            continuousPlay_ = false;
            NextRecording();
        } else {
            continuousPlay_ = true;
            NextFolder();
        }
    } else if (continuousPlay_) {
        autoOpen_ = true;
        NextFolder();
    } else {
        view_.RepaintMovieWindows();
        // An unreadable movie's message carries the reason on its second line.
        const std::string text =
            result == kOpenTooShort
                ? UiText(UiTextId::kRecordingTooShort)
                : FailureMessage(UiTextId::kMovieOpenFailed, players_.LastOpenError());
        view_.ShowMessage(text, "ERROR", kMessageOk);
        openFailed_ = true;
        UpdateButtons();
    }
    return false;
}

// The continuous mark decides the path. Without it, a reader loads the drive data on its own
// thread and OnPreloadDone starts the recording. With it, StartPlayback loads the data here and
// plays at once, and the next recording is preloaded. The open delay timer is kept during
// continuous play.
void PlaybackController::OnPlayerReady() {
    if (!continuousPlay_) timers_.Kill(TIMER_OPEN_DELAY);
    autoOpen_ = true;
    if (!HasCurrent()) return;
    UpdateRateLabel();
    ApplyZoom(1);
    for (int i = 0; i < 2; ++i)
        if (players_.Valid(i)) players_.SetAspect(i, keepAspect_);
    players_.Seek(0);
    const bool mark = browser_.TakeContinuousMark();
    continuousPlay_ = false;
    if (!mark) {
        if (!browser_.Busy()) StartCurrentDataReader();
        return;
    }
    prefetchPending_ = true;
    if (!StartPlayback()) playAfterOpen_ = true;
    StartNextPreloader();
    // A held key runs only once StartPlayback has ended the opening.
    if (!Opening()) CarryOutHeldKey(heldKey_.Take());  // ready (its data could be loaded)
}

void PlaybackController::StartCurrentDataReader() {
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(hMutexCache);
        if (!HasCurrent()) return;
        path = CurrentPath();
    }
    // The serial travels as wParam and the load result as lParam (1 or 0). OnPreloadDone drops
    // answers whose serial is no longer readerSerial_.
    const uintptr_t serial = ++readerSerial_;
    currentReader_.Start([this, path, serial] {
        const bool ok = players_.Prefetch(path);
        messages_.PostAppMessage(WM_APP_PRELOAD_DONE, serial, ok ? 1 : 0);
    });
}

// Loads the next recording's data ahead; no answer is posted. Skipped while the browser is busy or
// at the last recording.
void PlaybackController::StartNextPreloader() {
    if (browser_.Busy()) return;
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(hMutexCache);
        if (!IndexValid(currentIndex_ + 1)) return;
        path = catalogue_[static_cast<size_t>(currentIndex_ + 1)].path;
    }
    nextPreloader_.Start([this, path] { players_.Prefetch(path); });
}

void PlaybackController::JoinPreloadThreads() {
    currentReader_.Join();
    nextPreloader_.Join();
}

// Ignores answers from earlier readers and recordings that StartPlayback already started. The held
// key is taken before the data load, so a failed load drops it. playAfterOpen_ has priority over
// continuousPlay_, and only the flag that caused the play is cleared. lParam is the reader's
// success flag: only a successful read clears prefetchPending_ and starts the next preloader.
void PlaybackController::OnPreloadDone(uintptr_t wParam, intptr_t lParam) {
    if (wParam != readerSerial_) return;  // the answer of a reader for an earlier open
    if (Started()) return;
    Advance(RoadEvent::kStart);
    EndOpening();
    // Carried out once the recording is ready; dropped when its data cannot be loaded.
    const HeldKey held = heldKey_.Take();
    UpdateButtons();
    if (!HasCurrent() || !players_.LoadData(CurrentPath())) return;
    if (players_.Valid(0)) {
        MainVolume();
        // Reapplies the slot's own rate code, with the settle sleep.
        SetRateAndSettle(players_.RateCode(0));
    }
    if (playAfterOpen_ || continuousPlay_) {
        if (playAfterOpen_)
            playAfterOpen_ = false;
        else
            continuousPlay_ = false;
        endHandled_ = false;
        if (Resume()) view_.SetPlayFace(PlayFace::kPause);
        UpdateButtons();
    } else {
        view_.SetPlayFace(PlayFace::kPlay);
    }
    mapUpdatesBlocked_ = false;
    SetupRecording();
    UpdateButtons();  // the data are loaded now: play, snapshot and zoom become available
    if (players_.UsesLegacyPlayer(0)) players_.Repaint();
    if (lParam != 0) {
        prefetchPending_ = false;
        StartNextPreloader();
    }
    // Set by PrepareTask before a task: the recording comes back at the marked position, paused
    // unless that position is 0.
    if (reopenAfterTask_) {
        reopenAfterTask_ = false;
        players_.Seek(reopenPosition_);
        ShowPosition(reopenPosition_);
        if (reopenPosition_ != 0) {
            players_.Pause();  // waits where the task found it
            UpdateButtons();
        }
    }
    CheckMapData();
    CarryOutHeldKey(held);
}

// Ignored for no key, or unless the recording has started and is not opening with no task running.
// The toggle runs before the step, so the step sees the state after it.
void PlaybackController::CarryOutHeldKey(HeldKey key) {
    if (key == HeldKey::kNone || !Started() || Opening() || view_.TaskBusy()) return;
    const HeldKeySteps steps = StepsForHeldKey(key, MainState() == kSlotPlaying);
    if (steps.togglePlay) OnPlayPause();
    if (steps.step != 0) OnKeyStep(steps.step);
}

// A started recording is only resumed. Otherwise the data load here on the calling thread, and the
// setup follows the order of OnPreloadDone. Returns whether play resumed.
bool PlaybackController::StartPlayback() {
    if (Started()) {
        endHandled_ = false;
        return Resume();
    }
    Advance(RoadEvent::kStart);
    if (!HasCurrent() || !players_.LoadData(CurrentPath())) return false;
    mapUpdatesBlocked_ = false;
    SetRateAndSettle(MainRate());
    const bool resumed = Resume();
    MainVolume();
    SetupRecording();
    CheckMapData();
    EndOpening();
    view_.SetPlayFace(resumed ? PlayFace::kPause : PlayFace::kPlay);
    UpdateButtons();
    return resumed;
}

void PlaybackController::SetupRecording() {
    if (!HasCurrent()) return;
    RecordingEntry& entry = catalogue_[static_cast<size_t>(currentIndex_)];
    int width = 0, height = 0;
    // The code comes from slot 0's video height; it is 0 when slot 0 is invalid or gives no size.
    const int code = players_.Valid(0) && players_.GetVideoSize(0, &width, &height)
                         ? ResolutionCodeForHeight(height)
                         : 0;
    entry.qualityCode = code;
    panels_.InfoSetResolutionCode(code);
    panels_.InfoSetStartTime(entry.startTime);
    SetupData();
    panels_.InfoSetFrameMs(players_.GetFrameMs());
    // Negative durations become 0 and longer ones are cut to INT32_MAX. For example, 5000 gives a
    // slider range of 0..5000 and a graph frame count of 5000.
    const int64_t duration = std::max<int64_t>(0, players_.GetDuration());
    sliderMin_ = 0;
    sliderMax_ = static_cast<int>(std::min<int64_t>(duration, INT32_MAX));
    view_.SetSeekRange(sliderMin_, sliderMax_);
    panels_.GraphSetFrameCount(sliderMax_);
    // The event icons go to the map again for this recording on a later tick.
    eventsSent_ = false;
    RebuildEventPoints(currentIndex_, false);
    UpdateRateLabel();
    SetVolume(volume_);
    ShowPosition(0);
    pendingTarget_ = -1;
    stall_.Reset();
    // The tick starts only now, after the range and position are set.
    timers_.Start(TIMER_PLAYBACK, kPlaybackTickMs);
}

// Runs with the slots lock held. A recording-named path gives the start time. For another family's
// path it comes from the scan or, if still zero, from the family's own reading, and is kept in the
// entry.
void PlaybackController::SetupData() {
    PlaybackSlotsLock lock(players_);
    SetSliderAndCursor(0);
    RecordingEntry& entry = catalogue_[static_cast<size_t>(currentIndex_)];
    const bool otherFamily = entry.family != 0;
    if (IsRecordingName(entry.path)) {
        entry.startTime = RecordingTimeFromName(entry.path);
        panels_.InfoSetStartTime(entry.startTime);
    } else if (otherFamily) {
        // Another family's start on the camera's clock, as the scan read it.
        if (entry.startTime.IsZero()) {
            if (const std::optional<FamilyName> name = EntryFamilyName(entry))
                entry.startTime = RecordingStartOf(*name, entry.path);
        }
        panels_.InfoSetStartTime(entry.startTime);
    }
    panels_.InfoSetClockOffset("");
    // Without shown drive data, the map data flag clears and the map is hidden; range step,
    // time-lapse and offset stay as reset.
    if (!players_.ShowLoaded()) {
        mapData_ = false;
        UpdateMapVisibility();
        return;
    }
    const ShownDriveData shown = players_.Shown();
    panels_.GraphSetRangeStep(ScaleIndexForMaxG(shown.maxG));
    // Only 'N' and 'T' change the time-lapse mark; other values leave it.
    if (shown.timeLapse == 'N') panels_.InfoSetTimeLapse(false);
    if (shown.timeLapse == 'T') panels_.InfoSetTimeLapse(true);
    // A camera that gives GPS alone: the graph draws no curves of G values it never had.
    if (!shown.hasG) panels_.GraphSetDrawData(false);
    if (otherFamily) {
        // GPS carries UTC beside the camera's clock: how far the clock is off.
        if (const std::optional<double> offset =
                ClockOffsetSeconds(shown.gps, shown.samplePeriodMs, entry.startTime))
            panels_.InfoSetClockOffset(ClockOffsetText(*offset));
    }
}

// ---- The playback tick ----------------------------------------------------------------------

void PlaybackController::PlaybackTick() {
    PumpScrub();
    if (players_.Valid(0)) {
        const int state = players_.State(0);
        if (state == kSlotStopped || state == kSlotPaused) {
            const int online = map_.ConnectTest();
            if (view_.LogoShown() || online == 0) UpdateMapVisibility();
            return;
        }
        // One position query per tick serves the end guard, the stall watch and the panels.
        const int p = players_.GetPosition();
        const int64_t duration = players_.GetDuration();
        if (state == kSlotPlaying) {
            EndGuardInput guard;
            guard.started = Started();
            guard.mainState = state;
            guard.rateCode = MainRate();
            guard.position = p;
            guard.duration = duration;
            const bool blocks = EndGuardBlocks(guard);
            if (blocks && !nearEndDisabled_) {
                view_.ApplyButtonStates(AllButtonsDisabled());
                nearEndDisabled_ = true;
            } else if (!blocks && nearEndDisabled_) {
                UpdateButtons();
                nearEndDisabled_ = false;
            }
        }
        if (p > 0) {
            // When the stall watch reports a stuck position, the player is nudged one unit back:
            // at p = 500 it pauses, seeks to 499 and plays again.
            if (stall_.Observe(p)) {
                players_.Pause();
                players_.Seek(p - 1);
                players_.Play();
            }
            // ShowPosition set pendingTarget_. The tick shows the real position once the player
            // reaches it, then stops watching (-1).
            if (PendingTargetReached(pendingTarget_, p, duration)) {
                ShowPosition(p);
                pendingTarget_ = -1;
            }
        }
    }
    SendEventsAndState();
}

// Holds the slots lock while reading the shown data. q, the position after ShownPositionFor, is
// recorded in pendingTarget_, sent to the map, shown in the panels and set on the slider and
// cursor. Voltage is shown only for a sample with linked GPS. A fix shows the map unless updates
// are blocked during an open.
void PlaybackController::ShowPosition(int position) {
    PlaybackSlotsLock lock(players_);
    const int q = ShownPositionFor(position, sliderMin_, sliderMax_);
    const ShownDriveData shown = players_.Shown();
    const GSensorSample* sample = shown.g.SampleOfFrame(q);
    pendingTarget_ = q;
    map_.SetPositionNumber(q);
    if (sample) {
        // GPS without G (another camera's): the G fields show that there is none.
        if (shown.hasG)
            panels_.InfoSetGValues(sample->g1, sample->g2, sample->g3);
        else
            panels_.InfoSetGValues(kNoG, kNoG, kNoG);
        panels_.InfoSetStatusLetter(sample->status);
        if (const GpsSample* gps = sample->linkedGps) {
            double speed = kNoSpeed;
            if (gps->valid) {
                coordinatesInvalid_ =
                    gps->latitude > kCoordinateLimit || gps->longitude > kCoordinateLimit;
                if (!mapUpdatesBlocked_) {
                    mapData_ = true;
                    UpdateMapVisibility();
                }
                map_.SetLatLng(gps->latitude, gps->longitude);
                map_.Invalidate();
                speed = gps->speed;
            } else {
                // With no fix, parking-like recordings swap the map for the logo.
                NoFixVisibility();
            }
            panels_.InfoSetFix(gps->valid != 0, speed);
            panels_.InfoSetVoltage(sample->voltage);
        } else {
            panels_.InfoSetFix(false, kNoSpeed);
        }
    } else {
        panels_.InfoSetGValues(kNoG, kNoG, kNoG);
        panels_.InfoSetFix(false, kNoSpeed);
    }
    if (!view_.IsFullScreen()) panels_.InfoSetPosition(q);
    SetSliderAndCursor(q);
    panels_.GraphRedraw();
    // At once, and with it the slider and the graph marked above: one pass to the screen.
    if (!view_.IsFullScreen()) panels_.InfoPaintNow();
}

// The player target and the shown position are derived separately from the same position. Stopped
// or paused: seek and show. Playing: pause if needed, seek, show and play again. Any other state
// does nothing.
void PlaybackController::SeekTo(int64_t position, int resumeState) {
    const int64_t target = SeekTargetFor(position, sliderMax_, MainRate());
    const int shown = ShownPositionFor(position, sliderMin_, sliderMax_);
    if (resumeState == kSlotStopped || resumeState == kSlotPaused) {
        players_.Seek(target);
        ShowPosition(shown);
        UpdateButtons();
    } else if (resumeState == kSlotPlaying) {
        if (MainState() == kSlotPlaying) players_.Pause();
        players_.Seek(target);
        ShowPosition(shown);
        players_.Play();
    }
}

// Leaves the road, kills the tick, drops the pending target and closes both slots; OpenCurrent
// calls it before each open.
void PlaybackController::StopTick() {
    Advance(RoadEvent::kStop);
    timers_.Kill(TIMER_PLAYBACK);
    pendingTarget_ = -1;
    ReleaseSeekSlider();
    players_.ReleaseData();
    players_.Close();
    view_.RedrawWindow();
}

// Only a playing or paused main slot is stopped. The face turns to play when a slot stopped,
// otherwise to pause; during an end step the face is left alone.
void PlaybackController::StopAll() {
    const int state = MainState();
    if (state != kSlotPlaying && state != kSlotPaused) return;
    {
        std::lock_guard<std::recursive_mutex> lock(hMutexCache);
        ReleaseSeekSlider();
        bool stopped = false;
        for (int i = 0; i < 2; ++i)
            if (players_.Valid(i) && players_.Stop(i)) stopped = true;
        if (!endStepRunning_) view_.SetPlayFace(stopped ? PlayFace::kPlay : PlayFace::kPause);
    }
    map_.SetPlayState(MapPlayState::kStop);
}

void PlaybackController::PauseAll() {
    if (MainState() != kSlotPlaying) return;
    ReleaseSeekSlider();
    if (players_.Pause()) view_.SetPlayFace(PlayFace::kPlay);
    map_.SetPlayState(MapPlayState::kPause);
}

// Returns false without calling Play unless stopped or paused. The map is told playing whatever
// Play returns.
bool PlaybackController::Resume() {
    const int state = MainState();
    if (state != kSlotStopped && state != kSlotPaused) return false;
    const bool ok = players_.Play() != 0;
    map_.SetPlayState(MapPlayState::kPlaying);
    return ok;
}

// ---- Moving on ----------------------------------------------------------------------------

void PlaybackController::EndOfRecording(bool fromPlayerEnded) {
    if (fromPlayerEnded) {
        if (endHandled_) return;
        endStepRunning_ = true;
    }
    NextRecording();
    if (fromPlayerEnded) {
        NextFolder();
        endStepRunning_ = false;
    }
}

// With a next recording in the list, it selects, resets and schedules its open, returning before
// continuousPlay_ changes. At the last recording with a sibling folder, it pauses with the sound
// on, and continuousPlay_ lets NextFolder move on. With no sibling, it sets the normal rate and
// endHandled_, schedules the current recording again, and sets continuousPlay_ too.
void PlaybackController::NextRecording() {
    std::lock_guard<std::recursive_mutex> lock(hMutexCache);
    if (!HasCurrent()) return;
    if (IndexValid(currentIndex_ + 1)) {
        ++currentIndex_;
        ReleaseSeekSlider();
        browser_.SelectRecording(currentIndex_, true);
        panels_.GraphSetDrawData(false);
        SetSliderAndCursor(0);
        endHandled_ = false;
        ScheduleOpen(true, true, false);
        return;
    }
    if (browser_.NextSibling(browser_.SelectedFolder()) != 0) {
        PauseAll();
        MainVolume();
        UpdateRateLabel();
        if (!endStepRunning_) StopAll();
    } else {
        if (MainRate() != NormalRate()) {
            SetRateAndSettle(NormalRate());
            UpdateRateLabel();
        }
        endHandled_ = true;
        ScheduleOpen(true, false, false);
        endStepRunning_ = false;
        StopAll();
    }
    continuousPlay_ = true;
}

// Acts only under continuous play. With no next sibling folder, continuous play ends and zoom and
// layout go back to normal.
void PlaybackController::NextFolder() {
    if (!continuousPlay_) return;
    const FolderTreeItem next = browser_.NextSibling(browser_.SelectedFolder());
    if (next != 0) {
        browser_.SelectFolder(next, true);
        return;
    }
    continuousPlay_ = false;
    LeaveZoomMode();
    RestoreNormalLayout();
}

// Walks the siblings after from, skipping folders that do not load or give an empty catalogue; the
// first with recordings is selected along with its recording 0. With none left, continuous play
// ends and from is selected again.
void PlaybackController::NextFolderWithRecordings(FolderTreeItem from) {
    for (FolderTreeItem item = browser_.NextSibling(from); item != 0;
         item = browser_.NextSibling(item)) {
        if (!browser_.LoadFolder(item) || catalogue_.empty()) continue;
        browser_.SelectFolder(item, false);
        browser_.HandCatalogueForGroupTrack();
        browser_.SelectRecording(0, true);
        return;
    }
    continuousPlay_ = false;
    LeaveZoomMode();
    RestoreNormalLayout();
    UpdateButtons();
    SetNormalRate();
    browser_.SelectFolder(from, false);
}

// Ignored while the browser is busy, for item 0, and for a non-folder item unless continuous play
// runs. Playback is torn down, the folder loaded and its first recording selected, to play when
// continuous play runs. An empty folder in continuous play hands over to NextFolderWithRecordings.
void PlaybackController::OnFolderSelected(FolderTreeItem item, bool plainFolderItem) {
    if (browser_.Busy()) return;
    std::lock_guard<std::recursive_mutex> lock(hMutexCache);
    if (item == 0 || !(plainFolderItem || continuousPlay_)) return;
    if (players_.Valid(0) && players_.State(0) != kSlotClosed) {
        PauseAll();
        if (!endStepRunning_) StopAll();
    }
    if (!continuousPlay_) SetNormalRate();
    players_.ReleaseData();
    players_.Close();
    ClearCurrent();
    if (browser_.LoadFolder(item)) mapUpdatesBlocked_ = false;
    if (!endStepRunning_) {
        view_.SetPlayFace(PlayFace::kPlay);
        UpdateButtons();
    }
    if (!catalogue_.empty()) {
        browser_.HandCatalogueForGroupTrack();
        browser_.SelectRecording(0, continuousPlay_);
        RebuildEventPoints(currentIndex_, true);
    } else if (continuousPlay_) {
        NextFolderWithRecordings(item);
    }
}

// The current row is reselected only when the browser's reopen switch is taken. endHandled_ is
// held true while a manual selection opens, so EndOfRecording ignores an end message; it is
// cleared again when nothing opens.
void PlaybackController::OnRecordingSelected(int row) {
    std::lock_guard<std::recursive_mutex> lock(hMutexCache);
    if (row == currentIndex_ && !browser_.TakeReopenSwitch()) return;
    currentIndex_ = row;
    panels_.GraphSetDrawData(false);
    mapData_ = false;
    MainVolumeZero();
    UpdateMapVisibility();
    if (!continuousPlay_) endHandled_ = true;
    if (!ScheduleOpen(true, true, true)) endHandled_ = false;
    if (!continuousPlay_) SetNormalRate();
}

// ---- Events and the map ------------------------------------------------------------------

bool PlaybackController::RebuildEventPoints(int recording, bool groupTrack) {
    std::lock_guard<std::mutex> cp(hMutexCpSet);
    PlaybackSlotsLock lock(players_);
    const ShownDriveData shown = players_.Shown();
    events_ = BuildEventList(shown.g, detectors_);
    if (!map_.PageReady()) return true;
    map_.LoadGrid(recording, groupTrack);
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
        if (!detectors_.MapSwitch(it->detector) || !it->sample) continue;
        const GpsSample* gps = it->sample->linkedGps;
        if (!gps || (gps->latitude == 0.0 && gps->longitude == 0.0)) continue;
        if (!map_.AddEventIcon(*it)) return false;
    }
    return true;
}

// Sends the events once per recording after the page is ready. With no current recording
// eventsSent_ stays false, so this runs each tick. A playing slot leaves the map's play state
// alone.
void PlaybackController::SendEventsAndState() {
    if (eventsSent_ || !map_.PageReady()) return;
    if (HasCurrent()) {
        if (!RebuildEventPoints(currentIndex_, true)) return;
        eventsSent_ = true;
    }
    const int state = MainState();
    if (state == kSlotPlaying) return;
    if (state == kSlotPaused) {
        map_.SetPlayState(MapPlayState::kPause);
        map_.Invalidate();
    } else {
        map_.SetPlayState(MapPlayState::kStop);
    }
}

void PlaybackController::OnMapReady() {
    eventsSent_ = false;
    SendEventsAndState();
    view_.RedrawWindow();
}

// Blocked by the end guard. The search runs under hMutexCpSet from cursor_, and the previous-event
// search also gets the duration. A playing recording is paused first, so SeekTo reads MainState()
// after the pause and only seeks and shows; then play resumes.
void PlaybackController::JumpToEvent(bool next) {
    if (EndGuardBlocksNow()) return;
    int target = -1;
    {
        std::lock_guard<std::mutex> cp(hMutexCpSet);
        const auto found = next ? FindNextEvent(events_, detectors_, cursor_)
                                : FindPreviousEvent(events_, detectors_, cursor_,
                                                    static_cast<int>(players_.GetDuration()));
        if (found) target = events_[*found].position;
    }
    if (target < 0) return;  // no event qualifies: nothing moves
    const bool playing = MainState() == kSlotPlaying;
    if (playing) players_.Pause();
    SeekTo(target, MainState());
    if (playing) players_.Play();
}

// The map shows only with map data, a connection, GPS samples, a current recording that is not
// parking-like, and valid coordinates. In full screen the map is not shown; only the logo is
// hidden. mapShownByRule_ makes it hide only a map it showed itself. The offline logo needs the
// map switched on, no connection and valid coordinates.
void PlaybackController::UpdateMapVisibility() {
    PlaybackSlotsLock lock(players_);
    const bool fullScreen = view_.IsFullScreen();
    const int online = map_.ConnectTest();
    const bool show = mapData_ && online != 0 && players_.Shown().gpsCount > 0 && HasCurrent() &&
                      !IsParkingLikeName(CurrentPath()) && !coordinatesInvalid_;
    if (show) {
        if (!fullScreen) {
            map_.Show(true);
            mapShownByRule_ = true;
        }
        view_.ShowLogo(false);
    } else {
        if (mapShownByRule_) {
            map_.Show(false);
            mapShownByRule_ = false;
        }
        view_.ShowLogo(!fullScreen);
    }
    SetLogoOffline(map_.SwitchedOn() && online == 0 && !coordinatesInvalid_);
}

void PlaybackController::NoFixVisibility() {
    // Acts only for parking-like recordings.
    if (!HasCurrent() || !IsParkingLikeName(CurrentPath())) return;
    if (view_.IsFullScreen()) {
        view_.ShowLogo(false);
        return;
    }
    if (mapShownByRule_) {
        map_.Show(false);
        mapShownByRule_ = false;
    }
    view_.ShowLogo(true);
    SetLogoOffline(map_.SwitchedOn() && map_.ConnectTest() == 0 && !coordinatesInvalid_);
}

void PlaybackController::SetLogoOffline(bool offline) {
    // The view hears only of changes.
    if (offline == logoOffline_) return;
    logoOffline_ = offline;
    view_.SetLogoOffline(offline);
}

bool PlaybackController::CheckMapData() {
    PlaybackSlotsLock lock(players_);
    const ShownDriveData shown = players_.Shown();
    const GSensorSample* sample = shown.g.SampleOfFrame(cursor_);
    // True only with GPS samples and a sample at cursor_ whose linked GPS has valid == 1.
    mapData_ = shown.gpsCount > 0 && sample && sample->linkedGps && sample->linkedGps->valid == 1;
    return mapData_;
}

// Leaves no current recording: slider range 0..0, tick killed, threads joined, road stopped, map
// and events cleared. currentIndex_ becomes -1, and autoOpen_ is on for the next schedule. The
// readers are joined before currentIndex_ changes.
void PlaybackController::ClearCurrent() {
    heldKey_.Drop();
    panels_.InfoReset();
    SetSliderAndCursor(0);
    sliderMin_ = sliderMax_ = 0;
    view_.SetSeekRange(0, 0);
    timers_.Kill(TIMER_PLAYBACK);
    UpdateRateLabel();
    JoinPreloadThreads();
    Advance(RoadEvent::kStop);
    if (map_.Exists()) mapData_ = false;
    mapUpdatesBlocked_ = true;
    nearEndDisabled_ = false;
    players_.Repaint();
    UpdateMapVisibility();
    {
        std::lock_guard<std::mutex> cp(hMutexCpSet);
        events_.clear();
    }
    eventsSent_ = false;
    panels_.GraphSetRangeStep(0);
    panels_.GraphRedraw();
    panels_.InfoReset();
    players_.Prefetch("");
    currentIndex_ = -1;
    autoOpen_ = true;
    Relayout();
}

}  // namespace quorva
