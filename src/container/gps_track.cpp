/*
 * Builds a GPS track from a list of recordings. A recorder's drive-data file is scanned record by
 * record through FindTag and ForEachRecord. A movie without one falls back to its telemetry fixes.
 * Each record gets a fix flag, a speed and a UTC second, and RecordTimes then spreads the records
 * of each second into millisecond times. Records without a fix split the track into segments.
 * GatherGpsTrack walks the movies in order, checking the cancel flag and reporting progress, and
 * the formatting helpers print point times and the GPX file name.
 */
#include "container/gps_track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "container/drive_data_block.h"
#include "container/drive_data_store.h"
#include "container/telemetry/telemetry.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace {

// One record as the track needs it.
struct TrackRecord {
    bool fix = false;
    double latitude = 0.0;
    double longitude = 0.0;
    // -1 marks a record without a usable speed, the value GpsTrackPoint treats as none.
    double speed = -1.0;
    int64_t second = -1;  // UTC seconds, -1 without a time
};

bool PositionInRange(double latitude, double longitude) {
    // NaN or infinite coordinates fail isfinite, as do values beyond ±90 or ±180.
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0 &&
           std::fabs(longitude) <= 180.0;
}

// The twelve time characters are all digits (blanks would read as a time in 1999).
bool HasTimeDigits(const uint8_t* rec) {
    // Bytes 31 to 42 of the record hold the time digits.
    for (int i = 31; i < 43; ++i)
        if (rec[i] < '0' || rec[i] > '9') return false;
    return true;
}

// The records of a drive-data file; false when it cannot be read.
bool ReadTrackRecords(const std::string& dataPath, std::vector<TrackRecord>& out) {
    DriveDataStore store;
    // The store is only mapped for the search and never decoded into samples.
    if (!store.Open(dataPath)) return false;
    const float period = SamplePeriodFor(dataPath);
    RecordTimeCache cache;
    // The 16 bytes from offset 31 hold the twelve time digits and the four bytes after them. A new
    // UTC second is computed only when these bytes change.
    uint8_t lastKey[16] = {};
    int64_t lastSecond = -1;
    bool haveKey = false;
    const bool read = store.FindTag("CSMDAT", [&](const uint8_t* data, size_t available) {
        return ForEachRecord(data, available, [&](const uint8_t* rec, int32_t index) {
            const GpsSample s = DecodeGpsPart(rec, index, period, &cache);
            TrackRecord r;
            // A fix needs a valid flag of 1, neither coordinate equal to 720, and an in-range
            // position.
            r.fix = s.valid == 1 && s.latitude != 720.0 && s.longitude != 720.0 &&
                    PositionInRange(s.latitude, s.longitude);
            r.latitude = s.latitude;
            r.longitude = s.longitude;
            r.speed =
                s.speed != 32767.0 && std::isfinite(s.speed) && s.speed >= 0.0 ? s.speed : -1.0;
            // The time digits and the correction are converted once per second.
            if (!haveKey || std::memcmp(lastKey, rec + 31, sizeof lastKey) != 0) {
                std::memcpy(lastKey, rec + 31, sizeof lastKey);
                // A record whose time bytes are not all digits gets -1 and is left out of the runs
                // in RecordTimes.
                lastSecond = HasTimeDigits(rec) ? RecordUnixTime(rec) : -1;
                haveKey = true;
            }
            r.second = lastSecond;
            out.push_back(r);
        });
    });
    // The file is closed whether or not the search succeeded. The result is FindTag's own result.
    store.CloseFile();
    return read;
}

// Milliseconds of each record: its second and its place among the records of that second.
// The records of one second follow each other at 1000 / (records of a full second) ms; the
// first second of a recording is usually cut, so its records are the last of their second.
std::vector<int64_t> RecordTimes(const std::vector<TrackRecord>& records) {
    std::vector<int64_t> ms(records.size(), -1);
    struct Run {
        size_t begin, end;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < records.size();) {
        size_t j = i + 1;
        // A run is a stretch of consecutive records with the same second. A second that comes back
        // after a gap starts a new run.
        while (j < records.size() && records[j].second == records[i].second)
            ++j;
        // Records without a time stay at -1 in ms.
        if (records[i].second >= 0) runs.push_back({i, j});
        i = j;
    }
    size_t full = 1;
    for (const Run& run : runs)
        full = std::max(full, run.end - run.begin);
    const int64_t step = 1000 / static_cast<int64_t>(full);
    for (size_t k = 0; k < runs.size(); ++k) {
        const Run& run = runs[k];
        const size_t length = run.end - run.begin;
        // Only a first run that starts at record 0 is pushed to the end of its second. With full
        // 10 and 3 records, skip is 7, giving offsets of 700, 800 and 900 ms. A short last run
        // still starts at 0.
        const size_t skip = k == 0 && run.begin == 0 ? full - length : 0;
        for (size_t j = 0; j < length; ++j) {
            // Offsets are capped at 999, so a record never moves into the next second.
            const int64_t offset = std::min<int64_t>(static_cast<int64_t>(skip + j) * step, 999);
            ms[run.begin + j] = records[run.begin].second * 1000 + offset;
        }
    }
    return ms;
}

}  // namespace

size_t GpsTrack::PointCount() const {
    size_t n = 0;
    // Counts the points of all segments together.
    for (const GpsTrackSegment& s : segments)
        n += s.size();
    return n;
}

namespace {

// The positions of another camera's telemetry: UTC from its GPS.
bool AppendTelemetryTrack(const std::string& moviePath, GpsTrack& track) {
    const std::optional<Telemetry> t = ReadTelemetry(moviePath, nullptr);
    if (!t) return false;
    GpsTrackSegment segment;
    for (const TelemetryFix& f : t->gps) {
        if (!f.valid) {
            // An invalid fix closes the current segment, and several invalid fixes in a row add no
            // empty segments.
            if (!segment.empty()) track.segments.push_back(std::move(segment));
            segment.clear();
            continue;
        }
        GpsTrackPoint p;
        p.latitude = f.lat;
        p.longitude = f.lon;
        p.speedKmh = std::isfinite(f.speedKmh) && f.speedKmh >= 0 ? f.speedKmh : -1.0;
        // GPS seconds become rounded milliseconds: 12.3456 gives 12346. A NaN or negative time
        // gives -1.
        p.unixMs = std::isfinite(f.utc) && f.utc >= 0 ? std::llround(f.utc * 1000.0) : -1;
        segment.push_back(p);
    }
    if (!segment.empty()) track.segments.push_back(std::move(segment));
    return true;
}

}  // namespace

bool AppendRecordingTrack(const std::string& moviePath, GpsTrack& track) {
    std::vector<TrackRecord> records;
    // A recorder's drive-data file; for other cameras, their telemetry.
    if (!ReadTrackRecords(DriveDataPath(moviePath), records))
        return AppendTelemetryTrack(moviePath, track);
    // times has one entry per record, so times[i] lines up with records[i].
    const std::vector<int64_t> times = RecordTimes(records);
    GpsTrackSegment segment;
    for (size_t i = 0; i < records.size(); ++i) {
        const TrackRecord& r = records[i];
        if (!r.fix) {
            // Same splitting as for telemetry: points are never joined across a record without a
            // fix.
            if (!segment.empty()) track.segments.push_back(std::move(segment));
            segment.clear();
            continue;
        }
        GpsTrackPoint p;
        p.latitude = r.latitude;
        p.longitude = r.longitude;
        p.speedKmh = r.speed;
        p.unixMs = times[i];
        segment.push_back(p);
    }
    if (!segment.empty()) track.segments.push_back(std::move(segment));
    return true;
}

GpsTrackResult GatherGpsTrack(const std::vector<std::string>& moviePaths,
                              const GpsTrackOptions& options) {
    GpsTrackResult result;
    // An empty list returns the default status, kNoRecordings.
    if (moviePaths.empty()) return result;
    const std::string_view first = FileNameOf(moviePaths.front());
    // When the name has no dot, rfind gives npos and the whole name is kept.
    result.track.name = std::string(first.substr(0, first.rfind('.')));
    const size_t n = moviePaths.size();
    for (size_t i = 0; i < n; ++i) {
        // The flag is checked before each recording. A cancel returns the segments gathered so far
        // with kCancelled.
        if (options.running && !options.running->load()) {
            result.status = GpsTrackStatus::kCancelled;
            return result;
        }
        // A recording counts as unreadable only when both its drive-data file and its telemetry
        // fail. Progress is still reported after it.
        if (!AppendRecordingTrack(moviePaths[i], result.track)) ++result.unreadable;
        Report(options.progress, i + 1, static_cast<int64_t>(n));
    }
    result.status =
        result.track.PointCount() == 0 ? GpsTrackStatus::kNoPositions : GpsTrackStatus::kDone;
    return result;
}

std::string FormatUtcTime(int64_t unixMs) {
    // Floor division keeps the milliseconds between 0 and 999 for negative times: -1 gives seconds
    // -1 and milliseconds 999.
    const int64_t seconds = unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000;
    const int milliseconds = static_cast<int>(unixMs - seconds * 1000);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r is the POSIX call. If it fails, an empty string is returned.
    if (!gmtime_r(&t, &utc)) return "";
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milliseconds);
    return text;
}

std::string GpxFileName(const std::string& firstMoviePath) {
    const std::string_view name = FileNameOf(firstMoviePath);
    const size_t dot = name.rfind('.');
    // Only the last extension is replaced: "a.b.mp4" gives "a.b.gpx", and a name without a dot
    // just gets ".gpx".
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot)) + ".gpx";
}

}  // namespace quorva
