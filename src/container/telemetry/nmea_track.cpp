/*
 * Reads NMEA sentences from the samples of a movie text track and turns them into GPS fixes.
 * ReadTrackSamples lists the samples and ForEachSampleData hands over each one's bytes. Every
 * sentence found is parsed and passed to a single NmeaFixBuilder with its sample's start time, and
 * Finish yields the fixes after all samples are read.
 */
#include "container/telemetry/nmea_track.h"

#include <string>
#include <vector>

#include "container/big_endian.h"
#include "container/telemetry/nmea_text.h"
#include "container/telemetry/text_lines.h"

namespace quorva::telemetry {

namespace {
constexpr size_t kMaxSamples = 1u << 22;
// The most bytes of one text sample loaded (64 KiB).
constexpr size_t kMaxSampleText = 64u << 10;
}  // namespace

bool ReadNmeaTrackTelemetry(const FileReader& file, const TrackInfo& track, Telemetry& out,
                            ReaderReport& report) {
    out = Telemetry{};
    out.source = TelemetrySource::kNmeaTrack;
    std::vector<TrackSample> samples;
    std::string why;
    if (!ReadTrackSamples(file, track, kMaxSamples, samples, &why)) {
        report.Damage("text track: " + why, track.stbl.start);
        return false;
    }
    NmeaFixBuilder builder;
    bool any = false;
    ForEachSampleData(
        file, samples, kMaxSampleText,
        [&](const TrackSample& s, const uint8_t* data) {
            // A sample too short for its 2-byte length prefix is skipped.
            if (s.size < 2) return;
            // The declared length is clipped to the bytes the sample actually holds.
            const size_t length = ReadBe16(data);
            const std::string_view text(reinterpret_cast<const char*>(data) + 2,
                                        std::min<size_t>(length, s.size - 2));
            // Several sentences may share a sample, on lines of their own or one after
            // another.
            TextLines lines(text);
            std::string_view line;
            bool cut = false;
            while (lines.Next(line, cut)) {
                // Splits each line at every '$', so sentences written back to back are parsed one
                // by one.
                for (size_t at = line.find('$'); at != std::string_view::npos;) {
                    const size_t next = line.find('$', at + 1);
                    const std::string_view one = line.substr(
                        at, next == std::string_view::npos ? std::string_view::npos : next - at);
                    NmeaSentence sentence;
                    std::string bad;
                    if (ParseNmeaSentence(one, sentence, &bad)) {
                        builder.Add(sentence, s.start);
                        any = true;
                    } else if (bad.find("checksum") != std::string::npos) {
                        report.Damage("NMEA sentence: " + bad, s.offset);
                    }
                    at = next;
                }
            }
        },
        [&](const char* why, uint64_t at) { report.Damage(std::string("text ") + why, at); });
    if (!any) {
        // Adds this message only when report.why is still empty, so an earlier message is kept.
        if (report.why.empty()) report.Damage("no NMEA sentence in the text track", 0);
        return false;
    }
    out.gps = builder.Finish();
    // Fixes exist only when at least one sentence was parsed.
    return !out.gps.empty();
}

}  // namespace quorva::telemetry
