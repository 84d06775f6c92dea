/*
 * Reads, joins and writes drive-data blocks as raw bytes, with no decoding of the records.
 * ReadJoinDriveData takes the header bytes and the records that the count and file size allow.
 * AppendJoinDriveData concatenates the records of several files, and WriteDriveDataTo writes the
 * tag, the header, the count, the records and the end tag, with a 32-bit count after them when it
 * is large.
 */
#include "container/join_drive_data.h"

#include <cstring>

#include "container/big_endian.h"
#include "container/drive_data_block.h"
#include "platform/mapped_file.h"
#include "platform/output_file.h"

namespace quorva {

bool ReadJoinDriveData(const std::string& drivePath, JoinDriveData& out) {
    MappedFile file;
    if (!file.Open(drivePath)) return false;
    uint8_t head[kDriveDataRecordsOffset];
    // A file shorter than the fixed head, or one that does not start with "CSMDAT", is rejected.
    if (file.Size() < sizeof head || !file.ReadAt(0, head, sizeof head) ||
        std::memcmp(head, "CSMDAT", 6) != 0)
        return false;
    JoinDriveData data;
    std::memcpy(data.header, head + 6, sizeof data.header);
    // The record count is the big-endian 16-bit value at byte 32.
    const uint16_t count = ReadBe16(head + 32);
    // The number of whole records that fit after the head. A stored count is capped to this, so a
    // count larger than the file is never trusted.
    const uint64_t room = (file.Size() - kDriveDataRecordsOffset) / kDriveDataRecordSize;
    const bool uncounted = count == kUncountedRecords;
    const uint64_t wanted = uncounted ? room : std::min<uint64_t>(count, room);
    data.records.resize(static_cast<size_t>(wanted * kDriveDataRecordSize));
    if (wanted > 0 &&
        !file.ReadAt(kDriveDataRecordsOffset, data.records.data(), data.records.size()))
        return false;
    uint64_t n = wanted;
    if (uncounted) {
        // An uncounted block ends at the first record slot that starts with "CSMEND", or at the
        // end of the file.
        for (n = 0; n < wanted; ++n) {
            if (std::memcmp(data.records.data() + n * kDriveDataRecordSize, "CSMEND", 6) == 0)
                break;
        }
        data.records.resize(static_cast<size_t>(n * kDriveDataRecordSize));
    }
    data.count = n;
    // out is only replaced on success, so a failed read leaves it unchanged.
    out = std::move(data);
    return true;
}

void AppendJoinDriveData(JoinDriveData& into, const JoinDriveData& more) {
    // An empty block is skipped, since it has no last record to repeat.
    if (more.count == 0) return;
    into.records.insert(into.records.end(), more.records.begin(), more.records.end());
    const auto last = more.records.end() - static_cast<long>(kDriveDataRecordSize);
    // The last record of each appended block is repeated twice. Appending 600 records grows into
    // by 602 records, and the count by the same amount.
    for (int copy = 0; copy < 2; ++copy) {
        into.records.insert(into.records.end(), last,
                            last + static_cast<long>(kDriveDataRecordSize));
    }
    into.count += more.count + 2;
}

bool WriteDriveData(const std::string& path, const JoinDriveData& data, bool syncToDisk) {
    OutputFile out;
    // Publish runs only when creating the file and every write succeeded.
    return out.CreateBeside(path) && WriteDriveDataTo(out, data, syncToDisk) && out.Publish();
}

bool WriteDriveDataTo(OutputFile& out, const JoinDriveData& data, bool syncToDisk) {
    uint8_t count16[2];
    // A count of 65535 or more is written as 0xFFFF, and the true count follows the end tag: 70000
    // gives 0xFFFF here and 70000 in the last four bytes.
    WriteBe16(count16, data.count >= 65535 ? uint16_t{0xFFFF} : static_cast<uint16_t>(data.count));
    bool ok = out.Write("CSMDAT", 6) && out.Write(data.header, sizeof data.header) &&
              out.Write(count16, 2) && out.Write(data.records.data(), data.records.size()) &&
              out.Write("CSMEND", 6);
    if (ok && data.count >= 65535) {
        uint8_t count32[4];
        WriteBe32(count32, static_cast<uint32_t>(data.count));
        ok = out.Write(count32, 4);
    }
    // The sync runs only when asked for and after every write succeeded, and its result becomes
    // the result.
    if (ok && syncToDisk) ok = out.Sync();
    return ok;
}

}  // namespace quorva
