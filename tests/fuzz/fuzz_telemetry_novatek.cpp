// Fuzzes the Novatek reader: one "freeGPS " block straight from memory, and the input as a
// movie whose "gps " list or media data holds the blocks.
#include "container/telemetry/novatek_gps.h"
#include "fuzz_files.h"
#include "fuzz_telemetry_checks.h"

using namespace quorva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TelemetryFix fix;
    std::optional<TelemetryG> g;
    if (telemetry::DecodeFreeGpsBlock(data, size, fix, g) && fix.valid)
        fuzz::Check(telemetry::PositionInRange(fix.lat, fix.lon), "a block's fix is in range");
    const std::string path = fuzz::ScratchFolder() + "/novatek.mp4";
    fuzz::WriteScratch(path, data, size);
    telemetry::FileReader file;
    if (!file.Open(path)) return 0;
    const std::vector<telemetry::BoxHeader> top = telemetry::TopLevelBoxes(file);
    telemetry::BoxHeader moov;
    const bool haveMoov = telemetry::FindMovieBox(top, moov);
    Telemetry t;
    telemetry::ReaderReport report;
    telemetry::ReadNovatekTelemetry(file, top, haveMoov ? &moov : nullptr, t, report);
    fuzz::CheckTelemetry(t);
    return 0;
}
