// Fuzzes the GPMF reader on one payload of a "gpmd" track.
#include "container/telemetry/gpmf_reader.h"
#include "fuzz_telemetry_checks.h"

using namespace quorva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Telemetry t;
    telemetry::ReaderReport report;
    telemetry::ParseGpmfPayload(data, size, 0.0, 1.0, t, report);
    fuzz::CheckTelemetry(t, true);
    return 0;
}
