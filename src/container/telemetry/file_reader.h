// A movie (or a file beside it) as the telemetry readers read it: plain bounded reads, and a
// few ranges held in memory after a single read each (the movie box, the box of a camera's
// records), so that walking their many small boxes costs no further reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mapped_file.h"

namespace quorva::telemetry {

class FileReader {
  public:
    static constexpr uint64_t kMaxHeld = 16ull << 20;

    bool Open(const std::string& path) { return file_.Open(path); }
    bool IsOpen() const { return file_.IsOpen(); }
    uint64_t Size() const { return file_.Size(); }
    const std::string& Path() const { return file_.Path(); }

    // len bytes at offset; false unless all were read.
    bool ReadAt(uint64_t offset, void* buffer, size_t len) const;
    // Reads [offset, offset + length) at once and keeps it (true at once when a held range
    // holds it already; at most kMaxHeldRanges ranges of kMaxHeld bytes); false when it
    // cannot be read or kept.
    bool Hold(uint64_t offset, uint64_t length);

  private:
    static constexpr size_t kMaxHeldRanges = 4;
    struct Held {
        uint64_t at = 0;
        std::vector<uint8_t> bytes;
    };
    MappedFile file_;
    std::vector<Held> held_;
};

}  // namespace quorva::telemetry
