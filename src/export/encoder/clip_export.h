// An export from start to end: the originals and the sources' hashes on one thread; the
// main and the sub camera read on a thread each; the frames composed (both cameras at the
// clip's size, the overlay laid over) on another; the pictures and the sound encoded and
// written on the caller's thread; then the report. Every output is made under a temporary
// name and renamed into place only when all of them are complete, so a cancel or a failure
// leaves nothing behind. Every thread started is joined before it returns.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "export/export_plan.h"
#include "export/export_settings.h"
#include "export/export_space.h"

namespace quorva {

struct ExportJob {
    ExportPlan plan;
    ExportSettings settings;
    std::string clipPath;
    std::string originalsPath;  // "" : the originals are not copied
    bool replace = false;       // an existing clip and report may be replaced
    FreeSpaceFunction freeSpace;
    std::string viewerVersion;
};

struct ExportProgress {
    int64_t frames = 0;  // written so far
    int64_t totalFrames = 0;
    double framesPerSecond = 0.0;  // since the start
    uint64_t bytesRead = 0;        // of the sources (hashes, originals)
    uint64_t totalBytes = 0;
};

struct ExportOutcome {
    ExportProblem problem;  // kNone when it was done
    std::string clipPath;
    std::string reportJson;
    std::string reportText;
    std::string originalsPath;  // "" when none were copied
    int64_t frames = 0;
    double durationSeconds = 0.0;
    std::string clipSha256;
    int overlayRedraws = 0;
    bool ok() const { return problem.kind == ExportRefusal::kNone; }
};

using ExportProgressFunction = std::function<void(const ExportProgress&)>;
// Answers true once the export is to stop (polled by every stage, from their threads).
using ExportCancelTest = std::function<bool()>;

// Checks the outputs and the room for them, then exports; stops when cancelled.
ExportOutcome RunExport(const ExportJob& job, const ExportCancelTest& cancelled,
                        const ExportProgressFunction& progress);
// The same, cancelled once the flag is set.
ExportOutcome RunExport(const ExportJob& job, const std::atomic<bool>& cancel,
                        const ExportProgressFunction& progress);

}  // namespace quorva
