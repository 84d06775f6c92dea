/*
 * Serves a read from a held range when one covers it whole, and from the mapped file otherwise;
 * Hold fills those ranges.
 */
#include "container/telemetry/file_reader.h"

#include <cstring>

namespace quorva::telemetry {

bool FileReader::ReadAt(uint64_t offset, void* buffer, size_t len) const {
    for (const Held& h : held_) {
        // Subtractions keep offset + len from overflowing. For a range held at 1000 with 500
        // bytes, a 100-byte read at 1400 is served, but a 101-byte one goes to the file.
        if (offset >= h.at && len <= h.bytes.size() && offset - h.at <= h.bytes.size() - len) {
            std::memcpy(buffer, h.bytes.data() + (offset - h.at), len);
            return true;
        }
    }
    return file_.ReadAt(offset, buffer, len);
}

bool FileReader::Hold(uint64_t offset, uint64_t length) {
    if (length == 0 || length > kMaxHeld || offset > file_.Size() || length > file_.Size() - offset)
        return false;
    // Already in memory.
    for (const Held& h : held_)
        if (offset >= h.at && length <= h.bytes.size() && offset - h.at <= h.bytes.size() - length)
            return true;
    // Once four ranges are held, a new one is refused; a failed read keeps nothing.
    if (held_.size() >= kMaxHeldRanges) return false;
    Held h;
    h.at = offset;
    h.bytes.resize(static_cast<size_t>(length));
    if (!file_.ReadAt(offset, h.bytes.data(), h.bytes.size())) return false;
    held_.push_back(std::move(h));
    return true;
}

}  // namespace quorva::telemetry
