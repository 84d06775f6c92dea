// NMEA 0183 text: the RMC and GGA sentences of a GPS receiver, checked against their
// checksums, and the fixes they make together.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "container/telemetry/telemetry.h"

namespace quorva::telemetry {

struct NmeaSentence {
    enum class Kind { kRmc, kGga } kind = Kind::kRmc;
    double secondOfDay = NAN;          // UTC, from hhmmss.sss
    int year = 0, month = 0, day = 0;  // RMC's date (0 without one)
    bool fix = false;                  // RMC status A, GGA quality 1..8
    double lat = NAN, lon = NAN;       // degrees, signed
    double speedKmh = NAN;             // RMC (knots in the sentence)
    double heading = NAN;              // RMC's track made good
};

// Parses one sentence ("$GPRMC,...*hh", any talker; text before the '$' and the line end are
// ignored). False, with why, for another sentence, a checksum that does not match, or fields
// that cannot be read.
bool ParseNmeaSentence(std::string_view line, NmeaSentence& out, std::string* why = nullptr);

// Whether the text holds an RMC or GGA sentence.
bool HoldsNmeaSentence(std::string_view text);

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int year, int month, int day);

// Whether a position is a real one (finite, within +-90 and +-180 degrees).
inline bool PositionInRange(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0 &&
           std::fabs(lon) <= 180.0;
}

// Gathers the sentences of a log into fixes: one per time of day, RMC and GGA of the same
// time together. Each sentence may carry the time t (seconds from the movie's start) at which
// it was written; without one, t comes from the GPS time, the first fix at 0.
class NmeaFixBuilder {
  public:
    void Add(const NmeaSentence& s, double t = NAN);
    // The fixes in order; the builder is empty afterwards.
    std::vector<TelemetryFix> Finish();

  private:
    struct Pending {
        NmeaSentence rmc, gga;
        bool haveRmc = false, haveGga = false;
        double t = NAN;
    };
    void Flush();
    Pending pending_;
    bool havePending_ = false;
    std::vector<Pending> done_;
};

}  // namespace quorva::telemetry
