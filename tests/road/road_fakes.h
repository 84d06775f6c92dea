// Fakes around the playback controller: a scripted player group, a main window that records
// what it is told (view, panels, file browser with a folder tree), timers on a fake clock and
// a message queue for the preload threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "road/playback_controller.h"

namespace quorva::test {

// ---- Player group ---------------------------------------------------------------------------

class FakePlayers : public PlaybackPlayerGroup {
  public:
    // The state one camera slot reports; the per-slot overrides read these fields directly, and
    // tests change them mid-test (rate, canPlayBackwards, valid) to steer the controller.
    struct Slot {
        bool valid = true;
        int state = kSlotClosed;
        int rate = 1;
        int keepAspect = 1;
        bool canPlayBackwards = false;
        bool dataLoaded = false;
        bool picture = true;  // an overlay can be laid over its picture
        bool saves = true;    // SaveSnapshot succeeds
    };
    // Indexed by the slot number each per-slot override receives, with no bounds check, so callers
    // must pass 0 or 1.
    Slot slot[2];

    // Script.
    std::map<std::string, int> openResults;  // by path; 1 when absent
    // Returned verbatim; when it is non-empty the failed-open test expects it on a second line
    // under the message, and when it is empty it expects the message alone.
    std::string openError;                   // LastOpenError's answer
    // Returned by GetDuration; 1800 matches the 1800 frames the fixture builds, which is why the
    // seek slider's maximum comes out as 1800.
    int64_t duration = 1800;
    // Returned as is by GetPosition; tests write it to stand for where the player has got to,
    // including positions a seek never asked for.
    int position = 0;
    int videoHeight = 1080;
    bool prefetchResult = true;

    // Drive data of the shown store: one G sample per frame, each with its GPS sample.
    void MakeDriveData(int frames);
    void MarkEvent(int fromFrame, int toFrame, int axis, int eventCode);
    std::vector<GpsSample> gps;
    std::vector<GSensorSample> g;
    // Holds pointers into g, so any change that reallocates g leaves them dangling; rebuild this
    // index whenever g changes.
    std::vector<const GSensorSample*> frameIndex;
    double maxG = 0.0;
    char timeLapse = 'N';
    // Tests clear it to stand for a camera that gave GPS alone; the controller then draws no graph
    // data and shows -5.0 as the missing G value.
    bool hasG = true;

    // What was asked.
    std::vector<std::string> calls;
    // Every position passed to Seek, in order, so tests can count seeks and check the targets.
    std::vector<int64_t> seeks;
    std::vector<std::string> opened;
    std::vector<std::string> saved;  // snapshot paths
    std::vector<std::string> Prefetched();
    // LockAll raises it and UnlockAll lowers it, so it returns to zero only when every lock is
    // matched by an unlock.
    int lockDepth = 0;
    int CountCalls(const std::string& call) const;
    // Empties only calls and seeks; opened, saved and the prefetch list keep growing, which lets
    // tests compare players.opened against every open since setup.
    void ClearLog() { calls.clear(), seeks.clear(); }

    bool Valid(int s) const override { return slot[s].valid; }
    // A slot marked invalid reads as closed, whatever state it last stored.
    int State(int s) const override { return slot[s].valid ? slot[s].state : kSlotClosed; }
    int RateCode(int s) const override { return slot[s].rate; }
    int KeepAspect(int s) const override { return slot[s].keepAspect; }
    bool CanPlayBackwards(int s) const override { return slot[s].canPlayBackwards; }
    bool DataLoaded(int s) const override { return slot[s].dataLoaded; }
    bool UsesLegacyPlayer(int) const override { return false; }

    int Open(const std::string& path) override;
    std::string LastOpenError() const override { return openError; }
    int Close() override;
    int LoadData(const std::string& path) override;
    int ReleaseData() override;
    // Play and Pause share SetAll, which gets the target state and the name that tests count in
    // calls.
    int Play() override { return SetAll(kSlotPlaying, "Play"); }
    int Pause() override { return SetAll(kSlotPaused, "Pause"); }
    int Seek(int64_t p) override;
    int SetRate(int code) override;
    int Repaint() override {
        calls.push_back("Repaint");
        return 1;
    }
    int SetZoom(const ZoomSettings zoom[2], int repaint) override;

    int Stop(int s) override;
    int SetAspect(int s, int keep) override;
    int SetVolume(int s, int v) override;
    int GetPosition() override { return position; }
    int64_t GetDuration() override { return duration; }
    // A fixed frame time of about 30 frames a second (1000 / 33.333 ≈ 30).
    float GetFrameMs() override { return 33.333f; }
    int GetVideoSize(int s, int* w, int* h) override;
    int ShowOverlayText(int s, const std::string&) override;
    int ClearOverlay(int s) override;
    int SaveSnapshot(int s, const std::string& path) override;

    void LockAll() override { ++lockDepth; }
    void UnlockAll() override { --lockDepth; }
    bool Prefetch(const std::string& moviePath) override;
    // Reports the shown store as loaded whenever gps holds any sample.
    bool ShowLoaded() override { return !gps.empty(); }
    ShownDriveData Shown() override;

    ZoomSettings lastZoom[2];
    // -1 marks a slot whose volume was never set; the volume test expects 1000 in slot 0 and 0 in
    // slot 1.
    int volume[2] = {-1, -1};

  private:
    int SetAll(int state, const char* name);
    // Guards prefetched_, which the preload threads can reach while the test thread reads it
    // through Prefetched.
    std::mutex prefetchMutex_;
    std::vector<std::string> prefetched_;
};

// ---- Main window ------------------------------------------------------------------------------

class FakeWindow : public PlaybackView, public PlaybackPanels, public PlaybackBrowser {
  public:
    // Keeps a reference to the fixture's catalogue, which must outlive the window; RoadTest
    // declares the catalogue before the window for that reason.
    explicit FakeWindow(std::vector<RecordingEntry>& catalogue) : catalogue_(catalogue) {}
    // Not owned; the fixture sets it after it builds the controller.
    PlaybackController* controller = nullptr;

    // The folder tree: items 1..n in one row of siblings, each with its recordings.
    std::vector<std::vector<std::string>> folders;
    FolderTreeItem selectedFolder = 0;
    std::vector<FolderTreeItem> loadedFolders;
    std::vector<std::pair<int, bool>> selections;  // SelectRecording(index, mark)
    // One-shot flags: each Take call returns the value and clears it, so a set flag is seen by
    // exactly one call.
    bool continuousMark = false;
    bool reopenSwitch = false;
    bool busy = false;
    // When set, ToggleKindFilter empties the catalogue, standing for a filter that leaves no rows.
    bool filterEmptiesList = false;
    std::vector<int> filtersToggled;

    // The view as it stands.
    ShellButtonContext shell{true, false, kSourceDrive};
    PlaybackButtonStates buttons;
    // Counts ApplyButtonStates calls; buttons holds only the latest states.
    int buttonUpdates = 0;
    PlayFace face = PlayFace::kPlay;
    bool waitCursor = false;
    bool fullScreen = false;
    bool logoShown = false;
    bool zoomMode = false;
    bool taskBusy = false;
    int tasksFinished = 0;
    // -1 in seekPos means the controller has not yet placed the thumb.
    int seekMin = 0, seekMax = 0, seekPos = -1;
    int volumePos = -1;
    // False stands for a click on the track instead of the thumb, which the slider test expects to
    // seek at once.
    bool pressOnThumb = true;
    // The drag test sets it to the last seek target to signal that the picture arrived, which
    // frees the controller to send the next seek.
    int64_t picturePosition = -1;       // the main picture on screen (tests move it)
    std::vector<std::string> messages;  // texts shown
    // The answer every ShowMessage returns, whatever was asked.
    int messageAnswer = 1;
    std::vector<PlaybackMenuItem> menu;
    // Counts shown menus, so tests can tell that the controller refused one while opening or near
    // the end.
    int menusShown = 0;
    int relayouts = 0;
    int fullScreenLeft = 0;
    std::string snapshotFolder;
    bool controlsEnabled = true;
    bool picturePainting = true;
    PlayerSize movieSizes[2];

    // Panels as they stand.
    int graphCursor = -1;
    int graphFrames = 0;
    int graphRangeStep = -1;
    bool graphDrawData = false;
    SystemTime startTime;
    int infoPosition = -1;
    double infoG[3] = {0, 0, 0};
    bool infoFix = false;
    double infoSpeed = 0;
    std::string rateText;
    std::string clockOffset;
    bool timeLapse = false;
    bool parkingTrace = false;
    int resolutionCode = -1;
    // Counts InfoReset calls, since a reset leaves no other trace in this fake.
    int infoResets = 0;

    // PlaybackView
    void SetSeekRange(int minimum, int maximum) override { seekMin = minimum, seekMax = maximum; }
    void SetSeekPos(int position) override { seekPos = position; }
    void ReleaseSeekSlider() override {}
    bool SeekPressOnThumb() const override { return pressOnThumb; }
    int64_t MainPicturePosition() const override { return picturePosition; }
    void SetVolumePos(int v) override { volumePos = v; }
    ShellButtonContext ButtonContext() const override { return shell; }
    void ApplyButtonStates(const PlaybackButtonStates& states) override {
        buttons = states;
        ++buttonUpdates;
    }
    void SetPlayFace(PlayFace f) override { face = f; }
    void SetZoomMode(bool on) override { zoomMode = on; }
    void SetWaitCursor(bool on) override { waitCursor = on; }
    int ShowMessage(const std::string& text, const std::string&, int) override {
        messages.push_back(text);
        return messageAnswer;
    }
    void RepaintMovieWindows() override {}
    void RecordingOpened() override {}
    bool IsFullScreen() const override { return fullScreen; }
    void LeaveFullScreen() override { fullScreen = false, ++fullScreenLeft; }
    void Relayout() override { ++relayouts; }
    void RedrawWindow() override {}
    void ShowMovieMenu(const std::vector<PlaybackMenuItem>& items, int, int) override {
        menu = items;
        ++menusShown;
    }
    void ShowLogo(bool shown) override { logoShown = shown; }
    bool LogoShown() const override { return logoShown; }
    void SetLogoOffline(bool) override {}
    bool TaskBusy() const override { return taskBusy; }
    void FinishTask() override { taskBusy = false, ++tasksFinished; }
    std::string PickSnapshotFolder() override { return snapshotFolder; }
    void SetControlsEnabled(bool on) override { controlsEnabled = on; }
    void SetPicturePainting(bool on) override { picturePainting = on; }
    void LockWindowUpdate(bool) override {}
    void SizeMovieWindowsTo(const PlayerSize sizes[2]) override {
        movieSizes[0] = sizes[0], movieSizes[1] = sizes[1];
    }
    void LayOutMovieWindows() override {}
    void ShowMovieWindows() override {}

    // PlaybackPanels
    void GraphSetCursor(int frame) override { graphCursor = frame; }
    void GraphSetFrameCount(int frames) override { graphFrames = frames; }
    void GraphSetRangeStep(int step) override { graphRangeStep = step; }
    void GraphSetDrawData(bool on) override { graphDrawData = on; }
    void GraphRedraw() override {}
    void InfoReset() override { ++infoResets; }
    void InfoSetStartTime(const SystemTime& start) override { startTime = start; }
    void InfoSetTimeLapse(bool on) override { timeLapse = on; }
    void InfoSetFrameMs(float) override {}
    void InfoSetResolutionCode(int code) override { resolutionCode = code; }
    void InfoSetParkingTrace(bool on) override { parkingTrace = on; }
    void InfoSetPosition(int position) override { infoPosition = position; }
    void InfoSetGValues(double x, double y, double z) override {
        infoG[0] = x, infoG[1] = y, infoG[2] = z;
    }
    void InfoSetFix(bool valid, double speed) override { infoFix = valid, infoSpeed = speed; }
    void InfoSetVoltage(int) override {}
    void InfoSetStatusLetter(int) override {}
    void InfoSetRateText(const std::string& text) override { rateText = text; }
    void InfoSetClockOffset(const std::string& text) override { clockOffset = text; }
    void InfoPaintNow() override {}

    // PlaybackBrowser
    void SetCurrentIndex(int) override {}
    void SelectRecording(int index, bool mark) override;
    bool TakeContinuousMark() override {
        const bool m = continuousMark;
        continuousMark = false;
        return m;
    }
    bool TakeReopenSwitch() override {
        const bool r = reopenSwitch;
        reopenSwitch = false;
        return r;
    }
    bool Busy() const override { return busy; }
    bool LoadFolder(FolderTreeItem item) override;
    void HandCatalogueForGroupTrack() override {}
    void ToggleKindFilter(int k) override {
        filtersToggled.push_back(k);
        // The toggle is logged even when the list is then emptied.
        if (filterEmptiesList) catalogue_.clear();
    }
    FolderTreeItem SelectedFolder() const override { return selectedFolder; }
    FolderTreeItem NextSibling(FolderTreeItem item) const override {
        // Returns the next item, or 0 past the last: with three folders 1 gives 2, 2 gives 3, and
        // 3 and 0 both give 0, so a walk over the row ends on 0.
        return item >= 1 && item < folders.size() ? item + 1 : 0;
    }
    void SelectFolder(FolderTreeItem item, bool report) override;

  private:
    // Shared with the fixture, so clearing it here also empties the list the tests read.
    std::vector<RecordingEntry>& catalogue_;
};

// ---- Timers on a fake clock ----------------------------------------------------------------

class FakeTimers : public PlaybackTimers, public PlaybackClock {
  public:
    // One handler receives the id of each timer that fires.
    void SetHandler(std::function<void(int)> handler) override { handler_ = std::move(handler); }
    void Start(int id, int intervalMs) override;
    // Timers live in a map keyed by id, so each id has at most one entry and killing it forgets it
    // at once.
    void Kill(int id) override { timers_.erase(id); }
    bool IsRunning(int id) const override { return timers_.count(id) != 0; }
    int64_t NowMs() const override { return now_; }
    // Adds to slept_ only, so a sleep never moves now_ or makes a timer due.
    void SleepMs(int ms) override { slept_ += ms; }

    // Moves the clock on, firing every timer that falls due in order.
    void Advance(int64_t ms);
    // Fires a timer now, as its due time would.
    void Fire(int id);
    // The sum of all SleepMs requests, for tests that check how long the controller waited.
    int64_t Slept() const { return slept_; }

  private:
    struct Timer {
        int interval;
        int64_t due;
        uint64_t generation;
    };
    std::function<void(int)> handler_;
    std::map<int, Timer> timers_;
    int64_t now_ = 0;
    int64_t slept_ = 0;
    uint64_t generation_ = 0;
};

// ---- The fixture's recordings ------------------------------------------------------------------

// A main-camera recording name of the card: "<folder>/<class>N__-240131-0830ss-00000nM.MOV".
std::string RecordingPath(const std::string& folder, int number, char cls = 'A');
// The fixture fills the catalogue from folder 1's paths with this, so catalogue rows line up with
// that folder's recordings.
std::vector<RecordingEntry> EntriesFor(const std::vector<std::string>& paths);

}  // namespace quorva::test
