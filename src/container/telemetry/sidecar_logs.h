// Logs beside a movie: an NMEA 0183 log (RMC and GGA sentences, checksums checked) or a GPX
// track. Their first fix is taken as the movie's start; reading stops past limitSeconds, and
// after 1 MiB that holds nothing usable.
#pragma once

#include <string>

#include "container/telemetry/reader_report.h"
#include "container/telemetry/telemetry.h"

namespace quorva::telemetry {

bool ReadNmeaLog(const std::string& path, double limitSeconds, Telemetry& out,
                 ReaderReport& report);

// GPX 1.0 or 1.1: each trkpt's lat and lon, its time, and its speed (m/s: the speed element
// or a speed element of its extensions) and course where present.
bool ReadGpxTrack(const std::string& path, double limitSeconds, Telemetry& out,
                  ReaderReport& report);

// "2026-03-01T12:34:56.789Z" or with an offset "+09:00": seconds since 1970 (UTC); NaN when
// it is not such a time.
double ParseIsoTime(std::string_view text);

}  // namespace quorva::telemetry
