// quorva-cli export: options before or after the movies, the answer's keys, and the exit
// codes of wrong usage (2) and of a refusal with its reason (1).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

#include "export_fixture.h"

namespace quorva {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;
using testing::ShellQuoted;

// Merges stderr into the captured text so a failing case shows its message. The fixed TZ makes
// local times printed by the command independent of the machine.
std::string Cli(const std::string& args, int* status) {
    return RunCommand(std::string("TZ=Asia/Tokyo ") + QUORVA_CLI_PATH + " export " + args + " 2>&1",
                      status);
}

TEST(ExportCommand, AnswersThePathsFramesDurationAndHash) {
    testing::ExportFolder folder;
    // Two runs of two 2.5 s recordings each; recordings 0 and 1 belong to the first run, so
    // exporting them together stays within one group.
    const cardwriter::CardResult card = testing::WriteTestCard(folder / "card", 2, 2, 2.5);
    ASSERT_TRUE(card.ok) << card.error;
    const std::string clip = folder / "clip.mp4";
    int status = -1;
    // Options before and after the movies.
    const std::string out = Cli(
        "--from 1 --layout side --swap " + ShellQuoted(clip) + " " +
            ShellQuoted(card.recordings[0].movie) + " " + ShellQuoted(card.recordings[1].movie) +
            " --to 3.5 --overlay time,speed --speed-unit mph --caption " + ShellQuoted("Case 7") +
            " --crf 24 --preset ultrafast --no-sound --originals " + ShellQuoted(folder / "orig"),
        &status);
    ASSERT_EQ(status, 0) << out;
    const QJsonObject answer =
        QJsonDocument::fromJson(QByteArray::fromStdString(out.substr(out.find('{')))).object();
    EXPECT_EQ(answer.keys(),
              (QStringList{"duration_s", "frames", "originals", "path", "report", "sha256"}));
    EXPECT_EQ(answer["path"].toString().toStdString(), clip);
    // From 1 s to 3.5 s across two 2.5 s movies: 2.5 s at 30 frames a second gives 75 frames.
    EXPECT_EQ(answer["frames"].toInt(), 75);
    EXPECT_DOUBLE_EQ(answer["duration_s"].toDouble(), 2.5);
    // sha256sum prints the 64 hex digits first, then the file name, so the prefix is the hash.
    EXPECT_EQ(answer["sha256"].toString().toStdString(),
              RunCommand("sha256sum " + ShellQuoted(clip)).substr(0, 64));
    EXPECT_EQ(answer["report"].toString().toStdString(), clip + ".report.json");
    EXPECT_EQ(answer["originals"].toString().toStdString(), folder / "orig");
    // Only a video and a data stream remain: --no-sound removes the audio track.
    EXPECT_EQ(RunCommand("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 " +
                         ShellQuoted(clip)),
              "video\ndata\n")
        << "no sound, the chapters' track";
    const std::string report = RunCommand("cat " + ShellQuoted(clip + ".report.json"));
    for (const char* setting :
         {"\"layout\": \"side\"", "\"swap\": true", "\"overlay\": \"time,speed\"",
          "\"speed_unit\": \"mph\"", "\"caption\": \"Case 7\"", "\"crf\": 24",
          "\"preset\": \"ultrafast\"", "\"sound\": false"})
        EXPECT_NE(report.find(setting), std::string::npos) << setting;

    // Without --originals nothing is copied.
    const std::string second =
        Cli(ShellQuoted(folder / "b.mp4") + " " + ShellQuoted(card.recordings[0].movie) + " --to 1",
            &status);
    ASSERT_EQ(status, 0) << second;
    // Without the option the key is still written, as JSON null, in compact form with no space
    // after the colon.
    EXPECT_NE(second.find("\"originals\":null"), std::string::npos) << second;
}

TEST(ExportCommand, RefusesWrongUsageAndStretchesAcrossGroups) {
    testing::ExportFolder folder;
    const cardwriter::CardResult card = testing::WriteTestCard(folder / "card", 2, 1, 2.5);
    ASSERT_TRUE(card.ok) << card.error;
    const std::string movie = ShellQuoted(card.recordings[0].movie);
    const std::string clip = ShellQuoted(folder / "c.mp4");
    int status = -1;
    // Each case must exit with 2: no movie, an unknown layout, overlay item, preset, corner or
    // option, a CRF of 52, --from without a value, and a stretch ending before it starts.
    for (const std::string& bad :
         {clip, clip + " " + movie + " --layout round", clip + " " + movie + " --crf 52",
          clip + " " + movie + " --overlay time,altitude", clip + " " + movie + " --from",
          clip + " " + movie + " --from 3 --to 2", clip + " " + movie + " --preset quick",
          clip + " " + movie + " --corner middle", clip + " " + movie + " --frames 3"}) {
        const std::string out = Cli(bad, &status);
        EXPECT_EQ(status, 2) << bad << "\n" << out;
    }
    // With one recording per run, these two movies lie in different groups, so the command refuses
    // with exit 1 and names the reason.
    const std::string across =
        Cli(clip + " " + movie + " " + ShellQuoted(card.recordings[1].movie), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(across.find("two groups"), std::string::npos) << across;
    // Neither the usage errors nor the refusal leave a file behind; only the card folder remains.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"card"}));
}

}  // namespace
}  // namespace quorva
