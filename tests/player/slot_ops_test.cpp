// The operation table over the FFmpeg engine: results, states, notifications, placement,
// overlay, snapshot, rates.
#include <QImage>

#include <fstream>
#include <thread>

#include "player/core/snapshot_naming.h"
#include "player_fixture.h"

namespace quorva::testing {
namespace {

using namespace std::chrono_literals;

// Polls every 10 ms until done() holds or the timeout has passed, then asks once more, so a
// condition that came true during the last sleep still counts; with the default 10000 ms that is
// 1000 checks in the loop plus the final one.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// Each test gets its own TempFolder, so movies written by one test never meet another's.
class SlotOps : public ::testing::Test {
  protected:
    TempFolder folder;
};

// Checks that every placeholder entry returns 0, that the paired entries share one function, and
// that SetHardwareDecode only records its flag and returns the slot's own address, with nothing
// opened.
TEST_F(SlotOps, TableHasItsEntriesInOrderAndUnusedOnesAreHarmless) {
    const PlayerOps& ops = FfmpegPlayerOps();
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    // Each placeholder is called on a closed slot; a nonzero result would mean it acted on the
    // slot.
    for (auto unused : {ops.Unused8, ops.Unused14, ops.Unused15, ops.Unused17, ops.Unused19,
                        ops.Unused23, ops.Unused29, ops.Unused33})
        EXPECT_EQ(unused(s), 0);
    EXPECT_EQ(ops.Seek, ops.Seek2);
    EXPECT_EQ(ops.GetDuration, ops.GetDuration2);
    EXPECT_EQ(ops.SetHardwareDecode(s, 1), &s);
    EXPECT_EQ(s.hardwareDecode, 1);
    EXPECT_EQ(s.state, SLOT_CLOSED);
}

TEST_F(SlotOps, ProbeAndOpenResults) {
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    // Not a movie: too short, or no "ftyp" at offset 4.
    const std::string small = folder.File("small.MOV");
    // This file has "ftyp" at offset 4 but only 12 bytes, so it fails on length; the 300-byte file
    // below is long enough but lacks the marker.
    std::ofstream(small) << "1234ftypxxxx";
    const std::string other = folder.File("other.MOV");
    std::ofstream(other) << std::string(300, 'x');
    EXPECT_EQ(s.ops->Probe(s, small), 0);
    EXPECT_EQ(s.ops->Open(s, small), 0);
    EXPECT_EQ(s.ops->Open(s, other), 0);
    EXPECT_EQ(s.ops->Open(s, folder.File("missing.MOV")), 0);
    // 2.0 s is too short unless the movie runs at 15 frames per second; 2.1 s opens.
    const std::string twoSeconds = WriteStampedMovie(folder, "two.MOV", 60, {30, 1}, 15);
    const std::string fifteen = WriteStampedMovie(folder, "fifteen.MOV", 30, {15, 1}, 15);
    const std::string longer = WriteStampedMovie(folder, "longer.MOV", 63, {30, 1}, 15);
    // A 1 from Probe does not mean Open succeeds: the 60-frame movie at 30 fps lasts exactly 2.0
    // s, and Open refuses it with 2 and leaves the slot closed.
    EXPECT_EQ(s.ops->Probe(s, twoSeconds), 1);
    EXPECT_EQ(s.ops->Open(s, twoSeconds), 2);
    EXPECT_EQ(s.state, SLOT_CLOSED);
    // 30 frames at 15 fps is also 2.0 s, yet it opens and the slot stops at SLOT_STOPPED; one
    // frame lasts 1000 / 15, about 66.67 ms.
    EXPECT_EQ(s.ops->Open(s, fifteen), 1);
    EXPECT_EQ(s.state, SLOT_STOPPED);
    EXPECT_NEAR(s.ops->GetFrameMs(s), 1000.0f / 15.0f, 0.01f);
    // 63 frames at 30 fps is 2.1 s; GetDuration counts frames, not milliseconds.
    EXPECT_EQ(s.ops->Open(s, longer), 1);
    EXPECT_EQ(s.ops->GetDuration(s), 63);
    int w = 0, h = 0;
    EXPECT_EQ(s.ops->GetVideoSize(s, &w, &h), 1);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
}

TEST_F(SlotOps, FrameRateFromTheVideoTrackWhenTheMovieHeaderGivesNoLength) {
    // A movie whose "mvhd" gives no length (duration 0): the video track's own time scale and
    // durations give the frame duration; the tracks play.
    const std::string movie = WriteStampedMovie(folder, "nohead.MOV", 75, {25, 1}, 15);
    std::string bytes;
    {
        std::ifstream in(movie, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // In a version 0 "mvhd" the type is followed by version (1 byte), flags (3), creation time
    // (4), modification time (4) and time scale (4), so the 32-bit duration starts 20 bytes after
    // the type.
    const size_t at = bytes.find("mvhd");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes[at + 4], 0);                      // version 0: 32-bit fields
    bytes.replace(at + 20, 4, std::string(4, '\0'));  // duration
    std::ofstream(movie, std::ios::binary | std::ios::trunc) << bytes;
    // With the header's duration zeroed, the 25 fps video track still gives 40 ms per frame, and
    // 75 frames × 40 ms = 3 s.
    FrameDurationInfo header;
    ASSERT_TRUE(ReadFrameDuration(movie, header));
    EXPECT_NEAR(header.frameMs, 40.0f, 0.01f);
    EXPECT_NEAR(header.seconds, 3.0f, 0.01f);
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    ASSERT_EQ(s.ops->Open(s, movie), 1);
    EXPECT_NEAR(s.ops->GetFrameMs(s), 40.0f, 0.01f);
    EXPECT_EQ(s.ops->GetDuration(s), 75);
    EXPECT_EQ(s.state, SLOT_STOPPED);
    // Landing on the picture stamped 33 shows that the derived frame duration maps positions to
    // the right pictures.
    ASSERT_EQ(s.ops->Seek(s, 33), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    EXPECT_EQ(StampedFrame(*CurrentPicture(s)), 33);
}

TEST_F(SlotOps, ReadyAfterOpenAndEndedAfterTheLastFrame) {
    const std::string movie = WriteStampedMovie(folder, "end.MOV", 75, {30, 1}, 15);
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    ASSERT_EQ(s.ops->Open(s, movie), 1);
    // The ready notice comes from the engine on its own, so the test polls for it.
    ASSERT_TRUE(WaitFor([&] { return players.messages[0].Count(WM_APP_SESSION_READY) == 1; }));
    EXPECT_EQ(StampedFrame(*CurrentPicture(s)), 0);  // the first picture is up
    // Code 2 is double speed, so playing from 50 reaches the end of the 75 frames quickly.
    ASSERT_EQ(s.ops->SetRate(s, 2), 1);
    EXPECT_EQ(s.rateCode, 2);
    ASSERT_EQ(s.ops->Seek(s, 50), 1);
    ASSERT_EQ(s.ops->Play(s), 1);
    EXPECT_EQ(s.state, SLOT_PLAYING);
    ASSERT_TRUE(WaitFor([&] { return players.messages[0].Count(WM_APP_SESSION_ENDED) == 1; }));
    // 74 is the last index of 75 frames.
    EXPECT_EQ(s.ops->GetPosition(s), 74);  // it stays on the last frame
    EXPECT_EQ(players.messages[0].Count(WM_APP_SESSION_READY), 1);
    // Both notices name the open they belong to; closing and opening again names another.
    const uintptr_t first = s.openSerial;
    EXPECT_EQ(players.messages[0].Params(WM_APP_SESSION_READY), std::vector<uintptr_t>{first});
    EXPECT_EQ(players.messages[0].Params(WM_APP_SESSION_ENDED), std::vector<uintptr_t>{first});
    EXPECT_EQ(s.ops->Close(s), 1);
    EXPECT_EQ(s.state, SLOT_CLOSED);
    EXPECT_NE(s.openSerial, first);
    ASSERT_EQ(s.ops->Open(s, movie), 1);
    ASSERT_TRUE(WaitFor([&] { return players.messages[0].Count(WM_APP_SESSION_READY) == 2; }));
    const std::vector<uintptr_t> readies = players.messages[0].Params(WM_APP_SESSION_READY);
    EXPECT_EQ(readies.back(), s.openSerial);
    EXPECT_NE(readies.back(), first);
}

// A key frame every 10 frames puts key frames at 0, 10, …, 140, so at rate 4 every stamped number
// shown must be a multiple of 10.
TEST_F(SlotOps, ThinnedPlaybackAtRateFourShowsKeyFramesOnly) {
    const std::string movie = WriteStampedMovie(folder, "thin.MOV", 150, {30, 1}, 10);
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    ASSERT_EQ(s.ops->Open(s, movie), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    // Paused, a change to key frames only keeps the exact frame on screen.
    ASSERT_EQ(s.ops->Seek(s, 37), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    // The slot is paused on frame 37, which is not a key frame, and the switch to rate 4 must keep
    // that exact frame.
    ASSERT_EQ(s.ops->SetRate(s, 4), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    EXPECT_EQ(StampedFrame(*CurrentPicture(s)), 37);
    EXPECT_EQ(s.ops->GetPosition(s), 37);
    ASSERT_EQ(s.ops->Seek(s, 0), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    players.outputs[0].KeepPictures(1000);
    ASSERT_EQ(s.ops->Play(s), 1);
    ASSERT_TRUE(WaitFor([&] { return SlotEnded(s); }));
    int shown = 0;
    for (const FramePtr& p : players.outputs[0].Pictures()) {
        // The picture at position 0 came from the seek before Play, not from thinned playback.
        if (p->position == 0) continue;
        EXPECT_EQ(StampedFrame(*p) % 10, 0) << StampedFrame(*p);
        EXPECT_TRUE(p->keyFrame);
        ++shown;
    }
    // Requiring more than 3 pictures keeps the loop above from passing on an empty record.
    EXPECT_GT(shown, 3);
    // Back at the normal rate every frame is shown again. (The change of reading mode shows
    // its own picture first; the count starts after it.)
    ASSERT_EQ(s.ops->SetRate(s, 1), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    // The records are cleared after the picture from the change of reading mode, so only playback
    // from the seek onward is counted.
    players.outputs[0].ClearRecords();
    ASSERT_EQ(s.ops->Seek(s, 120), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    ASSERT_EQ(s.ops->Pause(s), 1);
    ASSERT_EQ(s.ops->Play(s), 1);
    ASSERT_TRUE(WaitFor([&] { return SlotEnded(s); }));
    const EngineStats stats = SlotStats(s);
    const auto pictures = players.outputs[0].Pictures();
    // Playing from 120 to the end covers frames 120 to 149, 30 in all; each one is either
    // presented or counted as dropped.
    EXPECT_EQ(static_cast<int64_t>(pictures.size()), 30 - stats.dropped);
}

TEST_F(SlotOps, VolumeAndRateCodes) {
    const std::string movie =
        WriteStampedMovie(folder, "sound.MOV", 90, {30, 1}, 15, 0, 320, 180, true);
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    ASSERT_EQ(s.ops->Open(s, movie), 1);  // with or without an audio device
    // 70000 is above the 16-bit range and is held at 65535.
    EXPECT_EQ(s.ops->SetVolume(s, 70000), 1);
    EXPECT_EQ(s.volume, 65535);
    // Going forward, code -1 alternates: from 1 it gives half speed and stores -2, and from -2 it
    // gives 1.0 and stores 1; the group's shared clock follows each time.
    EXPECT_EQ(s.ops->SetRate(s, -1), 1);  // forward only: half speed
    EXPECT_EQ(s.rateCode, -2);
    EXPECT_DOUBLE_EQ(players.group.clock.Rate(), 0.5);
    EXPECT_EQ(s.ops->SetRate(s, -1), 1);
    EXPECT_EQ(s.rateCode, 1);
    EXPECT_DOUBLE_EQ(players.group.clock.Rate(), 1.0);
    ASSERT_EQ(s.ops->Close(s), 1);
    // With nothing open, SetRate returns 0 but still stores the code.
    EXPECT_EQ(s.ops->SetRate(s, 2), 0);  // nothing open: stored only
    EXPECT_EQ(s.rateCode, 2);
}

TEST_F(SlotOps, PlacementZoomAndBands) {
    const std::string movie = WriteStampedMovie(folder, "place.MOV", 90, {30, 1}, 15, 0, 640, 360);
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    players.outputs[0].SetClientSize({800, 600});
    EXPECT_EQ(s.ops->SetZoom(s, 0, 0, 0, 0, 1.0f, 1), 0);  // nothing open
    ASSERT_EQ(s.ops->Open(s, movie), 1);
    // 640 × 360 scaled to fill 800 wide is 450 high, which leaves (600 − 450) / 2 = 75 above the
    // picture.
    ASSERT_EQ(s.ops->SetAspect(s, 1), 1);
    EXPECT_EQ(players.outputs[0].VideoRect(), (PlayerRect{0, 75, 800, 526}));
    ASSERT_EQ(s.ops->SetAspect(s, 0), 1);
    EXPECT_EQ(s.keepAspect, 0);
    EXPECT_EQ(players.outputs[0].VideoRect(), (PlayerRect{0, 0, 800, 600}));
    // Factor 2 around (400, 300) gives left 400 − 2 × 400 = −400 and right 400 + 2 × 400 = 1200;
    // the pan of 10 shifts these to −390 and 1210, and the vertical edges are 300 ∓ 600.
    ASSERT_EQ(s.ops->SetZoom(s, 400, 300, 10, 0, 2.0f, 1), 1);
    EXPECT_EQ(s.videoRect, (PlayerRect{-390, -300, 1210, 900}));
    // A zero factor fails and leaves the picture where it was.
    EXPECT_EQ(s.ops->SetZoom(s, 0, 0, 0, 0, 0.0f, 1), 0);
    EXPECT_EQ(players.outputs[0].VideoRect(), (PlayerRect{-390, -300, 1210, 900}));
    EXPECT_FLOAT_EQ(s.zoom.factor, 2.0f);
}

TEST_F(SlotOps, OverlayNeedsAPicture) {
    const std::string movie = WriteStampedMovie(folder, "overlay.MOV", 90, {30, 1}, 15);
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    // With no picture shown, the overlay is refused.
    EXPECT_EQ(s.ops->ShowOverlayText(s, ""), 0);
    ASSERT_EQ(s.ops->Open(s, movie), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    ASSERT_EQ(s.ops->ShowOverlayText(s, "x2"), 1);
    auto overlay = players.outputs[0].Overlay();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->pixels);
    EXPECT_EQ(overlay->pixels->width, 300);
    EXPECT_EQ(overlay->pixels->height, 120);
    // Counts opaque pure-green pixels in the 300 × 120 overlay bitmap.
    int green = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x)
            green += overlay->pixels->PixelAt(x, y) == 0xFF00FF00u;
    EXPECT_GT(green, 50);  // the text is drawn in green on black
    // A left edge below 1.0 means the overlay takes up some width on screen.
    EXPECT_LT(overlay->placement.left, 1.0f);
    EXPECT_EQ(s.ops->ClearOverlay(s), 1);
    EXPECT_FALSE(players.outputs[0].Overlay());
}

TEST_F(SlotOps, SnapshotIsTheShownPictureAtNativeSize) {
    const std::string movie = WriteStampedMovie(folder, "snap.MOV", 90, {30, 1}, 15, 0, 640, 360);
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    EXPECT_EQ(s.ops->SaveSnapshot(s, folder.File("none.jpg")), 0);
    ASSERT_EQ(s.ops->Open(s, movie), 1);
    ASSERT_EQ(s.ops->Seek(s, 47), 1);
    ASSERT_TRUE(WaitForPicture(s, 10000));
    // Builds the name from the recording-name rule with the current position, here ending in
    // "-M-000047.jpg".
    const std::string path = SnapshotMainPath(
        folder.path(), SnapshotBaseName("AG__-240131-083015-000123M.MOV"), s.ops->GetPosition(s));
    ASSERT_EQ(s.ops->SaveSnapshot(s, path), 1);
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), 360);
    // Format_RGB32 holds each pixel as a 32-bit 0xffRRGGBB value, which the stamp reader takes in
    // kBgra32 byte order.
    image = image.convertToFormat(QImage::Format_RGB32);
    auto stamp = cardwriter::ReadFrameStamp(image.constBits(), image.width(), image.height(),
                                            image.bytesPerLine(), cardwriter::StampPixels::kBgra32);
    ASSERT_TRUE(stamp);
    // The stamp matches the seek target, so the saved file is the picture on screen, at the
    // movie's own 640 × 360.
    EXPECT_EQ(stamp->frame, 47);
    // A folder that does not exist: not saved.
    EXPECT_EQ(s.ops->SaveSnapshot(s, folder.File("no/such/folder/x.jpg")), 0);
}

}  // namespace
}  // namespace quorva::testing
