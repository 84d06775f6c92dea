// Each family's file, written from its published layout, read by our telemetry readers and
// by the independent tools: ExifTool for the movies' boxes and tracks, GPSBabel for the NMEA
// and GPX logs. Positions agree within 1e-6 degrees, speeds within 0.1 km/h, times to the
// millisecond and G values exactly (in the units each tool gives them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "container/telemetry/telemetry.h"
#include "peer_movies.h"
#include "telemetry_oracles.h"
#include "telemetry_read_bytes.h"
#include "telemetry_temp_dir.h"
#include "telemetry_writers.h"

namespace quorva::telemetry::test {
namespace {

// Standard gravity in m/s²; formats whose accelerations ExifTool gives in m/s² divide by it, so
// 9.80665 becomes 1 g.
constexpr double kGravity = 9.80665;

using Writer = std::function<bool(const std::string& movie, const Drive& drive)>;

// How ExifTool's readings of a format turn into ours.
struct ExifUnits {
    // FromExifTool multiplies each GPSSpeed value by this, except when speedFromVelocity is set;
    // then it uses 3.6 instead.
    double speedToKmh = 1.0;         // GPSSpeed in km/h (NMEA, Novatek) or m/s (GPMF)
    bool speedFromVelocity = false;  // camm type 6: from GPSVelocityEast/North
    double gToOurs = 1.0;            // our g = ExifTool's value x this
    // Subtracted from every parsed GPSDateTime before comparing, so an ExifTool time of 18 s past
    // a moment matches our UTC of that moment.
    double utcLate = 0.0;            // ExifTool's GPS time runs this many seconds ahead of UTC
    bool timePerPayload = false;     // one GPSDateTime for several fixes (GPMF)
    // When false, no oracle fix gets a UTC time, and the UTC comparison is skipped for that
    // format.
    bool hasTimes = true;            // the format carries GPS times
    // When false, fixes and G values get no time from SampleTime, so time checks for them are
    // skipped; a TimeCode tag still timestamps G values.
    bool sampleTimes = true;         // fixes and G values carry the track's times
    // ExifTool leaves out the G value of a block without a fix (we keep it: the sensor
    // measures without the GPS).
    bool gOnlyWithFix = false;
};

// kExifTool reads the movie, or its twin; the two GPSBabel oracles read the log written beside the
// movie, with the movie's extension replaced by .nmea or .gpx.
enum class Oracle { kExifTool, kGpsBabelNmea, kGpsBabelGpx };

// One parameterised case: which source the probe must report, the drive to synthesise, how to
// write it, which oracle checks it and how that oracle's units map to ours.
struct FormatCase {
    const char* name;
    TelemetrySource source;
    DriveRecipe recipe;
    Writer write;
    // A twin is written from the same Drive into a second clip, so the oracle's values must equal
    // what our reader takes from the first file.
    Writer twin;  // the file the oracle reads, when it cannot read this one; null: the same
    Oracle oracle = Oracle::kExifTool;
    ExifUnits units;
};

// Lets gtest print a failing parameter by its case name.
std::ostream& operator<<(std::ostream& o, const FormatCase& c) {
    return o << c.name;
}

DriveRecipe Recipe(double seconds, double fixHz, double gHz, double lat, double lon,
                   int invalidFix) {
    DriveRecipe r;
    r.seconds = seconds;
    r.fixHz = fixHz;
    r.gHz = gHz;
    r.lat = lat;
    r.lon = lon;
    r.invalidFix = invalidFix;
    return r;
}

// Each factory returns a closure that captures its options by value, so the static case table can
// store it as a Writer.
Writer Novatek(NovatekLayout layout, bool listed) {
    return [=](const std::string& m, const Drive& d) { return AddNovatek(m, d, layout, listed); };
}
Writer BlackVue(bool boxes, bool sidecars) {
    return [=](const std::string& m, const Drive& d) { return AddBlackVue(m, d, boxes, sidecars); };
}
Writer Gpmf(bool gps9) {
    return [=](const std::string& m, const Drive& d) { return AddGpmf(m, d, gps9); };
}
Writer Camm(bool type6) {
    return [=](const std::string& m, const Drive& d) { return AddCamm(m, d, type6); };
}
Writer TextTrack(bool tx3g) {
    return [=](const std::string& m, const Drive& d) { return AddNmeaTextTrack(m, d, tx3g); };
}
Writer Beside(const char* extension, std::string (*text)(const Drive&)) {
    return [=](const std::string& m, const Drive& d) {
        return WriteFile(m.substr(0, m.rfind('.')) + extension, text(d));
    };
}

ExifUnits NmeaUnits() {
    return ExifUnits{};
}
ExifUnits NovatekUnits() {
    ExifUnits u;
    u.sampleTimes = false;  // one block a second, in the list's order
    u.gOnlyWithFix = true;
    return u;
}
ExifUnits BlackVueUnits() {
    ExifUnits u;
    u.gToOurs = 10.0 / 128.0;  // ExifTool gives the counts / 10; 128 counts are 1 g
    return u;
}
ExifUnits GpmfUnits() {
    ExifUnits u;
    // GPMF speeds are in m/s: 10 m/s becomes 36 km/h.
    u.speedToKmh = 3.6;
    u.gToOurs = 1.0 / kGravity;
    // Only fix 0 of each payload gets a UTC time from ExifTool; see FromExifTool.
    u.timePerPayload = true;
    return u;
}
ExifUnits CammUnits(bool type6) {
    ExifUnits u;
    u.speedFromVelocity = type6;
    u.gToOurs = 1.0 / kGravity;
    u.utcLate = 18.0;  // ExifTool counts GPS seconds without the leap seconds since 1980
    // Only type 6 carries GPS times; the position-only type leaves UTC unchecked.
    u.hasTimes = type6;
    return u;
}

// Built once on first call; ValuesIn copies the cases. Three rows use a twin in the plain layout
// because the oracle is compared on that layout instead.
const std::vector<FormatCase>& Cases() {
    static const std::vector<FormatCase> cases = {
        {"novatek_time_at_48_listed", TelemetrySource::kNovatek,
         Recipe(8, 1, 1, 35.681236, 139.767125, 2), Novatek(NovatekLayout::kTimeAt48, true),
         nullptr, Oracle::kExifTool, NovatekUnits()},
        {"novatek_time_at_16_with_g_south_west", TelemetrySource::kNovatek,
         Recipe(8, 1, 1, -33.447487, -70.673676, 3), Novatek(NovatekLayout::kTimeAt16, true),
         nullptr, Oracle::kExifTool, NovatekUnits()},
        {"novatek_found_in_media_data", TelemetrySource::kNovatek,
         Recipe(8, 1, 0, 51.507351, -0.127758, 4), Novatek(NovatekLayout::kTimeAt48, false),
         nullptr, Oracle::kExifTool, NovatekUnits()},
        {"blackvue_boxes", TelemetrySource::kBlackVue, Recipe(6, 1, 10, 37.566535, 126.977969, 2),
         BlackVue(true, false), nullptr, Oracle::kExifTool, BlackVueUnits()},
        {"blackvue_sidecars", TelemetrySource::kBlackVue,
         Recipe(6, 1, 10, -37.813628, 144.963058, 1), BlackVue(false, true), BlackVue(true, false),
         Oracle::kExifTool, BlackVueUnits()},
        {"gpmf_gps5", TelemetrySource::kGpmf, Recipe(4, 10, 50, 47.376887, 8.541694, -1),
         Gpmf(false), nullptr, Oracle::kExifTool, GpmfUnits()},
        {"gpmf_gps9", TelemetrySource::kGpmf, Recipe(4, 10, 50, 40.712776, -74.005974, -1),
         Gpmf(true), Gpmf(false), Oracle::kExifTool, GpmfUnits()},
        {"camm_full_fix", TelemetrySource::kCamm, Recipe(5, 1, 10, 48.856613, 2.352222, 2),
         Camm(true), nullptr, Oracle::kExifTool, CammUnits(true)},
        {"camm_position", TelemetrySource::kCamm, Recipe(5, 2, 5, -22.906847, -43.172897, -1),
         Camm(false), nullptr, Oracle::kExifTool, CammUnits(false)},
        {"nmea_text_track", TelemetrySource::kNmeaTrack, Recipe(6, 1, 0, 59.329323, 18.068581, 3),
         TextTrack(false), nullptr, Oracle::kExifTool, NmeaUnits()},
        {"nmea_tx3g_track", TelemetrySource::kNmeaTrack, Recipe(6, 1, 0, 55.755825, 37.617298, -1),
         TextTrack(true), TextTrack(false), Oracle::kExifTool, NmeaUnits()},
        {"nmea_log_beside", TelemetrySource::kSidecar, Recipe(8, 1, 0, 34.052235, -118.243683, 5),
         Beside(".nmea", NmeaLog), nullptr, Oracle::kGpsBabelNmea, NmeaUnits()},
        {"gpx_beside", TelemetrySource::kSidecar, Recipe(8, 1, 0, -1.292066, 36.821945, -1),
         Beside(".gpx", GpxTrack), nullptr, Oracle::kGpsBabelGpx, NmeaUnits()},
    };
    return cases;
}

// NaN in speedKmh, utc or t means the oracle gave no such value, and the test skips that
// comparison; lat and lon are always set by aggregate initialisation.
struct OracleFix {
    double lat, lon;
    double speedKmh = NAN;
    double utc = NAN;
    double t = NAN;
};
struct OracleG {
    double t = NAN;
    double x, y, z;
};

// Flattens ExifTool's documents, one per sample or block, into fix and G lists in document order,
// then in order within each document. This is the order our valid fixes and G values are compared
// against.
void FromExifTool(const std::vector<ExifDoc>& docs, const ExifUnits& u,
                  std::vector<OracleFix>& fixes, std::vector<OracleG>& gs) {
    for (const ExifDoc& d : docs) {
        const double sampleTime = d.Has("SampleTime") ? d.Numbers("SampleTime").front() : NAN;
        const double duration = d.Has("SampleDuration") ? d.Numbers("SampleDuration").front() : NAN;
        // A measure mode of 0 drops the block's positions, matching our list of valid fixes only.
        // Its G values are still read below.
        const bool noFix = d.Has("GPSMeasureMode") && d.Numbers("GPSMeasureMode").front() == 0;
        const std::vector<double> lats = d.Numbers("GPSLatitude"), lons = d.Numbers("GPSLongitude");
        // Positions count only when latitudes and longitudes pair up one to one.
        if (!noFix && !lats.empty() && lats.size() == lons.size()) {
            std::vector<double> speeds = d.Numbers("GPSSpeed");
            // Camm type 6 has velocity components in m/s: east 3 and north 4 give 5 m/s, or 18
            // km/h after the 3.6 scale below.
            if (u.speedFromVelocity) {
                const std::vector<double> e = d.Numbers("GPSVelocityEast"),
                                          n = d.Numbers("GPSVelocityNorth");
                speeds.clear();
                for (size_t i = 0; i < e.size() && i < n.size(); ++i)
                    speeds.push_back(std::hypot(e[i], n[i]));
            }
            const std::vector<std::string> times =
                d.Has("GPSDateTime") ? d.tags.at("GPSDateTime") : std::vector<std::string>{};
            for (size_t i = 0; i < lats.size(); ++i) {
                OracleFix f{lats[i], lons[i]};
                const double scale = u.speedFromVelocity ? 3.6 : u.speedToKmh;
                if (i < speeds.size()) f.speedKmh = speeds[i] * scale;
                // Times are either one per fix, or one per document that goes to fix 0 only. For
                // example, a GPMF payload with 10 fixes and one GPSDateTime leaves fixes 1 to 9
                // without UTC.
                if (u.hasTimes && (times.size() == lats.size() || (i == 0 && !times.empty())))
                    f.utc = ExifTime(times[times.size() == lats.size() ? i : 0]) - u.utcLate;
                // Fixes are spread evenly over the sample: SampleTime 2.0, duration 1.0 and 10
                // fixes put fix 3 at 2.3 s.
                if (u.sampleTimes && std::isfinite(sampleTime))
                    f.t = sampleTime + (std::isfinite(duration) ? duration * i / lats.size() : 0);
                fixes.push_back(f);
            }
        }
        // Values are read as x, y, z triples; any values beyond the last full triple are ignored.
        for (const char* tag : {"Accelerometer", "Acceleration"}) {
            const std::vector<double> v = d.Numbers(tag);
            const size_t n = v.size() / 3;
            for (size_t i = 0; i < n; ++i) {
                OracleG g{NAN, v[3 * i] * u.gToOurs, v[3 * i + 1] * u.gToOurs,
                          v[3 * i + 2] * u.gToOurs};
                // A TimeCode takes precedence and gives every G value of the document the same
                // time.
                if (d.Has("TimeCode"))
                    g.t = d.Numbers("TimeCode").front();
                else if (u.sampleTimes && std::isfinite(sampleTime))
                    g.t = sampleTime + (std::isfinite(duration) ? duration * i / n : 0);
                gs.push_back(g);
            }
        }
    }
}

class TelemetryFormats : public ::testing::TestWithParam<FormatCase> {
  protected:
    // Skips every case if any of the three tools is absent, even one the case does not use.
    void SetUp() override {
        for (const char* tool : {"ffmpeg", "exiftool", "gpsbabel"})
            if (!peers::HaveTool(tool))
                GTEST_SKIP() << tool << " is missing (scripts/setup.sh installs it)";
    }
    TempDir dir_;
};

TEST_P(TelemetryFormats, AgreeWithTheIndependentReader) {
    const FormatCase& c = GetParam();
    const Drive drive = MakeDrive(c.recipe);
    std::string error;
    const std::string movie = dir_ / (std::string(c.name) + ".mp4");
    ASSERT_TRUE(MakeClip(movie, c.recipe.seconds, &error)) << error;
    ASSERT_TRUE(c.write(movie, drive));
    // The scan's look reads the movie's head and box headers only.
    const uint64_t before = BytesRead();
    EXPECT_EQ(ProbeTelemetrySource(movie), c.source);
    // The probe may read less than 72 KiB (73728 bytes) in total.
    EXPECT_LT(BytesRead() - before, 72u << 10);

    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(t->source, c.source);
    // Only fixes with a lock are compared, since each oracle path drops fixes without a position.
    std::vector<const TelemetryFix*> ours;
    for (const TelemetryFix& f : t->gps)
        if (f.valid) ours.push_back(&f);

    std::vector<OracleFix> fixes;
    std::vector<OracleG> gs;
    if (c.oracle == Oracle::kExifTool) {
        std::string oracleFile = movie;
        if (c.twin) {
            oracleFile = dir_ / (std::string(c.name) + "_twin.mp4");
            ASSERT_TRUE(MakeClip(oracleFile, c.recipe.seconds, &error)) << error;
            ASSERT_TRUE(c.twin(oracleFile, drive));
        }
        std::vector<ExifDoc> docs;
        ASSERT_TRUE(ReadWithExifTool(oracleFile, docs, &error)) << error;
        FromExifTool(docs, c.units, fixes, gs);
    } else {
        const bool gpx = c.oracle == Oracle::kGpsBabelGpx;
        const std::string log = movie.substr(0, movie.rfind('.')) + (gpx ? ".gpx" : ".nmea");
        std::vector<BabelPoint> points;
        ASSERT_TRUE(ReadWithGpsBabel(log, gpx ? "gpx" : "nmea", points, &error)) << error;
        for (const BabelPoint& p : points) {
            OracleFix f{p.lat, p.lon};
            if (p.speedMps >= 0) f.speedKmh = p.speedMps * 3.6;
            if (p.utc >= 0) f.utc = p.utc;
            fixes.push_back(f);
        }
    }

    // The oracle reads something: otherwise the writer does not follow the layout.
    ASSERT_FALSE(fixes.empty()) << "the independent reader finds no position in " << c.name;
    // Equal counts make the index-by-index pairing below meaningful.
    ASSERT_EQ(ours.size(), fixes.size());
    // GPSBabel gives six decimals.
    const double place = c.oracle == Oracle::kExifTool ? 1e-6 : 1e-6 + 5e-7;
    for (size_t i = 0; i < fixes.size(); ++i) {
        SCOPED_TRACE("fix " + std::to_string(i));
        EXPECT_NEAR(ours[i]->lat, fixes[i].lat, place);
        EXPECT_NEAR(ours[i]->lon, fixes[i].lon, place);
        if (std::isfinite(fixes[i].speedKmh)) {
            EXPECT_NEAR(ours[i]->speedKmh, fixes[i].speedKmh, 0.1);
        }
        if (std::isfinite(fixes[i].utc)) {
            // 0.0005 s is half a millisecond, so times must round to the same millisecond.
            EXPECT_NEAR(ours[i]->utc, fixes[i].utc, 0.0005);
        }
        if (std::isfinite(fixes[i].t)) {
            EXPECT_NEAR(ours[i]->t, fixes[i].t, 0.0005);
        }
    }
    std::vector<const TelemetryG*> ourG;
    // Where ExifTool drops G values of blocks without a fix, we keep only our G values whose time
    // matches a valid fix within 1e-9 s. In the Novatek case with fix 3 invalid, the G value at
    // that time is left out.
    for (const TelemetryG& g : t->g) {
        const bool withFix = std::any_of(t->gps.begin(), t->gps.end(), [&](const TelemetryFix& f) {
            return f.valid && std::fabs(f.t - g.t) < 1e-9;
        });
        if (withFix || !c.units.gOnlyWithFix) ourG.push_back(&g);
    }
    ASSERT_EQ(ourG.size(), gs.size());
    for (size_t i = 0; i < gs.size(); ++i) {
        SCOPED_TRACE("g " + std::to_string(i));
        EXPECT_NEAR(ourG[i]->x, gs[i].x, 1e-6);
        EXPECT_NEAR(ourG[i]->y, gs[i].y, 1e-6);
        EXPECT_NEAR(ourG[i]->z, gs[i].z, 1e-6);
        if (std::isfinite(gs[i].t)) {
            EXPECT_NEAR(ourG[i]->t, gs[i].t, 0.0005);
        }
    }

    // And the camera's own values, within what the format keeps of them.
    std::vector<const TruthFix*> truth;
    // The drive's own valid fixes, compared to ours with a looser 2e-5 degrees, since the format
    // may keep fewer digits. Our UTC is checked only where the format gave one, but t is always
    // checked.
    for (const TruthFix& f : drive.fixes)
        if (f.valid) truth.push_back(&f);
    ASSERT_EQ(ours.size(), truth.size());
    for (size_t i = 0; i < truth.size(); ++i) {
        EXPECT_NEAR(ours[i]->lat, truth[i]->lat, 2e-5);
        EXPECT_NEAR(ours[i]->lon, truth[i]->lon, 2e-5);
        if (std::isfinite(ours[i]->utc)) {
            EXPECT_NEAR(ours[i]->utc, truth[i]->utc, 0.0005);
        }
        EXPECT_NEAR(ours[i]->t, truth[i]->t, 0.0005);
    }
}

// Each case's name becomes the test's suffix, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Families, TelemetryFormats, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorva::telemetry::test
