// GPMF, the key-length-value telemetry of action cameras, in a "gpmd" metadata track. Each
// sample is one payload: DEVC devices holding STRM streams; each item is a four-character key,
// a type character, a structure size, a 16-bit repeat count and the values (big-endian,
// padded to 4 bytes). Read here, per stream: SCAL (divisors), TYPE (the fields of a '?'
// structure), GPSU (UTC "yymmddhhmmss.sss"), GPSF (0 no fix, 2 or 3 a fix), GPS5 (latitude,
// longitude, altitude, 2D speed in m/s, 3D speed), GPS9 (the same, then days since 2000,
// seconds since midnight, DOP and fix) and ACCL (three axes in m/s^2). Each value's time is
// spread evenly over its payload's duration.
#pragma once

#include <cstddef>
#include <cstdint>

#include "container/telemetry/reader_report.h"
#include "container/telemetry/telemetry.h"
#include "container/telemetry/track_samples.h"

namespace quorva::telemetry {

// One payload starting at start seconds and lasting duration seconds.
void ParseGpmfPayload(const uint8_t* data, size_t size, double start, double duration,
                      Telemetry& out, ReaderReport& report, uint64_t offset = 0);

bool ReadGpmfTelemetry(const FileReader& file, const TrackInfo& track, Telemetry& out,
                       ReaderReport& report);

}  // namespace quorva::telemetry
