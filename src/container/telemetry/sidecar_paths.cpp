/*
 * Finds log files beside a movie: BasePath strips the movie's extension and FindSidecar tries the
 * extensions of the asked kind in order, returning the first candidate that
 * platform::RegularFileSize accepts.
 */
#include "container/telemetry/sidecar_paths.h"

#include "platform/file_reading.h"

namespace quorva::telemetry {

std::string BasePath(const std::string& moviePath) {
    const size_t slash = moviePath.find_last_of('/');
    const size_t dot = moviePath.rfind('.');
    // A dot inside a directory name is no extension: "/a.b/movie" stays whole, "/x/clip.mp4"
    // becomes "/x/clip".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return moviePath;
    return moviePath.substr(0, dot);
}

std::string FindSidecar(const std::string& moviePath, SidecarKind kind) {
    static constexpr const char* kGps[] = {".gps", nullptr};
    static constexpr const char* k3gf[] = {".3gf", nullptr};
    static constexpr const char* kNmea[] = {".nmea", ".NMEA", ".log", nullptr};
    static constexpr const char* kGpx[] = {".gpx", ".GPX", nullptr};
    // Any kind other than the first three gets the GPX list.
    const char* const* extensions = kind == SidecarKind::kBlackVueGps   ? kGps
                                    : kind == SidecarKind::kBlackVue3gf ? k3gf
                                    : kind == SidecarKind::kNmea        ? kNmea
                                                                        : kGpx;
    const std::string base = BasePath(moviePath);
    for (const char* const* ext = extensions; *ext; ++ext) {
        std::string path = base + *ext;
        // The movie itself is never returned, as when it is named "x.log".
        if (path != moviePath && platform::RegularFileSize(path)) return path;
    }
    return "";
}

}  // namespace quorva::telemetry
