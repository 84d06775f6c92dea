/*
 * Generates a demo card on disk. WriteDemoCard checks the recipe and creates the folders. It then
 * walks the planned recordings in order with one DriveRoute shared by all of them, calling
 * WriteRecording for each. WriteRecording simulates that recording's drive and writes the main
 * movie, the optional sub movie and the drive-data file. The movies' frames are drawn from the
 * same simulated drive, so pictures and data agree. The first failure stops the card, and its
 * message ends up in CardResult::error.
 */
#include "cardwriter/card_writer.h"

#include <filesystem>
#include <vector>

#include "cardwriter/movie_writer.h"
#include "cardwriter/recording_drive.h"

extern "C" {
#include <libavutil/log.h>
}

namespace quorva::cardwriter {

void QuietCodecLogs() {
    av_log_set_level(AV_LOG_ERROR);
}

namespace {

// Rounds seconds times the frame rate to the nearest whole frame, with a minimum of one. For
// example, 60 s at 30000/1001 gives 1798.2, stored as 1798; 0.01 s at 30/1 gives 0.3, which
// becomes 1.
int FramesOf(double seconds, FrameRate rate) {
    return std::max(1, static_cast<int>(seconds * rate.num / rate.den + 0.5));
}

}  // namespace

bool WriteRecording(const CardRecipe& desc, const PlannedRecording& r, DriveRoute& route,
                    RecordingFiles& out, std::string* why) {
    const CardFolders folders = FoldersOfLayout(desc.layout);
    const bool parking = IsParkingKind(r.kind);
    std::string movieDir, subDir, dataDir;
    // In a backup copy the main movies and the drive data share "Main" and the sub movies go to
    // "Sub_". Otherwise the main and sub movies share the movie folder of their half.
    if (desc.backup) {
        movieDir = dataDir = desc.root + "/Main";
        subDir = desc.root + "/Sub_";
    } else {
        movieDir = subDir =
            desc.root + "/" + (parking ? folders.parkingMovies : folders.normalMovies);
        dataDir = desc.root + "/" + (parking ? folders.parkingData : folders.normalData);
    }
    // Errors are not checked here; WriteDemoCard has already created these folders and reported
    // any failure.
    for (const std::string& d : {movieDir, subDir, dataDir}) {
        std::error_code ec;
        std::filesystem::create_directories(d, ec);
    }

    out = RecordingFiles{};
    out.plan = r;
    out.name = RecordingFileName(r, 'M');
    // The simulation advances the shared route, so each recording continues from where the
    // previous one ended.
    const RecordingDrive drive = SimulateRecordingDrive(r, route);
    const std::vector<uint8_t> block = BuildDriveDataBlock(drive.file);
    const uint32_t created = MovieTimeOf(SecondsOf(r.start));

    MovieRecipe m;
    m.width = desc.width;
    m.height = desc.height;
    m.rate = desc.rate;
    m.frames = FramesOf(r.seconds, desc.rate);
    m.gop = desc.gop;
    m.camera = 0;
    m.audio = desc.audio;
    m.crf = desc.crf;
    m.threads = desc.threads;
    m.creationTime = created;
    m.seed = static_cast<uint32_t>(r.fileNumber);
    if (desc.udat) m.udat = block;
    // The lambda captures r and drive by reference; it is only valid while WriteMovie runs inside
    // this call.
    m.scene = [&](int f) { return SceneAt(r, drive, 0, desc.rate, f); };
    const std::string moviePath = movieDir + "/" + out.name;
    if (!WriteMovie(moviePath, m, why)) return false;
    out.movie = moviePath;
    out.frames = m.frames;

    if (desc.sub) {
        // The sub movie starts as a copy of the main recipe (creation time, udat block, encoder
        // settings) and overrides only size, rate, frame count, camera, audio and scene.
        MovieRecipe s = m;
        s.width = desc.subWidth;
        s.height = desc.subHeight;
        s.rate = desc.subRate;
        s.frames = FramesOf(r.seconds, desc.subRate);
        s.camera = 1;
        s.audio = false;
        s.scene = [&](int f) { return SceneAt(r, drive, 1, desc.subRate, f); };
        const std::string subPath = subDir + "/" + RecordingFileName(r, 'S');
        if (!WriteMovie(subPath, s, why)) return false;
        out.sub = subPath;
        out.subFrames = s.frames;
    }

    const std::string dataPath = dataDir + "/" + RecordingFileName(r, 'D');
    if (!WriteDriveDataFile(dataPath, drive.file, why)) return false;
    out.data = dataPath;
    out.records = static_cast<int>(drive.file.records.size());
    return true;
}

CardResult WriteDemoCard(const CardRecipe& desc) {
    CardResult result;
    if (desc.layout != 0 && desc.layout != 1) {
        result.error = "layout must be 0 or 1";
        return result;
    }
    // !(seconds > 0.0) also rejects NaN, which a plain seconds <= 0.0 test would let through.
    if (desc.runs < 0 || desc.perRun < 1 || !(desc.seconds > 0.0)) {
        result.error = "runs must be 0 or more, recordings per run and seconds positive";
        return result;
    }
    const CardFolders folders = FoldersOfLayout(desc.layout);
    std::vector<std::string> made = {folders.normalMovies, folders.normalData,
                                     folders.parkingMovies, folders.parkingData};
    // A backup copy has only these two folders in place of the layout's four.
    if (desc.backup) made = {"Main", "Sub_"};
    for (const std::string& f : made) {
        std::error_code ec;
        std::filesystem::create_directories(desc.root + "/" + f, ec);
        if (ec) {
            result.error = "cannot create " + desc.root + "/" + f + ": " + ec.message();
            return result;
        }
    }
    DriveRoute route(static_cast<uint32_t>(desc.firstFileNumber));
    for (const PlannedRecording& r : PlanDemoCard(desc)) {
        RecordingFiles files;
        // The first failing recording stops the card. Recordings written before it stay on disk
        // and in result.recordings, and ok stays false.
        if (!WriteRecording(desc, r, route, files, &result.error)) return result;
        result.recordings.push_back(std::move(files));
    }
    result.ok = true;
    return result;
}

}  // namespace quorva::cardwriter
