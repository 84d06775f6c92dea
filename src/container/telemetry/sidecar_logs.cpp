/*
 * Reads sidecar logs into Telemetry: NMEA logs line by line through TextLines and NmeaFixBuilder,
 * GPX tracks by scanning a growing buffer for trkpt elements and pulling attributes and child text
 * out with small string_view helpers. Both readers reset out, mark the source as sidecar, count
 * time from the first fix and stop once the log's own time passes limitSeconds or after kMaxBarren
 * bytes without anything usable. Damage goes into the shared ReaderReport, which keeps the first
 * reason and counts the rest. ParseIsoTime turns GPX time stamps into UTC seconds.
 */
#include "container/telemetry/sidecar_logs.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "container/telemetry/nmea_text.h"
#include "container/telemetry/text_lines.h"

namespace quorva::telemetry {

namespace {

// Measured from lastGood, the offset just after the last usable record.
constexpr uint64_t kMaxBarren = 1ull << 20;  // bytes read with nothing usable
// An unclosed trkpt growing past this is reported and skipped instead of read on.
constexpr size_t kMaxElement = 16u << 10;    // characters of one trkpt
// Bytes appended to the GPX buffer per read.
constexpr size_t kPiece = 64u << 10;
constexpr double kMpsToKmh = 3.6;

// Trims whitespace and drops one leading '+', which from_chars does not take; anything but a whole
// number gives NaN, so " +12.5 " is 12.5 and "12.5m" or "" is NaN.
double Number(std::string_view s) {
    while (!s.empty() &&
           (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = NAN;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return NAN;
    return v;
}

// The value of an attribute (name="..." or name='...') inside a start tag.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    // A match counts only after whitespace, so "lat" never matches inside "xlat"; spaces may
    // surround '='. For <trkpt lat="35.1" lon='139.7'> the name "lat" gives "35.1".
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const char before = at > 0 ? tag[at - 1] : ' ';
        if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
        size_t p = at + name.size();
        while (p < tag.size() && tag[p] == ' ')
            ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && tag[p] == ' ')
            ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        const size_t close = tag.find(tag[p], p + 1);
        // An unterminated quote ends the search with an empty value.
        if (close == std::string_view::npos) return {};
        return tag.substr(p + 1, close - p - 1);
    }
    return {};
}

// The text of the first element named name (any namespace prefix) inside the element.
std::string_view ElementText(std::string_view element, std::string_view name) {
    // The name must follow '<' or ':' and be followed at once by '>', so <time>, <ns3:speed> both
    // match while <speedx> or an element with attributes does not; the text runs to the next '<'.
    for (size_t at = element.find(name); at != std::string_view::npos;
         at = element.find(name, at + 1)) {
        if (at == 0 || (element[at - 1] != '<' && element[at - 1] != ':')) continue;
        size_t open = at - 1;
        while (open > 0 && element[open] != '<')
            --open;
        // Closing tags such as </ns3:speed> are rejected here after walking back to their '<'.
        if (element[open] != '<' || element[open + 1] == '/') continue;
        const size_t gt = at + name.size();
        if (gt >= element.size() || element[gt] != '>') continue;
        const size_t end = element.find('<', gt + 1);
        if (end == std::string_view::npos) return {};
        return element.substr(gt + 1, end - gt - 1);
    }
    return {};
}

// The value of n decimal digits at at, or -1 when they run past the end or one is not a digit.
int Digits(std::string_view s, size_t at, size_t n) {
    if (at + n > s.size()) return -1;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace

double ParseIsoTime(std::string_view s) {
    while (!s.empty() &&
           (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t'))
        s.remove_suffix(1);
    // Fixed positions: YYYY-MM-DD, then 'T' or a space, then hh:mm:ss.
    if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') ||
        s[13] != ':' || s[16] != ':')
        return NAN;
    const int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
    const int h = Digits(s, 11, 2), mi = Digits(s, 14, 2), sec = Digits(s, 17, 2);
    // Seconds may be 60 to allow a leap second.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        sec < 0 || sec > 60)
        return NAN;
    double frac = 0;
    size_t p = 19;
    if (p < s.size() && s[p] == '.') {
        size_t q = p + 1;
        while (q < s.size() && s[q] >= '0' && s[q] <= '9')
            ++q;
        // A '.' needs at least one digit; ".789" is then read by Number as 0.789.
        if (q == p + 1) return NAN;
        frac = Number(s.substr(p, q - p));
        p = q;
    }
    double offset = 0;
    if (p < s.size()) {
        // 'Z' is accepted only as the last character, an offset only as exactly ±hh:mm at the end;
        // any other tail gives NaN.
        if (s[p] == 'Z' && p + 1 == s.size()) {
        } else if ((s[p] == '+' || s[p] == '-') && p + 6 == s.size() && s[p + 3] == ':') {
            const int oh = Digits(s, p + 1, 2), om = Digits(s, p + 4, 2);
            if (oh < 0 || om < 0 || oh > 14 || om > 59) return NAN;
            // Subtracted below: 12:00:00+09:00 is 03:00:00 UTC.
            offset = (s[p] == '+' ? 1 : -1) * (oh * 3600.0 + om * 60.0);
        } else {
            return NAN;
        }
    }
    return static_cast<double>(DaysFromCivil(y, mo, d)) * 86400.0 + h * 3600.0 + mi * 60.0 + sec +
           frac - offset;
}

// TextLines stops at kMaxTelemetryBytes and sets cut for a line too long to hold.
bool ReadNmeaLog(const std::string& path, double limitSeconds, Telemetry& out,
                 ReaderReport& report) {
    out = Telemetry{};
    out.source = TelemetrySource::kSidecar;
    FileReader file;
    if (!file.Open(path)) {
        report.Damage("cannot open " + path, 0);
        return false;
    }
    TextLines lines(file, 0, kMaxTelemetryBytes);
    NmeaFixBuilder builder;
    std::string_view line;
    bool cut = false, any = false;
    uint64_t lastGood = 0;
    double firstSecond = NAN, lastSecond = NAN, elapsedDays = 0;
    while (lines.Next(line, cut)) {
        // The check is in bytes, but the report's position is a line number here.
        if (lines.Offset() - lastGood > kMaxBarren) {
            report.Damage("no NMEA sentence in 1 MiB", lines.LineNumber());
            break;
        }
        if (line.empty()) continue;
        NmeaSentence s;
        std::string why;
        if (cut || !ParseNmeaSentence(line, s, &why)) {
            // Only checksum and field-count failures are counted as damage; other rejected lines
            // are passed over silently.
            if (cut || why.find("checksum") != std::string::npos ||
                why.find("fields") != std::string::npos)
                report.Damage(cut ? "line too long" : "NMEA sentence: " + why, lines.LineNumber());
            continue;
        }
        // The log's own clock: stop once it runs past the movie.
        if (!std::isfinite(firstSecond)) firstSecond = s.secondOfDay;
        // A drop of more than 12 hours is taken as midnight: last 86390, then 5, so 5 + 43200 <
        // 86390 and one day is added; elapsed is 86400 + 5 - first.
        if (std::isfinite(lastSecond) && s.secondOfDay + 43200 < lastSecond) ++elapsedDays;
        lastSecond = s.secondOfDay;
        // The sentence past the limit is not added.
        if (elapsedDays * 86400 + s.secondOfDay - firstSecond > limitSeconds) break;
        builder.Add(s);
        lastGood = lines.Offset();
        any = true;
    }
    if (any) out.gps = builder.Finish();
    if (out.gps.empty()) {
        // Only when nothing was reported before, so an earlier reason stays first.
        if (report.why.empty()) report.Damage("no RMC or GGA sentence in " + path, 0);
        return false;
    }
    return true;
}

bool ReadGpxTrack(const std::string& path, double limitSeconds, Telemetry& out,
                  ReaderReport& report) {
    out = Telemetry{};
    out.source = TelemetrySource::kSidecar;
    FileReader file;
    if (!file.Open(path)) {
        report.Damage("cannot open " + path, 0);
        return false;
    }
    const uint64_t size = std::min(file.Size(), kMaxTelemetryBytes);
    std::string buf;
    // buf holds the file bytes from bufStart on; scan is where the next search in buf starts.
    uint64_t read = 0, bufStart = 0, lastGood = 0;
    size_t scan = 0;
    double firstUtc = NAN;
    // Appends up to kPiece bytes; a failed read ends all reading by setting read to size.
    auto more = [&]() {
        if (read >= size) return false;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, size - read));
        const size_t old = buf.size();
        buf.resize(old + n);
        if (!file.ReadAt(read, buf.data() + old, n)) {
            buf.resize(old);
            read = size;
            return false;
        }
        read += n;
        return true;
    };
    for (;;) {
        if (bufStart + scan - lastGood > kMaxBarren) {
            report.Damage("no track point in 1 MiB", bufStart + scan);
            break;
        }
        const size_t start = buf.find("<trkpt", scan);
        if (start == std::string::npos) {
            // Keep a tail that may start a tag.
            const size_t keep = std::min<size_t>(buf.size(), 6);
            bufStart += buf.size() - keep;
            buf.erase(0, buf.size() - keep);
            scan = 0;
            if (!more()) break;
            continue;
        }
        const size_t gt = buf.find('>', start);
        size_t end = std::string::npos;
        // A self-closing <trkpt .../> ends at its '>'; gt is past start, so gt - 1 stays in the
        // buffer.
        if (gt != std::string::npos && buf[gt - 1] == '/') {
            end = gt + 1;
        } else if (gt != std::string::npos) {
            const size_t close = buf.find("</trkpt>", gt);
            // 8 is the length of "</trkpt>".
            if (close != std::string::npos) end = close + 8;
        }
        if (end == std::string::npos) {
            if (buf.size() - start > kMaxElement) {
                report.Damage("track point too long", bufStart + start);
                // Moves the search past this "<trkpt" so the next point can still be read.
                scan = start + 6;
                continue;
            }
            // Otherwise more bytes are read and the same start is tried again.
            if (!more()) break;
            continue;
        }
        const std::string_view element(buf.data() + start, end - start);
        const std::string_view tag = element.substr(0, gt - start);
        TelemetryFix f;
        f.lat = Number(Attribute(tag, "lat"));
        f.lon = Number(Attribute(tag, "lon"));
        f.utc = ParseIsoTime(ElementText(element, "time"));
        if (std::isfinite(f.utc)) f.utc = std::round(f.utc * 1000.0) / 1000.0;
        const double speed = Number(ElementText(element, "speed"));
        // m/s to km/h: 5 m/s becomes 18 km/h.
        if (std::isfinite(speed) && speed >= 0) f.speedKmh = speed * kMpsToKmh;
        const double course = Number(ElementText(element, "course"));
        if (std::isfinite(course) && course >= 0 && course <= 360) f.heading = course;
        f.valid = PositionInRange(f.lat, f.lon);
        // Points without a usable position are kept with NaN coordinates so their time and speed
        // still count.
        if (!f.valid) {
            report.Damage("track point without a position in range", bufStart + start);
            f.lat = f.lon = NAN;
        }
        if (std::isfinite(f.utc)) {
            if (!std::isfinite(firstUtc)) firstUtc = f.utc;
            f.t = f.utc - firstUtc;
        } else {
            // A point without time is placed one second per point: its index among the points read
            // so far.
            f.t = static_cast<double>(out.gps.size());
        }
        if (f.t > limitSeconds) break;
        // Only points with a valid position reset the barren count.
        if (f.valid) lastGood = bufStart + end;
        out.gps.push_back(f);
        // The consumed bytes leave the buffer and bufStart moves by as many.
        bufStart += end;
        buf.erase(0, end);
        scan = 0;
    }
    if (out.gps.empty()) {
        if (report.why.empty()) report.Damage("no track point in " + path, 0);
        return false;
    }
    return true;
}

}  // namespace quorva::telemetry
