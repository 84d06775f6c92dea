/*
 * Turns the state of the list, the main slot and the source into enabled flags for the bottom
 * buttons, the caption buttons and the panels. Set and Enabled index the bottom array by the
 * command id minus the first bottom button, so ids outside that range are ignored. A default-built
 * state has everything off, and each function switches on only what it needs.
 */
#include "road/playback_buttons.h"

#include "road/playback_player_group.h"

namespace quorva {

using namespace command;

std::optional<PlaybackButtonStates> ComputeButtonStates(const PlaybackButtonInputs& in) {
    // No state at all is returned here, as opposed to an all-off state, so the caller can tell
    // "leave as is" from "disable".
    if (!in.listShown) return std::nullopt;
    PlaybackButtonStates s;
    s.captions = true;
    s.panels = true;
    s.Set(ID_EXPORT_CSV, in.csvAllowed);
    // An empty list leaves only CSV export, opening a source, the caption buttons and the panels
    // usable.
    if (in.listCount <= 0) {
        s.Set(ID_OPEN_SOURCE, true);
        return s;
    }
    const bool playing = in.mainState == kSlotPlaying;
    const bool paused = in.mainState == kSlotPaused;
    const bool single = in.listCount == 1;
    s.Set(ID_PLAY_STOP, playing || paused);
    // A currentIndex of -1 enables both Prev and Next on a list of two or more.
    s.Set(ID_PLAY_PREV, !single && in.currentIndex != 0);
    // Play/pause stays enabled while playing, even if mainDataLoaded is false.
    s.Set(ID_PLAY_PAUSE, playing || in.mainDataLoaded);
    s.Set(ID_SNAPSHOT, in.mainDataLoaded);
    s.Set(ID_ZOOM_MODE, in.mainDataLoaded);
    s.Set(ID_PLAY_SLOW, playing && in.rateCode != -2 && in.rateCode != -4);
    s.Set(ID_PLAY_FAST, playing && in.rateCode != 2 && in.rateCode != 4);
    s.Set(ID_PLAY_NEXT, !single && in.currentIndex != in.listCount - 1);
    // Consecutive recordings are joined from a card or from a folder of them.
    s.Set(ID_SAVE_JOINED, HoldsManyRecordings(in.sourceKind));
    // Deletion is offered for every source kind except a single file, including kSourceNone.
    s.Set(ID_DELETE_FILES, in.sourceKind != kSourceFile);
    s.Set(ID_OPEN_SOURCE, true);
    s.Set(ID_SETTINGS, true);
    s.Set(ID_MAP_TOGGLE, true);
    return s;
}

PlaybackButtonStates AllButtonsDisabled() {
    return PlaybackButtonStates{};
}

PlaybackButtonStates ButtonsAfterFailedOpen(bool openFailed) {
    PlaybackButtonStates s;
    s.captions = true;
    s.panels = true;
    s.Set(ID_OPEN_SOURCE, true);
    s.Set(ID_DELETE_FILES, openFailed);
    return s;
}

}  // namespace quorva
