// The recorder families' names: what each family reads from a file's name and folder, the
// camera pairs, and the movie head that gives the start and length where names do not.
#include "recordings/families/recorder_family.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "card_fixture.h"
#include "recordings/families/movie_head.h"

namespace quorva {
namespace {

using testing::TempFolder;
using testing::WriteMovie;

// One row of the name table: claimed says whether ParseFamilyName returns a name, and the other
// fields are compared only when it does; sequence is -1 where the name carries no running number,
// and chapter is the piece index shown by GPMF rows (GX010042 gives 0, GX020042 gives 1).
struct NameCase {
    const char* path;
    bool claimed;
    Family family;
    Channel channel;
    RecordingKind kind;
    bool parking;
    bool locked;
    int sequence;
    int chapter;
    const char* start;  // FormatSystemTime, "" when the name has none
    // Key shared by the camera files of one recording: the name up to the camera letter, or for
    // GPMF the prefix and number without the chapter digits, as GX0042.
    const char* pairKey;
};

// One- and two-letter aliases keep each row of the table short.
constexpr auto R = Family::kRecorder, NT = Family::kNovatek, BV = Family::kBlackVue,
               GP = Family::kGpmf;
constexpr auto F = Channel::kFront, Re = Channel::kRear, In = Channel::kInterior,
               Ot = Channel::kOther;
constexpr auto N = RecordingKind::kNormal, E = RecordingKind::kEvent, P = RecordingKind::kParking,
               M = RecordingKind::kManual, TL = RecordingKind::kTimeLapse;

// Rejected rows fill the other fields with zeros and empty strings that are never read. Dates are
// checked: 2024_0229 is a valid leap day, while 2023_0229, hour 24, a two-digit number, camera
// letter X and a JPG extension are all refused.
const NameCase kNames[] = {
    // The recorder: camera letter, class and trigger letters, file number.
    {"/c/Normal/AG__-240131-083015-000123M.MOV", true, R, F, E, false, false, 123, 0,
     "2024-01-31 08:30:15", "AG__-240131-083015-000123"},
    {"/c/Sub_/P___-240131-083015-000124S.MOV", true, R, Re, P, true, false, 124, 0,
     "2024-01-31 08:30:15", "P___-240131-083015-000124"},
    {"/c/PG__-240131-083015-000125M.MOV", true, R, F, E, true, false, 125, 0, "2024-01-31 08:30:15",
     "PG__-240131-083015-000125"},
    {"/c/T___-240131-083015-000126M.MOV", true, R, F, TL, false, false, 126, 0,
     "2024-01-31 08:30:15", "T___-240131-083015-000126"},
    {"/c/A_T_-240131-083015-000127M.MOV", true, R, F, TL, true, false, 127, 0,
     "2024-01-31 08:30:15", "A_T_-240131-083015-000127"},
    {"/c/AM__-240131-083015-000128M.MOV", true, R, F, M, false, false, 128, 0,
     "2024-01-31 08:30:15", "AM__-240131-083015-000128"},
    {"/c/__O_-240131-083015-000123M.MOV", false, R, F, N, false, false, 0, 0, "", ""},
    // Novatek: kind letter, camera letter, running number or none; folders RO and Parking.
    {"/c/DCIM/Movie/2024_0131_083015_0001F.MP4", true, NT, F, N, false, false, 1, 0,
     "2024-01-31 08:30:15", "2024_0131_083015_0001"},
    {"/c/DCIM/Movie/2024_0131_083015_0001PF.MP4", true, NT, F, P, true, false, 1, 0,
     "2024-01-31 08:30:15", "2024_0131_083015_0001P"},
    {"/c/DCIM/Movie/RO/2024_0131_083015_0002R.MP4", true, NT, Re, E, false, true, 2, 0,
     "2024-01-31 08:30:15", "2024_0131_083015_0002"},
    {"/c/DCIM/Movie/Parking/2024_0131_083015_0003F.MP4", true, NT, F, P, true, false, 3, 0,
     "2024-01-31 08:30:15", "2024_0131_083015_0003"},
    {"/c/DCIM/Movie/RO/2024_0131_083015_0004PF.MP4", true, NT, F, E, true, true, 4, 0,
     "2024-01-31 08:30:15", "2024_0131_083015_0004P"},
    {"/c/2024_1231_235959_000123EI.MOV", true, NT, In, E, false, true, 123, 0,
     "2024-12-31 23:59:59", "2024_1231_235959_000123E"},
    {"/c/2024_0131_083015_EI.MP4", true, NT, In, E, false, true, -1, 0, "2024-01-31 08:30:15",
     "2024_0131_083015_E"},
    {"/c/2024_0131_083015_R.MP4", true, NT, Re, N, false, false, -1, 0, "2024-01-31 08:30:15",
     "2024_0131_083015_"},
    {"/c/2024_0131_083015F.mp4", true, NT, F, N, false, false, -1, 0, "2024-01-31 08:30:15",
     "2024_0131_083015"},
    {"/c/2024_0131_083015_0001T.MP4", true, NT, Ot, N, false, false, 1, 0, "2024-01-31 08:30:15",
     "2024_0131_083015_0001"},
    {"/c/2024_0229_083015_0001F.MP4", true, NT, F, N, false, false, 1, 0, "2024-02-29 08:30:15",
     "2024_0229_083015_0001"},
    {"/c/2023_0229_083015_0001F.MP4", false, NT, F, N, false, false, 0, 0, "", ""},
    {"/c/2024_0131_243015_0001F.MP4", false, NT, F, N, false, false, 0, 0, "", ""},
    {"/c/2024_0131_083015_01F.MP4", false, NT, F, N, false, false, 0, 0, "", ""},
    {"/c/2024_0131_083015_0001X.MP4", false, NT, F, N, false, false, 0, 0, "", ""},
    {"/c/2024_0131_083015_0001F.JPG", false, NT, F, N, false, false, 0, 0, "", ""},
    {"/c/2024_0131_083015_.MP4", false, NT, F, N, false, false, 0, 0, "", ""},
    // BlackVue-style: kind, camera, lock or second-stream mark.
    {"/c/Record/20240131_083015_NF.mp4", true, BV, F, N, false, false, -1, 0, "2024-01-31 08:30:15",
     "20240131_083015_N"},
    {"/c/Record/20240131_083015_ER.mp4", true, BV, Re, E, false, false, -1, 0,
     "2024-01-31 08:30:15", "20240131_083015_E"},
    {"/c/Record/20240131_083015_IIL.mp4", true, BV, In, E, true, true, -1, 0, "2024-01-31 08:30:15",
     "20240131_083015_I"},
    {"/c/Record/20240131_083015_PF.MP4", true, BV, F, P, true, false, -1, 0, "2024-01-31 08:30:15",
     "20240131_083015_P"},
    {"/c/Record/20240131_083015_MO.mp4", true, BV, Ot, M, false, false, -1, 0,
     "2024-01-31 08:30:15", "20240131_083015_M"},
    {"/c/Record/20240131_083015_BF.mp4", true, BV, F, E, false, false, -1, 0, "2024-01-31 08:30:15",
     "20240131_083015_B"},
    {"/c/Record/20240131_083015_NX.mp4", false, BV, F, N, false, false, 0, 0, "", ""},
    {"/c/Record/20240131_083015_ZF.mp4", false, BV, F, N, false, false, 0, 0, "", ""},
    {"/c/Record/20240131_083015_NFQ.mp4", false, BV, F, N, false, false, 0, 0, "", ""},
    {"/c/Record/20240131_083015_NF.MOV", false, BV, F, N, false, false, 0, 0, "", ""},
    {"/c/Record/20241331_083015_NF.mp4", false, BV, F, N, false, false, 0, 0, "", ""},
    // GPMF: pieces of one recording share its number; the start comes from the movie.
    {"/c/DCIM/100GOPRO/GX010042.MP4", true, GP, F, N, false, false, 42, 0, "", "GX0042"},
    {"/c/DCIM/100GOPRO/GX020042.MP4", true, GP, F, N, false, false, 42, 1, "", "GX0042"},
    {"/c/DCIM/100GOPRO/GH030007.MP4", true, GP, F, N, false, false, 7, 2, "", "GH0007"},
    {"/c/DCIM/100GOPRO/GOPR0042.MP4", true, GP, F, N, false, false, 42, 0, "", "GP0042"},
    {"/c/DCIM/100GOPRO/GP010042.MP4", true, GP, F, N, false, false, 42, 1, "", "GP0042"},
    {"/c/DCIM/100GOPRO/GX000042.MP4", false, GP, F, N, false, false, 0, 0, "", ""},
    {"/c/DCIM/100GOPRO/GX01004.MP4", false, GP, F, N, false, false, 0, 0, "", ""},
    {"/c/DCIM/100GOPRO/GL010042.LRV", false, GP, F, N, false, false, 0, 0, "", ""},
    // Names of no family.
    {"/c/holiday.mp4", false, R, F, N, false, false, 0, 0, "", ""},
    {"/c/20240131_083015.mp4", false, R, F, N, false, false, 0, 0, "", ""},
};

// Checks every field of each claimed name, then that no other name-decided family claims the same
// path, so for these names no two families compete.
TEST(RecorderFamilyNames, EachFamilyReadsItsNames) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.path);
        const std::optional<FamilyName> name = ParseFamilyName(c.path);
        ASSERT_EQ(name.has_value(), c.claimed);
        if (!c.claimed) continue;
        EXPECT_EQ(name->family, c.family);
        EXPECT_EQ(name->channel, c.channel);
        EXPECT_EQ(name->kind, c.kind);
        EXPECT_EQ(name->parking, c.parking);
        EXPECT_EQ(name->locked, c.locked);
        EXPECT_EQ(name->sequence, c.sequence);
        EXPECT_EQ(name->chapter, c.chapter);
        // Names with no time give a start that FormatSystemTime turns into the empty string, as
        // the GPMF rows expect.
        EXPECT_EQ(FormatSystemTime(name->start), c.start);
        EXPECT_EQ(name->pairKey, c.pairKey);
        // Only the file's own family claims it.
        for (const RecorderFamily* family : AllFamilies()) {
            // Content-decided families are skipped: whether they own a file is asked of a probe,
            // not of its name.
            if (family->DecidedByContent() || family->Id() == c.family) continue;
            EXPECT_FALSE(family->ParseName(c.path)) << family->Text();
        }
    }
}

TEST(RecorderFamilyNames, TextsAreTheCommandLineWords) {
    const char* families[] = {"recorder", "novatek", "blackvue", "gpmf", "camm", "nmea", "sidecar"};
    // The list must hold one family per enum value in enum order, since the loop reaches both by
    // the same index cast to Family.
    ASSERT_EQ(AllFamilies().size(), static_cast<size_t>(kFamilyCount));
    for (int i = 0; i < kFamilyCount; ++i) {
        EXPECT_EQ(FamilyText(static_cast<Family>(i)), families[i]);
        EXPECT_EQ(AllFamilies()[static_cast<size_t>(i)]->Id(), static_cast<Family>(i));
    }
    EXPECT_EQ(KindText(RecordingKind::kTimeLapse), "time-lapse");
    EXPECT_EQ(ChannelText(Channel::kInterior), "interior");
}

TEST(RecorderFamilyNames, ContentDecidesTheFamilyOfOtherMovies) {
    std::vector<std::string> asked;
    // Stands for reading a file's content: it logs each path it is asked about and answers by a
    // word found in the path.
    const ContentFamilyProbe probe = [&](const std::string& path) -> std::optional<Family> {
        asked.push_back(path);
        if (path.find("street") != std::string::npos) return Family::kCamm;
        if (path.find("nmea") != std::string::npos) return Family::kNmea;
        // Answering with a name-decided family does not give the file a name, as the check of
        // named.mp4 shows.
        if (path.find("named") != std::string::npos) return Family::kNovatek;  // not by content
        return std::nullopt;
    };
    const std::optional<FamilyName> camm = FamilyNameOf("/f/street.mp4", probe);
    ASSERT_TRUE(camm);
    EXPECT_EQ(camm->family, Family::kCamm);
    EXPECT_EQ(camm->channel, Channel::kFront);
    // A file found by content gets the front channel and its bare file name, extension included,
    // as pair key.
    EXPECT_EQ(camm->pairKey, "street.mp4");
    EXPECT_EQ(FamilyNameOf("/f/nmea.MOV", probe)->family, Family::kNmea);
    EXPECT_FALSE(FamilyNameOf("/f/plain.mp4", probe));
    EXPECT_FALSE(FamilyNameOf("/f/named.mp4", probe));
    EXPECT_FALSE(FamilyNameOf("/f/street.txt", probe));  // not a movie: never probed
    // A name that a family claims is never probed.
    asked.clear();
    EXPECT_EQ(FamilyNameOf("/f/2024_0131_083015_0001F.MP4", probe)->family, Family::kNovatek);
    EXPECT_TRUE(asked.empty());
}

// PairCameras returns indices into present, -1 where no camera fits. Front is main wherever it
// stands ({Re, F} gives 1, 0); without front the rear is main and interior sub ({Re, In}); rear
// outranks interior as sub ({In, Re, F} gives 2, 1); interior outranks other ({F, Ot, In} gives 0,
// 2); other is used only when nothing else is ({Ot, F}); an empty list gives -1, -1.
TEST(RecorderFamilyPairs, FrontIsMainRearIsSubInteriorWithoutRear) {
    struct Case {
        std::vector<Channel> present;
        int main, sub;
    };
    const Case cases[] = {
        {{F, Re}, 0, 1},  {{Re, F}, 1, 0}, {{F, In}, 0, 1}, {{In, Re, F}, 2, 1}, {{F}, 0, -1},
        {{Re, In}, 0, 1}, {{In}, 0, -1},   {{Ot, F}, 1, 0}, {{F, Ot, In}, 0, 2}, {{}, -1, -1},
    };
    for (const Case& c : cases) {
        const CameraPair pair = PairCameras(c.present);
        EXPECT_EQ(pair.main, c.main);
        EXPECT_EQ(pair.sub, c.sub);
    }
}

TEST(RecorderFamilyPairs, SubCameraIsLookedForBesideTheMain) {
    TempFolder dir;
    const std::string front = dir / "2024_0131_083015_0001F.MP4";
    WriteMovie(front);
    // With no partner on disk the answer is the empty string.
    EXPECT_EQ(SubCameraPathOf(front), "");
    WriteMovie(dir / "2024_0131_083015_0001I.MP4");
    EXPECT_EQ(SubCameraPathOf(front), dir / "2024_0131_083015_0001I.MP4");
    WriteMovie(dir / "2024_0131_083015_0001R.MP4");
    // Once a rear file exists it replaces the interior one as partner, in the same order
    // PairCameras uses.
    EXPECT_EQ(SubCameraPathOf(front), dir / "2024_0131_083015_0001R.MP4");
    // The rear file is no main camera while the front one is there.
    EXPECT_EQ(SubCameraPathOf(dir / "2024_0131_083015_0001R.MP4"), "");

    const std::string blackvue = dir / "20240131_083015_EF.mp4";
    WriteMovie(blackvue);
    WriteMovie(dir / "20240131_083015_ER.mp4");
    // Same time, but its key ends in N rather than E, so it belongs to another recording and is
    // not chosen.
    WriteMovie(dir / "20240131_083015_NR.mp4");  // another recording's rear camera
    EXPECT_EQ(SubCameraPathOf(blackvue), dir / "20240131_083015_ER.mp4");

    // The recorder's partner rule holds whether the partner exists or not.
    EXPECT_EQ(SubCameraPathOf("/b/Main/A___-240131-083015-000123M.MOV"),
              "/b/Sub_/A___-240131-083015-000123S.MOV");
    // GPMF and unrecognised names have no sub camera.
    EXPECT_EQ(SubCameraPathOf(dir / "GX010042.MP4"), "");
    EXPECT_EQ(SubCameraPathOf(dir / "holiday.mp4"), "");
}

// The camera clock has no zone: seconds count from 1970-01-01 as if the wall time were UTC, so
// 2024-02-29 23:59:59 gives 1709251199, one second before 2024-03-01 00:00 at 1709251200;
// dayOfWeek counts Sunday as 0, so a Thursday, including 1970-01-01 at second 0, is 4.
TEST(RecorderFamilyTimes, CameraClockSecondsRoundTrip) {
    const SystemTime t = ParseFamilyName("/2024_0229_235959_0001F.MP4")->start;
    EXPECT_EQ(t.dayOfWeek, 4);  // a Thursday
    EXPECT_EQ(CameraClockSeconds(t), 1709251199);
    EXPECT_EQ(CameraClockFromSeconds(1709251199), t);
    EXPECT_EQ(CameraClockSeconds(CameraClockFromSeconds(0)), 0);
    EXPECT_EQ(CameraClockFromSeconds(0).dayOfWeek, 4);
}

// A movie's boxes: "ftyp", a media box and "moov" holding a movie header.
std::string Box(const char* type, const std::string& payload) {
    // The big-endian size counts the 8 header bytes, so an empty payload gives 8; type must have
    // four characters, since std::string(type, 4) reads exactly four.
    const uint32_t size = static_cast<uint32_t>(8 + payload.size());
    std::string out = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                       static_cast<char>(size >> 8), static_cast<char>(size)};
    return out + std::string(type, 4) + payload;
}

// Writes the low bytes of v, most significant first, and drops higher bits: Be(0x0102, 4) gives 00
// 00 01 02.
std::string Be(uint64_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>(v >> (8 * i));
    return out;
}

// Version 1 widens creation, modification and duration to 8 bytes, version 0 keeps 4; the version
// sits in the top byte of the version-and-flags word, creation is written for both creation and
// modification time, and 80 zero bytes fill the rest of the header.
std::string MovieHeader(int version, uint64_t creation, uint32_t timescale, uint64_t duration) {
    const int w = version == 1 ? 8 : 4;
    return Box("mvhd", Be(static_cast<uint64_t>(version) << 24, 4) + Be(creation, w) +
                           Be(creation, w) + Be(timescale, 4) + Be(duration, w) +
                           std::string(80, '\0'));
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes when the statement ends, so the file is complete before it is
    // read.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(RecorderFamilyTimes, MovieHeadGivesLengthAndCreationTime) {
    TempFolder dir;
    const std::string ftyp = Box("ftyp", "isom" + Be(0, 4) + "isom");
    // 2024-01-31 08:30:15 on the camera clock, in seconds since 1904.
    const uint64_t created = 1706689815ull + 2082844800ull;
    struct Case {
        const char* name;
        std::string bytes;
        bool movie;
        double seconds;
        std::optional<int64_t> creation;
    };
    // The 10,008-byte media box placed before moov makes the reader step over a box rather than
    // find moov first.
    const std::string mdat = Box("mdat", std::string(10000, 'x'));
    // Length is duration / timescale: 60500 / 1000 = 60.5 and 5400000 / 90000 = 60.0. A zero
    // creation gives no time; a moov cut to 20 bytes or an mdat claiming 2^30 bytes past the file
    // end still counts as a movie, with length 0; a file whose first box is not ftyp, or an empty
    // file, is no movie.
    const Case cases[] = {
        {"moov-last.mp4",
         ftyp + mdat + Box("moov", Box("udta", "abc") + MovieHeader(0, created, 1000, 60500)), true,
         60.5, 1706689815},
        {"moov-first.mp4", ftyp + Box("moov", MovieHeader(1, created, 90000, 5400000)) + mdat, true,
         60.0, 1706689815},
        {"no-creation.mp4", ftyp + Box("moov", MovieHeader(0, 0, 600, 1200)), true, 2.0,
         std::nullopt},
        {"moov-cut.mp4", ftyp + mdat + Box("moov", MovieHeader(0, created, 1000, 5)).substr(0, 20),
         true, 0.0, std::nullopt},
        {"size-past-end.mp4", ftyp + Be(1u << 30, 4) + "mdat" + "xxxx", true, 0.0, std::nullopt},
        {"not-a-movie.mp4", std::string("\0\0\0\x10wide", 8) + ftyp, false, 0.0, std::nullopt},
        {"empty.mp4", "", false, 0.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.name, c.bytes);
        const std::optional<MovieHead> head = ReadMovieHead(dir / c.name);
        ASSERT_EQ(head.has_value(), c.movie);
        if (!head) continue;
        // size is the file's whole byte count, not the movie length.
        EXPECT_EQ(head->size, c.bytes.size());
        EXPECT_DOUBLE_EQ(head->durationSeconds, c.seconds);
        EXPECT_EQ(head->creationSeconds, c.creation);
    }
    // The start of a family whose names carry no time is the movie's creation time.
    WriteBytes(dir / "GX010001.MP4", cases[0].bytes);
    const FamilyName gx = *ParseFamilyName(dir / "GX010001.MP4");
    EXPECT_EQ(FormatSystemTime(RecordingStartOf(gx, dir / "GX010001.MP4")), "2024-01-31 08:30:15");
    // A missing path and a folder both give no head.
    EXPECT_FALSE(ReadMovieHead(dir / "missing.mp4"));
    EXPECT_FALSE(ReadMovieHead(dir.str()));
}

}  // namespace
}  // namespace quorva
