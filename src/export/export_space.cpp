/*
 * Estimates a clip's size from its picture area, frame count, quality and sound, and checks that
 * the target disks have room for the clip and any copied originals. SpaceProblem asks a free-space
 * function, FreeSpaceOf by default, and counts both needs against one disk when the two folders
 * are the same.
 */
#include "export/export_space.h"

#include <cmath>
#include <filesystem>

namespace quorva {

namespace {

namespace fs = std::filesystem;

// Bits per pixel and frame x264 spends at CRF 20 on busy road pictures, with room to spare;
// every 6 steps of CRF halve or double it.
constexpr double kBitsPerPixelAtCrf20 = 0.2;
// 160 kbit/s of sound is 20000 bytes per second.
constexpr double kSoundBytesPerSecond = 160000.0 / 8.0;
constexpr uint64_t kSlack = 4 << 20;  // reports, the moov box, the file system's own needs

std::string MiB(uint64_t bytes) {
    // Rounds up to whole MiB, so a single byte shows as 1 MiB.
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

}  // namespace

uint64_t EstimateClipBytes(const ExportPlan& plan, const ClipGeometry& geometry,
                           const ExportSettings& settings) {
    const double seconds = plan.durationMs / 1000.0;
    const double fps = seconds > 0.0 ? static_cast<double>(plan.frames.size()) / seconds : 0.0;
    // Each 6 CRF steps above 20 halve the bits, so CRF 26 gives 0.1. At 1920x1080, 30 fps for 60 s
    // and CRF 20, the picture is about 2073600 × 1800 × 0.2 / 8 ≈ 93 MB.
    const double bpp = kBitsPerPixelAtCrf20 * std::pow(2.0, (kDefaultCrf - settings.crf) / 6.0);
    const double pictureBytes =
        static_cast<double>(geometry.width) * geometry.height * fps * seconds * bpp / 8.0;
    const double sound = settings.sound ? kSoundBytesPerSecond * seconds : 0.0;
    return static_cast<uint64_t>(pictureBytes + sound) + kSlack;
}

uint64_t FreeSpaceOf(const std::string& folder) {
    std::error_code ec;
    const fs::space_info info = fs::space(folder.empty() ? "." : folder, ec);
    // A failed query reports 0 bytes free, which makes any export fail the check.
    return ec ? 0 : info.available;
}

std::optional<ExportProblem> SpaceProblem(const std::string& clipFolder, uint64_t clipBytes,
                                          const std::string& originalsFolder,
                                          uint64_t originalsBytes, const FreeSpaceFunction& free) {
    const FreeSpaceFunction freeOf = free ? free : FreeSpaceFunction(FreeSpaceOf);
    std::error_code ec;
    const bool together =
        !originalsFolder.empty() &&
        (originalsFolder == clipFolder || fs::equivalent(originalsFolder, clipFolder, ec));
    const auto check = [&](const std::string& folder,
                           uint64_t needed) -> std::optional<ExportProblem> {
        const uint64_t available = freeOf(folder);
        // Needing exactly the free amount already counts as too little.
        if (needed < available) return std::nullopt;
        return ExportProblem{ExportRefusal::kNoSpace,
                             "the disk of " + folder + " has " + MiB(available) +
                                 " free; the export needs about " + MiB(needed)};
    };
    if (together) return check(clipFolder, clipBytes + originalsBytes + kSlack);
    if (auto p = check(clipFolder, clipBytes)) return p;
    if (!originalsFolder.empty()) return check(originalsFolder, originalsBytes + kSlack);
    return std::nullopt;
}

}  // namespace quorva
