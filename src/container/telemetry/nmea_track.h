// NMEA sentences in a movie's text track ("text" or "tx3g" samples: a 16-bit length, then the
// text); each sentence takes its sample's time.
#pragma once

#include "container/telemetry/reader_report.h"
#include "container/telemetry/telemetry.h"
#include "container/telemetry/track_samples.h"

namespace quorva::telemetry {

bool ReadNmeaTrackTelemetry(const FileReader& file, const TrackInfo& track, Telemetry& out,
                            ReaderReport& report);

}  // namespace quorva::telemetry
