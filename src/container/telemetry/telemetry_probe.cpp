// The cheap look at a movie for the scan: which telemetry it carries, from box headers, a few
// small boxes and the names beside it.
#include <cstring>
#include <string_view>

#include "container/telemetry/box_walk.h"
#include "container/telemetry/nmea_text.h"
#include "container/telemetry/sidecar_paths.h"
#include "container/telemetry/telemetry.h"
#include "container/telemetry/track_samples.h"

namespace quorva {

namespace {

using telemetry::BoxHeader;
using telemetry::FileReader;

// Bytes from the file's start searched for the "freeGPS " marker when no usable "gps " box was
// found in the movie box. That is 64 KiB, so a marker that lies further in is not seen by the
// probe.
constexpr uint64_t kHeadBytes = 64 << 10;

// Whether the top-level "free" box holds the "gps " or "3gf " box of the BlackVue layout.
bool HoldsBlackVueBoxes(const FileReader& file, const BoxHeader& freeBox) {
    bool found = false;
    telemetry::ForEachBox(
        file, freeBox.PayloadStart(), freeBox.End(),
        [&](const BoxHeader& b) {
            // Each child box sets found afresh. Returning false at the first "gps " or "3gf " box
            // with a non-empty payload stops the walk, so found stays true from then on.
            found = (b.Is("gps ") || b.Is("3gf ")) && b.PayloadSize() > 0;
            return !found;
        },
        64);
    return found;
}

// Whether the first sample of a text track holds an NMEA sentence.
bool TextTrackHoldsNmea(const FileReader& file, const telemetry::TrackInfo& track) {
    telemetry::TrackSample first;
    if (!telemetry::FirstTrackSample(file, track, first)) return false;
    char text[512];
    // Only the first 512 bytes of the sample are read, so a sentence that begins later in a larger
    // sample is not seen.
    const size_t n = std::min<size_t>(first.size, sizeof text);
    // A first sample of zero bytes, or a failed read, counts as holding no NMEA.
    if (n == 0 || !file.ReadAt(first.offset, text, n)) return false;
    return telemetry::HoldsNmeaSentence(std::string_view(text, n));
}

// A track counts as text only when both its handler and its first sample format are among the
// names listed.
bool IsTextTrack(const telemetry::TrackInfo& t) {
    return (t.handler == "text" || t.handler == "sbtl" || t.handler == "subt") &&
           (t.format == "tx3g" || t.format == "text");
}

// The checks run in a fixed order that sets which source wins when a movie carries several. Box
// headers come first, then the listed tracks, and sample data is read only for text tracks.
TelemetrySource ProbeMovie(const FileReader& file) {
    bool blackVue = false, novatek = false;
    BoxHeader moov;
    bool haveMoov = false;
    uint64_t pos = 0;
    // The top-level walk stops after 4096 boxes or at the first header that cannot be read, so a
    // damaged tail ends the scan without an error.
    for (int n = 0; n < 4096; ++n) {
        BoxHeader box;
        if (!telemetry::ReadBoxHeader(file, pos, file.Size(), box)) break;
        if (box.Is("free") && HoldsBlackVueBoxes(file, box)) blackVue = true;
        // Only the first "moov" is kept; any later one is skipped.
        if (box.Is("moov") && !haveMoov) {
            moov = box;
            haveMoov = true;
        }
        pos = box.End();
    }
    std::vector<telemetry::TrackInfo> tracks;
    if (haveMoov) {
        BoxHeader gps;
        // A "gps " box inside the movie box counts only when its payload holds at least 16 bytes.
        if (telemetry::FindBox(file, moov.PayloadStart(), moov.End(), "gps ", gps) &&
            gps.PayloadSize() >= 16)
            novatek = true;
        tracks = telemetry::ListTracks(file, moov);
    }
    if (!novatek) {
        // "freeGPS " blocks without their index: the first ones lie near the start.
        std::vector<char> head(kHeadBytes);
        const size_t n = static_cast<size_t>(std::min<uint64_t>(file.Size(), kHeadBytes));
        if (n > 0 && file.ReadAt(0, head.data(), n) &&
            std::string_view(head.data(), n).find("freeGPS ") != std::string_view::npos)
            novatek = true;
    }
    // Precedence runs kNovatek, then kBlackVue, then a "gpmd" track, then camm, then an NMEA text
    // track. Each track loop scans the whole list before the next kind is tried, so a camm track
    // listed before a gpmd track still yields kGpmf.
    if (novatek) return TelemetrySource::kNovatek;
    if (blackVue) return TelemetrySource::kBlackVue;
    for (const auto& t : tracks)
        if (t.format == "gpmd") return TelemetrySource::kGpmf;
    for (const auto& t : tracks)
        if (t.format == "camm" || t.handler == "camm") return TelemetrySource::kCamm;
    for (const auto& t : tracks)
        if (IsTextTrack(t) && TextTrackHoldsNmea(file, t)) return TelemetrySource::kNmeaTrack;
    return TelemetrySource::kNone;
}

}  // namespace

// kNone maps to the empty string. The final return covers a value outside the enumerators.
std::string_view TelemetrySourceName(TelemetrySource s) {
    switch (s) {
        case TelemetrySource::kNone:
            return "";
        case TelemetrySource::kNovatek:
            return "novatek";
        case TelemetrySource::kBlackVue:
            return "blackvue";
        case TelemetrySource::kGpmf:
            return "gpmf";
        case TelemetrySource::kCamm:
            return "camm";
        case TelemetrySource::kNmeaTrack:
            return "nmea";
        case TelemetrySource::kSidecar:
            return "sidecar";
    }
    return "";
}

// The movie's own contents win. Sidecars are looked for only when the file cannot be opened or
// ProbeMovie finds nothing, and the inner block closes the file before that search.
TelemetrySource ProbeTelemetrySource(const std::string& moviePath) {
    {
        FileReader file;
        if (file.Open(moviePath)) {
            const TelemetrySource s = ProbeMovie(file);
            if (s != TelemetrySource::kNone) return s;
        }
    }
    using telemetry::SidecarKind;
    // Either of these two sidecar kinds yields kBlackVue. They are checked before the NMEA and GPX
    // logs, which both yield kSidecar.
    if (!telemetry::FindSidecar(moviePath, SidecarKind::kBlackVueGps).empty() ||
        !telemetry::FindSidecar(moviePath, SidecarKind::kBlackVue3gf).empty())
        return TelemetrySource::kBlackVue;
    if (!telemetry::FindSidecar(moviePath, SidecarKind::kNmea).empty() ||
        !telemetry::FindSidecar(moviePath, SidecarKind::kGpx).empty())
        return TelemetrySource::kSidecar;
    return TelemetrySource::kNone;
}

}  // namespace quorva
