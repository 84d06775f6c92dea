// Fuzzes the whole telemetry of a movie: the probe, every reader reached through its boxes
// and tracks (GPMF, camm and text tracks' sample tables among them), and the 100 ms samples.
#include "fuzz_files.h"
#include "fuzz_telemetry_checks.h"

using namespace quorva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchFolder() + "/movie.mp4";
    fuzz::WriteScratch(path, data, size);
    ProbeTelemetrySource(path);
    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(path, &why);
    fuzz::Check(t.has_value() || !why.empty(), "a movie without telemetry says why");
    if (t) fuzz::CheckTelemetry(*t, true);
    return 0;
}
