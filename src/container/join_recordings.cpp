/*
 * Joins several recordings into one movie and one drive-data file. JoinRecordings checks the
 * selection, the output paths and the free space, then drives a JoinContext. JoinOpen opens the
 * first recording, and JoinAppend merges each further one into it and appends its drive data.
 * WriteMovieTo then writes into a temporary output, and the drive data is written beside it. Only
 * when both are complete are they published, the movie first. The markJoined callback is set once
 * every merge has succeeded and is cleared on any later failure or cancel.
 */
#include "container/join_recordings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "container/movie_merge.h"
#include "container/movie_writer.h"
#include "container/video_track.h"
#include "platform/output_file.h"
#include "recordings/families/recorder_family.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace fs = std::filesystem;

JoinContext::JoinContext() = default;

// The further movies are released before the first one, because the first movie's media data chain
// links to boxes inside them. The box counters are reset only after every movie is gone.
JoinContext::~JoinContext() {
    further_.clear();
    first_.reset();
    ResetBoxCounters();
}

namespace {

// Opens a recording of the join: a movie with a video track that can be shown (a movie cut
// short or without one cannot be read for the join).
std::unique_ptr<sMP4MOVIE> OpenJoinMovie(const std::string& path, const ProgressCallback& progress,
                                         std::string& why) {
    std::string reason;
    auto movie = OpenMovie(path, true, true, progress, &reason);
    VideoTrack track;
    if (movie && movie->cutShort) reason = "the movie is cut short";
    if (movie && !movie->cutShort && ReadVideoTrack(*movie, track, &reason)) return movie;
    // Every failure here begins with "cannot read". JoinRecordings checks for that prefix to
    // report kOpenFailed instead of kMergeFailed.
    why = "cannot read " + path + ": " + reason;
    return nullptr;
}

}  // namespace

bool JoinContext::JoinOpen(const std::string& path) {
    first_ = OpenJoinMovie(path, progress_, error_);
    if (!first_) return false;
    std::string why;
    // The first movie is checked alone with the layout rules MergeMovie applies, so an unjoinable
    // first recording fails before any further one is opened.
    if (!CanStartJoin(*first_, &why)) {
        error_ = FileNameOf(path).data() + std::string(": ") + why;
        first_.reset();
        return false;
    }
    // Drive data is optional: if the first recording's file cannot be read, the join goes on
    // without it, and data_ is emptied so no partial read remains.
    driveData_ = ReadJoinDriveData(DriveDataPath(path), data_);
    if (!driveData_) data_ = JoinDriveData{};
    return true;
}

bool JoinContext::JoinAppend(const std::string& path) {
    // JoinOpen must have succeeded before any append.
    if (!first_) return false;
    auto movie = OpenJoinMovie(path, progress_, error_);
    if (!movie) return false;
    std::string why;
    // MergeMovie checks every limit before it changes the first movie. On failure first_ stays as
    // it was, and the rejected movie is destroyed when this returns.
    if (!MergeMovie(*first_, *movie, &why)) {
        error_ = std::string(FileNameOf(path)) + ": " + why;
        return false;
    }
    // Media data is copied from the file when the output is written; the file is opened
    // again then, so that a long join does not hold one open file per recording.
    movie->file.Close();
    // The merged movie's media data chain now links to this movie's media data box, so the movie
    // must stay alive in further_ until the output has been written.
    further_.push_back(std::move(movie));
    // Once any recording lacks usable drive data, drive data stays off for the rest of the join,
    // and the drive-data files of later recordings are not read.
    if (driveData_) {
        JoinDriveData more;
        if (!ReadJoinDriveData(DriveDataPath(path), more)) {
            driveData_ = false;
            data_ = JoinDriveData{};
        } else {
            AppendJoinDriveData(data_, more);
        }
    }
    return true;
}

bool JoinContext::WriteMovieFile(const std::string& path, const std::atomic<bool>* running,
                                 bool syncToDisk) {
    OutputFile out;
    if (!out.CreateBeside(path)) {
        error_ = "cannot create " + path;
        return false;
    }
    if (!WriteMovieTo(out, running, syncToDisk)) return false;
    if (!out.Publish()) {
        error_ = "cannot write " + path;
        return false;
    }
    return true;
}

bool JoinContext::WriteMovieTo(OutputFile& out, const std::atomic<bool>* running, bool syncToDisk) {
    if (!first_) return false;
    std::string why;
    // PlaceMediaData adds the media data's output position to every chunk offset. placed_ keeps a
    // second write from shifting the offsets again. It measures the boxes as they are when it
    // runs, so it belongs after the last JoinAppend.
    if (!placed_ && !PlaceMediaData(*first_, &why)) {
        error_ = why;
        return false;
    }
    placed_ = true;
    MovieWriteOptions options;
    options.running = running;
    if (progress_) {
        // The copy runs the bar from 10 % to 90 %; the callback keeps its own last percent.
        options.copied = [this, last = -1](uint64_t done, uint64_t total) mutable {
            // Example: done 3 of 6 gives 10 + 80*3/6 = 50, and a total of 0 goes straight to 90.
            // Only a change of the whole percent is reported.
            const int percent = total ? static_cast<int>(10 + 80 * done / total) : 90;
            if (percent != last) Report(progress_, static_cast<uint64_t>(percent), 100);
            last = percent;
        };
    }
    bool ok = WriteMovie(first_->root, out, options);
    if (ok && syncToDisk) ok = out.Sync();
    if (!ok) error_ = "cannot write " + out.FinalPath();
    return ok;
}

void JoinContext::CloseFurtherMovies() {
    // The merged movie's media chain links to these movies' boxes, so they are released only after
    // the movie has been written.
    further_.clear();
}

std::string JoinOutputPath(const std::vector<RecordingEntry>& selected, const std::string& folder) {
    // An empty selection gives an empty path. Trailing slashes are trimmed, keeping a lone "/",
    // and exactly one is added. With the name a.mp4, "out//" gives "out/a.mp4", "/" gives
    // "/a.mp4", and an empty folder gives just "a.mp4".
    if (selected.empty()) return "";
    std::string out = folder;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    if (!out.empty() && out.back() != '/') out += '/';
    return out + std::string(FileNameOf(selected.front().path));
}

bool IsOtherFamilyRecording(const RecordingEntry& entry) {
    // A nonzero family marks another camera's recording at once. A name the recorder's naming
    // accepts is its own. Any other name counts as foreign only if it parses as a family name of a
    // different family, so an unparseable name is allowed.
    if (entry.family != 0) return true;
    if (IsRecordingName(entry.path)) return false;
    const std::optional<FamilyName> name = ParseFamilyName(entry.path);
    return name && name->family != Family::kRecorder;
}

const char* JoinStatusText(JoinStatus status) {
    switch (status) {
        case JoinStatus::kDone:
            return "done";
        case JoinStatus::kCancelled:
            return "cancelled";
        case JoinStatus::kNothingSelected:
            return "nothing selected";
        case JoinStatus::kOutputExists:
            return "the output file exists";
        case JoinStatus::kOverwritesInput:
            return "the output would replace a recording being joined";
        case JoinStatus::kNoSpace:
            return "not enough free space";
        case JoinStatus::kOpenFailed:
            return "a recording cannot be read";
        case JoinStatus::kMergeFailed:
            return "the recordings cannot be joined";
        case JoinStatus::kWriteFailed:
            return "the output cannot be written";
        case JoinStatus::kOtherFamily:
            return "only the recorder's own recordings can be joined, not another camera's";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

namespace {

uint64_t FreeSpaceOf(const std::string& folder) {
    std::error_code ec;
    const fs::space_info info = fs::space(folder, ec);
    // A failed query gives 0 bytes, which makes the space check refuse the join.
    return ec ? 0 : info.available;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Both paths must exist before equivalent is asked, so an output that does not exist yet never
    // matches an input.
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace

JoinResult JoinRecordings(const std::vector<RecordingEntry>& selected, const std::string& folder,
                          const JoinOptions& options) {
    JoinResult result;
    // Without a running flag the join cannot be cancelled.
    const auto cancelled = [&] { return options.running && !options.running->load(); };
    // An empty selection returns the default kNothingSelected, with no paths set.
    if (selected.empty()) return result;
    if (std::any_of(selected.begin(), selected.end(), IsOtherFamilyRecording)) {
        result.status = JoinStatus::kOtherFamily;
        result.error = JoinStatusText(result.status);
        return result;
    }
    const size_t n = selected.size();
    result.moviePath = JoinOutputPath(selected, folder);
    const std::string dataOut = DriveDataPath(result.moviePath);
    std::error_code ec;

    // Handles every failure after the output path is known. It clears the joined mark and falls
    // back to the status text when no detail is given. It then returns a copy of result with the
    // drive-data path cleared.
    auto fail = [&](JoinStatus status, std::string error) {
        if (options.markJoined) options.markJoined(false);
        result.status = status;
        result.error = error.empty() ? JoinStatusText(status) : std::move(error);
        result.dataPath.clear();
        return result;
    };

    for (const auto& e : selected) {
        // The movie and its drive-data path are each compared against every input, so neither
        // output file can replace a file being read.
        if (SameFile(e.path, result.moviePath) || SameFile(DriveDataPath(e.path), dataOut)) {
            result.status = JoinStatus::kOverwritesInput;
            result.error = JoinStatusText(result.status);
            return result;
        }
    }
    // symlink_status treats a link at the output path itself, even a dangling one, as an existing
    // output.
    const bool replacing = fs::exists(fs::symlink_status(result.moviePath, ec));
    if (replacing && !options.replaceExisting) {
        result.status = JoinStatus::kOutputExists;
        result.error = JoinStatusText(result.status);
        return result;
    }
    if (!fs::is_directory(folder, ec))
        return fail(JoinStatus::kWriteFailed, "the output folder " + folder + " does not exist");
    uint64_t needed = 0;
    for (const auto& e : selected)
        needed += e.movieSize + e.subSize + e.dataSize;
    const uint64_t available = options.freeSpace ? options.freeSpace(folder) : FreeSpaceOf(folder);
    // The free space must exceed the sum of every movie, subSize and drive-data size; equal is
    // refused. Example: 700 bytes needed with 700 available fails.
    if (!(needed < available)) return fail(JoinStatus::kNoSpace, "");

    // The box counters start from zero for this join; the context's destructor resets them again.
    ResetBoxCounters();
    auto owned = std::make_unique<JoinContext>();
    JoinContext& context = *owned;
    context.SetProgress(options.progress);
    if (!context.JoinOpen(selected[0].path)) return fail(JoinStatus::kOpenFailed, context.Error());
    // While opening, progress is reported as recordings out of n. While merging, it is reported as
    // i out of 2n.
    Report(options.progress, 1, static_cast<int64_t>(n));
    for (size_t i = 1; i < n; ++i) {
        // A cancel during the merges returns before markJoined(true), so there is no mark to
        // clear.
        if (cancelled()) {
            result.status = JoinStatus::kCancelled;
            return result;
        }
        if (!context.JoinAppend(selected[i].path)) {
            // Errors from OpenJoinMovie begin with "cannot read", while a merge error begins with
            // the file name.
            const bool unreadable = context.Error().rfind("cannot read", 0) == 0;
            return fail(unreadable ? JoinStatus::kOpenFailed : JoinStatus::kMergeFailed,
                        context.Error());
        }
        Report(options.progress, i, static_cast<int64_t>(2 * n));
    }
    // Every recording has been merged, so the entries are marked joined; each later failure or
    // cancel clears the mark again.
    if (options.markJoined) options.markJoined(true);
    Report(options.progress, 50, 100);
    if (cancelled()) {
        if (options.markJoined) options.markJoined(false);
        result.status = JoinStatus::kCancelled;
        return result;
    }

    // The writing phase restarts the bar at 10 %, and the copy callback carries it to 90 %.
    Report(options.progress, 10, 100);
    // Both files are written under random names beside their final ones; what is left
    // unpublished when this ends is removed.
    OutputFile movieOut;
    if (!movieOut.CreateBeside(result.moviePath))
        return fail(JoinStatus::kWriteFailed, "cannot create " + result.moviePath);
    if (!context.WriteMovieTo(movieOut, options.running, options.syncToDisk)) {
        if (cancelled()) {
            if (options.markJoined) options.markJoined(false);
            result.status = JoinStatus::kCancelled;
            return result;
        }
        return fail(JoinStatus::kWriteFailed, context.Error());
    }
    // The media data is now in movieOut, so the further recordings are released before the drive
    // data is written.
    context.CloseFurtherMovies();
    OutputFile dataFile;
    if (context.HasDriveData()) {
        // The drive-data file's folder is created when it is missing; the error from this call is
        // ignored here.
        fs::create_directories(fs::path(dataOut).parent_path(), ec);
        if (!dataFile.CreateBeside(dataOut) ||
            !WriteDriveDataTo(dataFile, context.DriveData(), options.syncToDisk))
            return fail(JoinStatus::kWriteFailed, "cannot write " + dataOut);
    }
    Report(options.progress, 100, 100);
    // A cancel after both files are complete still publishes neither of them.
    if (cancelled()) {
        if (options.markJoined) options.markJoined(false);
        result.status = JoinStatus::kCancelled;
        return result;
    }

    // Both files are complete: into place, the movie first. Should its rename fail, the old
    // pair stays as it was.
    if (!movieOut.Publish())
        return fail(JoinStatus::kWriteFailed, "cannot write " + result.moviePath);
    // dataFile is open only if the drive data was created above.
    const bool withData = dataFile.IsOpen();
    if (withData) {
        if (!dataFile.Publish()) {
            // The old drive data would not belong to the new movie.
            fs::remove(dataOut, ec);
            return fail(JoinStatus::kWriteFailed, "cannot write " + dataOut);
        }
        if (options.hideFile) options.hideFile(dataOut);
    } else if (replacing && fs::exists(fs::symlink_status(dataOut, ec))) {
        // The drive data of the movie being replaced would not belong to the new one.
        fs::remove(dataOut, ec);
    }
    // dataPath names the drive data only when it was published.
    result.dataPath = withData ? dataOut : "";
    owned.reset();  // the merged movie's teardown reports before the end
    Report(options.progress, n, static_cast<int64_t>(n));
    result.status = JoinStatus::kDone;
    return result;
}

}  // namespace quorva
