// The join: merged tables and durations, drive data, and the output's safety rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "container/big_endian.h"
#include "container/join_drive_data.h"
#include "container/join_recordings.h"
#include "container/movie_merge.h"
#include "container/movie_writer.h"
#include "container/video_track.h"
#include "container_fixtures.h"
#include "platform/output_file.h"
#include "recordings/recording_name.h"

namespace quorva {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

class JoinTest : public ::testing::Test {
  protected:
    // A recording of `frames` video frames (and audio) with `records` drive-data records.
    RecordingEntry Recording(int number, uint32_t frames, int records = -1, bool wide = false,
                             bool co64 = false) {
        // The file name carries the number twice: as minutes (kept to 0..59 by the modulo) and as
        // the six-digit counter, so number 3 gives "A___-240131-080300-000003M.MOV" and each
        // number used in one test gives its own name.
        char name[64];
        std::snprintf(name, sizeof name, "A___-240131-08%02d00-%06dM.MOV", number % 60, number);
        RecordingEntry e;
        e.path = src_ / name;
        test::WriteFile(e.path, test::MakeMovie(Recipe(number, frames, wide, co64)));
        // The movie's size is kept on the entry; the "no free space" case below builds its
        // free-space answer from these sizes.
        e.movieSize = fs::file_size(e.path);
        // A negative count writes no drive-data file at all, while zero writes a block that holds
        // no records; the join tests treat these two cases differently.
        if (records >= 0) {
            test::WriteFile(DriveDataPath(e.path), test::MakeBlock(test::MakeRecords(records)));
            e.dataSize = fs::file_size(DriveDataPath(e.path));
        }
        return e;
    }
    // A video track at 30000/1001 (about 29.97 frames a second) with a sync sample every 30
    // frames, plus an audio track of frames*3/2 samples of 1024 at 48 kHz; 599 frames give 898
    // audio samples by integer division, which is where the 900 + 900 + 898 audio total comes
    // from.
    static test::MovieRecipe Recipe(int number, uint32_t frames, bool wide = false,
                                    bool co64 = false) {
        test::MovieRecipe desc;
        desc.wideAfterFtyp = wide;
        desc.co64 = co64;
        desc.tracks = {test::TrackRecipe{.video = true,
                                         .width = 1280,
                                         .height = 720,
                                         .frames = frames,
                                         .timescale = 30000,
                                         .delta = 1001,
                                         .sampleBytes = 50 + static_cast<uint32_t>(number),
                                         .syncEvery = 30},
                       test::TrackRecipe{.video = false,
                                         .width = 0,
                                         .height = 0,
                                         .frames = frames * 3 / 2,
                                         .timescale = 48000,
                                         .delta = 1024,
                                         .sampleBytes = 20,
                                         .syncEvery = 0}};
        return desc;
    }
    JoinOptions Options() {
        JoinOptions o;
        // Progress reports are collected in progress_ so tests can check the last one and count
        // them.
        o.syncToDisk = false;
        o.progress = [this](uintptr_t w, intptr_t l) { progress_.emplace_back(w, l); };
        return o;
    }
    // Reads the big-endian 32-bit word at byte `at` of a box's payload; as the offsets below use
    // it, a full box's version and flags sit at 0, and a table's entry count sits at 4 with its
    // entries from 8.
    static uint32_t Be(const MovieBox* b, size_t at) { return ReadBe32(b->payload.data() + at); }

    test::TempDir src_, out_;
    std::vector<std::pair<uintptr_t, intptr_t>> progress_;
};

TEST_F(JoinTest, ThreeRecordingsMergeTablesDurationsAndDriveData) {
    std::vector<RecordingEntry> sel = {Recording(1, 600, 600), Recording(2, 600, 600),
                                       Recording(3, 599, 600)};
    // The inputs are opened separately so their tables and media data can be compared with the
    // joined movie's.
    std::vector<std::unique_ptr<sMP4MOVIE>> inputs;
    for (const auto& e : sel)
        inputs.push_back(OpenMovie(e.path));
    bool marked = false;
    JoinOptions o = Options();
    o.markJoined = [&](bool on) { marked = on; };
    const JoinResult r = JoinRecordings(sel, out_.path().string(), o);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(marked);
    // The joined movie takes the first recording's file name in the output folder, and its drive
    // data sits at the matching drive-data path.
    EXPECT_EQ(r.moviePath, out_ / fs::path(sel[0].path).filename().string());
    EXPECT_EQ(r.dataPath, DriveDataPath(r.moviePath));

    auto joined = OpenMovie(r.moviePath);
    ASSERT_TRUE(joined);
    // 600 + 600 + 599 frames.
    EXPECT_EQ(FrameCount(*joined), 1799);
    const MovieBox* stts = joined->First(kBoxStts);
    // All frames share one duration, so the joined time-to-sample table stays a single entry whose
    // count is the total frame count.
    EXPECT_EQ(Be(stts, 4), 1u);  // one entry, as the recorder writes
    EXPECT_EQ(Be(stts, 8), 1799u);
    // Sync samples of the second recording move behind the first one's 600 frames.
    const MovieBox* stss = joined->First(kBoxStss);
    // A sync sample every 30 frames gives 20 per recording (frames 1, 31, ... 571, even for the
    // 599-frame one), 60 in all; entry 20 is the second recording's first sync sample, 1 + 600 =
    // 601, and entry 21 is 31 + 600 = 631.
    EXPECT_EQ(Be(stss, 4), 60u);
    EXPECT_EQ(Be(stss, 8 + 4 * 20), 601u);
    EXPECT_EQ(Be(stss, 8 + 4 * 21), 631u);
    // Chunk offsets: the second's grow by the first's media data, the third's by both.
    const uint64_t media1 = inputs[0]->First(kBoxMdat)->size;
    const uint64_t media2 = inputs[1]->First(kBoxMdat)->size;
    const MovieBox* stco = joined->First(kBoxStco);
    // One chunk per frame, so the offset table has 1799 entries; entry 600 is the second
    // recording's first chunk and entry 1200 the third's.
    ASSERT_EQ(Be(stco, 4), 1799u);
    EXPECT_EQ(Be(stco, 8 + 4 * 600), Be(inputs[1]->First(kBoxStco), 8) + media1);
    EXPECT_EQ(Be(stco, 8 + 4 * 1200), Be(inputs[2]->First(kBoxStco), 8) + media1 + media2);
    EXPECT_EQ(joined->First(kBoxMdat)->size, media1 + media2 + inputs[2]->First(kBoxMdat)->size);
    EXPECT_EQ(Be(joined->First(kBoxStsz), 8), 1799u);
    // Durations add up (movie time scale 1000, media time scale 30000).
    auto sum = [&](MovieBoxKind k, size_t index, size_t at) {
        uint32_t s = 0;
        for (const auto& m : inputs)
            s += Be(m->Boxes(k)[index], at);
        return s;
    };
    // Durations per the ISO base media layout: mvhd's at payload byte 16, the audio tkhd's (second
    // tkhd) at 20, the first edit-list entry's at 8, and mdhd's at 16, which is 1799 frames of
    // 1001 ticks at the video's 30000 time scale.
    EXPECT_EQ(Be(joined->First(kBoxMvhd), 16), sum(kBoxMvhd, 0, 16));
    EXPECT_EQ(Be(joined->Boxes(kBoxTkhd)[1], 20), sum(kBoxTkhd, 1, 20));
    EXPECT_EQ(Be(joined->Boxes(kBoxElst)[0], 8), sum(kBoxElst, 0, 8));
    EXPECT_EQ(Be(joined->Boxes(kBoxMdhd)[0], 16), 1799u * 1001);
    EXPECT_EQ(FrameCount(*joined), 1799);
    // The audio track is joined too.
    EXPECT_EQ(Be(joined->Boxes(kBoxStts)[1], 8), 900u + 900 + 898);

    // The media data are the inputs' media data one after the other.
    const Bytes out = test::ReadFile(r.moviePath);
    const MovieBox* mdat = joined->First(kBoxMdat);
    // Each input's media data box, from its offset over its size, must appear byte for byte in the
    // output, the next one starting where the previous ended.
    size_t at = mdat->offset;
    for (const auto& m : inputs) {
        const Bytes in = test::ReadFile(*m->path);
        const MovieBox* md = m->First(kBoxMdat);
        ASSERT_TRUE(std::equal(in.begin() + static_cast<long>(md->offset),
                               in.begin() + static_cast<long>(md->offset + md->size),
                               out.begin() + static_cast<long>(at)));
        at += md->size;
    }
    // The udat box is the first recording's own.
    EXPECT_EQ(joined->root.children.back().payload, inputs[0]->root.children.back().payload);

    // 600 + 602 + 602 drive-data records.
    JoinDriveData data;
    ASSERT_TRUE(ReadJoinDriveData(r.dataPath, data));
    // 600 + 602 + 602: each recording after the first contributes two records beyond its own,
    // copies of its last record.
    EXPECT_EQ(data.count, 1804u);
    const Bytes ada = test::ReadFile(r.dataPath);
    // The 34-byte header of the drive-data file holds the record count as a 16-bit big-endian
    // value at byte 32, and the file ends with the "CSMEND" tag.
    EXPECT_EQ(ReadBe16(ada.data() + 32), 1804);
    EXPECT_EQ(std::string(ada.end() - 6, ada.end()), "CSMEND");
    // The two copies after the second recording's records are its last record.
    const size_t rec = 124;
    // Records 0..599 are the first recording's and 600..1199 the second's, so record 1199 is the
    // second's last; the check finds the same bytes again at record 1201.
    EXPECT_TRUE(std::equal(ada.begin() + 34 + static_cast<long>(rec * 1199),
                           ada.begin() + 34 + static_cast<long>(rec * 1200),
                           ada.begin() + 34 + static_cast<long>(rec * 1201)));
    // Progress ends at n of n and never leaves a temporary file.
    ASSERT_FALSE(progress_.empty());
    EXPECT_EQ(progress_.back(), (std::pair<uintptr_t, intptr_t>(3, 3)));
    // Only the movie and its drive data remain in the output folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(out_.path()), fs::directory_iterator()), 2);
}

TEST_F(JoinTest, OneRecordingIsCopiedWithItsTables) {
    std::vector<RecordingEntry> sel = {Recording(1, 90, 30)};
    const JoinResult r = JoinRecordings(sel, out_.path().string(), Options());
    ASSERT_TRUE(r.ok()) << r.error;
    // A single recording comes out byte for byte the same as its input.
    EXPECT_EQ(test::ReadFile(r.moviePath), test::ReadFile(sel[0].path));
    JoinDriveData data;
    ASSERT_TRUE(ReadJoinDriveData(r.dataPath, data));
    EXPECT_EQ(data.count, 30u);
}

TEST_F(JoinTest, AMovieCopiedWithAWideBoxJoinsToo) {
    std::vector<RecordingEntry> sel = {Recording(1, 30, 10, true), Recording(2, 30, 10, true)};
    const JoinResult r = JoinRecordings(sel, out_.path().string(), Options());
    ASSERT_TRUE(r.ok()) << r.error;
    auto joined = OpenMovie(r.moviePath);
    ASSERT_TRUE(joined);
    // A "wide" box right after ftyp is kept in the joined movie, as the second top-level box.
    EXPECT_EQ(joined->root.children[1].Type(), "wide");
    EXPECT_EQ(FrameCount(*joined), 60);
}

TEST_F(JoinTest, DriveDataOnlyWhenEveryRecordingHasIt) {
    struct Case {
        const char* what;
        // 0 writes a drive-data file with no records, unlike -1.
        std::vector<int> records;  // -1: no drive-data file
        int64_t expected;          // -1: no file written
    } cases[] = {
        {"second without drive data", {10, -1, 10}, -1},
        {"first without drive data", {-1, 10}, -1},
        {"a further recording without records adds nothing", {10, 0, 5}, 10 + 0 + 7},
        {"uncounted records are read to the end tag", {10, 4}, 10 + 6},
    };
    // Numbers keep rising across cases so no two recordings share a name.
    int number = 1;
    for (const auto& c : cases) {
        test::TempDir out;
        std::vector<RecordingEntry> sel;
        for (int recs : c.records)
            sel.push_back(Recording(number++, 30, recs));
        if (std::string(c.what).find("uncounted") != std::string::npos) {
            test::WriteFile(DriveDataPath(sel[1].path),
                            test::MakeBlock(test::MakeRecords(4), 0xFFFF));
        }
        const JoinResult r = JoinRecordings(sel, out.path().string(), Options());
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
        if (c.expected < 0) {
            // When any recording lacks drive data, the join reports no data path and writes no
            // drive-data file.
            EXPECT_EQ(r.dataPath, "") << c.what;
            EXPECT_FALSE(fs::exists(DriveDataPath(r.moviePath))) << c.what;
        } else {
            JoinDriveData data;
            ASSERT_TRUE(ReadJoinDriveData(r.dataPath, data)) << c.what;
            EXPECT_EQ(data.count, static_cast<uint64_t>(c.expected)) << c.what;
        }
    }
}

TEST_F(JoinTest, ManyRecordsAreCountedAfterTheEndTag) {
    test::TempDir dir;
    JoinDriveData data;
    data.count = 70000;
    data.records.assign(124u * 70000, 'r');
    // 70000 records do not fit the 16-bit header count, so the header holds 0xFFFF and the true
    // count follows the end tag as a 32-bit big-endian value in the file's last four bytes; the
    // reader takes it from there.
    ASSERT_TRUE(WriteDriveData(dir / "x.ADA", data));
    const Bytes ada = test::ReadFile(dir / "x.ADA");
    EXPECT_EQ(ReadBe16(ada.data() + 32), 0xFFFF);
    EXPECT_EQ(ReadBe32(ada.data() + ada.size() - 4), 70000u);
    JoinDriveData back;
    ASSERT_TRUE(ReadJoinDriveData(dir / "x.ADA", back));
    EXPECT_EQ(back.count, 70000u);
}

TEST_F(JoinTest, AnExistingOutputIsReplacedOnlyWhenAllowedAndComplete) {
    std::vector<RecordingEntry> sel = {Recording(1, 30, 10), Recording(2, 30, 10)};
    // The path the join would write, used here to plant files there beforehand.
    const std::string output = JoinOutputPath(sel, out_.path().string());
    test::WriteFile(output, Bytes(100, 'o'));
    test::WriteFile(DriveDataPath(output), Bytes(50, 'd'));
    JoinResult r = JoinRecordings(sel, out_.path().string(), Options());
    // Without replaceExisting an existing output is refused and left as it was.
    EXPECT_EQ(r.status, JoinStatus::kOutputExists);
    EXPECT_EQ(test::ReadFile(output), Bytes(100, 'o'));

    // A failing join (the second movie is damaged) keeps the old file.
    JoinOptions o = Options();
    o.replaceExisting = true;
    const Bytes second = test::ReadFile(sel[1].path);
    // Cutting the second movie to its first 200 bytes makes it fail to open, which stops the join
    // before the old output pair is touched.
    test::WriteFile(sel[1].path, Bytes(second.begin(), second.begin() + 200));
    r = JoinRecordings(sel, out_.path().string(), o);
    EXPECT_EQ(r.status, JoinStatus::kOpenFailed);
    EXPECT_EQ(test::ReadFile(output), Bytes(100, 'o'));
    EXPECT_EQ(test::ReadFile(DriveDataPath(output)), Bytes(50, 'd'));

    test::WriteFile(sel[1].path, second);
    r = JoinRecordings(sel, out_.path().string(), o);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(FrameCount(*OpenMovie(output)), 60);
    JoinDriveData data;
    ASSERT_TRUE(ReadJoinDriveData(DriveDataPath(output), data));
    // 10 records from the first recording, then 10 plus two copies from the second.
    EXPECT_EQ(data.count, 22u);
    EXPECT_EQ(std::distance(fs::directory_iterator(out_.path()), fs::directory_iterator()), 2);
}

// Links planted by anyone who can write to the output folder, at the names the join once
// used for its temporaries and at the output's own names: what they point to stays as it
// was, and no file appears where a dangling one points.
TEST_F(JoinTest, APlantedLinkIsNeverWrittenThrough) {
    std::vector<RecordingEntry> sel = {Recording(1, 30, 10), Recording(2, 30, 10)};
    const std::string movie = JoinOutputPath(sel, out_.path().string());
    const std::string data = DriveDataPath(movie);
    auto oldTemporary = [](const std::string& path) {
        const fs::path p(path);
        // The hidden ".<name>.part" name next to the path.
        return (p.parent_path() / ("." + p.filename().string() + ".part")).string();
    };
    test::TempDir elsewhere;
    const std::string victim = elsewhere / "victim";
    test::WriteFile(victim, Bytes(10, 'v'));
    const std::string nowhere = elsewhere / "created";
    // Two links point at a file that must stay as it is, and two point at a path that must not
    // come into being.
    fs::create_symlink(victim, oldTemporary(movie));
    fs::create_symlink(nowhere, oldTemporary(data));
    fs::create_symlink(victim, movie);  // the output's own name: replaced when allowed
    fs::create_symlink(nowhere, data);

    JoinResult r = JoinRecordings(sel, out_.path().string(), Options());
    // A link at the output name counts as an existing output, even though it dangles for the drive
    // data.
    EXPECT_EQ(r.status, JoinStatus::kOutputExists);  // a link at the name is a file there
    JoinOptions o = Options();
    o.replaceExisting = true;
    r = JoinRecordings(sel, out_.path().string(), o);
    ASSERT_TRUE(r.ok()) << r.error;
    // The victim keeps its ten bytes, nothing appears where the dangling link pointed, and the
    // output names now hold regular files, so the links were replaced rather than followed.
    EXPECT_EQ(test::ReadFile(victim), Bytes(10, 'v'));
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(movie)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data)));
    EXPECT_EQ(FrameCount(*OpenMovie(movie)), 60);
    // The planted links are left as they are; the join left nothing else behind.
    EXPECT_TRUE(fs::is_symlink(oldTemporary(movie)));
    EXPECT_TRUE(fs::is_symlink(oldTemporary(data)));
    // The movie, its drive data and the two links at the temporary names.
    EXPECT_EQ(std::distance(fs::directory_iterator(out_.path()), fs::directory_iterator()), 4);

    // The drive-data writer on its own does the same.
    JoinDriveData records;
    ASSERT_TRUE(ReadJoinDriveData(data, records));
    const std::string single = out_ / "single.ADA";
    // A link at the single file's temporary name must not be written through either.
    fs::create_symlink(victim, oldTemporary(single));
    ASSERT_TRUE(WriteDriveData(single, records));
    EXPECT_EQ(test::ReadFile(victim), Bytes(10, 'v'));
}

// The movie goes into place before its drive data: when the movie cannot be renamed, the old
// pair stays as it was.
TEST_F(JoinTest, TheMovieIsRenamedBeforeItsDriveData) {
    std::vector<RecordingEntry> sel = {Recording(1, 30, 10), Recording(2, 30, 10)};
    const std::string movie = JoinOutputPath(sel, out_.path().string());
    // A directory at the movie's name makes the movie's rename fail; the drive data still holding
    // its 50 old bytes shows the movie is put in place first.
    fs::create_directory(movie);  // a folder of the movie's name: the rename fails
    test::WriteFile(DriveDataPath(movie), Bytes(50, 'd'));
    JoinOptions o = Options();
    o.replaceExisting = true;
    const JoinResult r = JoinRecordings(sel, out_.path().string(), o);
    EXPECT_EQ(r.status, JoinStatus::kWriteFailed);
    EXPECT_EQ(test::ReadFile(DriveDataPath(movie)), Bytes(50, 'd'));
    EXPECT_TRUE(fs::is_directory(movie));
    // The folder and the old drive data; no temporary is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out_.path()), fs::directory_iterator()), 2);
}

TEST_F(JoinTest, FailuresLeaveNoOutputBehind) {
    struct Case {
        const char* what;
        JoinStatus status;
    } cases[] = {
        {"different picture size", JoinStatus::kMergeFailed},
        {"damaged second movie", JoinStatus::kOpenFailed},
        {"missing second movie", JoinStatus::kOpenFailed},
        {"no free space", JoinStatus::kNoSpace},
        {"output folder missing", JoinStatus::kWriteFailed},
    };
    int number = 1;
    for (const auto& c : cases) {
        const std::string what = c.what;
        // Each case gets a fresh pair with new numbers, so earlier cases' files do not interfere.
        std::vector<RecordingEntry> sel = {Recording(number, 30, 10),
                                           Recording(number + 1, 30, 10)};
        number += 2;
        JoinOptions o = Options();
        std::string folder = out_.path().string();
        if (what == "different picture size") {
            test::MovieRecipe desc;
            desc.tracks = {
                test::TrackRecipe{.video = true, .width = 1920, .height = 1080, .frames = 30},
                test::TrackRecipe{.video = false, .width = 0, .height = 0, .frames = 45}};
            test::WriteFile(sel[1].path, test::MakeMovie(desc));
        } else if (what == "damaged second movie") {
            // A file of eight bytes that cannot be read as a whole movie.
            test::WriteFile(sel[1].path, Bytes{0, 0, 0, 0, 'm', 'o', 'o', 'v'});
        } else if (what == "missing second movie") {
            fs::remove(sel[1].path);
        } else if (what == "no free space") {
            // Free space equal to the two movies' combined size is still too little: the join asks
            // for more than that.
            o.freeSpace = [&](const std::string&) { return sel[0].movieSize + sel[1].movieSize; };
        } else {
            // A folder that does not exist; it must not be created, as the emptiness check below
            // shows.
            folder = out_ / "not-there";
        }
        // Starts true, so the check below passes only if the join reports the joined mark as off.
        bool marked = true;
        o.markJoined = [&](bool on) { marked = on; };
        const JoinResult r = JoinRecordings(sel, folder, o);
        EXPECT_EQ(r.status, c.status) << what << ": " << r.error;
        EXPECT_FALSE(r.error.empty()) << what;
        EXPECT_FALSE(marked) << what;
        EXPECT_TRUE(fs::is_empty(out_.path())) << what;
    }
}

TEST_F(JoinTest, CancelWritesNothing) {
    std::vector<RecordingEntry> sel = {Recording(1, 30, 10), Recording(2, 30, 10),
                                       Recording(3, 30, 10)};
    for (int stopAfter : {0, 1, 2, 3, 5, 8}) {
        std::atomic<bool> running{true};
        JoinOptions o = Options();
        o.running = &running;
        int reports = 0;
        // Cancels once the report count exceeds stopAfter: 0 stops at the first report, and even 8
        // must still stop the join before it finishes.
        o.progress = [&](uintptr_t, intptr_t) {
            if (++reports > stopAfter) running = false;
        };
        const JoinResult r = JoinRecordings(sel, out_.path().string(), o);
        EXPECT_EQ(r.status, JoinStatus::kCancelled) << stopAfter;
        EXPECT_TRUE(fs::is_empty(out_.path())) << stopAfter;
    }
}

TEST_F(JoinTest, TheOutputMayNotReplaceARecordingBeingJoined) {
    std::vector<RecordingEntry> sel = {Recording(1, 30, 10), Recording(2, 30, 10)};
    const Bytes before = test::ReadFile(sel[0].path);
    JoinOptions o = Options();
    o.replaceExisting = true;
    // Writing into the source folder would put the output on the first recording's own path; that
    // is refused even with replaceExisting, and the recording stays as it was.
    const JoinResult r = JoinRecordings(sel, src_.path().string(), o);
    EXPECT_EQ(r.status, JoinStatus::kOverwritesInput);
    EXPECT_EQ(test::ReadFile(sel[0].path), before);
}

TEST_F(JoinTest, ARecordingThatVanishesBeforeTheWriteFailsIt) {
    const RecordingEntry a = Recording(1, 30, 10), b = Recording(2, 30, 10);
    for (bool truncate : {false, true}) {
        JoinContext context;
        // The context keeps the paths it opened and reads their media data again when writing, so
        // removing or cutting the second file after the append must fail the write.
        ASSERT_TRUE(context.JoinOpen(a.path));
        ASSERT_TRUE(context.JoinAppend(b.path));
        const Bytes kept = test::ReadFile(b.path);
        if (truncate)
            fs::resize_file(b.path, 100);
        else
            fs::remove(b.path);
        EXPECT_FALSE(context.WriteMovieFile(out_ / "x.MOV", nullptr, false)) << truncate;
        EXPECT_FALSE(context.Error().empty());
        // The second recording is restored so the next pass starts from the same files.
        test::WriteFile(b.path, kept);
    }
}

TEST_F(JoinTest, LayoutsThatCannotBeJoinedAreRefusedBeforeAnythingChanges) {
    RecordingEntry a = Recording(1, 30, 10);
    test::MovieRecipe desc;
    desc.tracks = {test::TrackRecipe{.video = true,
                                     .width = 1280,
                                     .height = 720,
                                     .frames = 30,
                                     .timescale = 30000,
                                     .delta = 1001,
                                     .sampleBytes = 51,
                                     .syncEvery = 30}};  // no audio
    RecordingEntry b = Recording(2, 30, 10);
    // One track against two: the merge must fail.
    test::WriteFile(b.path, test::MakeMovie(desc));
    auto ma = OpenMovie(a.path);
    auto mb = OpenMovie(b.path);
    const Bytes stcoBefore = ma->First(kBoxStco)->payload;
    std::string why;
    EXPECT_FALSE(MergeMovie(*ma, *mb, &why));
    EXPECT_EQ(why, "different track counts");
    // The failed merge leaves the first movie's chunk offsets unchanged and chains no media data
    // after its own.
    EXPECT_EQ(ma->First(kBoxStco)->payload, stcoBefore);
    EXPECT_EQ(ma->First(kBoxMdat)->next, nullptr);
}

// The chunk offset table of track k ("stco" or "co64") and its entries.
struct ChunkTable {
    std::string type;
    std::vector<uint64_t> offsets;
};
// Walks moov to the k-th trak in file order, descends through mdia, minf and stbl, then reads the
// stco or co64 entries: count at payload byte 4, then 4-byte or 8-byte offsets from byte 8.
ChunkTable Chunks(const sMP4MOVIE& m, size_t k) {
    ChunkTable t;
    size_t seen = 0;
    for (const MovieBox& top : m.root.children) {
        if (!top.Is("moov")) continue;
        for (const MovieBox& trak : top.children) {
            // seen counts every trak passed, so only the k-th one is read.
            if (!trak.Is("trak") || seen++ != k) continue;
            const MovieBox* stbl = &trak;
            for (const char* step : {"mdia", "minf", "stbl"})
                for (const MovieBox& c : stbl->children)
                    if (c.Is(step)) {
                        stbl = &c;
                        break;
                    }
            for (const MovieBox& c : stbl->children) {
                if (!c.Is("stco") && !c.Is("co64")) continue;
                t.type = std::string(c.Type());
                const size_t width = c.Is("co64") ? 8 : 4;
                const uint32_t n = ReadBe32(c.payload.data() + 4);
                for (uint32_t i = 0; i < n; ++i) {
                    const uint8_t* e = c.payload.data() + 8 + width * i;
                    t.offsets.push_back(width == 8 ? ReadBe64(e) : ReadBe32(e));
                }
            }
        }
    }
    return t;
}

TEST_F(JoinTest, RecordingsWith64BitChunkOffsetsJoin) {
    // Both recordings use 64-bit chunk offsets and have no drive data.
    std::vector<RecordingEntry> sel = {Recording(1, 30, -1, false, true),
                                       Recording(2, 40, -1, false, true)};
    const JoinResult r = JoinRecordings(sel, out_.path().string(), Options());
    ASSERT_TRUE(r.ok()) << r.error;
    auto joined = OpenMovie(r.moviePath);
    ASSERT_TRUE(joined);
    VideoTrack track;
    ASSERT_TRUE(ReadVideoTrack(*joined, track));
    EXPECT_EQ(track.FrameCount(), 70);
    EXPECT_FALSE(track.cutShort);
    // Every chunk points at its own sample: sample i of a recording starts with i x 7.
    const Bytes bytes = test::ReadFile(r.moviePath);
    const ChunkTable video = Chunks(*joined, 0);
    EXPECT_EQ(video.type, "co64");
    ASSERT_EQ(video.offsets.size(), 70u);
    for (size_t j = 0; j < 70; ++j) {
        // Frame j of the joined movie is frame j of the first recording for j < 30 and frame j -
        // 30 of the second after that; the expected byte wraps modulo 256, so frame 39 expects 273
        // mod 256 = 17.
        const uint32_t i = j < 30 ? static_cast<uint32_t>(j) : static_cast<uint32_t>(j - 30);
        ASSERT_LT(video.offsets[j], bytes.size());
        EXPECT_EQ(bytes[video.offsets[j]], static_cast<uint8_t>(i * 7)) << j;
    }
}

TEST_F(JoinTest, FragmentedOrCutShortRecordingsAreRefusedWithAReason) {
    struct Case {
        const char* what;
        bool first;  // the damaged recording comes first
        JoinStatus status;
        const char* reason;
    } cases[] = {
        {"fragmented second", false, JoinStatus::kMergeFailed,
         "fragmented movies cannot be joined"},
        {"fragmented first", true, JoinStatus::kOpenFailed, "fragmented movies cannot be joined"},
        {"cut short second", false, JoinStatus::kOpenFailed, "the movie is cut short"},
    };
    int number = 1;
    for (const auto& c : cases) {
        std::vector<RecordingEntry> sel = {Recording(number, 30), Recording(number + 1, 30)};
        number += 2;
        // The damaged file replaces either the first or the second recording.
        const std::string damaged = sel[c.first ? 0 : 1].path;
        if (std::string(c.what).find("fragmented") != std::string::npos) {
            test::WriteFile(damaged, test::MakeFragmentedMovie(2, 15, true));
        } else {
            // With moov written before the media data, dropping the last 100 bytes cuts into the
            // samples.
            test::MovieRecipe desc = Recipe(number, 30);
            desc.moovFirst = true;
            const Bytes whole = test::MakeMovie(desc);
            test::WriteFile(damaged, Bytes(whole.begin(), whole.end() - 100));
        }
        const JoinResult r = JoinRecordings(sel, out_.path().string(), Options());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error;
        // The reason must appear within the error text.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
        EXPECT_TRUE(fs::is_empty(out_.path())) << c.what;
    }
}

// A movie whose media data passes 4 GiB: a sparse hole after its samples.
std::string WriteMovieOver4GiB(const std::string& path, const test::MovieRecipe& recipe) {
    test::MovieRecipe desc = recipe;
    desc.mdat64 = true;
    Bytes bytes = test::MakeMovie(desc);
    const std::string text(bytes.begin(), bytes.end());
    // The box starts four bytes before its type; with a 64-bit header its size follows at byte 8.
    const size_t mdat = text.find("mdat") - 4;
    const uint64_t size = ReadBe64(bytes.data() + mdat + 8);
    // 4 GiB plus 4096 bytes, 4294971392, added to the recorded size.
    const uint64_t hole = (4ull << 30) + 4096;
    WriteBe64(bytes.data() + mdat + 8, size + hole);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The bytes up to the media data's original end are written, then the stream skips the hole
    // before writing the rest, so the file is sparse; an empty path reports a stream failure.
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(mdat + size));
    out.seekp(static_cast<std::streamoff>(mdat + size + hole));
    out.write(reinterpret_cast<const char*>(bytes.data() + mdat + size),
              static_cast<std::streamsize>(bytes.size() - mdat - size));
    return out ? path : "";
}

TEST_F(JoinTest, PastFourGiBTheOffsetsAndTheMediaDataGet64Bits) {
    const std::string big = WriteMovieOver4GiB(src_ / "big.MOV", Recipe(1, 30));
    ASSERT_FALSE(big.empty());
    auto a = OpenMovie(big);
    ASSERT_TRUE(a);
    const RecordingEntry second = Recording(2, 40);
    auto b = OpenMovie(second.path);
    ASSERT_TRUE(b);
    const ChunkTable before = Chunks(*b, 0);
    const uint64_t bMedia = b->First(kBoxMdat)->offset;
    const MovieBox* mdat = a->First(kBoxMdat);
    // Where the first movie's media data box ends in its own file.
    const uint64_t aEnd = mdat->offset + mdat->size;
    std::string why;
    ASSERT_TRUE(MergeMovie(*a, *b, &why)) << why;
    ASSERT_TRUE(PlaceMediaData(*a, &why)) << why;
    // Once the offsets pass 4 GiB, both tracks' offset tables become co64.
    for (size_t k : {0u, 1u}) {
        const ChunkTable t = Chunks(*a, k);
        EXPECT_EQ(t.type, "co64") << k;
    }
    const ChunkTable video = Chunks(*a, 0);
    ASSERT_EQ(video.offsets.size(), 70u);
    // B's chunks follow A's media data, which begins where it did.
    for (size_t j = 0; j < 40; ++j)
        EXPECT_EQ(video.offsets[30 + j], aEnd + (before.offsets[j] - bMedia)) << j;
    EXPECT_GT(video.offsets[30], 0xFFFFFFFFull);
    // A box this large needs a 16-byte header on top of its payload.
    EXPECT_EQ(OutputBoxSize(*mdat), mdat->outputSize + 16);
    // Payload plus an 8-byte header must fit 32 bits: 0xFFFFFFF7 + 8 = 0xFFFFFFFF still does,
    // 0xFFFFFFF8 + 8 = 0x100000000 does not.
    EXPECT_EQ(BoxHeaderSize(0xFFFFFFF7ull), 8u);
    EXPECT_EQ(BoxHeaderSize(0xFFFFFFF8ull), 16u);

    // The header of such a box: size 1, the type, then the 64-bit size.
    OutputFile out;
    ASSERT_TRUE(out.Create(out_ / "header"));
    ASSERT_TRUE(WriteBoxHeader(out, "mdat", mdat->outputSize));
    ASSERT_TRUE(WriteBoxHeader(out, "free", 0));
    ASSERT_TRUE(out.Close());
    const Bytes header = test::ReadFile(out_ / "header");
    // 16 bytes of mdat header and 8 of the empty free box's header.
    ASSERT_EQ(header.size(), 24u);
    EXPECT_EQ(ReadBe32(header.data()), 1u);
    EXPECT_EQ(std::string(header.begin() + 4, header.begin() + 8), "mdat");
    EXPECT_EQ(ReadBe64(header.data() + 8), mdat->outputSize + 16);
    // The empty free box's size field is just its 8-byte header.
    EXPECT_EQ(ReadBe32(header.data() + 16), 8u);
}

}  // namespace
}  // namespace quorva
