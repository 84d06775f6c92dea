// The export report: what was exported from which files, with every hash, as
// <clip>.report.json and a readable <clip>.report.txt. The originals with their SHA256SUMS
// are the evidence; the composed clip is a viewing copy, and the report lists what it shows
// that the originals do not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/export_layout.h"
#include "export/export_plan.h"
#include "export/overlay_data.h"
#include "export/source_files.h"

namespace quorva {

// A chapter of the clip: one per source recording, named by the recording's start time.
struct ClipChapter {
    double startMs = 0.0;
    double endMs = 0.0;
    std::string title;
};
std::vector<ClipChapter> ClipChapters(const ExportPlan& plan);

// An end of the stretch.
struct ReportMoment {
    std::string recording;  // the main movie's file name
    int64_t mainFrame = 0;
    int64_t subFrame = -1;
    double clipSeconds = 0.0;          // where the frame starts in the clip
    std::optional<ClockMoment> clock;  // on the camera clock; empty when not known
};

struct ExportReport {
    std::string viewerName = "Quorva";
    std::string viewerVersion;
    std::string createdUtc;  // when the report was written
    ExportSettings settings;
    int width = 0;
    int height = 0;
    std::string frameRate;  // "30/1", or "variable"
    int64_t frames = 0;
    double durationSeconds = 0.0;
    bool sound = false;
    ReportMoment in;
    ReportMoment out;
    std::vector<ClipChapter> chapters;
    std::vector<SourceFile> sources;
    std::string clipPath;
    uint64_t clipSize = 0;
    std::string clipSha256;
    std::string originalsPath;  // "" when the originals were not copied
    std::optional<double> cameraClockMinusGps;
    std::vector<std::string> differences;  // what the clip shows that the originals do not
};

// The ends of the plan's stretch.
ReportMoment FirstMoment(const ExportPlan& plan);
ReportMoment LastMoment(const ExportPlan& plan);

// The list of what the clip shows that the originals do not.
std::vector<std::string> ClipDifferences(const ExportPlan& plan, const ExportSettings& settings,
                                         const ClipGeometry& geometry, bool sound);

std::string ReportJsonText(const ExportReport& report);
std::string ReportPlainText(const ExportReport& report);

// The report files' paths of a clip: "<clip>.report.json", "<clip>.report.txt".
std::string ReportJsonPath(const std::string& clipPath);
std::string ReportTextPath(const std::string& clipPath);
// The default originals folder of a clip: "<clip without .mp4>_originals".
std::string DefaultOriginalsPath(const std::string& clipPath);

// The metadata tags the clip carries: the source files' hashes (key "source_NN", value
// "<sha256>  <name>") and a note that the originals are the evidence.
std::vector<std::pair<std::string, std::string>> ClipTags(const std::vector<SourceFile>& sources,
                                                          const std::string& viewerVersion);

}  // namespace quorva
