// The plan of an export: the marked stretch of consecutive recordings of one group, which
// source frames of the main and the sub camera each output frame shows, and where each
// recording's part starts in the clip. Both cameras follow the one playback clock: output
// frame j is the main camera's frame of its time and the sub camera's frame showing at that
// time, the frame rate is the main camera's, and times restart with each recording as
// continuous play restarts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/export_settings.h"
#include "player/core/frame_timeline.h"
#include "recordings/system_time.h"

namespace quorva {

// Why an export does not start (or did not finish); kNone when it did.
enum class ExportRefusal {
    kNone,
    kNoMovies,          // nothing to export
    kUnreadable,        // a movie cannot be read
    kAcrossGroups,      // the stretch runs across two groups (runs) of recordings
    kNotConsecutive,    // the movies are not consecutive recordings
    kEmptyStretch,      // the marks hold no frame
    kNoSubCamera,       // the layout shows the sub camera and there is none
    kTurnedPicture,     // a camera's picture is stored turned
    kNoSpace,           // the disk has too little room for the estimated size
    kOutputExists,      // the output is there and may not be replaced
    kOverwritesSource,  // an output would replace a source
    kCannotWrite,       // an output cannot be written
    kEncodeFailed,      // decoding or encoding failed
    kCancelled,
};

struct ExportProblem {
    ExportRefusal kind = ExportRefusal::kNone;
    std::string reason;  // for the user (English, with names and numbers)
    explicit operator bool() const { return kind != ExportRefusal::kNone; }
};

struct ExportCamera {
    std::string path;
    FrameTimeline timeline;
    int width = 0;
    int height = 0;
    int rotation = 0;
    uint64_t bytes = 0;
};

// One source recording of the stretch.
struct ExportRecording {
    std::string name;  // the main movie's file name
    ExportCamera main;
    std::optional<ExportCamera> sub;
    std::string dataPath;    // its drive-data file; "" when it has none
    SystemTime start;        // from its name (all zero for a movie of another tool)
    bool timeLapse = false;  // one frame stands for 15 frames' time
    float frameMs = 0.0f;    // ms per frame as the player reports it (single precision)
    int rateNum = 0;         // frames per second as a fraction, when the rate is constant
    int rateDen = 0;
};

// The part of one recording in the clip: main frames [first, end).
struct ExportSegment {
    size_t recording = 0;
    int64_t first = 0;
    int64_t end = 0;
    double startMs = 0.0;  // of the first frame, on the recording's own clock
    double endMs = 0.0;    // where the last frame ends
    int64_t outFirst = 0;  // index of its first output frame
    double outStartMs = 0.0;
    double outEndMs = 0.0;
};

struct OutputFrame {
    uint32_t segment = 0;
    int64_t mainFrame = 0;
    int64_t subFrame = -1;  // -1: the recording has no sub camera movie
    double mediaMs = 0.0;   // the main frame's start on its recording's clock
    double outMs = 0.0;     // its start in the clip
};

struct ExportPlan {
    std::vector<ExportRecording> recordings;
    std::vector<ExportSegment> segments;
    std::vector<OutputFrame> frames;
    double durationMs = 0.0;
    // The clip's frame rate as a fraction when every part has the same constant rate; 0/0
    // when it varies (the frames then keep their own times).
    int rateNum = 0;
    int rateDen = 0;
};

// A mark: a frame of one of the movies.
struct FrameMark {
    size_t recording = 0;
    int64_t frame = 0;
};

// The stretch: by marks (the out mark's frame included), or by seconds from the first
// movie's start (the frame shown at `from` up to the frames starting before `to`); what is
// not given is the start or the end of the movies.
struct StretchRequest {
    std::optional<FrameMark> in, out;
    std::optional<double> fromSeconds, toSeconds;
};

// Reads the movies' facts (main and sub camera timelines, drive-data files, start times)
// and checks that they are consecutive recordings of one group. False with the problem.
bool ReadExportRecordings(const std::vector<std::string>& movies, std::vector<ExportRecording>& out,
                          ExportProblem& problem);

// Plans the stretch over the recordings for the settings' layout.
bool PlanStretch(std::vector<ExportRecording> recordings, const StretchRequest& request,
                 const ExportSettings& settings, ExportPlan& plan, ExportProblem& problem);

// Both at once.
bool PlanExport(const std::vector<std::string>& movies, const StretchRequest& request,
                const ExportSettings& settings, ExportPlan& plan, ExportProblem& problem);

// Whether `next` continues `previous` in one group, as the group tree forms groups: the next
// file number, and no run-start letter. Empty when it does; else the problem.
std::optional<ExportProblem> ContinuationProblem(const std::string& previousPath,
                                                 const std::string& nextPath);

// The drive-data file of a movie on a card of either layout (or in a backup copy); "" when
// there is none.
std::string FindDriveDataFile(const std::string& moviePath);

// The frame a media time shows on a timeline, limited to its frames (the last one after its
// end): the picture playback shows then.
int64_t FrameShownAt(const FrameTimeline& timeline, double mediaMs);

}  // namespace quorva
