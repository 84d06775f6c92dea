// Whether the disk has room for an export: the clip's estimated size (from its picture size,
// frame rate, length and quality; on the generous side) and the originals' exact size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "export/export_layout.h"
#include "export/export_plan.h"

namespace quorva {

uint64_t EstimateClipBytes(const ExportPlan& plan, const ClipGeometry& geometry,
                           const ExportSettings& settings);

// Free bytes for the user on the volume of a folder.
using FreeSpaceFunction = std::function<uint64_t(const std::string& folder)>;
uint64_t FreeSpaceOf(const std::string& folder);

// The problem when a folder lacks room: the clip (and report) in clipFolder, the originals
// in originalsFolder ("" when none are copied; the same folder counts both).
std::optional<ExportProblem> SpaceProblem(const std::string& clipFolder, uint64_t clipBytes,
                                          const std::string& originalsFolder,
                                          uint64_t originalsBytes, const FreeSpaceFunction& free);

}  // namespace quorva
