// Pictures shrunk while the decoder writes them must be the very bytes the presenter's shrink
// of the whole decoded picture gives, for every movie the table and the corpus hold (B-frames,
// long key-frame distances, odd sizes, a turned picture, damaged files whose errors the
// decoder conceals, seeks in the middle), and the pictures shown from them must be the same.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "corpus.h"
#include "peer_movies.h"
#include "player/core/plane_shrink.h"
#include "player/ffmpeg_movie.h"
#include "player/picture_render.h"
#include "player_fixture.h"

namespace quorva::testing {
namespace {

// Two thirds of the picture, as a movie view smaller than the movie takes it.
PlayerSize TwoThirds(PlayerSize decoded) {
    return {std::max(1, decoded.width * 2 / 3), std::max(1, decoded.height * 2 / 3)};
}

// Whether the shrunk planes are those of the whole picture shrunk afterwards.
bool SameAsWholeShrink(const AVFrame& picture, const AVFrame& shrunk) {
    AvFramePtr whole(av_frame_alloc());
    whole->format = AV_PIX_FMT_YUV420P;
    whole->width = shrunk.width;
    whole->height = shrunk.height;
    if (av_frame_get_buffer(whole.get(), 64) < 0) return false;
    Shrinker420 shrinker;
    if (!shrinker.Shrink(picture.data, picture.linesize, picture.width, picture.height, whole->data,
                         whole->linesize, shrunk.width, shrunk.height))
        return false;
    for (int p = 0; p < 3; ++p) {
        const int tw = p == 0 ? shrunk.width : (shrunk.width + 1) / 2;
        const int th = p == 0 ? shrunk.height : (shrunk.height + 1) / 2;
        for (int y = 0; y < th; ++y) {
            if (!std::equal(shrunk.data[p] + y * shrunk.linesize[p],
                            shrunk.data[p] + y * shrunk.linesize[p] + tw,
                            whole->data[p] + y * whole->linesize[p]))
                return false;
        }
    }
    return true;
}

bool SamePixels(const VideoFrame& a, const VideoFrame& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y) {
        if (!std::equal(a.Row(y), a.Row(y) + a.width * 4, b.Row(y))) return false;
    }
    return true;
}

struct Decoded {
    int frames = 0;
    int shrunk = 0;
    bool bands = false;  // the decoder handed over its rows
};

// Decodes the movie from the start, seeking back at the positions listed (bands off while
// decoding up to the frame, as the engine seeks); every shrunk picture is checked.
Decoded DecodeAll(const std::string& path, std::set<int64_t> seekAt = {}) {
    Decoded out;
    FfmpegMovie movie;
    movie.SetShownSize(TwoThirds);
    std::string error;
    if (!movie.Open(path, 0, false, &error)) return out;
    out.bands = movie.ShrinksBands();
    auto pool = FramePool::Create();
    PictureConverter withPlanes, whole;
    int64_t position = 0;
    bool key = false;
    while (movie.NextFrame(&position, &key) == FfmpegMovie::ReadResult::kFrame &&
           out.frames < 400) {
        auto picture = movie.TakeCurrent();
        if (!picture) continue;
        ++out.frames;
        if (picture->shrunk) {
            ++out.shrunk;
            const AVFrame& planes = *picture->shrunk->frame;
            EXPECT_TRUE(SameAsWholeShrink(*picture->frame, planes))
                << path << " frame " << position;
            // Shown from the planes or from the whole picture: the same pixels.
            const PlayerSize shown =
                DecodedSizeFor(PlayerSize{planes.width, planes.height}, picture->rotation);
            FramePtr a = RenderPicture(*picture, shown, withPlanes, *pool);
            DecodedPicture plain;
            plain.frame.reset(av_frame_clone(picture->frame.get()));
            plain.rotation = picture->rotation;
            FramePtr b = RenderPicture(plain, shown, whole, *pool);
            EXPECT_TRUE(a && b && SamePixels(*a, *b)) << path << " frame " << position;
        }
        if (seekAt.erase(position) > 0) {
            const int64_t back = position / 2;
            movie.SeekToKeyFrameBefore(back);
            movie.SetBandShrink(false);
            int64_t p = -1;
            while (p < back && movie.NextFrame(&p, &key) == FfmpegMovie::ReadResult::kFrame) {
            }
            movie.SetBandShrink(true);
        }
    }
    return out;
}

TEST(BandShrink, ShrunkPicturesAreTheWholeShrinkOfEveryMovieInTheTable) {
    std::string error;
    ASSERT_TRUE(peers::EnsurePeerMovies(&error)) << error;
    // H.264 pictures up to full HD at 30 are decoded on one thread: their rows come in bands.
    const std::set<std::string> banded = {"h264_bframes.mp4", "h264_gop300.mp4",
                                          "size_426x240.mp4", "size_1922x1082.mp4",
                                          "rotation_90.mp4",  "moov_at_end.mp4"};
    std::set<std::string> seen;
    for (const peers::PeerMovie& m : peers::PeerMovieTable()) {
        SCOPED_TRACE(m.name);
        const Decoded d = DecodeAll(peers::PeerMoviePath(m.name), {12, 40});
        EXPECT_GT(d.frames, 0);
        if (banded.count(m.name)) {
            seen.insert(m.name);
            EXPECT_TRUE(d.bands);
            EXPECT_GE(d.shrunk * 10, d.frames * 8) << d.shrunk << " of " << d.frames;
        }
        if (m.name.rfind("hevc", 0) == 0 || m.name == "mjpeg.mov") {
            EXPECT_FALSE(d.bands);
        }
    }
    EXPECT_EQ(seen, banded);
}

TEST(BandShrink, RecorderMoviesWithoutDeblockingAreShrunkExactlyToo) {
    TempFolder folder;
    // The recorder writer's pictures: no deblocking filter, a key frame every 15.
    const std::string path =
        WriteStampedMovie(folder, "M.MOV", 45, {30, 1}, 15, 0, 640, 360, false);
    const Decoded d = DecodeAll(path, {20});
    EXPECT_TRUE(d.bands);
    EXPECT_GE(d.shrunk, d.frames - 2);
}

TEST(BandShrink, DamagedMoviesOfTheCorpusNeverGiveOtherPlanes) {
    const std::filesystem::path corpus = QUORVA_CORPUS_DIR;
    QUORVA_REQUIRE_CORPUS(corpus);
    int movies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        const Decoded d = DecodeAll(entry.path().string());
        movies += d.frames > 0;
    }
    EXPECT_GT(movies, 0);
}

}  // namespace
}  // namespace quorva::testing
