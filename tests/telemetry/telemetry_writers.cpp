/*
 * Builds the test inputs for the telemetry readers: a synthetic drive of GPS fixes and G samples
 * (MakeDrive), a short ffmpeg clip (MakeClip), and writers that put that drive into the clip in
 * several camera layouts or into NMEA and GPX text. MovieEdit splits a movie into the bytes before
 * its final moov and moov's children. It lets the writers add media data, top-level boxes, moov
 * children or a whole timed-metadata track (AddTrack), then rebuilds moov with a fresh size on
 * Save. New bytes all go before moov, so the offsets of the clip's own media stay valid. Each
 * writer that edits the movie loads it, edits it and writes it back in place.
 */
#include "telemetry_writers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "peer_movies.h"

namespace quorva::telemetry::test {

using Bytes = std::vector<uint8_t>;

namespace {

// Shared constants: kKnotsToKmh converts knots to km/h, kGravity turns g into m/s², kGpsEpoch is
// subtracted in GpsSecondsOfUtc, and kNovatekBlock is both the length of each Novatek block and
// the stride between consecutive blocks.
constexpr double kPi = 3.14159265358979323846;
constexpr double kKnotsToKmh = 1.852;
constexpr double kGravity = 9.80665;
constexpr double kGpsEpoch = 315964800.0;
constexpr uint32_t kNovatekBlock = 0x8000;

// A broken-down UTC time; second keeps the fraction, so 56.25 means 56 s and 250 ms.
struct Civil {
    int year, month, day, hour, minute;
    double second;
};

// Splits utc into whole days and the seconds into that day; floor keeps rest in [0, 86400) even
// for negative times, so -1 gives day -1 and rest 86399. Example: 90061.5 gives days 1 and rest
// 3661.5, that is 01:01:01.5.
Civil CivilOf(double utc) {
    const double whole = std::floor(utc);
    int64_t days = static_cast<int64_t>(std::floor(whole / 86400.0));
    const double rest = utc - static_cast<double>(days) * 86400.0;
    // Days to a civil date (proleptic Gregorian).
    days += 719468;
    // Counts years from March so that the leap day ends each year; mp 0..11 maps to
    // March..February below, and January and February then belong to the following year (the +1 on
    // the year).
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
    // Hour, minute and second come from the seconds into the day, so c.second keeps any fraction
    // of utc.
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>((rest - c.hour * 3600) / 60);
    c.second = rest - c.hour * 3600 - c.minute * 60;
    return c;
}

void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}
uint32_t GetBe32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutLeFloat(uint8_t* p, float v) {
    PutLe32(p, std::bit_cast<uint32_t>(v));
}
void AppendLe16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void AppendLe32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void AppendLeFloat(Bytes& b, float v) {
    AppendLe32(b, std::bit_cast<uint32_t>(v));
}
void AppendLeDouble(Bytes& b, double v) {
    const uint64_t u = std::bit_cast<uint64_t>(v);
    AppendLe32(b, static_cast<uint32_t>(u));
    AppendLe32(b, static_cast<uint32_t>(u >> 32));
}
void AppendBe16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void AppendBe32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void AppendBe64(Bytes& b, uint64_t v) {
    AppendBe32(b, static_cast<uint32_t>(v >> 32));
    AppendBe32(b, static_cast<uint32_t>(v));
}
void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// A box: its 32-bit size, its type and the parts of its payload.
Bytes Box(const char* type, std::initializer_list<Bytes> parts) {
    // The size field is written last, once all parts are in, so it covers header plus payload; a
    // box is limited to 32-bit sizes.
    Bytes b(8);
    std::memcpy(b.data() + 4, type, 4);
    for (const Bytes& p : parts)
        Append(b, p);
    PutBe32(b.data(), static_cast<uint32_t>(b.size()));
    return b;
}
// Big-endian 32-bit fields (a full box's version and flags count as one).
Bytes U32s(std::initializer_list<uint32_t> values) {
    Bytes b;
    for (uint32_t v : values)
        AppendBe32(b, v);
    return b;
}

// DDDmm.mmmm of a coordinate's magnitude.
double DegreesMinutes(double degrees) {
    const double a = std::fabs(degrees);
    const double d = std::floor(a);
    return d * 100.0 + (a - d) * 60.0;
}

// A movie taken apart at its "moov" (its last box) to add boxes and tracks.
class MovieEdit {
  public:
    // Walks the top-level boxes; a size under 8 or a box running past the end fails the load. moov
    // must be the last box, ending exactly at the file's end, because Save rewrites it there.
    bool Load(const std::string& path) {
        path_ = path;
        const Bytes all = ReadFile(path);
        size_t pos = 0, moovAt = SIZE_MAX, lastMdat = SIZE_MAX;
        while (pos + 8 <= all.size()) {
            const uint32_t size = GetBe32(all.data() + pos);
            if (size < 8 || pos + size > all.size()) return false;
            if (std::memcmp(all.data() + pos + 4, "moov", 4) == 0) moovAt = pos;
            if (std::memcmp(all.data() + pos + 4, "mdat", 4) == 0) lastMdat = pos;
            pos += size;
        }
        if (moovAt == SIZE_MAX || moovAt + GetBe32(all.data() + moovAt) != all.size()) return false;
        head_.assign(all.begin(), all.begin() + static_cast<ptrdiff_t>(moovAt));
        moovChildren_.assign(all.begin() + static_cast<ptrdiff_t>(moovAt) + 8, all.end());
        // The last mdat's offset; ExtendMediaData grows this box, which covers the new bytes only
        // when it is the box right before moov.
        mdatAt_ = lastMdat;
        return true;
    }
    // Data appended to the last media data box, when that box ends right before moov; its
    // file offset.
    uint64_t ExtendMediaData(const Bytes& data) {
        // The new bytes sit at the current end of head_, which becomes their file offset since
        // head_ starts at file offset 0.
        const uint64_t at = head_.size();
        head_.insert(head_.end(), data.begin(), data.end());
        PutBe32(head_.data() + mdatAt_,
                GetBe32(head_.data() + mdatAt_) + static_cast<uint32_t>(data.size()));
        return at;
    }
    // A new media data box with the data before moov; the data's file offset.
    uint64_t AddMediaData(const Bytes& data) {
        // The data's offset is 8 past the new box's start, after its size and type; with head_ at
        // 1000 bytes the data begins at 1008.
        const uint64_t at = head_.size() + 8;
        Append(head_, Box("mdat", {data}));
        return at;
    }
    void AddTopBox(const Bytes& box) { head_.insert(head_.end(), box.begin(), box.end()); }
    void AddMoovChild(const Bytes& box) {
        moovChildren_.insert(moovChildren_.end(), box.begin(), box.end());
    }
    // A box right after the movie header (before the tracks).
    void AddMoovChildFirst(const Bytes& box) {
        // If the first child is mvhd the box goes right after it, otherwise at the very start of
        // moov.
        size_t at = 0;
        if (moovChildren_.size() >= 8 && std::memcmp(moovChildren_.data() + 4, "mvhd", 4) == 0)
            at = GetBe32(moovChildren_.data());
        moovChildren_.insert(moovChildren_.begin() + static_cast<ptrdiff_t>(at), box.begin(),
                             box.end());
    }
    // The next free track number (and the movie header counts one more).
    uint32_t TakeTrackId() {
        // The movie header's last 32-bit field is read as the next track id and raised by one, so
        // two calls on one edit give n and n+1; with no mvhd the id is 99 and nothing changes.
        for (size_t pos = 0; pos + 8 <= moovChildren_.size();) {
            const uint32_t size = GetBe32(moovChildren_.data() + pos);
            if (size < 8) break;
            if (std::memcmp(moovChildren_.data() + pos + 4, "mvhd", 4) == 0) {
                uint8_t* next = moovChildren_.data() + pos + size - 4;
                const uint32_t id = GetBe32(next);
                PutBe32(next, id + 1);
                return id;
            }
            pos += size;
        }
        return 99;
    }
    bool Save() const {
        // The rebuilt moov gets its size recomputed by Box from the current children, so added
        // children are counted.
        Bytes all = head_;
        Append(all, Box("moov", {moovChildren_}));
        return WriteFile(path_, all);
    }

  private:
    std::string path_;
    Bytes head_, moovChildren_;
    size_t mdatAt_ = SIZE_MAX;
};

// t is in seconds from the movie's start; data is the sample's bytes as stored.
struct Sample {
    double t;
    Bytes data;
};

// A track of timed samples (times in ms) in a media data box of its own.
bool AddTrack(const std::string& movie, const char* handler, const char* format,
              const std::vector<Sample>& samples, double seconds) {
    // Fails on an unreadable movie or when there are no samples.
    MovieEdit edit;
    if (!edit.Load(movie) || samples.empty()) return false;
    Bytes data;
    std::vector<uint64_t> offsets;
    // All samples go back to back into one new mdat; offsets records where each one starts within
    // it.
    for (const Sample& s : samples) {
        offsets.push_back(data.size());
        data.insert(data.end(), s.data.begin(), s.data.end());
    }
    const uint64_t base = edit.AddMediaData(data);
    const uint32_t id = edit.TakeTrackId();
    // With a timescale of 1000 every duration below is in milliseconds: 1.5 s becomes 1500.
    constexpr uint32_t kScale = 1000;
    const uint32_t duration = static_cast<uint32_t>(std::lround(seconds * kScale));
    // Table headers: stts starts with version/flags and an entry count, stsz with version/flags, a
    // sample size of 0 (sizes listed per sample) and the count, stco with version/flags and the
    // count.
    Bytes times = U32s({0, static_cast<uint32_t>(samples.size())});
    Bytes sizes = U32s({0, 0, static_cast<uint32_t>(samples.size())});
    Bytes chunks = U32s({0, static_cast<uint32_t>(samples.size())});
    for (size_t i = 0; i < samples.size(); ++i) {
        // Each sample lasts until the next one starts, the last until seconds; samples at 0, 1 and
        // 2 with seconds 3 get deltas of 1000 each, and a negative gap is clamped to 0.
        const double next = i + 1 < samples.size() ? samples[i + 1].t : seconds;
        Append(times, U32s({1, static_cast<uint32_t>(std::max<long>(
                                   0, std::lround((next - samples[i].t) * kScale)))}));
        AppendBe32(sizes, static_cast<uint32_t>(samples[i].data.size()));
        // Every sample is its own chunk (the stsc entry below gives one sample per chunk), so each
        // stco entry is that sample's absolute file offset, kept to its low 32 bits.
        AppendBe32(chunks, static_cast<uint32_t>(base + offsets[i]));
    }
    // Track header: version and flags (enabled), times, id, duration, layer, volume, matrix,
    // size.
    Bytes tkhd = U32s({1, 0, 0, id, 0, duration, 0, 0, 0, 0});
    // The matrix's nine values, then width and height of 0.
    Append(tkhd, U32s({0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000, 0, 0}));
    // Handler box: version/flags, the four letters mhlr, the handler type taken from the first
    // four characters of handler, then zero bytes.
    Bytes hdlr = U32s({0});
    Append(hdlr, Bytes{'m', 'h', 'l', 'r'});
    Append(hdlr, Bytes(handler, handler + 4));
    Append(hdlr, Bytes(13, 0));
    Bytes entry(6, 0);
    AppendBe16(entry, 1);  // data reference 1
    const Bytes trak = Box(
        "trak",
        {Box("tkhd", {tkhd}),
         Box("mdia",
             {Box("mdhd", {U32s({0, 0, 0, kScale, duration, 0x55c40000})}), Box("hdlr", {hdlr}),
              Box("minf", {Box("nmhd", {U32s({0})}),
                           Box("dinf", {Box("dref", {U32s({0, 1}), Box("url ", {U32s({1})})})}),
                           Box("stbl", {Box("stsd", {U32s({0, 1}), Box(format, {entry})}),
                                        Box("stts", {times}), Box("stsc", {U32s({0, 1, 1, 1, 1})}),
                                        Box("stsz", {sizes}), Box("stco", {chunks})})})})});
    // The trak goes after the existing tracks; TakeTrackId has already raised the movie header's
    // next id.
    edit.AddMoovChild(trak);
    return edit.Save();
}

// XOR of every body byte, printed as two uppercase hex digits after '*' and wrapped in '$'; body
// "AB" gives 0x41^0x42 = 0x03, so "$AB*03".
std::string WithChecksum(const std::string& body) {
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

// hhmmss.ss: 45296.25 seconds into a day gives 12:34:56.25, so "123456.25".
std::string NmeaTime(double utc) {
    const Civil c = CivilOf(utc);
    char s[16];
    std::snprintf(s, sizeof s, "%02d%02d%05.2f", c.hour, c.minute, c.second);
    return s;
}

std::string NmeaCoordinate(double degrees, bool latitude) {
    char s[32];
    std::snprintf(s, sizeof s, latitude ? "%010.5f,%c" : "%011.5f,%c", DegreesMinutes(degrees),
                  latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E'));
    return s;
}

// Seconds rounded to whole milliseconds, still as a double: 0.1004 gives 100.
double MsOf(double t) {
    return std::round(t * 1000.0);
}

}  // namespace

Drive MakeDrive(const DriveRecipe& r) {
    Drive d;
    // The number of fixes is seconds x fixHz rounded, each at i / fixHz; 10 s at 10 Hz gives 100
    // fixes at 0, 0.1, ... 9.9.
    const int fixes = static_cast<int>(std::lround(r.seconds * r.fixHz));
    double lat = r.lat, lon = r.lon;
    for (int i = 0; i < fixes; ++i) {
        TruthFix f;
        f.t = i / r.fixHz;
        f.utc = r.startUtc + f.t;
        // Heading swings 10 degrees either side of 45 and is wrapped into [0, 360); speed swings
        // 10 km/h either side of 50.
        f.heading = std::fmod(45.0 + 10.0 * std::sin(f.t / 5.0) + 360.0, 360.0);
        f.speedKmh = 50.0 + 10.0 * std::sin(f.t / 3.0);
        // The first fix stays at the recipe's position; each later one moves by the distance of
        // one interval at its own speed and heading, using 111320 m per degree of latitude and
        // that scaled by cos(lat) for longitude. At 50 km/h and 10 Hz a step is about 1.39 m.
        if (i > 0) {
            const double metres = f.speedKmh / 3.6 / r.fixHz;
            lat += metres * std::cos(f.heading * kPi / 180) / 111320.0;
            lon +=
                metres * std::sin(f.heading * kPi / 180) / (111320.0 * std::cos(lat * kPi / 180));
        }
        f.lat = lat;
        f.lon = lon;
        // Only the fix whose index equals invalidFix is marked invalid; an index outside the range
        // leaves every fix valid.
        f.valid = i != r.invalidFix;
        d.fixes.push_back(f);
    }
    if (r.gHz > 0) {
        const int n = static_cast<int>(std::lround(r.seconds * r.gHz));
        for (int i = 0; i < n; ++i) {
            TruthG g;
            g.t = i / r.gHz;
            // x is a bell-shaped braking dip centred on brakeAt, 0.3 s wide, over a baseline of
            // -0.05 g: at brakeAt x is -0.65, one width away about -0.27.
            const double b = (g.t - r.brakeAt) / 0.3;
            g.x = -0.05 - 0.6 * std::exp(-b * b);
            g.y = 0.02 * std::sin(g.t);
            g.z = 1.0 + 0.01 * std::cos(3 * g.t);
            d.g.push_back(g);
        }
    }
    return d;
}

// Renders a 160x120, 10 fps test pattern for the given length as H.264 with a fixed creation time;
// the command is put in why when it fails.
bool MakeClip(const std::string& path, double seconds, std::string* why) {
    char length[32];
    std::snprintf(length, sizeof length, "%.3f", seconds);
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=10 -t " +
        std::string(length) +
        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -metadata "
        "creation_time=2026-03-01T12:34:56Z " +
        peers::Quote(path);
    if (peers::RunCommand(command)) return true;
    if (why) *why = "ffmpeg failed: " + command;
    return false;
}

std::vector<uint8_t> NovatekBlock(const TruthFix& fix, const TruthG* g, NovatekLayout layout) {
    // A zero-filled block that starts with its own length big-endian and the tag "freeGPS ",
    // followed by a little-endian word at offset 12.
    Bytes b(kNovatekBlock, 0);
    PutBe32(b.data(), kNovatekBlock);
    std::memcpy(b.data() + 4, "freeGPS ", 8);
    PutLe32(b.data() + 12, 0x4c);
    const Civil c = CivilOf(fix.utc);
    // The layouts differ in where the time sits (offset 16 or 48) and so where the status and
    // values that follow start (40 or 72).
    const size_t time = layout == NovatekLayout::kTimeAt48 ? 48 : 16;
    // Six little-endian words in the order hour, minute, rounded second, year minus 2000, month,
    // day.
    const uint32_t fields[6] = {static_cast<uint32_t>(c.hour),
                                static_cast<uint32_t>(c.minute),
                                static_cast<uint32_t>(std::lround(c.second)),
                                static_cast<uint32_t>(c.year - 2000),
                                static_cast<uint32_t>(c.month),
                                static_cast<uint32_t>(c.day)};
    for (int i = 0; i < 6; ++i)
        PutLe32(b.data() + time + 4 * i, fields[i]);
    const size_t status = layout == NovatekLayout::kTimeAt48 ? 72 : 40;
    b[status] = fix.valid ? 'A' : 'V';
    // An invalid fix gets only 'V'; its hemisphere letters and floats stay zero.
    if (fix.valid) {
        b[status + 1] = fix.lat < 0 ? 'S' : 'N';
        b[status + 2] = fix.lon < 0 ? 'W' : 'E';
        PutLeFloat(b.data() + status + 4, static_cast<float>(DegreesMinutes(fix.lat)));
        PutLeFloat(b.data() + status + 8, static_cast<float>(DegreesMinutes(fix.lon)));
        // Speed is stored in knots: 50 km/h becomes about 27.0.
        PutLeFloat(b.data() + status + 12, static_cast<float>(fix.speedKmh / kKnotsToKmh));
        PutLeFloat(b.data() + status + 16, static_cast<float>(fix.heading));
    }
    // Only the layout with time at 16 carries G, as signed 1/256 g units right after the heading
    // float: x = -0.65 gives -166, stored as 0xFFFFFF5A.
    if (layout == NovatekLayout::kTimeAt16 && g) {
        PutLe32(b.data() + 60,
                static_cast<uint32_t>(static_cast<int32_t>(std::lround(g->x * 256))));
        PutLe32(b.data() + 64,
                static_cast<uint32_t>(static_cast<int32_t>(std::lround(g->y * 256))));
        PutLe32(b.data() + 68,
                static_cast<uint32_t>(static_cast<int32_t>(std::lround(g->z * 256))));
    }
    return b;
}

bool AddNovatek(const std::string& movie, const Drive& drive, NovatekLayout layout, bool listed) {
    MovieEdit edit;
    if (!edit.Load(movie)) return false;
    Bytes blocks;
    for (const TruthFix& f : drive.fixes) {
        // The G value of the fix's moment.
        const TruthG* g = nullptr;
        // A G sample belongs to a fix only when their times match within 1e-9 s; with no match the
        // block has no G.
        for (const TruthG& v : drive.g)
            if (std::fabs(v.t - f.t) < 1e-9) g = &v;
        const Bytes b = NovatekBlock(f, g, layout);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    // The blocks go at the end of the last mdat, so they lie back to back from at, each
    // kNovatekBlock long; the movie's last mdat must end right before moov.
    const uint64_t at = edit.ExtendMediaData(blocks);
    if (listed) {
        // Index payload: a leading word and the block count, then one offset and length pair per
        // block.
        Bytes list = U32s({0x101, static_cast<uint32_t>(drive.fixes.size())});
        for (size_t i = 0; i < drive.fixes.size(); ++i)
            Append(list, U32s({static_cast<uint32_t>(at + i * kNovatekBlock), kNovatekBlock}));
        // Before the tracks, where the cameras put it.
        edit.AddMoovChildFirst(Box("gps ", {list}));
    }
    return edit.Save();
}

std::string RmcSentence(const TruthFix& f) {
    const Civil c = CivilOf(f.utc);
    char date[8];
    // ddmmyy, from the fix's own UTC date.
    std::snprintf(date, sizeof date, "%02d%02d%02d", c.day, c.month, c.year % 100);
    // An invalid fix keeps its time and date but leaves position, speed and course empty, with
    // status V and mode N.
    if (!f.valid) return WithChecksum("GPRMC," + NmeaTime(f.utc) + ",V,,,,,,," + date + ",,,N");
    char rest[64];
    // Speed in knots to three places and course in degrees to two, both followed by the comma
    // before the date.
    std::snprintf(rest, sizeof rest, "%.3f,%.2f,", f.speedKmh / kKnotsToKmh, f.heading);
    return WithChecksum("GPRMC," + NmeaTime(f.utc) + ",A," + NmeaCoordinate(f.lat, true) + "," +
                        NmeaCoordinate(f.lon, false) + "," + rest + date + ",,,A");
}

std::string GgaSentence(const TruthFix& f) {
    // Without a fix the quality is 0 with no satellites and a 99.9 dilution; a valid fix reports
    // quality 1, 8 satellites, 0.9 dilution and 35.0 m altitude.
    if (!f.valid) return WithChecksum("GPGGA," + NmeaTime(f.utc) + ",,,,,0,00,99.9,,M,,M,,");
    return WithChecksum("GPGGA," + NmeaTime(f.utc) + "," + NmeaCoordinate(f.lat, true) + "," +
                        NmeaCoordinate(f.lon, false) + ",1,08,0.9,35.0,M,39.0,M,,");
}

std::string BlackVueNmea(const Drive& drive, double startMs) {
    std::string text;
    for (const TruthFix& f : drive.fixes) {
        // Each sentence is prefixed with its time in whole milliseconds in square brackets:
        // startMs 1000000 and a fix at 0.1 s give "[1000100]".
        const std::string prefix =
            "[" + std::to_string(static_cast<int64_t>(startMs + MsOf(f.t))) + "]";
        text += prefix + RmcSentence(f) + "\r\n";
        text += prefix + GgaSentence(f) + "\r\n";
    }
    return text;
}

// Ten bytes per G sample: its time in ms as big-endian 32 bits, then x, y and z as signed 16-bit
// 1/128 g units; x = -0.65 gives -83, written 0xFFAD.
std::vector<uint8_t> BlackVue3gf(const Drive& drive) {
    Bytes b;
    for (const TruthG& g : drive.g) {
        AppendBe32(b, static_cast<uint32_t>(MsOf(g.t)));
        AppendBe16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(g.x * 128))));
        AppendBe16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(g.y * 128))));
        AppendBe16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(g.z * 128))));
    }
    return b;
}

bool AddBlackVue(const std::string& movie, const Drive& drive, bool boxes, bool sidecars) {
    // The drive's start in ms is the first fix's UTC minus its offset; with no fixes it is 0.
    const double startMs =
        MsOf(drive.fixes.empty() ? 0 : drive.fixes.front().utc - drive.fixes.front().t);
    const std::string nmea = BlackVueNmea(drive, startMs);
    const Bytes gf = BlackVue3gf(drive);
    if (boxes) {
        MovieEdit edit;
        if (!edit.Load(movie)) return false;
        Bytes start;
        AppendBe64(start, static_cast<uint64_t>(startMs));
        Bytes text(nmea.begin(), nmea.end());
        // The NMEA text inside the box is followed by 16 zero bytes; the sidecar file gets the
        // text alone.
        text.resize(text.size() + 16, 0);  // the box ends in zero bytes
        // One top-level free box holding the start time (sttm, big-endian 64-bit ms), the NMEA
        // text and the G records, placed just before moov.
        edit.AddTopBox(Box("free", {Box("sttm", {start}), Box("gps ", {text}), Box("3gf ", {gf})}));
        if (!edit.Save()) return false;
    }
    if (sidecars) {
        // Sidecars share the movie's name up to its last dot; a path with no dot is used whole as
        // the base.
        const std::string base = movie.substr(0, movie.rfind('.'));
        if (!WriteFile(base + ".gps", nmea) || !WriteFile(base + ".3gf", gf)) return false;
    }
    return true;
}

namespace {

// One GPMF item: key, type, structure size, repeat, values (padded to 4 bytes).
void Klv(Bytes& out, const char* key, char type, uint8_t structSize, uint16_t repeat,
         const Bytes& values) {
    // An 8-byte header (key, type, structure size, big-endian repeat), then the values.
    out.insert(out.end(), key, key + 4);
    out.push_back(static_cast<uint8_t>(type));
    out.push_back(structSize);
    AppendBe16(out, repeat);
    out.insert(out.end(), values.begin(), values.end());
    // Padding goes by out's total length, so an item ends on a 4-byte boundary only when out began
    // on one, which every item written here keeps.
    while (out.size() % 4)
        out.push_back(0);
}

Bytes Nest(const char* key, const Bytes& inner) {
    Bytes out;
    // A nested item has type 0, structure size 4 and a repeat of the payload length in 4-byte
    // words: 24 inner bytes give a repeat of 6.
    Klv(out, key, 0, 4, static_cast<uint16_t>(inner.size() / 4), inner);
    return out;
}

Bytes Be32s(std::initializer_list<int64_t> values) {
    Bytes b;
    for (int64_t v : values)
        AppendBe32(b, static_cast<uint32_t>(static_cast<int32_t>(v)));
    return b;
}

}  // namespace

std::vector<uint8_t> GpmfPayload(const Drive& drive, double from, double to, bool gps9) {
    std::vector<const TruthFix*> fixes;
    // Picks items in [from, to) with 1e-9 s of slack, so a fix at exactly 1.0 goes to the window
    // starting at 1.0 and not the one ending there.
    for (const TruthFix& f : drive.fixes)
        if (f.t >= from - 1e-9 && f.t < to - 1e-9) fixes.push_back(&f);
    std::vector<const TruthG*> gs;
    for (const TruthG& g : drive.g)
        if (g.t >= from - 1e-9 && g.t < to - 1e-9) gs.push_back(&g);
    Bytes device;
    Klv(device, "DVID", 'L', 4, 1, Be32s({1}));
    Klv(device, "DVNM", 'c', 6, 1, Bytes{'C', 'a', 'm', 'e', 'r', 'a'});
    // With no fixes in the window the GPS stream is left out, and with no G samples the
    // accelerometer stream is too; an empty window leaves only the device id and name.
    if (!fixes.empty()) {
        Bytes s;
        Klv(s, "STNM", 'c', 3, 1, Bytes{'G', 'P', 'S'});
        // Lock 3 is reported only when every fix in the window is valid; one invalid fix makes it
        // 0 for the whole window.
        const bool lock =
            std::all_of(fixes.begin(), fixes.end(), [](const TruthFix* f) { return f->valid; });
        Klv(s, "GPSF", 'L', 4, 1, Be32s({lock ? 3 : 0}));
        const Civil c = CivilOf(fixes.front()->utc);
        char u[20];
        // yymmddhhmmss.sss of the window's first fix, exactly 16 characters, which is all that is
        // copied.
        std::snprintf(u, sizeof u, "%02d%02d%02d%02d%02d%06.3f", c.year % 100, c.month, c.day,
                      c.hour, c.minute, c.second);
        Klv(s, "GPSU", 'c', 16, 1, Bytes(u, u + 16));
        Klv(s, "GPSP", 'S', 2, 1, Bytes{0, 150});
        Bytes values;
        for (const TruthFix* f : fixes) {
            // Values are stored as integers that SCAL divides back: 50 km/h gives 13.889 m/s, so
            // v2 = 13889 (scale 1000) and v3 = 1389 (scale 100); the fixed alt of 35000 reads as
            // 35 m.
            const int64_t lat = std::llround(f->lat * 1e7), lon = std::llround(f->lon * 1e7);
            const int64_t alt = 35000, v2 = std::llround(f->speedKmh / 3.6 * 1000);
            const int64_t v3 = std::llround(f->speedKmh / 3.6 * 100);
            if (gps9) {
                // The time is split into whole days after 946684800 and milliseconds within that
                // day.
                const double days = std::floor((f->utc - 946684800.0) / 86400.0);
                const int64_t ms = std::llround((f->utc - 946684800.0 - days * 86400.0) * 1000);
                const Bytes b = Be32s({lat, lon, alt, v2, v3, static_cast<int64_t>(days), ms});
                values.insert(values.end(), b.begin(), b.end());
                // Seven 32-bit values and two 16-bit ones make 32 bytes per fix, matching the
                // structure size given to GPS9 below.
                AppendBe16(values, 90);  // DOP x 100
                AppendBe16(values, f->valid ? 3 : 0);
            } else {
                const Bytes b = Be32s({lat, lon, alt, v2, v3});
                values.insert(values.end(), b.begin(), b.end());
            }
        }
        if (gps9) {
            Klv(s, "TYPE", 'c', 1, 9, Bytes{'l', 'l', 'l', 'l', 'l', 'l', 'l', 'S', 'S'});
            Klv(s, "SCAL", 'l', 4, 9,
                Be32s({10000000, 10000000, 1000, 1000, 100, 1, 1000, 100, 1}));
            Klv(s, "GPS9", '?', 32, static_cast<uint16_t>(fixes.size()), values);
        } else {
            Klv(s, "SCAL", 'l', 4, 5, Be32s({10000000, 10000000, 1000, 1000, 100}));
            Klv(s, "GPS5", 'l', 20, static_cast<uint16_t>(fixes.size()), values);
        }
        const Bytes strm = Nest("STRM", s);
        device.insert(device.end(), strm.begin(), strm.end());
    }
    if (!gs.empty()) {
        Bytes s;
        Klv(s, "STNM", 'c', 13, 1,
            Bytes{'A', 'c', 'c', 'e', 'l', 'e', 'r', 'o', 'm', 'e', 't', 'e', 'r'});
        Bytes scale;
        // Accelerations are in m/s² times 418: 1.0 g gives 9.80665 x 418, about 4099.
        AppendBe16(scale, 418);
        Klv(s, "SCAL", 's', 2, 1, scale);
        Bytes values;
        for (const TruthG* g : gs)
            for (double a : {g->x, g->y, g->z})
                AppendBe16(values, static_cast<uint16_t>(
                                       static_cast<int16_t>(std::lround(a * kGravity * 418))));
        Klv(s, "ACCL", 's', 6, static_cast<uint16_t>(gs.size()), values);
        const Bytes strm = Nest("STRM", s);
        device.insert(device.end(), strm.begin(), strm.end());
    }
    return Nest("DEVC", device);
}

bool AddGpmf(const std::string& movie, const Drive& drive, bool gps9) {
    // The length is the last item's time plus 1 ms, rounded up to whole seconds: a last fix at 9.9
    // gives 10 one-second windows, one at exactly 10.0 gives 11 so it gets a window of its own.
    double seconds = 0;
    for (const TruthFix& f : drive.fixes)
        seconds = std::max(seconds, f.t + 1e-3);
    for (const TruthG& g : drive.g)
        seconds = std::max(seconds, g.t + 1e-3);
    seconds = std::ceil(seconds);
    std::vector<Sample> samples;
    for (double s = 0; s < seconds; s += 1.0)
        samples.push_back({s, GpmfPayload(drive, s, s + 1.0, gps9)});
    // An empty drive gives no samples, so AddTrack fails.
    return AddTrack(movie, "meta", "gpmd", samples, seconds);
}

double GpsSecondsOfUtc(double utc) {
    // Shifts UTC so that kGpsEpoch becomes zero, then adds 18 s.
    return utc - kGpsEpoch + 18.0;  // leap seconds since 2017
}

bool AddCamm(const std::string& movie, const Drive& drive, bool type6) {
    std::vector<Sample> samples;
    for (const TruthFix& f : drive.fixes) {
        Bytes b;
        // Each sample opens with a zero 16-bit word and a 16-bit type: 6 or 5 for a fix, 3 for an
        // acceleration.
        AppendLe16(b, 0);
        if (type6) {
            AppendLe16(b, 6);
            AppendLeDouble(b, GpsSecondsOfUtc(f.utc));
            AppendLe32(b, f.valid ? 3 : 0);
            AppendLeDouble(b, f.lat);
            AppendLeDouble(b, f.lon);
            AppendLeFloat(b, 35.0f);
            AppendLeFloat(b, 3.0f);
            AppendLeFloat(b, 5.0f);
            // Speed splits along the heading measured from north: the sin part is written first
            // and the cos part next, so heading 90 puts the whole speed in the first value.
            const double v = f.speedKmh / 3.6, h = f.heading * kPi / 180;
            AppendLeFloat(b, static_cast<float>(v * std::sin(h)));
            AppendLeFloat(b, static_cast<float>(v * std::cos(h)));
            AppendLeFloat(b, 0.0f);
            AppendLeFloat(b, 0.5f);
        } else {
            AppendLe16(b, 5);
            AppendLeDouble(b, f.lat);
            AppendLeDouble(b, f.lon);
            AppendLeDouble(b, 35.0);
        }
        samples.push_back({f.t, b});
    }
    for (const TruthG& g : drive.g) {
        Bytes b;
        AppendLe16(b, 0);
        AppendLe16(b, 3);
        AppendLeFloat(b, static_cast<float>(g.x * kGravity));
        AppendLeFloat(b, static_cast<float>(g.y * kGravity));
        AppendLeFloat(b, static_cast<float>(g.z * kGravity));
        samples.push_back({g.t, b});
    }
    // Fixes and G samples are merged by time; the stable sort keeps a fix ahead of a G sample with
    // the same time, since fixes were added first.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Sample& a, const Sample& b) { return a.t < b.t; });
    double seconds = samples.empty() ? 1 : std::ceil(samples.back().t + 1e-3);
    return AddTrack(movie, "meta", "camm", samples, seconds);
}

bool AddNmeaTextTrack(const std::string& movie, const Drive& drive, bool tx3g) {
    std::vector<Sample> samples;
    for (const TruthFix& f : drive.fixes) {
        const std::string text = RmcSentence(f) + "\r\n" + GgaSentence(f) + "\r\n";
        Bytes b;
        // Each text sample is a big-endian 16-bit length followed by the text itself.
        AppendBe16(b, static_cast<uint16_t>(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        samples.push_back({f.t, b});
    }
    const double seconds = samples.empty() ? 1 : std::ceil(samples.back().t + 1e-3);
    // tx3g selects a subtitle handler with tx3g entries, otherwise a text handler with text
    // entries.
    return AddTrack(movie, tx3g ? "sbtl" : "text", tx3g ? "tx3g" : "text", samples, seconds);
}

std::string NmeaLog(const Drive& drive) {
    std::string text;
    // GGA before RMC, as receivers send them.
    for (const TruthFix& f : drive.fixes)
        text += GgaSentence(f) + "\r\n" + RmcSentence(f) + "\r\n";
    return text;
}

std::string GpxTrack(const Drive& drive) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"quorva tests\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\">\n"
        "<trk><name>drive</name><trkseg>\n";
    for (const TruthFix& f : drive.fixes) {
        // Invalid fixes are left out, so the GPX file may hold fewer points than the drive.
        if (!f.valid) continue;
        const Civil c = CivilOf(f.utc);
        char line[512];
        // Speed in m/s and course in degrees go in the track point extension; the time has three
        // decimals of seconds.
        std::snprintf(line, sizeof line,
                      "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>35.0</ele>"
                      "<time>%04d-%02d-%02dT%02d:%02d:%06.3fZ</time><extensions>"
                      "<gpxtpx:TrackPointExtension><gpxtpx:speed>%.3f</gpxtpx:speed>"
                      "<gpxtpx:course>%.2f</gpxtpx:course></gpxtpx:TrackPointExtension>"
                      "</extensions></trkpt>\n",
                      f.lat, f.lon, c.year, c.month, c.day, c.hour, c.minute, c.second,
                      f.speedKmh / 3.6, f.heading);
        x += line;
    }
    x += "</trkseg></trk>\n</gpx>\n";
    return x;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    // The file is truncated first; the result is the stream state after writing, so a failed open
    // or write gives false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quorva::telemetry::test
