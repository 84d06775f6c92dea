// BlackVue-style cameras: a top-level "free" box holding small boxes, among them "sttm" (the
// recording's start, ms since 1970, 64-bit), "gps " (NMEA lines, each after "[unix_ms]") and
// "3gf " (10-byte G records: a 32-bit ms count from the start, then three 16-bit signed
// values, 128 to 1 g; a count of all ones ends them). The same texts and records are also
// kept beside the movie as ".gps" and ".3gf" files.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "container/telemetry/box_walk.h"
#include "container/telemetry/nmea_text.h"
#include "container/telemetry/reader_report.h"
#include "container/telemetry/text_lines.h"

namespace quorva::telemetry {

// The "[unix_ms]$GPRMC,..." lines; t is the prefix's time from startMs (the first prefix
// when startMs is NaN). Lines past limitSeconds end the reading.
class BlackVueGpsParser {
  public:
    BlackVueGpsParser(double startMs, double limitSeconds)
        : startMs_(startMs), limitSeconds_(limitSeconds) {}
    // Reads every line; false when none held a sentence.
    bool Read(TextLines& lines, ReaderReport& report);
    std::vector<TelemetryFix> Finish() { return builder_.Finish(); }

  private:
    double startMs_;
    double limitSeconds_;
    NmeaFixBuilder builder_;
};

// Appends the G records of [data, data + size) with t up to limitSeconds (records out of time
// order are left out). True when the records ended there: the end mark, the limit, or too
// much damage in a row.
bool ParseBlackVue3gf(const uint8_t* data, size_t size, double limitSeconds,
                      std::vector<TelemetryG>& out, ReaderReport& report, uint64_t offset = 0);

// The "free" boxes among the movie's top-level boxes that hold the BlackVue boxes.
std::vector<BoxHeader> BlackVueBoxes(const FileReader& file, const std::vector<BoxHeader>& top);

// The movie's boxes (top: its top-level boxes) and, for what they lack, its ".gps" and
// ".3gf" files. False when neither gives a fix or a G record.
bool ReadBlackVueTelemetry(const FileReader& file, const std::vector<BoxHeader>& top,
                           const std::string& moviePath, double limitSeconds, Telemetry& out,
                           ReaderReport& report);

}  // namespace quorva::telemetry
