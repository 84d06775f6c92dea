// The GPS and G data that cameras of other makers carry in their movies or beside them, read
// into one form and turned into the drive-data samples that the map, the G-sensor graph, the
// info panel, the CSV list and the GPX export use.
//
// Each format has its own small reader in this folder; this header is the whole interface.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recordings/system_time.h"

namespace quorva {

class DriveDataStore;

enum class TelemetrySource { kNone, kNovatek, kBlackVue, kGpmf, kCamm, kNmeaTrack, kSidecar };

// "", "novatek", "blackvue", "gpmf", "camm", "nmea", "sidecar".
std::string_view TelemetrySourceName(TelemetrySource s);

// One GPS reading.
struct TelemetryFix {
    double utc = NAN;  // seconds since 1970 UTC, ms precision; NaN when the reading has no time
    double t = NAN;    // seconds from the movie's start
    double lat = NAN, lon = NAN, speedKmh = NAN, heading = NAN;  // degrees, km/h, degrees
    bool valid = false;                                          // a fix with a position in range
};

// One G-sensor reading, in g.
struct TelemetryG {
    double t = 0;  // seconds from the movie's start
    double x = 0, y = 0, z = 0;
};

struct Telemetry {
    TelemetrySource source = TelemetrySource::kNone;
    std::vector<TelemetryFix> gps;  // in time order
    std::vector<TelemetryG> g;      // in time order
};

// A cheap look for the scan: the file's first boxes (and "moov" wherever it lies, by its box
// headers) and whether sidecars exist. Reads at most the first 64 KiB, the headers of "moov"'s
// boxes, the sample description of its tracks and the first sample of a text track.
TelemetrySource ProbeTelemetrySource(const std::string& moviePath);

// The whole telemetry of a movie: its boxes and tracks, else its sidecars. nullopt, with the
// reason in *why, when there is none.
std::optional<Telemetry> ReadTelemetry(const std::string& moviePath, std::string* why);

// Fills store with one record per 100 ms over movieSeconds: positions and speed at their own
// times, interpolated onto the records where they are sparser; G averaged over each record's
// 100 ms, or interpolated onto it where G is sparser. GpsSample::time is the camera clock
// (cameraStart + t; the GPS time in local time when cameraStart is zero) and GpsSample::utc
// the GPS time of the record, so that the two can be compared. Without G values zeros stand
// in and the store's HasGValues() is false. The store then works with BuildFrameIndex and
// everything downstream as a recorder's drive data does. False, with why, when there is
// nothing to fill (no positions and no G, or no length).
bool FillDriveDataStore(const Telemetry& t, double movieSeconds, const SystemTime& cameraStart,
                        DriveDataStore& store, std::string* why);

}  // namespace quorva
