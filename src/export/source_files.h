// The source files of an exported stretch (each recording's main and sub camera movies and
// its drive-data file) with their sizes, modification times and SHA-256; and the originals
// folder: those files copied byte for byte (modification times kept) with a SHA256SUMS file
// that sha256sum -c accepts.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/export_plan.h"

namespace quorva {

struct SourceFile {
    std::string path;
    std::string name;  // the file name (the name in the originals folder)
    std::string role;  // "main", "sub", "drive data"
    size_t recording = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;  // modification time, ns since 1970
    std::string sha256;
};

constexpr const char* kSumsFileName = "SHA256SUMS";

// The files of the plan's recordings, in recording order (main, sub, drive data).
std::vector<SourceFile> SourceFilesOf(const ExportPlan& plan);

using ByteProgress = std::function<void(uint64_t done, uint64_t total)>;

// Reads every file once: its SHA-256, size and modification time; with a folder (which
// exists and is empty) also its copy there, and then the folder's SHA256SUMS. Stops when
// cancel is set. False with the problem.
bool HashAndCopySources(std::vector<SourceFile>& files, const std::string& copyFolder,
                        const std::atomic<bool>& cancel, const ByteProgress& progress,
                        ExportProblem& problem);

// The SHA256SUMS text: "<hash>  <name>" per file, names escaped as sha256sum escapes them.
std::string Sha256SumsText(const std::vector<SourceFile>& files);

}  // namespace quorva
