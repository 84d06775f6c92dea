/*
 * These tests check PlaneShrinker's area-averaging shrink of one byte plane. Each output byte must
 * lie within one level of the exact area mean, every loop variant must give the same bytes,
 * refused sizes must write nothing, and rows fed in bands through Start, RowsReady, NextRow and
 * Done must give the whole-plane result. PlanShrinkAxis's per-axis weights and DecodeThreadsFor's
 * thread counts are checked too. Source and output planes carry padding past their width, so any
 * read of it or write into it shows as changed bytes.
 */
#include "player/core/plane_shrink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "player/core/decode_threads.h"

namespace quorva {
namespace {

struct Plane {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> bytes;
    // At indexes y * stride + x with no check against width, so callers can read the padding too.
    uint8_t At(int x, int y) const { return bytes[static_cast<size_t>(y * stride + x)]; }
};

// Noise over a gradient, rows padded past the width with bytes that must not count.
Plane Picture(int width, int height, unsigned seed) {
    // The stride is 13 bytes wider than the width, and those padding bytes hold 0xEE; a shrink
    // that read them would miss the area means.
    Plane p{width, height, width + 13, {}};
    p.bytes.assign(static_cast<size_t>(p.stride * height), 0xEE);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The gradient is halved and noise from -48 to 47 is added, then clamped: at x = 0, y
            // = 0 the value is just the noise clamped to 0..47.
            const int v = (x * 255 / width + y * 97 / height) / 2 + int(random() % 96) - 48;
            p.bytes[static_cast<size_t>(y * p.stride + x)] =
                static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    }
    return p;
}

// The exact area mean of the source under output pixel (x, y).
double AreaMean(const Plane& p, int tw, int th, int x, int y) {
    // For 1920 to 671, rx is about 2.861, so output x = 0 covers source columns 0 and 1 whole and
    // column 2 with weight 0.861.
    const double rx = double(p.width) / tw;
    const double ry = double(p.height) / th;
    const double x0 = x * rx, x1 = (x + 1) * rx, y0 = y * ry, y1 = (y + 1) * ry;
    double sum = 0.0;
    // Both loops start at the floor of the left or top edge and stop before the far edge. The
    // bound on width or height keeps floating-point rounding near the last column or row from
    // reading past it.
    for (int j = int(y0); j < p.height && j < y1; ++j) {
        const double wy = std::min<double>(j + 1, y1) - std::max<double>(j, y0);
        for (int i = int(x0); i < p.width && i < x1; ++i) {
            const double wx = std::min<double>(i + 1, x1) - std::max<double>(i, x0);
            sum += wx * wy * p.At(i, j);
        }
    }
    // Dividing by rx * ry, the covered area, gives the mean, since the weights inside the plane
    // add up to that area.
    return sum / (rx * ry);
}

Plane Shrunk(const Plane& source, int tw, int th, ShrinkLoops loops = ShrinkLoops::kBest) {
    // The output stride is 7 past the target width and every byte starts as 0xAB, so a write past
    // a row stays visible.
    Plane out{tw, th, tw + 7, {}};
    out.bytes.assign(static_cast<size_t>(out.stride * th), 0xAB);
    PlaneShrinker shrinker;
    EXPECT_TRUE(shrinker.Shrink(source.bytes.data(), source.stride, source.width, source.height,
                                out.bytes.data(), out.stride, tw, th, loops));
    return out;
}

TEST(PlaneShrink, EveryOutputPixelIsTheAreaMeanOfWhatItCovers) {
    struct Case {
        int sw, sh, tw, th;
    };
    const Case cases[] = {
        {1920, 1080, 671, 380},  // the main camera in the default window
        {960, 540, 336, 190},    // its chroma
        {1280, 720, 460, 258},   // the sub camera
        {1920, 1080, 960, 540},  // exactly half
        {1922, 1082, 1921, 1081},
        {427, 241, 100, 57},
        {640, 480, 640, 480},  // the same size
        {300, 200, 31, 17},    // more than eight source pixels an output pixel
        {17, 9, 1, 1},
        {3, 2, 2, 1},  // too narrow to round the taps up
        {5, 5, 4, 3},
    };
    for (const Case& c : cases) {
        const Plane source = Picture(c.sw, c.sh, static_cast<unsigned>(c.sw * 31 + c.tw));
        // The kBest shrink is the reference the other loops and the area means are compared
        // against.
        const Plane vector = Shrunk(source, c.tw, c.th);
        // Every loop this processor runs gives the same bytes, padding included: nothing is
        // written past a row.
        for (ShrinkLoops loops : AvailableShrinkLoops()) {
            // Whole byte vectors are compared, padding included, so a loop that writes past the
            // target width fails here.
            EXPECT_EQ(Shrunk(source, c.tw, c.th, loops).bytes, vector.bytes)
                << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th << " on loops "
                << static_cast<int>(loops);
        }
        double worst = 0.0;
        for (int y = 0; y < c.th; ++y) {
            for (int x = 0; x < c.tw; ++x)
                worst =
                    std::max(worst, std::abs(vector.At(x, y) - AreaMean(source, c.tw, c.th, x, y)));
        }
        // Below 1.0 lets rounding move a byte by less than one level from the exact mean, but
        // allows no larger error.
        EXPECT_LT(worst, 1.0) << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th;
        // Every padding column, from tw up to the stride, must still hold 0xAB.
        for (int y = 0; y < c.th; ++y) {
            for (int x = c.tw; x < vector.stride; ++x)
                ASSERT_EQ(vector.bytes[static_cast<size_t>(y * vector.stride + x)], 0xAB);
        }
    }
}

TEST(PlaneShrink, AFlatPlaneKeepsItsValueExactly) {
    for (int value : {0, 1, 128, 254, 255}) {
        // Stride equals width here, with no padding. Weights that add up to the whole give the
        // flat value back only if rounding does not drift, which 0 and 255 test at the ends.
        Plane flat{1280, 720, 1280, std::vector<uint8_t>(1280 * 720, uint8_t(value))};
        const Plane out = Shrunk(flat, 459, 257);
        for (uint8_t v : out.bytes)
            if (v != 0xAB) {
                ASSERT_EQ(v, value);
            }
    }
}

TEST(PlaneShrink, SizesItCannotShrinkToAreRefusedAndNothingIsWritten) {
    const Plane source = Picture(64, 48, 1);
    std::vector<uint8_t> out(100 * 100, 0x5A);
    PlaneShrinker shrinker;
    const struct {
        int tw, th, stride, dstStride;
    } refused[] = {{65, 48, 80, 100}, {64, 49, 80, 100}, {0, 10, 80, 100},
                   {10, 0, 80, 100},  {32, 24, 63, 100}, {32, 24, 80, 31}};
    for (const auto& r : refused) {
        EXPECT_FALSE(shrinker.Shrink(source.bytes.data(), r.stride, 64, 48, out.data(), r.dstStride,
                                     r.tw, r.th));
    }
    // Every byte must still be 0x5A, so each refusal comes before any write.
    for (uint8_t v : out)
        ASSERT_EQ(v, 0x5A);
    // A target of 11 from a source of 10 gives a plan with an empty first list.
    EXPECT_TRUE(PlanShrinkAxis(10, 11, 256).first.empty());
}

// A decoder hands its rows over in bands as it finishes them: any banding gives the picture
// a whole-plane shrink gives.
TEST(PlaneShrink, BandsOfAnySizeGiveTheWholePlanesResult) {
    const Plane source = Picture(1920, 1080, 7);
    const Plane whole = Shrunk(source, 671, 380);
    std::mt19937 random(11);
    for (int run = 0; run < 4; ++run) {
        Plane out{671, 380, 671 + 7, std::vector<uint8_t>((671 + 7) * 380, 0xAB)};
        PlaneShrinker shrinker;
        // Start takes only the sizes and the destination; the source rows arrive later through
        // RowsReady.
        ASSERT_TRUE(shrinker.Start(1920, 1080, out.bytes.data(), out.stride, 671, 380));
        int row = 0;
        while (row < 1080) {
            EXPECT_FALSE(shrinker.Done());
            // Run 0 uses bands of 1 or 2 rows and the other runs use bands of 1 to 40 rows, each
            // cut to the rows that remain.
            const int band = std::min<int>(1080 - row, 1 + int(random() % (run == 0 ? 2 : 40)));
            // RowsReady is given the count of rows ready so far, row + band, not the band size;
            // NextRow must then report that same count.
            ASSERT_TRUE(shrinker.RowsReady(source.bytes.data(), source.stride, row + band));
            row += band;
            EXPECT_EQ(shrinker.NextRow(), row);
        }
        EXPECT_TRUE(shrinker.Done());
        EXPECT_EQ(out.bytes, whole.bytes) << "run " << run;
        // Rows past the bottom, or going back, are refused.
        EXPECT_FALSE(shrinker.RowsReady(source.bytes.data(), source.stride, 1081));
        EXPECT_FALSE(shrinker.RowsReady(source.bytes.data(), source.stride, 1000));
    }
}

TEST(PlaneShrink, AxisWeightsAddUpAndStayInsideTheSource) {
    for (int source : {1, 2, 3, 7, 100, 1080, 1920}) {
        for (int target = 1; target <= source; target += std::max(1, source / 13)) {
            for (int multiple : {1, 4}) {
                // Each output pixel's weights must add up to the 16384 passed here. A multiple of
                // 4 asks for the tap count to be rounded up to a multiple of 4.
                const ShrinkAxis axis = PlanShrinkAxis(source, target, 16384, multiple);
                ASSERT_EQ(static_cast<int>(axis.first.size()), target);
                if (multiple == 4) {  // rounded up unless that would not fit the source
                    // A count that is not a multiple of 4 passes only if the next multiple would
                    // not fit the source: 3 to 2, for example, cannot take 4 taps.
                    EXPECT_TRUE(axis.taps % 4 == 0 || axis.taps / 4 * 4 + 4 > source)
                        << source << " to " << target << ": " << axis.taps << " taps";
                }
                for (int i = 0; i < target; ++i) {
                    int sum = 0;
                    for (int k = 0; k < axis.taps; ++k)
                        sum += axis.weight[static_cast<size_t>(i * axis.taps + k)];
                    EXPECT_EQ(sum, 16384) << source << " to " << target << " at " << i;
                    // first is at least 0 and first + taps at most the source size, so every tap
                    // reads inside the source.
                    EXPECT_GE(axis.first[static_cast<size_t>(i)], 0);
                    EXPECT_LE(axis.first[static_cast<size_t>(i)] + axis.taps, source);
                }
            }
        }
    }
}

TEST(DecodeThreads, OneThreadUpToFullHdAtThirtyTheMachinesCoresAbove) {
    const struct {
        int width, height;
        double fps;
        int cores, threads;
    } cases[] = {
        {1920, 1080, 30.0, 2, 1}, {1920, 1088, 30.0, 4, 1}, {1280, 720, 27.5, 2, 1},
        {1920, 1080, 60.0, 2, 2}, {3840, 2160, 30.0, 4, 4}, {2560, 1440, 30.0, 16, 8},
        {1920, 1080, 0.0, 2, 2},  {0, 0, 30.0, 2, 2},       {3840, 2160, 30.0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeThreadsFor(c.width, c.height, c.fps, c.cores), c.threads)
            << c.width << "x" << c.height << " at " << c.fps << " on " << c.cores;
    }
}

}  // namespace
}  // namespace quorva
