// Writes the seed files of the fuzz targets into FOLDER/<target>/: movies in the
// recorder's layout and in variants (wide box, several tracks, damaged sizes, other tools'
// forms), drive-data blocks (counted, uncounted, empty, chained headers), and settings
// files. For the engine target: short recorder movies from the card writer and, with
// PEER_FOLDER, the ffmpeg-written movies of the player suite (made there unless it holds
// them already) that are small enough.
//   fuzz_seeds FOLDER [PEER_FOLDER]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "cardwriter/movie_writer.h"
#include "container_fixtures.h"
#include "peer_movies.h"
#include "telemetry_writers.h"

using namespace quorva;
using test::Bytes;

namespace {

// The engine target's inputs are whole movies up to this size.
constexpr uintmax_t kMovieSeedBytes = 512 * 1024;

bool WriteMovieSeeds(const std::filesystem::path& folder, const char* peerFolder) {
    std::filesystem::create_directories(folder);
    // Recorder movies: H.264 in the recorder's box layout with drive data, with and without
    // sound.
    cardwriter::MovieRecipe recorder;
    recorder.width = 64;
    recorder.height = 36;
    recorder.rate = {15, 1};
    recorder.frames = 24;
    recorder.gop = 6;
    recorder.audio = false;
    recorder.udat = test::MakeBlock(test::MakeRecords(3));
    std::string error;
    if (!cardwriter::WriteMovie((folder / "recorder_64x36.MOV").string(), recorder, &error)) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
        return false;
    }
    recorder.width = 160;
    recorder.height = 90;
    recorder.frames = 36;
    recorder.audio = true;
    if (!cardwriter::WriteMovie((folder / "recorder_160x90.MOV").string(), recorder, &error)) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
        return false;
    }
    if (!peerFolder) return true;
    if (!peers::HoldsPeerMovies(peerFolder) && !peers::MakePeerMovies(peerFolder, &error)) {
        std::fprintf(stderr, "fuzz_seeds: the ffmpeg-written movies: %s\n", error.c_str());
        return false;
    }
    for (const peers::PeerMovie& movie : peers::PeerMovieTable()) {
        const std::filesystem::path from = std::filesystem::path(peerFolder) / movie.name;
        std::error_code ec;
        const uintmax_t bytes = std::filesystem::file_size(from, ec);
        if (ec || bytes > kMovieSeedBytes) continue;
        std::filesystem::copy_file(from, folder / ("peer_" + movie.name),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER [PEER_FOLDER]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    if (!WriteMovieSeeds(root / "fuzz_movie", argc == 3 ? argv[2] : nullptr)) return 1;
    int n = 0;
    auto put = [&](const char* target, const Bytes& bytes) {
        test::WriteFile(root / target / ("seed" + std::to_string(n++)), bytes);
    };

    test::MovieRecipe small;
    small.tracks[0].frames = 6;
    small.tracks[0].sampleBytes = 4;
    small.udatRecords = 1;
    put("fuzz_box_reader", test::MakeMovie(small));
    small.wideAfterFtyp = true;
    put("fuzz_box_reader", test::MakeMovie(small));
    test::MovieRecipe two = small;
    two.tracks = {test::TrackRecipe{.video = true,
                                    .width = 640,
                                    .height = 360,
                                    .frames = 5,
                                    .timescale = 30,
                                    .delta = 1,
                                    .sampleBytes = 3,
                                    .syncEvery = 2},
                  test::TrackRecipe{.video = false,
                                    .width = 0,
                                    .height = 0,
                                    .frames = 7,
                                    .timescale = 48000,
                                    .delta = 1024,
                                    .sampleBytes = 2,
                                    .syncEvery = 0}};
    put("fuzz_box_reader", test::MakeMovie(two));
    Bytes cut = test::MakeMovie(small);
    cut.resize(cut.size() / 2);
    put("fuzz_box_reader", cut);
    // The forms of other tools' movies: 64-bit sizes and chunk offsets, the movie box first
    // (cut in its media data), an edit list with an empty edit, a variable frame rate, a
    // display matrix, fragments.
    test::MovieRecipe wide = small;
    wide.mdat64 = true;
    wide.co64 = true;
    put("fuzz_box_reader", test::MakeMovie(wide));
    test::MovieRecipe first = small;
    first.moovFirst = true;
    Bytes firstCut = test::MakeMovie(first);
    firstCut.resize(firstCut.size() - 10);
    put("fuzz_box_reader", firstCut);
    test::MovieRecipe edited = small;
    edited.tracks[0].editMediaTime = 2;
    edited.tracks[0].emptyEdit = 100;
    edited.tracks[0].deltas = {1, 2, 1, 3};
    edited.tracks[0].rotation = 90;
    put("fuzz_box_reader", test::MakeMovie(edited));
    put("fuzz_box_reader", test::MakeFragmentedMovie(2, 3, false));

    // Drive data: three leading bytes pick the name, the frame duration and the count.
    auto drive = [&](const Bytes& block, uint8_t lapse) {
        Bytes b = {lapse, 67, 10};
        b.insert(b.end(), block.begin(), block.end());
        put("fuzz_drive_data", b);
    };
    drive(test::MakeBlock(test::MakeRecords(4)), 0);
    drive(test::MakeBlock(test::MakeRecords(3), 0xFFFF), 1);
    drive(test::MakeBlock({}, 0), 0);
    drive(test::MakeBlock(test::MakeRecords(2), 9, test::MakeHeader(), false, ""), 0);
    Bytes chained = test::MakeHeader();
    chained.resize(34, ' ');
    chained[30] = '@';
    chained[31] = 'C';
    chained[32] = 'S';
    chained[33] = 'M';
    const Bytes second = test::MakeHeader("2000200020002000", 'D');
    chained.insert(chained.end(), second.begin(), second.end());
    Bytes chainedBlock = {'C', 'S', 'M', 'D', 'A', 'T'};
    chainedBlock.insert(chainedBlock.end(), chained.begin(), chained.end());
    drive(chainedBlock, 0);

    auto ini = [&](const std::string& text) {
        put("fuzz_settings", Bytes(text.begin(), text.end()));
    };
    ini("[FOLDERPATH]\r\nCSV_FOLDER=/home/user/csv\r\nCONNECT_FOLDER=\"/mnt/backup\"\r\n"
        "[SOURCE]\r\nFOLDER=/media/card\r\nFILE=\r\n");
    ini("\xEF\xBB\xBF[DISPLAY]\nZOOM = 1.5 \n; comment\n[GSENSOR]\nX=1\n");
    ini("KEY=before any section\n[BROKEN\n=novalue\n[]\n");

    // Telemetry: each family's blocks, records, payloads and logs, and small movies that
    // carry them (a movie in the recorder's layout, its telemetry added as the family adds
    // it).
    namespace tw = telemetry::test;
    tw::DriveRecipe recipe;
    recipe.seconds = 3;
    recipe.fixHz = 2;
    recipe.gHz = 5;
    recipe.invalidFix = 1;
    const tw::Drive trip = tw::MakeDrive(recipe);
    const tw::TruthG* g0 = &trip.g.front();
    for (tw::NovatekLayout layout : {tw::NovatekLayout::kTimeAt48, tw::NovatekLayout::kTimeAt16}) {
        Bytes block = tw::NovatekBlock(trip.fixes.front(), g0, layout);
        block.resize(256);
        put("fuzz_telemetry_novatek", block);
    }
    const std::string text = tw::BlackVueNmea(trip, 1772368496000.0);
    put("fuzz_telemetry_blackvue", Bytes(text.begin(), text.end()));
    put("fuzz_telemetry_blackvue", tw::BlackVue3gf(trip));
    put("fuzz_telemetry_gpmf", tw::GpmfPayload(trip, 0, 1, false));
    put("fuzz_telemetry_gpmf", tw::GpmfPayload(trip, 1, 2, true));
    const std::string log = tw::NmeaLog(trip);
    put("fuzz_telemetry_nmea", Bytes(log.begin(), log.end()));
    const std::string gpx = tw::GpxTrack(trip);
    put("fuzz_telemetry_gpx", Bytes(gpx.begin(), gpx.end()));

    test::MovieRecipe base;
    base.tracks[0].frames = 30;
    base.tracks[0].sampleBytes = 8;
    base.udat = false;
    const std::filesystem::path scratch = root / "scratch.mp4";
    auto movie = [&](const char* target, const std::function<bool(const std::string&)>& add) {
        test::WriteFile(scratch, test::MakeMovie(base));
        if (add(scratch.string())) {
            Bytes b = tw::ReadFile(scratch.string());
            // Novatek blocks are 32 KiB of mostly zeros: keep the movie small.
            put(target, b);
        }
    };
    movie("fuzz_telemetry_novatek", [&](const std::string& m) {
        return tw::AddNovatek(m, trip, tw::NovatekLayout::kTimeAt16, true);
    });
    movie("fuzz_telemetry_blackvue",
          [&](const std::string& m) { return tw::AddBlackVue(m, trip, true, false); });
    movie("fuzz_telemetry_movie", [&](const std::string& m) { return tw::AddGpmf(m, trip, true); });
    movie("fuzz_telemetry_movie", [&](const std::string& m) { return tw::AddCamm(m, trip, true); });
    movie("fuzz_telemetry_movie",
          [&](const std::string& m) { return tw::AddNmeaTextTrack(m, trip, false); });
    movie("fuzz_telemetry_movie", [&](const std::string& m) {
        return tw::AddNovatek(m, trip, tw::NovatekLayout::kTimeAt48, true);
    });
    std::filesystem::remove(scratch);
    // camm samples: a full fix and an acceleration (the first byte: creation time known).
    Bytes camm = {1, 0, 0, 3, 0};
    for (int i = 0; i < 12; ++i)
        camm.push_back(static_cast<uint8_t>(i * 7));
    put("fuzz_telemetry_camm", camm);
    return 0;
}
