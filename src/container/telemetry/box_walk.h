// Walking a movie's boxes by their headers with plain bounded reads, for the telemetry
// readers: nothing is copied but the boxes asked for, and every size is checked against its
// parent and the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "container/telemetry/file_reader.h"

namespace quorva::telemetry {

struct BoxHeader {
    char type[5] = {};
    uint64_t start = 0;       // file offset of the box
    uint64_t headerSize = 8;  // 8, or 16 in the 64-bit size form
    uint64_t size = 0;        // the whole box, header included
    uint64_t PayloadStart() const { return start + headerSize; }
    uint64_t PayloadSize() const { return size - headerSize; }
    uint64_t End() const { return start + size; }
    bool Is(std::string_view t) const { return std::string_view(type, 4) == t; }
};

// The header of the box at pos inside [pos, end). A size of 0 runs to end (the last box).
// False when no whole header fits or the size is below the header or runs past end; a box
// that runs past end is cut to end when cutToEnd is set (a last "mdat" of a movie cut short).
bool ReadBoxHeader(const FileReader& file, uint64_t pos, uint64_t end, BoxHeader& out,
                   bool cutToEnd = false);

// Calls visit for each box in [start, end), in order, until it answers false or a header is
// damaged; at most maxBoxes boxes. Returns the offset where the walk stopped.
uint64_t ForEachBox(const FileReader& file, uint64_t start, uint64_t end,
                    const std::function<bool(const BoxHeader&)>& visit, size_t maxBoxes = 4096);

// The first box of the type in [start, end); false when there is none.
bool FindBox(const FileReader& file, uint64_t start, uint64_t end, std::string_view type,
             BoxHeader& out);

// The payload of a box, at most limit bytes of it; false when it cannot be read.
bool ReadPayload(const FileReader& file, const BoxHeader& box, uint64_t limit,
                 std::vector<uint8_t>& out);

// The file's top-level boxes in order (at most 4096), read by their headers; a last box that
// runs past the end of the file (a recording cut short) is cut to it.
std::vector<BoxHeader> TopLevelBoxes(const FileReader& file);

// The same, and once the walk comes within `tail` bytes of the file's end it holds the rest of
// the file in memory (one read): the movie box that cameras write last, and what lies just
// before it, then cost no read of their own.
std::vector<BoxHeader> TopLevelBoxes(FileReader& file, uint64_t tail);

// The top-level "moov" box of the file (or of the boxes listed).
bool FindMovieBox(const FileReader& file, BoxHeader& moov);
bool FindMovieBox(const std::vector<BoxHeader>& top, BoxHeader& moov);

}  // namespace quorva::telemetry
