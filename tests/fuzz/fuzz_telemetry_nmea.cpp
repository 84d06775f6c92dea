// Fuzzes the NMEA reader: the input as an NMEA log beside a movie, and each line as a
// sentence.
#include "container/telemetry/nmea_text.h"
#include "container/telemetry/sidecar_logs.h"
#include "container/telemetry/text_lines.h"
#include "fuzz_files.h"
#include "fuzz_telemetry_checks.h"

using namespace quorva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    telemetry::TextLines lines(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string_view line;
    bool cut = false;
    while (lines.Next(line, cut)) {
        telemetry::NmeaSentence s;
        if (telemetry::ParseNmeaSentence(line, s) && s.fix)
            fuzz::Check(telemetry::PositionInRange(s.lat, s.lon), "a sentence's fix is in range");
    }
    const std::string path = fuzz::ScratchFolder() + "/log.nmea";
    fuzz::WriteScratch(path, data, size);
    Telemetry t;
    telemetry::ReaderReport report;
    telemetry::ReadNmeaLog(path, 600, t, report);
    fuzz::CheckTelemetry(t, true);
    return 0;
}
