/*
 * Walks each GPMF payload of a metadata track as nested key-length-value items and turns the GPS5,
 * GPS9 and ACCL streams into position fixes and acceleration samples. ReadGpmfTelemetry lists the
 * track's samples and hands each payload to ParseGpmfPayload. ParseGpmfPayload descends through
 * nested items with ReadNest until it meets a STRM, which goes to ReadStream. ReadStream keeps the
 * last SCAL and TYPE seen as running state, so they apply only to value items after them, while
 * GPSU and GPSF are gathered in a first pass and hold for the whole stream. Sample times are
 * spread evenly over each payload's span, and every damage message carries the payload's file
 * offset.
 */
#include "container/telemetry/gpmf_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "container/telemetry/byte_fields.h"
#include "container/telemetry/nmea_text.h"

namespace quorva::telemetry {

namespace {

constexpr double kStandardGravity = 9.80665;  // m/s^2 in one g
constexpr double kMpsToKmh = 3.6;
// Levels of nesting ReadNest enters below a payload's top level; deeper containers are skipped,
// which bounds the recursion.
constexpr int kMaxDepth = 4;
// The largest payload ForEachSampleData is asked to load (16 MiB).
constexpr size_t kMaxPayload = 16u << 20;
// Caps both the samples listed for the track and the values taken from one item (4,194,304).
constexpr size_t kMaxSamples = 1u << 22;
constexpr double kGps9Epoch = 946684800.0;  // 2000-01-01 in seconds since 1970

// One item's header plus a pointer to its values inside the payload buffer; data is not owned and
// is only usable while that buffer is.
struct Item {
    char key[4];
    char type;
    uint8_t structSize;
    uint16_t repeat;
    const uint8_t* data;
    size_t size;  // structSize * repeat
};

// Bytes one value of a type character takes; 0 marks a type this reader cannot read, which makes
// FieldTypes give up. 'c' and 'F' have a size, but Value returns NaN for them.
size_t TypeSize(char t) {
    switch (t) {
        case 'b':
        case 'B':
        case 'c':
            return 1;
        case 's':
        case 'S':
            return 2;
        case 'l':
        case 'L':
        case 'f':
        case 'F':
        case 'q':
            return 4;
        case 'd':
        case 'j':
        case 'J':
        case 'Q':
            return 8;
        default:
            return 0;
    }
}

// Reads one big-endian value as a double; 'q' is signed fixed point with 16 fraction bits and 'Q'
// with 32, so 'q' bytes 00 01 80 00 give 98304 / 65536 = 1.5. 64-bit integers beyond 2^53 lose
// precision.
double Value(char t, const uint8_t* p) {
    switch (t) {
        case 'b':
            return static_cast<int8_t>(p[0]);
        case 'B':
            return p[0];
        case 's':
            return static_cast<int16_t>(ReadBe16(p));
        case 'S':
            return ReadBe16(p);
        case 'l':
            return static_cast<int32_t>(ReadBe32(p));
        case 'L':
            return ReadBe32(p);
        case 'f':
            return ReadBeFloat(p);
        case 'd':
            return ReadBeDouble(p);
        case 'j':
            return static_cast<double>(static_cast<int64_t>(ReadBe64(p)));
        case 'J':
            return static_cast<double>(ReadBe64(p));
        case 'q':
            return static_cast<int32_t>(ReadBe32(p)) / 65536.0;
        case 'Q':
            return static_cast<double>(static_cast<int64_t>(ReadBe64(p))) / 4294967296.0;
        default:
            return NAN;
    }
}

// The field types of one structure: TYPE's characters for '?', else structSize / size(type)
// times the type. Empty when they do not fill the structure.
std::string FieldTypes(const Item& item, const std::string& typeDef) {
    std::string fields;
    // A '?' structure takes its fields from the stream's last TYPE; with no TYPE seen, typeDef is
    // empty and so is the result.
    if (item.type == '?') {
        // "f[8]L": a field repeated n times.
        for (size_t i = 0; i < typeDef.size(); ++i) {
            const char t = typeDef[i];
            // Only a '[' right after a type character starts a count: "f[8]" appends eight 'f',
            // and i jumps to the ']' so the loop resumes after it.
            if (i + 1 < typeDef.size() && typeDef[i + 1] == '[') {
                const size_t close = typeDef.find(']', i);
                if (close == std::string::npos) return "";
                // atoi of a non-number gives 0, which the next check rejects; more than 255 fields
                // cannot fit a structure whose size is one byte.
                const int n = std::atoi(typeDef.substr(i + 2, close - i - 2).c_str());
                if (n <= 0 || n > 255) return "";
                fields.append(static_cast<size_t>(n), t);
                i = close;
            } else {
                fields += t;
            }
        }
    } else {
        // For a plain type the structure is that type repeated, e.g. 's' with structSize 6 gives
        // "sss"; a size that is not a multiple of the type's gives nothing.
        const size_t s = TypeSize(item.type);
        if (s == 0 || item.structSize % s != 0) return "";
        fields.assign(item.structSize / s, item.type);
    }
    // The field sizes must add up exactly to structSize, so TYPE "lls" (4 + 4 + 2 = 10) with
    // structSize 12 is rejected.
    size_t bytes = 0;
    for (char t : fields) {
        const size_t s = TypeSize(t);
        if (s == 0) return "";
        bytes += s;
    }
    return bytes == item.structSize ? fields : "";
}

constexpr size_t kUsedFields = 9;  // the most any item read here needs (GPS9)

// How the first fields of an item's samples are read (at most kUsedFields): each field's type,
// its place in the structure and what its value is divided by (its SCAL, times what the
// caller divides by; NaN when the SCAL is 0). Worked out once per item, not per sample.
struct SampleLayout {
    // Fields in use: the smaller of the field count and kUsedFields.
    size_t n = 0;
    char type[kUsedFields];
    // Byte offset of each field within one sample's structure.
    size_t at[kUsedFields];
    double divisor[kUsedFields];
};

// Offsets are running sums of the field sizes. SCAL values pair with fields by position, and when
// SCAL has fewer values than fields its last value repeats, so a single SCAL of 1000 divides every
// field. For ACCL, unit is standard gravity, so SCAL 418 gives divisor 418 × 9.80665 ≈ 4099.2 and
// the result is in units of g.
SampleLayout LayoutOf(const std::string& fields, const std::vector<double>& scale, double unit) {
    SampleLayout l;
    l.n = std::min(fields.size(), kUsedFields);
    size_t at = 0;
    for (size_t k = 0; k < l.n; ++k) {
        l.type[k] = fields[k];
        l.at[k] = at;
        at += TypeSize(fields[k]);
        const double s = scale.empty() ? 1.0 : scale[k < scale.size() ? k : scale.size() - 1];
        // A zero SCAL makes the divisor NaN, so that field's values come out NaN: acceleration
        // samples are then dropped, and positions are marked invalid.
        l.divisor[k] = s != 0 ? s * unit : NAN;
    }
    return l;
}

// The first values of sample i of an item, each divided as its layout says.
void SampleValues(const Item& item, const SampleLayout& l, size_t i, double (&v)[kUsedFields]) {
    // Samples lie structSize bytes apart; i must stay below repeat to keep p inside the item.
    const uint8_t* p = item.data + i * item.structSize;
    for (size_t k = 0; k < l.n; ++k)
        v[k] = Value(l.type[k], p + l.at[k]) / l.divisor[k];
}

// Accelerometer samples of three signed 16-bit values (the common layout), read without a
// look at the type per value.
void ReadShortAccl(const Item& item, const SampleLayout& l, size_t n, double start, double step,
                   std::vector<TelemetryG>& out) {
    // Reciprocals are worked out once per item, so each value needs a multiply rather than a
    // divide; the caller has already checked that the divisors are finite.
    const double mx = 1.0 / l.divisor[0], my = 1.0 / l.divisor[1], mz = 1.0 / l.divisor[2];
    const size_t ax = l.at[0], ay = l.at[1], az = l.at[2];
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = item.data + i * item.structSize;
        TelemetryG g;
        // step is duration / n, so with start 10, duration 1 and n 4 the samples fall at 10,
        // 10.25, 10.5 and 10.75.
        g.t = start + step * static_cast<double>(i);
        g.x = static_cast<int16_t>(ReadBe16(p + ax)) * mx;
        g.y = static_cast<int16_t>(ReadBe16(p + ay)) * my;
        g.z = static_cast<int16_t>(ReadBe16(p + az)) * mz;
        // One non-finite axis drops the whole sample rather than storing part of it.
        if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z)) out.push_back(g);
    }
}

// "yymmddhhmmss.sss" as seconds since 1970 (UTC).
double GpsuTime(const Item& item) {
    // Needs all sixteen characters: digits everywhere except a '.' at index 12. The two-digit year
    // is read as 20yy.
    if (item.size < 16) return NAN;
    const char* s = reinterpret_cast<const char*>(item.data);
    for (int i = 0; i < 16; ++i)
        if (i != 12 && (s[i] < '0' || s[i] > '9')) return NAN;
    if (s[12] != '.') return NAN;
    auto two = [&](int at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
    const int mo = two(2), d = two(4), h = two(6), mi = two(8), sec = two(10);
    // Only ranges are checked here; a seconds value of 60 is accepted.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return NAN;
    const int ms = (s[13] - '0') * 100 + (s[14] - '0') * 10 + (s[15] - '0');
    // E.g. "230101000000.500" gives the day count of year 2023, month 1, day 1 times 86400, plus
    // 0.5.
    return static_cast<double>(DaysFromCivil(2000 + two(0), mo, d)) * 86400.0 + h * 3600.0 +
           mi * 60.0 + sec + ms / 1000.0;
}

// Reads the 8-byte header (key, type, structSize, repeat) and advances p past the values, padded
// up to a multiple of 4: structSize 6 with repeat 3 gives 18 bytes, padded to 20. Returns false
// without moving p when the header or the padded values would pass end.
bool NextItem(const uint8_t*& p, const uint8_t* end, Item& item) {
    if (end - p < 8) return false;
    std::memcpy(item.key, p, 4);
    item.type = static_cast<char>(p[4]);
    item.structSize = p[5];
    item.repeat = ReadBe16(p + 6);
    item.size = static_cast<size_t>(item.structSize) * item.repeat;
    const size_t padded = (item.size + 3) & ~size_t{3};
    if (padded > static_cast<size_t>(end - p - 8)) return false;
    item.data = p + 8;
    p += 8 + padded;
    return true;
}

// Compares exactly four bytes, so the key needs no terminator.
bool Is(const Item& item, const char* key) {
    return std::memcmp(item.key, key, 4) == 0;
}

// Per-payload context shared by ReadNest and ReadStream: the time span, the output and the report
// by reference, and the file offset used in every damage message.
struct Payload {
    double start, duration;
    Telemetry& out;
    ReaderReport& report;
    uint64_t offset;
};

void ReadStream(const uint8_t* p, const uint8_t* end, Payload& pl) {
    // GPSU and GPSF hold for the stream whatever their place in it.
    double gpsu = NAN;
    // -1 means no GPSF was seen; it still passes the validity test below, which rejects only 0 and
    // 1.
    int fix = -1;
    // First pass over the stream reads only GPSU and GPSF, stopping quietly at a bad item; the
    // second pass reports that item. With several GPSU items, the last one wins.
    for (const uint8_t* q = p; q < end;) {
        Item item;
        if (!NextItem(q, end, item)) break;
        if (Is(item, "GPSU")) gpsu = GpsuTime(item);
        if (Is(item, "GPSF") && item.size >= 4 && item.type == 'L')
            fix = static_cast<int>(ReadBe32(item.data));
    }
    std::vector<double> scale;
    std::string typeDef;
    // Second pass: SCAL and TYPE replace the running state for the items after them, so each value
    // item uses the nearest ones before it.
    while (p < end) {
        Item item;
        if (!NextItem(p, end, item)) {
            pl.report.Damage("GPMF item runs past its stream", pl.offset);
            return;
        }
        if (Is(item, "SCAL")) {
            scale.clear();
            const size_t s = TypeSize(item.type);
            if (s != 0)
                for (size_t k = 0; k + s <= item.size && scale.size() < 64; k += s)
                    scale.push_back(Value(item.type, item.data + k));
            continue;
        }
        if (Is(item, "TYPE") && item.type == 'c') {
            typeDef.assign(reinterpret_cast<const char*>(item.data), item.size);
            // Trailing NULs are trimmed; a TYPE made only of NULs becomes empty, because npos + 1
            // wraps to 0.
            typeDef.erase(typeDef.find_last_not_of('\0') + 1);
            continue;
        }
        const bool gps5 = Is(item, "GPS5"), gps9 = Is(item, "GPS9"), accl = Is(item, "ACCL");
        if (!gps5 && !gps9 && !accl) continue;
        const std::string fields = FieldTypes(item, typeDef);
        const size_t need = gps9 ? 9 : gps5 ? 5 : 3;
        // A layout with too few readable fields skips only this item; the stream goes on.
        if (fields.size() < need) {
            pl.report.Damage("GPMF values of an unknown layout", pl.offset);
            continue;
        }
        // With repeat 0 no sample is read, so the step worked out from n below is never used.
        const size_t n = std::min<size_t>(item.repeat, kMaxSamples);
        const SampleLayout layout = LayoutOf(fields, scale, accl ? kStandardGravity : 1.0);
        // The fast path needs the first three fields to be signed 16-bit with finite divisors;
        // every other ACCL layout goes through the general loop.
        if (accl && layout.type[0] == 's' && layout.type[1] == 's' && layout.type[2] == 's' &&
            std::isfinite(layout.divisor[0]) && std::isfinite(layout.divisor[1]) &&
            std::isfinite(layout.divisor[2])) {
            ReadShortAccl(item, layout, n, pl.start, pl.duration / static_cast<double>(n),
                          pl.out.g);
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            const double t =
                pl.start + pl.duration * static_cast<double>(i) / static_cast<double>(n);
            double v[kUsedFields];
            SampleValues(item, layout, i, v);
            if (accl) {
                TelemetryG g;
                g.t = t;
                g.x = v[0];
                g.y = v[1];
                g.z = v[2];
                if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))
                    pl.out.g.push_back(g);
                continue;
            }
            TelemetryFix f;
            f.t = t;
            f.lat = v[0];
            f.lon = v[1];
            // Field 3 is the 2D speed in m/s; a negative or NaN speed leaves speedKmh unset.
            if (std::isfinite(v[3]) && v[3] >= 0) f.speedKmh = v[3] * kMpsToKmh;
            int sampleFix = fix;
            if (gps9) {
                // GPS9 carries its own date in fields 5 and 6: days 8766 and seconds 3600 give
                // 946684800 + 8766 × 86400 + 3600 = 1704070800, rounded to milliseconds.
                const double days = v[5], seconds = v[6];
                if (std::isfinite(days) && std::isfinite(seconds) && days >= 0 && days < 100000 &&
                    seconds >= 0 && seconds < 86401)
                    f.utc = std::round((kGps9Epoch + days * 86400.0 + seconds) * 1000.0) / 1000.0;
                // GPS9's own fix field replaces GPSF for the sample; a non-finite value or one of
                // magnitude 1000 or more counts as no fix.
                sampleFix =
                    std::isfinite(v[8]) && std::fabs(v[8]) < 1000 ? static_cast<int>(v[8]) : 0;
            } else if (std::isfinite(gpsu)) {
                // GPS5 takes the stream's GPSU as its first sample's UTC and adds the same even
                // spacing that t uses.
                f.utc = std::round(
                            (gpsu + pl.duration * static_cast<double>(i) / static_cast<double>(n)) *
                            1000.0) /
                        1000.0;
            }
            // Fix values 0 and 1 mean no position; such a fix is still stored, with NaN
            // coordinates, so its time stays in the track.
            f.valid = sampleFix != 0 && sampleFix != 1 && PositionInRange(f.lat, f.lon);
            if (!f.valid) f.lat = f.lon = NAN;
            pl.out.gps.push_back(f);
        }
    }
}

// Walks containers recursively and enters only nested items (type 0). STRM goes to ReadStream; any
// other nested item, such as DEVC, is entered one level deeper while depth is below kMaxDepth.
void ReadNest(const uint8_t* p, const uint8_t* end, int depth, Payload& pl) {
    while (p < end) {
        Item item;
        if (!NextItem(p, end, item)) {
            pl.report.Damage("GPMF item runs past its payload", pl.offset);
            return;
        }
        // Items that hold values at this level are not streams and are skipped.
        if (item.type != 0) continue;
        if (Is(item, "STRM"))
            ReadStream(item.data, item.data + item.size, pl);
        else if (depth < kMaxDepth)
            ReadNest(item.data, item.data + item.size, depth + 1, pl);
    }
}

}  // namespace

void ParseGpmfPayload(const uint8_t* data, size_t size, double start, double duration,
                      Telemetry& out, ReaderReport& report, uint64_t offset) {
    // Payload holds references to out and report, so it lives only for this call.
    Payload pl{start, duration, out, report, offset};
    ReadNest(data, data + size, 0, pl);
}

bool ReadGpmfTelemetry(const FileReader& file, const TrackInfo& track, Telemetry& out,
                       ReaderReport& report) {
    // Resets out so that values from an earlier read never mix in.
    out = Telemetry{};
    out.source = TelemetrySource::kGpmf;
    std::vector<TrackSample> samples;
    std::string why;
    // The read fails as a whole only when the sample table cannot be read; damage found inside
    // payloads later is reported but does not stop the read.
    if (!ReadTrackSamples(file, track, kMaxSamples, samples, &why)) {
        report.Damage("GPMF track: " + why, track.stbl.start);
        return false;
    }
    // Room for what the payloads can hold, so that the values are not copied as they grow:
    // a 3-axis value takes 6 bytes or more, a position 20.
    uint64_t bytes = 0;
    for (const TrackSample& s : samples)
        bytes += s.size;
    // These are rough bounds capped at kMaxSamples: 1 MiB of payloads reserves 131072 acceleration
    // entries and 16384 GPS entries.
    out.g.reserve(static_cast<size_t>(std::min<uint64_t>(bytes / 8, kMaxSamples)));
    out.gps.reserve(static_cast<size_t>(std::min<uint64_t>(bytes / 64, kMaxSamples)));
    ForEachSampleData(
        file, samples, kMaxPayload,
        [&](const TrackSample& s, const uint8_t* data) {
            // Each payload gets its own sample's start and duration, so values are timed within
            // that sample.
            ParseGpmfPayload(data, s.size, s.start, s.duration, out, report, s.offset);
        },
        [&](const char* why, uint64_t at) { report.Damage(std::string("GPMF ") + why, at); });
    // Succeeds when either kind of value was found.
    return !out.gps.empty() || !out.g.empty();
}

}  // namespace quorva::telemetry
