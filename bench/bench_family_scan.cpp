// Scanning a card of 2,000 Novatek-style recordings (front and rear cameras, 4,000 movies in
// DCIM/Movie, DCIM/Movie/RO and DCIM/Movie/Parking; each movie about 96 KiB: "ftyp", the media
// data and "moov" with its movie header at the end, as these cameras write them), warm cache:
//   BM_Floor                   list the folders, open every movie and read its first 64 KiB
//   BM_ScanAndSelectFirstGroup ScanSource (a folder, as quorva-cli scan takes it) and
//                              SelectFirstGroup: the tree of trips and the first trip's list
//   BM_ListAllRecordings       ListAllRecordings of the card (quorva-cli list)
//   BM_*ToFloor                the same each timed right after a run of the floor; "ratio"
//                              is the median of the per-round ratios of CPU times
//   BM_CliScanToFloor          the quorva-cli scan process itself (its JSON to /dev/null),
//                              wall time against the floor's wall time, round by round
// Goal: quorva-cli scan within 1.5 times the floor.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "recordings/source_catalogue.h"

namespace fs = std::filesystem;
using namespace quorva;

extern char** environ;

namespace {

constexpr int kRecordings = 2000;
constexpr size_t kMovieBytes = 96 * 1024;
constexpr size_t kFloorBytes = 64 * 1024;

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A movie of the given length: ftyp, mdat (a hole), moov with mvhd at the end.
void WriteMovie(const std::string& path, uint32_t seconds) {
    const std::string ftyp = Be32(24) + "ftypmp42" + Be32(0) + "isommp42";
    std::string mvhd = Be32(0) + Be32(0) + Be32(0) + Be32(1000) + Be32(seconds * 1000);
    mvhd += std::string(80, '\0');
    mvhd = Be32(static_cast<uint32_t>(8 + mvhd.size())) + "mvhd" + mvhd;
    const std::string moov = Be32(static_cast<uint32_t>(8 + mvhd.size())) + "moov" + mvhd;
    const size_t mdatSize = kMovieBytes - ftyp.size() - moov.size();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string head = ftyp + Be32(static_cast<uint32_t>(mdatSize)) + "mdat";
    benchmark::DoNotOptimize(::pwrite(fd, head.data(), head.size(), 0));
    benchmark::DoNotOptimize(
        ::pwrite(fd, moov.data(), moov.size(), static_cast<off_t>(ftyp.size() + mdatSize)));
    ::close(fd);
}

struct Card {
    std::string root;
    bool keep = false;

    Card() {
        if (const char* kept = std::getenv("QUORVA_BENCH_FAMILY_CARD"); kept && *kept) {
            root = kept;
            keep = true;
            if (fs::exists(root + "/DCIM/Movie")) return;
        } else {
            root = (fs::temp_directory_path() /
                    ("quorva-bench-family-card-" + std::to_string(::getpid())))
                       .string();
            fs::remove_all(root);
        }
        const std::string movie = root + "/DCIM/Movie";
        for (const char* folder : {"", "/RO", "/Parking"})
            fs::create_directories(movie + folder);
        // Drives of 1..40 one-minute recordings, an event now and then, parking at night.
        std::mt19937 rng(2000);
        std::uniform_int_distribution<int> tripLength(1, 40);
        int64_t clock = 1706688000;  // 2024-01-31 08:00:00 on the camera clock
        int made = 0;
        while (made < kRecordings) {
            const bool parking = rng() % 6 == 0;
            const int length = std::min(tripLength(rng), kRecordings - made);
            for (int i = 0; i < length; ++i, ++made) {
                const bool event = !parking && rng() % 15 == 0;
                const std::string folder = movie + (parking ? "/Parking" : event ? "/RO" : "");
                const time_t t = static_cast<time_t>(clock);
                std::tm tm{};
                gmtime_r(&t, &tm);
                char stem[64];
                std::snprintf(stem, sizeof stem, "%04d_%02d%02d_%02d%02d%02d_%04d%s",
                              tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                              tm.tm_sec, made % 10000, parking ? "P" : "");
                WriteMovie(folder + "/" + stem + "F.MP4", 60);
                WriteMovie(folder + "/" + stem + "R.MP4", 60);
                clock += 60;
            }
            clock += 600 + static_cast<int64_t>(rng() % 86400);
        }
    }
    ~Card() {
        if (!keep) fs::remove_all(root);
    }
};

Card& TheCard() {
    static Card card;
    return card;
}

// The floor: list every folder, open every movie and read its first 64 KiB.
void ListAndRead(const std::string& folder, int64_t& movies) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    static std::vector<char> buffer(kFloorBytes);
    std::vector<std::string> subfolders;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        if (e->d_type == DT_DIR) {
            subfolders.push_back(folder + "/" + e->d_name);
            continue;
        }
        const int fd = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::read(fd, buffer.data(), buffer.size()) > 0) ++movies;
        ::close(fd);
    }
    ::closedir(dir);
    for (const std::string& s : subfolders)
        ListAndRead(s, movies);
}

void BM_Floor(benchmark::State& state) {
    const Card& card = TheCard();
    int64_t movies = 0;
    for (auto _ : state) {
        movies = 0;
        ListAndRead(card.root, movies);
        benchmark::DoNotOptimize(movies);
    }
    state.counters["movies"] = static_cast<double>(movies);
}

SourceEnvironment NoDrives() {
    SourceEnvironment env;
    env.removableVolumes = [] { return std::vector<std::string>{}; };
    return env;
}

size_t ScanAndSelect(size_t* nodes = nullptr) {
    SourceCatalogue catalogue(NoDrives());
    catalogue.ScanSource(TheCard().root, kSourceFolder);
    catalogue.SelectFirstGroup();
    if (nodes) *nodes = catalogue.Tree().NodeCount();
    return catalogue.Catalogue().size();
}

void BM_ScanAndSelectFirstGroup(benchmark::State& state) {
    TheCard();
    size_t nodes = 0, listed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(listed = ScanAndSelect(&nodes));
    state.counters["tree_nodes"] = static_cast<double>(nodes);
    state.counters["catalogue"] = static_cast<double>(listed);
}

void BM_ListAllRecordings(benchmark::State& state) {
    SourceCatalogue catalogue(NoDrives());
    catalogue.ScanSource(TheCard().root, kSourceFolder);
    size_t listed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(listed = catalogue.ListAllRecordings().size());
    state.counters["recordings"] = static_cast<double>(listed);
}

double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Operation>
void RatioToFloor(benchmark::State& state, Operation operation) {
    const Card& card = TheCard();
    std::vector<double> ratios;
    for (auto _ : state) {
        int64_t movies = 0;
        const double start = ThreadCpuSeconds();
        ListAndRead(card.root, movies);
        const double floorDone = ThreadCpuSeconds();
        benchmark::DoNotOptimize(operation());
        const double done = ThreadCpuSeconds();
        ratios.push_back((done - floorDone) / (floorDone - start));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}

void BM_ScanAndSelectFirstGroupToFloor(benchmark::State& state) {
    RatioToFloor(state, [] { return ScanAndSelect(); });
}

void BM_ListAllRecordingsToFloor(benchmark::State& state) {
    SourceCatalogue catalogue(NoDrives());
    catalogue.ScanSource(TheCard().root, kSourceFolder);
    RatioToFloor(state, [&] { return catalogue.ListAllRecordings().size(); });
}

#ifdef QUORVA_CLI
// Runs quorva-cli scan on the card, its answer to /dev/null; the exit status.
int RunCliScan() {
    const std::string root = TheCard().root;
    const char* argv[] = {QUORVA_CLI, "scan", root.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, QUORVA_CLI, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_CliScanToFloor(benchmark::State& state) {
    const Card& card = TheCard();
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios, floors, scans;
    for (auto _ : state) {
        int64_t movies = 0;
        const auto start = Clock::now();
        ListAndRead(card.root, movies);
        const auto floorDone = Clock::now();
        if (RunCliScan() != 0) state.SkipWithError("quorva-cli scan failed");
        const auto done = Clock::now();
        const double f = std::chrono::duration<double>(floorDone - start).count();
        const double s = std::chrono::duration<double>(done - floorDone).count();
        floors.push_back(f * 1e3);
        scans.push_back(s * 1e3);
        ratios.push_back(s / f);
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["floor_ms"] = median(floors);
    state.counters["cli_scan_ms"] = median(scans);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_CliScanToFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);
#endif

}  // namespace

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndSelectFirstGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllRecordings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndSelectFirstGroupToFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ListAllRecordingsToFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
