// Public movies of every kind (broken ones among them): opening, seeking, playing and closing
// never crash or hang; a movie the engine cannot decode simply shows no picture.
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "corpus.h"
#include "player/snapshot_writer.h"
#include "player_fixture.h"

namespace quorva::testing {
namespace {

TEST(Corpus, EveryMovieOpensSeeksPlaysAndClosesSafely) {
    const std::filesystem::path corpus = QUORVA_CORPUS_DIR;
    QUORVA_REQUIRE_CORPUS(corpus);
    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    const int threads = ThreadCount();
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const int result = s.ops->Open(s, path);
        EXPECT_GE(result, 0);
        EXPECT_LE(result, 2);
        if (s.engine) {
            ++opened;
            WaitForPicture(s, 5000);
            const int64_t frames = s.ops->GetDuration(s);
            s.ops->Seek(s, frames / 2);
            WaitForPicture(s, 5000);
            s.ops->Seek(s, frames + 10);
            WaitForPicture(s, 5000);
            s.ops->Seek(s, 0);
            s.ops->Play(s);
            players.outputs[0].WaitForPresents(players.outputs[0].PresentCount() + 3, 300);
            s.ops->SetRate(s, 4);
            s.ops->SetRate(s, 1);
            if (FramePtr p = CurrentPicture(s)) {
                EXPECT_GT(p->width, 0);
                EXPECT_GE(p->pixels.size(), static_cast<size_t>(p->stride) * p->height);
            }
        }
        EXPECT_EQ(s.ops->Close(s), 1);
        EXPECT_EQ(ThreadCountAfterSettling(threads), threads);
    }
    EXPECT_GT(opened, 0);
}

// A movie whose sample description claims another picture size than its stream's own
// parameters (found by fuzzing: 16 x 160 in the box, 320 x 180 in the stream). The pictures
// are the stream's: the frame asked for is shown exactly, and its snapshot is that picture
// at the size it was decoded at.
TEST(Corpus, ABoxThatLiesAboutThePictureSizeShowsTheStreamsPictures) {
    TempFolder folder;
    const std::string movie = WriteStampedMovie(folder, "liar.MOV", 90, {30, 1}, 15);
    std::vector<char> bytes;
    {
        std::ifstream in(movie, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string avc1 = "avc1";
    const auto at = std::search(bytes.begin(), bytes.end(), avc1.begin(), avc1.end());
    ASSERT_NE(at, bytes.end());
    // The visual sample entry: its box starts 4 bytes before the type; width and height
    // follow 32 bytes into it.
    const size_t box = static_cast<size_t>(at - bytes.begin()) - 4;
    ASSERT_LT(box + 36, bytes.size());
    bytes[box + 32] = 0;
    bytes[box + 33] = 16;
    bytes[box + 34] = 0;
    bytes[box + 35] = static_cast<char>(160);
    std::ofstream(movie, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());

    TestPlayers players(1);
    PlayerSlot& s = players.slot(0);
    ASSERT_EQ(s.ops->Open(s, movie), 1);
    ASSERT_TRUE(WaitForPicture(s, 5000));
    ASSERT_EQ(s.ops->Seek(s, 20), 1);
    ASSERT_TRUE(WaitForPicture(s, 5000));
    const FramePtr picture = CurrentPicture(s);
    ASSERT_TRUE(picture);
    EXPECT_EQ(StampedFrame(*picture), 20);
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 180);
    const std::string snapshot = folder.File("liar.jpg");
    ASSERT_TRUE(WriteJpeg(*picture, snapshot));
    const QImage written(QString::fromStdString(snapshot));
    EXPECT_EQ(written.width(), 320);
    EXPECT_EQ(written.height(), 180);
    EXPECT_EQ(s.ops->Close(s), 1);
}

}  // namespace
}  // namespace quorva::testing
