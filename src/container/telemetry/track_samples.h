// The tracks of a movie as the telemetry readers need them: each track's handler, the type of
// its first sample description and its time scale, found from box headers and a few small
// boxes; and, for the one track a reader wants, where each sample lies and when it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "container/telemetry/box_walk.h"

namespace quorva::telemetry {

struct TrackInfo {
    std::string handler;  // "vide", "soun", "meta", "text", "sbtl", "camm", ...
    std::string format;   // the first sample description's type: "avc1", "gpmd", "camm", "tx3g"
    uint32_t timescale = 0;
    BoxHeader stbl;  // the track's sample table
};

// The tracks of the movie box, in file order (at most 64).
std::vector<TrackInfo> ListTracks(const FileReader& file, const BoxHeader& moov);

struct TrackSample {
    uint64_t offset = 0;
    uint32_t size = 0;
    double start = 0;     // seconds from the track's start
    double duration = 0;  // seconds
};

// Every sample of the track whose data lies inside the file (at most maxSamples), in decoding
// order. False, with why, when its tables are missing or damaged; samples read before the
// damage are kept.
bool ReadTrackSamples(const FileReader& file, const TrackInfo& track, size_t maxSamples,
                      std::vector<TrackSample>& out, std::string* why);

// Hands the data of each sample (up to maxSampleSize bytes; larger ones are skipped) to
// visit, reading samples that follow each other in the file in one go. onSkip is told of a
// sample too large or unreadable (with its offset).
void ForEachSampleData(const FileReader& file, const std::vector<TrackSample>& samples,
                       uint32_t maxSampleSize,
                       const std::function<void(const TrackSample&, const uint8_t*)>& visit,
                       const std::function<void(const char* why, uint64_t offset)>& onSkip);

// Where the track's first sample lies, from the first entries of its tables alone. False when
// they are missing or it lies outside the file.
bool FirstTrackSample(const FileReader& file, const TrackInfo& track, TrackSample& out);

}  // namespace quorva::telemetry
