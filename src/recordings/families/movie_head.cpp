/*
 * Reads the creation time and duration from the movie header of an ISO base media file. ReadHead
 * requires an ftyp box at offset 0 and walks the top-level boxes. It descends into the first moov
 * and reads up to 32 bytes of its mvhd payload. DecodeMovieHeader turns those bytes into seconds
 * since 1970 and a duration in seconds. The first 4096 bytes are read once; box headers lying
 * fully inside them come from that buffer, and the rest are read from the file.
 */
#include "recordings/families/movie_head.h"

#include <cstring>

#include "platform/file_reading.h"

namespace quorva {

namespace {

constexpr size_t kHeadBytes = 4096;           // the first read: the file's first boxes
constexpr int kMaxTopBoxes = 256;             // boxes at the top of a file looked at
constexpr int kMaxMovieChildren = 64;         // boxes inside "moov" looked at for its header
constexpr int64_t kSeconds1904 = 2082844800;  // from 1904-01-01 to 1970-01-01

uint32_t Be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint64_t Be64(const uint8_t* p) {
    return uint64_t{Be32(p)} << 32 | Be32(p + 4);
}

struct BoxHeader {
    char type[4];
    uint64_t size;    // of the whole box
    uint32_t header;  // 8 or 16
};

// The box header at pos, from the head bytes when they hold it; nullopt when the box
// cannot be read or does not fit inside [pos, end).
std::optional<BoxHeader> ReadBoxHeader(const platform::RandomReadFile& file, const uint8_t* head,
                                       size_t headSize, uint64_t pos, uint64_t end) {
    // Fewer than 8 bytes left cannot hold a box header.
    if (pos >= end || end - pos < 8) return std::nullopt;
    uint8_t bytes[16];
    size_t got;
    // Only a full 16 bytes inside the buffer is used from it; a header straddling its end is read
    // from the file.
    if (pos + 16 <= headSize) {
        std::memcpy(bytes, head + pos, 16);
        got = 16;
    } else {
        got = file.ReadAt(pos, bytes, 16);
    }
    if (got < 8) return std::nullopt;
    BoxHeader box;
    std::memcpy(box.type, bytes + 4, 4);
    const uint32_t size32 = Be32(bytes);
    box.header = 8;
    // A size of 1 means a 64-bit size follows the type, and 0 means the box runs to the end of the
    // enclosing range.
    if (size32 == 1) {
        if (got < 16) return std::nullopt;
        box.size = Be64(bytes + 8);
        box.header = 16;
    } else if (size32 == 0) {
        box.size = end - pos;  // up to the end
    } else {
        box.size = size32;
    }
    // Because every accepted size is at least the header, each walk step moves forward and stays
    // inside its parent.
    if (box.size < box.header || box.size > end - pos) return std::nullopt;
    return box;
}

std::optional<MovieHead> ReadHead(const platform::RandomReadFile& file) {
    if (!file.IsOpen()) return std::nullopt;
    uint8_t head[kHeadBytes];
    const size_t headSize = file.ReadAt(0, head, sizeof head);
    // The file must start with an ftyp box.
    if (headSize < 8 || std::memcmp(head + 4, "ftyp", 4) != 0) return std::nullopt;
    MovieHead out;
    out.size = file.Size();
    uint64_t pos = 0;
    for (int n = 0; n < kMaxTopBoxes; ++n) {
        const std::optional<BoxHeader> box = ReadBoxHeader(file, head, headSize, pos, out.size);
        if (!box) break;
        if (std::memcmp(box->type, "moov", 4) == 0) {
            const uint64_t end = pos + box->size;
            uint64_t child = pos + box->header;
            for (int c = 0; c < kMaxMovieChildren; ++c) {
                const std::optional<BoxHeader> inner =
                    ReadBoxHeader(file, head, headSize, child, end);
                if (!inner) break;
                if (std::memcmp(inner->type, "mvhd", 4) == 0) {
                    uint8_t payload[32];
                    const size_t want =
                        static_cast<size_t>(std::min<uint64_t>(inner->size - inner->header, 32));
                    const size_t got = file.ReadAt(child + inner->header, payload, want);
                    DecodeMovieHeader(payload, got, out);
                    return out;
                }
                child += inner->size;
            }
            // A moov without mvhd still returns the file size, with the times left at their
            // defaults.
            return out;
        }
        pos += box->size;
    }
    return out;
}

}  // namespace

bool DecodeMovieHeader(const uint8_t* data, size_t size, MovieHead& head) {
    if (size < 4) return false;
    uint64_t creation = 0, duration = 0;
    uint32_t timescale = 0;
    // Version 1 has 64-bit creation and duration, with the timescale at 20. Version 0 has 32-bit
    // fields, with the timescale at 12.
    if (data[0] == 1) {
        if (size < 32) return false;
        creation = Be64(data + 4);
        timescale = Be32(data + 20);
        duration = Be64(data + 24);
        // An all-ones duration is taken as unknown and stored as 0.
        if (duration == UINT64_MAX) duration = 0;
    } else {
        if (size < 20) return false;
        creation = Be32(data + 4);
        timescale = Be32(data + 12);
        duration = Be32(data + 16);
        if (duration == UINT32_MAX) duration = 0;
    }
    // A creation time before 1970 or past the year 9999 is no clock reading.
    if (creation > static_cast<uint64_t>(kSeconds1904) && creation < 255000000000ull)
        head.creationSeconds = static_cast<int64_t>(creation) - kSeconds1904;
    // A duration of 90000 at timescale 600 gives 150 seconds; a zero timescale gives 0.
    head.durationSeconds =
        timescale > 0 ? static_cast<double>(duration) / static_cast<double>(timescale) : 0.0;
    return true;
}

std::optional<MovieHead> ReadMovieHead(const std::string& path) {
    platform::RandomReadFile file;
    // A file that cannot be opened gives nullopt, like a file without ftyp.
    if (!file.Open(path)) return std::nullopt;
    return ReadHead(file);
}

std::optional<MovieHead> ReadMovieHeadIn(const platform::FolderHandle& folder,
                                         std::string_view name) {
    platform::RandomReadFile file;
    if (!file.OpenIn(folder, name)) return std::nullopt;
    return ReadHead(file);
}

}  // namespace quorva
