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

// The top-level box headers, the movie box and what the family's records occupy: the blocks
// listed in "gps ", the top-level "free" box, the samples of the metadata or text track, or
// the file beside it.
std::vector<Range> TelemetryBytes(const std::string& movie, const char* sidecar) {
    std::vector<Range> ranges;
    telemetry::FileReader file;
    if (!file.Open(movie)) return ranges;
    telemetry::BoxHeader moov;
    if (telemetry::FindMovieBox(file, moov)) ranges.push_back({movie, moov.start, moov.size});
    // The top-level box headers (how any reader finds the movie box) and the "free" boxes.
    telemetry::ForEachBox(file, 0, file.Size(), [&](const telemetry::BoxHeader& b) {
        ranges.push_back({movie, b.start, b.headerSize});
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

// The ranges in file order, neighbours joined: the fewest reads that get the same bytes.
std::vector<Range> Joined(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
        return a.path != b.path ? a.path < b.path : a.offset < b.offset;
    });
    std::vector<Range> out;
    for (const Range& r : ranges) {
        if (!out.empty() && out.back().path == r.path &&
            r.offset <= out.back().offset + out.back().length) {
            out.back().length =
                std::max(out.back().length, r.offset + r.length - out.back().offset);
            continue;
        }
        out.push_back(r);
    }
    return out;
}

// Drops the files' pages from the page cache, so that the next read goes to the disk.
void Evict(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        if (fd < 0) continue;
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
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

// The median time of one call, in ms, over at least half a second of calls (each after
// prepare, which is not timed).
double Median(const std::function<void()>& call, double minSeconds = 0.5, int minRuns = 5,
              const std::function<void()>& prepare = {}) {
    std::vector<double> ms;
    const auto start = Clock::now();
    while (static_cast<int>(ms.size()) < minRuns ||
           std::chrono::duration<double>(Clock::now() - start).count() < minSeconds) {
        if (prepare) prepare();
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
    std::printf(
        "telemetry of a one-minute movie: median ms per file; bytes: reading the same bytes\n"
        "without parsing them; warm: in the page cache; cold: dropped from it before each read\n");
    std::printf("%-9s %6s %6s | %8s %8s %7s | %8s %8s %7s | %9s %9s\n", "", "fixes", "g", "warm",
                "bytes", "ratio", "cold", "bytes", "ratio", "exiftool", "exif/ours");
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
        const auto readOurs = [&] {
            const std::optional<Telemetry> r = ReadTelemetry(movie, nullptr);
            if (!r) std::abort();
        };
        const std::vector<Range> ranges = Joined(TelemetryBytes(movie, f.sidecar));
        std::vector<std::string> files = {movie};
        if (*f.sidecar) files.push_back(movie.substr(0, movie.rfind('.')) + f.sidecar);
        std::vector<char> buffer;
        const auto readBytes = [&] { ReadRanges(ranges, buffer); };
        const auto evict = [&] { Evict(files); };
        const double ours = Median(readOurs), bytes = Median(readBytes);
        const double oursCold = Median(readOurs, 1.0, 15, evict);
        const double bytesCold = Median(readBytes, 1.0, 15, evict);
        const std::string command = "exiftool -ee -n -j " + peers::Quote(movie) + " >/dev/null";
        const double exif = Median([&] { peers::RunCommand(command); }, 0.0, 3);
        const double speedup = exif / ours, coldRatio = oursCold / bytesCold;
        met = met && speedup >= 100 && coldRatio <= 2;
        std::printf("%-9s %6zu %6zu | %8.3f %8.3f %7.2f | %8.3f %8.3f %7.2f | %9.1f %9.0f\n",
                    f.name, t->gps.size(), t->g.size(), ours, bytes, ours / bytes, oursCold,
                    bytesCold, coldRatio, exif, speedup);
    }
    std::printf(
        "goals (at least 100x faster than exiftool; within 2x of reading the same bytes from the "
        "disk): %s\n",
        met ? "met" : "NOT met");
    return met ? 0 : 3;
}

}  // namespace
}  // namespace quorva::bench

int main() {
    return quorva::bench::Run();
}
