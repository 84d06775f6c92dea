// The files that may lie beside a movie with its telemetry: the same base name with another
// extension.
#pragma once

#include <string>

namespace quorva::telemetry {

enum class SidecarKind { kBlackVueGps, kBlackVue3gf, kNmea, kGpx };

// The first existing regular file of the kind beside the movie ("" when there is none):
// ".gps"; ".3gf"; ".nmea", ".NMEA", ".log"; ".gpx", ".GPX".
std::string FindSidecar(const std::string& moviePath, SidecarKind kind);

// The movie's path without its extension.
std::string BasePath(const std::string& moviePath);

}  // namespace quorva::telemetry
