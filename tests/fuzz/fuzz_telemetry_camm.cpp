// Fuzzes the camm reader on one sample of a "camm" track (the first byte picks whether the
// movie's creation time is known).
#include "container/telemetry/camm_reader.h"
#include "fuzz_telemetry_checks.h"

using namespace quorva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const double created = data[0] & 1 ? 1772368496.0 : NAN;
    Telemetry t;
    telemetry::ReaderReport report;
    telemetry::ParseCammSample(data + 1, size - 1, 0.5, created, t, report);
    fuzz::CheckTelemetry(t, true);
    return 0;
}
