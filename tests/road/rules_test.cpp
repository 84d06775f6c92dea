// The playback rules on their own: rate steps, end guard, seek limits, the pending-target
// window, the stall watch, the enabled state of the buttons and the movie context menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/ui_text.h"
#include "road/playback_buttons.h"
#include "road/playback_end_guard.h"
#include "road/playback_movie_menu.h"
#include "road/playback_player_group.h"
#include "road/playback_rate_steps.h"
#include "road/playback_recording_rules.h"

namespace quorva {
namespace {

using namespace command;

// Checks the playback rule functions on their own, feeding them plain values with no player or
// window involved. Most tests loop over table rows, and SCOPED_TRACE or a streamed message names
// the failing row. The areas covered are rate steps, end-guard margins and seek targets for an
// 1800 duration, the pending-target window, the stall counter, name and height lookups, the
// bottom-button states and the movie menu items. Bottom and Texts turn the button and menu results
// into strings, so a whole row is compared in one assertion.
TEST(RateSteps, FasterAndSlowerByCurrentCode) {
    struct Row {
        int current, fasterBack, faster, slowerSession, slowerLegacy;
    };
    // Each row gives a current code and the results of four calls. For example, from 2 the first
    // faster call gives 4 while the second stays at 2. From -4 one slower call goes back to 1
    // while the other stays at -4. The code 3 gives 1 everywhere.
    const Row rows[] = {
        {-4, -2, -2, 1, -4}, {-2, -1, 1, -2, -4}, {-1, 1, 1, -2, -2}, {1, 2, 2, -1, -1},
        {2, 4, 2, 1, 1},     {4, 4, 4, 2, 2},     {3, 1, 1, 1, 1},  // a code outside the table
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.current);
        EXPECT_EQ(FasterRateCode(r.current, true, true), r.fasterBack);
        EXPECT_EQ(FasterRateCode(r.current, true, false), r.faster);
        EXPECT_EQ(SlowerRateCode(r.current, true, false), r.slowerSession);
        EXPECT_EQ(SlowerRateCode(r.current, true, true), r.slowerLegacy);
        // Not playing: every step goes back to normal.
        EXPECT_EQ(FasterRateCode(r.current, false, true), 1);
        EXPECT_EQ(SlowerRateCode(r.current, false, false), 1);
    }
}

TEST(RateSteps, NormalCodeAndLabel) {
    // The normal code comes from the file name's prefix: AN__ gives 1, while TN__ and PNT_ give
    // -2.
    EXPECT_EQ(NormalRateCode("/card/Normal/AN__-240131-083015-000123M.MOV"), 1);
    EXPECT_EQ(NormalRateCode("/card/Normal/TN__-240131-083015-000123M.MOV"), -2);
    EXPECT_EQ(NormalRateCode("/card/Normal/PNT_-240131-083015-000123M.MOV"), -2);
    // Only 1, 2, 4, -2 and -4 have a label. -1 is reached by a faster step from -2, yet RateText
    // gives no text for it, and none for 0 either.
    const std::vector<std::pair<int, std::optional<UiTextId>>> labels = {
        {1, UiTextId::kSpeedX1},    {2, UiTextId::kSpeedX2},       {4, UiTextId::kSpeedX4},
        {-2, UiTextId::kSpeedHalf}, {-4, UiTextId::kSpeedQuarter}, {-1, std::nullopt},
        {0, std::nullopt}};
    for (auto [code, text] : labels)
        EXPECT_EQ(RateText(code), text) << code;
}

TEST(EndGuard, MarginsByRateAndState) {
    struct Row {
        int state, rate;
        int64_t position;
        bool started, blocks;
    };
    // With a duration of 1800, the playing rows show a margin that grows with the rate. It is 20
    // at rates 1 and -2 (blocking from 1780), 40 at rate 2 (from 1760) and 80 at rate 4 (from
    // 1720). Paused and stopped slots are not blocked at 1799, but an unstarted recording is
    // blocked even at 10.
    const Row rows[] = {
        {kSlotPlaying, 1, 1779, true, false}, {kSlotPlaying, 1, 1780, true, true},
        {kSlotPlaying, -2, 1780, true, true}, {kSlotPlaying, 2, 1759, true, false},
        {kSlotPlaying, 2, 1760, true, true},  {kSlotPlaying, 4, 1719, true, false},
        {kSlotPlaying, 4, 1720, true, true},  {kSlotPaused, 1, 1799, true, false},
        {kSlotStopped, 4, 1799, true, false}, {kSlotPaused, 1, 10, false, true},
    };
    for (const Row& r : rows) {
        // The last field is the duration, which is 1800 in every row.
        EndGuardInput in{r.started, r.state, r.rate, r.position, 1800};
        EXPECT_EQ(EndGuardBlocks(in), r.blocks)
            << "state " << r.state << " rate " << r.rate << " at " << r.position;
    }
    // An unknown duration never blocks a started recording.
    EXPECT_FALSE(EndGuardBlocks({true, kSlotPlaying, 1, 5000, 0}));
}

TEST(EndGuard, SeekTargetsAndShownPositions) {
    // The target is capped at the duration minus the rate's margin: 1800 - 20 = 1780 at rate 1 and
    // 1800 - 80 = 1720 at rate 4. A position already below that cap, such as 500, comes back
    // unchanged.
    EXPECT_EQ(SeekTargetFor(1799, 1800, 1), 1780);
    EXPECT_EQ(SeekTargetFor(1799, 1800, 2), 1760);
    EXPECT_EQ(SeekTargetFor(1799, 1800, 4), 1720);
    EXPECT_EQ(SeekTargetFor(500, 1800, 4), 500);
    // A recording shorter than the margin seeks to its start, never before it.
    EXPECT_EQ(SeekTargetFor(10, 15, 1), 0);
    // A negative position is raised to 0.
    EXPECT_EQ(SeekTargetFor(-7, 1800, 1), 0);
    // The shown position stays inside the recording: the duration itself shows as one less (1799),
    // and -3 shows as 0.
    EXPECT_EQ(ShownPositionFor(1800, 0, 1800), 1799);
    EXPECT_EQ(ShownPositionFor(-3, 0, 1800), 0);
}

TEST(EndGuard, PendingTargetWindowExcludesItsEnds) {
    // For duration 1800 the window is 31. A position reaches target 500 only when it lies less
    // than 31 away, so 470 and 530 count, while 469 and 531 do not.
    EXPECT_EQ(PendingWindow(1800), 31);
    for (auto [p, reached] : std::vector<std::pair<int, bool>>{
             {469, false}, {470, true}, {500, true}, {530, true}, {531, false}}) {
        EXPECT_EQ(PendingTargetReached(500, p, 1800), reached) << p;
    }
    // A target of -1 counts as reached at any position.
    EXPECT_TRUE(PendingTargetReached(-1, 12345, 1800));
}

TEST(EndGuard, StallWatchKicksAfterThirtyOneTicksOnOnePosition) {
    StallWatch watch;
    EXPECT_FALSE(watch.Observe(300));  // first sight of the position
    for (int i = 1; i <= 30; ++i)
        EXPECT_FALSE(watch.Observe(300)) << i;
    // The 32nd equal sighting in a row is the first to return true.
    EXPECT_TRUE(watch.Observe(300));
    EXPECT_EQ(watch.SameCount(), 0);  // counting starts again
    // After the reset, a new position starts a fresh count and returns false.
    EXPECT_FALSE(watch.Observe(301));
}

TEST(RecordingRules, ParkingNamesAndResolution) {
    EXPECT_TRUE(IsParkingLikeName("/c/PN__-240131-083015-000001M.MOV"));
    EXPECT_TRUE(IsParkingLikeName("/c/_NT_-240131-083015-000001M.MOV"));
    EXPECT_FALSE(IsParkingLikeName("/c/ANT_-240131-083015-000001M.MOV"));
    EXPECT_FALSE(IsParkingLikeName("/c/TNT_-240131-083015-000001M.MOV"));
    EXPECT_FALSE(IsParkingLikeName("/c/AN__-240131-083015-000001M.MOV"));
    // With false as the first argument, the result is false even for a name that IsParkingLikeName
    // accepts.
    EXPECT_FALSE(ParkingTraceFor(false, "/c/PN__-240131-083015-000001M.MOV"));
    // Heights 720 and 1080 map to 11 and 12. Any other height shown here, such as 480, gives 0.
    EXPECT_EQ(ResolutionCodeForHeight(720), 11);
    EXPECT_EQ(ResolutionCodeForHeight(1080), 12);
    EXPECT_EQ(ResolutionCodeForHeight(480), 0);
}

// The enabled bottom buttons, as a string of the 14 in command order ('1' enabled).
std::string Bottom(const PlaybackButtonStates& s) {
    std::string out;
    // The loop writes one character per entry of s.bottom in order, so the string is as long as
    // that array.
    for (bool on : s.bottom)
        out += on ? '1' : '0';
    return out;
}

TEST(Buttons, EnabledStateBySlotState) {
    //                 stop prev pause slow fast next snap join zoom open del set csv map
    struct Row {
        int state, rate, index;
        bool loaded;
        const char* expected;
    };
    // Read each row against the header. Playing at rate 2 clears fast, and at -2 clears slow.
    // Index 2 of three recordings clears next. The index 0 row with no data clears prev, slow,
    // snap and zoom. csv stays 0 in every row because csvAllowed is not set.
    const Row rows[] = {
        {kSlotClosed, 1, 1, false, "01000101011101"},
        {kSlotStopped, 1, 1, true, "01100111111101"},
        {kSlotPaused, 1, 1, true, "11100111111101"},
        {kSlotPlaying, 1, 1, true, "11111111111101"},
        {kSlotPlaying, 2, 1, true, "11110111111101"},
        {kSlotPlaying, -2, 1, true, "11101111111101"},
        {kSlotPlaying, -4, 0, false, "10101101011101"},  // first recording, no data
        {kSlotPaused, 1, 2, true, "11100011111101"},     // last recording
    };
    for (const Row& r : rows) {
        PlaybackButtonInputs in;
        in.listShown = true;
        in.listCount = 3;
        in.currentIndex = r.index;
        in.mainState = r.state;
        in.rateCode = r.rate;
        in.mainDataLoaded = r.loaded;
        in.sourceKind = kSourceDrive;
        // A value comes back because listShown is true; with it false the result is nullopt.
        const auto s = ComputeButtonStates(in);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(Bottom(*s), r.expected) << "state " << r.state << " rate " << r.rate;
        EXPECT_TRUE(s->captions);
        EXPECT_TRUE(s->panels);
    }
}

TEST(Buttons, ListSourceAndFailedOpen) {
    PlaybackButtonInputs in;
    in.listShown = false;
    EXPECT_FALSE(ComputeButtonStates(in).has_value());  // nothing until the list is shown

    in.listShown = true;
    in.listCount = 0;
    in.csvAllowed = true;
    // An empty list enables only open and csv, the latter because csvAllowed is true.
    EXPECT_EQ(Bottom(*ComputeButtonStates(in)), "00000000010010");

    in.listCount = 1;  // one recording: neither previous nor next
    in.currentIndex = 0;
    in.mainState = kSlotStopped;
    in.mainDataLoaded = true;
    in.sourceKind = kSourceFile;  // a single file: no join, no delete
    in.csvAllowed = false;
    // A stopped lone file enables pause, snap, zoom, open, set and map. The folder source below
    // adds join and del.
    EXPECT_EQ(Bottom(*ComputeButtonStates(in)), "00100010110101");
    in.sourceKind = kSourceFolder;  // a folder of recordings: join and delete as on a card
    EXPECT_EQ(Bottom(*ComputeButtonStates(in)), "00100011111101");

    // The argument decides only del: true enables open and del, while false enables only open.
    EXPECT_EQ(Bottom(ButtonsAfterFailedOpen(true)), "00000000011000");
    EXPECT_EQ(Bottom(ButtonsAfterFailedOpen(false)), "00000000010000");
    EXPECT_TRUE(ButtonsAfterFailedOpen(false).panels);
    EXPECT_EQ(Bottom(AllButtonsDisabled()), "00000000000000");
    EXPECT_FALSE(AllButtonsDisabled().captions);
}

std::vector<std::string> Texts(const std::vector<PlaybackMenuItem>& items) {
    std::vector<std::string> out;
    // Separators become "-", so a whole menu compares as one vector of strings.
    for (const PlaybackMenuItem& i : items)
        out.push_back(i.separator ? "-" : i.text);
    return out;
}

TEST(MovieMenu, ItemsByState) {
    using V = std::vector<std::string>;
    const std::string keep = UiText(UiTextId::kMenuFullScreenKeepAspect),
                      stretch = UiText(UiTextId::kMenuFullScreenStretch),
                      leave = UiText(UiTextId::kMenuLeaveFullScreen);
    MovieMenuInput in;
    EXPECT_EQ(Texts(BuildMovieMenu(in)), (V{"設定", "-", "参照"}));
    in.fullScreen = true;
    EXPECT_EQ(Texts(BuildMovieMenu(in)), (V{"設定", "-", "参照", "-", leave}));
    in.fullScreen = false;

    in.mainValid = true;
    in.mainState = kSlotStopped;
    EXPECT_EQ(Texts(BuildMovieMenu(in)), (V{"再生", "-", "静止画", "設定", "-", "参照"}));

    in.mainState = kSlotPaused;
    in.fullScreen = true;
    in.keepAspect = 1;  // keeps the aspect: the item offers stretching
    // In full screen the tail becomes the aspect item and the leave item. With keepAspect 1 the
    // aspect item offers stretching; with 0, further down, it offers keeping the aspect.
    EXPECT_EQ(Texts(BuildMovieMenu(in)), (V{"再生", "停止", stretch, "-", leave}));

    in.mainState = kSlotPlaying;
    in.keepAspect = 0;
    in.rateCode = -2;
    const auto playing = BuildMovieMenu(in);
    // Indices follow this list, and the checks below rely on them: 2 is fast, 3 is slow and 6 is
    // leave.
    EXPECT_EQ(Texts(playing), (V{"一時停止", "停止", "早送り", "スロー", keep, "-", leave}));
    EXPECT_TRUE(playing[2].enabled);
    EXPECT_FALSE(playing[3].enabled);  // slow is greyed at every negative code
    EXPECT_EQ(playing[4].id, ID_ASPECT_TOGGLE);
    EXPECT_EQ(playing[6].id, ID_LEAVE_FULL_SCREEN);
    EXPECT_TRUE(playing[6].enabled);

    in.fullScreen = false;
    in.rateCode = 2;
    const auto fast = BuildMovieMenu(in);
    EXPECT_FALSE(fast[2].enabled);  // fast is greyed from code 2
    EXPECT_TRUE(fast[3].enabled);
    // Out of full screen, the playing menu has 9 entries, separators included.
    EXPECT_EQ(fast.size(), 9u);

    // A started recording's frames can be marked for an export (not in full-screen).
    in.marks = true;
    in.mainState = kSlotPaused;
    const auto marking = BuildMovieMenu(in);
    // With marks set, the two mark items sit at indices 4 and 5. The full-screen menu that follows
    // leaves them out.
    EXPECT_EQ(Texts(marking), (V{"再生", "停止", "-", "静止画", UiText(UiTextId::kMarkIn),
                                 UiText(UiTextId::kMarkOut), "設定", "-", "参照"}));
    EXPECT_EQ(marking[4].id, ID_MARK_IN);
    EXPECT_EQ(marking[5].id, ID_MARK_OUT);
    in.fullScreen = true;
    EXPECT_EQ(Texts(BuildMovieMenu(in)), (V{"再生", "停止", keep, "-", leave}));
}

}  // namespace
}  // namespace quorva
