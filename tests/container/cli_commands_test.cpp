// quorva-cli info, ada, csv and join: their answers and their failures.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "container_fixtures.h"
#include "recordings/recording_name.h"

namespace quorva {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

#ifdef QUORVA_CLI
struct Answer {
    bool ok = false;
    std::string out;
};
// Runs quorva-cli through the shell with args appended as they are, so callers wrap every path in
// single quotes themselves. Standard error is thrown away and only standard output is kept; ok is
// true only when RunCommand sees exit status 0.
Answer Cli(const std::string& args) {
    Answer a;
    a.ok = test::RunCommand(std::string(QUORVA_CLI) + " " + args + " 2>/dev/null", &a.out);
    return a;
}
// The order of redirections matters: "2>&1" first points standard error at the pipe, and only then
// ">/dev/null" sends standard output away, so the pipe carries standard error alone. Swapping them
// would capture standard output instead. The exit status is ignored.
std::string Errors(const std::string& args) {
    std::string err;
    test::RunCommand(std::string(QUORVA_CLI) + " " + args + " 2>&1 >/dev/null", &err);
    return err;
}
// A plain substring test, used on JSON and CSV text instead of parsing it, so expected fragments
// must match the tool's exact field order and number formatting.
bool Has(const std::string& json, const std::string& part) {
    return json.find(part) != std::string::npos;
}
// A run's exit code, standard output and standard error.
struct CliRun {
    // Stays -1 when the process did not exit normally, for example when a signal ends it.
    int status = -1;
    std::string out, err;
};
// Sends both streams into files in the test's folder, so the exit code, standard output and
// standard error can each be checked. Every call overwrites cli.out and cli.err.
CliRun RunCli(const std::string& args, const test::TempDir& dir) {
    CliRun r;
    const std::string out = dir / "cli.out", err = dir / "cli.err";
    const int raw = std::system(
        (std::string(QUORVA_CLI) + " " + args + " >'" + out + "' 2>'" + err + "'").c_str());
    // std::system returns a wait status, not the exit code; WEXITSTATUS is meaningful only when
    // WIFEXITED holds.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const Bytes o = test::ReadFile(out), e = test::ReadFile(err);
    r.out.assign(o.begin(), o.end());
    r.err.assign(e.begin(), e.end());
    return r;
}
#endif

class CliTest : public ::testing::Test {
  protected:
    // Skips every test when the build did not define QUORVA_CLI; the test bodies are compiled only
    // under the same macro.
    void SetUp() override {
#ifndef QUORVA_CLI
        GTEST_SKIP() << "quorva-cli is not built";
#endif
    }
    // Writes a one-track video movie with a recorder-style name whose number fills both the
    // seconds and the six-digit serial: number 1 gives "A___-240131-083001-000001M.MOV". With
    // timescale 30 and delta 1, each frame lasts 1/30 s. When records >= 0, a drive-data block
    // with that many records is also written at DriveDataPath(path); -1 writes none.
    std::string Recording(int number, uint32_t frames, int records) {
        char name[64];
        std::snprintf(name, sizeof name, "A___-240131-0830%02d-%06dM.MOV", number, number);
        const std::string path = dir_ / name;
        test::MovieRecipe desc;
        desc.tracks[0].frames = frames;
        desc.tracks[0].timescale = 30;
        desc.tracks[0].delta = 1;
        test::WriteFile(path, test::MakeMovie(desc));
        if (records >= 0)
            test::WriteFile(DriveDataPath(path), test::MakeBlock(test::MakeRecords(records)));
        return path;
    }
    test::TempDir dir_;
};

#ifdef QUORVA_CLI
// 90 frames at 30 per second give 3 s and a frame time of 1000/30 = 33.33 ms. Width and height
// come from the TrackRecipe defaults.
TEST_F(CliTest, InfoAnswersTheMovieFacts) {
    const Answer a = Cli("info '" + Recording(1, 90, -1) + "'");
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(Has(a.out, "\"width\":1920,\"height\":1080,\"frames\":90,\"fps\":30,")) << a.out;
    EXPECT_TRUE(Has(a.out, "\"duration_s\":3")) << a.out;
    EXPECT_TRUE(Has(a.out, "\"frame_ms\":33.33")) << a.out;
    EXPECT_FALSE(Cli("info '" + (dir_ / "missing.MOV") + "'").ok);
    EXPECT_FALSE(Cli("info").ok);
}

// Help exits 0 and lists each command indented by two spaces and followed by a space. A missing or
// unknown command, a command without its arguments, and a non-numeric frame number all exit 2. The
// last case exits 2 even though x.MOV does not exist.
TEST_F(CliTest, HelpUsageAndExitCodes) {
    const CliRun help = RunCli("--help", dir_);
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"info", "frame", "play", "snapshot", "join", "csv", "ada"})
        EXPECT_TRUE(Has(help.out, std::string("  ") + command + " ")) << command;
    EXPECT_TRUE(help.err.empty());
    const CliRun none = RunCli("", dir_);
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(Has(none.err, "usage: quorva-cli COMMAND"));
    EXPECT_EQ(RunCli("no-such-command", dir_).status, 2);
    // A command used wrongly shows its own usage.
    const CliRun wrong = RunCli("info", dir_);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(Has(wrong.err, "usage: quorva-cli info MOVIE")) << wrong.err;
    const CliRun commandHelp = RunCli("frame --help", dir_);
    EXPECT_EQ(commandHelp.status, 0);
    EXPECT_TRUE(Has(commandHelp.out, "usage: quorva-cli frame MOVIE N OUT.png"));
    EXPECT_EQ(RunCli("frame x.MOV notanumber out.png", dir_).status, 2);
}

// Each of three broken files must make every command that reads a movie exit 1, with the reason on
// standard error and nothing on standard output.
TEST_F(CliTest, ARefusedMovieSaysWhyAndExitsWithOne) {
    const Bytes good = test::MakeMovie(test::MovieRecipe{});
    test::MovieRecipe sound;
    sound.tracks = {test::TrackRecipe{.video = false,
                                      .width = 0,
                                      .height = 0,
                                      .frames = 40,
                                      .timescale = 48000,
                                      .delta = 1024,
                                      .sampleBytes = 6,
                                      .syncEvery = 0}};
    const std::string text(good.begin(), good.end());
    // rfind finds the last "udat" tag, and 4 bytes before it is that box's size field. MakeMovie
    // puts udat at the very end by default, so cutting the last 20 bytes leaves that box claiming
    // more bytes than remain.
    const std::string udatAt = std::to_string(text.rfind("udat") - 4);
    struct Case {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"sound.MOV", test::MakeMovie(sound), "no video track"},
        {"cut.MOV", Bytes(good.begin(), good.begin() + 300), "moov box missing"},
        {"past.MOV", Bytes(good.begin(), good.end() - 20),
         "box at offset " + udatAt + " runs past the end of the file"},
    };
    for (const auto& c : cases) {
        test::WriteFile(dir_ / c.name, c.bytes);
        // Declared as std::string so that the comparisons with "frame" and "snapshot" compare
        // text, not pointers.
        for (const std::string command : {"info", "frame", "play", "snapshot"}) {
            std::string args = command + " '" + (dir_ / c.name) + "'";
            if (command == "frame") args += " 0 '" + (dir_ / "f.png") + "'";
            if (command == "snapshot") args += " 0 '" + dir_.path().string() + "'";
            const CliRun r = RunCli(args, dir_);
            EXPECT_EQ(r.status, 1) << args;
            EXPECT_TRUE(Has(r.err, c.reason)) << args << ": " << r.err;
            EXPECT_TRUE(r.out.empty()) << args;
        }
    }
}

// TZ is set to UTC so the printed record times are checked in a fixed zone. Record 11 lies at 15 +
// 11/10 = 16 s, giving 08:30:16, and at 100 ms per record its position is 1100.
TEST_F(CliTest, AdaAnswersSamplesAndWithFramesTheIndex) {
    test::ScopedTz tz("UTC");
    const std::string movie = Recording(1, 30, 12);
    const std::string ada = DriveDataPath(movie);
    Answer a = Cli("ada '" + ada + "'");
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(Has(a.out,
                    "\"header\":{\"values\":[0.1,0.2,0.3,0.4],\"mode\":\"M\",\"version\":"
                    "\"010203\",\"a\":\"A\",\"b\":\"B\",\"timelapse\":\"N\"}"))
        << a.out;
    EXPECT_TRUE(Has(a.out, "\"period_ms\":100,\"records\":12,\"max_g\":1,\"trailer\":\"000123\""));
    EXPECT_TRUE(Has(a.out, "{\"index\":11,\"position\":1100,\"valid\":1,"));
    EXPECT_TRUE(Has(a.out, "\"time\":\"2024-01-31 08:30:16\""));
    EXPECT_TRUE(Has(a.out, "\"gps\":-1"));  // not linked before the index is built
    EXPECT_FALSE(Has(a.out, "frame_index"));

    // At 33.3667 ms a frame, frames 0–7 fall at about 0, 33, 67, 100, 133, 167, 200 and 233 ms.
    // Against samples every 100 ms these map to 0,0,0,1,1,1,2,2.
    a = Cli("ada --frames 8 --frame-ms 33.3667 '" + ada + "'");
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(Has(a.out, "\"frame_index\":[0,0,0,1,1,1,2,2]")) << a.out;
    EXPECT_TRUE(Has(a.out, "{\"index\":1,\"position\":2,\"valid\":1,"));
    EXPECT_TRUE(Has(a.out, "\"code_low\":1,\"gps\":6}"));  // G sample 11 shows GPS sample 6

    // --frames without --frame-ms must fail. So must a 300-byte file of 'x' bytes that is not a
    // drive-data block.
    EXPECT_FALSE(Cli("ada --frames 8 '" + ada + "'").ok);
    test::WriteFile(dir_ / "plain.ADA", test::Bytes(300, 'x'));
    EXPECT_FALSE(Cli("ada '" + (dir_ / "plain.ADA") + "'").ok);
}

// The joined movie takes the first input's file name inside the output folder, and its drive data
// goes to the matching DriveDataPath.
TEST_F(CliTest, JoinAnswersItsFilesOrFailsWithAMessage) {
    test::TempDir out;
    const std::string a = Recording(1, 30, 5), b = Recording(2, 30, 5);
    Answer r = Cli("join '" + out.path().string() + "' '" + a + "' '" + b + "'");
    ASSERT_TRUE(r.ok);
    const std::string movie = out / fs::path(a).filename().string();
    EXPECT_TRUE(
        Has(r.out, "\"movie\":\"" + movie + "\",\"data\":\"" + DriveDataPath(movie) + "\""));
    // It exists now; only --replace writes it again.
    EXPECT_FALSE(Cli("join '" + out.path().string() + "' '" + a + "'").ok);
    EXPECT_TRUE(Cli("join --replace '" + out.path().string() + "' '" + a + "'").ok);

    test::TempDir out2;
    // A part without drive data still joins, and the answer then reports data as null.
    const std::string noData = Recording(3, 30, -1);
    r = Cli("join '" + out2.path().string() + "' '" + a + "' '" + noData + "'");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(Has(r.out, "\"data\":null"));

    // A missing input must print the exact localized join-failure message on standard error and
    // end with a failing exit status.
    const std::string err =
        Errors("join '" + out2.path().string() + "' '" + (dir_ / "gone.MOV") + "'");
    EXPECT_TRUE(Has(err, "動画の連結に失敗しました。")) << err;
    EXPECT_FALSE(Cli("join '" + out2.path().string() + "' '" + (dir_ / "gone.MOV") + "'").ok);
}

// The CSV is named after the first recording's date and time, with one row per movie. Recording 2
// has no drive data, so its fields show as dashes. Rows end in CRLF. 30 frames at 30 per second
// show as 00:00:01.
TEST_F(CliTest, CsvWritesTheListOfTheSource) {
    test::ScopedTz tz("UTC");
    Recording(1, 30, 3);
    Recording(2, 30, -1);
    test::TempDir out;
    const Answer a = Cli("csv '" + dir_.path().string() + "' '" + out.path().string() + "'");
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(Has(a.out, "\"path\":\"" + (out / "Dv_20240131_083001.csv") + "\",\"rows\":2"))
        << a.out;
    const auto bytes = test::ReadFile(out / "Dv_20240131_083001.csv");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_TRUE(Has(
        text,
        "A___-240131-083001-000001M.MOV,2024/01/31,08:30:01,00:00:01,常時,FHD,30.0fps,0MB\r\n"));
    EXPECT_TRUE(Has(text, "A___-240131-083002-000002M.MOV,-,-,-,-,-,fps,0MB\r\n"));
    // The output folder, which holds only the CSV, is given as the source, so the tool reports
    // that there are no movie files.
    const std::string err =
        Errors("csv '" + out.path().string() + "' '" + out.path().string() + "'");
    EXPECT_TRUE(Has(err, "動画ファイルがありません。")) << err;
}
#endif

}  // namespace
}  // namespace quorva
