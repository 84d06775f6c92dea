// Other families' cards and folders in the catalogue: camera pairs, kinds as badges and
// filters, trips (a gap of more than 10 s after the previous recording's end starts a new
// one), folders that mix families, and names that no family claims.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "card_fixture.h"
#include "recordings/family_recordings.h"
#include "recordings/source_catalogue.h"

namespace quorva {
namespace {

using testing::Name;
using testing::TempFolder;
using testing::WriteFile;
using testing::WriteMovie;
using testing::WriteTimedMovie;

// The removable-volume hook returns an empty list; every other hook keeps its default.
SourceEnvironment NoDrives() {
    SourceEnvironment env;
    env.removableVolumes = [] { return std::vector<std::string>{}; };
    return env;
}

// The labels of a node's direct children, in tree order.
std::vector<std::string> Texts(const GroupNode& parent) {
    std::vector<std::string> texts;
    for (const auto& child : parent.children)
        texts.push_back(child->text);
    return texts;
}

// File names only, so expectations do not depend on the temporary folder's path.
std::vector<std::string> FileNames(const std::vector<RecordingEntry>& entries) {
    std::vector<std::string> names;
    for (const RecordingEntry& e : entries)
        names.push_back(std::string(FileNameOf(e.path)));
    return names;
}

// Returns the first child with that label, or nullptr, which callers check with ASSERT_TRUE before
// use.
GroupNode* Child(GroupNode* node, const std::string& text) {
    for (const auto& child : node->children) {
        if (child->text == text) return child.get();
    }
    return nullptr;
}

// A Novatek card: three one-minute recordings in a row with front and rear cameras, one
// more after a pause, an event in RO and a parking recording of the interior camera only.
void WriteNovatekCard(const TempFolder& dir) {
    // The F/R pairs at 08:00, 08:01 and 08:02 run a minute each, ending at 08:03. The 08:10 pair
    // starts 7 minutes later, beyond the 10 s gap, so it opens a second trip. RO and Parking each
    // hold one more recording, and notes.txt is not a movie name.
    const std::string movie = dir / "card/DCIM/Movie/";
    for (const char* time : {"080000", "080100", "080200"}) {
        WriteTimedMovie(movie + "2024_0131_" + time + "_0001F.MP4", 60);
        WriteTimedMovie(movie + "2024_0131_" + time + "_0001R.MP4", 60);
    }
    WriteTimedMovie(movie + "2024_0131_081000_0004F.MP4", 60);
    WriteTimedMovie(movie + "2024_0131_081000_0004R.MP4", 60);
    WriteTimedMovie(movie + "RO/2024_0131_080130_0005F.MP4", 30);
    WriteTimedMovie(movie + "RO/2024_0131_080130_0005R.MP4", 30);
    WriteTimedMovie(movie + "Parking/2024_0131_200000_0006PI.MP4", 60);
    WriteFile(movie + "notes.txt");
}

TEST(FamilyCatalogueTest, NovatekCardOpensOnItsFirstTripWithBothCameras) {
    TempFolder dir;
    WriteNovatekCard(dir);
    // A drive's roots begin at DCIM. A folder source has the scanned folder as root, with DCIM as
    // its first child.
    for (const SourceKind kind : {kSourceDrive, kSourceFolder}) {
        SCOPED_TRACE(kind);
        SourceCatalogue catalogue(NoDrives());
        catalogue.ScanSource(dir / "card", kind);
        EXPECT_TRUE(catalogue.FamilyFolders());
        ASSERT_TRUE(catalogue.SelectFirstGroup());
        GroupNode* dcim = kind == kSourceDrive ? catalogue.Tree().Roots()[0].get()
                                               : catalogue.Tree().Roots()[0]->children[0].get();
        ASSERT_EQ(dcim->text, "DCIM");
        GroupNode* movie = Child(dcim, "Movie");
        ASSERT_TRUE(movie);
        EXPECT_EQ(Texts(*movie),
                  (std::vector<std::string>{"240131_0001", "240131_0002", "Parking", "RO"}));
        // Each badge is the kind of its contents: continuous for trips, impact for RO, parking for
        // Parking. The Movie folder carries continuous.
        EXPECT_EQ(movie->children[0]->badge, uint32_t{kKindContinuous});
        EXPECT_EQ(Texts(*Child(movie, "RO")), std::vector<std::string>{"240131_0001"});
        EXPECT_EQ(Child(movie, "RO")->children[0]->badge, uint32_t{kKindImpact});
        EXPECT_EQ(Child(movie, "Parking")->children[0]->badge, uint32_t{kKindParking});
        EXPECT_EQ(movie->badge, uint32_t{kKindContinuous});

        // The first trip: the three front cameras, each with its rear camera.
        EXPECT_EQ(catalogue.SelectedNode(), movie->children[0].get());
        const std::vector<RecordingEntry>& c = catalogue.Catalogue();
        EXPECT_EQ(FileNames(c), (std::vector<std::string>{"2024_0131_080000_0001F.MP4",
                                                          "2024_0131_080100_0001F.MP4",
                                                          "2024_0131_080200_0001F.MP4"}));
        // Ids follow catalogue order from 0. Each front camera's sub path ends in its rear
        // "1R.MP4", and subSize is 300 because WriteTimedMovie pads to 300 bytes.
        for (size_t i = 0; i < c.size(); ++i) {
            EXPECT_EQ(c[i].family, static_cast<uint8_t>(Family::kNovatek));
            EXPECT_EQ(c[i].id, static_cast<int32_t>(i));
            EXPECT_EQ(c[i].subPath.substr(c[i].subPath.size() - 6), "1R.MP4");
            EXPECT_EQ(c[i].subSize, 300u);
            EXPECT_EQ(c[i].startTime.hour, 8);
        }
        // The interior camera alone is the main camera of its recording.
        ASSERT_EQ(catalogue.FillFromNode(Child(movie, "Parking")->children[0].get()), 1);
        EXPECT_EQ(FileNames(catalogue.Catalogue()),
                  std::vector<std::string>{"2024_0131_200000_0006PI.MP4"});
        EXPECT_EQ(catalogue.Catalogue()[0].subPath, "");
    }
}

// Trace of the cases: 08:00:00 plus 60 s ends at 08:01:00, so a start at 08:01:10 is a 10 s gap
// and joins, while 08:01:11 is 11 s and splits. The 20 s EF ends at 08:00:20, so 08:00:31 splits.
// A recording at 23:59:30 lasting 30 s ends exactly at midnight, yet the new date still splits.
TEST(FamilyCatalogueTest, TripsSplitAfterMoreThanTenSecondsAndOnANewDate) {
    struct Recording {
        const char* name;
        double seconds;
    };
    struct Case {
        const char* what;
        std::vector<Recording> recordings;
        std::vector<size_t> tripSizes;
    };
    const Case cases[] = {
        {"ten seconds after the end",
         {{"20240131_080000_NF.mp4", 60}, {"20240131_080110_NF.mp4", 60}},
         {2}},
        {"eleven seconds after the end",
         {{"20240131_080000_NF.mp4", 60}, {"20240131_080111_NF.mp4", 60}},
         {1, 1}},
        {"a short recording ends sooner",
         {{"20240131_080000_EF.mp4", 20}, {"20240131_080031_NF.mp4", 60}},
         {1, 1}},
        {"overlapping recordings",
         {{"20240131_080000_NF.mp4", 60},
          {"20240131_080030_EF.mp4", 20},
          {"20240131_080100_NF.mp4", 60}},
         {3}},
        {"a new date", {{"20240131_235930_NF.mp4", 30}, {"20240201_000000_NF.mp4", 60}}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::vector<std::string> paths;
        for (const Recording& r : c.recordings) {
            paths.push_back(dir / ("Record/" + std::string(r.name)));
            WriteTimedMovie(paths.back(), r.seconds);
        }
        std::vector<FamilyFolderFile> files;
        for (const std::string& p : paths)
            files.push_back({p, kAttributeNormalFile});
        // Each file here is a front camera with no partner, so every file yields one recording,
        // which the size check confirms.
        const std::vector<FamilyRecording> recordings = GatherFamilyRecordings(files, {});
        ASSERT_EQ(recordings.size(), c.recordings.size());
        std::vector<size_t> sizes;
        for (const FamilyTrip& trip : SplitTrips(recordings))
            sizes.push_back(trip.members.size());
        EXPECT_EQ(sizes, c.tripSizes);
    }
}

TEST(FamilyCatalogueTest, OneFolderMixesFamiliesWithoutConfusingThem) {
    TempFolder dir;
    const std::string f = dir / "mixed/";
    // The recorder's run, a Novatek trip and a BlackVue trip, all on one morning; the
    // cameras of each pair only with their own family.
    for (int n = 10; n <= 11; ++n) {
        WriteMovie(f + Name("A___", "240131", n, 'M', "080000"));
        WriteMovie(f + Name("A___", "240131", n, 'S', "080000"));
    }
    WriteTimedMovie(f + "2024_0131_080000_0001F.MP4", 60);
    WriteTimedMovie(f + "2024_0131_080000_0001R.MP4", 60);
    WriteTimedMovie(f + "20240131_080000_NF.mp4", 60);
    WriteTimedMovie(f + "20240131_080000_NI.mp4", 60);
    // The NR starts at 08:01:00, when the NF/NI pair ends, so it joins the BlackVue trip as a main
    // entry with no sub.
    WriteTimedMovie(f + "20240131_080100_NR.mp4", 60);  // a rear camera without its front
    // Names no family claims, and a family's name on a file that is no movie.
    WriteTimedMovie(f + "holiday.mp4", 60);
    WriteTimedMovie(f + "2024_0131_090000_0001X.MP4", 60);
    WriteFile(f + "2024_0131_100000_0009F.MP4", std::string(400, 'x'));

    SourceCatalogue catalogue(NoDrives());
    catalogue.ScanSource(dir / "mixed", kSourceFolder);
    ASSERT_TRUE(catalogue.SelectFirstGroup());
    GroupNode* root = catalogue.Tree().Roots()[0].get();
    // One group per family: the recorder's first, then Novatek, then BlackVue.
    EXPECT_EQ(Texts(*root),
              (std::vector<std::string>{"240131_0001", "240131_0002", "240131_0003"}));
    // The recorder's group comes first: the folder opens as it always did.
    EXPECT_EQ(catalogue.SelectedNode(), root);
    EXPECT_FALSE(root->children[0]->otherFamily);

    struct Want {
        std::vector<std::string> mains;
        std::vector<std::string> subs;
        Family family;
    };
    // Expected main and sub file names for each group, by group index, with an empty string where
    // there is no sub.
    const Want wants[] = {
        {{Name("A___", "240131", 10, 'M', "080000"), Name("A___", "240131", 11, 'M', "080000")},
         {"", ""},
         Family::kRecorder},
        {{"2024_0131_080000_0001F.MP4"}, {"2024_0131_080000_0001R.MP4"}, Family::kNovatek},
        {{"20240131_080000_NF.mp4", "20240131_080100_NR.mp4"},
         {"20240131_080000_NI.mp4", ""},
         Family::kBlackVue},
    };
    for (size_t g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        catalogue.FillFromNode(catalogue.Tree().Roots()[0]->children[g].get());
        const std::vector<RecordingEntry>& c = catalogue.Catalogue();
        EXPECT_EQ(FileNames(c), wants[g].mains);
        for (size_t i = 0; i < c.size(); ++i) {
            EXPECT_EQ(c[i].family, static_cast<uint8_t>(wants[g].family));
            EXPECT_EQ(std::string(FileNameOf(c[i].subPath)), wants[g].subs[i]);
        }
    }
    // Every recording of the folder, the recorder's first.
    EXPECT_EQ(
        FileNames(catalogue.ListAllRecordings()),
        (std::vector<std::string>{
            Name("A___", "240131", 10, 'M', "080000"), Name("A___", "240131", 11, 'M', "080000"),
            "2024_0131_080000_0001F.MP4", "20240131_080000_NF.mp4", "20240131_080100_NR.mp4"}));
}

TEST(FamilyCatalogueTest, KindsBecomeTheBadgesAndFilters) {
    struct Case {
        const char* path;
        uint32_t flags;
        int filter;  // the one switch that lets it through
    };
    // BlackVue takes its kind from the letter before the camera letter. Novatek takes it from the
    // RO or Parking folder or an E before the camera letter. The GoPro name counts as continuous.
    const Case cases[] = {
        {"/c/Record/20240131_080000_NF.mp4", kKindContinuous, kFilterContinuous},
        {"/c/Record/20240131_080000_EF.mp4", kKindImpact, kFilterImpact},
        {"/c/Record/20240131_080000_MF.mp4", kKindManual, kFilterManual},
        {"/c/Record/20240131_080000_PF.mp4", kKindParking, kFilterParking},
        {"/c/Record/20240131_080000_IF.mp4", kKindParkingImpact, kFilterParkingImpact},
        {"/c/DCIM/Movie/RO/2024_0131_080000_0001F.MP4", kKindImpact, kFilterImpact},
        {"/c/DCIM/Movie/Parking/2024_0131_080000_0001F.MP4", kKindParking, kFilterParking},
        {"/c/DCIM/Movie/2024_0131_080000_0001EF.MP4", kKindImpact, kFilterImpact},
        {"/c/DCIM/100GOPRO/GX010001.MP4", kKindContinuous, kFilterContinuous},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingEntry e;
        e.path = c.path;
        e.family = static_cast<uint8_t>(ParseFamilyName(c.path)->family);
        uint32_t flags = 0;
        EntryKindFlags(e, flags);
        EXPECT_EQ(flags, c.flags);
        // Exactly one of the five filter switches lets each case through.
        for (int s = 0; s < 5; ++s) {
            KindFilter filter{};
            filter[static_cast<size_t>(s)] = true;
            EXPECT_EQ(EntryMatchesKindFilter(e, filter), s == c.filter) << s;
        }
        EXPECT_FALSE(EntryTriggerLabel(e).empty());
    }
    // A movie decided by its content is a normal recording.
    RecordingEntry camm;
    camm.path = "/f/ride.mp4";
    camm.family = static_cast<uint8_t>(Family::kCamm);
    KindFilter continuous{};
    continuous[kFilterContinuous] = true;
    EXPECT_TRUE(EntryMatchesKindFilter(camm, continuous));
}

TEST(FamilyCatalogueTest, ChaptersAreOneRecordingsConsecutivePieces) {
    TempFolder dir;
    const std::string f = dir / "DCIM/100GOPRO/";
    // The GX01/02/03 chapters of 0042 share this creation time. Later start times add the earlier
    // chapters' lengths: 08:00:00 plus 600 s gives 08:10:00, and plus another 600 s gives
    // 08:20:00. GX010043, an hour later, forms the second group.
    const int64_t eight = 1706688000;  // 2024-01-31 08:00:00 on the camera clock
    // The pieces carry the recording's creation time; the next recording starts much later.
    WriteTimedMovie(f + "GX010042.MP4", 600, eight);
    WriteTimedMovie(f + "GX020042.MP4", 600, eight);
    WriteTimedMovie(f + "GX030042.MP4", 120, eight);
    WriteTimedMovie(f + "GX010043.MP4", 60, eight + 3600);
    SourceCatalogue catalogue(NoDrives());
    catalogue.ScanSource(dir.str(), kSourceFolder);
    ASSERT_TRUE(catalogue.SelectFirstGroup());
    EXPECT_EQ(FileNames(catalogue.Catalogue()),
              (std::vector<std::string>{"GX010042.MP4", "GX020042.MP4", "GX030042.MP4"}));
    const std::vector<RecordingEntry>& c = catalogue.Catalogue();
    EXPECT_EQ(FormatSystemTime(c[0].startTime), "2024-01-31 08:00:00");
    EXPECT_EQ(FormatSystemTime(c[1].startTime), "2024-01-31 08:10:00");
    EXPECT_EQ(FormatSystemTime(c[2].startTime), "2024-01-31 08:20:00");
    // The path runs from the folder root to DCIM and then to 100GOPRO.
    GroupNode* gopro = catalogue.Tree().Roots()[0]->children[0]->children[0].get();
    EXPECT_EQ(Texts(*gopro), (std::vector<std::string>{"240131_0001", "240131_0002"}));
}

TEST(FamilyCatalogueTest, ContentProbeDecidesMoviesThatNoNameClaims) {
    // Such movies keep their creation time in UTC: the camera clock is local time.
    setenv("TZ", "UTC", 1);
    tzset();
    TempFolder dir;
    WriteTimedMovie(dir / "rides/street.mp4", 60, 1706688000);
    // Two hours after street.mp4, so if it becomes a recording it falls in a second group.
    WriteTimedMovie(dir / "rides/logged.MOV", 60, 1706688000 + 7200);
    WriteTimedMovie(dir / "rides/plain.mp4", 60, 1706688000);
    WriteFile(dir / "rides/logged.nmea", "$GPRMC");
    std::vector<std::string> asked;
    SourceEnvironment env = NoDrives();
    // The probe logs each file it is asked about. It returns Camm for street.mp4, Sidecar for
    // logged.MOV and nothing for plain.mp4, which therefore stays out.
    env.contentFamily = [&](const std::string& path) -> std::optional<Family> {
        asked.push_back(std::string(FileNameOf(path)));
        if (path.ends_with("street.mp4")) return Family::kCamm;
        if (path.ends_with("logged.MOV")) return Family::kSidecar;
        return std::nullopt;
    };
    SourceCatalogue catalogue(env);
    catalogue.ScanSource(dir / "rides", kSourceFolder);
    ASSERT_TRUE(catalogue.SelectFirstGroup());
    EXPECT_EQ(Texts(*catalogue.Tree().Roots()[0]),
              (std::vector<std::string>{"240131_0001", "240131_0002"}));
    ASSERT_EQ(catalogue.Catalogue().size(), 1u);
    EXPECT_EQ(catalogue.Catalogue()[0].family, static_cast<uint8_t>(Family::kCamm));
    // The .nmea file is never probed, though the same folder's movies are.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "logged.nmea"), 0);
    const std::vector<RecordingEntry> all = catalogue.ListAllRecordings();
    ASSERT_EQ(all.size(), 2u);
    // The second recording in the full list is logged.MOV, classed as Sidecar by the probe.
    EXPECT_EQ(all[1].family, static_cast<uint8_t>(Family::kSidecar));
    // Without the probe the same folder holds no recordings.
    SourceCatalogue unprobed(NoDrives());
    unprobed.ScanSource(dir / "rides", kSourceFolder);
    EXPECT_TRUE(unprobed.Tree().Roots()[0]->children.empty());
}

TEST(FamilyCatalogueTest, DeleteTakesEveryCameraAndItsFilesToTheTrashOnlyWhileTicked) {
    TempFolder dir;
    const std::string f = dir / "Record/";
    // At 08:00:00 there are three camera movies (EF, ERS, EI) and two EF companion files. A
    // separate 08:01 recording has its own .gps file.
    for (const char* name :
         {"20240131_080000_EF.mp4", "20240131_080000_ERS.mp4", "20240131_080000_EI.mp4",
          "20240131_080000_EF.gps", "20240131_080000_EF.3gf", "20240131_080100_NF.mp4",
          "20240131_080100_NF.gps"})
        WriteMovie(f + name);
    std::vector<std::string> trashed;
    RecordingFileOps ops;
    ops.volumeRoot = [&](const std::string&) { return dir.str(); };
    ops.setHidden = [](const std::string&) { return true; };
    ops.moveToTrash = [&](const std::string& path) {
        trashed.push_back(std::string(FileNameOf(path)));
        std::filesystem::remove(path);
        return true;
    };
    SourceCatalogue catalogue(NoDrives());
    catalogue.ScanSource(dir / "Record", kSourceFolder);
    const std::vector<RecordingEntry> all = catalogue.ListAllRecordings();
    ASSERT_EQ(all.size(), 2u);
    // The catalogue's sub for the first recording is the ERS file.
    ASSERT_EQ(std::string(FileNameOf(all[0].subPath)), "20240131_080000_ERS.mp4");

    // Changed since it was ticked: nothing is touched.
    const RecordingFiles ticked = IdentifyRecording(all[0].path);
    // Rewriting the main movie at 500 bytes after the tick must make the delete refuse before
    // anything reaches the trash.
    WriteMovie(all[0].path, 500);
    EXPECT_FALSE(DeleteFamilyRecording(all[0], ops, ticked));
    EXPECT_TRUE(trashed.empty());

    // With a fresh identity, all five 08:00:00 files go to the trash. The log is sorted because
    // only the set of files is checked, not their order.
    ASSERT_TRUE(DeleteFamilyRecording(all[0], ops, IdentifyRecording(all[0].path)));
    std::sort(trashed.begin(), trashed.end());
    EXPECT_EQ(trashed, (std::vector<std::string>{"20240131_080000_EF.3gf", "20240131_080000_EF.gps",
                                                 "20240131_080000_EF.mp4", "20240131_080000_EI.mp4",
                                                 "20240131_080000_ERS.mp4"}));
    // The other recording's companion file stays in place.
    EXPECT_TRUE(std::filesystem::exists(f + "20240131_080100_NF.gps"));
    // A trash that refuses a file fails the delete.
    ops.moveToTrash = [](const std::string&) { return false; };
    EXPECT_FALSE(DeleteFamilyRecording(all[1], ops, IdentifyRecording(all[1].path)));
}

}  // namespace
}  // namespace quorva
