/*
 * Keeps one player slot's drive data in three stores: index 0 is shown, 1 is just loaded and 2 is
 * prefetched. LoadData fills store 1, taking over store 2 when its path matches, and ShowLoaded
 * moves store 1 into store 0. slotLock_ serializes the slot's calls. dataLock_ is held through a
 * whole load or prefetch, so taking and dropping it waits for a prefetch that was told to abort.
 * Paths have their own mutex, and g_slotWaits counts callers waiting on or holding a slot lock.
 */
#include "container/player_slot_data.h"

#include "container/drive_data_block.h"
#include "container/family_drive_data.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace {
// Counts each slot-lock acquisition from just before the wait until the unlock, so it also counts
// callers still blocked.
std::atomic<int> g_slotWaits{0};
}  // namespace

int SlotWaitCount() {
    return g_slotWaits.load();
}

// The count rises before lock(), so a caller blocked here is already counted.
CountedLock::CountedLock(std::recursive_mutex& m) : m_(m) {
    g_slotWaits.fetch_add(1);
    m_.lock();
}

CountedLock::~CountedLock() {
    m_.unlock();
    g_slotWaits.fetch_sub(1);
}

PlayerSlotData::PlayerSlotData(std::function<bool()> playerReady)
    : playerReady_(std::move(playerReady)) {}

// Taking and dropping dataLock_ blocks until a running Prefetch, which holds it for its whole run,
// has seen the abort and returned.
PlayerSlotData::~PlayerSlotData() {
    // A prefetch that still runs is told to stop and waited for.
    stores_[2].RequestAbort();
    { CountedLock data(dataLock_); }
    stores_[2].ClearAbort();
}

void PlayerSlotData::SetFrameDuration(float ms) {
    CountedLock slot(slotLock_);
    stores_[1].SetFrameDuration(ms);
}

bool PlayerSlotData::ReadFrameDuration(const std::string& moviePath, FrameDurationInfo& out) {
    CountedLock slot(slotLock_);
    return quorva::ReadFrameDuration(moviePath, stores_[0], out);
}

bool PlayerSlotData::LoadData(const std::string& moviePath, uint64_t frameCount,
                              const std::vector<double>& frameStartsMs) {
    // If another prefetch is aborted and both paths name the same drive data, the reuse check
    // below fails, because the prefetched store no longer reports itself as loaded.
    CountedLock slot(slotLock_);
    // A prefetch of another recording is stopped; one of this recording is waited for.
    if (!(prefetchBusy_.load() && PrefetchingPath() == moviePath)) stores_[2].RequestAbort();
    { CountedLock data(dataLock_); }
    stores_[2].ClearAbort();

    // The empty lock scope above has waited out any prefetch, so store 2 is settled before its
    // path is compared.
    bool loaded = false;
    {
        CountedLock data(dataLock_);
        {
            std::lock_guard<std::mutex> lock(pathMutex_);
            currentMovie_ = moviePath;
        }
        // Another family's movie carries its drive data in its telemetry.
        const bool telemetry = HasTelemetryDriveData(moviePath);
        const std::string drivePath = telemetry ? moviePath : DriveDataPath(moviePath);
        DriveDataStore& current = stores_[1];
        DriveDataStore& prefetched = stores_[2];
        // The prefetch is keyed by drive-data path, which is the movie path itself for telemetry
        // movies.
        if (prefetched.IsLoaded() && prefetched.Path() == drivePath) {
            prefetched.MoveTo(current);
            loaded = current.IsLoaded();
        } else {
            prefetched.Clear();
            current.Clear();
            if (telemetry)
                loaded =
                    IsMainCameraFile(moviePath) && LoadFamilyDriveData(moviePath, current, nullptr);
            else if (HasDriveDataBlock(drivePath))
                loaded = current.Load(drivePath);
        }
    }
    // Built outside dataLock_ but still under slotLock_, so no other slot call can swap store 1
    // meanwhile.
    stores_[1].BuildFrameIndex(frameCount, frameStartsMs);
    return loaded;
}

// Runs without slotLock_, so it can load next to the slot's other calls; only one load or prefetch
// holds dataLock_ at a time.
bool PlayerSlotData::Prefetch(const std::string& moviePath) {
    if (playerReady_ && !playerReady_()) return false;
    DriveDataStore& store = stores_[2];
    store.RequestAbort();  // a running prefetch stops
    CountedLock data(dataLock_);
    store.ClearAbort();
    store.Clear();
    {
        std::lock_guard<std::mutex> lock(pathMutex_);
        prefetchMovie_ = moviePath;
    }
    // Set only after dataLock_ is held, so LoadData sees it only for a prefetch already loading.
    prefetchBusy_.store(true);
    bool ok = true;
    // An empty path loads nothing and returns true with the store cleared.
    if (HasTelemetryDriveData(moviePath)) {
        ok = IsMainCameraFile(moviePath) && LoadFamilyDriveData(moviePath, store, nullptr);
        if (!ok) store.Clear();
    } else if (!moviePath.empty()) {
        const std::string drivePath = DriveDataPath(moviePath);
        ok = HasDriveDataBlock(drivePath) && store.Load(drivePath);
        if (!ok) store.Clear();
    }
    prefetchBusy_.store(false);
    {
        std::lock_guard<std::mutex> lock(pathMutex_);
        prefetchMovie_.clear();
    }
    return ok;
}

bool PlayerSlotData::ShowLoaded() {
    CountedLock slot(slotLock_);
    // The shown samples are freed before MoveTo overwrites store 0.
    stores_[0].FreeSamples();
    return stores_[1].MoveTo(stores_[0]);
}

void PlayerSlotData::ReleaseData() {
    CountedLock slot(slotLock_);
    stores_[0].Clear();
    stores_[1].Clear();
}

std::string PlayerSlotData::CurrentMoviePath() const {
    std::lock_guard<std::mutex> lock(pathMutex_);
    return currentMovie_;
}

std::string PlayerSlotData::PrefetchingPath() const {
    std::lock_guard<std::mutex> lock(pathMutex_);
    return prefetchMovie_;
}

bool PlayerSlotData::ReadHeader(const std::string& moviePath, DriveDataHeader& header) {
    CountedLock slot(slotLock_);
    return quorva::ReadHeader(moviePath, header);
}

bool PlayerSlotData::ReadTrailer(const std::string& moviePath, uint8_t out[8]) {
    CountedLock slot(slotLock_);
    return quorva::ReadTrailer(moviePath, out);
}

bool PlayerSlotData::ReadGpsTrack(const std::vector<RecordingEntry>& entries) {
    CountedLock slot(slotLock_);
    auto& track = GroupGpsTrack();
    track.clear();
    track.shrink_to_fit();
    return quorva::ReadGpsTrack(entries, track);
}

// Both locks are taken in argument order, slot0 first, and each count rises before its wait, as in
// CountedLock.
void LockAllSlots(PlayerSlotData& slot0, PlayerSlotData& slot1) {
    g_slotWaits.fetch_add(1);
    slot0.SlotLock().lock();
    g_slotWaits.fetch_add(1);
    slot1.SlotLock().lock();
}

void UnlockAllSlots(PlayerSlotData& slot0, PlayerSlotData& slot1) {
    slot0.SlotLock().unlock();
    g_slotWaits.fetch_sub(1);
    slot1.SlotLock().unlock();
    g_slotWaits.fetch_sub(1);
}

AllSlotsLock::AllSlotsLock(PlayerSlotData& slot0, PlayerSlotData& slot1) : s0_(slot0), s1_(slot1) {
    LockAllSlots(s0_, s1_);
}

AllSlotsLock::~AllSlotsLock() {
    UnlockAllSlots(s0_, s1_);
}

// One vector shared by every caller, created on first use.
std::vector<GpsSample>& GroupGpsTrack() {
    static std::vector<GpsSample> track;
    return track;
}

// Appends to track in entry order. A false return leaves the samples of earlier entries in place.
bool ReadGpsTrack(const std::vector<RecordingEntry>& entries, std::vector<GpsSample>& track) {
    for (const RecordingEntry& e : entries) {
        // Another family's recording without telemetry adds nothing and stops nothing.
        if (e.family != 0 || HasTelemetryDriveData(e.path)) {
            AppendFamilyGpsTrack(e, track);
            continue;
        }
        const std::string drivePath = DriveDataPath(e.path);
        if (!HasDriveDataBlock(drivePath)) return false;
        DriveDataStore store;
        if (!store.Open(drivePath)) return false;
        const float period = SamplePeriodFor(drivePath);
        const bool ok = store.FindTag("CSMDAT", [&](const uint8_t* p, size_t n) {
            DriveDataHeader header;
            // -1 tells FindTag that the block header cannot be decoded. Otherwise the result of
            // the walk over the records is returned.
            if (DecodeHeader(p, n, drivePath, header) < 0) return -1;
            // One cache serves every record of this block, so records can share decoded time
            // state.
            RecordTimeCache cache;
            return ForEachRecord(p, n, [&](const uint8_t* rec, int32_t i) {
                track.push_back(DecodeGpsPart(rec, i, period, &cache));
            });
        });
        if (!ok) return false;
    }
    return true;
}

}  // namespace quorva
