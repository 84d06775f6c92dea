// What every telemetry reader answers beside its data: why it stopped or skipped something,
// and where (a file offset, or a line number in a text).
#pragma once

#include <cstdint>
#include <string>

namespace quorva::telemetry {

struct ReaderReport {
    std::string why;       // empty when everything was read
    uint64_t at = 0;       // byte offset (or line) of the first damage or the end of reading
    uint64_t skipped = 0;  // records or lines left out as damaged

    // Keeps the first reason: later damage only counts.
    void Damage(const std::string& reason, uint64_t where) {
        ++skipped;
        if (why.empty()) {
            why = reason;
            at = where;
        }
    }
    // "reason at offset N" (or "at line N").
    std::string Text(bool lines = false) const {
        return why.empty() ? std::string()
                           : why + (lines ? " at line " : " at offset ") + std::to_string(at);
    }
};

// A bound on what a reader takes in: text logs and boxes larger than this are read only up to
// it.
constexpr uint64_t kMaxTelemetryBytes = 64ull << 20;

}  // namespace quorva::telemetry
