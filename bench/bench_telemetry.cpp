// Telemetry of a one-minute movie of each family, side by side: our reader (ReadTelemetry),
// reading the same bytes with no parsing (the movie box and the bytes that hold the family's
// records, each read once), and `exiftool -ee -n -j` on the same file (a process per run, as
// people run it). Files are written once by the test writers into $QUORVA_BENCH_DIR (default
// /tmp/quorva-bench/telemetry) and are in the page cache for all three.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "container/telemetry/box_walk.h"
#include "container/telemetry/telemetry.h"
#include "container/telemetry/track_samples.h"
#include "peer_movies.h"
#include "telemetry_writers.h"

namespace quorva::bench {
namespace {

namespace tw = telemetry::test;
using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 60.0;

struct Range {
    std::string path;
    uint64_t offset, length;
};

struct Family {
    const char* name;
    double fixHz, gHz;
    std::function<bool(const std::string&, const tw::Drive&)> write;
    const char* sidecar;  // extension of the file beside the movie that holds the data, or ""
};

std::string Folder() {
    const char* env = std::getenv("QUORVA_BENCH_DIR");
    return std::string(env ? env : "/tmp/quorva-bench") + "/telemetry";
}

// The movie box and what the family's records occupy: the blocks listed in "gps ", the
// top-level "free" box, the samples of the metadata or text track, or the file beside it.
std::vector<Range> TelemetryBytes(const std::string& movie, const char* sidecar) {
    std::vector<Range> ranges;
    MappedFile file;
    if (!file.Open(movie)) return ranges;
    telemetry::BoxHeader moov;
    if (telemetry::FindMovieBox(file, moov)) ranges.push_back({movie, moov.start, moov.size});
    telemetry::ForEachBox(file, 0, file.Size(), [&](const telemetry::BoxHeader& b) {
        if (b.Is("free") && b.size > 8) ranges.push_back({movie, b.start, b.size});
        return true;
    });
    telemetry::BoxHeader list;
    if (telemetry::FindBox(file, moov.PayloadStart(), moov.End(), "gps ", list)) {
        std::vector<uint8_t> p;
        telemetry::ReadPayload(file, list, 1 << 20, p);
        for (size_t i = 8; i + 8 <= p.size(); i += 8) {
            const uint64_t at =
                (uint64_t{p[i]} << 24) | (p[i + 1] << 16) | (p[i + 2] << 8) | p[i + 3];
            ranges.push_back({movie, at, 256});  // the record at the block's head
        }
    }
    for (const telemetry::TrackInfo& t : telemetry::ListTracks(file, moov)) {
        if (t.handler == "vide") continue;
        std::vector<telemetry::TrackSample> samples;
        if (telemetry::ReadTrackSamples(file, t, 1 << 20, samples, nullptr))
            for (const auto& s : samples)
                ranges.push_back({movie, s.offset, s.size});
    }
    if (*sidecar) {
        const std::string side = movie.substr(0, movie.rfind('.')) + sidecar;
        ranges.push_back({side, 0, std::filesystem::file_size(side)});
    }
    return ranges;
}

uint64_t ReadRanges(const std::vector<Range>& ranges, std::vector<char>& buffer) {
    uint64_t total = 0;
    std::string open;
    int fd = -1;
    for (const Range& r : ranges) {
        if (r.path != open) {
            if (fd >= 0) close(fd);
            fd = ::open(r.path.c_str(), O_RDONLY);
            open = r.path;
        }
        if (buffer.size() < r.length) buffer.resize(r.length);
        const ssize_t n = pread(fd, buffer.data(), r.length, static_cast<off_t>(r.offset));
        total += n > 0 ? static_cast<uint64_t>(n) : 0;
    }
    if (fd >= 0) close(fd);
    return total;
}

// The median time of one call, in ms, over at least half a second of calls.
double Median(const std::function<void()>& call, double minSeconds = 0.5, int minRuns = 5) {
    std::vector<double> ms;
    const auto start = Clock::now();
    while (static_cast<int>(ms.size()) < minRuns ||
           std::chrono::duration<double>(Clock::now() - start).count() < minSeconds) {
        const auto t0 = Clock::now();
        call();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (ms.size() > 100000) break;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

int Run() {
    const std::string folder = Folder();
    std::filesystem::create_directories(folder);
    const std::vector<Family> families = {
        {"novatek", 1, 1,
         [](const std::string& m, const tw::Drive& d) {
             return tw::AddNovatek(m, d, tw::NovatekLayout::kTimeAt16, true);
         },
         ""},
        {"blackvue", 1, 10,
         [](const std::string& m, const tw::Drive& d) {
             return tw::AddBlackVue(m, d, true, false);
         },
         ""},
        {"gpmf", 18, 200,
         [](const std::string& m, const tw::Drive& d) { return tw::AddGpmf(m, d, false); }, ""},
        {"camm", 10, 100,
         [](const std::string& m, const tw::Drive& d) { return tw::AddCamm(m, d, true); }, ""},
        {"nmea", 1, 0,
         [](const std::string& m, const tw::Drive& d) { return tw::AddNmeaTextTrack(m, d, false); },
         ""},
        {"sidecar", 1, 0,
         [](const std::string& m, const tw::Drive& d) {
             return tw::WriteFile(m.substr(0, m.rfind('.')) + ".nmea", tw::NmeaLog(d));
         },
         ".nmea"},
    };
    std::printf("telemetry of a one-minute movie (median ms per file, page cache warm)\n");
    std::printf("%-9s %8s %6s %10s %10s %12s %12s %12s\n", "family", "fixes", "g", "ours", "bytes",
                "exiftool", "exif/ours", "ours/bytes");
    bool met = true;
    for (const Family& f : families) {
        const std::string movie = folder + "/" + f.name + ".mp4";
        const std::string stamp = movie + ".done";
        if (!std::filesystem::exists(stamp)) {
            tw::DriveRecipe r;
            r.seconds = kSeconds;
            r.fixHz = f.fixHz;
            r.gHz = f.gHz;
            r.brakeAt = 30;
            std::string error;
            if (!tw::MakeClip(movie, kSeconds, &error) || !f.write(movie, tw::MakeDrive(r))) {
                std::fprintf(stderr, "cannot write %s: %s\n", movie.c_str(), error.c_str());
                return 1;
            }
            tw::WriteFile(stamp, std::string("1"));
        }
        std::string why;
        const std::optional<Telemetry> t = ReadTelemetry(movie, &why);
        if (!t) {
            std::fprintf(stderr, "%s: %s\n", f.name, why.c_str());
            return 1;
        }
        const double ours = Median([&] {
            const std::optional<Telemetry> r = ReadTelemetry(movie, nullptr);
            if (!r) std::abort();
        });
        const std::vector<Range> ranges = TelemetryBytes(movie, f.sidecar);
        std::vector<char> buffer;
        const double bytes = Median([&] { ReadRanges(ranges, buffer); });
        const std::string command = "exiftool -ee -n -j " + peers::Quote(movie) + " >/dev/null";
        const double exif = Median([&] { peers::RunCommand(command); }, 0.0, 3);
        const double speedup = exif / ours, overhead = ours / bytes;
        met = met && speedup >= 100 && overhead <= 2;
        std::printf("%-9s %8zu %6zu %10.3f %10.3f %12.1f %12.0f %12.2f\n", f.name, t->gps.size(),
                    t->g.size(), ours, bytes, exif, speedup, overhead);
    }
    std::printf("goals (at least 100x faster than exiftool, within 2x of the bytes): %s\n",
                met ? "met" : "NOT met");
    return met ? 0 : 3;
}

}  // namespace
}  // namespace quorva::bench

int main() {
    return quorva::bench::Run();
}
