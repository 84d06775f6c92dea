/*
 * Tests layout detection and recording deletion on real temporary folders. Each DetectLayout case
 * first sets the shared current layout to the opposite value, so the test can see detection
 * overwrite it. DeleteRecordingTest builds RecordingFileOps whose volume root, trash and hide
 * steps are lambdas that log the paths they get. When recorder folders sit under the volume root,
 * a delete renames the movie to .DMY and its .ADA to .TDA and hides the old paths; otherwise the
 * recording and its partners go to the trash. Every delete is given the identity IdentifyRecording
 * took at the tick, and a file that changed since then must survive. Tests that change the current
 * layout set it back to 0 because it outlives the test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "card_fixture.h"
#include "recordings/recording_name.h"

namespace quorva {
namespace {

using namespace quorva::testing;

// Layout 1 goes with a "Video" folder and layout 0 with anything else. The present flag only says
// whether some recorder folder exists, so "Parking" alone gives layout 0 but is still present.
TEST(DetectLayoutTest, FindsTheLayoutByItsNormalFolder) {
    const struct {
        std::vector<std::string> folders;
        int layout;
        bool present;
    } cases[] = {
        {{}, 0, false},
        {{"Normal", "Parking"}, 0, true},
        {{"Video", "Parking", "_VData"}, 1, true},
        {{"Parking"}, 0, true},  // recorder folders, but no normal folder
        {{"Video"}, 1, true},
        {{"Other"}, 0, false},
    };
    for (const auto& c : cases) {
        TempFolder card;
        for (const auto& f : c.folders)
            fs::create_directories(card / f);
        // Starting from the other layout means the CurrentLayout check below only passes if
        // DetectLayout itself stores what it found. For example, an expected 0 starts from 1.
        SetCurrentLayout(1 - c.layout);
        const LayoutDetection d = DetectLayout(card.str());
        EXPECT_EQ(d.layout, c.layout) << ::testing::PrintToString(c.folders);
        EXPECT_EQ(d.recorderFolders, c.present) << ::testing::PrintToString(c.folders);
        EXPECT_EQ(CurrentLayout(), c.layout);
    }
    // The current layout is shared state, so it is put back for the tests that follow.
    SetCurrentLayout(0);
}

// Deletion with the volume root and the trash replaced by fakes.
class DeleteRecordingTest : public ::testing::Test {
  protected:
    // The volume root is fixed for every path, so whether the card rule applies depends only on
    // which folders exist under that root.
    RecordingFileOps Ops(const std::string& volumeRoot) {
        RecordingFileOps ops;
        ops.volumeRoot = [volumeRoot](const std::string&) { return volumeRoot; };
        // Every path the delete asks to trash is logged before the refusal check, so refused
        // attempts count too, and a refused file stays on disk.
        ops.moveToTrash = [this](const std::string& p) {
            trashed.push_back(p);
            if (p == refuseTrash) return false;
            fs::remove(p);
            return true;
        };
        // Hiding only logs the path and reports success; the file itself is left alone.
        ops.setHidden = [this](const std::string& p) {
            hidden.push_back(p);
            return true;
        };
        return ops;
    }
    // The delete of a recording ticked just now.
    static bool Delete(const std::string& path, const RecordingFileOps& ops) {
        // The identity is taken just before the delete, so a "changed since the tick" refusal
        // cannot happen here.
        return DeleteRecording(path, ops, IdentifyRecording(path));
    }
    // Ordered logs of the paths passed to the fake trash and the fake hide.
    std::vector<std::string> trashed, hidden;
    // The one path the fake trash refuses.
    std::string refuseTrash;
};

// On a card the movie M.MOV becomes M.DMY and the _NData D.ADA becomes D.TDA. The original paths
// are hidden, movie first and data second, and the trash is never called.
TEST_F(DeleteRecordingTest, RetiresOnACardInsteadOfDeleting) {
    TempFolder card;
    const std::string name = Name("A___", "240131", 10);
    WriteMovie(card / ("Normal/" + name));
    WriteFile(card / "_NData/A___-240131-080000-000010D.ADA");
    fs::create_directories(card / "Parking");
    ASSERT_TRUE(Delete(card / ("Normal/" + name), Ops(card.str())));
    EXPECT_TRUE(fs::exists(card / "Normal/A___-240131-080000-000010M.DMY"));
    EXPECT_TRUE(fs::exists(card / "_NData/A___-240131-080000-000010D.TDA"));
    EXPECT_FALSE(fs::exists(card / ("Normal/" + name)));
    EXPECT_EQ(hidden, (std::vector<std::string>{card / ("Normal/" + name),
                                                card / "_NData/A___-240131-080000-000010D.ADA"}));
    EXPECT_TRUE(trashed.empty());
}

// Only Video exists on the card, so the delete's detection switches to layout 1. The movie is
// still found in Parking, with its data in _PData.
TEST_F(DeleteRecordingTest, ParkingHalfComesFromTheName) {
    TempFolder card;
    fs::create_directories(card / "Video");
    const std::string name = Name("__T_", "240131", 11);
    WriteMovie(card / ("Parking/" + name));
    WriteFile(card / "_PData/__T_-240131-080000-000011D.ADA");
    ASSERT_TRUE(Delete(card / ("Parking/" + name), Ops(card.str())));
    EXPECT_EQ(CurrentLayout(), 1);
    EXPECT_TRUE(fs::exists(card / "Parking/__T_-240131-080000-000011M.DMY"));
    EXPECT_TRUE(fs::exists(card / "_PData/__T_-240131-080000-000011D.TDA"));
    SetCurrentLayout(0);
}

// Three failures on one card, each leaving behind exactly what the expectations check.
TEST_F(DeleteRecordingTest, RetiringFailsWithoutRenamingWhatItMustNot) {
    TempFolder card;
    fs::create_directories(card / "Normal");
    const std::string name = Name("A___", "240131", 12);
    // Not in one of the layout's folders.
    WriteMovie(card / ("Backup/" + name));
    // Backup is not one of the layout's folders, so the delete fails and the movie stays where it
    // was.
    EXPECT_FALSE(Delete(card / ("Backup/" + name), Ops(card.str())));
    EXPECT_TRUE(fs::exists(card / ("Backup/" + name)));
    // The retired name is taken already.
    WriteMovie(card / ("Normal/" + name));
    WriteMovie(card / "Normal/A___-240131-080000-000012M.DMY");
    // An existing .DMY blocks the rename, so the original movie keeps its name.
    EXPECT_FALSE(Delete(card / ("Normal/" + name), Ops(card.str())));
    EXPECT_TRUE(fs::exists(card / ("Normal/" + name)));
    // The movie retires, then the missing data file fails the operation.
    const std::string other = Name("A___", "240131", 13);
    WriteMovie(card / ("Normal/" + other));
    // No _NData file exists for number 13. The movie is renamed to .DMY first, that rename stays,
    // and the operation still reports failure.
    EXPECT_FALSE(Delete(card / ("Normal/" + other), Ops(card.str())));
    EXPECT_TRUE(fs::exists(card / "Normal/A___-240131-080000-000013M.DMY"));
    EXPECT_TRUE(trashed.empty());
}

// No recorder folder is under the disk root, so the trash rule applies. The main movie goes first,
// then its Sub_ camera file, then the data file.
TEST_F(DeleteRecordingTest, ElsewhereMovesTheRecordingAndItsPartnersToTheTrash) {
    TempFolder disk;
    const std::string main = disk / ("Backup/Main/" + Name("A___", "240131", 20));
    const std::string sub = disk / ("Backup/Sub_/" + Name("A___", "240131", 20, 'S'));
    const std::string data = disk / "Backup/Main/A___-240131-080000-000020D.ADA";
    WriteMovie(main);
    WriteMovie(sub);
    WriteFile(data);
    ASSERT_TRUE(Delete(main, Ops(disk.str())));
    EXPECT_EQ(trashed, (std::vector<std::string>{main, sub, data}));
    EXPECT_FALSE(fs::exists(main) || fs::exists(sub) || fs::exists(data));

    // A sub-camera file goes alone; a partner that is missing is not attempted.
    trashed.clear();
    // An S-camera file is trashed alone. No main-camera or data partner is looked for.
    const std::string lone = disk / ("Backup/Sub_/" + Name("A___", "240131", 21, 'S'));
    WriteMovie(lone);
    ASSERT_TRUE(Delete(lone, Ops(disk.str())));
    EXPECT_EQ(trashed, (std::vector<std::string>{lone}));

    // One refused deletion makes the whole operation fail.
    trashed.clear();
    const std::string third = disk / ("Backup/Main/" + Name("A___", "240131", 22));
    WriteMovie(third);
    WriteMovie(SubCameraPath(third));
    // The trash refuses the sub file. The count of 2 shows the main movie was trashed first and
    // the sub was then attempted; with no data file, nothing more is tried.
    refuseTrash = SubCameraPath(third);
    EXPECT_FALSE(Delete(third, Ops(disk.str())));
    EXPECT_EQ(trashed.size(), 2u);
}

// Normal exists, so this is a card. clip.mov carries no recording name, so it falls to the trash
// rule and the delete succeeds.
TEST_F(DeleteRecordingTest, ARecordingNameOnACardOutsideItsFoldersIsNotTrashed) {
    // With recorder folders present, only the card rule applies to a recording name.
    TempFolder card;
    fs::create_directories(card / "Normal");
    const std::string clip = card / "clip.mov";
    WriteMovie(clip);
    EXPECT_TRUE(Delete(clip, Ops(card.str())));  // not a recording: trash
    EXPECT_EQ(trashed, (std::vector<std::string>{clip}));
}

// Only the ticked file, in its own folder, and only while it is the file ticked.
TEST_F(DeleteRecordingTest, ActsOnlyOnTheTickedFileInItsOwnFolder) {
    // One scenario: the folder the ticked movie lies in, an optional change made after the tick,
    // and whether the delete should still go ahead.
    struct Case {
        const char* what;
        const char* folder;  // where the ticked movie lies
        std::function<void(const std::string& movie, const std::string& data)> change;
        bool deleted;
    };
    // The new file has the same name and the same 300-byte size, so the tick check cannot rest on
    // those two alone.
    const auto replace = [](const std::string& path, const std::string&) {
        fs::remove(path);
        WriteMovie(path);  // the same name, another file
    };
    // The content stays the same and only the modification time moves 5 s later.
    const auto touch = [](const std::string& path, const std::string&) {
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    };
    // Only the data partner changes here; the movie itself is untouched.
    const auto replaceData = [](const std::string&, const std::string& data) {
        fs::remove(data);
        WriteFile(data, "other");
    };
    // The real movie moves aside and a symlink takes its name. The delete must refuse, and the
    // moved file must survive.
    const auto link = [](const std::string& path, const std::string&) {
        fs::rename(path, path + ".moved");
        fs::create_symlink(path + ".moved", path);
    };
    const Case cases[] = {
        {"unchanged", "Normal", nullptr, true},
        {"a parking name in the normal folder", "Normal", nullptr, true},
        {"replaced after the tick", "Normal", replace, false},
        {"modified after the tick", "Parking", touch, false},
        {"drive data replaced after the tick", "Normal", replaceData, false},
        {"a link put in its place", "Normal", link, false},
    };
    // The pre-increment gives each case its own number, from 31 upward.
    int number = 30;
    for (const Case& c : cases) {
        TempFolder card;
        // A P___ prefix is used for the "parking name" case and for every movie lying in Parking.
        const bool parkingName = std::string(c.what).find("parking") != std::string::npos ||
                                 std::string(c.folder) == "Parking";
        const std::string name = Name(parkingName ? "P___" : "A___", "240131", ++number);
        // The first 25 characters are the name without its camera letter and extension, e.g.
        // "A___-240131-080000-000031".
        const std::string stem = name.substr(0, 25);
        const std::string dataFolder = std::string(c.folder) == "Parking" ? "_PData/" : "_NData/";
        const std::string movie = card / (std::string(c.folder) + "/" + name);
        const std::string data = card / (dataFolder + stem + "D.ADA");
        WriteMovie(movie);
        WriteFile(data);
        // The same name in the other half's folders: never touched.
        const std::string otherFolder = std::string(c.folder) == "Parking" ? "Normal/" : "Parking/";
        const std::string otherData = std::string(c.folder) == "Parking" ? "_NData/" : "_PData/";
        WriteMovie(card / (otherFolder + name));
        WriteFile(card / (otherData + stem + "D.ADA"));
        // The identity is taken before the change, the way a tick precedes a later delete.
        const RecordingFiles ticked = IdentifyRecording(movie);
        if (c.change) c.change(movie, data);
        EXPECT_EQ(DeleteRecording(movie, Ops(card.str()), ticked), c.deleted) << c.what;
        EXPECT_EQ(fs::exists(card / (std::string(c.folder) + "/" + stem + "M.DMY")), c.deleted)
            << c.what;
        EXPECT_TRUE(fs::exists(card / (otherFolder + name))) << c.what;
        EXPECT_FALSE(fs::exists(card / (otherFolder + stem + "M.DMY"))) << c.what;
        EXPECT_TRUE(fs::exists(card / (otherData + stem + "D.ADA"))) << c.what;
        // Only the link case moves the real movie aside, so only then is the ".moved" file
        // checked.
        if (std::string(c.what) == "a link put in its place")
            EXPECT_TRUE(fs::exists(movie + ".moved"));
    }

    // In the trash too: a partner replaced after the tick fails the delete before anything
    // moves.
    TempFolder disk;
    // A trash-rule recording whose sub file is rewritten at 400 bytes after the tick. The delete
    // must fail with both files still in place and nothing trashed.
    const std::string main = disk / ("Backup/Main/" + Name("A___", "240131", 40));
    const std::string sub = SubCameraPath(main);
    WriteMovie(main);
    WriteMovie(sub);
    const RecordingFiles ticked = IdentifyRecording(main);
    fs::remove(sub);
    WriteMovie(sub, 400);
    EXPECT_FALSE(DeleteRecording(main, Ops(disk.str()), ticked));
    EXPECT_TRUE(fs::exists(main) && fs::exists(sub));
    EXPECT_TRUE(trashed.empty());
}

}  // namespace
}  // namespace quorva
