/*
 * Implements the fakes the road tests drive in place of the player, window and timers. FakePlayers
 * appends the name of each player call to calls and keeps per-slot state that the calls change, so
 * tests can check both the order of calls and their effect. FakeWindow records selections and
 * folder loads and forwards them to the controller at once. FakeTimers keeps a manual clock that
 * Advance moves forward, firing due timers in time order. Two helpers build recording paths and
 * catalogue entries.
 */
#include "road_fakes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace quorva::test {

// ---- FakePlayers ------------------------------------------------------------------------------

void FakePlayers::MakeDriveData(int frames) {
    // One GPS fix and one G-sensor sample are made per frame and linked both ways, with latitude
    // rising 1e-5 per frame, so frame 3 sits at 35.00003. frameIndex and the links point into gps
    // and g, so they hold only while those vectors are not reallocated.
    gps.assign(static_cast<size_t>(frames), GpsSample{});
    g.assign(static_cast<size_t>(frames), GSensorSample{});
    frameIndex.clear();
    for (int f = 0; f < frames; ++f) {
        GpsSample& fix = gps[static_cast<size_t>(f)];
        fix.index = f;
        fix.position = f;
        fix.valid = 1;
        fix.latitude = 35.0 + f * 1e-5;
        fix.longitude = 139.0;
        fix.speed = 40.0;
        GSensorSample& s = g[static_cast<size_t>(f)];
        s.index = f;
        s.position = f;
        s.g1 = 0.1;
        s.g2 = -0.2;
        s.g3 = 1.0;
        s.voltage = 125;
        s.linkedGps = &fix;
        fix.linkedG = &s;
        frameIndex.push_back(&s);
    }
    // Every sample's g3 is 1.0, which maxG matches.
    maxG = 1.0;
}

void FakePlayers::MarkEvent(int fromFrame, int toFrame, int axis, int eventCode) {
    // The range is inclusive and g is indexed without bounds checks, so both frames must lie
    // inside the data MakeDriveData built.
    for (int f = fromFrame; f <= toFrame; ++f) {
        g[static_cast<size_t>(f)].axis = axis;
        g[static_cast<size_t>(f)].eventCode = eventCode;
    }
}

ShownDriveData FakePlayers::Shown() {
    ShownDriveData shown;
    shown.g.samples = g;
    // The copied frameIndex still points at FakePlayers' own samples, not at the copies in
    // shown.g.samples.
    shown.g.frameIndex = frameIndex;
    shown.gpsCount = gps.size();
    shown.maxG = maxG;
    shown.timeLapse = timeLapse;
    shown.gps = gps;
    shown.samplePeriodMs = 100.0f;
    shown.hasG = hasG;
    return shown;
}

int FakePlayers::CountCalls(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

int FakePlayers::SetAll(int state, const char* name) {
    calls.push_back(name);
    int any = 0;
    // Only valid slots that are not closed change state; the result is 1 if any did, else 0.
    for (Slot& s : slot)
        if (s.valid && s.state != kSlotClosed) s.state = state, any = 1;
    return any;
}

int FakePlayers::Open(const std::string& path) {
    calls.push_back("Open");
    opened.push_back(path);
    auto it = openResults.find(path);
    // A path with no entry in openResults opens with 1. Only a result of 1 stops the valid slots,
    // but position goes back to 0 either way.
    const int result = it == openResults.end() ? 1 : it->second;
    if (result == 1)
        for (Slot& s : slot)
            if (s.valid) s.state = kSlotStopped;
    position = 0;
    return result;
}

int FakePlayers::Close() {
    calls.push_back("Close");
    // Every slot is closed and loses its data, valid or not.
    for (Slot& s : slot)
        s.state = kSlotClosed, s.dataLoaded = false;
    return 1;
}

int FakePlayers::LoadData(const std::string&) {
    calls.push_back("LoadData");
    for (Slot& s : slot)
        if (s.valid) s.dataLoaded = true;
    return 1;
}

int FakePlayers::ReleaseData() {
    calls.push_back("ReleaseData");
    for (Slot& s : slot)
        s.dataLoaded = false;
    return 1;
}

int FakePlayers::Seek(int64_t p) {
    calls.push_back("Seek");
    seeks.push_back(p);
    // seeks keeps the full 64-bit value, while position holds it narrowed to int.
    position = static_cast<int>(p);
    return 1;
}

int FakePlayers::SetRate(int code) {
    calls.push_back("SetRate " + std::to_string(code));
    for (Slot& s : slot)
        if (s.valid) s.rate = code;
    return 1;
}

int FakePlayers::SetZoom(const ZoomSettings zoom[2], int) {
    lastZoom[0] = zoom[0];
    lastZoom[1] = zoom[1];
    return 1;
}

int FakePlayers::Stop(int s) {
    calls.push_back("Stop " + std::to_string(s));
    // An invalid or closed slot is left as it is, and the call reports 0.
    if (!slot[s].valid || slot[s].state == kSlotClosed) return 0;
    slot[s].state = kSlotStopped;
    return 1;
}

int FakePlayers::SetAspect(int s, int keep) {
    slot[s].keepAspect = keep;
    return 1;
}

int FakePlayers::SetVolume(int s, int v) {
    volume[s] = v;
    return 1;
}

int FakePlayers::GetVideoSize(int s, int* w, int* h) {
    if (!slot[s].valid || slot[s].state == kSlotClosed) return 0;
    *w = videoHeight * 16 / 9;
    *h = videoHeight;
    return 1;
}

int FakePlayers::ShowOverlayText(int s, const std::string&) {
    // Succeeds only on a valid, open slot whose picture is set.
    return slot[s].valid && slot[s].state != kSlotClosed && slot[s].picture ? 1 : 0;
}

int FakePlayers::ClearOverlay(int) {
    calls.push_back("ClearOverlay");
    return 1;
}

int FakePlayers::SaveSnapshot(int s, const std::string& path) {
    if (!slot[s].saves) return 0;
    saved.push_back(path);
    return 1;
}

bool FakePlayers::Prefetch(const std::string& moviePath) {
    // The mutex lets prefetch calls from other threads be recorded while a test reads them;
    // Prefetched returns a copy taken under the same lock.
    std::lock_guard<std::mutex> lock(prefetchMutex_);
    prefetched_.push_back(moviePath);
    return prefetchResult;
}

std::vector<std::string> FakePlayers::Prefetched() {
    std::lock_guard<std::mutex> lock(prefetchMutex_);
    return prefetched_;
}

// ---- FakeWindow ------------------------------------------------------------------------------

void FakeWindow::SelectRecording(int index, bool mark) {
    selections.emplace_back(index, mark);
    // selections keeps every call, while continuousMark holds only the latest mark.
    continuousMark = mark;
    // The list reports its selection change straight away.
    if (controller) controller->OnRecordingSelected(index);
}

bool FakeWindow::LoadFolder(FolderTreeItem item) {
    // Items are 1-based: item n loads folders[n - 1]. Item 0 or one past the count is refused and
    // not recorded.
    if (item < 1 || item > folders.size()) return false;
    loadedFolders.push_back(item);
    catalogue_ = EntriesFor(folders[item - 1]);
    return true;
}

void FakeWindow::SelectFolder(FolderTreeItem item, bool report) {
    selectedFolder = item;
    // selectedFolder changes either way; the controller hears of it only when report is set and a
    // controller is present.
    if (report && controller) controller->OnFolderSelected(item, true);
}

// ---- FakeTimers ------------------------------------------------------------------------------

void FakeTimers::Start(int id, int intervalMs) {
    // Restarting an id replaces its timer with a new due time and a new generation, which is how
    // Fire tells a restart by the handler from the timer it fired.
    timers_[id] = Timer{intervalMs, now_ + intervalMs, ++generation_};
}

void FakeTimers::Advance(int64_t ms) {
    const int64_t end = now_ + ms;
    // The earliest due timer is fired repeatedly up to end, and now_ moves to its due time first,
    // so the handler sees that clock. A 100 ms timer started at 0 and Advance(250) fires at 100
    // and 200, then now_ ends at 250.
    for (;;) {
        auto next = std::min_element(timers_.begin(), timers_.end(),
                                     [](auto& a, auto& b) { return a.second.due < b.second.due; });
        if (next == timers_.end() || next->second.due > end) break;
        now_ = next->second.due;
        Fire(next->first);
    }
    now_ = end;
}

void FakeTimers::Fire(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    const uint64_t generation = it->second.generation;
    if (handler_) handler_(id);
    // The entry is looked up again because the handler may have stopped or restarted the timer.
    it = timers_.find(id);
    // Still running and not restarted by the handler: it falls due again an interval later.
    if (it != timers_.end() && it->second.generation == generation)
        it->second.due = now_ + it->second.interval;
}

// ---- Recordings ---------------------------------------------------------------------------

std::string RecordingPath(const std::string& folder, int number, char cls) {
    char name[64];
    // number % 60 becomes the seconds field and number the six-digit file number, so 75 with 'A'
    // gives AN__-240131-083015-000075M.MOV.
    std::snprintf(name, sizeof name, "%cN__-240131-0830%02d-%06dM.MOV", cls, number % 60, number);
    return folder + "/" + name;
}

std::vector<RecordingEntry> EntriesFor(const std::vector<std::string>& paths) {
    // Only the path is set; attributes and class character keep their defaults.
    std::vector<RecordingEntry> entries;
    for (const std::string& path : paths) {
        RecordingEntry e;
        e.path = path;
        entries.push_back(e);
    }
    return entries;
}

}  // namespace quorva::test
