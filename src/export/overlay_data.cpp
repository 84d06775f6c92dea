/*
 * Builds the texts burned into each output frame of an export and the camera-clock times the
 * report uses. OverlayTrack loads one drive-data store per plan recording, in the same order, and
 * TextsAt maps an output frame through its segment and recording to that recording's sample and
 * start time. Times travel as 100-nanosecond file-time units from 1601 and are converted to Unix
 * or ISO text.
 */
#include "export/overlay_data.h"

#include <cmath>
#include <cstdio>

#include "panels/core/info_panel_texts.h"

namespace quorva {

namespace {

// File-time units are 100 nanoseconds: 10000 per millisecond and 10^7 per second.
constexpr int64_t kUnitsPerMs = 10000;
constexpr int64_t kUnitsPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600;
constexpr double kMilesPerKm = 0.621371192237334;
constexpr double kCoordinateLimit = 360.0;

std::string Format(const char* format, double a, double b = 0.0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

std::optional<ClockMoment> CameraClockAt(const SystemTime& start, int64_t frame, float frameMs,
                                         bool timeLapse) {
    const std::optional<uint64_t> begin = FileTimeFromSystemTime(start);
    // ElapsedUnits takes an int frame, so frames outside 0 to INT32_MAX are refused.
    if (!begin || frame < 0 || frame > INT32_MAX) return std::nullopt;
    const uint64_t units = *begin + ElapsedUnits(static_cast<int>(frame), frameMs, timeLapse);
    const std::optional<SystemTime> local = SystemTimeFromFileTime(units);
    if (!local) return std::nullopt;
    // The offset is the local fields counted as if they were UTC minus the instant MakeLocalUnix
    // gives for them: fields of 12:00 with MakeLocalUnix giving 10:00 UTC yield 7200, shown as
    // "+02:00".
    const int64_t fieldsSeconds = static_cast<int64_t>(units / kUnitsPerSecond) - kEpochDifference;
    const int64_t unix = MakeLocalUnix(local->year - 1900, local->month - 1, local->day,
                                       local->hour, local->minute, local->second);
    // A negative result is accepted only for years before 1970; otherwise it is taken as a failed
    // conversion.
    if (unix < 0 && !(local->year < 1970)) return std::nullopt;
    ClockMoment m;
    m.local = *local;
    m.offsetSeconds = static_cast<int>(fieldsSeconds - unix);
    m.utcMs = unix * 1000 + static_cast<int64_t>((units % kUnitsPerSecond) / kUnitsPerMs);
    return m;
}

std::string UtcOffsetText(int offsetSeconds) {
    // Seconds of the offset are dropped: -5400 gives a = 90 and "-01:30", and 19800 gives
    // "+05:30".
    const int a = std::abs(offsetSeconds) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', a / 60, a % 60);
    return text;
}

std::string IsoUtcText(int64_t utcMs, bool micro) {
    // Floor division puts negative times on the earlier second: -1 ms gives seconds -1 and ms 999.
    const int64_t seconds = utcMs >= 0 ? utcMs / 1000 : (utcMs - 999) / 1000;
    const int ms = static_cast<int>(utcMs - seconds * 1000);
    const uint64_t units = static_cast<uint64_t>(seconds + kEpochDifference) * kUnitsPerSecond;
    const std::optional<SystemTime> t = SystemTimeFromFileTime(units);
    if (!t) return "";
    char text[48];
    if (micro)
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d000Z", t->year,
                      t->month, t->day, t->hour, t->minute, t->second, ms);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t->year, t->month,
                      t->day, t->hour, t->minute, t->second, ms);
    return text;
}

std::string LocalClockText(const SystemTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.milliseconds);
    return text;
}

std::string SpeedOverlayText(bool fixValid, double kmh, SpeedUnit unit) {
    const char* name = unit == SpeedUnit::kMph ? "mph" : "km/h";
    // Negative speeds pass through unconverted; without a number the text is "--- " followed by
    // the unit.
    const double value = unit == SpeedUnit::kMph && kmh >= 0.0 ? kmh * kMilesPerKm : kmh;
    if (const std::optional<std::string> number = SpeedNumberText(fixValid, value))
        return *number + name;
    return std::string("--- ") + name;
}

std::string PositionText(double latitude, double longitude) {
    // Signs become hemisphere letters: -33.5, 151.25 gives "33.50000°S 151.25000°E".
    return Format("%.5f\u00b0", std::fabs(latitude)) + (latitude < 0 ? "S " : "N ") +
           Format("%.5f\u00b0", std::fabs(longitude)) + (longitude < 0 ? "W" : "E");
}

OverlayTrack::OverlayTrack(const ExportPlan& plan, const ExportSettings& settings)
    : plan_(plan), settings_(settings), caption_(CleanCaption(settings.caption)) {
    // A slot is pushed for every recording, null when there is no data path or when loading or
    // indexing fails, so stores_ stays index-aligned with plan.recordings.
    for (const ExportRecording& r : plan.recordings) {
        std::unique_ptr<DriveDataStore> store;
        if (!r.dataPath.empty()) {
            store = std::make_unique<DriveDataStore>();
            const std::vector<double> starts = r.main.timeline.Starts();
            store->SetFrameDuration(
                r.frameMs > 0.0f ? r.frameMs : static_cast<float>(r.main.timeline.FrameMs()));
            if (!store->Load(r.dataPath) ||
                !store->BuildFrameIndex(static_cast<uint64_t>(r.main.timeline.FrameCount()),
                                        starts))
                store.reset();
        }
        stores_.push_back(std::move(store));
    }
}

bool OverlayTrack::HasDriveData(size_t recording) const {
    return recording < stores_.size() && stores_[recording] != nullptr;
}

FrameData OverlayTrack::DataAt(size_t recording, int64_t mainFrame) const {
    FrameData d;
    if (!HasDriveData(recording)) return d;
    const GSensorSample* sample = stores_[recording]->SampleAtFrame(mainFrame);
    if (!sample) return d;
    d.haveSample = true;
    d.g = {sample->g1, sample->g2, sample->g3};
    if (const GpsSample* gps = sample->linkedGps) {
        // Speed and position are filled only with a valid fix; otherwise they keep FrameData's
        // defaults, while the G values still come from the sample.
        d.fixValid = gps->valid != 0;
        if (d.fixValid) {
            d.speed = gps->speed;
            // A coordinate above kCoordinateLimit marks the position as not valid, so TextsAt
            // shows "GPS ---".
            d.positionValid =
                !(gps->latitude > kCoordinateLimit) && !(gps->longitude > kCoordinateLimit);
            d.latitude = gps->latitude;
            d.longitude = gps->longitude;
        }
    }
    return d;
}

OverlayTexts OverlayTrack::TextsAt(size_t outputFrame) const {
    OverlayTexts t;
    if (outputFrame >= plan_.frames.size()) return t;
    const OutputFrame& o = plan_.frames[outputFrame];
    const ExportSegment& s = plan_.segments[o.segment];
    const ExportRecording& r = plan_.recordings[s.recording];
    const OverlayItems& items = settings_.overlay;
    const FrameData d = DataAt(s.recording, o.mainFrame);
    if (items.time) {
        const std::optional<std::string> date =
            PanelDateTimeText(r.start, static_cast<int>(o.mainFrame), r.frameMs, r.timeLapse);
        const std::optional<ClockMoment> m =
            CameraClockAt(r.start, o.mainFrame, r.frameMs, r.timeLapse);
        // The time text needs both the panel date and the clock moment; if either fails, it stays
        // empty.
        if (date && m) t.time = *date + " " + UtcOffsetText(m->offsetSeconds);
    }
    if (items.speed) t.speed = SpeedOverlayText(d.fixValid, d.speed, settings_.speedUnit);
    if (items.g) {
        for (int k = 0; k < 3; ++k)
            t.g[static_cast<size_t>(k)] = GValueText(d.g[static_cast<size_t>(k)]).value_or("-.--G");
    }
    if (items.position)
        t.position = d.positionValid ? PositionText(d.latitude, d.longitude) : "GPS ---";
    t.caption = caption_;
    return t;
}

std::optional<double> OverlayTrack::CameraClockMinusGps() const {
    // The drive data's time has whole seconds: where it steps to the next second, the
    // second began within the record period before the record; the difference is taken
    // there, half a period back.
    double sum = 0.0;
    int count = 0;
    double fallback = 0.0;
    bool haveFallback = false;
    for (size_t k = 0; k < stores_.size(); ++k) {
        if (!stores_[k]) continue;
        const ExportRecording& r = plan_.recordings[k];
        const std::optional<uint64_t> begin = FileTimeFromSystemTime(r.start);
        if (!begin) continue;
        const DriveDataStore& store = *stores_[k];
        // In time-lapse each record stands for 15 sample periods of camera time.
        const double periodMs = store.SamplePeriod() * (r.timeLapse ? 15.0 : 1.0);
        uint64_t previous = 0;  // 0: no record with a time before
        for (const GpsSample& gps : store.Gps()) {
            const std::optional<uint64_t> at =
                gps.valid && !gps.time.IsZero() ? FileTimeFromSystemTime(gps.time) : std::nullopt;
            if (!at) {
                // A record without a valid time breaks the chain, so a one-second step is only
                // taken between two consecutive timed records.
                previous = 0;
                continue;
            }
            const double cameraMs =
                static_cast<double>(*begin / kUnitsPerMs) + gps.index * periodMs;
            const double gpsMs = static_cast<double>(*at / kUnitsPerMs);
            if (!haveFallback) {
                fallback = (cameraMs - gpsMs) / 1000.0;
                haveFallback = true;
            }
            // The GPS second changed within the period before this record, so the camera time half
            // a period back is paired with it.
            if (previous != 0 && *at == previous + static_cast<uint64_t>(kUnitsPerSecond)) {
                sum += cameraMs - periodMs / 2.0 - gpsMs;
                ++count;
            }
            previous = *at;
        }
    }
    // The mean in milliseconds is rounded to hundredths of a second: 1234.5 ms gives 123.45,
    // rounded to 123, then 1.23 s.
    if (count > 0) return std::round(sum / count / 10.0) / 100.0;
    // Without any one-second step, the first timed record's difference is used unrounded; no timed
    // record at all gives nullopt.
    if (haveFallback) return fallback;
    return std::nullopt;
}

}  // namespace quorva
