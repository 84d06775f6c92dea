// Reading a movie's telemetry: the first format found in its boxes and tracks, else its
// sidecars; then the fixes and G values in time order, speeds and headings completed from the
// positions where the format gives none.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "container/big_endian.h"
#include "container/telemetry/blackvue_gps.h"
#include "container/telemetry/box_walk.h"
#include "container/telemetry/camm_reader.h"
#include "container/telemetry/gpmf_reader.h"
#include "container/telemetry/nmea_track.h"
#include "container/telemetry/novatek_gps.h"
#include "container/telemetry/reader_report.h"
#include "container/telemetry/sidecar_logs.h"
#include "container/telemetry/sidecar_paths.h"
#include "container/telemetry/telemetry.h"
#include "container/telemetry/track_samples.h"

namespace quorva {

namespace {

using namespace telemetry;

constexpr double kMacEpoch = 2082844800.0;  // 1904-01-01 to 1970-01-01 in seconds
constexpr double kEarthRadius = 6371008.8;  // metres
constexpr double kPi = 3.14159265358979323846;
constexpr double kLimitMargin = 5.0;        // seconds read past the movie's end
constexpr uint64_t kHeldTail = 256u << 10;  // bytes at the file's end read in one go

struct MovieFacts {
    double seconds = NAN;      // length from "mvhd"
    double createdUnix = NAN;  // creation time from "mvhd"
};

MovieFacts ReadMovieFacts(const FileReader& file, const BoxHeader& moov) {
    MovieFacts facts;
    BoxHeader mvhd;
    uint8_t b[32];
    if (!FindBox(file, moov.PayloadStart(), moov.End(), "mvhd", mvhd) || mvhd.PayloadSize() < 20 ||
        !file.ReadAt(mvhd.PayloadStart(), b, std::min<uint64_t>(mvhd.PayloadSize(), 32)))
        return facts;
    uint64_t created = 0, duration = 0;
    uint32_t scale = 0;
    if (b[0] == 1) {
        if (mvhd.PayloadSize() < 32) return facts;
        created = ReadBe64(b + 4);
        scale = ReadBe32(b + 20);
        duration = ReadBe64(b + 24);
    } else {
        created = ReadBe32(b + 4);
        scale = ReadBe32(b + 12);
        duration = ReadBe32(b + 16);
    }
    if (scale > 0) facts.seconds = static_cast<double>(duration) / scale;
    if (created > 0) facts.createdUnix = static_cast<double>(created) - kMacEpoch;
    return facts;
}

double Radians(double d) {
    return d * kPi / 180.0;
}

// Speeds and headings from successive positions where the format gives none. Fixes lie
// metres apart, so the plane through the two is exact enough (and needs one cosine).
// The cosine of the latitude is taken again only when the latitude has moved by more than
// kCosineStep degrees (its relative change is then below 2e-5: centimetres a kilometre).
constexpr double kCosineStep = 0.001;

void CompleteFixes(std::vector<TelemetryFix>& fixes) {
    const TelemetryFix* prev = nullptr;
    double cosineLat = NAN, cosine = 0;
    for (TelemetryFix& f : fixes) {
        if (!f.valid) continue;
        if (prev && f.t > prev->t && (!std::isfinite(f.speedKmh) || !std::isfinite(f.heading))) {
            double dl = f.lon - prev->lon;
            if (dl > 180) dl -= 360;
            if (dl < -180) dl += 360;
            const double midLat = (f.lat + prev->lat) / 2;
            if (!(std::fabs(midLat - cosineLat) <= kCosineStep)) {
                cosineLat = midLat;
                cosine = std::cos(Radians(midLat));
            }
            const double north = Radians(f.lat - prev->lat) * kEarthRadius;
            const double east = Radians(dl) * kEarthRadius * cosine;
            // Metres apart: no overflow to guard against.
            const double metres = std::sqrt(north * north + east * east);
            if (!std::isfinite(f.speedKmh)) f.speedKmh = metres / (f.t - prev->t) * 3.6;
            if (!std::isfinite(f.heading) && metres > 0.5) {
                double h = std::atan2(east, north) * 180.0 / kPi;
                if (h < 0) h += 360.0;
                f.heading = h;
            }
        }
        prev = &f;
    }
    // The first fix takes the speed found at the second.
    TelemetryFix* first = nullptr;
    for (TelemetryFix& f : fixes) {
        if (!f.valid) continue;
        if (!first) {
            if (std::isfinite(f.speedKmh)) break;
            first = &f;
        } else {
            first->speedKmh = f.speedKmh;
            break;
        }
    }
}

void Tidy(Telemetry& t) {
    std::erase_if(t.gps, [](const TelemetryFix& f) { return !std::isfinite(f.t); });
    std::erase_if(t.g, [](const TelemetryG& g) { return !std::isfinite(g.t); });
    // Readers give their values in time order but for damaged files.
    const auto byFixTime = [](const TelemetryFix& a, const TelemetryFix& b) { return a.t < b.t; };
    const auto byGTime = [](const TelemetryG& a, const TelemetryG& b) { return a.t < b.t; };
    if (!std::is_sorted(t.gps.begin(), t.gps.end(), byFixTime))
        std::stable_sort(t.gps.begin(), t.gps.end(), byFixTime);
    if (!std::is_sorted(t.g.begin(), t.g.end(), byGTime))
        std::stable_sort(t.g.begin(), t.g.end(), byGTime);
    CompleteFixes(t.gps);
}

bool IsTextTrack(const TrackInfo& t) {
    return (t.handler == "text" || t.handler == "sbtl" || t.handler == "subt") &&
           (t.format == "tx3g" || t.format == "text");
}

// Keeps the first reason for the answer.
struct Attempts {
    std::string first;
    void Note(const char* reader, const ReaderReport& r) {
        if (first.empty() && !r.why.empty()) first = std::string(reader) + ": " + r.Text();
    }
};

bool Usable(Telemetry& t) {
    Tidy(t);
    return !t.gps.empty() || !t.g.empty();
}

}  // namespace

std::optional<Telemetry> ReadTelemetry(const std::string& moviePath, std::string* why) {
    Attempts attempts;
    Telemetry t;
    FileReader file;
    double limit = INFINITY;
    std::vector<BoxHeader> top;
    BoxHeader moov;
    bool haveMoov = false;
    if (file.Open(moviePath)) {
        top = TopLevelBoxes(file, kHeldTail);
        haveMoov = FindMovieBox(top, moov);
        MovieFacts facts;
        std::vector<TrackInfo> tracks;
        if (haveMoov) {
            // Its boxes are walked in memory.
            file.Hold(moov.start, moov.size);
            facts = ReadMovieFacts(file, moov);
            if (std::isfinite(facts.seconds)) limit = facts.seconds + kLimitMargin;
            tracks = ListTracks(file, moov);
        }
        BoxHeader list;
        const bool listed =
            haveMoov && FindBox(file, moov.PayloadStart(), moov.End(), "gps ", list);
        if (listed) {
            ReaderReport r;
            if (ReadNovatekTelemetry(file, top, &moov, t, r) && Usable(t)) return t;
            attempts.Note("novatek", r);
        }
        if (const std::vector<BoxHeader> boxes = BlackVueBoxes(file, top); !boxes.empty()) {
            // Their small boxes are walked in memory.
            for (const BoxHeader& b : boxes)
                file.Hold(b.start, b.size);
            ReaderReport r;
            if (ReadBlackVueTelemetry(file, top, moviePath, limit, t, r) && Usable(t)) return t;
            attempts.Note("blackvue", r);
        }
        for (const TrackInfo& track : tracks) {
            ReaderReport r;
            if (track.format == "gpmd") {
                if (ReadGpmfTelemetry(file, track, t, r) && Usable(t)) return t;
                attempts.Note("gpmf", r);
            } else if (track.format == "camm" || track.handler == "camm") {
                if (ReadCammTelemetry(file, track, facts.createdUnix, t, r) && Usable(t)) return t;
                attempts.Note("camm", r);
            }
        }
        for (const TrackInfo& track : tracks) {
            if (!IsTextTrack(track)) continue;
            ReaderReport r;
            if (ReadNmeaTrackTelemetry(file, track, t, r) && Usable(t)) return t;
            attempts.Note("nmea", r);
        }
        // Beside the movie.
        if (!FindSidecar(moviePath, SidecarKind::kBlackVueGps).empty() ||
            !FindSidecar(moviePath, SidecarKind::kBlackVue3gf).empty()) {
            ReaderReport r;
            if (ReadBlackVueTelemetry(file, top, moviePath, limit, t, r) && Usable(t)) return t;
            attempts.Note("blackvue", r);
        }
    }
    if (const std::string nmea = FindSidecar(moviePath, SidecarKind::kNmea); !nmea.empty()) {
        ReaderReport r;
        if (ReadNmeaLog(nmea, limit, t, r) && Usable(t)) return t;
        attempts.Note("nmea log", r);
    }
    if (const std::string gpx = FindSidecar(moviePath, SidecarKind::kGpx); !gpx.empty()) {
        ReaderReport r;
        if (ReadGpxTrack(gpx, limit, t, r) && Usable(t)) return t;
        attempts.Note("gpx", r);
    }
    // Novatek blocks without their list, found in the media data (the search gives up when
    // the first 20 MiB hold none).
    if (file.IsOpen()) {
        BoxHeader list;
        const bool listed =
            haveMoov && FindBox(file, moov.PayloadStart(), moov.End(), "gps ", list);
        if (!listed) {
            ReaderReport r;
            if (ReadNovatekTelemetry(file, top, nullptr, t, r) && Usable(t)) return t;
        }
    }
    if (why) {
        *why = file.IsOpen() ? "no GPS or G data in the movie or beside it"
                             : "cannot open " + moviePath;
        if (!attempts.first.empty()) *why += " (" + attempts.first + ")";
    }
    return std::nullopt;
}

}  // namespace quorva
