// Damaged telemetry, per reader: blocks past the end of the file, counts that lie, NaN and
// out-of-range coordinates, broken NMEA checksums, records out of order and sidecars of 1 GB.
// The readers keep what is sound, skip what is damaged and read no more than they need.
#include <gtest/gtest.h>

#include <unistd.h>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "container/telemetry/camm_reader.h"
#include "container/telemetry/gpmf_reader.h"
#include "container/telemetry/nmea_text.h"
#include "container/telemetry/novatek_gps.h"
#include "container/telemetry/telemetry.h"
#include "peer_movies.h"
#include "telemetry_oracles.h"
#include "telemetry_read_bytes.h"
#include "telemetry_temp_dir.h"
#include "telemetry_writers.h"

namespace quorva::telemetry::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Returns every offset of `needle`, overlapping matches included. The loop condition compares i +
// size with b.size(), so it never underflows when the needle is longer than b.
std::vector<size_t> FindAll(const Bytes& b, const std::string& needle) {
    std::vector<size_t> at;
    for (size_t i = 0; i + needle.size() <= b.size(); ++i)
        if (std::memcmp(b.data() + i, needle.data(), needle.size()) == 0) at.push_back(i);
    return at;
}

// Writes v big-endian; at + 4 must lie within b.
void PutBe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}
// Writes the float's IEEE bits little-endian; at + 4 must lie within b.
void PutLeFloat(Bytes& b, size_t at, float f) {
    const uint32_t v = std::bit_cast<uint32_t>(f);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Fixes without a valid flag stay in `gps` but are not counted.
size_t ValidFixes(const Telemetry& t) {
    size_t n = 0;
    for (const TelemetryFix& f : t.gps)
        n += f.valid ? 1 : 0;
    return n;
}

// A file of size bytes holding nothing (a hole).
void Sparse(const std::string& path, uint64_t size) {
    { std::ofstream(path, std::ios::binary | std::ios::trunc); }
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

// Skips every test when ffmpeg is not found. Clips last 6 s by default, and the default drive has
// 1 fix and 10 G samples per second, so 6 fixes.
class TelemetryDamage : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!peers::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
    }
    std::string Clip(const std::string& name, double seconds = 6) {
        const std::string path = dir_ / name;
        std::string error;
        EXPECT_TRUE(MakeClip(path, seconds, &error)) << error;
        return path;
    }
    Drive MakeTestDrive(double seconds = 6, double fixHz = 1, double gHz = 10) {
        DriveRecipe r;
        r.seconds = seconds;
        r.fixHz = fixHz;
        r.gHz = gHz;
        return MakeDrive(r);
    }
    TempDir dir_;
};

// Novatek: the list's entries and the blocks themselves.
TEST_F(TelemetryDamage, NovatekKeepsTheSoundBlocks) {
    const Drive drive = MakeTestDrive();
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        size_t validFixes;
    };
    // Each case damages one place in a freshly written movie. Damaging the last list entry, or one
    // freeGPS block, costs exactly one of the 6 fixes. A count larger than the list costs nothing,
    // because all 6 real entries are still read.
    const std::vector<Case> cases = {
        {"entry past the end of the file",
         [](Bytes& b) { PutBe32(b, FindAll(b, "gps ").back() + 12, 0x7fffff00); }, 5},
        {"entry of a size running past the end",
         [](Bytes& b) { PutBe32(b, FindAll(b, "gps ").back() + 16, 0x7fffff00); }, 5},
        {"count larger than the list",
         [](Bytes& b) { PutBe32(b, FindAll(b, "gps ").back() + 8, 0xffffffff); }, 6},
        {"NaN latitude", [](Bytes& b) { PutLeFloat(b, FindAll(b, "freeGPS ")[1] - 4 + 76, NAN); },
         5},
        {"latitude of 95 degrees",
         [](Bytes& b) { PutLeFloat(b, FindAll(b, "freeGPS ")[2] - 4 + 76, 9500.0f); }, 5},
        {"month 13", [](Bytes& b) { b[FindAll(b, "freeGPS ")[3] - 4 + 64] = 13; }, 5},
        {"tag of another block", [](Bytes& b) { b[FindAll(b, "freeGPS ")[4]] = 'x'; }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = Clip("nv.mp4");
        ASSERT_TRUE(AddNovatek(movie, drive, NovatekLayout::kTimeAt48, true));
        Bytes b = ReadFile(movie);
        c.damage(b);
        ASSERT_TRUE(WriteFile(movie, b));
        std::string why;
        const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
        ASSERT_TRUE(t) << why;
        EXPECT_EQ(ValidFixes(*t), c.validFixes);
        // Any fix still marked valid must have an in-range position, so damaged coordinates are
        // never passed on as sound.
        for (const TelemetryFix& f : t->gps) {
            if (f.valid) {
                EXPECT_TRUE(PositionInRange(f.lat, f.lon));
            }
        }
    }
}

TEST_F(TelemetryDamage, NovatekSearchStopsAtABlockCutShort) {
    const Drive drive = MakeTestDrive();
    const std::string movie = Clip("cut.mp4");
    ASSERT_TRUE(AddNovatek(movie, drive, NovatekLayout::kTimeAt48, false));
    Bytes b = ReadFile(movie);
    // The file ends half way into the fourth block (and loses its movie box).
    b.resize(FindAll(b, "freeGPS ")[3] + 40);
    ASSERT_TRUE(WriteFile(movie, b));
    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
    ASSERT_TRUE(t) << why;
    // Three whole blocks come before the cut, and the fourth is cut 40 bytes after its tag, too
    // short to decode.
    EXPECT_EQ(t->gps.size(), 3u);
}

TEST_F(TelemetryDamage, NovatekBlocksOfOtherLayoutsAreRefused) {
    TruthFix fix;
    fix.utc = 1772368496.0;
    fix.lat = 35.0;
    fix.lon = 139.0;
    Bytes b = NovatekBlock(fix, nullptr, NovatekLayout::kTimeAt48);
    TelemetryFix out;
    std::optional<TelemetryG> g;
    EXPECT_TRUE(DecodeFreeGpsBlock(b.data(), b.size(), out, g));
    // The length alone decides this case. 91 bytes of a block that decodes in full are refused.
    EXPECT_FALSE(DecodeFreeGpsBlock(b.data(), 91, out, g));  // shorter than the record
    // A single changed byte at 72 makes the decoder refuse the block, even though everything else
    // is unchanged.
    b[72] = 'X';
    EXPECT_FALSE(DecodeFreeGpsBlock(b.data(), b.size(), out, g));
}

TEST_F(TelemetryDamage, BlackVueSkipsBrokenSentencesAndRecords) {
    const Drive drive = MakeTestDrive();
    const std::string movie = Clip("bv.mp4");
    ASSERT_TRUE(AddBlackVue(movie, drive, true, false));
    Bytes b = ReadFile(movie);
    // The second RMC's checksum no longer matches, and its GGA's is not hexadecimal: the
    // fix of that second is dropped.
    const size_t rmc = FindAll(b, "$GPRMC")[1];
    // Toggling the digit between 8 and 9 always changes it, so the stored checksum can no longer
    // match.
    b[rmc + 8] = b[rmc + 8] == '9' ? '8' : '9';
    const size_t gga = FindAll(b, "$GPGGA")[1];
    // Looks for the sentence's '*' within its first 120 bytes. The character after the '*' becomes
    // 'Z', which is not hexadecimal.
    const size_t star = std::string_view(reinterpret_cast<char*>(b.data() + gga), 120).find('*');
    b[gga + star + 1] = 'Z';
    // The fifth G record goes back in time.
    const size_t gf = FindAll(b, "3gf ").back() + 4;
    // Writes 0 into the fifth G record, which the reader drops, leaving one G sample fewer.
    PutBe32(b, gf + 4 * 10, 0);
    ASSERT_TRUE(WriteFile(movie, b));
    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(ValidFixes(*t), drive.fixes.size() - 1);
    EXPECT_EQ(t->g.size(), drive.g.size() - 1);
}

// The last "gps " box claims 0x7fffffff bytes. The reader returns no telemetry at all, with a
// reason, rather than a partial result.
TEST_F(TelemetryDamage, BlackVueBoxThatLiesAboutItsSize) {
    const Drive drive = MakeTestDrive();
    const std::string movie = Clip("bvsize.mp4");
    ASSERT_TRUE(AddBlackVue(movie, drive, true, false));
    Bytes b = ReadFile(movie);
    PutBe32(b, FindAll(b, "gps ").back() - 4, 0x7fffffff);
    ASSERT_TRUE(WriteFile(movie, b));
    std::string why;
    // The G records after it cannot be found either; nothing is made up.
    const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
    EXPECT_FALSE(t);
    EXPECT_FALSE(why.empty());
}

// Sidecars of 1 GB that hold nothing: the readers give up after a little.
TEST_F(TelemetryDamage, HugeEmptySidecarsAreNotReadThrough) {
    // Each sidecar shares the movie's base name. `extension + 1` drops the dot, so the movie for
    // ".gps" is "hugegps.mp4". The file is 1 GiB, and less than 8 MiB of it may be read before the
    // reader gives up with a reason.
    for (const char* extension : {".gps", ".3gf", ".nmea", ".gpx"}) {
        SCOPED_TRACE(extension);
        const std::string movie = Clip(std::string("huge") + (extension + 1) + ".mp4");
        const std::string side = movie.substr(0, movie.rfind('.')) + extension;
        Sparse(side, 1ull << 30);
        const uint64_t before = BytesRead();
        std::string why;
        EXPECT_FALSE(ReadTelemetry(movie, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_LT(BytesRead() - before, 8ull << 20);
    }
}

TEST_F(TelemetryDamage, LongLogBesideAShortMovieIsReadOnlyForTheMovie) {
    // Ten hours of fixes beside a six-second movie.
    const Drive drive = MakeTestDrive(36000, 1, 0);
    const std::string movie = Clip("long.mp4");
    const std::string log = NmeaLog(drive);
    ASSERT_TRUE(WriteFile(movie.substr(0, movie.rfind('.')) + ".nmea", log));
    const uint64_t before = BytesRead();
    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
    ASSERT_TRUE(t) << why;
    // Less than a tenth of the log is read. The last fix kept may lie at most 5 s past the movie's
    // 6 s.
    EXPECT_LT(BytesRead() - before, log.size() / 10);
    EXPECT_LE(t->gps.back().t, 6.0 + 5.0);
}

TEST_F(TelemetryDamage, NmeaLogAgreesWithGpsBabelOnBrokenSentences) {
    if (!peers::HaveTool("gpsbabel")) GTEST_SKIP() << "gpsbabel is missing";
    const Drive drive = MakeTestDrive(8, 1, 0);
    std::string log = NmeaLog(drive);
    // A checksum that does not match (the second second's RMC: its GGA still holds the
    // fix), a latitude of 91 degrees (the third second's RMC, alone, its checksum broken too),
    // a garbage line and a line of 10000 characters.
    const size_t second = log.find("$GPRMC", log.find("$GPRMC") + 1);
    log[second + 8] = log[second + 8] == '9' ? '8' : '9';
    // The nested finds locate the third $GPGGA. Erasing up to the next $GPRMC removes that GGA,
    // leaving its RMC alone.
    const size_t third = log.find("$GPGGA", log.find("$GPGGA", log.find("$GPGGA") + 1) + 1);
    log.erase(third, log.find("$GPRMC", third) - third);
    // In an RMC, ",A," is the status field, so the latitude begins right after it. Its first two
    // characters are the degrees, which are replaced by 91, and the sentence's checksum no longer
    // matches.
    const size_t comma = log.find(",A,", third) + 3;
    log.replace(comma, 2, "91");
    // A line with no sentence and a line of 10000 characters come first; neither may stop the
    // reader.
    log.insert(0, "garbage line without a sentence\r\n" + std::string(10000, 'x') + "\r\n");
    const std::string movie = Clip("broken.mp4", 8);
    const std::string path = movie.substr(0, movie.rfind('.')) + ".nmea";
    ASSERT_TRUE(WriteFile(path, log));
    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
    ASSERT_TRUE(t) << why;
    std::vector<BabelPoint> babel;
    std::string error;
    ASSERT_TRUE(ReadWithGpsBabel(path, "nmea", babel, &error)) << error;
    // GPSBabel keeps what we keep: every fix but the one whose only sentence was broken.
    std::vector<const TelemetryFix*> ours;
    for (const TelemetryFix& f : t->gps)
        if (f.valid) ours.push_back(&f);
    // The second second keeps its fix through its GGA, so only the third second's fix is lost.
    EXPECT_EQ(ours.size(), drive.fixes.size() - 1);
    std::vector<BabelPoint> babelInRange;
    // Points with |lat| above 90 are filtered out of gpsbabel's list before the lists are compared
    // in order, within 1.5e-6 degrees and 0.5 ms.
    for (const BabelPoint& p : babel)
        if (std::fabs(p.lat) <= 90) babelInRange.push_back(p);
    ASSERT_EQ(ours.size(), babelInRange.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_NEAR(ours[i]->lat, babelInRange[i].lat, 1.5e-6);
        EXPECT_NEAR(ours[i]->utc, babelInRange[i].utc, 0.0005);
    }
}

TEST_F(TelemetryDamage, GpxPointsWithoutAPositionAreLeftOut) {
    const Drive drive = MakeTestDrive(6, 1, 0);
    std::string gpx = GpxTrack(drive);
    // The first point's lat becomes NaN and the second's 95.5.
    const size_t first = gpx.find("lat=\"") + 5;
    gpx.replace(first, gpx.find('"', first) - first, "NaN");
    const size_t second = gpx.find("lat=\"", first) + 5;
    gpx.replace(second, gpx.find('"', second) - second, "95.5");
    // The last point is cut short.
    gpx = gpx.substr(0, gpx.rfind("<time>"));
    const std::string movie = Clip("gpx.mp4");
    ASSERT_TRUE(WriteFile(movie.substr(0, movie.rfind('.')) + ".gpx", gpx));
    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(ValidFixes(*t), drive.fixes.size() - 3);
}

// The payload covers 0 to 1 s of a drive with 2 fixes and 10 G samples per second. Each case sets
// one header byte or field and states what survives and whether the report explains it.
TEST_F(TelemetryDamage, GpmfItemsThatLie) {
    const Drive drive = MakeTestDrive(3, 2, 10);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        size_t gpsFixes, gValues;
        bool reported;  // the reader says what it skipped
    };
    // One payload of 2 fixes and 10 G values.
    const std::vector<Case> cases = {
        {"sound", [](Bytes&) {}, 2, 10, false},
        {"repeat larger than the payload",
         [](Bytes& b) {
             const size_t at = FindAll(b, "ACCL")[0];
             b[at + 6] = 0x7f;
         },
         2, 0, true},
        {"stream larger than the device",
         [](Bytes& b) {
             const size_t at = FindAll(b, "STRM")[0];
             b[at + 6] = 0x7f;
         },
         0, 0, true},
        {"scale of zero",
         [](Bytes& b) {
             const size_t at = FindAll(b, "SCAL")[0];
             std::memset(b.data() + at + 8, 0, 4);
         },
         0, 10, false},
        {"no fix",
         [](Bytes& b) {
             const size_t at = FindAll(b, "GPSF")[0];
             b[at + 11] = 0;
         },
         0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh payload for each case, so only one damage applies at a time.
        Bytes payload = GpmfPayload(drive, 0, 1, false);
        c.damage(payload);
        Telemetry t;
        ReaderReport report;
        ParseGpmfPayload(payload.data(), payload.size(), 0, 1, t, report);
        EXPECT_EQ(ValidFixes(t), c.gpsFixes);
        EXPECT_EQ(t.g.size(), c.gValues);
        EXPECT_EQ(!report.why.empty(), c.reported) << report.Text();
    }
}

TEST_F(TelemetryDamage, CammRecordsThatLie) {
    // Builds one record of type 6: the 4-byte header, then little-endian fields: the time as GPS
    // seconds in a double, the 4-byte integer 3, latitude and longitude as doubles, and seven
    // floats of 1.0.
    auto record6 = [](double lat) {
        Bytes b = {0, 0, 6, 0};
        auto le = [&](uint64_t v, int n) {
            for (int i = 0; i < n; ++i)
                b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        le(std::bit_cast<uint64_t>(GpsSecondsOfUtc(1772368496.0)), 8);
        le(3, 4);
        le(std::bit_cast<uint64_t>(lat), 8);
        le(std::bit_cast<uint64_t>(139.5), 8);
        for (int i = 0; i < 7; ++i)
            le(std::bit_cast<uint32_t>(1.0f), 4);
        return b;
    };
    struct Case {
        const char* name;
        Bytes sample;
        size_t valid, all;
    };
    Bytes two = record6(35.5);
    const Bytes again = record6(35.6);
    two.insert(two.end(), again.begin(), again.end());
    Bytes unknown = record6(35.5);
    // A record of type 9 follows the first. Reading stops there, keeping the first fix only.
    unknown.insert(unknown.end(), {0, 0, 9, 0, 1, 2, 3, 4});
    Bytes cut = record6(35.5);
    // One byte short, the only record is dropped whole.
    cut.resize(cut.size() - 1);
    const std::vector<Case> cases = {
        {"two records", two, 2, 2},
        {"then a type unknown", unknown, 1, 1},
        {"cut short", cut, 0, 0},
        {"NaN latitude", record6(NAN), 0, 1},
        {"latitude 120", record6(120.0), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Telemetry t;
        ReaderReport report;
        ParseCammSample(c.sample.data(), c.sample.size(), 0.5, NAN, t, report);
        EXPECT_EQ(ValidFixes(t), c.valid);
        EXPECT_EQ(t.gps.size(), c.all);
        // The report stays empty only for the two sound records; every other case must say what it
        // skipped.
        EXPECT_EQ(report.why.empty(), c.valid == c.all && std::string(c.name) == "two records");
        for (const TelemetryFix& f : t.gps) {
            // The UTC converted to GPS seconds and read back must agree within 1 ms.
            EXPECT_NEAR(f.utc, 1772368496.0, 1e-3);
        }
    }
}

TEST_F(TelemetryDamage, TrackSamplesOutsideTheFileAreSkipped) {
    const Drive drive = MakeTestDrive(4, 1, 0);
    const std::string movie = Clip("camm.mp4", 4);
    ASSERT_TRUE(AddCamm(movie, drive, true));
    Bytes b = ReadFile(movie);
    // The last track's chunk offset table: its third entry points past the end.
    const size_t stco = FindAll(b, "stco").back();
    // After the "stco" tag come 4 bytes of version and flags and 4 of entry count, so +4 +8 is the
    // first entry and + 4 * 2 moves to the third. That chunk's sample is dropped, costing one fix.
    PutBe32(b, stco + 4 + 8 + 4 * 2, 0x7ffffff0);
    ASSERT_TRUE(WriteFile(movie, b));
    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(ValidFixes(*t), drive.fixes.size() - 1);
}

// The reader holds a small movie's end in memory in one read; a movie whose boxes lie farther
// from its end (here a large "free" box after the movie box) is read box by box, with the
// same result.
TEST_F(TelemetryDamage, MovieReadsTheSameWithItsEndHeldOrNot) {
    const Drive drive = MakeTestDrive(4, 1, 10);
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> add;
    };
    const Case cases[] = {
        {"gpmf.mp4", [&](const std::string& m) { return AddGpmf(m, drive, false); }},
        {"camm.mp4", [&](const std::string& m) { return AddCamm(m, drive, true); }},
        {"novatek.mp4",
         [&](const std::string& m) { return AddNovatek(m, drive, NovatekLayout{}, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = Clip(c.name, 4);
        ASSERT_TRUE(c.add(movie));
        const std::optional<Telemetry> held = ReadTelemetry(movie, nullptr);
        ASSERT_TRUE(held);
        Bytes b = ReadFile(movie);
        // 300 KiB of padding, enough to move the movie's boxes away from the file's end.
        const size_t padding = 300u << 10;
        const size_t at = b.size();
        b.resize(at + padding, 0);
        // The padding becomes a box: a big-endian size covering the whole padding, the type
        // "free", and then zeros.
        PutBe32(b, at, static_cast<uint32_t>(padding));
        std::memcpy(b.data() + at + 4, "free", 4);
        ASSERT_TRUE(WriteFile(movie, b));
        const std::optional<Telemetry> walked = ReadTelemetry(movie, nullptr);
        ASSERT_TRUE(walked);
        ASSERT_EQ(walked->gps.size(), held->gps.size());
        ASSERT_EQ(walked->g.size(), held->g.size());
        // Both reads must find fixes and agree element by element, so an empty result on both
        // sides cannot pass.
        EXPECT_FALSE(held->gps.empty());
        for (size_t i = 0; i < held->gps.size(); ++i) {
            EXPECT_EQ(walked->gps[i].t, held->gps[i].t);
            EXPECT_EQ(walked->gps[i].lat, held->gps[i].lat);
            EXPECT_EQ(walked->gps[i].lon, held->gps[i].lon);
        }
        for (size_t i = 0; i < held->g.size(); ++i)
            EXPECT_EQ(walked->g[i].z, held->g[i].z);
    }
}

TEST(NmeaSentences, ChecksumsAndFieldsAreChecked) {
    struct Case {
        const char* line;
        bool ok;
        double lat;
    };
    // 3540.87416 is 35 degrees plus 40.87416 / 60 minutes, which gives 35.681236, and S makes it
    // negative. Checksums that differ or are cut to one digit are refused. Sentences without a
    // checksum are accepted, as the last case shows, so the hour 25 alone refuses the fifth. GSA
    // holds no position and is refused.
    const Case cases[] = {
        {"$GPRMC,123456.00,A,3540.87416,N,13946.02750,E,26.998,45.00,010326,,,A*65", true,
         35.681236},
        {"$GNRMC,123456.00,A,3540.87416,S,13946.02750,W,26.998,45.00,010326,,,A*74", true,
         -35.681236},
        {"$GPRMC,123456.00,A,3540.87416,N,13946.02750,E,26.998,45.00,010326,,,A*66", false, 0},
        {"$GPRMC,123456.00,A,3540.87416,N,13946.02750,E,26.998,45.00,010326,,,A*6", false, 0},
        {"$GPRMC,253456.00,A,3540.87416,N,13946.02750,E,26.998,45.00,010326,,,A", false, 0},
        {"$GPGGA,123456.00,3540.87416,N,13946.02750,E,1,08,0.9,35.0,M,39.0,M,,*51", true,
         35.681236},
        {"$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39", false, 0},
        {"$GPRMC,123456.00,A,nan,N,13946.02750,E,,,010326,,,A", true, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        NmeaSentence s;
        EXPECT_EQ(ParseNmeaSentence(c.line, s), c.ok);
        // The last case is accepted with a NaN latitude, yet it must report no fix.
        if (c.ok && std::isfinite(c.lat)) {
            EXPECT_NEAR(s.lat, c.lat, 1e-6);
            EXPECT_TRUE(s.fix);
        } else if (c.ok) {
            EXPECT_FALSE(s.fix);
        }
    }
}

}  // namespace
}  // namespace quorva::telemetry::test
