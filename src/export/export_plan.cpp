/*
 * Turns a list of movie paths and a requested stretch into an ExportPlan. ReadExportRecordings
 * first checks that each movie continues the previous one. It then reads the main camera's
 * timeline and facts, the sub camera's for recorder-named files, the frame rate and the drive-data
 * file. PlanStretch resolves the in and out marks, given as frame marks or as seconds on the
 * joined clock, and drops the recordings outside them. It refuses layouts the recordings cannot
 * fill, then walks every remaining main frame to emit one OutputFrame with its sub frame and clip
 * time. PlanExport runs the two in that order.
 */
#include "export/export_plan.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "container/drive_data_store.h"
#include "container/video_track.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace {

namespace fs = std::filesystem;

// A start this close to a time counts as at it (rounding of the time conversions).
constexpr double kAtMs = 1e-6;

ExportProblem Problem(ExportRefusal kind, std::string reason) {
    return ExportProblem{kind, std::move(reason)};
}

std::string NameOf(const std::string& path) {
    return std::string(FileNameOf(path));
}

uint64_t SizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    // A missing or unreadable file reports size 0 instead of throwing.
    return ec ? 0 : static_cast<uint64_t>(n);
}

// The movie's camera facts; false with why.
bool ReadCamera(const std::string& path, ExportCamera& camera, VideoTrack& track,
                std::string& why) {
    // ReadMovieVideoTrack fills `why` when it fails, so the caller's message carries its reason.
    if (!ReadMovieVideoTrack(path, track, &why)) return false;
    if (track.width <= 0 || track.height <= 0) {
        why = "the picture size is not known";
        return false;
    }
    camera.path = path;
    // As the player's engine lays its frames out.
    const double fps = track.FramesPerSecond();
    // A constant-rate track with a known rate gets evenly spaced frames of 1000/fps ms. Any other
    // track uses its listed frame times, ending at the track's length.
    if (track.ConstantRate() && fps > 0.0)
        camera.timeline = FrameTimeline::Constant(track.FrameCount(), 1000.0 / fps);
    else
        camera.timeline = FrameTimeline::Listed(track.FrameTimesMs(), track.Seconds() * 1000.0);
    camera.width = track.width;
    camera.height = track.height;
    camera.rotation = track.rotation;
    camera.bytes = SizeOf(path);
    return true;
}

// The frames per second of a constant-rate track as a reduced fraction (0/0 when it varies
// or does not fit).
void RateOf(const VideoTrack& track, int& num, int& den) {
    num = den = 0;
    // The sum of all frame durations, in timescale units.
    const uint64_t ticks =
        std::accumulate(track.frameDurations.begin(), track.frameDurations.end(), uint64_t{0});
    if (!track.ConstantRate() || ticks == 0 || track.timescale == 0) return;
    // The product is taken in 64 bits. For 1800 frames of 1001 ticks at timescale 30000: n =
    // 54000000 and d = 1801800, which reduce by 1800 to 30000/1001. For 900 frames of 3000 ticks
    // at 90000 the result is 30/1.
    uint64_t n = static_cast<uint64_t>(track.FrameCount()) * track.timescale;
    uint64_t d = ticks;
    const uint64_t g = std::gcd(n, d);
    n /= g;
    d /= g;
    // These bounds keep both parts within int and reject a zero numerator. Anything outside them
    // leaves 0/0.
    if (n == 0 || n > 1000000 || d > 100000) return;
    num = static_cast<int>(n);
    den = static_cast<int>(d);
}

// The folder of the movie with its layout's movie folder name replaced by the data folder's.
std::string DataCandidate(const std::string& moviePath, const LayoutHalf& half) {
    const std::string_view folder = FolderOf(moviePath);
    const std::string_view last = FileNameOf(folder);
    // Returns "" when the movie does not sit directly in this layout's movie folder.
    if (last != half.movie.folder) return "";
    std::string name = NameOf(moviePath);
    if (name.size() < 5) return "";
    // The fifth character from the end, just before a four-character extension, becomes 'D'. The
    // extension is then dropped, and ".ADA" is added in the data folder beside the movie folder.
    // Names shorter than 5 characters were turned away above.
    name[name.size() - 5] = 'D';
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return JoinPath(FolderOf(folder), std::string(half.data.folder) + "/" + name + ".ADA");
}

}  // namespace

int64_t FrameShownAt(const FrameTimeline& timeline, double mediaMs) {
    if (timeline.FrameCount() <= 0) return -1;
    // A time before the first frame shows frame 0, and a time after the end shows the last frame.
    return std::clamp<int64_t>(timeline.PositionAt(mediaMs), 0, timeline.FrameCount() - 1);
}

std::string FindDriveDataFile(const std::string& moviePath) {
    // The DriveDataPath candidate is tried first. Then come those from the normal and parking
    // halves of both layouts. The first existing regular file that has a drive-data block wins.
    std::vector<std::string> candidates = {DriveDataPath(moviePath)};
    for (int layout = 0; layout < 2; ++layout) {
        for (const LayoutHalf* half : {&LayoutAt(layout).normal, &LayoutAt(layout).parking}) {
            const std::string c = DataCandidate(moviePath, *half);
            if (!c.empty()) candidates.push_back(c);
        }
    }
    for (const std::string& c : candidates) {
        std::error_code ec;
        // The movie itself is never taken as its own data file. The error_code form keeps
        // is_regular_file from throwing.
        if (c != moviePath && fs::is_regular_file(c, ec) && HasDriveDataBlock(c)) return c;
    }
    return "";
}

std::optional<ExportProblem> ContinuationProblem(const std::string& previousPath,
                                                 const std::string& nextPath) {
    const std::string previous = NameOf(previousPath);
    const std::string next = NameOf(nextPath);
    if (!IsMainRecordingName(previousPath) || !IsMainRecordingName(nextPath))
        return Problem(ExportRefusal::kNotConsecutive,
                       "only main-camera recordings named by the recorder can be exported "
                       "together (" +
                           (IsMainRecordingName(previousPath) ? next : previous) + ")");
    if (FolderOf(previousPath) != FolderOf(nextPath))
        return Problem(ExportRefusal::kNotConsecutive,
                       next + " lies in another folder than " + previous);
    if (FileNumberOf(next) != FileNumberOf(previous) + 1)
        return Problem(ExportRefusal::kNotConsecutive,
                       next + " does not follow " + previous + " (file numbers " +
                           std::to_string(FileNumberOf(previous)) + " and " +
                           std::to_string(FileNumberOf(next)) + ")");
    // A fourth name character of 'S' marks a file that starts a new run, so it cannot continue the
    // previous one.
    if (next[3] == 'S')
        return Problem(ExportRefusal::kAcrossGroups,
                       next + " starts a new run: the stretch would run across two groups");
    return std::nullopt;
}

bool ReadExportRecordings(const std::vector<std::string>& movies, std::vector<ExportRecording>& out,
                          ExportProblem& problem) {
    out.clear();
    if (movies.empty()) {
        problem = Problem(ExportRefusal::kNoMovies, "no movie given");
        return false;
    }
    for (size_t i = 0; i < movies.size(); ++i) {
        const std::string& path = movies[i];
        if (i > 0) {
            // The order check runs before reading, so the first bad pair stops the loop before any
            // later file is opened.
            if (std::optional<ExportProblem> p = ContinuationProblem(movies[i - 1], path)) {
                problem = std::move(*p);
                return false;
            }
        }
        ExportRecording r;
        r.name = NameOf(path);
        VideoTrack track;
        std::string why;
        if (!ReadCamera(path, r.main, track, why)) {
            problem = Problem(ExportRefusal::kUnreadable, "cannot read " + path + ": " + why);
            return false;
        }
        RateOf(track, r.rateNum, r.rateDen);
        FrameDurationInfo duration;
        // frameMs stays 0 when the duration cannot be read.
        if (ReadFrameDuration(path, duration)) r.frameMs = duration.frameMs;
        // Only recorder-named files get a start time, the time-lapse flag and a sub camera. A sub
        // movie that is missing or unreadable just leaves sub empty and is not a refusal.
        if (IsRecordingName(path)) {
            r.start = RecordingTimeFromName(path);
            r.timeLapse = IsTimeLapseName(path);
            const std::string sub = SubCameraPath(path);
            std::error_code ec;
            ExportCamera camera;
            VideoTrack subTrack;
            if (sub != path && fs::is_regular_file(sub, ec) &&
                ReadCamera(sub, camera, subTrack, why))
                r.sub = std::move(camera);
        }
        r.dataPath = FindDriveDataFile(path);
        out.push_back(std::move(r));
    }
    return true;
}

namespace {

// The (recording, frame) of the frame shown at `seconds` on the movies' joined clock.
FrameMark MarkAtSeconds(const std::vector<ExportRecording>& recs, double seconds,
                        bool endOfStretch) {
    // `before` adds up the end times of the earlier recordings. A start exactly at a boundary
    // belongs to the next recording, while an end there belongs to the recording that finishes
    // there. The last recording takes any time past the total.
    const double ms = seconds * 1000.0;
    double before = 0.0;
    for (size_t k = 0; k < recs.size(); ++k) {
        const FrameTimeline& t = recs[k].main.timeline;
        const double end = before + t.EndMs();
        const bool inside = endOfStretch ? ms <= end + kAtMs : ms < end - kAtMs;
        if (inside || k + 1 == recs.size()) {
            const double local = std::clamp(ms - before, 0.0, t.EndMs());
            int64_t f = FrameShownAt(t, local);
            // The end is exclusive: a frame that starts at it is not part of the stretch.
            if (endOfStretch && f > 0 && t.StartMs(f) >= local - kAtMs) --f;
            return FrameMark{k, f};
        }
        before = end;
    }
    // Reached only when recs is empty.
    return FrameMark{};
}

bool LayoutShowsSub(const ExportSettings& s) {
    return s.layout != ExportLayout::kMainOnly;
}
bool LayoutShowsMain(const ExportSettings& s) {
    return s.layout != ExportLayout::kSubOnly;
}

}  // namespace

bool PlanStretch(std::vector<ExportRecording> recordings, const StretchRequest& request,
                 const ExportSettings& settings, ExportPlan& plan, ExportProblem& problem) {
    // The plan is reset first, so a refusal leaves an empty plan.
    plan = ExportPlan{};
    if (recordings.empty()) {
        problem = Problem(ExportRefusal::kNoMovies, "no movie given");
        return false;
    }
    for (const ExportRecording& r : recordings) {
        if (r.main.timeline.FrameCount() <= 0) {
            problem = Problem(ExportRefusal::kUnreadable, r.name + " has no frames");
            return false;
        }
    }
    const size_t last = recordings.size() - 1;
    // Marks beyond the movies are clamped to the last recording and its frames rather than
    // refused.
    const auto limited = [&](FrameMark m) {
        m.recording = std::min(m.recording, last);
        m.frame =
            std::clamp<int64_t>(m.frame, 0, recordings[m.recording].main.timeline.FrameCount() - 1);
        return m;
    };
    FrameMark in{0, 0};
    FrameMark out{last, recordings[last].main.timeline.FrameCount() - 1};
    if (request.in) in = limited(*request.in);
    if (request.out) out = limited(*request.out);
    // Seconds, when given, replace the corresponding frame mark.
    if (request.fromSeconds) {
        // Written as a negation so that NaN is refused too.
        if (!(*request.fromSeconds >= 0.0)) {
            problem = Problem(ExportRefusal::kEmptyStretch, "the start must not be negative");
            return false;
        }
        double total = 0.0;
        for (const ExportRecording& r : recordings)
            total += r.main.timeline.EndMs();
        // A start at or past the joined end, within kAtMs, would hold no frame.
        if (*request.fromSeconds * 1000.0 >= total - kAtMs) {
            problem = Problem(ExportRefusal::kEmptyStretch, "the start lies after the movies' end");
            return false;
        }
        in = MarkAtSeconds(recordings, *request.fromSeconds, false);
    }
    if (request.toSeconds) {
        // Zero, negative and NaN ends are refused. The comparison with the start applies only when
        // the start is also in seconds; the order check below covers a mix of marks and seconds.
        if (!(*request.toSeconds > 0.0) ||
            (request.fromSeconds && *request.toSeconds <= *request.fromSeconds)) {
            problem = Problem(ExportRefusal::kEmptyStretch, "the end must lie after the start");
            return false;
        }
        out = MarkAtSeconds(recordings, *request.toSeconds, true);
    }
    // Recordings are compared first, then frames within the same recording.
    if (out.recording < in.recording || (out.recording == in.recording && out.frame < in.frame)) {
        problem = Problem(ExportRefusal::kEmptyStretch, "the out mark lies before the in mark");
        return false;
    }

    // Only the recordings of the stretch.
    recordings.erase(recordings.begin() + static_cast<std::ptrdiff_t>(out.recording) + 1,
                     recordings.end());
    recordings.erase(recordings.begin(),
                     recordings.begin() + static_cast<std::ptrdiff_t>(in.recording));
    out.recording -= in.recording;
    in.recording = 0;

    const bool anySub = std::any_of(recordings.begin(), recordings.end(),
                                    [](const ExportRecording& r) { return r.sub.has_value(); });
    // Every layout except main-only draws the sub camera. One recording with a sub movie is
    // enough, and parts without one show black.
    if (LayoutShowsSub(settings) && !anySub) {
        problem = Problem(ExportRefusal::kNoSubCamera,
                          "the recordings have no sub camera movie; choose the main camera only");
        return false;
    }
    for (const ExportRecording& r : recordings) {
        if ((LayoutShowsMain(settings) && r.main.rotation != 0) ||
            (LayoutShowsSub(settings) && r.sub && r.sub->rotation != 0)) {
            problem = Problem(ExportRefusal::kTurnedPicture,
                              r.name + ": turned pictures cannot be exported");
            return false;
        }
    }

    // The plan keeps a rate only when every recording has the same reduced fraction; otherwise it
    // is 0/0.
    plan.rateNum = recordings[0].rateNum;
    plan.rateDen = recordings[0].rateDen;
    for (const ExportRecording& r : recordings) {
        if (r.rateNum != plan.rateNum || r.rateDen != plan.rateDen) plan.rateNum = plan.rateDen = 0;
    }

    double outMs = 0.0;
    for (size_t k = 0; k < recordings.size(); ++k) {
        const ExportRecording& r = recordings[k];
        const FrameTimeline& t = r.main.timeline;
        ExportSegment s;
        s.recording = k;
        // Only the first and last recordings are cut at the marks. Recordings between them are
        // taken whole.
        s.first = k == in.recording ? in.frame : 0;
        s.end = k == out.recording ? out.frame + 1 : t.FrameCount();
        s.startMs = t.StartMs(s.first);
        // The segment's end is where its last frame ends, not where that frame starts.
        s.endMs = t.StartMs(s.end - 1) + t.DurationMs(s.end - 1);
        s.outFirst = static_cast<int64_t>(plan.frames.size());
        s.outStartMs = outMs;
        for (int64_t f = s.first; f < s.end; ++f) {
            OutputFrame o;
            o.segment = static_cast<uint32_t>(plan.segments.size());
            o.mainFrame = f;
            o.mediaMs = t.StartMs(f);
            o.outMs = outMs;
            // The sub frame is the one shown at the main frame's media time on the sub camera's
            // own timeline, or -1 when there is no sub movie.
            o.subFrame = r.sub ? FrameShownAt(r.sub->timeline, o.mediaMs) : -1;
            plan.frames.push_back(o);
            // outMs runs on across recordings, while mediaMs restarts at each recording's own
            // clock.
            outMs += t.DurationMs(f);
        }
        s.outEndMs = outMs;
        plan.segments.push_back(s);
    }
    plan.durationMs = outMs;
    plan.recordings = std::move(recordings);
    return true;
}

bool PlanExport(const std::vector<std::string>& movies, const StretchRequest& request,
                const ExportSettings& settings, ExportPlan& plan, ExportProblem& problem) {
    std::vector<ExportRecording> recordings;
    if (!ReadExportRecordings(movies, recordings, problem)) return false;
    // The recordings are moved, since PlanStretch takes them by value and keeps them in the plan.
    return PlanStretch(std::move(recordings), request, settings, plan, problem);
}

}  // namespace quorva
