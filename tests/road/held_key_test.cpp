// The rule for playback keys pressed while a recording opens: which press is kept, and what
// the kept press does once the recording is ready.
#include <gtest/gtest.h>

#include <vector>

#include "road/playback_key_hold.h"

namespace quorva {
namespace {

using K = HeldKey;

TEST(PlaybackKeyHold, TheLastPressWinsAndASecondPlayPauseUndoesTheFirst) {
    struct Row {
        const char* what;
        std::vector<K> presses;
        K held;
    };
    const Row rows[] = {
        {"nothing pressed", {}, K::kNone},
        {"play", {K::kPlayPause}, K::kPlayPause},
        {"play, pause", {K::kPlayPause, K::kPlayPause}, K::kNone},
        {"play, pause, play", {K::kPlayPause, K::kPlayPause, K::kPlayPause}, K::kPlayPause},
        {"step on", {K::kStepForward}, K::kStepForward},
        {"play, then step back", {K::kPlayPause, K::kStepBack}, K::kStepBack},
        {"step on, then play", {K::kStepForward, K::kPlayPause}, K::kPlayPause},
        {"step on twice", {K::kStepForward, K::kStepForward}, K::kStepForward},
        {"step on, step back", {K::kStepForward, K::kStepBack}, K::kStepBack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlaybackKeyHold hold;
        for (K key : row.presses)
            hold.Press(key);
        EXPECT_EQ(hold.Held(), row.held);
        EXPECT_EQ(hold.Take(), row.held);
        EXPECT_EQ(hold.Held(), K::kNone) << "taken once";
        EXPECT_EQ(hold.Take(), K::kNone);
    }
}

TEST(PlaybackKeyHold, ADroppedRecordingTakesItsPressAlong) {
    PlaybackKeyHold hold;
    hold.Press(K::kPlayPause);
    hold.Drop();
    EXPECT_EQ(hold.Take(), K::kNone);
    // A press for the next recording counts afresh (not as the second of a pair).
    hold.Press(K::kPlayPause);
    EXPECT_EQ(hold.Take(), K::kPlayPause);
}

TEST(PlaybackKeyHold, WhatTheKeptPressDoesOnceReady) {
    struct Row {
        K key;
        bool playing;
        HeldKeySteps steps;
    };
    const Row rows[] = {
        {K::kNone, false, {false, 0}},
        {K::kNone, true, {false, 0}},
        {K::kPlayPause, false, {true, 0}},  // waits at its start: plays
        {K::kPlayPause, true, {true, 0}},   // plays by itself (continuous play): pauses
        {K::kStepForward, false, {false, 1}},
        {K::kStepForward, true, {true, 1}},  // paused first, then one frame on
        {K::kStepBack, false, {false, -1}},
        {K::kStepBack, true, {true, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.key) * 10 + row.playing);
        EXPECT_EQ(StepsForHeldKey(row.key, row.playing), row.steps);
    }
}

}  // namespace
}  // namespace quorva
