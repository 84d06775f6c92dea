// Checks against the independent tools: our movie facts against ffprobe, and joined movies
// decoded by ffmpeg (no error, every frame there and in order). Skipped without the tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "container/drive_data_store.h"
#include "container/join_recordings.h"
#include "container/mp4_movie.h"
#include "container_fixtures.h"
#include "peer_movies.h"
#include "recordings/recording_name.h"

#ifdef QUORVA_HAVE_CARDWRITER
#include "cardwriter/card_writer.h"
#include "cardwriter/frame_stamp.h"
#include "cardwriter/movie_writer.h"
#endif

namespace quorva {
namespace {

namespace fs = std::filesystem;

#ifdef QUORVA_HAVE_CARDWRITER

// ffprobe's facts, the quoting and the rate fractions are the peer table's own.
using peers::Quote;
using peers::Rate;
std::map<std::string, std::string> Probe(const std::string& movie) {
    return peers::ProbeVideo(movie);
}

#ifdef QUORVA_CLI
// A number field of a flat JSON answer.
double JsonNumber(const std::string& json, const std::string& key) {
    // The quotes and colon are part of the search so that only the whole key matches. For
    // {"width":640,...} the text read starts the key's size plus 3 characters past the match, at
    // 640, and stod stops at the comma. A missing key gives a value far below any real one.
    const auto at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return -1e300;
    return std::stod(json.substr(at + key.size() + 3));
}
#endif

// Every field starts at -1, so if the command fails or the movie does not open, the comparisons
// with ffprobe's numbers fail.
struct Info {
    int width = -1, height = -1;
    int64_t frames = -1;
    double fps = -1;
};

// Our facts, through quorva-cli info when it is built, else through the library.
Info OurInfo(const std::string& movie) {
    Info info;
#ifdef QUORVA_CLI
    std::string out;
    if (!test::RunCommand(std::string(QUORVA_CLI) + " info " + Quote(movie), &out)) return info;
    info.width = static_cast<int>(JsonNumber(out, "width"));
    info.height = static_cast<int>(JsonNumber(out, "height"));
    info.frames = static_cast<int64_t>(JsonNumber(out, "frames"));
    info.fps = JsonNumber(out, "fps");
#else
    // Without the command line tool, the same facts come straight from the library.
    auto m = OpenMovie(movie);
    if (!m) return info;
    info.width = VideoSize(*m).width;
    info.height = VideoSize(*m).height;
    info.frames = FrameCount(*m);
    info.fps = FramesPerSecond(*m);
#endif
    return info;
}

void ExpectAgreesWithFfprobe(const std::string& movie) {
    const auto peer = Probe(movie);
    // An ASSERT in a void helper only returns from the helper. The at() calls below throw for a
    // field ffprobe did not print.
    ASSERT_FALSE(peer.empty()) << movie;
    const Info ours = OurInfo(movie);
    EXPECT_EQ(ours.width, std::stoi(peer.at("width"))) << movie;
    EXPECT_EQ(ours.height, std::stoi(peer.at("height"))) << movie;
    EXPECT_EQ(ours.frames, std::stoll(peer.at("nb_read_frames"))) << movie;
    // ffprobe gives the rate as a fraction such as 30000/1001, about 29.97, so it is compared as a
    // number within 0.01.
    EXPECT_NEAR(ours.fps, Rate(peer.at("avg_frame_rate")), 0.01) << movie;
}

bool HaveTools() {
    return test::HaveTool("ffprobe") && test::HaveTool("ffmpeg");
}

std::string WriteMovie(const std::string& path, int w, int h, cardwriter::FrameRate rate,
                       int frames, bool audio, cardwriter::MovieQuirks quirks = {}) {
    cardwriter::MovieRecipe desc;
    desc.width = w;
    desc.height = h;
    desc.rate = rate;
    desc.frames = frames;
    desc.audio = audio;
    desc.quirks = quirks;
    std::string error;
    // A failed write is recorded, but the path is still returned, and the caller's checks then
    // fail on that file.
    EXPECT_TRUE(cardwriter::WriteMovie(path, desc, &error)) << error;
    return path;
}

// ffmpeg's error lines while decoding the whole movie ("" when it decodes cleanly).
std::string DecodeErrors(const std::string& movie) {
    std::string out;
    // With -f null - every frame is decoded and discarded, and 2>&1 brings the error lines into
    // out. The command's status is ignored because only the text is compared.
    test::RunCommand("ffmpeg -nostdin -v error -i " + Quote(movie) + " -f null - 2>&1", &out);
    return out;
}

// The frame stamps of every decoded picture, in presentation order.
std::vector<cardwriter::FrameStamp> DecodedStamps(const std::string& movie, int w, int h) {
    std::vector<cardwriter::FrameStamp> stamps;
    // Gray raw video is one byte per pixel, so each picture is exactly w*h bytes on the pipe.
    // stderr goes to /dev/null so that no text mixes into the pixels, and -map 0:v:0 keeps only
    // the first video stream.
    FILE* p = popen(("ffmpeg -nostdin -v error -i " + Quote(movie) +
                     " -map 0:v:0 -f rawvideo -pix_fmt gray - 2>/dev/null")
                        .c_str(),
                    "r");
    if (!p) return stamps;
    std::vector<uint8_t> picture(static_cast<size_t>(w) * h);
    // A short read ends the loop, so a partial last picture is dropped. Rows are w bytes wide,
    // which is the stride passed.
    while (fread(picture.data(), 1, picture.size(), p) == picture.size()) {
        const auto s = cardwriter::ReadFrameStamp(picture.data(), w, h, w);
        // An unreadable stamp becomes {-1, -1} and keeps its place, so the comparison shows which
        // frame went wrong.
        stamps.push_back(s.value_or(cardwriter::FrameStamp{-1, -1}));
    }
    pclose(p);
    return stamps;
}

#endif

TEST(Peers, InfoAgreesWithFfprobe) {
#ifndef QUORVA_HAVE_CARDWRITER
    GTEST_SKIP() << "no card writer";
#else
    if (!HaveTools()) GTEST_SKIP() << "no ffprobe";
    test::TempDir dir;
    // The cases cover a whole rate, 30000/1001, 55/2 (27.5 fps), movies without sound and each
    // quirk flag on its own.
    struct Case {
        int w, h;
        cardwriter::FrameRate rate;
        int frames;
        bool audio;
        cardwriter::MovieQuirks quirks;
    } cases[] = {
        {640, 360, {30, 1}, 60, true, {}},
        {1280, 720, {30000, 1001}, 45, true, {}},
        {320, 180, {55, 2}, 40, false, {}},
        {352, 288, {15, 1}, 20, false, {true, false, false, -1}},  // wide box
        {640, 480, {25, 1}, 30, true, {false, true, false, -1}},   // split time-to-sample
        {480, 270, {24, 1}, 24, true, {false, false, true, -1}},   // movie box first
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = WriteMovie(dir / ("m" + std::to_string(n++) + ".MOV"), c.w, c.h,
                                            c.rate, c.frames, c.audio, c.quirks);
        ExpectAgreesWithFfprobe(path);
    }
#endif
}

TEST(Peers, JoinedCardRecordingsDecodeCompletelyAndInOrder) {
#ifndef QUORVA_HAVE_CARDWRITER
    GTEST_SKIP() << "no card writer";
#else
    if (!HaveTools()) GTEST_SKIP() << "no ffmpeg";
    test::TempDir card, out;
    cardwriter::QuietCodecLogs();
    cardwriter::CardRecipe desc;
    desc.root = card.path().string();
    desc.runs = 1;
    desc.perRun = 3;
    desc.seconds = 2.0;
    desc.extras = false;
    desc.sub = false;
    const cardwriter::CardResult written = cardwriter::WriteDemoCard(desc);
    ASSERT_TRUE(written.ok) << written.error;
    ASSERT_EQ(written.recordings.size(), 3u);

    std::vector<RecordingEntry> selected;
    int frames = 0, records = 0;
    std::vector<cardwriter::FrameStamp> expected;
    for (const auto& r : written.recordings) {
        RecordingEntry e;
        e.path = r.movie;
        e.movieSize = fs::file_size(r.movie);
        selected.push_back(e);
        for (int i = 0; i < r.frames; ++i)
            expected.push_back({0, i});
        frames += r.frames;
        // selected already holds the current entry, so the first recording adds only its own
        // records and each later one adds 2 more. With 20 records each, the total would be 20 + 22
        // + 22 = 64.
        records += r.records + (selected.size() > 1 ? 2 : 0);
    }
    JoinOptions options;
    options.syncToDisk = false;
    const JoinResult result = JoinRecordings(selected, out.path().string(), options);
    ASSERT_TRUE(result.ok()) << result.error;

    EXPECT_EQ(DecodeErrors(result.moviePath), "");
    const auto peer = Probe(result.moviePath);
    EXPECT_EQ(std::stoi(peer.at("nb_read_frames")), frames);
    ExpectAgreesWithFfprobe(result.moviePath);
    // Comparing the whole stamp list in order catches a dropped, repeated or reordered frame
    // anywhere.
    EXPECT_EQ(DecodedStamps(result.moviePath, desc.width, desc.height), expected);

    DriveDataStore data;
    // The joined drive data must load and hold the record total counted above.
    ASSERT_TRUE(data.Load(result.dataPath));
    EXPECT_EQ(data.RecordCount(), records);
#endif
}

TEST(Peers, JoinedMoviesWithCommonToolQuirksDecode) {
#ifndef QUORVA_HAVE_CARDWRITER
    GTEST_SKIP() << "no card writer";
#else
    if (!HaveTools()) GTEST_SKIP() << "no ffmpeg";
    struct Case {
        const char* what;
        cardwriter::MovieQuirks quirks;
    } cases[] = {
        {"wide box", {true, false, false, -1}},
        {"split time-to-sample", {false, true, false, -1}},
        {"movie box first", {false, false, true, -1}},
    };
    for (const auto& c : cases) {
        test::TempDir src, out;
        std::vector<RecordingEntry> selected;
        std::vector<cardwriter::FrameStamp> expected;
        // Three movies of 20, 25 and 30 frames with the same quirk give 75 frames to decode.
        for (int i = 0; i < 3; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "A___-240131-0830%02d-%06dM.MOV", i * 2, 10 + i);
            RecordingEntry e;
            e.path = WriteMovie(src / name, 320, 240, {30, 1}, 20 + 5 * i, true, c.quirks);
            selected.push_back(e);
            for (int f = 0; f < 20 + 5 * i; ++f)
                expected.push_back({0, f});
        }
        JoinOptions options;
        options.syncToDisk = false;
        const JoinResult result = JoinRecordings(selected, out.path().string(), options);
        ASSERT_TRUE(result.ok()) << c.what << ": " << result.error;
        EXPECT_EQ(DecodeErrors(result.moviePath), "") << c.what;
        EXPECT_EQ(DecodedStamps(result.moviePath, 320, 240), expected) << c.what;
        ExpectAgreesWithFfprobe(result.moviePath);
        EXPECT_EQ(result.dataPath, "") << c.what;  // no drive data beside these movies
    }
#endif
}

TEST(Peers, JoinedFfmpegMoviesWithBFramesDecodeInTimeOrder) {
#ifndef QUORVA_HAVE_CARDWRITER
    GTEST_SKIP() << "no card writer";
#else
    if (!HaveTools()) GTEST_SKIP() << "no ffmpeg";
    // ffmpeg's own MOV output: a "wide" box, B-frames (composition offsets), AAC sound.
    test::TempDir src, out;
    std::vector<RecordingEntry> selected;
    // Two movies of 2 and 3 seconds at 30 fps give 60 and 90 frames, the 150 checked below.
    for (int i = 0; i < 2; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "A___-240131-08300%d-00000%dM.MOV", i, i + 1);
        RecordingEntry e;
        e.path = src / name;
        // -bf 2 lets x264 use B-frames, -g 15 sets a key frame every 15 frames, and -t cuts the
        // output at 2 + i seconds.
        ASSERT_TRUE(test::RunCommand(
            "ffmpeg -nostdin -v error -f lavfi -i testsrc=size=320x240:rate=30 -f lavfi -i "
            "sine=frequency=440 -t " +
            std::to_string(2 + i) + " -c:v libx264 -bf 2 -g 15 -c:a aac -shortest " +
            Quote(e.path)));
        selected.push_back(e);
    }
    JoinOptions options;
    options.syncToDisk = false;
    const JoinResult result = JoinRecordings(selected, out.path().string(), options);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(DecodeErrors(result.moviePath), "");
    ExpectAgreesWithFfprobe(result.moviePath);
    EXPECT_EQ(OurInfo(result.moviePath).frames, 150);
    // Presentation times run on without a step back or a gap.
    std::string times;
    // nw=1:nk=1 drops the section wrappers and key names, leaving one pts_time per line. Blank
    // lines are skipped below.
    ASSERT_TRUE(
        test::RunCommand("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time "
                         "-of default=nw=1:nk=1 " +
                             Quote(result.moviePath),
                         &times));
    std::istringstream lines(times);
    std::vector<double> pts;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) pts.push_back(std::stod(line));
    ASSERT_EQ(pts.size(), 150u);
    // Each step must be one frame, 1/30 s, within 1 ms. A step back means frames out of time
    // order, and a longer step means a gap at the join.
    for (size_t i = 1; i < pts.size(); ++i)
        EXPECT_NEAR(pts[i] - pts[i - 1], 1.0 / 30, 1e-3) << i;
#endif
}

}  // namespace
}  // namespace quorva
