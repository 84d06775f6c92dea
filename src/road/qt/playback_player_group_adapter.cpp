/*
 * Puts the playback controller's player-group interface over a PlayerGroup. Group calls go to the
 * Group* functions with the shared group. Single-slot calls go through the slot's ops table after
 * ValidSlot checks the index and the valid flag. Drive-data calls reach slot 0's data object
 * directly. Open adds one rule on top: when slot 0 opened but its movie was not fully accepted,
 * the whole group is closed again. A field read from an invalid slot gives 0, false or closed.
 */
#include "road/qt/playback_player_group_adapter.h"

namespace quorva {

// State passes the slot's raw state straight through, so both enums must have the same values.
static_assert(int{kSlotClosed} == int{SLOT_CLOSED} && int{kSlotStopped} == int{SLOT_STOPPED} &&
                  int{kSlotPlaying} == int{SLOT_PLAYING} && int{kSlotPaused} == int{SLOT_PAUSED},
              "the controller's slot states are the slots' own");

// Null for an index other than 0 or 1, or for a slot whose valid flag is clear; each single-slot
// call then returns 0.
PlayerSlot* PlaybackPlayerGroupAdapter::ValidSlot(int slot) {
    if (!InRange(slot) || !g_.slot[slot].valid) return nullptr;
    return &g_.slot[slot];
}

bool PlaybackPlayerGroupAdapter::Valid(int slot) const {
    return InRange(slot) && g_.slot[slot].valid != 0;
}

int PlaybackPlayerGroupAdapter::State(int slot) const {
    return Valid(slot) ? g_.slot[slot].state : kSlotClosed;
}

// 0 for an invalid slot. It is not a listed code, so RateText gives none for it and the step
// functions map it to 1.
int PlaybackPlayerGroupAdapter::RateCode(int slot) const {
    return Valid(slot) ? g_.slot[slot].rateCode : 0;
}

int PlaybackPlayerGroupAdapter::KeepAspect(int slot) const {
    return Valid(slot) ? g_.slot[slot].keepAspect : 0;
}

bool PlaybackPlayerGroupAdapter::CanPlayBackwards(int slot) const {
    return Valid(slot) && g_.slot[slot].canPlayBackwards != 0;
}

bool PlaybackPlayerGroupAdapter::DataLoaded(int slot) const {
    return Valid(slot) && g_.slot[slot].dataLoaded != 0;
}

// Always false here, so SlowerRateCode always takes the table's first column.
bool PlaybackPlayerGroupAdapter::UsesLegacyPlayer(int) const {
    return false;  // one engine on this platform
}

// Read from slot 0 even when it is invalid.
std::string PlaybackPlayerGroupAdapter::LastOpenError() const {
    return g_.slot[0].lastOpenError;
}

int PlaybackPlayerGroupAdapter::Open(const std::string& path) {
    const int any = GroupOpen(g_, path);
    // When slot 0 did not open, the group's own result is returned as it is.
    if (!g_.slot[0].valid) return any;
    // The road follows slot 0's position and end. When the main movie did not open (too
    // short, unreadable, undecodable), the recording did not open; the second camera is
    // closed again so that it neither plays on its own nor reports a ready recording.
    const int result = MainOpenResult(g_);
    if (result != 1) GroupClose(g_);
    return result;
}
int PlaybackPlayerGroupAdapter::Close() {
    return GroupClose(g_);
}
int PlaybackPlayerGroupAdapter::LoadData(const std::string& path) {
    return GroupLoadData(g_, path);
}
int PlaybackPlayerGroupAdapter::ReleaseData() {
    return GroupReleaseData(g_);
}
int PlaybackPlayerGroupAdapter::Play() {
    return GroupPlay(g_);
}
int PlaybackPlayerGroupAdapter::Pause() {
    return GroupPause(g_);
}
int PlaybackPlayerGroupAdapter::Seek(int64_t position) {
    return GroupSeek(g_, position);
}
int PlaybackPlayerGroupAdapter::SetRate(int rateCode) {
    return GroupSetRate(g_, rateCode);
}
int PlaybackPlayerGroupAdapter::Repaint() {
    return GroupRepaint(g_);
}
int PlaybackPlayerGroupAdapter::SetZoom(const ZoomSettings zoom[2], int repaint) {
    return GroupSetZoom(g_, zoom, repaint);
}

// Each single-slot call below answers 0 for an out-of-range or invalid slot, without calling the
// ops table.
int PlaybackPlayerGroupAdapter::Stop(int slot) {
    PlayerSlot* s = ValidSlot(slot);
    return s ? s->ops->Stop(*s) : 0;
}
int PlaybackPlayerGroupAdapter::SetAspect(int slot, int keep) {
    PlayerSlot* s = ValidSlot(slot);
    return s ? s->ops->SetAspect(*s, keep) : 0;
}
int PlaybackPlayerGroupAdapter::SetVolume(int slot, int volume) {
    PlayerSlot* s = ValidSlot(slot);
    return s ? s->ops->SetVolume(*s, volume) : 0;
}
// Answers 0, not -1, when slot 0 is invalid; -1 can come only from the slot's own operation.
int PlaybackPlayerGroupAdapter::GetPosition() {
    PlayerSlot* s = ValidSlot(0);
    return s ? s->ops->GetPosition(*s) : 0;
}
int64_t PlaybackPlayerGroupAdapter::GetDuration() {
    PlayerSlot* s = ValidSlot(0);
    return s ? s->ops->GetDuration(*s) : 0;
}
float PlaybackPlayerGroupAdapter::GetFrameMs() {
    PlayerSlot* s = ValidSlot(0);
    return s ? s->ops->GetFrameMs(*s) : 0.0f;
}
int PlaybackPlayerGroupAdapter::GetVideoSize(int slot, int* width, int* height) {
    PlayerSlot* s = ValidSlot(slot);
    return s ? s->ops->GetVideoSize(*s, width, height) : 0;
}
int PlaybackPlayerGroupAdapter::ShowOverlayText(int slot, const std::string& text) {
    PlayerSlot* s = ValidSlot(slot);
    return s ? s->ops->ShowOverlayText(*s, text) : 0;
}
int PlaybackPlayerGroupAdapter::ClearOverlay(int slot) {
    PlayerSlot* s = ValidSlot(slot);
    return s ? s->ops->ClearOverlay(*s) : 0;
}
int PlaybackPlayerGroupAdapter::SaveSnapshot(int slot, const std::string& jpegPath) {
    PlayerSlot* s = ValidSlot(slot);
    return s ? s->ops->SaveSnapshot(*s, jpegPath) : 0;
}

// Slot 0's lock and then slot 1's, the order the interface names.
void PlaybackPlayerGroupAdapter::LockAll() {
    LockAllSlots(g_);
}
void PlaybackPlayerGroupAdapter::UnlockAll() {
    UnlockAllSlots(g_);
}
// No validity check and no lock, because this runs on the preload threads against slot 0's data
// object.
bool PlaybackPlayerGroupAdapter::Prefetch(const std::string& moviePath) {
    return g_.slot[0].data.Prefetch(moviePath);
}
bool PlaybackPlayerGroupAdapter::ShowLoaded() {
    return g_.slot[0].data.ShowLoaded();
}

// Copies views (spans and counts) of slot 0's shown store, not the data, so the result is usable
// only while LockAll is held.
ShownDriveData PlaybackPlayerGroupAdapter::Shown() {
    const DriveDataStore& store = g_.slot[0].data.Shown();
    ShownDriveData shown;
    shown.g.samples = store.GSensor();
    shown.g.frameIndex = store.FrameIndex();
    shown.gpsCount = store.Gps().size();
    shown.maxG = store.MaxG();
    // The header is read only from a loaded store; otherwise the marker is 0, which means unknown.
    shown.timeLapse = store.IsLoaded() ? store.Header().timeLapse : 0;
    shown.gps = store.Gps();
    shown.samplePeriodMs = store.SamplePeriod();
    shown.hasG = store.HasGValues();
    return shown;
}

}  // namespace quorva
