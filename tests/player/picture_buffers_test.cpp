// Picture buffers hold what the converter writes: for every picture size (any parity, the
// smallest ones included) and the pixel formats decoders give, conversion stays inside the
// frame the pool hands out, and turning a picture keeps every pixel.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "player/picture_converter.h"
#include "player/video_frame.h"

namespace quorva::testing {
namespace {

struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FrameHandle = std::unique_ptr<AVFrame, FrameDeleter>;

// A decoded-looking picture: planes from FFmpeg's own allocator, filled with a pattern.
FrameHandle MakePicture(int w, int h, AVPixelFormat format) {
    FrameHandle f(av_frame_alloc());
    f->width = w;
    f->height = h;
    f->format = format;
    if (av_frame_get_buffer(f.get(), 0) < 0) return nullptr;
    for (int p = 0; p < 4 && f->buf[p]; ++p)
        for (size_t i = 0; i < f->buf[p]->size; ++i)
            f->buf[p]->data[i] = static_cast<uint8_t>(i * 7 + p * 31);
    return f;
}

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 4096;

// Converts (at its own size, or resized to width x height) into a copy of the frame's buffer
// followed by guard bytes; true when the guard is untouched.
bool ConvertStaysInside(PictureConverter& converter, FramePool& pool, const AVFrame& picture,
                        int width = 0, int height = 0) {
    if (width <= 0) width = picture.width;
    if (height <= 0) height = picture.height;
    auto frame = pool.Acquire(width, height);
    std::vector<uint8_t> guarded(frame->pixels.size() + kGuardBytes, kGuard);
    if (!converter.ConvertInto(picture, guarded.data(), frame->stride, width, height)) return false;
    return std::all_of(guarded.begin() + static_cast<long>(frame->pixels.size()), guarded.end(),
                       [](uint8_t b) { return b == kGuard; });
}

TEST(PictureBuffers, EverySizeAndFormatStaysInsideItsFrame) {
    const AVPixelFormat formats[] = {
        AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P,    AV_PIX_FMT_YUV422P,     AV_PIX_FMT_YUV444P,
        AV_PIX_FMT_NV12,    AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_P010LE,
        AV_PIX_FMT_GRAY8,   AV_PIX_FMT_YUVJ422P,    AV_PIX_FMT_RGB24,       AV_PIX_FMT_YUYV422};
    std::vector<std::pair<int, int>> sizes;
    for (int w = 1; w <= 70; ++w)
        for (int h : {1, 2, 3, 16, 17})
            sizes.emplace_back(w, h);
    for (auto wh : {std::pair{126, 5}, {127, 7}, {426, 240}, {427, 241}, {1922, 1082}})
        sizes.push_back(wh);
    auto pool = FramePool::Create();
    for (AVPixelFormat format : formats) {
        PictureConverter converter;
        for (auto [w, h] : sizes) {
            FrameHandle picture = MakePicture(w, h, format);
            ASSERT_TRUE(picture);
            EXPECT_TRUE(ConvertStaysInside(converter, *pool, *picture))
                << av_get_pix_fmt_name(format) << " " << w << "x" << h;
            // Resized as the presenter converts for a smaller window (odd sizes included).
            const int w2 = std::max(1, w * 2 / 3), h2 = std::max(1, (h + 1) / 2);
            EXPECT_TRUE(ConvertStaysInside(converter, *pool, *picture, w2, h2))
                << av_get_pix_fmt_name(format) << " " << w << "x" << h << " to " << w2 << "x" << h2;
            // The pool's own frames, as the engine converts (a write past them shows under
            // valgrind and AddressSanitizer).
            auto frame = converter.Convert(*picture, *pool);
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->stride % kRowAlignment, 0);
            EXPECT_GE(frame->pixels.size(), static_cast<size_t>(frame->stride) * h);
        }
    }
}

TEST(PictureBuffers, LargestPicturesConvert) {
    auto pool = FramePool::Create();
    PictureConverter converter;
    for (auto [w, h] : {std::pair{4097, 2161}, {8192, 4320}}) {
        FrameHandle picture = MakePicture(w, h, AV_PIX_FMT_YUV420P);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(ConvertStaysInside(converter, *pool, *picture)) << w << "x" << h;
    }
    FrameHandle tooLarge = MakePicture(kMaxPictureSide + 2, 2, AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(tooLarge);
    EXPECT_FALSE(converter.Convert(*tooLarge, *pool));
}

TEST(PictureBuffers, TurningKeepsEveryPixel) {
    auto pool = FramePool::Create();
    auto picture = pool->Acquire(3, 2);
    // Pixel (x, y) holds x + 10 y in its blue byte.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            std::fill_n(picture->pixels.data() + y * picture->stride + x * 4, 4,
                        static_cast<uint8_t>(x + 10 * y));
    auto at = [](const VideoFrame& f, int x, int y) { return f.Row(y)[x * 4]; };
    auto quarter = TurnPicture(*picture, 90, *pool);
    ASSERT_TRUE(quarter);
    ASSERT_EQ(quarter->width, 2);
    ASSERT_EQ(quarter->height, 3);
    // Clockwise: the bottom-left corner comes to the top left.
    EXPECT_EQ(at(*quarter, 0, 0), 10);
    EXPECT_EQ(at(*quarter, 1, 0), 0);
    EXPECT_EQ(at(*quarter, 0, 2), 12);
    auto half = TurnPicture(*picture, 180, *pool);
    ASSERT_TRUE(half);
    EXPECT_EQ(at(*half, 0, 0), 12);
    EXPECT_EQ(at(*half, 2, 1), 0);
    auto three = TurnPicture(*picture, 270, *pool);
    ASSERT_TRUE(three);
    EXPECT_EQ(at(*three, 0, 0), 2);
    EXPECT_EQ(at(*three, 1, 2), 10);
    EXPECT_FALSE(TurnPicture(*picture, 45, *pool));
}

// The colours a picture asks for (full range, the HD matrix) hold for every picture, also at
// the odd widths a movie view often has: each conversion gives what the first one gave, and
// full range differs from limited range.
TEST(PictureBuffers, ColoursHoldForEveryPictureAtOddWidths) {
    auto pool = FramePool::Create();
    for (auto [w, h] : {std::pair{671, 380}, {461, 259}, {1, 1}, {640, 360}}) {
        FrameHandle picture = MakePicture(w, h, AV_PIX_FMT_YUV420P);
        ASSERT_TRUE(picture);
        picture->colorspace = AVCOL_SPC_BT709;
        auto pixelsOf = [&](PictureConverter& converter, AVColorRange range) {
            picture->color_range = range;
            auto frame = converter.Convert(*picture, *pool);
            std::vector<uint8_t> rows;
            for (int y = 0; frame && y < frame->height; ++y)
                rows.insert(rows.end(), frame->Row(y), frame->Row(y) + frame->width * 4);
            return rows;
        };
        PictureConverter fresh;
        const auto full = pixelsOf(fresh, AVCOL_RANGE_JPEG);
        PictureConverter limited;
        const auto narrow = pixelsOf(limited, AVCOL_RANGE_MPEG);
        EXPECT_NE(full, narrow) << w << "x" << h;
        PictureConverter converter;
        for (AVColorRange range : {AVCOL_RANGE_JPEG, AVCOL_RANGE_MPEG}) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(pixelsOf(converter, range), range == AVCOL_RANGE_JPEG ? full : narrow)
                    << w << "x" << h << " range " << range << " #" << i;
            }
        }
    }
}

// A 4:2:0 picture of odd height is converted in two parts (the library's fast conversion
// takes even heights only): every row but the last is what the fast conversion gives for the
// picture with its last row repeated below, and the last row is close to it.
TEST(PictureBuffers, OddHeightsConvertAsTheFastConversionDoes) {
    auto pool = FramePool::Create();
    for (auto [w, h] : {std::pair{671, 379}, {458, 259}, {17, 3}, {2, 5}}) {
        FrameHandle picture = MakePicture(w, h, AV_PIX_FMT_YUV420P);
        ASSERT_TRUE(picture);
        picture->colorspace = AVCOL_SPC_BT709;
        PictureConverter converter;
        auto ours = converter.Convert(*picture, *pool);
        ASSERT_TRUE(ours);
        // The same planes one row taller, the last luma row repeated.
        FrameHandle taller = MakePicture(w, h + 1, AV_PIX_FMT_YUV420P);
        ASSERT_TRUE(taller);
        for (int p = 0; p < 3; ++p) {
            const int rows = p == 0 ? h : (h + 1) / 2;
            const int bytes = p == 0 ? w : (w + 1) / 2;
            for (int y = 0; y < rows; ++y)
                std::copy_n(picture->data[p] + y * picture->linesize[p], bytes,
                            taller->data[p] + y * taller->linesize[p]);
        }
        std::copy_n(picture->data[0] + (h - 1) * picture->linesize[0], w,
                    taller->data[0] + h * taller->linesize[0]);
        SwsContext* fast = sws_getContext(w, h + 1, AV_PIX_FMT_YUV420P, w, h + 1, AV_PIX_FMT_BGRA,
                                          SWS_BILINEAR, nullptr, nullptr, nullptr);
        ASSERT_TRUE(fast);
        sws_setColorspaceDetails(fast, sws_getCoefficients(SWS_CS_ITU709), 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        auto theirs = pool->Acquire(w, h + 1);
        uint8_t* dst[4] = {theirs->pixels.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {theirs->stride, 0, 0, 0};
        ASSERT_EQ(sws_scale(fast, taller->data, taller->linesize, 0, h + 1, dst, dstStride), h + 1);
        sws_freeContext(fast);
        for (int y = 0; y + 1 < h; ++y)
            ASSERT_TRUE(std::equal(ours->Row(y), ours->Row(y) + w * 4, theirs->Row(y)))
                << w << "x" << h << " row " << y;
        double sum = 0;
        for (int x = 0; x < w * 4; ++x)
            sum += std::abs(ours->Row(h - 1)[x] - theirs->Row(h - 1)[x]);
        EXPECT_LT(sum / (w * 4), 8.0) << w << "x" << h << " last row";
    }
}

}  // namespace
}  // namespace quorva::testing
