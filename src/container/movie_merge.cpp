/*
 * Joins the sample tables of MP4 movies held as box trees, so that the first movie describes the
 * recordings played one after another. ReadLayout finds and size-checks each track's boxes, and
 * TracksMatch decides whether two tracks can be joined. MergeMovie checks every limit on copies
 * before changing anything. It then appends the second movie's table entries to the first's and
 * links its media data box into the first's chain. PlaceMediaData runs once after the last merge
 * and moves every chunk offset to where the media data lands in the output.
 */
#include "container/movie_merge.h"

#include <cstring>
#include <limits>
#include <vector>

#include "container/big_endian.h"
#include "container/movie_writer.h"
#include "container/video_track.h"

namespace quorva {

namespace {

using Bytes = std::vector<uint8_t>;

// Returns the first child of that type. It accepts null so lookups can nest, as in
// Child(Child(trak, "edts"), "elst").
MovieBox* Child(MovieBox* box, const char* type) {
    if (!box) return nullptr;
    for (MovieBox& c : box->children)
        if (c.Is(type)) return &c;
    return nullptr;
}

// The boxes of one track that the merge touches.
struct Track {
    MovieBox* tkhd = nullptr;
    MovieBox* elst = nullptr;
    MovieBox* mdhd = nullptr;
    MovieBox* stsd = nullptr;
    MovieBox* stts = nullptr;
    MovieBox* ctts = nullptr;
    MovieBox* stss = nullptr;
    MovieBox* stsc = nullptr;
    MovieBox* stsz = nullptr;
    MovieBox* chunks = nullptr;  // "stco", or "co64" with 64-bit offsets
    MovieBox* sdtp = nullptr;
    MovieBox* unsupported = nullptr;  // a table the merge cannot join (stz2)
};

// Bytes per chunk offset.
size_t OffsetBytes(const Track& t) {
    return t.chunks->Is("co64") ? 8 : 4;
}

uint64_t ChunkOffset(const Track& t, uint64_t i) {
    // An offset table holds version and flags in bytes 0..3, the count in 4..7, then the entries.
    // Entry 2 of a 32-bit table starts at byte 8 + 4*2 = 16; in co64 it starts at 8 + 8*2 = 24.
    const uint8_t* at = t.chunks->payload.data() + 8 + OffsetBytes(t) * i;
    return OffsetBytes(t) == 8 ? ReadBe64(at) : ReadBe32(at);
}

// A 32-bit table keeps only the low 32 bits, so the callers widen a table before an offset can
// pass that range.
void SetChunkOffset(const Track& t, uint64_t i, uint64_t offset) {
    uint8_t* at = t.chunks->payload.data() + 8 + OffsetBytes(t) * i;
    if (OffsetBytes(t) == 8)
        WriteBe64(at, offset);
    else
        WriteBe32(at, static_cast<uint32_t>(offset));
}

uint32_t ChunkCount(const Track& t) {
    return ReadBe32(t.chunks->payload.data() + 4);
}

struct Layout {
    MovieBox* moov = nullptr;
    MovieBox* mvhd = nullptr;
    MovieBox* mdat = nullptr;
    std::vector<Track> tracks;
};

bool Fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// Requires the box to exist, HasCopy to hold and the payload to be long enough for the
// fixed-position reads made later.
bool Copied(const MovieBox* b, size_t minSize) {
    return b && b->HasCopy() && b->payload.size() >= minSize;
}

bool ReadLayout(const sMP4MOVIE& m, Layout& out, std::string* why) {
    if (IsFragmented(m)) return Fail(why, "fragmented movies cannot be joined");
    if (m.cutShort) return Fail(why, "the movie is cut short");
    // The const_cast lets Layout hand out writable pointers, which MergeMovie and PlaceMediaData
    // use on the movie they change.
    MovieBox* root = const_cast<MovieBox*>(&m.root);
    bool sawMoov = false;
    for (MovieBox& c : root->children) {
        if (c.Is("moov")) {
            if (sawMoov) return Fail(why, "more than one moov box");
            sawMoov = true;
            out.moov = &c;
        } else if (c.Is("mdat")) {
            if (out.mdat) return Fail(why, "more than one mdat box");
            out.mdat = &c;
        }
    }
    if (!out.moov || !out.mdat) return Fail(why, "no moov or mdat box");
    // Only top-level children are searched above, so a further media data box found by
    // Boxes(kBoxMdat) is refused as nested.
    if (m.Boxes(kBoxMdat).size() != 1) return Fail(why, "nested mdat box");
    out.mvhd = Child(out.moov, "mvhd");
    if (!Copied(out.mvhd, 20)) return Fail(why, "no movie header");
    for (MovieBox& trak : out.moov->children) {
        if (!trak.Is("trak")) continue;
        Track t;
        t.tkhd = Child(&trak, "tkhd");
        t.elst = Child(Child(&trak, "edts"), "elst");
        MovieBox* mdia = Child(&trak, "mdia");
        t.mdhd = Child(mdia, "mdhd");
        MovieBox* stbl = Child(Child(mdia, "minf"), "stbl");
        if (!stbl) return Fail(why, "track without sample table");
        // When a table appears twice the later one is kept, except for the chunk offsets, where a
        // second table fails.
        for (MovieBox& s : stbl->children) {
            if (s.Is("stsd")) t.stsd = &s;
            if (s.Is("stts")) t.stts = &s;
            if (s.Is("ctts")) t.ctts = &s;
            if (s.Is("stss")) t.stss = &s;
            if (s.Is("stsc")) t.stsc = &s;
            if (s.Is("stsz")) t.stsz = &s;
            if (s.Is("stco") || s.Is("co64")) {
                if (t.chunks) return Fail(why, "two chunk offset tables in a track");
                t.chunks = &s;
            }
            if (s.Is("sdtp")) t.sdtp = &s;
            if (s.Is("stz2")) t.unsupported = &s;
        }
        if (t.unsupported) return Fail(why, "unsupported sample table");
        // The minimum sizes cover the fixed fields read later. These include the 32-bit durations
        // at mdhd 16..19 and tkhd 20..23, and stsz's sample size and count at 4..11. The edts,
        // elst, ctts, stss and sdtp tables are optional.
        if (!Copied(t.tkhd, 24) || !Copied(t.mdhd, 20) || !Copied(t.stsd, 8) ||
            !Copied(t.stts, 8) || !Copied(t.stsc, 8) || !Copied(t.stsz, 12) ||
            !Copied(t.chunks, 8) || (t.ctts && !Copied(t.ctts, 8)) ||
            (t.stss && !Copied(t.stss, 8)) || (t.elst && !Copied(t.elst, 8)) ||
            (t.sdtp && !Copied(t.sdtp, 4)))
            return Fail(why, "damaged track tables");
        out.tracks.push_back(t);
    }
    if (out.tracks.empty()) return Fail(why, "no track");
    return true;
}

// Entry tables: a head of headBytes (holding the entry count at countAt), then entries.
bool EntryCountFits(const MovieBox* b, size_t headBytes, size_t countAt, size_t entryBytes) {
    // The count is read before the size check, which relies on Copied having ensured the head.
    // Dividing instead of multiplying avoids overflow: an stts with 3 entries needs (size - 8) / 8
    // >= 3, so at least 32 bytes.
    const uint64_t n = ReadBe32(b->payload.data() + countAt);
    return b->payload.size() >= headBytes && (b->payload.size() - headBytes) / entryBytes >= n;
}

uint32_t Be32At(const MovieBox* b, size_t at) {
    return ReadBe32(b->payload.data() + at);
}

void SetPayload(MovieBox& box, Bytes payload) {
    box.payload = std::move(payload);
    // size, outputSize and copiedSize all follow the new payload length.
    box.size = box.outputSize = box.copiedSize = box.payload.size();
}

// Frees both the bytes and the capacity of a table whose entries are already in the other movie.
void FreePayload(MovieBox& box) {
    box.payload.clear();
    box.payload.shrink_to_fit();
    box.copiedSize = 0;
}

// A's entries (head + count entries) followed by B's, with the count updated. A run-length
// table (stts, ctts) joins A's last and B's first entry when their values are equal.
Bytes JoinEntries(const MovieBox& a, const MovieBox& b, size_t head, size_t countAt,
                  size_t entryBytes, bool runLength) {
    // A's head is kept, including stsz's constant sample size. Example for stts: A ends with (100
    // samples, delta 1001) and B starts with (50, 1001). These join to (150, 1001), and the count
    // becomes na + nb - 1. Only bytes 4..7 of an entry are compared.
    const uint32_t na = ReadBe32(a.payload.data() + countAt);
    const uint32_t nb = ReadBe32(b.payload.data() + countAt);
    Bytes out(a.payload.begin(), a.payload.begin() + static_cast<long>(head + entryBytes * na));
    uint32_t skip = 0;
    uint32_t count = na + nb;
    if (runLength && na > 0 && nb > 0) {
        uint8_t* last = out.data() + head + entryBytes * (na - 1);
        const uint8_t* first = b.payload.data() + head;
        if (std::memcmp(last + 4, first + 4, 4) == 0) {
            WriteBe32(last, ReadBe32(last) + ReadBe32(first));
            skip = 1;
            --count;
        }
    }
    const auto from = b.payload.begin() + static_cast<long>(head + entryBytes * skip);
    out.insert(out.end(), from, b.payload.begin() + static_cast<long>(head + entryBytes * nb));
    WriteBe32(out.data() + countAt, count);
    return out;
}

// Adds a duration at `at` (32-bit) or `at64` (64-bit, version 1) of a full box. False on
// overflow.
bool AddDuration(MovieBox& a, const MovieBox& b, size_t at, size_t at64) {
    // Both boxes must have the same version, which decides where the duration lies and how wide it
    // is. The 32-bit sum is formed in 64 bits, so 4000000000 + 500000000 exceeds 4294967295 and
    // fails before anything is written.
    const bool v1 = a.payload[0] == 1;
    if ((b.payload[0] == 1) != v1) return false;
    if (v1) {
        if (a.payload.size() < at64 + 8 || b.payload.size() < at64 + 8) return false;
        const uint64_t sum = ReadBe64(a.payload.data() + at64) + ReadBe64(b.payload.data() + at64);
        WriteBe64(a.payload.data() + at64, sum);
        return true;
    }
    if (a.payload.size() < at + 4 || b.payload.size() < at + 4) return false;
    const uint64_t sum =
        uint64_t{ReadBe32(a.payload.data() + at)} + ReadBe32(b.payload.data() + at);
    if (sum > std::numeric_limits<uint32_t>::max()) return false;
    WriteBe32(a.payload.data() + at, static_cast<uint32_t>(sum));
    return true;
}

uint32_t Timescale(const MovieBox* mvhdOrMdhd) {
    return ReadMediaTimes(mvhdOrMdhd->payload).timescale;
}

// The codec configuration box ("avcC", "hvcC") inside a sample entry, or empty.
Bytes CodecConfig(const uint8_t* entry, size_t size) {
    // Each type is searched byte by byte from offset 4. A match counts only if the 32-bit size
    // before it is at least 8 and the box ends inside the entry. avcC is searched for before hvcC.
    for (const char* type : {"avcC", "hvcC"}) {
        for (size_t i = 4; i + 4 <= size; ++i) {
            if (std::memcmp(entry + i, type, 4) != 0) continue;
            const uint32_t boxSize = ReadBe32(entry + i - 4);
            if (boxSize >= 8 && boxSize <= size - (i - 4))
                return Bytes(entry + i - 4, entry + i - 4 + boxSize);
        }
    }
    return {};
}

// Sample descriptions that decode alike: the same entries (codec), picture sizes or sample
// rates, and codec configurations. Bit-rate fields and the like may differ.
bool SameSampleDescriptions(const Bytes& a, const Bytes& b) {
    // Identical bytes match at once. Otherwise the entry counts at bytes 4..7 must be equal, and
    // each entry is walked by its own 32-bit size, which must be at least 16 and fit in what is
    // left.
    if (a == b) return true;
    if (a.size() < 8 || b.size() < 8 || ReadBe32(a.data() + 4) != ReadBe32(b.data() + 4))
        return false;
    const uint32_t n = ReadBe32(a.data() + 4);
    size_t pa = 8, pb = 8;
    for (uint32_t i = 0; i < n; ++i) {
        if (a.size() - pa < 16 || b.size() - pb < 16) return false;
        const uint32_t sa = ReadBe32(a.data() + pa), sb = ReadBe32(b.data() + pb);
        if (sa < 16 || sb < 16 || sa > a.size() - pa || sb > b.size() - pb) return false;
        const uint8_t* ea = a.data() + pa;
        const uint8_t* eb = b.data() + pb;
        if (std::memcmp(ea + 4, eb + 4, 4) != 0) return false;  // the codec
        // Bytes 32..35: width and height of a picture entry, the sample rate of a sound one.
        if (sa >= 36 && sb >= 36 && std::memcmp(ea + 32, eb + 32, 4) != 0) return false;
        if (CodecConfig(ea, sa) != CodecConfig(eb, sb)) return false;
        pa += sa;
        pb += sb;
    }
    return true;
}

bool TracksMatch(const Track& a, const Track& b, std::string* why) {
    if (!SameSampleDescriptions(a.stsd->payload, b.stsd->payload))
        return Fail(why, "different sample descriptions");
    if (Timescale(a.mdhd) != Timescale(b.mdhd)) return Fail(why, "different media time scales");
    // An optional table present in one track must also be present in the other, because the merge
    // joins the tables pairwise.
    if (!a.stss != !b.stss || !a.ctts != !b.ctts || !a.elst != !b.elst || !a.sdtp != !b.sdtp)
        return Fail(why, "different sample tables");
    // Version 1 headers hold 64-bit times at other positions, so the versions must agree for
    // AddDuration.
    if ((a.mdhd->payload[0] == 1) != (b.mdhd->payload[0] == 1) ||
        (a.tkhd->payload[0] == 1) != (b.tkhd->payload[0] == 1) ||
        (a.elst && (a.elst->payload[0] == 1) != (b.elst->payload[0] == 1)))
        return Fail(why, "different header versions");
    // Both tracks' tables must hold as many entries as they claim, because the merge copies
    // counted entries.
    for (const Track* t : {&a, &b}) {
        if (!EntryCountFits(t->stts, 8, 4, 8) || !EntryCountFits(t->stsc, 8, 4, 12) ||
            !EntryCountFits(t->chunks, 8, 4, OffsetBytes(*t)) ||
            (t->stss && !EntryCountFits(t->stss, 8, 4, 4)) ||
            (t->ctts && !EntryCountFits(t->ctts, 8, 4, 8)))
            return Fail(why, "damaged sample table");
        // A zero at stsz bytes 4..7 means a size for each sample follows the 12-byte head;
        // otherwise only the count at 8..11 is used.
        if (Be32At(t->stsz, 4) == 0 && !EntryCountFits(t->stsz, 12, 8, 4))
            return Fail(why, "damaged sample sizes");
        // sdtp holds one byte per sample after its 4-byte head.
        if (t->sdtp && t->sdtp->payload.size() - 4 != Be32At(t->stsz, 8))
            return Fail(why, "damaged dependency table");
    }
    // The constant sample size, or 0 for per-sample sizes, must be the same in both tracks.
    if (Be32At(a.stsz, 4) != Be32At(b.stsz, 4)) return Fail(why, "different sample sizes");
    return true;
}

// Turns a track's 32-bit chunk offsets into "co64" with 64-bit ones.
void WidenChunkOffsets(Track& t) {
    if (OffsetBytes(t) == 8) return;
    const uint32_t n = ChunkCount(t);
    // Keeps the version, flags and count, then writes each offset as 8 bytes; the payload grows by
    // 4 bytes per chunk.
    Bytes out(t.chunks->payload.begin(), t.chunks->payload.begin() + 8);
    out.resize(8 + 8 * uint64_t{n});
    for (uint32_t i = 0; i < n; ++i)
        WriteBe64(out.data() + 8 + 8 * uint64_t{i}, ChunkOffset(t, i));
    std::memcpy(t.chunks->type, "co64", 4);
    SetPayload(*t.chunks, std::move(out));
}

}  // namespace

bool PlaceMediaData(sMP4MOVIE& a, std::string* why) {
    Layout la;
    if (!ReadLayout(a, la, why)) return false;
    // Where the media data's payload lands in the output; widening an offset table (when
    // offsets would pass 32 bits) grows a movie box before it, so it is computed again.
    int64_t delta = 0;
    // at is the output position of the media data's payload: the output sizes of the top-level
    // boxes before mdat, plus mdat's header, whose size depends on its outputSize. Example: 1000
    // bytes before mdat, an 8-byte header and an offset of 40 give delta 968, which is added to
    // every chunk offset.
    for (int round = 0;; ++round) {
        uint64_t at = 0;
        for (const MovieBox& c : a.root.children) {
            if (&c == la.mdat) break;
            at += OutputBoxSize(c);
        }
        at += BoxHeaderSize(la.mdat->outputSize);
        delta = static_cast<int64_t>(at) - static_cast<int64_t>(la.mdat->offset);
        bool widened = false;
        for (Track& t : la.tracks) {
            const uint32_t n = ChunkCount(t);
            for (uint32_t i = 0; i < n; ++i) {
                const uint64_t offset = ChunkOffset(t, i);
                if (delta < 0 && offset < static_cast<uint64_t>(-delta))
                    return Fail(why, "chunk before the media data");
                // A 32-bit table whose shifted offset would pass 4294967295 becomes co64. That
                // grows moov when moov lies before mdat, so the next round measures the position
                // again.
                if (OffsetBytes(t) == 4 && offset + delta > std::numeric_limits<uint32_t>::max()) {
                    WidenChunkOffsets(t);
                    widened = true;
                    break;
                }
            }
        }
        if (!widened) break;
        // Each repeated round widens at least one track's table, so more rounds than tracks mean
        // the offsets cannot settle.
        if (static_cast<size_t>(round) > la.tracks.size())
            return Fail(why, "chunk offsets cannot be placed");
    }
    // A delta of 0 means the offsets already match the output.
    if (delta == 0) return true;
    for (const Track& t : la.tracks) {
        const uint32_t n = ChunkCount(t);
        for (uint32_t i = 0; i < n; ++i)
            SetChunkOffset(t, i, ChunkOffset(t, i) + delta);
    }
    return true;
}

bool CanStartJoin(const sMP4MOVIE& a, std::string* why) {
    Layout la;
    return ReadLayout(a, la, why);
}

bool MergeMovie(sMP4MOVIE& a, sMP4MOVIE& b, std::string* why) {
    Layout la, lb;
    // Both movies must pass the same layout rules, and why carries the first failure.
    if (!ReadLayout(a, la, why) || !ReadLayout(b, lb, why)) return false;
    if (la.tracks.size() != lb.tracks.size()) return Fail(why, "different track counts");
    if (Timescale(la.mvhd) != Timescale(lb.mvhd) ||
        (la.mvhd->payload[0] == 1) != (lb.mvhd->payload[0] == 1))
        return Fail(why, "different movie headers");
    for (size_t k = 0; k < la.tracks.size(); ++k)
        if (!TracksMatch(la.tracks[k], lb.tracks[k], why)) return false;

    // B's chunks follow A's media data in the output: they move by the media data before
    // them, less where B's media data starts in its own file.
    const uint64_t aMedia = la.mdat->outputSize;
    // aMedia includes the media data of every movie merged before, because outputSize grows with
    // each merge.
    const uint64_t newMedia = aMedia + lb.mdat->size;
    // Example: A's media data at offset 40 with 1000 bytes so far, and B's at 48, give a shift of
    // 1040 - 48 = 992. B's first chunk at 48 then lands at 1040, right after A's media.
    const int64_t shift =
        static_cast<int64_t>(la.mdat->offset + aMedia) - static_cast<int64_t>(lb.mdat->offset);
    // Offsets past 32 bits are written as 64-bit ones ("co64") in both tables of a track.
    std::vector<bool> wide(la.tracks.size(), false);
    for (size_t k = 0; k < lb.tracks.size(); ++k) {
        const Track& t = lb.tracks[k];
        const uint32_t n = ChunkCount(t);
        // Both tables of a track are widened together, so JoinEntries joins entries of one width.
        // A co64 table on either side, or any shifted B offset past 32 bits, sets the flag.
        wide[k] = OffsetBytes(t) == 8 || OffsetBytes(la.tracks[k]) == 8;
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t off = ChunkOffset(t, i);
            // Each B chunk offset must lie within B's own media data, from its offset up to offset
            // plus size.
            if (off < lb.mdat->offset || off > lb.mdat->offset + lb.mdat->size)
                return Fail(why, "chunk outside the media data");
            if (off + shift > std::numeric_limits<uint32_t>::max()) wide[k] = true;
        }
    }
    // Durations must not overflow: checked on copies before A changes.
    {
        // The sums are taken on scratch copies, so a failure here returns with A unchanged, and
        // the same sums can be redone below without checks.
        MovieBox mv;
        mv.payload = la.mvhd->payload;
        if (!AddDuration(mv, *lb.mvhd, 16, 24)) return Fail(why, "movie too long");
        for (size_t k = 0; k < la.tracks.size(); ++k) {
            const Track& ta = la.tracks[k];
            const Track& tb = lb.tracks[k];
            MovieBox c1, c2, c3;
            c1.payload = ta.tkhd->payload;
            c2.payload = ta.mdhd->payload;
            if (!AddDuration(c1, *tb.tkhd, 20, 28) || !AddDuration(c2, *tb.mdhd, 16, 24))
                return Fail(why, "track too long");
            if (ta.elst) {
                c3.payload = ta.elst->payload;
                // Only the first edit's duration is extended, and both edit lists must hold at
                // least one entry.
                if (Be32At(ta.elst, 4) == 0 || Be32At(tb.elst, 4) == 0 ||
                    !AddDuration(c3, *tb.elst, 8, 8))
                    return Fail(why, "edit list");
            }
            // The joined sample count must fit stsz's 32-bit field, which also keeps the
            // renumbered sync samples below within range.
            const uint64_t samples = uint64_t{Be32At(ta.stsz, 8)} + Be32At(tb.stsz, 8);
            if (samples > std::numeric_limits<uint32_t>::max())
                return Fail(why, "too many samples");
        }
    }

    // From here on nothing fails.
    for (size_t k = 0; k < la.tracks.size(); ++k) {
        Track& ta = la.tracks[k];
        Track& tb = lb.tracks[k];
        if (wide[k]) {
            WidenChunkOffsets(ta);
            WidenChunkOffsets(tb);
        }
        // Both counts are read before A's tables change, because renumbering B's sync samples and
        // chunk runs depends on A's old counts.
        const uint32_t aSamples = Be32At(ta.stsz, 8);
        const uint32_t aChunks = ChunkCount(ta);

        // Sample sizes.
        if (Be32At(ta.stsz, 4) == 0) {
            SetPayload(*ta.stsz, JoinEntries(*ta.stsz, *tb.stsz, 12, 8, 4, false));
        } else {
            // With a constant sample size only the count grows.
            WriteBe32(ta.stsz->payload.data() + 8, aSamples + Be32At(tb.stsz, 8));
        }
        // Sync samples: B's numbers move behind A's samples.
        if (ta.stss) {
            const uint32_t n = Be32At(tb.stss, 4);
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t* e = tb.stss->payload.data() + 8 + 4 * i;
                // Sample numbers start at 1: with 300 samples in A, B's sync sample 1 becomes 301.
                WriteBe32(e, ReadBe32(e) + aSamples);
            }
            SetPayload(*ta.stss, JoinEntries(*ta.stss, *tb.stss, 8, 4, 4, false));
        }
        // Chunk offsets.
        {
            const uint32_t n = ChunkCount(tb);
            for (uint32_t i = 0; i < n; ++i)
                SetChunkOffset(tb, i, ChunkOffset(tb, i) + shift);
            SetPayload(*ta.chunks,
                       JoinEntries(*ta.chunks, *tb.chunks, 8, 4, OffsetBytes(ta), false));
        }
        // Samples per chunk: B's runs start behind A's chunks; a run equal to A's last one
        // needs no entry.
        {
            const uint32_t na = Be32At(ta.stsc, 4);
            const uint32_t nb = Be32At(tb.stsc, 4);
            Bytes out = ta.stsc->payload;
            out.resize(8 + 12 * na);
            uint32_t count = na;
            // B's first-chunk numbers move behind A's chunks: with 10 chunks in A, B's run (1, 30,
            // 1) becomes (11, 30, 1). A run whose samples per chunk and description index (bytes
            // 4..11) equal the last kept run is left out, since that run already covers its
            // chunks.
            for (uint32_t i = 0; i < nb; ++i) {
                const uint8_t* e = tb.stsc->payload.data() + 8 + 12 * i;
                if (count > 0 && std::memcmp(out.data() + 8 + 12 * (count - 1) + 4, e + 4, 8) == 0)
                    continue;
                uint8_t entry[12];
                std::memcpy(entry, e, 12);
                WriteBe32(entry, ReadBe32(e) + aChunks);
                out.insert(out.end(), entry, entry + 12);
                ++count;
            }
            WriteBe32(out.data() + 4, count);
            SetPayload(*ta.stsc, std::move(out));
        }
        // Time to sample and composition offsets.
        SetPayload(*ta.stts, JoinEntries(*ta.stts, *tb.stts, 8, 4, 8, true));
        if (ta.ctts) SetPayload(*ta.ctts, JoinEntries(*ta.ctts, *tb.ctts, 8, 4, 8, true));
        if (ta.sdtp) {
            Bytes out = ta.sdtp->payload;
            // B's dependency bytes are appended without its 4-byte head.
            out.insert(out.end(), tb.sdtp->payload.begin() + 4, tb.sdtp->payload.end());
            SetPayload(*ta.sdtp, std::move(out));
        }
        // Durations.
        AddDuration(*ta.tkhd, *tb.tkhd, 20, 28);
        // These durations were checked on copies above, so the results are not needed here.
        AddDuration(*ta.mdhd, *tb.mdhd, 16, 24);
        if (ta.elst) AddDuration(*ta.elst, *tb.elst, 8, 8);
        // B's merged tables are freed, while its headers and its media data box stay; the media
        // data box is linked into A's chain below.
        for (MovieBox* used : {tb.stsz, tb.stss, tb.chunks, tb.stsc, tb.stts, tb.ctts, tb.sdtp})
            if (used) FreePayload(*used);
    }
    // The movie header's duration grows last; its copy was checked above.
    AddDuration(*la.mvhd, *lb.mvhd, 16, 24);

    // Media data: B's box joins A's chain.
    MovieBox* tail = la.mdat->tail ? la.mdat->tail : la.mdat;
    tail->next = lb.mdat;
    la.mdat->tail = lb.mdat;
    la.mdat->outputSize = newMedia;
    return true;
}

}  // namespace quorva
