// Fuzzes the BlackVue reader: the input as "[ms]$GPRMC" text, as 3gf records, and as a movie
// whose top-level "free" box holds them.
#include "container/telemetry/blackvue_gps.h"
#include "fuzz_files.h"
#include "fuzz_telemetry_checks.h"

using namespace quorva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        telemetry::BlackVueGpsParser parser(NAN, 600);
        telemetry::TextLines lines(std::string_view(reinterpret_cast<const char*>(data), size));
        telemetry::ReaderReport report;
        Telemetry t;
        if (parser.Read(lines, report)) t.gps = parser.Finish();
        telemetry::ParseBlackVue3gf(data, size, 600, t.g, report);
        fuzz::CheckTelemetry(t);
    }
    const std::string path = fuzz::ScratchFolder() + "/blackvue.mp4";
    fuzz::WriteScratch(path, data, size);
    telemetry::FileReader file;
    if (!file.Open(path)) return 0;
    Telemetry t;
    telemetry::ReaderReport report;
    const std::vector<telemetry::BoxHeader> top = telemetry::TopLevelBoxes(file);
    telemetry::BlackVueBoxes(file, top);
    telemetry::ReadBlackVueTelemetry(file, top, path, 600, t, report);
    fuzz::CheckTelemetry(t);
    return 0;
}
