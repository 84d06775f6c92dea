/*
 * Tests the rules for recording file names: which names count as recordings and as main
 * recordings, and the local time, file number and class character read from a name. They also
 * cover the partner paths for the Sub_ folder and the drive data, kind flags, the kind filter,
 * trigger labels, display names and list orderings. Most tests loop over tables and stream the
 * input into each failure, so a broken row is named. The fixture sets layout 0 before and after
 * every test, because the current layout is shared state that changes where drive data goes.
 */
#include "recordings/recording_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "appcore/ui_text.h"

namespace quorva {
namespace {

class RecordingNameTest : public ::testing::Test {
  protected:
    // Resetting on both sides keeps a test that switches layout from leaking it into whichever
    // test runs next.
    void SetUp() override { SetCurrentLayout(0); }
    void TearDown() override { SetCurrentLayout(0); }
};

// The defaults give a plain file with class character 0; the ordering tests pass attributes to
// make folder rows and class characters to make column rows.
RecordingEntry Entry(std::string path, uint32_t attributes = 0, int classChar = 0) {
    RecordingEntry e;
    e.path = std::move(path);
    e.attributes = attributes;
    e.classChar = classChar;
    return e;
}

TEST_F(RecordingNameTest, ValidityByPatternAndKind) {
    // Each row gives a path, whether it is a recording name at all (any) and whether it is a main
    // one (main). The rows probe the fixed 30-character pattern one position at a time: prefix,
    // '-' separators, digits, the kind letter and the literal ".MOV". An 'S' kind letter is still
    // a recording but not a main one.
    const struct {
        const char* path;
        bool any, main;
    } cases[] = {
        {"AG__-240131-083015-000123M.MOV", true, true},
        {"/card/Normal/AG__-240131-083015-000123M.MOV", true, true},
        {"AG__-240131-083015-000123S.MOV", true, false},
        {"__O_-240131-083015-000123M.MOV", false, false},  // follows the pattern, no kind
        {"__T_-240131-083015-000123M.MOV", true, true},    // parking time-lapse
        {"_G__-240131-083015-000123M.MOV", false, false},
        {"PG__-240131-083015-000123M.MOV", true, true},
        {"TMRS-240131-083015-000123M.MOV", true, true},
        {"AG__-240131-083015-000123M.mov", false, false},       // the pattern's "MOV" is upper case
        {"AG__-240131-083015-000123MxMOV", false, false},       // a real '.' before "MOV"
        {"AG__-240131-083015-000123M.MOV.bak", false, false},   // the whole name must match
        {"AG__x240131-083015-000123M.MOV", false, false},       // position 4 must be '-'
        {"AG__-240131-083015-00012M.MOV", false, false},        // 29 characters
        {"AG__-240131-083015-0001234M.MOV", false, false},      // 31 characters
        {"A___-A___-240131-083015-000123M.MOV", false, false},  // a name inside another
        {"=HYPERLINK(\"x\"),AG__-240131-083015-000123M.MOV", false, false},
        {"AG__-24013\xE3\x81\x82-083015-000123M.MOV", false, false},
        {"\xE3\x81\x82G__-240131-083015-000123M.MOV", false, false},
        {"", false, false},
        {"AG__", false, false},
    };
    // Main-ness is also checked through IsMainRecordingFileName, which takes a bare name, so rows
    // containing a '/' are kept away from it.
    for (const auto& c : cases) {
        EXPECT_EQ(IsRecordingName(c.path), c.any) << c.path;
        EXPECT_EQ(IsMainRecordingName(c.path), c.main) << c.path;
        if (std::string_view(c.path).find('/') == std::string_view::npos) {
            EXPECT_EQ(IsMainRecordingFileName(c.path), c.main) << c.path;
        }
    }
}

// Only the extension after the last '.' of the final component counts, compared without case.
// "/a.MOV/x" fails because the dot is in a folder name, and "x.MOVE" fails because the extension
// is longer.
TEST_F(RecordingNameTest, MovExtensionIgnoringCase) {
    EXPECT_TRUE(IsMovPath("/a/x.MOV"));
    EXPECT_TRUE(IsMovPath("/a/x.mov"));
    EXPECT_TRUE(IsMovPath("x.MoV"));
    EXPECT_FALSE(IsMovPath("/a/x.MOVE"));
    EXPECT_FALSE(IsMovPath("/a.MOV/x"));
    EXPECT_FALSE(IsMovPath("/a/xMOV"));
    EXPECT_FALSE(IsMovPath("/a/x.ADA"));
}

// TZ is set and tzset called so the conversion to local time runs in a known zone. The environment
// is process-wide, so the test puts UTC back at the end.
TEST_F(RecordingNameTest, TimeFromNameIsLocalWallTime) {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    SystemTime t = RecordingTimeFromName("/x/AG__-240131-083015-000123M.MOV");
    EXPECT_EQ(FormatSystemTime(t), "2024-01-31 08:30:15");
    EXPECT_EQ(t.dayOfWeek, 3);  // a Wednesday
    // Out-of-range fields roll over as mktime normalises them.
    EXPECT_EQ(FormatSystemTime(RecordingTimeFromName("A___-240230-246000-000001M.MOV")),
              "2024-03-02 01:00:00");
    // In the row above, 2024 is a leap year, so 30 February becomes 1 March; 24:60 is 25:00, one
    // more day and one hour, which gives 2 March 01:00. Here the year field 99 comes back as 2099.
    EXPECT_EQ(FormatSystemTime(RecordingTimeFromName("A___-991231-235959-000001M.MOV")),
              "2099-12-31 23:59:59");

    // In a zone with daylight saving time the name's wall time is kept.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // Berlin keeps summer time in July and standard time in January. Both rows must still read
    // 12:00, so the hour from the name is not shifted by the one-hour difference.
    EXPECT_EQ(FormatSystemTime(RecordingTimeFromName("A___-240715-120000-000001M.MOV")),
              "2024-07-15 12:00:00");
    EXPECT_EQ(FormatSystemTime(RecordingTimeFromName("A___-240115-120000-000001M.MOV")),
              "2024-01-15 12:00:00");
    // Putting UTC back keeps later tests in the same process out of Berlin time.
    setenv("TZ", "UTC", 1);
    tzset();
}

// The six digits before the kind letter are read from the file name part, leading zeros dropped
// (000123 gives 123), and a name too short to hold them gives 0. ClassCharOf answers only for
// recording names, so "__O_" and "clip.mov" give 0 while "__T_" gives '_'.
TEST_F(RecordingNameTest, FileNumberAndClassChar) {
    EXPECT_EQ(FileNumberOf("AG__-240131-083015-000123M.MOV"), 123);
    EXPECT_EQ(FileNumberOf("/a/b/AG__-240131-083015-999999M.MOV"), 999999);
    EXPECT_EQ(FileNumberOf("short"), 0);
    EXPECT_EQ(ClassCharOf("AG__-240131-083015-000123M.MOV"), 'A');
    EXPECT_EQ(ClassCharOf("P_T_-240131-083015-000123M.MOV"), 'P');
    EXPECT_EQ(ClassCharOf("__T_-240131-083015-000123M.MOV"), '_');
    EXPECT_EQ(ClassCharOf("__O_-240131-083015-000123M.MOV"), 0);
    EXPECT_EQ(ClassCharOf("clip.mov"), 0);
}

TEST_F(RecordingNameTest, SubCameraPartner) {
    // In each row the kind letter is swapped M to S or back, and a folder component spelt Main in
    // any case becomes Sub_, while Sub_ becomes Main. Folders such as XMain or Normal stay as they
    // are, and a non-recording path comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/Backup/Main/A___-240131-083015-000123M.MOV",
         "/d/Backup/Sub_/A___-240131-083015-000123S.MOV"},
        {"/d/Backup/main/A___-240131-083015-000123M.MOV",
         "/d/Backup/Sub_/A___-240131-083015-000123S.MOV"},
        {"/d/Backup/Sub_/A___-240131-083015-000123S.MOV",
         "/d/Backup/Main/A___-240131-083015-000123M.MOV"},
        {"/card/Normal/A___-240131-083015-000123M.MOV",
         "/card/Normal/A___-240131-083015-000123S.MOV"},
        {"/d/XMain/A___-240131-083015-000123M.MOV", "/d/XMain/A___-240131-083015-000123S.MOV"},
        {"Main/A___-240131-083015-000123M.MOV", "Sub_/A___-240131-083015-000123S.MOV"},
        {"/d/Main/clip.mov", "/d/Main/clip.mov"},
        {"x", "x"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(SubCameraPath(in), out) << in;
        // Each expected output is fed back in: for a changed row it must give the same as applying
        // the rule twice to the input, and for an unchanged row it must stay put.
        EXPECT_EQ(SubCameraPath(out),
                  std::string(in) == out ? out : SubCameraPath(SubCameraPath(in)));
    }
    // Applying the rule twice returns the starting path.
    const std::string start = "/d/Backup/Main/A___-240131-083015-000123M.MOV";
    // Main goes to Sub_ and back to Main, M to S and back to M, so a start spelt "Main" returns
    // exactly. A start spelt "main" would come back as "Main".
    EXPECT_EQ(SubCameraPath(SubCameraPath(start)), start);
}

TEST_F(RecordingNameTest, DriveDataPathPerLayout) {
    // The data file swaps the kind letter and extension (M.MOV becomes D.ADA), and its folder
    // depends on the layout. Under 0, Normal (any case) maps to _NData and Parking to _PData.
    // Under 1, Video maps to _VData and Parking still to _PData. Other folders, MyNormal and
    // Backup/Main among them, keep the data file beside the recording.
    const struct {
        int layout;
        const char* in;
        const char* out;
    } cases[] = {
        {0, "/media/card/Normal/A___-240131-083015-000123M.MOV",
         "/media/card/_NData/A___-240131-083015-000123D.ADA"},
        {0, "/media/card/normal/A___-240131-083015-000123M.MOV",
         "/media/card/_NData/A___-240131-083015-000123D.ADA"},
        {0, "/media/card/Parking/P___-240131-083015-000123M.MOV",
         "/media/card/_PData/P___-240131-083015-000123D.ADA"},
        {0, "/d/Backup/Main/A___-240131-083015-000123M.MOV",
         "/d/Backup/Main/A___-240131-083015-000123D.ADA"},
        {0, "/media/card/Video/A___-240131-083015-000123M.MOV",
         "/media/card/Video/A___-240131-083015-000123D.ADA"},
        {1, "/media/card/Video/A___-240131-083015-000123M.MOV",
         "/media/card/_VData/A___-240131-083015-000123D.ADA"},
        {1, "/media/card/Parking/P___-240131-083015-000123M.MOV",
         "/media/card/_PData/P___-240131-083015-000123D.ADA"},
        {0, "/d/MyNormal/A___-240131-083015-000123M.MOV",
         "/d/MyNormal/A___-240131-083015-000123D.ADA"},
        {0, "Normal/A___-240131-083015-000123M.MOV", "_NData/A___-240131-083015-000123D.ADA"},
    };
    for (const auto& c : cases) {
        // The layout is global, so it is set per row before the call; the fixture restores 0
        // afterwards.
        SetCurrentLayout(c.layout);
        EXPECT_EQ(DriveDataPath(c.in), c.out) << c.in;
    }
}

// Two ways of finding partners are cross-checked for every folder, name and layout. One is the
// whole-path functions; the other is PartnerFoldersOf, worked out once per folder, plus the
// name-only SubCameraName and DriveDataName. Empty, root and non-recording names are included.
TEST_F(RecordingNameTest, PartnerFoldersAgreeWithThePartnerPaths) {
    // Worked out once per folder, the partners must be where the path rules put them.
    const char* folders[] = {"/d/Backup/Main",
                             "/d/Backup/main",
                             "/d/Backup/Sub_",
                             "/d/Backup/SUB_",
                             "/card/Normal",
                             "/card/normal",
                             "/card/Parking",
                             "/card/Video",
                             "/card/_NData",
                             "/d/XMain",
                             "/d/MyNormal",
                             "Main",
                             "Normal",
                             "/",
                             "",
                             "/card"};
    const char* names[] = {"A___-240131-083015-000123M.MOV",
                           "A___-240131-083015-000123S.MOV",
                           "P___-240131-083015-000123M.MOV",
                           "A___-240131-083015-000123M.MOV.MOV",
                           "A___-240131-083015-000123M_copy.MOV",
                           "clip.mov",
                           "x.y.M.MOV",
                           "abcde"};
    std::string subName, dataName;
    for (int layout : {0, 1}) {
        SetCurrentLayout(layout);
        for (const char* folder : folders) {
            for (const char* name : names) {
                const std::string path = JoinPath(folder, name);
                // PartnerFoldersOf is given FolderOf of the joined path, not the folder string
                // itself, so the check also needs JoinPath and FolderOf to agree for "" and "/".
                const PartnerFolders partners = PartnerFoldersOf(FolderOf(path));
                const std::string sub = SubCameraPath(path);
                // subName and dataName are reused across iterations, so each call has to replace
                // the previous name entirely for the comparisons to pass.
                SubCameraName(name, subName);
                // The sub folder is asked for per name through SubFolderFor, while dataFolder is a
                // single field for the folder.
                EXPECT_EQ(FolderOf(sub), partners.SubFolderFor(name)) << path;
                EXPECT_EQ(FileNameOf(sub), subName) << path;
                const std::string data = DriveDataPath(path);
                DriveDataName(name, dataName);
                EXPECT_EQ(FolderOf(data), partners.dataFolder) << path << " layout " << layout;
                EXPECT_EQ(FileNameOf(data), dataName) << path;
            }
        }
    }
}

TEST_F(RecordingNameTest, KindFlagsTable) {
    // P___ sets only the parking flag, and PG__ sets only parking impact, with no plain parking or
    // continuous flag. P_T_ sets continuous and parking, and the empty prefix makes an invalid
    // name that sets nothing.
    const std::pair<const char*, uint32_t> cases[] = {
        {"A___", kKindContinuous},
        {"T___", kKindContinuous},
        {"__T_", kKindContinuous},
        {"AM__", kKindContinuous | kKindManual},
        {"AG__", kKindContinuous | kKindImpact},
        {"PG__", kKindParkingImpact},
        {"P___", kKindParking},
        {"P_T_", kKindContinuous | kKindParking},
        {"PM__", kKindManual | kKindParking},
        {"_G__", kKindImpact},
        {"", 0},
    };
    for (const auto& [prefix, flags] : cases) {
        // KindFlags ORs into its argument rather than overwriting it, so each row starts from 0
        // and the group below accumulates.
        uint32_t f = 0;
        KindFlags(std::string("/x/") + prefix + "-240131-083015-000123M.MOV", f);
        EXPECT_EQ(f, flags) << prefix;
    }
    uint32_t group = 0;  // a group's badge ORs its recordings
    KindFlags("P_T_-240131-083015-000123M.MOV", group);
    KindFlags("PG__-240131-083015-000124M.MOV", group);
    // P_T_ gives continuous and parking, and PG__ adds parking impact, so the OR holds all three.
    EXPECT_EQ(group, kKindContinuous | kKindParking | kKindParkingImpact);
}

TEST_F(RecordingNameTest, KindFilter) {
    // A KindFilter holds five switches indexed by the kFilter constants, and only(k) turns on one
    // of them.
    auto only = [](int k) {
        KindFilter f{};
        f[k] = true;
        return f;
    };
    const KindFilter all{true, true, true, true, true};
    const KindFilter none{};
    // Each row says which single switch lists the name. A name can fall under two (PM__ under
    // manual and parking), and an impact name is listed only under impact or parking impact, never
    // continuous.
    const struct {
        const char* prefix;
        bool cont, impact, manual, parking, parkingImpact;
    } cases[] = {
        {"A___", true, false, false, false, false}, {"T___", true, false, false, false, false},
        {"AG__", false, true, false, false, false}, {"TG__", false, true, false, false, false},
        {"AM__", false, false, true, false, false}, {"P___", false, false, false, true, false},
        {"PG__", false, false, false, false, true}, {"P_T_", false, false, false, true, false},
        {"__T_", false, false, false, true, false}, {"PM__", false, false, true, true, false},
        {"PGT_", false, false, false, false, true},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.prefix) + "-240131-083015-000123M.MOV";
        EXPECT_EQ(MatchesKindFilter(name, only(kFilterContinuous)), c.cont) << name;
        EXPECT_EQ(MatchesKindFilter(name, only(kFilterImpact)), c.impact) << name;
        EXPECT_EQ(MatchesKindFilter(name, only(kFilterManual)), c.manual) << name;
        EXPECT_EQ(MatchesKindFilter(name, only(kFilterParking)), c.parking) << name;
        EXPECT_EQ(MatchesKindFilter(name, only(kFilterParkingImpact)), c.parkingImpact) << name;
        EXPECT_TRUE(MatchesKindFilter(name, all)) << name;
        EXPECT_FALSE(MatchesKindFilter(name, none)) << name;
    }
    // Impact of a continuous recording with only "continuous" on is not listed: the impact
    // switch decides.
    KindFilter contAndImpactOff{true, false, true, true, true};
    // Manual and parking being on does not list it either, since AG__ falls under neither of them.
    EXPECT_FALSE(MatchesKindFilter("AG__-240131-083015-000123M.MOV", contAndImpactOff));
}

TEST_F(RecordingNameTest, TriggerLabels) {
    // Expected labels come from UiText after the ja_JP slot is chosen, so both sides use the same
    // table. Combined triggers join two labels with '+', and several prefixes, such as A_O_, PM__
    // and __T_, give an empty string.
    ChooseLanguageSlotFor("ja_JP");
    const std::pair<const char*, std::string> cases[] = {
        {"AG__", UiText(UiTextId::kTriggerImpact)},
        {"AGO_", UiText(UiTextId::kTriggerImpact)},
        {"AM__", UiText(UiTextId::kTriggerManual)},
        {"A___", UiText(UiTextId::kTriggerContinuous)},
        {"A_T_", UiText(UiTextId::kTriggerParkingTimeLapse)},
        {"A_O_", ""},
        {"A_R_", ""},
        {"PGT_",
         UiText(UiTextId::kTriggerParkingTimeLapse) + "+" + UiText(UiTextId::kTriggerImpact)},
        {"P_T_", UiText(UiTextId::kTriggerParkingTimeLapse)},
        {"PG__", UiText(UiTextId::kTriggerParkingImpact)},
        {"P___", UiText(UiTextId::kTriggerParking)},
        {"PM__", ""},
        {"PMT_", ""},
        {"P_O_", ""},
        {"PGR_", ""},
        {"TG__",
         UiText(UiTextId::kTriggerContinuousTimeLapse) + "+" + UiText(UiTextId::kTriggerImpact)},
        {"TM__",
         UiText(UiTextId::kTriggerContinuousTimeLapse) + "+" + UiText(UiTextId::kTriggerManual)},
        {"T___", UiText(UiTextId::kTriggerContinuousTimeLapse)},
        {"T_T_", UiText(UiTextId::kTriggerContinuousTimeLapse)},
        {"__T_", ""},
        {"_G__", ""},
    };
    for (const auto& [prefix, label] : cases)
        EXPECT_EQ(TriggerLabel(std::string("/x/") + prefix + "-240131-083015-000123M.MOV"), label)
            << prefix;
    // This pins one entry of the chosen slot to a fixed text, so the table comparisons above
    // cannot pass against an empty table.
    EXPECT_EQ(UiText(UiTextId::kTriggerContinuous), "常時");
    // The name's length is checked as well: A___ alone would give the continuous label, but a
    // 29-character name gives none.
    EXPECT_EQ(TriggerLabel("A___-240131-083015-00012M.MOV"), "");  // 29 characters
    EXPECT_EQ(TriggerLabel(""), "");
}

TEST_F(RecordingNameTest, ListDisplayNames) {
    // A recording shows as prefix, time and number, with the date and kind letter dropped. Any
    // other name loses everything from its first '.', so clip.final.mov shows as "clip" and a name
    // with no '.' stays whole; the __O_ name, not being a recording, falls under this second rule.
    EXPECT_EQ(ListDisplayName("/x/AG__-240131-083015-000123M.MOV"), "AG__-083015-000123");
    EXPECT_EQ(ListDisplayName("/x/clip.final.mov"), "clip");
    EXPECT_EQ(ListDisplayName("/x/__O_-240131-083015-000123M.MOV"), "__O_-240131-083015-000123M");
    EXPECT_EQ(ListDisplayName("/x/noext"), "noext");
}

TEST_F(RecordingNameTest, Orderings) {
    const RecordingEntry a = Entry("/a/A___-240131-083015-000010M.MOV", 0, 'A');
    const RecordingEntry b = Entry("/z/AG__-240131-090000-000009M.MOV", 0, 'A');
    // b has number 9 and a has 10, so b comes first by number even though its folder /z would sort
    // after /a.
    EXPECT_TRUE(FileNumberLess(b, a));
    EXPECT_FALSE(FileNumberLess(a, b));
    EXPECT_TRUE(NameLess(b, a));  // by the file name ('G' < '_'), not the folder
    EXPECT_FALSE(NameLess(a, b));

    const RecordingEntry video = Entry("/c/Video", kAttributeDirectory);
    const RecordingEntry parking = Entry("/c/Parking", kAttributeDirectory);
    // SetLayoutFoldersFirst is global and is not reset by the fixture. Off, the two folders sort
    // by name (Parking before Video); on, Video comes first. It is switched back off before moving
    // on.
    SetLayoutFoldersFirst(false);
    EXPECT_TRUE(NameLess(parking, video));
    SetLayoutFoldersFirst(true);
    EXPECT_TRUE(NameLess(video, parking));
    EXPECT_FALSE(NameLess(parking, video));
    EXPECT_FALSE(NameLess(video, video));  // still a strict order
    SetLayoutFoldersFirst(false);

    std::vector<RecordingEntry> list = {Entry("/f/zz.txt"),
                                        Entry("/f/A___-240131-083015-000012M.MOV"),
                                        Entry("/f/sub", kAttributeDirectory),
                                        Entry("/f/A___-240131-083015-000010M.MOV"),
                                        Entry("/f/aa.txt"),
                                        Entry("/f/Main", kAttributeDirectory)};
    std::vector<RecordingEntry> catalogueOrder = list;
    // Only the first two positions are checked: the two recordings, lower file number first.
    SortCatalogueOrder(catalogueOrder);
    EXPECT_EQ(FileNameOf(catalogueOrder[0].path), "A___-240131-083015-000010M.MOV");
    EXPECT_EQ(FileNameOf(catalogueOrder[1].path), "A___-240131-083015-000012M.MOV");
    std::vector<RecordingEntry> listingOrder = list;
    // The listing puts folders first (Main before sub), then recordings by number, then other
    // files by name.
    SortListingOrder(listingOrder);
    std::vector<std::string> names;
    for (const auto& e : listingOrder)
        names.emplace_back(FileNameOf(e.path));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Main", "sub", "A___-240131-083015-000010M.MOV",
                                        "A___-240131-083015-000012M.MOV", "aa.txt", "zz.txt"}));

    // Rows carry only a class character. Column 0 leaves them as 12345, their paths already being
    // in ascending order. Column 1 orders by character ('A' < 'P' < 'T' < '_'), and stable_sort
    // keeps the two 'A' rows 3 and 5 in input order, giving 35421.
    std::vector<RecordingEntry> rows = {Entry("1", 0, '_'), Entry("2", 0, 'T'), Entry("3", 0, 'A'),
                                        Entry("4", 0, 'P'), Entry("5", 0, 'A')};
    std::vector<RecordingEntry> byColumn0 = rows;
    std::stable_sort(byColumn0.begin(), byColumn0.end(),
                     [](const auto& x, const auto& y) { return ListColumnLess(0, x, y); });
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& x, const auto& y) { return ListColumnLess(1, x, y); });
    std::string order0, order1;
    for (const auto& e : byColumn0)
        order0 += e.path;
    for (const auto& e : rows)
        order1 += e.path;
    EXPECT_EQ(order0, "12345");
    EXPECT_EQ(order1, "35421");
}

TEST_F(RecordingNameTest, PathHelpers) {
    // FolderOf keeps "/" for a file at the root and gives "" for a bare name. JoinPath adds '/'
    // only when the folder does not already end in one, and none to an empty folder.
    EXPECT_EQ(FileNameOf("/a/b/c.MOV"), "c.MOV");
    EXPECT_EQ(FileNameOf("c.MOV"), "c.MOV");
    EXPECT_EQ(FolderOf("/a/b/c.MOV"), "/a/b");
    EXPECT_EQ(FolderOf("/c.MOV"), "/");
    EXPECT_EQ(FolderOf("c.MOV"), "");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
    EXPECT_EQ(JoinPath("/", "b"), "/b");
}

}  // namespace
}  // namespace quorva
