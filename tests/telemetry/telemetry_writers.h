// Writers of other makers' movies for the tests and benchmarks: a short clip from ffmpeg,
// then the family's boxes, tracks or files beside it, written by our own code from the
// published layouts, carrying a known drive (positions, speeds, times and G values).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorva::telemetry::test {

// What the camera measured.
struct TruthFix {
    double t = 0;    // seconds from the movie's start
    double utc = 0;  // seconds since 1970 (UTC)
    double lat = 0, lon = 0, speedKmh = 0, heading = 0;
    bool valid = true;
};
struct TruthG {
    double t = 0;
    double x = 0, y = 0, z = 0;  // g
};
struct Drive {
    std::vector<TruthFix> fixes;
    std::vector<TruthG> g;
};

struct DriveRecipe {
    double seconds = 5;
    double fixHz = 1;                          // fixes a second
    double gHz = 10;                           // G values a second (0: none)
    double startUtc = 1772368496.0;            // 2026-03-01T12:34:56Z
    double lat = 35.681236, lon = 139.767125;  // negative: southern, western
    int invalidFix = -1;                       // this fix has no lock (-1: none)
    double brakeAt = 3.0;                      // a hard brake (x about -0.6 g) here
};
// A drive heading north-east at 40..60 km/h.
Drive MakeDrive(const DriveRecipe& recipe);

// A clip of the length from ffmpeg (H.264, 160 x 120, 10 frames a second), created at
// 2026-03-01 12:34:56 UTC. False with the reason.
bool MakeClip(const std::string& path, double seconds, std::string* why);

enum class NovatekLayout {
    kTimeAt48,  // time at 48, status at 72, coordinates at 76.. (no accelerometer)
    kTimeAt16,  // time at 16, status at 40, coordinates at 44.., accelerometer at 60
};
// One 32 KiB "freeGPS " block per fix appended to the media data, listed in "gps " in moov
// when listed.
bool AddNovatek(const std::string& movie, const Drive& drive, NovatekLayout layout, bool listed);
// The block of one fix (exposed for the damage and fuzz cases).
std::vector<uint8_t> NovatekBlock(const TruthFix& fix, const TruthG* g, NovatekLayout layout);

// The "[unix_ms]$GPRMC/$GPGGA" text and the 3gf records of a drive (start: ms since 1970 of
// the movie's start).
std::string BlackVueNmea(const Drive& drive, double startMs);
std::vector<uint8_t> BlackVue3gf(const Drive& drive);
// A top-level "free" box with "sttm", "gps " and "3gf " before moov, and/or the same as
// ".gps" and ".3gf" files beside the movie.
bool AddBlackVue(const std::string& movie, const Drive& drive, bool boxes, bool sidecars);

// A "gpmd" metadata track with one payload a second: GPS5 (or GPS9) with GPSU, GPSF and
// SCAL, and ACCL in m/s^2.
bool AddGpmf(const std::string& movie, const Drive& drive, bool gps9);
// One payload (exposed for the fuzz seeds).
std::vector<uint8_t> GpmfPayload(const Drive& drive, double from, double to, bool gps9);

// A "camm" metadata track: a type 6 (or type 5) record per fix, a type 3 record per G value.
bool AddCamm(const std::string& movie, const Drive& drive, bool type6);
// GPS seconds (since 1980-01-06, no leap seconds) of a UTC time.
double GpsSecondsOfUtc(double utc);

// A text track (handler "text", samples "text"; or "sbtl" with "tx3g") with an RMC and a GGA
// sentence per fix.
bool AddNmeaTextTrack(const std::string& movie, const Drive& drive, bool tx3g);

// NMEA sentences of a fix, with their checksums.
std::string RmcSentence(const TruthFix& fix);
std::string GgaSentence(const TruthFix& fix);
// A log of GGA and RMC lines (CRLF), GGA first as receivers send them.
std::string NmeaLog(const Drive& drive);
// A GPX 1.1 track with time and speed (extension, m/s) per point.
std::string GpxTrack(const Drive& drive);

bool WriteFile(const std::string& path, const std::string& bytes);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace quorva::telemetry::test
