// The export's parts without pictures: the words of the settings, the caption's cleaning,
// the layouts' geometry, the sound's cut at the marks and boundaries, the camera clock and
// its UTC offset, the room check, and the originals folder that sha256sum -c accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "export/audio_cut.h"
#include "export/export_layout.h"
#include "export/export_settings.h"
#include "export/export_space.h"
#include "export/overlay_data.h"
#include "export/source_files.h"
#include "export_fixture.h"
#include "platform/exclusive_file.h"

namespace quorva {
namespace {

namespace fs = std::filesystem;

// Tests the picture-free export pieces through their public functions, each test building its own
// inputs. Settings words are round-tripped through their word and from-word pairs, and the
// settings file is a std::map that the writer's callback fills and a reader lambda queries. Layout
// geometry, audio cutting, the camera clock and the space check are each held to worked numbers.
// The clock test changes TZ for the whole process and restores it before its last check. The
// originals test writes real files into an ExportFolder and uses sha256sum as the reference.
TEST(ExportSettingsWords, ReadBackWhatTheyWriteAndRefuseTheRest) {
    for (ExportLayout l : {ExportLayout::kPictureInPicture, ExportLayout::kSideBySide,
                           ExportLayout::kMainOnly, ExportLayout::kSubOnly})
        EXPECT_EQ(LayoutFromWord(LayoutWord(l)), l);
    for (InsetCorner c : {InsetCorner::kTopLeft, InsetCorner::kTopRight, InsetCorner::kBottomLeft,
                          InsetCorner::kBottomRight})
        EXPECT_EQ(CornerFromWord(CornerWord(c)), c);
    EXPECT_EQ(SpeedUnitFromWord("mph"), SpeedUnit::kMph);
    EXPECT_FALSE(LayoutFromWord("PIP"));
    EXPECT_FALSE(CornerFromWord(""));

    // Default OverlayItems shows all four items, and the words always come out in the fixed order
    // time, speed, g, position.
    EXPECT_EQ(OverlayWords(OverlayItems{}), "time,speed,g,position");
    const std::optional<OverlayItems> some = OverlayFromWords("speed,time");
    ASSERT_TRUE(some);
    // The words are given out of order, yet the result sets the first two fields, so input order
    // does not matter.
    EXPECT_EQ(*some, (OverlayItems{true, true, false, false}));
    // "none" reads as every item off and writes back as "none", not as an empty string.
    EXPECT_EQ(OverlayWords(*OverlayFromWords("none")), "none");
    // Each of these is refused as a whole: empty input, an empty member from a stray comma, an
    // unknown word, and the wrong case.
    for (const char* bad : {"", "time,", ",g", "speed,altitude", "None"})
        EXPECT_FALSE(OverlayFromWords(bad)) << bad;
    EXPECT_TRUE(IsPreset("veryfast"));
    EXPECT_FALSE(IsPreset("placebo2"));
}

TEST(ExportSettingsWords, TheSettingsFileKeepsTheChoicesAndItsNonsenseIsIgnored) {
    // std::less<> makes the map transparent, so find can take the string_view key without building
    // a std::string.
    std::map<std::string, std::string, std::less<>> file;
    ExportSettings chosen;
    chosen.layout = ExportLayout::kSideBySide;
    chosen.corner = InsetCorner::kBottomLeft;
    chosen.swap = true;
    chosen.overlay = OverlayItems{true, false, true, false};
    chosen.caption = "事故 2024";
    chosen.speedUnit = SpeedUnit::kMph;
    chosen.crf = 23;
    chosen.preset = "faster";
    chosen.sound = false;
    WriteExportSettings(chosen, [&](std::string_view k, std::string_view v) {
        file[std::string(k)] = std::string(v);
    });
    // A missing key reads as an empty string, which is how the reader sees an absent setting.
    const auto read = [&](std::string_view k) {
        const auto it = file.find(k);
        return it == file.end() ? std::string() : it->second;
    };
    // The whole struct is compared, so every field, including the non-ASCII caption, must survive
    // the trip through words.
    EXPECT_EQ(ReadExportSettings(read), chosen);
    // Values the viewer never writes leave the defaults.
    file = {{"LAYOUT", "round"},
            {"CRF", "99"},
            {"PRESET", "x"},
            {"SWAP", "yes"},
            {"OVERLAY", "time,,g"},
            {"CAPTION", std::string("a\x01"
                                    "b")},
            {"CORNER", "-1"}};
    // Each bad value falls back to its own default. Only the caption is kept, and it is cleaned:
    // the control byte between a and b becomes a space.
    const ExportSettings fallback = ReadExportSettings(read);
    ExportSettings expected;
    expected.caption = "a b";
    EXPECT_EQ(fallback, expected);
}

TEST(ExportSettingsWords, CaptionsAreOneCleanBoundedLine) {
    // The newline and the tab each become a space, which leaves two spaces between 42 and north
    // because runs are not merged. The ends are trimmed, so the trailing DEL and space vanish.
    EXPECT_EQ(CleanCaption("  Case 42\n\tnorth\x7f "), "Case 42  north");
    // Bytes that are not valid UTF-8 are dropped, not replaced.
    EXPECT_EQ(CleanCaption("\xff\xfe"
                           "ok"),
              "ok");                                                                  // not UTF-8
    EXPECT_EQ(CleanCaption("\xe4\xba\x8b\xe6\x95\x85"), "\xe4\xba\x8b\xe6\x95\x85");  // 事故
    // U+0085 takes two bytes in UTF-8 and is still treated as a control, becoming a space like the
    // ASCII ones.
    EXPECT_EQ(CleanCaption("a\xc2\x85"
                           "b"),
              "a b");  // C1 control
    const std::string longText(500, 'x');
    // A 500-character line is cut to exactly kMaxCaptionLength.
    EXPECT_EQ(CleanCaption(longText).size(), kMaxCaptionLength);
}

TEST(ExportLayoutGeometry, PlacesTheCamerasForEachLayout) {
    ExportSettings s;
    // Picture in picture: the main camera full, the sub an inset of a quarter of the width.
    s.corner = InsetCorner::kBottomRight;
    // The main camera is 1920x1080 and the sub 1280x720. The canvas takes the main camera's size,
    // and the inset is 1920/4 = 480 by 270, placed 30 in from the right and bottom edges: x 1410,
    // y 780.
    auto g = PlanClipGeometry(s, 1920, 1080, 1280, 720);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 1920);
    EXPECT_EQ(g->height, 1080);
    EXPECT_EQ(*g->main, (ClipRect{0, 0, 1920, 1080}));
    EXPECT_EQ(*g->sub, (ClipRect{1920 - 480 - 30, 1080 - 270 - 30, 480, 270}));
    EXPECT_TRUE(g->subOnTop);
    // Swapped, top left: the sub camera full, the main camera the inset.
    s.swap = true;
    s.corner = InsetCorner::kTopLeft;
    // Swapped, the canvas takes the sub camera's 1280 width, and the main camera becomes a 320x180
    // inset 20 in from the top left.
    g = PlanClipGeometry(s, 1920, 1080, 1280, 720);
    EXPECT_EQ(g->width, 1280);
    EXPECT_EQ(*g->main, (ClipRect{20, 20, 320, 180}));
    // The main camera is now the inset, so the sub camera is drawn beneath it.
    EXPECT_FALSE(g->subOnTop);
    // Side by side: each in its half, never enlarged, odd sizes made even.
    s = ExportSettings{};
    s.layout = ExportLayout::kSideBySide;
    // The main camera shrinks into its 960x540 half. The 641x361 sub already fits its half, so it
    // is not enlarged but trimmed to even sizes (width 640) at an even position in the right half.
    g = PlanClipGeometry(s, 1920, 1080, 641, 361);
    EXPECT_EQ(g->width, 1920);
    EXPECT_EQ(*g->main, (ClipRect{0, 0, 960, 540}));
    EXPECT_EQ(g->sub->width, 640);
    EXPECT_EQ(g->sub->x % 2, 0);
    EXPECT_EQ(g->sub->y % 2, 0);
    EXPECT_GE(g->sub->x, 960);
    // The sub camera does not fill its half, so a background must cover the rest.
    EXPECT_TRUE(g->background);
    // One camera alone at its own size.
    s.layout = ExportLayout::kSubOnly;
    // The canvas takes the sub camera's own size, and no main rectangle is planned.
    g = PlanClipGeometry(s, 1920, 1080, 1280, 720);
    EXPECT_EQ(g->width, 1280);
    EXPECT_FALSE(g->main);
    s.layout = ExportLayout::kMainOnly;
    // A main camera one pixel wide gives no plan at all.
    EXPECT_FALSE(PlanClipGeometry(s, 1, 1080, 0, 0));
}

// Each sample's value is its index plus start, so an output value shows which input sample landed
// there. start + frames must stay below 32768 for int16_t.
std::vector<int16_t> Ramp(int frames, int start) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = static_cast<int16_t>(start + i);
    return s;
}

TEST(AudioCutter, CutsAtTheMarksAndFillsEachPartToItsLength) {
    // At 1000 Hz mono, sample indices equal milliseconds, so clip times can be read directly off
    // out[].
    AudioCutter cut(1000, 1);  // one sample per ms
    // First part: its recording's 100..300 ms fill the clip's 0..200 ms.
    cut.BeginSegment(100.0, 300.0, 0.0, 200.0);
    const auto a = Ramp(150, 0);
    // The arguments are samples, frame count, channels, rate, and the time of the first sample in
    // ms.
    cut.Feed(a.data(), 150, 1, 1000, 0.0);  // 0..150 ms: 100..150 kept
    EXPECT_FALSE(cut.SegmentFull());
    const auto b = Ramp(200, 150);
    cut.Feed(b.data(), 200, 1, 1000, 150.0);  // 150..350 ms: up to 300 kept
    // Samples 100..299 are kept, which are the part's 200 samples, so the part is full even though
    // the block runs to 350 ms.
    EXPECT_TRUE(cut.SegmentFull());
    // Second part: its sound is short and starts late: silence around it.
    cut.BeginSegment(0.0, 100.0, 200.0, 300.0);
    const auto c = Ramp(50, 1000);
    cut.Feed(c.data(), 50, 1, 1000, 20.0);
    const auto other = Ramp(10, 0);
    cut.Feed(other.data(), 10, 2, 1000, 70.0);  // another channel count: not used
    // EndSegment pads the unfed end of the part with silence, bringing the total to 300.
    cut.EndSegment();
    ASSERT_EQ(cut.Produced(), 300);
    std::vector<int16_t> out(300);
    ASSERT_EQ(cut.Take(out.data(), 300), 300u);
    // out[0] holds the sample at recording 100 ms and out[199] the one at 299 ms. out[200..219]
    // and out[270..] are silence, and out[220..269] carry 1000..1049.
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[199], 299);
    EXPECT_EQ(out[200], 0);
    EXPECT_EQ(out[220], 1000);
    EXPECT_EQ(out[269], 1049);
    EXPECT_EQ(out[270], 0);
    // Take drained everything produced, so nothing remains ready.
    EXPECT_EQ(cut.Ready(), 0u);
}

TEST(AudioCutter, PartsAddUpToTheClipWithoutDrift) {
    AudioCutter cut(48000, 2);
    double at = 0.0;
    for (int k = 0; k < 50; ++k) {
        // 91 frames at 30 per second make about 3033.3 ms, a length that floating point does not
        // hold exactly.
        const double length = 1000.0 / 30.0 * 91;  // 91 frames at 30 per part
        cut.BeginSegment(0.0, length, at, at + length);
        at += length;
    }
    cut.EndSegment();
    // Over 50 parts, per-part rounding must not add up: the total must equal SampleAt of the final
    // clip end.
    EXPECT_EQ(cut.Produced(), SampleAt(at, 48000));
}

TEST(CameraClock, GivesTheLocalTimeItsOffsetAndTheInstant) {
    // TZ is process-wide, so its old value is saved here and restored before the last check.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    // The start is 2024-05-18 09:12:30.000 local time.
    const SystemTime start{2024, 5, 0, 18, 9, 12, 30, 0};
    // Frame 45 at 1000/30 ms lies 1500 ms after the start, giving 09:12:31.500 local time. Tokyo
    // is +09:00, so UTC is 00:12:31.500.
    const std::optional<ClockMoment> m = CameraClockAt(start, 45, 1000.0f / 30.0f, false);
    ASSERT_TRUE(m);
    EXPECT_EQ(LocalClockText(m->local), "2024-05-18 09:12:31.500");
    EXPECT_EQ(UtcOffsetText(m->offsetSeconds), "+09:00");
    EXPECT_EQ(IsoUtcText(m->utcMs), "2024-05-18T00:12:31.500Z");
    // Passing true gives six fractional digits instead of three.
    EXPECT_EQ(IsoUtcText(m->utcMs, true), "2024-05-18T00:12:31.500000Z");
    // A time-lapse frame stands for 15 frames' time.
    EXPECT_EQ(LocalClockText(CameraClockAt(start, 2, 1000.0f / 15.0f, true)->local),
              "2024-05-18 09:12:32.000");
    // This zone has a half-hour offset, and in January it is on standard time.
    setenv("TZ", "America/St_Johns", 1);
    tzset();
    EXPECT_EQ(
        UtcOffsetText(
            CameraClockAt(SystemTime{2024, 1, 0, 10, 8, 0, 0, 0}, 0, 33.3f, false)->offsetSeconds),
        "-03:30");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // An all-zero SystemTime gives no clock moment, whatever the zone.
    EXPECT_FALSE(CameraClockAt(SystemTime{}, 0, 33.3f, false));
}

TEST(ExportSpace, RefusesWhenTheDiskIsTooSmallForTheEstimate) {
    // free(bytes) builds a free-space function that reports the same size for any path.
    const auto free = [](uint64_t bytes) { return [bytes](const std::string&) { return bytes; }; };
    // Both parts go to one folder, so they need 100 + 50 = 150 MiB together. 1 GiB is enough and
    // 120 MiB is not, and the reason quotes the free space in MiB.
    EXPECT_FALSE(SpaceProblem("/clips", 100 << 20, "/clips", 50 << 20, free(1ull << 30)));
    const std::optional<ExportProblem> p =
        SpaceProblem("/clips", 100 << 20, "/clips", 50 << 20, free(120 << 20));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, ExportRefusal::kNoSpace);
    EXPECT_NE(p->reason.find("120 MiB free"), std::string::npos) << p->reason;
    // Apart, each folder needs only its own part.
    EXPECT_FALSE(SpaceProblem("/clips", 100 << 20, "/other", 10 << 20, free(110 << 20)));
    // The estimate grows with the quality asked for.
    ExportPlan plan;
    plan.durationMs = 60000.0;
    plan.frames.resize(1800);
    ClipGeometry g;
    g.width = 1920;
    g.height = 1080;
    ExportSettings fine;
    fine.crf = 14;
    // CRF 14 must estimate more than half again as many bytes as the default settings.
    EXPECT_GT(EstimateClipBytes(plan, g, fine),
              EstimateClipBytes(plan, g, ExportSettings{}) * 3 / 2);
}

TEST(Originals, AreCopiedByteForByteWithASumsFileThatSha256sumAccepts) {
    testing::ExportFolder folder;
    std::vector<SourceFile> files;
    // One name mixes a backslash and a newline, which the sums file must write in a form sha256sum
    // -c still reads back.
    const std::vector<std::string> names = {"A__S-240518-091230-000101M.MOV", "odd \\name\n.ADA",
                                            "plain.MOV"};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string path = folder / ("src" + std::to_string(i));
        // The sources are 100000, 200000 and 300000 bytes of 'a', 'b' and 'c', 600000 bytes in
        // all.
        std::ofstream(path, std::ios::binary) << std::string(100000 * (i + 1), char('a' + i));
        // The times differ only in the last nanosecond, so only a copy that keeps nanoseconds
        // passes the later comparison.
        platform::SetModificationTime(path, 1700000000123456789LL + static_cast<int64_t>(i));
        SourceFile f;
        f.path = path;
        f.name = names[i];
        f.size = fs::file_size(path);
        files.push_back(f);
    }
    const std::string copies = folder / "copies";
    fs::create_directory(copies);
    std::atomic<bool> cancel{false};
    ExportProblem problem;
    uint64_t reported = 0;
    ASSERT_TRUE(HashAndCopySources(
        files, copies, cancel, [&](uint64_t done, uint64_t) { reported = done; }, problem))
        << problem.reason;
    // The last progress report carries all 600000 bytes.
    EXPECT_EQ(reported, 600000u);
    int status = -1;
    // sha256sum -c runs inside the copies folder and reads the sums file there. Status 0 means
    // every listed file matched its digest.
    const std::string out = testing::RunCommand(
        "cd " + testing::ShellQuoted(copies) + " && sha256sum -c " + kSumsFileName + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    for (const SourceFile& f : files) {
        const std::string copy = copies + "/" + f.name;
        // HashAndCopySources fills each source's sha256 and modifiedNs in place, which is why
        // files is read again here.
        EXPECT_EQ(f.sha256,
                  testing::RunCommand("sha256sum " + testing::ShellQuoted(f.path)).substr(0, 64));
        int64_t a = 0, b = 0;
        ASSERT_TRUE(platform::ModificationTime(f.path, a));
        ASSERT_TRUE(platform::ModificationTime(copy, b));
        EXPECT_EQ(a, b) << "the modification time is kept";
        EXPECT_EQ(f.modifiedNs, a);
    }

    // A second copy into the same folder never replaces a file; cancelled, it stops.
    EXPECT_FALSE(HashAndCopySources(files, copies, cancel, {}, problem));
    // Every name already exists in copies, so the call is refused as unable to write.
    EXPECT_EQ(problem.kind, ExportRefusal::kCannotWrite);
    cancel.store(true);
    // The destination is empty, yet the refusal is a cancellation.
    EXPECT_FALSE(HashAndCopySources(files, "", cancel, {}, problem));
    EXPECT_EQ(problem.kind, ExportRefusal::kCancelled);
}

}  // namespace
}  // namespace quorva
