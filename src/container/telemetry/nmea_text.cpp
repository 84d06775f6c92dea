/*
 * Parses NMEA 0183 RMC and GGA sentences into NmeaSentence values and merges them into timed
 * fixes. ParseNmeaSentence drops text before the '$' and the line end, checks an optional "*hh"
 * checksum, splits up to 16 comma fields, and reads time, coordinates, speed, heading and date
 * with strict helpers that give NaN on malformed fields. NmeaFixBuilder takes sentences through
 * Add in log order, pairing an RMC and a GGA of the same time of day into one pending fix. Finish
 * then builds TelemetryFix values, taking UTC dates from the RMC sentences around each fix.
 */
#include "container/telemetry/nmea_text.h"

#include <charconv>
#include <cstdlib>

namespace quorva::telemetry {

namespace {

constexpr double kKnotsToKmh = 1.852;
constexpr size_t kMaxSentence = 120;  // NMEA allows 82 characters; some receivers write more

// Sets *why only when the caller asked for it, and returns false so callers can write return
// Fail(...).
bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// Gives -1 for any character that is not a hexadecimal digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A decimal number of the whole field ("" and anything else than digits, one point and a
// leading sign give NaN).
double Number(std::string_view f) {
    // Fields are capped at 32 characters; a leading '+' is skipped because from_chars does not
    // take one.
    if (f.empty() || f.size() > 32) return NAN;
    double v = NAN;
    const char* b = f.data();
    if (*b == '+') ++b;
    const auto [end, ec] = std::from_chars(b, f.data() + f.size(), v);
    // A partial parse such as "1.5x" gives NaN rather than 1.5.
    if (ec != std::errc() || end != f.data() + f.size()) return NAN;
    return v;
}

bool AllDigits(std::string_view f) {
    for (char c : f)
        if (c < '0' || c > '9') return false;
    // An empty field does not count as digits.
    return !f.empty();
}

// hhmmss[.sss] as seconds of the day.
double TimeOfDay(std::string_view f) {
    // Needs six leading digits: "123045.25" gives 12 × 3600 + 30 × 60 + 45.25 = 45045.25.
    if (f.size() < 6 || !AllDigits(f.substr(0, 6))) return NAN;
    const int h = (f[0] - '0') * 10 + (f[1] - '0');
    const int m = (f[2] - '0') * 10 + (f[3] - '0');
    double s = (f[4] - '0') * 10 + (f[5] - '0');
    if (f.size() > 6) {
        if (f[6] != '.') return NAN;
        // Number(".25") reads the fraction with its point; a bare trailing "." adds 0.
        const double frac = f.size() > 7 ? Number(f.substr(6)) : 0.0;
        if (!std::isfinite(frac)) return NAN;
        s += frac;
    }
    // Seconds below 61 are allowed.
    if (h > 23 || m > 59 || s >= 61.0) return NAN;
    return h * 3600.0 + m * 60.0 + s;
}

// [d]ddmm.mmmm and its hemisphere as signed degrees.
double Coordinate(std::string_view f, std::string_view hemisphere, bool latitude) {
    const size_t point = f.find('.');
    // Needs at least two digits before the point and at least one after, all of them digits:
    // "4807.038" with "N" gives 48 + 7.038 / 60 ≈ 48.1173 degrees.
    if (point == std::string_view::npos || point < 2 || point + 1 >= f.size()) return NAN;
    if (!AllDigits(f.substr(0, point)) || !AllDigits(f.substr(point + 1))) return NAN;
    const double v = Number(f);
    if (!std::isfinite(v)) return NAN;
    // Dividing by 100 and flooring splits the degrees from the minutes.
    const double degrees = std::floor(v / 100.0);
    const double minutes = v - degrees * 100.0;
    if (minutes >= 60.0) return NAN;
    double d = degrees + minutes / 60.0;
    // The hemisphere must be one character: S or W negates the value, N or E keeps it, and
    // anything else, including an empty field, gives NaN.
    if (hemisphere.size() != 1) return NAN;
    const char h = hemisphere[0];
    if (latitude ? h == 'S' : h == 'W')
        d = -d;
    else if (latitude ? h != 'N' : h != 'E')
        return NAN;
    return d;
}

}  // namespace

// Counts whole 400-year eras of 146097 days, with years starting in March so the leap day falls at
// the end of the year; 719468 shifts the count to start at the 1970 epoch. Year 2000, month 3, day
// 1 gives 11017.
int64_t DaysFromCivil(int year, int month, int day) {
    // January and February count as the last months of the year before.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    // Floors the division for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool ParseNmeaSentence(std::string_view line, NmeaSentence& out, std::string* why) {
    // Everything before the first '$' is dropped, so a line may carry a prefix.
    const size_t dollar = line.find('$');
    if (dollar == std::string_view::npos) return Fail(why, "no sentence");
    line.remove_prefix(dollar + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == '\0'))
        line.remove_suffix(1);
    // The length limit applies after the '$' and the line end are removed.
    if (line.size() > kMaxSentence) return Fail(why, "sentence too long");
    // The checksum: the XOR of the characters between '$' and '*'.
    const size_t star = line.find('*');
    // A sentence without '*' is accepted without a checksum test.
    if (star != std::string_view::npos) {
        // Two characters must follow the '*'.
        if (star + 3 > line.size()) return Fail(why, "checksum cut short");
        const int hi = HexDigit(line[star + 1]), lo = HexDigit(line[star + 2]);
        if (hi < 0 || lo < 0) return Fail(why, "checksum is not hexadecimal");
        unsigned sum = 0;
        // E.g. the characters 'A' (0x41) and 'B' (0x42) give 0x03.
        for (size_t i = 0; i < star; ++i)
            sum ^= static_cast<unsigned char>(line[i]);
        if (sum != static_cast<unsigned>(hi * 16 + lo)) return Fail(why, "checksum mismatch");
        // Drops the "*hh" and anything after it before the fields are split.
        line = line.substr(0, star);
    }
    std::string_view f[16];
    size_t n = 0;
    // Empty fields between commas become empty views; fields after the sixteenth are ignored.
    for (size_t start = 0; n < 16;) {
        const size_t comma = line.find(',', start);
        f[n++] = line.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // The address must be five characters, two for the talker and then the type, so "GPRMC" and
    // "GNGGA" both pass.
    if (f[0].size() != 5) return Fail(why, "not an RMC or GGA sentence");
    const std::string_view type = f[0].substr(2);
    out = NmeaSentence{};
    if (type == "RMC") {
        // RMC needs fields up to the date at index 9.
        if (n < 10) return Fail(why, "RMC sentence with too few fields");
        out.kind = NmeaSentence::Kind::kRmc;
        out.secondOfDay = TimeOfDay(f[1]);
        out.fix = f[2] == "A";
        out.lat = Coordinate(f[3], f[4], true);
        out.lon = Coordinate(f[5], f[6], false);
        const double knots = Number(f[7]);
        if (std::isfinite(knots) && knots >= 0) out.speedKmh = knots * kKnotsToKmh;
        const double track = Number(f[8]);
        if (std::isfinite(track) && track >= 0 && track <= 360) out.heading = track;
        if (f[9].size() == 6 && AllDigits(f[9])) {
            out.day = (f[9][0] - '0') * 10 + (f[9][1] - '0');
            out.month = (f[9][2] - '0') * 10 + (f[9][3] - '0');
            const int yy = (f[9][4] - '0') * 10 + (f[9][5] - '0');
            // Two-digit years of 70 and above become 19yy, the others 20yy; "150324" gives day 15,
            // month 3, year 2024. A bad month or day clears all three to 0, which marks no date.
            out.year = yy >= 70 ? 1900 + yy : 2000 + yy;
            if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > 31)
                out.year = out.month = out.day = 0;
        }
    } else if (type == "GGA") {
        // GGA needs fields up to the fix quality at index 6.
        if (n < 7) return Fail(why, "GGA sentence with too few fields");
        out.kind = NmeaSentence::Kind::kGga;
        out.secondOfDay = TimeOfDay(f[1]);
        out.lat = Coordinate(f[2], f[3], true);
        out.lon = Coordinate(f[4], f[5], false);
        out.fix = f[6].size() == 1 && f[6][0] >= '1' && f[6][0] <= '8';
    } else {
        return Fail(why, "not an RMC or GGA sentence");
    }
    // Both kinds need a readable time; a sentence without one fails even when its position is
    // fine.
    if (!std::isfinite(out.secondOfDay)) return Fail(why, "sentence without a time");
    // An out-of-range position keeps the sentence but clears its fix.
    if (!PositionInRange(out.lat, out.lon)) out.fix = false;
    return true;
}

bool HoldsNmeaSentence(std::string_view text) {
    // Checks only the three type letters after each '$', not the checksum or the fields.
    for (size_t at = text.find('$'); at != std::string_view::npos; at = text.find('$', at + 1)) {
        const std::string_view s = text.substr(at + 1, 5);
        if (s.size() == 5 && (s.substr(2) == "RMC" || s.substr(2) == "GGA")) return true;
    }
    return false;
}

// A new pending fix starts when the incoming time of day differs from both stored sentences'
// times, or when the pending fix already holds a sentence of this kind. So RMC then GGA of the
// same second merge, while two RMCs in a row make two fixes.
void NmeaFixBuilder::Add(const NmeaSentence& s, double t) {
    if (havePending_ && pending_.rmc.secondOfDay != s.secondOfDay &&
        pending_.gga.secondOfDay != s.secondOfDay)
        Flush();
    if (havePending_ && ((s.kind == NmeaSentence::Kind::kRmc && pending_.haveRmc) ||
                         (s.kind == NmeaSentence::Kind::kGga && pending_.haveGga)))
        Flush();
    if (!havePending_) {
        pending_ = Pending{};
        havePending_ = true;
    }
    if (s.kind == NmeaSentence::Kind::kRmc) {
        pending_.rmc = s;
        pending_.haveRmc = true;
        // The RMC sentence's own moment is the fix's (as the time both share).
        if (std::isfinite(t)) pending_.t = t;
    } else {
        pending_.gga = s;
        pending_.haveGga = true;
        // GGA's t is used only when no RMC has set one, so RMC's t wins whatever their order.
        if (std::isfinite(t) && !std::isfinite(pending_.t)) pending_.t = t;
    }
}

// Moves the pending fix to done_; a no-op when nothing is pending.
void NmeaFixBuilder::Flush() {
    if (!havePending_) return;
    done_.push_back(pending_);
    havePending_ = false;
}

std::vector<TelemetryFix> NmeaFixBuilder::Finish() {
    Flush();
    std::vector<TelemetryFix> fixes;
    fixes.reserve(done_.size());
    // Sentences without a date take the date of the RMC sentences around them, with the day
    // turned where the time of day goes back.
    int64_t day = INT64_MIN;
    for (const Pending& p : done_)
        if (p.haveRmc && p.rmc.year != 0) {
            day = DaysFromCivil(p.rmc.year, p.rmc.month, p.rmc.day);
            break;
        }
    double lastSecond = NAN;
    double firstUtc = NAN, firstSecond = NAN;
    for (const Pending& p : done_) {
        // The RMC's time is preferred when the fix has both sentences.
        const NmeaSentence& time = p.haveRmc ? p.rmc : p.gga;
        const double second = time.secondOfDay;
        if (p.haveRmc && p.rmc.year != 0) {
            day = DaysFromCivil(p.rmc.year, p.rmc.month, p.rmc.day);
        } else if (day != INT64_MIN && std::isfinite(lastSecond) && second + 43200 < lastSecond) {
            ++day;
        }
        lastSecond = second;
        TelemetryFix fix;
        // Without any dated RMC in the log, utc stays unset.
        if (day != INT64_MIN)
            fix.utc = std::round((static_cast<double>(day) * 86400.0 + second) * 1000.0) / 1000.0;
        const NmeaSentence* pos = nullptr;
        // The RMC's position is used when it has a fix, otherwise the GGA's; with neither, the fix
        // stays invalid with its default coordinates.
        if (p.haveRmc && p.rmc.fix)
            pos = &p.rmc;
        else if (p.haveGga && p.gga.fix)
            pos = &p.gga;
        if (pos) {
            fix.lat = pos->lat;
            fix.lon = pos->lon;
            fix.valid = true;
        }
        if (p.haveRmc) {
            fix.speedKmh = p.rmc.speedKmh;
            fix.heading = p.rmc.heading;
        }
        // t comes first from the sentence, then from UTC relative to the first dated fix, then
        // from time of day relative to the first fix.
        if (std::isfinite(p.t)) {
            fix.t = p.t;
        } else if (std::isfinite(fix.utc)) {
            if (!std::isfinite(firstUtc)) firstUtc = fix.utc;
            fix.t = fix.utc - firstUtc;
        } else {
            if (!std::isfinite(firstSecond)) firstSecond = second;
            double d = second - firstSecond;
            // Crossing midnight: a first second of 86399 and a later one of 1 give -86398 + 86400
            // = 2.
            if (d < 0) d += 86400.0;
            fix.t = d;
        }
        fixes.push_back(fix);
    }
    // Clears the collected fixes so the builder can be reused.
    done_.clear();
    return fixes;
}

}  // namespace quorva::telemetry
