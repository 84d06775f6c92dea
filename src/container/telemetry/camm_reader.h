// Street View camera motion metadata: a "camm" metadata track whose samples hold records of a
// 16-bit reserved field, a 16-bit type and the type's little-endian values. Read here: type 3
// (acceleration, three floats in m/s^2), type 5 (latitude, longitude, altitude as doubles) and
// type 6 (a full fix: GPS time as a double in seconds since 1980-01-06, fix type, latitude,
// longitude, altitude, accuracies, velocity east, north and up in m/s, speed accuracy). Other
// types are stepped over by their sizes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "container/telemetry/reader_report.h"
#include "container/telemetry/telemetry.h"
#include "container/telemetry/track_samples.h"

namespace quorva::telemetry {

// UTC seconds of a GPS time (seconds since the GPS epoch, which does not count leap seconds).
double UtcFromGpsSeconds(double gpsSeconds);

// The records of one sample at t seconds. createdUnix: the movie's creation time (NaN when
// unknown), which tells GPS times from the ones some writers store since 1970.
void ParseCammSample(const uint8_t* data, size_t size, double t, double createdUnix, Telemetry& out,
                     ReaderReport& report, uint64_t offset = 0);

bool ReadCammTelemetry(const FileReader& file, const TrackInfo& track, double createdUnix,
                       Telemetry& out, ReaderReport& report);

}  // namespace quorva::telemetry
