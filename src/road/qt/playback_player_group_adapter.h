// The playback controller's view of the player group: each call goes to the group operation
// or the slot operation of the same name (through the slots' operation table).
#pragma once

#include "player/player_group.h"
#include "road/playback_player_group.h"

namespace quorva {

// Holds a reference to a PlayerGroup and does not own it; the group must live at least as long as
// the adapter. Each override maps onto a group-wide function, one slot's ops table, or slot 0's
// drive-data object.
class PlaybackPlayerGroupAdapter : public PlaybackPlayerGroup {
  public:
    // Stores only the reference; it opens and locks nothing.
    explicit PlaybackPlayerGroupAdapter(PlayerGroup& group) : g_(group) {}

    bool Valid(int slot) const override;
    int State(int slot) const override;
    int RateCode(int slot) const override;
    int KeepAspect(int slot) const override;
    bool CanPlayBackwards(int slot) const override;
    bool DataLoaded(int slot) const override;
    bool UsesLegacyPlayer(int slot) const override;

    int Open(const std::string& path) override;
    std::string LastOpenError() const override;
    int Close() override;
    int LoadData(const std::string& path) override;
    int ReleaseData() override;
    int Play() override;
    int Pause() override;
    int Seek(int64_t position) override;
    int SetRate(int rateCode) override;
    int Repaint() override;
    int SetZoom(const ZoomSettings zoom[2], int repaint) override;

    int Stop(int slot) override;
    int SetAspect(int slot, int keep) override;
    int SetVolume(int slot, int volume) override;
    int GetPosition() override;
    int64_t GetDuration() override;
    float GetFrameMs() override;
    int GetVideoSize(int slot, int* width, int* height) override;
    int ShowOverlayText(int slot, const std::string& text) override;
    int ClearOverlay(int slot) override;
    int SaveSnapshot(int slot, const std::string& jpegPath) override;

    void LockAll() override;
    void UnlockAll() override;
    bool Prefetch(const std::string& moviePath) override;
    bool ShowLoaded() override;
    ShownDriveData Shown() override;

  private:
    // Only slots 0 (main) and 1 (sub) exist. Any other index is rejected before the slot array is
    // indexed.
    bool InRange(int slot) const { return slot == 0 || slot == 1; }
    // Null unless InRange passes and the slot's valid flag is set. Single-slot calls use it to
    // skip the ops table.
    PlayerSlot* ValidSlot(int slot);

    // The shared group, read and changed by every call.
    PlayerGroup& g_;
};

}  // namespace quorva
