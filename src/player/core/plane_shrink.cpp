#include "player/core/plane_shrink.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QUORVA_SHRINK_SSE2 1
#endif
// The wider loops are built for x86-64 with GCC or Clang and taken where the processor has them.
#if QUORVA_SHRINK_SSE2 && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUORVA_SHRINK_WIDE 1
// Each wide loop is compiled for its instructions alone (GCC and Clang both take the
// attribute; Clang ignores GCC's target pragma).
#define QUORVA_AVX2 __attribute__((target("avx2")))
#define QUORVA_AVX512 __attribute__((target("avx512f,avx512bw")))
#endif

namespace quorva {

namespace {

// Down: the source rows of an output row weighted (adding up to 256) and halved, so that a
// row value is at most 255 * 128 and fits the signed 16 bits of the pass across. Across: the
// weights add up to 16384, and the sum of an output pixel is 2^21 times its value.
constexpr int kDownOne = 256;
constexpr int kAcrossOne = 16384;
constexpr int kAcrossShift = 21;
constexpr int32_t kAcrossRound = 1 << (kAcrossShift - 1);

// One output row's source rows, weighted (the weights adding up to 256) and halved, so that a
// row value is at most 255 * 128 and fits the signed 16 bits of the pass across. Rows of
// weight 0 are not read.
void WeighRowsPortable(const uint8_t* plane, ptrdiff_t stride, int width, int first,
                       const int16_t* w, int taps, uint16_t* row, int from = 0) {
    for (int x = from; x < width; ++x) {
        unsigned sum = 0;
        for (int k = 0; k < taps; ++k) {
            if (w[k] != 0) sum += unsigned(w[k]) * plane[(first + k) * stride + x];
        }
        row[x] = static_cast<uint16_t>(sum >> 1);
    }
}

#if QUORVA_SHRINK_SSE2

// The source rows of one output row that have a weight, and their weights: the vector loops
// weigh only these (at most eight).
struct RowsOfWeight {
    const uint8_t* row[8];
    int16_t weight[8];
    int count = 0;
};

// False when more than eight rows have a weight (the portable loop then weighs them).
bool FindRowsOfWeight(const uint8_t* plane, ptrdiff_t stride, int first, const int16_t* w, int taps,
                      RowsOfWeight* rows) {
    rows->count = 0;
    for (int k = 0; k < taps; ++k) {
        if (w[k] == 0) continue;
        if (rows->count == 8) return false;
        rows->row[rows->count] = plane + (first + k) * stride;
        rows->weight[rows->count++] = w[k];
    }
    return true;
}

#endif

void ShrinkRowPortable(const uint16_t* row, const ShrinkAxis& axis, uint8_t* out, int from = 0) {
    const int taps = axis.taps;
    for (int x = from; x < axis.target; ++x) {
        const uint16_t* p = row + axis.first[static_cast<size_t>(x)];
        const int16_t* w = &axis.weight[static_cast<size_t>(x) * static_cast<size_t>(taps)];
        int32_t sum = kAcrossRound;
        for (int k = 0; k < taps; ++k)
            sum += int32_t(w[k]) * p[k];
        out[x] = static_cast<uint8_t>(sum >> kAcrossShift);
    }
}

#if QUORVA_SHRINK_SSE2

void WeighRowsSse2(const uint8_t* plane, ptrdiff_t stride, int width, int first, const int16_t* w,
                   int taps, uint16_t* row) {
    RowsOfWeight live;
    if (!FindRowsOfWeight(plane, stride, first, w, taps, &live))
        return WeighRowsPortable(plane, stride, width, first, w, taps, row);
    const uint8_t* const* rows = live.row;
    const int n = live.count;
    __m128i weights[8];
    for (int k = 0; k < n; ++k)
        weights[k] = _mm_set1_epi16(live.weight[k]);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i lo = zero;
        __m128i hi = zero;
        for (int k = 0; k < n; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
            lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), weights[k]));
            hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), weights[k]));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_srli_epi16(lo, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 8), _mm_srli_epi16(hi, 1));
    }
    WeighRowsPortable(plane, stride, width, first, w, taps, row, x);
}

// Four output pixels' sums (one 32-bit lane each) to four bytes.
void StoreFour(__m128i sums, uint8_t* out) {
    sums = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kAcrossRound)), kAcrossShift);
    const __m128i words = _mm_packs_epi32(sums, sums);
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &bytes, 4);
}

// Adds the two halves of each pair of lanes: [a0+a1, a2+a3, b0+b1, b2+b3].
__m128i AddPairs(__m128i a, __m128i b) {
    const __m128 fa = _mm_castsi128_ps(a);
    const __m128 fb = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

void ShrinkRowSse2(const uint16_t* row, const ShrinkAxis& axis, uint8_t* out, int from = 0) {
    const int* first = axis.first.data();
    int x = from;
    const int16_t* w = axis.weight.data() + static_cast<ptrdiff_t>(x) * axis.taps;
    if (axis.taps == 4) {
        for (; x + 4 <= axis.target; x += 4, w += 16) {
            auto four = [&](int i) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + first[x + i]));
            };
            const __m128i a = _mm_unpacklo_epi64(four(0), four(1));
            const __m128i b = _mm_unpacklo_epi64(four(2), four(3));
            const __m128i pa =
                _mm_madd_epi16(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
            const __m128i pb =
                _mm_madd_epi16(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8)));
            StoreFour(AddPairs(pa, pb), out + x);
        }
    } else if (axis.taps == 8) {
        for (; x + 4 <= axis.target; x += 4, w += 32) {
            auto product = [&](int i) {
                const __m128i v =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first[x + i]));
                return _mm_madd_epi16(v,
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8 * i)));
            };
            // Each product holds an output's four partial sums.
            const __m128i s01 = AddPairs(product(0), product(1));  // [0a 0b 1a 1b]
            const __m128i s23 = AddPairs(product(2), product(3));  // [2a 2b 3a 3b]
            StoreFour(AddPairs(s01, s23), out + x);
        }
    }
    ShrinkRowPortable(row, axis, out, x);
}

#if QUORVA_SHRINK_WIDE

// The weighing of WeighRowsSse2, 16 pixels a step.
QUORVA_AVX2 void WeighRowsAvx2(const uint8_t* plane, ptrdiff_t stride, int width, int first,
                               const int16_t* w, int taps, uint16_t* row) {
    RowsOfWeight live;
    if (!FindRowsOfWeight(plane, stride, first, w, taps, &live))
        return WeighRowsPortable(plane, stride, width, first, w, taps, row);
    const uint8_t* const* rows = live.row;
    const int n = live.count;
    __m256i weights[8];
    for (int k = 0; k < n; ++k)
        weights[k] = _mm256_set1_epi16(live.weight[k]);
// (Macros: a lambda would not take the target and would pass vectors the narrow way.)
#define WIDE_LOAD(r) _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)))
#define WIDE_STORE(x, sum) \
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + (x)), _mm256_srli_epi16((sum), 1))
    int x = 0;
    if (n == 4) {  // the common case, its rows and weights in registers
        const uint8_t *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
        for (; x + 16 <= width; x += 16) {
            const __m256i a = _mm256_add_epi16(_mm256_mullo_epi16(WIDE_LOAD(r0 + x), weights[0]),
                                               _mm256_mullo_epi16(WIDE_LOAD(r1 + x), weights[1]));
            const __m256i b = _mm256_add_epi16(_mm256_mullo_epi16(WIDE_LOAD(r2 + x), weights[2]),
                                               _mm256_mullo_epi16(WIDE_LOAD(r3 + x), weights[3]));
            WIDE_STORE(x, _mm256_add_epi16(a, b));
        }
    } else if (n > 0) {
        for (; x + 16 <= width; x += 16) {
            __m256i sum = _mm256_mullo_epi16(WIDE_LOAD(rows[0] + x), weights[0]);
            for (int k = 1; k < n; ++k)
                sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(WIDE_LOAD(rows[k] + x), weights[k]));
            WIDE_STORE(x, sum);
        }
    }
#undef WIDE_LOAD
#undef WIDE_STORE
    WeighRowsPortable(plane, stride, width, first, w, taps, row, x);
}

// The weighing of WeighRowsSse2, 32 pixels a step.
QUORVA_AVX512 void WeighRowsAvx512(const uint8_t* plane, ptrdiff_t stride, int width, int first,
                                   const int16_t* w, int taps, uint16_t* row) {
    RowsOfWeight live;
    if (!FindRowsOfWeight(plane, stride, first, w, taps, &live))
        return WeighRowsPortable(plane, stride, width, first, w, taps, row);
    const uint8_t* const* rows = live.row;
    const int n = live.count;
    __m512i weights[8];
    for (int k = 0; k < n; ++k)
        weights[k] = _mm512_set1_epi16(live.weight[k]);
#define WIDE_LOAD(r) _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r)))
#define WIDE_STORE(x, sum) _mm512_storeu_si512(row + (x), _mm512_srli_epi16((sum), 1))
    int x = 0;
    if (n == 4) {
        const uint8_t *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
        for (; x + 32 <= width; x += 32) {
            const __m512i a = _mm512_add_epi16(_mm512_mullo_epi16(WIDE_LOAD(r0 + x), weights[0]),
                                               _mm512_mullo_epi16(WIDE_LOAD(r1 + x), weights[1]));
            const __m512i b = _mm512_add_epi16(_mm512_mullo_epi16(WIDE_LOAD(r2 + x), weights[2]),
                                               _mm512_mullo_epi16(WIDE_LOAD(r3 + x), weights[3]));
            WIDE_STORE(x, _mm512_add_epi16(a, b));
        }
    } else if (n > 0) {
        for (; x + 32 <= width; x += 32) {
            __m512i sum = _mm512_mullo_epi16(WIDE_LOAD(rows[0] + x), weights[0]);
            for (int k = 1; k < n; ++k)
                sum = _mm512_add_epi16(sum, _mm512_mullo_epi16(WIDE_LOAD(rows[k] + x), weights[k]));
            WIDE_STORE(x, sum);
        }
    }
#undef WIDE_LOAD
#undef WIDE_STORE
    WeighRowsPortable(plane, stride, width, first, w, taps, row, x);
}

// Across, eight output pixels a step for four taps: the 32 row values that eight outputs
// read (`gather`, per group of eight, relative to the group's first source pixel) picked
// out of the 32 values from there in one permute, then weighed like ShrinkRowSse2. Groups
// whose source is wider than 32 values do not come here.
QUORVA_AVX512 void ShrinkRowAvx512(const uint16_t* row, const ShrinkAxis& axis,
                                   const int16_t* gather, int groups, uint8_t* out) {
    const int* first = axis.first.data();
    const int16_t* w = axis.weight.data();
    const __m512i round = _mm512_set1_epi32(kAcrossRound);
    for (int g = 0; g < groups; ++g) {
        const int x = g * 8;
        const __m512i values = _mm512_permutexvar_epi16(_mm512_loadu_si512(gather + g * 32),
                                                        _mm512_loadu_si512(row + first[x]));
        const __m512i pairs = _mm512_madd_epi16(values, _mm512_loadu_si512(w + x * 4));
        // The low half of each 64-bit lane: an output pixel's sum.
        // (The zero-masked forms with every lane kept: the plain ones leave GCC 12 warning
        // about an undefined operand inside its own header.)
        const __m512i sums = _mm512_add_epi32(pairs, _mm512_maskz_srli_epi64(0xFF, pairs, 32));
        const __m512i pixels =
            _mm512_maskz_srai_epi32(0xFFFF, _mm512_add_epi32(sums, round), kAcrossShift);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x),
                         _mm512_maskz_cvtepi64_epi8(0xFF, pixels));
    }
    ShrinkRowSse2(row, axis, out, groups * 8);
}

#endif  // QUORVA_SHRINK_WIDE

#endif  // QUORVA_SHRINK_SSE2

ShrinkLoops Available(ShrinkLoops wanted) {
#if QUORVA_SHRINK_WIDE
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 =
        avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    if (wanted >= ShrinkLoops::kAvx512 && avx512) return ShrinkLoops::kAvx512;
    if (wanted >= ShrinkLoops::kAvx2 && avx2) return ShrinkLoops::kAvx2;
#endif
#if QUORVA_SHRINK_SSE2
    if (wanted >= ShrinkLoops::kSse2) return ShrinkLoops::kSse2;
#endif
    (void)wanted;
    return ShrinkLoops::kPortable;
}

}  // namespace

std::vector<ShrinkLoops> AvailableShrinkLoops() {
    std::vector<ShrinkLoops> loops;
    for (ShrinkLoops l :
         {ShrinkLoops::kPortable, ShrinkLoops::kSse2, ShrinkLoops::kAvx2, ShrinkLoops::kAvx512}) {
        if (Available(l) == l) loops.push_back(l);
    }
    return loops;
}

ShrinkAxis PlanShrinkAxis(int source, int target, int one, int tapsMultiple) {
    ShrinkAxis axis;
    if (source < 1 || target < 1 || target > source || one < 1 || one > kAcrossOne ||
        tapsMultiple < 1)
        return axis;
    axis.source = source;
    axis.target = target;
    // In units of 1/target of a source pixel (and 1/source of an output pixel), output i
    // covers [i * source, (i + 1) * source) and source pixel j covers [j * target,
    // (j + 1) * target): all integers.
    const int64_t s = source;
    const int64_t t = target;
    int taps = 1;
    for (int64_t i = 0; i < t; ++i) {
        const int64_t first = i * s / t;
        const int64_t last = ((i + 1) * s - 1) / t;
        taps = std::max(taps, static_cast<int>(last - first + 1));
    }
    const int rounded = (taps + tapsMultiple - 1) / tapsMultiple * tapsMultiple;
    if (rounded <= source) taps = rounded;
    axis.taps = taps;
    axis.first.resize(static_cast<size_t>(target));
    axis.weight.assign(static_cast<size_t>(target) * static_cast<size_t>(taps), 0);
    for (int64_t i = 0; i < t; ++i) {
        const int64_t first = i * s / t;
        const int64_t last = ((i + 1) * s - 1) / t;
        // Kept inside the source: a set that would run past the end starts earlier, its
        // leading weights zero.
        const int64_t start = std::min(first, s - taps);
        int16_t* w = &axis.weight[static_cast<size_t>(i) * static_cast<size_t>(taps)];
        int total = 0;
        int64_t largest = first - start;
        for (int64_t j = first; j <= last; ++j) {
            const int64_t overlap =
                std::min((j + 1) * t, (i + 1) * s) - std::max(j * t, i * s);  // of s
            const int64_t k = j - start;
            w[k] = static_cast<int16_t>((overlap * one + s / 2) / s);
            total += w[k];
            if (w[k] > w[largest]) largest = k;
        }
        // Rounding must not change the sum: a flat area keeps its value.
        w[largest] = static_cast<int16_t>(w[largest] + one - total);
        axis.first[static_cast<size_t>(i)] = static_cast<int>(start);
    }
    return axis;
}

bool PlaneShrinker::Start(int srcWidth, int srcHeight, uint8_t* dst, int dstStride, int dstWidth,
                          int dstHeight, ShrinkLoops loops) {
    dst_ = nullptr;
    if (!dst || dstWidth < 1 || dstHeight < 1 || dstWidth > srcWidth || dstHeight > srcHeight ||
        dstStride < dstWidth)
        return false;
    loops_ = Available(loops);
    if (across_.source != srcWidth || across_.target != dstWidth) {
        across_ = PlanShrinkAxis(srcWidth, dstWidth, kAcrossOne, 4);
        PlanGather();
    }
    if (down_.source != srcHeight || down_.target != dstHeight) {
        down_ = PlanShrinkAxis(srcHeight, dstHeight, kDownOne);
        lastRow_.resize(static_cast<size_t>(dstHeight));
        for (int y = 0; y < dstHeight; ++y) {
            const int16_t* w = &down_.weight[static_cast<size_t>(y) * down_.taps];
            int k = down_.taps - 1;
            while (k > 0 && w[k] == 0)
                --k;
            lastRow_[static_cast<size_t>(y)] = down_.first[static_cast<size_t>(y)] + k;
        }
    }
    // Room past the row for the 32 values a group of eight outputs reads at once.
    row_.resize(static_cast<size_t>(srcWidth) + 32);
    dst_ = dst;
    dstStride_ = dstStride;
    ready_ = 0;
    nextOut_ = 0;
    return true;
}

void PlaneShrinker::PlanGather() {
    // Groups of eight outputs of four taps each, from the left, as long as the source of a
    // group fits in 32 values.
    gather_.clear();
    gatherGroups_ = 0;
    if (across_.taps != 4) return;
    for (int x = 0; x + 8 <= across_.target; x += 8) {
        const int base = across_.first[static_cast<size_t>(x)];
        if (across_.first[static_cast<size_t>(x + 7)] + 3 - base > 31) break;
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 4; ++k)
                gather_.push_back(
                    static_cast<int16_t>(across_.first[static_cast<size_t>(x + j)] - base + k));
        }
        ++gatherGroups_;
    }
}

bool PlaneShrinker::RowsReady(const uint8_t* plane, int stride, int rows) {
    const int srcWidth = across_.source;
    if (!dst_ || !plane || stride < srcWidth || rows < ready_ || rows > down_.source) return false;
    ready_ = rows;
    // Every output row whose source rows are all in, each source row weighted in place.
    while (nextOut_ < down_.target && lastRow_[static_cast<size_t>(nextOut_)] < rows) {
        const size_t y = static_cast<size_t>(nextOut_);
        const int first = down_.first[y];
        const int16_t* w = &down_.weight[y * static_cast<size_t>(down_.taps)];
        uint8_t* out = dst_ + static_cast<ptrdiff_t>(y) * dstStride_;
        uint16_t* row = row_.data();
        switch (loops_) {
#if QUORVA_SHRINK_WIDE
            case ShrinkLoops::kAvx512:
                WeighRowsAvx512(plane, stride, srcWidth, first, w, down_.taps, row);
                ShrinkRowAvx512(row, across_, gather_.data(), gatherGroups_, out);
                break;
            case ShrinkLoops::kAvx2:
                WeighRowsAvx2(plane, stride, srcWidth, first, w, down_.taps, row);
                ShrinkRowSse2(row, across_, out);
                break;
#endif
#if QUORVA_SHRINK_SSE2
            case ShrinkLoops::kSse2:
                WeighRowsSse2(plane, stride, srcWidth, first, w, down_.taps, row);
                ShrinkRowSse2(row, across_, out);
                break;
#endif
            default:
                WeighRowsPortable(plane, stride, srcWidth, first, w, down_.taps, row);
                ShrinkRowPortable(row, across_, out);
                break;
        }
        ++nextOut_;
    }
    return true;
}

bool PlaneShrinker::Done() const {
    return dst_ != nullptr && nextOut_ == down_.target;
}

bool PlaneShrinker::Shrink(const uint8_t* src, int srcStride, int srcWidth, int srcHeight,
                           uint8_t* dst, int dstStride, int dstWidth, int dstHeight,
                           ShrinkLoops loops) {
    if (!src || srcStride < srcWidth ||
        !Start(srcWidth, srcHeight, dst, dstStride, dstWidth, dstHeight, loops))
        return false;
    return RowsReady(src, srcStride, srcHeight) && Done();
}

bool Shrinker420::Start(int srcWidth, int srcHeight, uint8_t* const dst[3], const int dstStride[3],
                        int dstWidth, int dstHeight) {
    height_ = srcHeight;
    const int cw = (srcWidth + 1) / 2, ch = (srcHeight + 1) / 2;
    const int tw = (dstWidth + 1) / 2, th = (dstHeight + 1) / 2;
    return planes_[0].Start(srcWidth, srcHeight, dst[0], dstStride[0], dstWidth, dstHeight) &&
           planes_[1].Start(cw, ch, dst[1], dstStride[1], tw, th) &&
           planes_[2].Start(cw, ch, dst[2], dstStride[2], tw, th);
}

bool Shrinker420::RowsReady(const uint8_t* const src[3], const int srcStride[3], int lumaRows) {
    const int chromaRows = lumaRows == height_ ? (height_ + 1) / 2 : lumaRows / 2;
    if (!planes_[0].RowsReady(src[0], srcStride[0], lumaRows)) return false;
    if (chromaRows <= planes_[1].NextRow()) return true;
    return planes_[1].RowsReady(src[1], srcStride[1], chromaRows) &&
           planes_[2].RowsReady(src[2], srcStride[2], chromaRows);
}

bool Shrinker420::Shrink(const uint8_t* const src[3], const int srcStride[3], int srcWidth,
                         int srcHeight, uint8_t* const dst[3], const int dstStride[3], int dstWidth,
                         int dstHeight) {
    for (int p = 0; p < 3; ++p) {
        if (!src[p] || srcStride[p] < (p == 0 ? srcWidth : (srcWidth + 1) / 2)) return false;
    }
    return Start(srcWidth, srcHeight, dst, dstStride, dstWidth, dstHeight) &&
           RowsReady(src, srcStride, srcHeight) && Done();
}

}  // namespace quorva
