// Fuzzes the GPX track reader on a file beside a movie.
#include "container/telemetry/sidecar_logs.h"
#include "fuzz_files.h"
#include "fuzz_telemetry_checks.h"

using namespace quorva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchFolder() + "/track.gpx";
    fuzz::WriteScratch(path, data, size);
    Telemetry t;
    telemetry::ReaderReport report;
    telemetry::ReadGpxTrack(path, 600, t, report);
    fuzz::CheckTelemetry(t, true);
    telemetry::ParseIsoTime(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
