// Shrinking one 8-bit picture plane (a luma or a chroma plane of a decoded picture) to a
// smaller size by area averaging: each output pixel is the mean of the source area it
// covers, partly covered source pixels counting by the part they cover. Fixed-point weights
// that add up exactly, so a flat area keeps its value. The output rows are made top to
// bottom, each from its own source rows; on x86-64 both passes run on vector loops (SSE2, the
// machine's baseline, or AVX2 or AVX-512 where the processor has them), elsewhere on the
// portable loops, all with the same arithmetic and so the same result. The weights are kept
// while the sizes stay the same.
#pragma once

#include <cstdint>
#include <vector>

namespace quorva {

// The loops that shrink, from the portable ones up to the widest vector ones.
enum class ShrinkLoops { kPortable, kSse2, kAvx2, kAvx512, kBest };

// The loops this build can run on this processor, kPortable first. A shrinker asked for other
// loops takes the widest of these below them.
std::vector<ShrinkLoops> AvailableShrinkLoops();

// How the source pixels of one axis fall into the output pixels.
struct ShrinkAxis {
    int source = 0;
    int target = 0;
    int taps = 0;                 // source pixels per output pixel (the most any needs)
    std::vector<int> first;       // first source pixel of each output pixel
    std::vector<int16_t> weight;  // taps weights per output pixel, each set adding up to one
};

// The weights for shrinking `source` pixels to `target` (1 <= target <= source), each output
// pixel's adding up to `one` (at most 16384). The taps are rounded up to a multiple of
// `tapsMultiple` where the source is that long. Every first + taps stays inside the source;
// an empty axis for sizes that cannot be shrunk.
ShrinkAxis PlanShrinkAxis(int source, int target, int one, int tapsMultiple = 1);

class PlaneShrinker {
  public:
    // Shrinks the plane (srcWidth x srcHeight, rows srcStride bytes apart) into dst
    // (dstWidth x dstHeight, rows dstStride bytes apart). False, writing nothing, unless
    // 1 <= dst <= src on both axes.
    bool Shrink(const uint8_t* src, int srcStride, int srcWidth, int srcHeight, uint8_t* dst,
                int dstStride, int dstWidth, int dstHeight, ShrinkLoops loops = ShrinkLoops::kBest);

    // The same, a band of rows at a time, as a decoder finishes them: Start with the sizes
    // (false, and nothing to take, unless 1 <= dst <= src), then RowsReady each time more
    // of the plane's rows, from the top down, are final (the same plane throughout; false,
    // taking nothing, when the count goes back or past the bottom). An output row is written
    // as soon as its source rows are in. Done once every output row is written.
    bool Start(int srcWidth, int srcHeight, uint8_t* dst, int dstStride, int dstWidth,
               int dstHeight, ShrinkLoops loops = ShrinkLoops::kBest);
    bool RowsReady(const uint8_t* plane, int stride, int rows);
    bool Done() const;
    int NextRow() const { return ready_; }  // the rows taken as final so far

  private:
    void PlanGather();

    ShrinkAxis across_;
    ShrinkAxis down_;
    std::vector<int> lastRow_;   // the last source row of weight above 0 of each output row
    std::vector<uint16_t> row_;  // an output row's source rows, weighted, ready to go across
    // The widest loops across: the row values each group of eight outputs reads, relative to
    // the group's first source pixel, for the groups from the left whose source fits 32 values.
    std::vector<int16_t> gather_;
    int gatherGroups_ = 0;
    uint8_t* dst_ = nullptr;  // null until started
    int dstStride_ = 0;
    ShrinkLoops loops_ = ShrinkLoops::kPortable;
    int ready_ = 0;    // source rows final so far
    int nextOut_ = 0;  // output rows written
};

// The three planes of a 4:2:0 picture (Y at its size, U and V at half of it, rounded up)
// shrunk together, whole or a band of luma rows at a time; a chroma row is taken with both
// luma rows it goes with (the last one, under an odd last luma row, with the last band).
class Shrinker420 {
  public:
    // Shrinks the whole picture. False unless 1 <= dst <= src on both axes and every plane's
    // rows are at least as long as the plane.
    bool Shrink(const uint8_t* const src[3], const int srcStride[3], int srcWidth, int srcHeight,
                uint8_t* const dst[3], const int dstStride[3], int dstWidth, int dstHeight);
    // Band by band: Start, then RowsReady with the picture's luma rows final so far.
    bool Start(int srcWidth, int srcHeight, uint8_t* const dst[3], const int dstStride[3],
               int dstWidth, int dstHeight);
    bool RowsReady(const uint8_t* const src[3], const int srcStride[3], int lumaRows);
    bool Done() const { return planes_[0].Done() && planes_[1].Done() && planes_[2].Done(); }
    int NextRow() const { return planes_[0].NextRow(); }  // luma rows taken so far

  private:
    PlaneShrinker planes_[3];
    int height_ = 0;  // luma rows of the source
};

}  // namespace quorva
