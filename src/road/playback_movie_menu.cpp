/*
 * Builds the movie context menu as a flat list of items from a snapshot of the main slot's state,
 * rate code, aspect mode, full-screen flag and mark permission. A closed or invalid main slot gets
 * a short menu; otherwise the play items for the state come first, then either the full-screen
 * tail or the windowed tail. The caller shows the returned items; nothing here touches a window.
 */
#include "road/playback_movie_menu.h"

#include "appcore/ui_text.h"
#include "road/playback_command_ids.h"
#include "road/playback_player_group.h"

namespace quorva {

using namespace command;

namespace {

// Every item built here is a command item; separators come only from
// PlaybackMenuItem::Separator().
PlaybackMenuItem Item(int command, UiTextId text, bool enabled = true) {
    return PlaybackMenuItem{command, UiText(text), enabled, false};
}

}  // namespace

std::vector<PlaybackMenuItem> BuildMovieMenu(const MovieMenuInput& in) {
    std::vector<PlaybackMenuItem> items;
    // An invalid main slot is treated as closed whatever mainState holds, so a stale state never
    // offers play commands.
    const int state = in.mainValid ? in.mainState : kSlotClosed;
    // Full-screen always offers the way back to the window, last.
    auto leaveFullScreen = [&] {
        items.push_back(PlaybackMenuItem::Separator());
        items.push_back(Item(ID_LEAVE_FULL_SCREEN, UiTextId::kMenuLeaveFullScreen));
    };
    // Closed: settings, a separator and open; in full-screen the leave item is still appended so
    // the user can always get back to the window.
    if (state == kSlotClosed) {
        items.push_back(Item(ID_SETTINGS, UiTextId::kMenuSettings));
        items.push_back(PlaybackMenuItem::Separator());
        items.push_back(Item(ID_OPEN_SOURCE, UiTextId::kMenuOpen));
        if (in.fullScreen) leaveFullScreen();
        return items;
    }
    if (state == kSlotStopped) {
        items.push_back(Item(ID_PLAY_PAUSE, UiTextId::kMenuPlay));
    } else if (state == kSlotPaused) {
        items.push_back(Item(ID_PLAY_PAUSE, UiTextId::kMenuPlay));
        items.push_back(Item(ID_PLAY_STOP, UiTextId::kMenuStop));
    } else {
        items.push_back(Item(ID_PLAY_PAUSE, UiTextId::kMenuPause));
        items.push_back(Item(ID_PLAY_STOP, UiTextId::kMenuStop));
        // Fast is greyed once the code is 2 or more, because 4 is the top step. For example, code
        // 4 disables it while code 1 keeps it enabled.
        items.push_back(Item(ID_PLAY_FAST, UiTextId::kMenuFast, in.rateCode < 2));
        // Slow is greyed for any negative code: at -1 it is disabled, while at 1 it stays enabled.
        items.push_back(Item(ID_PLAY_SLOW, UiTextId::kMenuSlow, in.rateCode >= 0));
    }
    if (in.fullScreen) {
        // The aspect item names the mode it switches to: when slot 0 keeps the aspect ratio
        // (keepAspect non-zero), it offers stretch.
        const bool keeps = in.mainValid && in.keepAspect != 0;
        items.push_back(Item(ID_ASPECT_TOGGLE, keeps ? UiTextId::kMenuFullScreenStretch
                                                     : UiTextId::kMenuFullScreenKeepAspect));
        leaveFullScreen();
        return items;
    }
    // The windowed tail; full-screen returned above, so snapshot and marks are offered only in a
    // window.
    items.push_back(PlaybackMenuItem::Separator());
    items.push_back(Item(ID_SNAPSHOT, UiTextId::kMenuSnapshot));
    if (in.marks) {
        items.push_back(Item(ID_MARK_IN, UiTextId::kMarkIn));
        items.push_back(Item(ID_MARK_OUT, UiTextId::kMarkOut));
    }
    items.push_back(Item(ID_SETTINGS, UiTextId::kMenuSettings));
    items.push_back(PlaybackMenuItem::Separator());
    items.push_back(Item(ID_OPEN_SOURCE, UiTextId::kMenuOpen));
    return items;
}

}  // namespace quorva
