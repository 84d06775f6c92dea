/*
 * Locates the samples of a track from the boxes of its sample table, read straight from the file.
 * ListTracks records each track's handler, format, time scale and "stbl" header, and the other
 * functions take that stbl as their starting point. ReadTrackSamples joins the size, chunk offset,
 * sample-to-chunk and time-to-sample tables into offsets, sizes and start times. ForEachSampleData
 * then reads the data of those samples in runs of adjacent bytes, and FirstTrackSample reads only
 * the first table entries for a cheap check.
 */
#include "container/telemetry/track_samples.h"

#include <algorithm>

#include "container/big_endian.h"

namespace quorva::telemetry {

namespace {

// 64 MiB of "stsz" entries is room for about 16.7 million 4-byte sample sizes.
constexpr uint64_t kMaxTable = 64ull << 20;  // bytes of one sample table read at most

bool Child(const FileReader& file, const BoxHeader& parent, std::string_view type, BoxHeader& out) {
    return FindBox(file, parent.PayloadStart(), parent.End(), type, out);
}

bool ReadTable(const FileReader& file, const BoxHeader& stbl, std::string_view type,
               std::vector<uint8_t>& out) {
    BoxHeader box;
    return Child(file, stbl, type, box) && ReadPayload(file, box, kMaxTable, out);
}

// Fail returns nothing, so callers write "Fail(why, ...), false" to return false in one statement.
void Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
}

}  // namespace

std::vector<TrackInfo> ListTracks(const FileReader& file, const BoxHeader& moov) {
    std::vector<TrackInfo> tracks;
    ForEachBox(file, moov.PayloadStart(), moov.End(), [&](const BoxHeader& trak) {
        if (!trak.Is("trak")) return true;
        BoxHeader mdia, box, minf;
        if (!Child(file, trak, "mdia", mdia)) return true;
        TrackInfo info;
        uint8_t b[24];
        // The handler type lies at bytes 8 to 11 of the "hdlr" payload, after the version, flags
        // and a 4-byte pre-defined field.
        if (Child(file, mdia, "hdlr", box) && box.PayloadSize() >= 12 &&
            file.ReadAt(box.PayloadStart(), b, 12))
            info.handler.assign(reinterpret_cast<const char*>(b + 8), 4);
        // Version 1 of "mdhd" stores 64-bit creation and modification times, which moves the time
        // scale from byte 12 to byte 20.
        if (Child(file, mdia, "mdhd", box) && box.PayloadSize() >= 24 &&
            file.ReadAt(box.PayloadStart(), b, 24))
            info.timescale = b[0] == 1 ? ReadBe32(b + 20) : ReadBe32(b + 12);
        // The type of the first sample description lies at byte 12 of the "stsd" payload, after
        // the version, flags, entry count and the entry's size.
        if (Child(file, mdia, "minf", minf) && Child(file, minf, "stbl", info.stbl) &&
            Child(file, info.stbl, "stsd", box) && box.PayloadSize() >= 16 &&
            file.ReadAt(box.PayloadStart(), b, 16))
            info.format.assign(reinterpret_cast<const char*>(b + 12), 4);
        // A track is kept even when its boxes are missing; it then has an empty handler and format
        // and a time scale of 0.
        tracks.push_back(std::move(info));
        // Returning false after the 64th track stops the walk.
        return tracks.size() < 64;
    });
    return tracks;
}

bool ReadTrackSamples(const FileReader& file, const TrackInfo& track, size_t maxSamples,
                      std::vector<TrackSample>& out, std::string* why) {
    out.clear();
    // Sample times are divided by the time scale, so a zero scale is refused up front.
    if (track.timescale == 0) return Fail(why, "the track has no time scale"), false;
    std::vector<uint8_t> stsz, stsc, stco, stts;
    bool wide = false;
    if (!ReadTable(file, track.stbl, "stsz", stsz) || stsz.size() < 12)
        return Fail(why, "the track has no sample sizes"), false;
    // "stco" is preferred. The 8-byte offsets of "co64" are used only when "stco" is absent.
    if (!ReadTable(file, track.stbl, "stco", stco)) {
        if (!ReadTable(file, track.stbl, "co64", stco))
            return Fail(why, "the track has no chunk offsets"), false;
        wide = true;
    }
    if (!ReadTable(file, track.stbl, "stsc", stsc) || stsc.size() < 8)
        return Fail(why, "the track has no sample-to-chunk table"), false;
    // The time table is optional. Without it delta stays 0, so every sample gets a start and
    // duration of 0.
    ReadTable(file, track.stbl, "stts", stts);

    const uint32_t fixedSize = ReadBe32(stsz.data() + 4);
    uint64_t count = ReadBe32(stsz.data() + 8);
    // With a per-sample size table, the count is clipped to the entries actually present. With a
    // fixed size, the header's count stands, bounded only by maxSamples.
    if (fixedSize == 0) count = std::min<uint64_t>(count, (stsz.size() - 12) / 4);
    count = std::min<uint64_t>(count, maxSamples);
    if (stco.size() < 8) return Fail(why, "the chunk offset table is cut short"), false;
    const size_t entry = wide ? 8 : 4;
    const uint64_t chunks =
        std::min<uint64_t>(ReadBe32(stco.data() + 4), (stco.size() - 8) / entry);
    const uint64_t runs = std::min<uint64_t>(ReadBe32(stsc.data() + 4), (stsc.size() - 8) / 12);
    const uint64_t timeRuns =
        stts.size() >= 8 ? std::min<uint64_t>(ReadBe32(stts.data() + 4), (stts.size() - 8) / 8) : 0;

    // Times: the runs of the time-to-sample table.
    uint64_t timeRun = 0, leftInRun = 0, ticks = 0;
    uint32_t delta = 0;
    // Returns the sample's start in ticks and writes its duration to d. Runs of zero samples are
    // skipped, and past the last run the last delta carries on. For example, entries (2, 100) and
    // (1, 50) give starts 0, 100 and 200 with durations 100, 100 and 50; a fourth sample would
    // start at 250 with duration 50.
    auto nextTime = [&](uint32_t& d) {
        while (leftInRun == 0 && timeRun < timeRuns) {
            leftInRun = ReadBe32(stts.data() + 8 + 8 * timeRun);
            delta = ReadBe32(stts.data() + 12 + 8 * timeRun);
            ++timeRun;
        }
        if (leftInRun > 0) --leftInRun;
        d = delta;
        const uint64_t t = ticks;
        ticks += delta;
        return t;
    };

    // Room for the samples a table lists (a fixed size tells nothing of a count, so at most a
    // bounded number up front).
    out.reserve(static_cast<size_t>(std::min<uint64_t>(count, 1u << 16)));
    const uint64_t fileSize = file.Size();
    uint64_t sample = 0;
    for (uint64_t run = 0; run < runs && sample < count; ++run) {
        const uint8_t* r = stsc.data() + 8 + 12 * run;
        const uint64_t first = ReadBe32(r);
        const uint64_t perChunk = ReadBe32(r + 4);
        // A run covers chunks from its own first chunk up to, but not including, the next run's
        // first chunk; the last run reaches the final chunk. With runs (1, 3) and (4, 1) over 5
        // chunks, chunks 1 to 3 hold 3 samples each and chunks 4 and 5 one each.
        const uint64_t last = run + 1 < runs ? ReadBe32(r + 12) : chunks + 1;
        // A first chunk of 0, or a next run that starts before this one, ends the read with false;
        // the samples gathered so far stay in out.
        if (first == 0 || last < first)
            return Fail(why, "the sample-to-chunk table is damaged"), false;
        for (uint64_t c = first; c < last && c <= chunks && sample < count; ++c) {
            const uint8_t* o = stco.data() + 8 + entry * (c - 1);
            uint64_t offset = wide ? ReadBe64(o) : ReadBe32(o);
            for (uint64_t k = 0; k < perChunk && sample < count; ++k, ++sample) {
                const uint32_t size =
                    fixedSize ? fixedSize : ReadBe32(stsz.data() + 12 + 4 * sample);
                uint32_t d = 0;
                const uint64_t t = nextTime(d);
                // The check is written as a subtraction so offset + size cannot overflow. A sample
                // outside the file is dropped, but its time is still taken and the offset still
                // advances, so later samples keep their right times and places.
                if (offset <= fileSize && size <= fileSize - offset) {
                    TrackSample s;
                    s.offset = offset;
                    s.size = size;
                    s.start = static_cast<double>(t) / track.timescale;
                    s.duration = static_cast<double>(d) / track.timescale;
                    out.push_back(s);
                }
                offset += size;
            }
        }
    }
    // Also reached when every listed sample was dropped by the bounds check, or when the tables
    // list none.
    if (out.empty()) return Fail(why, "the track's samples lie outside the file"), false;
    return true;
}

void ForEachSampleData(const FileReader& file, const std::vector<TrackSample>& samples,
                       uint32_t maxSampleSize,
                       const std::function<void(const TrackSample&, const uint8_t*)>& visit,
                       const std::function<void(const char* why, uint64_t offset)>& onSkip) {
    constexpr uint64_t kRun = 4u << 20;  // bytes read in one go at most
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < samples.size();) {
        // A sample over the limit is reported and skipped on its own; it also ends any run before
        // it.
        if (samples[i].size > maxSampleSize) {
            onSkip("sample too large", samples[i].offset);
            ++i;
            continue;
        }
        // The run of samples that follow each other.
        size_t j = i + 1;
        uint64_t end = samples[i].offset + samples[i].size;
        // A run grows while the next sample starts exactly where the run ends, is itself within
        // the limit, and keeps the run's total within kRun (4 MiB). A single sample larger than
        // kRun but within maxSampleSize is still read alone.
        while (j < samples.size() && samples[j].offset == end && samples[j].size <= maxSampleSize &&
               end + samples[j].size - samples[i].offset <= kRun) {
            end += samples[j].size;
            ++j;
        }
        buffer.resize(static_cast<size_t>(end - samples[i].offset));
        // A run of zero-byte samples is visited without any read.
        if (!buffer.empty() && !file.ReadAt(samples[i].offset, buffer.data(), buffer.size())) {
            // A failed read skips the whole run, and onSkip is told once, with the run's first
            // offset.
            onSkip("cannot read a sample", samples[i].offset);
        } else {
            for (size_t k = i; k < j; ++k)
                visit(samples[k], buffer.data() + (samples[k].offset - samples[i].offset));
        }
        i = j;
    }
}

bool FirstTrackSample(const FileReader& file, const TrackInfo& track, TrackSample& out) {
    BoxHeader stsz, stco;
    uint8_t b[16];
    if (!Child(file, track.stbl, "stsz", stsz) || stsz.PayloadSize() < 12 ||
        !file.ReadAt(stsz.PayloadStart(), b, std::min<uint64_t>(stsz.PayloadSize(), 16)))
        return false;
    uint32_t size = ReadBe32(b + 4);
    // A sample count of 0 means there is no first sample.
    if (ReadBe32(b + 8) == 0) return false;
    // A fixed size of 0 means a size table follows; its first entry lies at byte 12 of the
    // payload, which needs a payload of at least 16 bytes.
    if (size == 0) {
        if (stsz.PayloadSize() < 16) return false;
        size = ReadBe32(b + 12);
    }
    uint64_t offset = 0;
    // As in ReadTrackSamples, "stco" is tried before "co64". The entry count sits at byte 4 and
    // must not be 0, and the first offset sits at byte 8.
    if (Child(file, track.stbl, "stco", stco)) {
        if (stco.PayloadSize() < 12 || !file.ReadAt(stco.PayloadStart(), b, 12) ||
            ReadBe32(b + 4) == 0)
            return false;
        offset = ReadBe32(b + 8);
    } else if (Child(file, track.stbl, "co64", stco)) {
        if (stco.PayloadSize() < 16 || !file.ReadAt(stco.PayloadStart(), b, 16) ||
            ReadBe32(b + 4) == 0)
            return false;
        offset = ReadBe64(b + 8);
    } else {
        return false;
    }
    if (offset > file.Size() || size > file.Size() - offset) return false;
    // start and duration stay 0: no time table is read here.
    out = TrackSample{};
    out.offset = offset;
    out.size = size;
    return true;
}

}  // namespace quorva::telemetry
