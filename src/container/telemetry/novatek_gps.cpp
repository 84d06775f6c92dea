/*
 * Finds "freeGPS " blocks and decodes each one into a position fix and, in one of its two byte
 * layouts, an acceleration sample. ReadNovatekTelemetry first tries a "gps " box inside moov that
 * lists block offsets and sizes. If that yields nothing, it clears the output and scans every
 * top-level mdat box for the tag instead. Both paths go through ReadBlock, which checks bounds,
 * reads up to 256 bytes and calls DecodeFreeGpsBlock. Each value's t is the block's index in the
 * list or in scan order, while UTC comes from the block itself.
 */
#include "container/telemetry/novatek_gps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "container/telemetry/byte_fields.h"
#include "container/telemetry/nmea_text.h"

namespace quorva::telemetry {

namespace {

constexpr double kKnotsToKmh = 1.852;
constexpr size_t kMinBlock = 92;                     // the first layout's last field ends here
constexpr size_t kBlockRead = 256;                   // bytes of a block that hold its record
constexpr uint64_t kMaxBlock = 1ull << 20;           // a larger size is damage
constexpr uint64_t kFirstBlockWithin = 20ull << 20;  // of the media data's start
constexpr uint64_t kScanWindow = 4ull << 20;
constexpr uint32_t kMaxListed = 1u << 20;  // blocks in the list (twelve days)
// Eight bytes expected four bytes into each block, right after its 32-bit size.
constexpr char kTag[] = "freeGPS ";

// A zero byte is also accepted, so blocks without a fix still match a layout; SetPosition then
// marks them invalid.
bool Hemisphere(uint8_t c, char plus, char minus) {
    return c == plus || c == minus || c == 0;
}

// Converts dddmm.mmmm to degrees: 12130.5 gives 121 + 30.5 / 60 ≈ 121.5083. Negative or non-finite
// input gives NaN.
double Degrees(float dddmm, uint8_t hemisphere, char negative) {
    const double v = dddmm;  // as the camera wrote it
    if (!std::isfinite(v) || v < 0) return NAN;
    const double degrees = std::floor(v / 100.0);
    const double d = degrees + (v - degrees * 100.0) / 60.0;
    return hemisphere == negative ? -d : d;
}

// The UTC seconds of six 32-bit fields hour, minute, second, year, month, day.
double BlockTime(const uint8_t* p) {
    // Little-endian fields; a year below 2000 counts from 2000, so 24 becomes 2024.
    const uint32_t h = ReadLe32(p), mi = ReadLe32(p + 4), s = ReadLe32(p + 8);
    uint32_t y = ReadLe32(p + 12);
    const uint32_t mo = ReadLe32(p + 16), d = ReadLe32(p + 20);
    if (y < 2000) y += 2000;
    if (y > 2200 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return NAN;
    return static_cast<double>(
               DaysFromCivil(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d))) *
               86400.0 +
           h * 3600.0 + mi * 60.0 + s;
}

// Speed is converted from knots to km/h, and a heading outside 0..360 is left unset. valid needs
// status 'A' and both hemisphere bytes set; otherwise the coordinates become NaN.
void SetPosition(TelemetryFix& fix, uint8_t status, uint8_t ns, uint8_t ew, const uint8_t* lat,
                 const uint8_t* lon, const uint8_t* speed, const uint8_t* track) {
    fix.lat = Degrees(ReadLeFloat(lat), ns, 'S');
    fix.lon = Degrees(ReadLeFloat(lon), ew, 'W');
    const double knots = ReadLeFloat(speed);
    if (std::isfinite(knots) && knots >= 0 && knots < 1e5) fix.speedKmh = knots * kKnotsToKmh;
    const double heading = ReadLeFloat(track);
    if (std::isfinite(heading) && heading >= 0 && heading <= 360) fix.heading = heading;
    fix.valid = status == 'A' && ns != 0 && ew != 0 && PositionInRange(fix.lat, fix.lon);
    if (!fix.valid) fix.lat = fix.lon = NAN;
}

}  // namespace

// Tries two layouts at fixed offsets: the first with status at byte 72 and time at 48, the second
// needing bytes 37..39 zero, status at 40 and time at 16. Only the second carries acceleration.
// fix and g are reset first, so on false they hold nothing from earlier calls.
bool DecodeFreeGpsBlock(const uint8_t* b, size_t n, TelemetryFix& fix,
                        std::optional<TelemetryG>& g) {
    fix = TelemetryFix{};
    g.reset();
    // kMinBlock covers every offset read below, the last ending at byte 92.
    if (n < kMinBlock || std::memcmp(b + 4, kTag, 8) != 0) return false;
    if ((b[72] == 'A' || b[72] == 'V') && Hemisphere(b[73], 'N', 'S') &&
        Hemisphere(b[74], 'E', 'W')) {
        fix.utc = BlockTime(b + 48);
        // A block whose time cannot be read is rejected even when its position is fine.
        if (!std::isfinite(fix.utc)) return false;
        SetPosition(fix, b[72], b[73], b[74], b + 76, b + 80, b + 84, b + 88);
        return true;
    }
    if (b[37] == 0 && b[38] == 0 && b[39] == 0 && (b[40] == 'A' || b[40] == 'V') &&
        Hemisphere(b[41], 'N', 'S') && Hemisphere(b[42], 'E', 'W')) {
        fix.utc = BlockTime(b + 16);
        if (!std::isfinite(fix.utc)) return false;
        SetPosition(fix, b[40], b[41], b[42], b + 44, b + 48, b + 52, b + 56);
        // All zero, or 1..6 in 16-bit steps: no accelerometer.
        static constexpr uint8_t kCounting[12] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
        static constexpr uint8_t kZero[12] = {};
        if (std::memcmp(b + 60, kZero, 12) != 0 && std::memcmp(b + 60, kCounting, 12) != 0) {
            TelemetryG a;
            // Signed 32-bit values divided by 256: a raw 512 gives 2.0.
            a.x = static_cast<int32_t>(ReadLe32(b + 60)) / 256.0;
            a.y = static_cast<int32_t>(ReadLe32(b + 64)) / 256.0;
            a.z = static_cast<int32_t>(ReadLe32(b + 68)) / 256.0;
            g = a;
        }
        return true;
    }
    return false;
}

namespace {

// Reads the block at offset; true when it is one.
bool ReadBlock(const FileReader& file, uint64_t offset, uint64_t size, double t, Telemetry& out,
               ReaderReport& report) {
    // Comparing size with file.Size() - offset avoids overflowing offset + size.
    if (size < kMinBlock || size > kMaxBlock || offset > file.Size() ||
        size > file.Size() - offset) {
        report.Damage("GPS block outside the file or of a wrong size", offset);
        return false;
    }
    uint8_t b[kBlockRead];
    // Only the first 256 bytes are read, since they hold the record.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, kBlockRead));
    TelemetryFix fix;
    std::optional<TelemetryG> g;
    if (!file.ReadAt(offset, b, n) || !DecodeFreeGpsBlock(b, n, fix, g)) {
        report.Damage("unreadable GPS block", offset);
        return false;
    }
    // t is whatever time the caller passes, the block's index.
    fix.t = t;
    out.gps.push_back(fix);
    if (g) {
        g->t = t;
        out.g.push_back(*g);
    }
    return true;
}

// Reads the list box payload: a 32-bit count at byte 4, then 8-byte entries of big-endian offset
// and size, capped at kMaxListed entries.
bool ReadListed(const FileReader& file, const BoxHeader& list, Telemetry& out,
                ReaderReport& report) {
    std::vector<uint8_t> p;
    if (list.PayloadSize() < 8 || !ReadPayload(file, list, 8 + 8ull * kMaxListed, p)) {
        report.Damage("GPS block list cut short", list.start);
        return false;
    }
    uint32_t count = ReadBe32(p.data() + 4);
    const uint64_t room = (p.size() - 8) / 8;
    // A count larger than the entries present is reported and clipped, not rejected.
    if (count > room) {
        report.Damage("GPS block list counts more blocks than it holds", list.start);
        count = static_cast<uint32_t>(room);
    }
    size_t read = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t offset = ReadBe32(p.data() + 8 + 8 * i);
        const uint64_t size = ReadBe32(p.data() + 12 + 8 * i);
        // Entry i is given t = i seconds, whether or not earlier blocks could be read.
        if (ReadBlock(file, offset, size, static_cast<double>(i), out, report)) ++read;
    }
    return read > 0;
}

// Searches one media data box for blocks.
void ScanMediaData(const FileReader& file, const BoxHeader& mdat, Telemetry& out,
                   ReaderReport& report, size_t& found) {
    const std::string_view tag(kTag, 8);
    uint64_t pos = mdat.PayloadStart();
    const uint64_t end = mdat.End();
    MappedFile view;  // a second descriptor, so views and reads do not share one
    if (!view.Open(file.Path())) return;
    while (pos + 12 <= end) {
        // Gives up on this box when no block has been found in its first 20 MiB.
        if (found == 0 && pos - mdat.PayloadStart() > kFirstBlockWithin) {
            report.Damage("no GPS block near the start of the media data", pos);
            return;
        }
        MappedView w = view.MapRange(pos, std::min(kScanWindow, end - pos));
        if (!w) return;
        const std::string_view text(reinterpret_cast<const char*>(w.data()), w.size());
        size_t at = 0;
        uint64_t next = pos + w.size();
        bool jumped = false;
        while ((at = text.find(tag, at)) != std::string_view::npos) {
            const uint64_t hit = pos + at;
            // A tag too near the payload start has no room for the size field in front of it.
            if (hit < mdat.PayloadStart() + 4) {
                at += 1;
                continue;
            }
            const uint64_t start = hit - 4;
            uint64_t size = 0;
            // The size comes from the window when its four bytes lie inside it, otherwise from the
            // file.
            if (at >= 4) {
                size = ReadBe32(w.data() + at - 4);
            } else {
                uint8_t s[4];
                if (!file.ReadAt(start, s, 4)) return;
                size = ReadBe32(s);
            }
            if (ReadBlock(file, start, size, static_cast<double>(found), out, report)) {
                ++found;
                // A block that reaches past the window moves the next window to the block's end
                // rather than scanning inside it.
                if (start + size > pos + w.size()) {
                    next = start + size;
                    jumped = true;
                    break;
                }
                at = static_cast<size_t>(start + size - pos);
            } else {
                // After a block that fails to read, the search resumes 8 bytes on, past this tag.
                at += 8;
            }
        }
        if (!jumped) {
            if (pos + w.size() >= end) break;
            next = pos + w.size() - 11;  // a tag across the windows' border is found again
        }
        pos = next;
    }
}

}  // namespace

bool ReadNovatekTelemetry(const FileReader& file, const std::vector<BoxHeader>& top,
                          const BoxHeader* moov, Telemetry& out, ReaderReport& report) {
    out = Telemetry{};
    out.source = TelemetrySource::kNovatek;
    BoxHeader list;
    // The listed path counts only when the list box is found and at least one block in it can be
    // read.
    if (moov && FindBox(file, moov->PayloadStart(), moov->End(), "gps ", list) &&
        ReadListed(file, list, out, report))
        return true;
    // Drops whatever the listed path added before scanning, so no block is counted twice.
    out.gps.clear();
    out.g.clear();
    size_t found = 0;
    for (const BoxHeader& box : top)
        if (box.Is("mdat")) ScanMediaData(file, box, out, report, found);
    // Adds this message only when no earlier damage was reported.
    if (found == 0 && report.why.empty()) report.Damage("no GPS block", 0);
    return found > 0;
}

}  // namespace quorva::telemetry
