// Telemetry turned into the drive-data samples: one record per 100 ms over the movie.
#include <algorithm>
#include <cmath>
#include <vector>

#include "container/drive_data_store.h"
#include "container/telemetry/telemetry.h"

namespace quorva {

namespace {

constexpr double kPeriod = 0.1;           // seconds between records
constexpr double kMaxBridge = 5.0;        // fixes further apart are not joined
constexpr double kHold = 1.0;             // a lone fix stands for this long either side
constexpr size_t kMaxRecords = 1u << 24;  // some 19 days

// Linear interpolation of a value of the two fixes around t (the nearer alone within kHold).
template <typename Get>
double Interpolate(const std::vector<const TelemetryFix*>& fixes, double t, Get get) {
    // fixes must be sorted by t; lower_bound finds the first fix at or after t.
    if (fixes.empty()) return NAN;
    const auto after = std::lower_bound(fixes.begin(), fixes.end(), t,
                                        [](const TelemetryFix* f, double v) { return f->t < v; });
    const TelemetryFix* next = after == fixes.end() ? nullptr : *after;
    const TelemetryFix* prev = after == fixes.begin() ? nullptr : *(after - 1);
    if (next && next->t == t) return get(*next);
    // Prev at 2.0 with lat 10 and next at 3.0 with lat 11 give 10.4 at t = 2.4; with a 10 s gap
    // and both more than 1 s away the result is NaN.
    if (prev && next && next->t - prev->t <= kMaxBridge) {
        const double w = (t - prev->t) / (next->t - prev->t);
        return get(*prev) + (get(*next) - get(*prev)) * w;
    }
    const TelemetryFix* near = nullptr;
    if (prev && t - prev->t <= kHold) near = prev;
    // Ties go to the earlier fix; prev is read only when near already holds it.
    if (next && next->t - t <= kHold && (!near || next->t - t < t - prev->t)) near = next;
    return near ? get(*near) : NAN;
}

double Longitude(const TelemetryFix& f, double reference) {
    // Across the antimeridian the shorter way round.
    double lon = f.lon;
    // Relative to 179, -179 becomes 181, so interpolation crosses 180 instead of sweeping through
    // 0.
    if (lon - reference > 180) lon -= 360;
    if (lon - reference < -180) lon += 360;
    return lon;
}

// The camera clock at seconds since 1970 (local time) with milliseconds.
SystemTime ClockAt(double unixSeconds) {
    // Beyond some 30,000 years either way no calendar is meant.
    if (!std::isfinite(unixSeconds) || std::fabs(unixSeconds) > 1e12) return {};
    const double whole = std::floor(unixSeconds);
    SystemTime st = LocalTimeFromUnix(static_cast<int64_t>(whole));
    st.milliseconds = static_cast<uint16_t>(std::clamp((unixSeconds - whole) * 1000.0, 0.0, 999.0));
    return st;
}

}  // namespace

bool FillDriveDataStore(const Telemetry& t, double movieSeconds, const SystemTime& cameraStart,
                        DriveDataStore& store, std::string* why) {
    // Rejects NaN, infinity, zero and negative lengths.
    if (!(movieSeconds > 0) || !std::isfinite(movieSeconds)) {
        if (why) *why = "the movie has no length";
        return false;
    }
    std::vector<const TelemetryFix*> positions, speeds, headings, clocks;
    for (const TelemetryFix& f : t.gps) {
        if (!std::isfinite(f.t)) continue;
        // Each list holds the fixes that carry its value, so speed can come from fixes without a
        // position.
        if (f.valid && std::isfinite(f.lat) && std::isfinite(f.lon)) positions.push_back(&f);
        if (std::isfinite(f.speedKmh)) speeds.push_back(&f);
        if (std::isfinite(f.heading)) headings.push_back(&f);
        if (std::isfinite(f.utc)) clocks.push_back(&f);
    }
    std::vector<const TelemetryG*> gs;
    for (const TelemetryG& g : t.g)
        if (std::isfinite(g.t) && std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))
            gs.push_back(&g);
    auto byTime = [](const auto* a, const auto* b) { return a->t < b->t; };
    // Interpolate and the searches below need time order; stable_sort keeps equal times in input
    // order.
    for (auto* list : {&positions, &speeds, &headings, &clocks})
        std::stable_sort(list->begin(), list->end(), byTime);
    std::stable_sort(gs.begin(), gs.end(), byTime);
    if (positions.empty() && gs.empty()) {
        if (why) *why = "the telemetry holds no position and no G value";
        return false;
    }

    // 10.0 s gives 100 records, not 101, thanks to the small epsilon; at least 1, at most
    // kMaxRecords.
    const size_t records = static_cast<size_t>(std::clamp(std::ceil(movieSeconds / kPeriod - 1e-9),
                                                          1.0, static_cast<double>(kMaxRecords)));
    const int64_t startUnix = cameraStart.IsZero() ? -1 : UnixFromLocalTime(cameraStart);
    std::vector<GpsSample> gps(records);
    std::vector<GSensorSample> g(records);
    size_t gi = 0;  // first G value not before the current record's window
    for (size_t k = 0; k < records; ++k) {
        const double tk = static_cast<double>(k) * kPeriod;
        GpsSample& s = gps[k];
        s.index = static_cast<int32_t>(k);
        s.position = static_cast<int32_t>(std::lround(tk * 1000.0));
        const double lat = Interpolate(positions, tk, [](const TelemetryFix& f) { return f.lat; });
        double lon = NAN;
        if (std::isfinite(lat)) {
            // All longitudes are unwrapped against the first position's, and the result is wrapped
            // back into ±180.
            const double ref = positions.front()->lon;
            lon = Interpolate(positions, tk,
                              [ref](const TelemetryFix& f) { return Longitude(f, ref); });
            if (lon > 180) lon -= 360;
            if (lon < -180) lon += 360;
        }
        if (std::isfinite(lat) && std::isfinite(lon)) {
            s.valid = 1;
            s.latitude = lat;
            s.longitude = lon;
        }
        const double speed =
            Interpolate(speeds, tk, [](const TelemetryFix& f) { return f.speedKmh; });
        if (std::isfinite(speed)) s.speed = std::max(0.0, speed);
        // The nearest heading (an average of angles has no meaning across north).
        const double heading =
            Interpolate(headings, tk, [](const TelemetryFix& f) { return f.heading; });
        if (std::isfinite(heading)) {
            const auto after =
                std::lower_bound(headings.begin(), headings.end(), tk,
                                 [](const TelemetryFix* f, double v) { return f->t < v; });
            const TelemetryFix* a = after == headings.begin() ? nullptr : *(after - 1);
            const TelemetryFix* b = after == headings.end() ? nullptr : *after;
            // A finite heading means a or b exists; the nearer one wins, ties to the earlier.
            s.direction = (!b || (a && tk - a->t <= b->t - tk)) ? a->heading : b->heading;
        }
        // GPS time runs with the movie: from the nearest fix that has one.
        if (!clocks.empty()) {
            const auto after =
                std::lower_bound(clocks.begin(), clocks.end(), tk,
                                 [](const TelemetryFix* f, double v) { return f->t < v; });
            const TelemetryFix* a = after == clocks.begin() ? nullptr : *(after - 1);
            const TelemetryFix* b = after == clocks.end() ? nullptr : *after;
            const TelemetryFix* n = (!b || (a && tk - a->t <= b->t - tk)) ? a : b;
            // Extrapolated from the nearest timed fix: utc 1000.0 at t 2.0 gives 1000.3 at tk 2.3.
            s.utc = std::round((n->utc + (tk - n->t)) * 1000.0) / 1000.0;
        }
        // A camera start takes precedence; otherwise the GPS time is shown in local time.
        if (startUnix >= 0)
            s.time = ClockAt(static_cast<double>(startUnix) + tk);
        else if (std::isfinite(s.utc))
            s.time = ClockAt(s.utc);

        GSensorSample& r = g[k];
        r.index = static_cast<int32_t>(k);
        r.position = s.position;
        r.voltage = -1;
        if (!gs.empty()) {
            // The mean of the values in the record's 100 ms, else between its neighbours.
            const double lo = tk - kPeriod / 2, hi = tk + kPeriod / 2;
            // tk only grows, so gi only moves forward and the G pass is linear overall.
            while (gi < gs.size() && gs[gi]->t < lo)
                ++gi;
            double sx = 0, sy = 0, sz = 0;
            size_t n = 0;
            // The window is [tk - 0.05, tk + 0.05).
            for (size_t j = gi; j < gs.size() && gs[j]->t < hi; ++j, ++n) {
                sx += gs[j]->x;
                sy += gs[j]->y;
                sz += gs[j]->z;
            }
            if (n > 0) {
                r.g1 = sx / n;
                r.g2 = sy / n;
                r.g3 = sz / n;
            } else {
                // a is the last value before the window, b the first after it: a at 0.0 with x 0
                // and b at 1.0 with x 1 give 0.3 at tk 0.3, with no limit on the gap.
                const TelemetryG* a = gi > 0 ? gs[gi - 1] : nullptr;
                const TelemetryG* b = gi < gs.size() ? gs[gi] : nullptr;
                if (a && b && b->t > a->t) {
                    const double w = (tk - a->t) / (b->t - a->t);
                    r.g1 = a->x + (b->x - a->x) * w;
                    r.g2 = a->y + (b->y - a->y) * w;
                    r.g3 = a->z + (b->z - a->z) * w;
                } else if (const TelemetryG* one = a ? a : b) {
                    r.g1 = one->x;
                    r.g2 = one->y;
                    r.g3 = one->z;
                }
            }
        }
    }
    // The period is passed in ms; the last argument says whether real G values were present.
    store.LoadSamples(std::move(gps), std::move(g), static_cast<float>(kPeriod * 1000.0),
                      !gs.empty());
    return true;
}

}  // namespace quorva
