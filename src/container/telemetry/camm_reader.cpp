/*
 * Turns the samples of a "camm" track into G readings and fixes. ReadCammTelemetry lists the
 * samples, and ParseCammSample steps through each sample's records by a size table keyed by type.
 * It converts acceleration to g, velocity to speed and heading, and GPS time to UTC through
 * UtcFromGpsSeconds. All records of a sample share its start time.
 */
#include "container/telemetry/camm_reader.h"

#include <vector>

#include "container/telemetry/byte_fields.h"
#include "container/telemetry/nmea_text.h"

namespace quorva::telemetry {

namespace {

constexpr double kStandardGravity = 9.80665;
constexpr double kMpsToKmh = 3.6;
constexpr double kGpsEpoch = 315964800.0;  // 1980-01-06 in seconds since 1970
constexpr double kPi = 3.14159265358979323846;
constexpr size_t kMaxSamples = 1u << 22;

// Sizes of the records, header included, by type 0..7.
constexpr size_t kRecordSize[] = {16, 12, 16, 16, 16, 28, 60, 16};

// GPS time minus UTC from each date on (seconds since 1970 of the UTC date).
struct LeapStep {
    double from;
    int seconds;
};
constexpr LeapStep kLeaps[] = {
    {362793600, 1},   {394329600, 2},   {425865600, 3},   {489024000, 4},   {567993600, 5},
    {631152000, 6},   {662688000, 7},   {709948800, 8},   {741484800, 9},   {773020800, 10},
    {820454400, 11},  {867715200, 12},  {915148800, 13},  {1136073600, 14}, {1230768000, 15},
    {1341100800, 16}, {1435708800, 17}, {1483228800, 18},
};

}  // namespace

double UtcFromGpsSeconds(double gpsSeconds) {
    const double t = kGpsEpoch + gpsSeconds;
    int leap = 0;
    for (const LeapStep& s : kLeaps)
        if (t - s.seconds >= s.from) leap = s.seconds;
    return t - leap;
}

void ParseCammSample(const uint8_t* data, size_t size, double t, double createdUnix, Telemetry& out,
                     ReaderReport& report, uint64_t offset) {
    size_t at = 0;
    while (at + 4 <= size) {
        const uint16_t type = ReadLe16(data + at + 2);
        // An unknown type has no known size, so the rest of the sample cannot be stepped over and
        // is dropped.
        if (type >= sizeof kRecordSize / sizeof kRecordSize[0]) {
            report.Damage("camm record of an unknown type", offset + at);
            return;
        }
        const size_t n = kRecordSize[type];
        if (at + n > size) {
            report.Damage("camm record cut short", offset + at);
            return;
        }
        const uint8_t* r = data + at;
        if (type == 3) {
            TelemetryG g;
            g.t = t;
            // 9.80665 m/s^2 gives 1.0 g.
            g.x = ReadLeFloat(r + 4) / kStandardGravity;
            g.y = ReadLeFloat(r + 8) / kStandardGravity;
            g.z = ReadLeFloat(r + 12) / kStandardGravity;
            if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))
                out.g.push_back(g);
            else
                report.Damage("camm acceleration not a number", offset + at);
        } else if (type == 5 || type == 6) {
            TelemetryFix f;
            f.t = t;
            bool fix = true;
            if (type == 5) {
                f.lat = ReadLeDouble(r + 4);
                f.lon = ReadLeDouble(r + 12);
            } else {
                const double gps = ReadLeDouble(r + 4);
                if (std::isfinite(gps) && gps > 0 && gps < 1e10) {
                    // Kept unless the raw value, taken as seconds since 1970, lies closer to the
                    // creation time.
                    double utc = UtcFromGpsSeconds(gps);
                    // Some writers count from 1970: the movie's creation time tells.
                    if (std::isfinite(createdUnix) &&
                        std::fabs(gps - createdUnix) < std::fabs(utc - createdUnix))
                        utc = gps;
                    f.utc = std::round(utc * 1000.0) / 1000.0;
                }
                // A fix type below 2 means no fix; such a record is not reported as damage.
                fix = ReadLe32(r + 12) >= 2;
                f.lat = ReadLeDouble(r + 16);
                f.lon = ReadLeDouble(r + 24);
                const double east = ReadLeFloat(r + 44), north = ReadLeFloat(r + 48);
                if (std::isfinite(east) && std::isfinite(north)) {
                    // East 3 and north 4 m/s give 5 m/s, 18 km/h. atan2(east, north) turns
                    // clockwise from north: east 1, north 0 gives 90; east -1 gives -90, moved to
                    // 270. A standstill leaves the heading unset.
                    f.speedKmh = std::hypot(east, north) * kMpsToKmh;
                    if (east != 0 || north != 0) {
                        double h = std::atan2(east, north) * 180.0 / kPi;
                        if (h < 0) h += 360.0;
                        f.heading = h;
                    }
                }
            }
            f.valid = fix && PositionInRange(f.lat, f.lon);
            if (!f.valid) {
                if (!PositionInRange(f.lat, f.lon))
                    report.Damage("camm position out of range", offset + at);
                // The record is still kept, with its time but without a position.
                f.lat = f.lon = NAN;
            }
            out.gps.push_back(f);
        }
        at += n;
    }
}

bool ReadCammTelemetry(const FileReader& file, const TrackInfo& track, double createdUnix,
                       Telemetry& out, ReaderReport& report) {
    out = Telemetry{};
    out.source = TelemetrySource::kCamm;
    std::vector<TrackSample> samples;
    std::string why;
    // At most 4194304 samples are listed; a failure is reported at the sample table.
    if (!ReadTrackSamples(file, track, kMaxSamples, samples, &why)) {
        report.Damage("camm track: " + why, track.stbl.start);
        return false;
    }
    // A sample holds a few records, most often one reading.
    out.g.reserve(std::min<size_t>(samples.size(), 1u << 16));
    ForEachSampleData(
        file, samples, 4096,
        [&](const TrackSample& s, const uint8_t* data) {
            ParseCammSample(data, s.size, s.start, createdUnix, out, report, s.offset);
        },
        [&](const char* why, uint64_t at) { report.Damage(std::string("camm ") + why, at); });
    return !out.gps.empty() || !out.g.empty();
}

}  // namespace quorva::telemetry
