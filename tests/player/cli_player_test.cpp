// quorva-cli frame, play and snapshot on recorder movies: their answers and files.
#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>

#include "player/core/snapshot_naming.h"
#include "player_fixture.h"

namespace quorva::testing {
namespace {

// status keeps -1 when the command could not be started; out gathers only standard output, because
// the command line sends standard error to /dev/null.
struct CliRun {
    int status = -1;
    std::string out;
};

// The arguments are joined with spaces and handed to the shell as they are. status is what pclose
// returns, so 0 means the command exited with 0.
CliRun RunCli(const std::string& args) {
    CliRun r;
    const std::string cmd = std::string(QUORVA_CLI_PATH) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer;
    // The loop ends when fread returns 0, at end of output or on an error, and appends only the n
    // bytes each read gives.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), p))
        r.out.append(buffer.data(), n);
    r.status = pclose(p);
    return r;
}

// Each test gets two stamped movies whose names differ only in M and S, a 320 x 180 main one and a
// 256 x 144 sub one. main_ keeps the M path for the commands.
class CliPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        main_ = WriteStampedMovie(folder, "AG__-240131-083015-000123M.MOV", 90, {30, 1}, 15, 0, 320,
                                  180);
        WriteStampedMovie(folder, "AG__-240131-083015-000123S.MOV", 82, {55, 2}, 11, 1, 256, 144);
    }
    TempFolder folder;
    std::string main_;
};

TEST_F(CliPlayer, FrameWritesThePictureAtNativeSize) {
    const std::string png = folder.File("f.png");
    const CliRun r = RunCli("frame " + main_ + " 47 " + png);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"position\":47,\"width\":320,\"height\":180}\n");
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_RGB32);
    // The frame number is read from the stamp in the written picture, so the test proves the right
    // frame was decoded, not merely that some picture was written.
    auto stamp = cardwriter::ReadFrameStamp(image.constBits(), image.width(), image.height(),
                                            image.bytesPerLine(), cardwriter::StampPixels::kBgra32);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->frame, 47);
    // A missing movie and a position that is not a number must each end with a nonzero status.
    EXPECT_NE(RunCli("frame " + folder.File("none.MOV") + " 1 " + png).status, 0);
    EXPECT_NE(RunCli("frame " + main_ + " x " + png).status, 0);
}

TEST_F(CliPlayer, ASnapshotThatCannotBeWrittenFailsTheCommand) {
    const std::string shots = folder.File("shots");
    std::filesystem::create_directory(shots);
    const std::string mainShot = SnapshotMainPath(shots, SnapshotBaseName(main_), 10);
    // The sub camera's file name is taken by a folder: its picture cannot be written.
    std::filesystem::create_directory(SnapshotSubPath(mainShot));
    // The main picture is still written and its path still reported, yet the sub camera's failure
    // must make the whole command fail.
    const CliRun r = RunCli("snapshot " + main_ + " 10 " + shots);
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(mainShot));
    EXPECT_NE(r.out.find(mainShot), std::string::npos) << r.out;
}

TEST_F(CliPlayer, SnapshotNamesBothCameras) {
    const std::string shots = folder.File("shots");
    std::filesystem::create_directory(shots);
    const CliRun r = RunCli("snapshot " + main_ + " 30 " + shots);
    ASSERT_EQ(r.status, 0);
    // Names come from the middle fields of the movie's name, then the camera letter, then the
    // frame zero-padded to six digits: frame 30 gives 000030.
    const std::string m = shots + "/240131-083015-M-000030.jpg";
    const std::string s = shots + "/240131-083015-S-000030.jpg";
    EXPECT_EQ(r.out, "{\"files\":[\"" + m + "\",\"" + s + "\"]}\n");
    EXPECT_EQ(QImage(QString::fromStdString(m)).size(), QSize(320, 180));
    EXPECT_EQ(QImage(QString::fromStdString(s)).size(), QSize(256, 144));
    // A snapshot folder that does not exist fails the command.
    EXPECT_NE(RunCli("snapshot " + main_ + " 30 " + folder.File("missing")).status, 0);
}

TEST_F(CliPlayer, PlayReportsThePresenter) {
    // At rate 4 the movie ends inside the 20 seconds, so "ended" must be true. The last command
    // gives --rate with no value and must fail.
    const CliRun r = RunCli("play --rate 4 --seconds 20 " + main_);
    ASSERT_EQ(r.status, 0);
    for (const char* key : {"\"presented\":", "\"late\":", "\"dropped\":", "\"sub_dropped\":",
                            "\"max_late_ms\":", "\"max_camera_offset_frames\":", "\"cpu_s\":"})
        EXPECT_NE(r.out.find(key), std::string::npos) << key;
    EXPECT_NE(r.out.find("\"ended\":true"), std::string::npos) << r.out;
    EXPECT_NE(RunCli("play --rate").status, 0);
}

}  // namespace
}  // namespace quorva::testing
