/*
 * Turns another camera family's telemetry into a DriveDataStore and adds the helpers that store
 * needs. LoadFamilyDriveData reads the movie head and telemetry, fills the store through
 * FillDriveDataStore, then reloads it after MarkGEvents has marked G departures from each axis's
 * median. IsMainCameraFile and the family mappings decide which movies are read and how their
 * family is named. ClockOffsetSeconds compares the camera clock at the recording's start with the
 * first GPS time, and ClockOffsetText prints that offset.
 */
#include "container/family_drive_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "container/drive_data_store.h"
#include "container/telemetry/telemetry.h"
#include "recordings/families/movie_head.h"
#include "recordings/folder_listing.h"
#include "recordings/recording_name.h"

namespace quorva {

bool HasTelemetryDriveData(const std::string& moviePath) {
    // An empty path gives false before the name test runs.
    return !moviePath.empty() && !IsRecordingName(moviePath);
}

bool IsMainCameraFile(const std::string& moviePath) {
    const std::optional<FamilyName> name = ParseFamilyName(moviePath);
    // A path with no parsed family name, a recorder movie or a front camera counts as main without
    // looking at any other file.
    if (!name || name->family == Family::kRecorder || name->channel == Channel::kFront) return true;
    // A rear, interior or other camera is the main one only when no camera before it is
    // there.
    const RecorderFamily& family = FamilyById(name->family);
    // The file's own channel goes first, so index 0 in the pairing always means this file.
    std::vector<Channel> present = {name->channel};
    for (const Channel c : {Channel::kFront, Channel::kRear, Channel::kInterior, Channel::kOther}) {
        if (c == name->channel) continue;
        for (const std::string& path : family.ChannelPaths(moviePath, c)) {
            // One file with a size that RegularFileSize reports is enough to count a channel as
            // present; the break skips the rest of its paths.
            if (RegularFileSize(path)) {
                present.push_back(c);
                break;
            }
        }
    }
    // True only when PairCameras picks the first entry, this file's channel, as the main camera.
    return PairCameras(present).main == 0;
}

std::optional<Family> FamilyOfTelemetry(TelemetrySource source) {
    switch (source) {
        case TelemetrySource::kNovatek:
            return Family::kNovatek;
        case TelemetrySource::kBlackVue:
            return Family::kBlackVue;
        case TelemetrySource::kGpmf:
            return Family::kGpmf;
        case TelemetrySource::kCamm:
            return Family::kCamm;
        case TelemetrySource::kNmeaTrack:
            return Family::kNmea;
        case TelemetrySource::kSidecar:
            return Family::kSidecar;
        // kNone has no family, so it falls through to nullopt.
        case TelemetrySource::kNone:
            break;
    }
    return std::nullopt;
}

std::optional<Family> ContentFamilyOf(const std::string& moviePath) {
    const std::optional<Family> family = FamilyOfTelemetry(ProbeTelemetrySource(moviePath));
    // Novatek, BlackVue and GPMF sources, and a probe that finds nothing, give nullopt here.
    if (family == Family::kCamm || family == Family::kNmea || family == Family::kSidecar)
        return family;
    return std::nullopt;
}

bool LoadFamilyDriveData(const std::string& moviePath, DriveDataStore& store, std::string* why) {
    // The store is cleared first, so an early failure never leaves another movie's samples behind.
    store.Clear();
    store.SetPath(moviePath);
    const std::optional<MovieHead> head = ReadMovieHead(moviePath);
    // The negated test also rejects a NaN duration, which `<= 0` would let through.
    if (!head || !(head->durationSeconds > 0)) {
        if (why) *why = "the movie has no length";
        return false;
    }
    const std::optional<Telemetry> telemetry = ReadTelemetry(moviePath, why);
    if (!telemetry) return false;
    SystemTime start;
    if (std::optional<FamilyName> name = FamilyNameOf(moviePath, ContentFamilyOf))
        start = RecordingStartOf(*name, moviePath);
    // A failed fill may leave part of the data behind, so the store is cleared again.
    if (!FillDriveDataStore(*telemetry, head->durationSeconds, start, store, why)) {
        store.Clear();
        return false;
    }
    // The store only gives const access to its samples, and samples link by pointer, so copies are
    // marked and loaded back with the same period.
    if (store.HasGValues()) {
        std::vector<GpsSample> gps = store.Gps();
        std::vector<GSensorSample> g = store.GSensor();
        MarkGEvents(g);
        const float period = store.SamplePeriod();
        store.LoadSamples(std::move(gps), std::move(g), period, true);
    }
    store.SetPath(moviePath);
    return true;
}

void MarkGEvents(std::vector<GSensorSample>& records) {
    if (records.empty()) return;
    double median[3];
    std::vector<double> values(records.size());
    for (int axis = 0; axis < 3; ++axis) {
        for (size_t i = 0; i < records.size(); ++i)
            values[i] = axis == 0 ? records[i].g1 : axis == 1 ? records[i].g2 : records[i].g3;
        // With an even count this is the upper middle value: for 0.1, 0.2, 0.3 and 0.9, index 2
        // gives 0.3.
        auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        median[axis] = *middle;
    }
    for (GSensorSample& r : records) {
        const double away[3] = {std::fabs(r.g1 - median[0]), std::fabs(r.g2 - median[1]),
                                std::fabs(r.g3 - median[2])};
        // Every record's mark is reset, so marks from an earlier pass never remain.
        r.axis = 0;
        double most = kFamilyEventG;
        for (int axis = 0; axis < 3; ++axis) {
            // A NaN departure fails isfinite and is skipped. Because `>=` is used, a later axis
            // that ties the best departure wins. For departures (1.2, 0, 0.5), axis 1 is marked.
            if (std::isfinite(away[axis]) && away[axis] >= most) {
                most = away[axis];
                r.axis = axis + 1;
            }
        }
    }
}

namespace {

// Seconds since 1970 of a local camera clock reading, daylight saving as the zone has it.
std::optional<int64_t> LocalClockUnix(const SystemTime& t) {
    if (t.IsZero()) return std::nullopt;
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A value of -1 lets mktime decide from the zone whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const std::time_t u = std::mktime(&tm);
    // mktime returns -1 on failure, so that value is treated as no time.
    if (u == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(u);
}

}  // namespace

std::optional<double> ClockOffsetSeconds(std::span<const GpsSample> records, float samplePeriodMs,
                                         const SystemTime& cameraStart) {
    const std::optional<int64_t> start = LocalClockUnix(cameraStart);
    // A zero or NaN sample period gives nullopt, since record times could not be derived.
    if (!start || !(samplePeriodMs > 0)) return std::nullopt;
    for (const GpsSample& s : records) {
        if (!std::isfinite(s.utc)) continue;
        // Seconds since the start: index 50 at a 100 ms period gives 5 s.
        const double t = static_cast<double>(s.index) * samplePeriodMs / 1000.0;
        // With a camera 3 minutes fast, record 50 has a utc of start + 5 - 180, so the offset is
        // 180. Records after the first with a finite utc are never looked at.
        return static_cast<double>(*start) +
               static_cast<double>(cameraStart.milliseconds) / 1000.0 + t - s.utc;
    }
    return std::nullopt;
}

std::string ClockOffsetText(double seconds) {
    const long long whole = std::llround(std::fabs(seconds));
    // A value that rounds to zero prints '+', so -0.4 gives "+0:00".
    const char sign = seconds < 0 && whole != 0 ? '-' : '+';
    char text[48];
    // Below an hour the format is minutes:seconds with unpadded minutes: -65.4 gives "-1:05", and
    // 3723 gives "+1:02:03".
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%c%lld:%02lld:%02lld", sign, whole / 3600,
                      whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%c%lld:%02lld", sign, whole / 60, whole % 60);
    return text;
}

bool AppendFamilyGpsTrack(const RecordingEntry& entry, std::vector<GpsSample>& track) {
    DriveDataStore store;
    // The store is local, and on failure the track is left untouched. Every GPS sample is
    // appended, whether or not it has a fix.
    if (!LoadFamilyDriveData(entry.path, store, nullptr)) return false;
    track.insert(track.end(), store.Gps().begin(), store.Gps().end());
    return true;
}

}  // namespace quorva
