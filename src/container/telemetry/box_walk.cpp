/*
 * Implements the bounded box walk. ReadBoxHeader checks each header against its parent's end and
 * the file, and ForEachBox, FindBox and the top-level walks step from box to box by End(), at most
 * 4096 boxes (or the count given) per walk. The tail variant of TopLevelBoxes has FileReader hold
 * the file's end once, so that later header reads there come from memory.
 */
#include "container/telemetry/box_walk.h"

#include <cstring>

#include "container/big_endian.h"

namespace quorva::telemetry {

bool ReadBoxHeader(const FileReader& file, uint64_t pos, uint64_t end, BoxHeader& out,
                   bool cutToEnd) {
    if (end > file.Size()) end = file.Size();
    if (pos > end || end - pos < 8) return false;
    uint8_t h[16];
    if (!file.ReadAt(pos, h, 8)) return false;
    out = BoxHeader{};
    std::memcpy(out.type, h + 4, 4);
    out.start = pos;
    uint64_t size = ReadBe32(h);
    out.headerSize = 8;
    // A size field of 1 puts the 64-bit size after the type, so 16 header bytes must fit before
    // end.
    if (size == 1) {
        if (end - pos < 16 || !file.ReadAt(pos + 8, h + 8, 8)) return false;
        size = ReadBe64(h + 8);
        out.headerSize = 16;
    } else if (size == 0) {
        size = end - pos;
    }
    // This also keeps End() past pos, so every walk moves forward.
    if (size < out.headerSize) return false;
    if (size > end - pos) {
        // With pos 100, end 150 and a size of 80, the box is cut to 50 bytes, or rejected without
        // cutToEnd.
        if (!cutToEnd) return false;
        size = end - pos;
    }
    out.size = size;
    return true;
}

uint64_t ForEachBox(const FileReader& file, uint64_t start, uint64_t end,
                    const std::function<bool(const BoxHeader&)>& visit, size_t maxBoxes) {
    uint64_t pos = start;
    for (size_t n = 0; n < maxBoxes; ++n) {
        BoxHeader box;
        if (!ReadBoxHeader(file, pos, end, box)) break;
        // When visit answers false, pos stays at that box's start, and that is the offset
        // returned.
        if (!visit(box)) break;
        pos = box.End();
    }
    return pos;
}

bool FindBox(const FileReader& file, uint64_t start, uint64_t end, std::string_view type,
             BoxHeader& out) {
    bool found = false;
    ForEachBox(file, start, end, [&](const BoxHeader& box) {
        if (box.Is(type)) {
            out = box;
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

bool ReadPayload(const FileReader& file, const BoxHeader& box, uint64_t limit,
                 std::vector<uint8_t>& out) {
    const uint64_t n = std::min(box.PayloadSize(), limit);
    out.resize(static_cast<size_t>(n));
    return n == 0 || file.ReadAt(box.PayloadStart(), out.data(), out.size());
}

namespace {

// The top-level walk; before reading the header at pos it calls before(pos).
template <class BeforeHeader>
std::vector<BoxHeader> WalkTopLevel(const FileReader& file, BeforeHeader before) {
    std::vector<BoxHeader> boxes;
    uint64_t pos = 0;
    for (size_t n = 0; n < 4096; ++n) {
        before(pos);
        BoxHeader box;
        if (!ReadBoxHeader(file, pos, file.Size(), box, true)) break;
        boxes.push_back(box);
        pos = box.End();
    }
    return boxes;
}

}  // namespace

std::vector<BoxHeader> TopLevelBoxes(const FileReader& file) {
    return WalkTopLevel(file, [](uint64_t) {});
}

std::vector<BoxHeader> TopLevelBoxes(FileReader& file, uint64_t tail) {
    bool held = false;
    return WalkTopLevel(file, [&](uint64_t pos) {
        // Tried once, when the bytes left first fit in tail. held is set even if Hold fails, and
        // reads then go to the file.
        if (held || pos >= file.Size() || file.Size() - pos > tail) return;
        file.Hold(pos, file.Size() - pos);  // else read box by box, as without it
        held = true;
    });
}

bool FindMovieBox(const std::vector<BoxHeader>& top, BoxHeader& moov) {
    for (const BoxHeader& b : top) {
        if (b.Is("moov")) {
            moov = b;
            return true;
        }
    }
    return false;
}

bool FindMovieBox(const FileReader& file, BoxHeader& moov) {
    bool found = false;
    uint64_t pos = 0;
    const uint64_t end = file.Size();
    for (size_t n = 0; n < 4096; ++n) {
        BoxHeader box;
        // A last box cut short (an "mdat" of a recording that stopped) ends the walk.
        if (!ReadBoxHeader(file, pos, end, box)) break;
        if (box.Is("moov")) {
            moov = box;
            found = true;
            break;
        }
        pos = box.End();
    }
    return found;
}

}  // namespace quorva::telemetry
