/*
 * Reads BlackVue-style telemetry: NMEA text and G records from boxes inside the movie's top-level
 * "free" boxes, falling back to the ".gps" and ".3gf" files beside it for what the boxes do not
 * yield. ReadBlackVueTelemetry finds the boxes and the "sttm" start. It passes the text to
 * BlackVueGpsParser, which turns "[ms]" prefixes into seconds from that start, and passes the
 * records to ParseBlackVue3gf, either directly or through Read3gfFile in pieces. Both readers stop
 * at the movie's length and give up after long stretches of damage.
 */
#include "container/telemetry/blackvue_gps.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "container/big_endian.h"
#include "container/telemetry/sidecar_paths.h"

namespace quorva::telemetry {

namespace {

constexpr size_t kRecord = 10;
constexpr double kCountsPerG = 128.0;
// Measured as how far Offset() moves past the last accepted sentence, so a long run of lines that
// fail to parse ends the read too.
constexpr uint64_t kMaxBarren = 1ull << 20;  // bytes read with no sentence before giving up
constexpr size_t kMaxBadRecords = 64;        // G records in a row out of order

// "[1234567890123]" at the line's start: the ms; NaN without one.
double PrefixMs(std::string_view& line) {
    if (line.empty() || line[0] != '[') return NAN;
    const size_t close = line.find(']');
    // Needs at least one digit and at most 20. from_chars also fails on a non-digit or a value
    // past uint64, and line is then left as it was. For "[42]$GPRMC,..." the result is 42 and line
    // becomes "$GPRMC,...".
    if (close == std::string_view::npos || close < 2 || close > 21) return NAN;
    uint64_t ms = 0;
    const auto [end, ec] = std::from_chars(line.data() + 1, line.data() + close, ms);
    if (ec != std::errc() || end != line.data() + close) return NAN;
    line.remove_prefix(close + 1);
    return static_cast<double>(ms);
}

}  // namespace

bool BlackVueGpsParser::Read(TextLines& lines, ReaderReport& report) {
    std::string_view line;
    bool cut = false;
    bool any = false;
    uint64_t lastGood = 0;
    while (lines.Next(line, cut)) {
        if (lines.Offset() - lastGood > kMaxBarren) {
            report.Damage("no NMEA sentence in 1 MiB", lines.LineNumber());
            break;
        }
        // The box ends in zero bytes.
        const size_t nul = line.find('\0');
        // Whatever follows the first NUL is dropped, so the padding becomes an empty line and is
        // skipped.
        if (nul != std::string_view::npos) line = line.substr(0, nul);
        if (line.empty()) continue;
        const double ms = PrefixMs(line);
        NmeaSentence s;
        std::string why;
        // A cut line is never parsed. Only failures naming a checksum, the fields or a missing
        // time are reported; the others are skipped silently.
        if (cut || !ParseNmeaSentence(line, s, &why)) {
            // Other sentences (GSA, GSV, ...) are not damage.
            if (cut || why.find("checksum") != std::string::npos ||
                why.find("fields") != std::string::npos || why == "sentence without a time")
                report.Damage(cut ? "line too long" : "NMEA sentence: " + why, lines.LineNumber());
            continue;
        }
        double t = NAN;
        if (std::isfinite(ms)) {
            // With no "sttm" start, the first prefix becomes zero. With startMs_ 1000 and a prefix
            // of 3500, t is 2.5 s.
            if (!std::isfinite(startMs_)) startMs_ = ms;
            t = (ms - startMs_) / 1000.0;
            // The first line past the movie's length ends the whole read. A line without a prefix
            // keeps t NaN and is never cut off here.
            if (t > limitSeconds_) break;
        }
        builder_.Add(s, t);
        lastGood = lines.Offset();
        any = true;
    }
    return any;
}

bool ParseBlackVue3gf(const uint8_t* data, size_t size, double limitSeconds,
                      std::vector<TelemetryG>& out, ReaderReport& report, uint64_t offset) {
    size_t bad = 0;
    // Starting from the last record already in out keeps the order check across pieces. -1 lets a
    // first record at 0 s through, while a second one at 0 s counts as out of order.
    double last = out.empty() ? -1 : out.back().t;
    for (size_t at = 0; at + kRecord <= size; at += kRecord) {
        const uint32_t ms = ReadBe32(data + at);
        if (ms == 0xFFFFFFFFu) return true;
        const double t = ms / 1000.0;
        if (t > limitSeconds) return true;
        // Records follow each other in time (a file of zeros is no record stream).
        if (t <= last) {
            report.Damage("G record out of order", offset + at);
            if (++bad >= kMaxBadRecords) return true;
            continue;
        }
        bad = 0;
        last = t;
        TelemetryG g;
        g.t = t;
        // A raw 0x0080 (128) gives 1.0 g; 0xFF80 (-128) gives -1.0 g.
        g.x = static_cast<int16_t>(ReadBe16(data + at + 4)) / kCountsPerG;
        g.y = static_cast<int16_t>(ReadBe16(data + at + 6)) / kCountsPerG;
        g.z = static_cast<int16_t>(ReadBe16(data + at + 8)) / kCountsPerG;
        out.push_back(g);
    }
    return false;
}

namespace {

// The G records of a ".3gf" file, read in pieces up to the movie's length.
void Read3gfFile(const std::string& path, double limitSeconds, std::vector<TelemetryG>& out,
                 ReaderReport& report) {
    FileReader f;
    if (!f.Open(path)) return;
    const uint64_t size = std::min(f.Size(), kMaxTelemetryBytes);
    std::vector<uint8_t> piece;
    const size_t before = out.size();
    const uint64_t skippedBefore = report.skipped;
    // Pieces hold at most 6400 records (64000 bytes), rounded down to whole records so that none
    // spans two pieces. Passing at makes damage offsets file offsets.
    for (uint64_t at = 0; at + kRecord <= size;) {
        const size_t n =
            static_cast<size_t>(std::min<uint64_t>(size - at, 6400 * kRecord)) / kRecord * kRecord;
        piece.resize(n);
        if (!f.ReadAt(at, piece.data(), n)) {
            report.Damage("cannot read the G file", at);
            return;
        }
        if (ParseBlackVue3gf(piece.data(), n, limitSeconds, out, report, at)) break;
        at += n;
    }
    // More damage than records: not a G file (a file of zeros gives one record at 0 s).
    if (report.skipped - skippedBefore >= out.size() - before) {
        // Reached when the skipped count gained during this file is at least the number of records
        // gained; a file that yields neither also lands here.
        out.resize(before);
        report.Damage("not a G record file: " + path, 0);
    }
}

}  // namespace

std::vector<BoxHeader> BlackVueBoxes(const FileReader& file, const std::vector<BoxHeader>& top) {
    std::vector<BoxHeader> found;
    for (const BoxHeader& box : top) {
        if (!box.Is("free")) continue;
        bool holds = false;
        ForEachBox(
            file, box.PayloadStart(), box.End(),
            [&](const BoxHeader& b) {
                holds = (b.Is("gps ") || b.Is("3gf ")) && b.PayloadSize() > 0;
                return !holds;
            },
            64);
        if (holds) found.push_back(box);
    }
    return found;
}

bool ReadBlackVueTelemetry(const FileReader& file, const std::vector<BoxHeader>& top,
                           const std::string& moviePath, double limitSeconds, Telemetry& out,
                           ReaderReport& report) {
    out = Telemetry{};
    out.source = TelemetrySource::kBlackVue;
    BoxHeader gpsBox, gfBox;
    bool haveGps = false, haveGf = false;
    double startMs = NAN;
    // Every "free" box is walked. The first "gps " and "3gf " boxes are kept, but each readable
    // "sttm" replaces the start, so the last one wins. Without one, startMs stays NaN.
    for (const BoxHeader& box : top) {
        if (box.Is("free")) {
            ForEachBox(
                file, box.PayloadStart(), box.End(),
                [&](const BoxHeader& b) {
                    uint8_t v[8];
                    if (b.Is("gps ") && !haveGps) {
                        gpsBox = b;
                        haveGps = true;
                    } else if (b.Is("3gf ") && !haveGf) {
                        gfBox = b;
                        haveGf = true;
                    } else if (b.Is("sttm") && b.PayloadSize() >= 8 &&
                               file.ReadAt(b.PayloadStart(), v, 8)) {
                        startMs = static_cast<double>(ReadBe64(v));
                    }
                    return true;
                },
                64);
        }
    }

    BlackVueGpsParser parser(startMs, limitSeconds);
    bool gps = false;
    if (haveGps) {
        TextLines lines(file, gpsBox.PayloadStart(),
                        std::min(gpsBox.PayloadSize(), kMaxTelemetryBytes));
        gps = parser.Read(lines, report);
    }
    // The ".gps" file is read only when the box gave no sentence, through the same parser and so
    // with the same start and limit.
    if (!gps) {
        const std::string side = FindSidecar(moviePath, SidecarKind::kBlackVueGps);
        FileReader f;
        if (!side.empty() && f.Open(side)) {
            TextLines lines(f, 0, kMaxTelemetryBytes);
            gps = parser.Read(lines, report);
        }
    }
    if (gps) out.gps = parser.Finish();
    if (haveGf) {
        std::vector<uint8_t> p;
        if (ReadPayload(file, gfBox, kMaxTelemetryBytes, p))
            ParseBlackVue3gf(p.data(), p.size(), limitSeconds, out.g, report, gfBox.PayloadStart());
    }
    if (out.g.empty()) {
        const std::string side = FindSidecar(moviePath, SidecarKind::kBlackVue3gf);
        if (!side.empty()) Read3gfFile(side, limitSeconds, out.g, report);
    }
    if (out.gps.empty() && out.g.empty()) {
        if (report.why.empty())
            report.Damage("no GPS or G records in the BlackVue boxes or files", 0);
        return false;
    }
    return true;
}

}  // namespace quorva::telemetry
