/*
 * Produces the content of the export report from an ExportPlan. This covers one chapter per
 * segment, the first and last output frames as moments with the camera clock, the list of ways the
 * clip differs from the originals, and the JSON and plain-text renderings of an ExportReport. It
 * also derives the report paths, the originals folder and the metadata tags from the clip's path.
 * MomentOf maps an output frame through its segment to its recording. Both renderings read the
 * same ExportReport fields, so a field shown in one usually needs adding to the other.
 */
#include "export/export_report.h"

#include <cstdio>
#include <filesystem>

#include "export/report_json.h"

namespace quorva {

namespace {

std::string Size(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

ReportMoment MomentOf(const ExportPlan& plan, size_t outputFrame) {
    ReportMoment m;
    // An index past the frames gives a default moment; LastMoment on an empty plan ends up here.
    if (outputFrame >= plan.frames.size()) return m;
    const OutputFrame& o = plan.frames[outputFrame];
    // The segment's recording field indexes plan.recordings after PlanStretch has trimmed them.
    const ExportRecording& r = plan.recordings[plan.segments[o.segment].recording];
    m.recording = r.name;
    m.mainFrame = o.mainFrame;
    m.subFrame = o.subFrame;
    m.clipSeconds = o.outMs / 1000.0;
    // The clock stays empty when CameraClockAt gives none. The JSON then writes nulls and the
    // plain line leaves the clock out.
    m.clock = CameraClockAt(r.start, o.mainFrame, r.frameMs, r.timeLapse);
    return m;
}

std::string TimeOfModification(int64_t ns) {
    // Rounds toward negative infinity rather than toward zero. For example, -1 ns becomes
    // (-1-999999)/1000000 = -1 ms, where plain division would give 0.
    return IsoUtcText(ns >= 0 ? ns / 1000000 : (ns - 999999) / 1000000);
}

void WriteMoment(ReportJson& j, const ReportMoment& m) {
    j.BeginObject();
    j.Field("recording", m.recording);
    j.Field("main_frame", m.mainFrame);
    j.Key("sub_frame");
    // -1 stands for no sub movie and becomes null, so frame numbers stay non-negative in the
    // output.
    if (m.subFrame >= 0)
        j.Int(m.subFrame);
    else
        j.Null();
    // Three decimals give millisecond resolution.
    j.Key("clip_seconds").Number(m.clipSeconds, 3);
    // All three clock keys are always written, with null when the clock is unknown, so readers see
    // a fixed set of keys.
    if (m.clock) {
        j.Field("camera_clock", LocalClockText(m.clock->local));
        j.Field("utc_offset", UtcOffsetText(m.clock->offsetSeconds));
        j.Field("utc", IsoUtcText(m.clock->utcMs));
    } else {
        j.Key("camera_clock").Null();
        j.Key("utc_offset").Null();
        j.Key("utc").Null();
    }
    j.EndObject();
}

std::string MomentLine(const ReportMoment& m) {
    std::string line = m.recording + ", main frame " + std::to_string(m.mainFrame);
    // The plain line leaves out the sub frame when there is none, instead of printing -1.
    if (m.subFrame >= 0) line += ", sub frame " + std::to_string(m.subFrame);
    if (m.clock)
        line += "\n    camera clock " + LocalClockText(m.clock->local) + " " +
                UtcOffsetText(m.clock->offsetSeconds) + " = " + IsoUtcText(m.clock->utcMs);
    return line;
}

}  // namespace

std::vector<ClipChapter> ClipChapters(const ExportPlan& plan) {
    std::vector<ClipChapter> chapters;
    for (const ExportSegment& s : plan.segments) {
        const ExportRecording& r = plan.recordings[s.recording];
        ClipChapter c;
        c.startMs = s.outStartMs;
        c.endMs = s.outEndMs;
        // The title uses the clock at the recording's frame 0, giving a text such as "YYYY/MM/DD
        // hh:mm:ss " followed by the UTC offset. A recording without a known clock is titled by
        // its file name.
        if (const std::optional<ClockMoment> m = CameraClockAt(r.start, 0, r.frameMs, false)) {
            char text[64];
            std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d ", m->local.year,
                          m->local.month, m->local.day, m->local.hour, m->local.minute,
                          m->local.second);
            c.title = text + UtcOffsetText(m->offsetSeconds);
        } else {
            c.title = r.name;
        }
        chapters.push_back(std::move(c));
    }
    return chapters;
}

ReportMoment FirstMoment(const ExportPlan& plan) {
    return MomentOf(plan, 0);
}

ReportMoment LastMoment(const ExportPlan& plan) {
    // An empty plan asks for index 0, which MomentOf turns into a default moment.
    return MomentOf(plan, plan.frames.empty() ? 0 : plan.frames.size() - 1);
}

std::vector<std::string> ClipDifferences(const ExportPlan& plan, const ExportSettings& settings,
                                         const ClipGeometry& geometry, bool sound) {
    std::vector<std::string> d;
    d.push_back("The pictures are encoded again (H.264 by x264, CRF " +
                std::to_string(settings.crf) + ", preset " + settings.preset +
                "): lossy, and not the recorder's bytes; the originals are the evidence.");
    // The chapter note is added only when more than one recording is joined.
    if (plan.segments.size() > 1)
        d.push_back(std::to_string(plan.segments.size()) +
                    " recordings are shown as one clip, one chapter per recording.");
    d.push_back("The clip holds only the marked stretch, from " + FirstMoment(plan).recording +
                " frame " + std::to_string(FirstMoment(plan).mainFrame) + " to " +
                LastMoment(plan).recording + " frame " +
                std::to_string(LastMoment(plan).mainFrame) + ".");
    // The first recording with a sub movie stands for the sub camera's picture size.
    const ExportRecording* withSub = nullptr;
    for (const ExportRecording& r : plan.recordings)
        if (r.sub && !withSub) withSub = &r;
    const ExportRecording& first = plan.recordings.front();
    // Only the first recording's main size is compared with the main rectangle.
    if (geometry.main &&
        (geometry.main->width != first.main.width || geometry.main->height != first.main.height))
        d.push_back("The main camera's " + Size(first.main.width, first.main.height) +
                    " pictures are scaled to " + Size(geometry.main->width, geometry.main->height) +
                    ".");
    if (geometry.sub && withSub &&
        (geometry.sub->width != withSub->sub->width ||
         geometry.sub->height != withSub->sub->height))
        d.push_back("The sub camera's " + Size(withSub->sub->width, withSub->sub->height) +
                    " pictures are scaled to " + Size(geometry.sub->width, geometry.sub->height) +
                    ".");
    if (geometry.main && geometry.sub)
        d.push_back(
            std::string("The two cameras are composed into one picture (") +
            (settings.layout == ExportLayout::kSideBySide ? "side by side" : "picture in picture") +
            "); the sub camera shows the frame playback shows at each main frame's time.");
    // Each segment without a sub movie adds its own line while the layout shows the sub camera.
    if (geometry.sub) {
        for (const ExportSegment& s : plan.segments)
            if (!plan.recordings[s.recording].sub)
                d.push_back(plan.recordings[s.recording].name +
                            " has no sub camera movie: its part shows black in its place.");
    }
    // A caption counts only when something is left after CleanCaption.
    if (settings.overlay.Any() || !CleanCaption(settings.caption).empty()) {
        std::string items;
        // Builds a comma-separated list of the items that are switched on.
        const auto add = [&](bool on, const char* what) {
            if (!on) return;
            if (!items.empty()) items += ", ";
            items += what;
        };
        add(settings.overlay.time, "date and time with the UTC offset");
        add(settings.overlay.speed,
            settings.speedUnit == SpeedUnit::kMph ? "speed (mph)" : "speed (km/h)");
        add(settings.overlay.g, "G values");
        add(settings.overlay.position, "position");
        add(!CleanCaption(settings.caption).empty(), "a caption");
        d.push_back("Burned in from the drive data and the settings: " + items + ".");
    }
    // `sound` says whether the clip actually has sound, which may differ from the sound setting.
    if (sound)
        d.push_back("The main camera's sound is encoded again as AAC and cut at the marks.");
    else
        d.push_back("The clip has no sound.");
    return d;
}

std::string ReportJsonText(const ExportReport& r) {
    ReportJson j;
    j.BeginObject();
    // The keys are written in a fixed order; ReportJson chains calls on the returned builder.
    j.Key("viewer")
        .BeginObject()
        .Field("name", r.viewerName)
        .Field("version", r.viewerVersion)
        .EndObject();
    j.Field("created_utc", r.createdUtc);
    j.Field("note",
            "The originals and their SHA256SUMS are the evidence; the composed clip is a viewing "
            "copy.");
    j.Key("settings").BeginObject();
    j.Field("layout", LayoutWord(r.settings.layout));
    j.Field("corner", CornerWord(r.settings.corner));
    j.Field("swap", r.settings.swap);
    j.Field("overlay", OverlayWords(r.settings.overlay));
    j.Field("caption", CleanCaption(r.settings.caption));
    j.Field("speed_unit", SpeedUnitWord(r.settings.speedUnit));
    j.Field("crf", r.settings.crf);
    j.Field("preset", r.settings.preset);
    j.Field("sound", r.settings.sound);
    j.EndObject();
    j.Key("clip").BeginObject();
    j.Field("path", r.clipPath);
    j.Field("size", r.clipSize);
    j.Field("sha256", r.clipSha256);
    j.Field("width", r.width);
    j.Field("height", r.height);
    j.Field("frame_rate", r.frameRate);
    j.Field("frames", r.frames);
    j.Key("duration_s").Number(r.durationSeconds, 3);
    j.Field("sound", r.sound);
    j.EndObject();
    j.Key("in");
    WriteMoment(j, r.in);
    j.Key("out");
    WriteMoment(j, r.out);
    j.Key("chapters").BeginArray();
    for (const ClipChapter& c : r.chapters) {
        j.BeginObject();
        j.Key("start_s").Number(c.startMs / 1000.0, 3);
        j.Key("end_s").Number(c.endMs / 1000.0, 3);
        j.Field("title", c.title);
        j.EndObject();
    }
    j.EndArray();
    j.Key("sources").BeginArray();
    for (const SourceFile& f : r.sources) {
        j.BeginObject();
        j.Field("name", f.name);
        j.Field("role", f.role);
        j.Field("path", f.path);
        j.Field("size", f.size);
        j.Field("modified_utc", TimeOfModification(f.modifiedNs));
        j.Field("sha256", f.sha256);
        j.EndObject();
    }
    j.EndArray();
    j.Key("originals");
    // "originals" is null when nothing was copied, and an object with the folder and sums file
    // name otherwise.
    if (r.originalsPath.empty())
        j.Null();
    else
        j.BeginObject().Field("path", r.originalsPath).Field("sums", kSumsFileName).EndObject();
    j.Key("camera_clock_minus_gps_s");
    // Two decimals, or null when the offset is unknown.
    if (r.cameraClockMinusGps)
        j.Number(*r.cameraClockMinusGps, 2);
    else
        j.Null();
    j.Key("clip_differs_from_originals").BeginArray();
    for (const std::string& d : r.differences)
        j.String(d);
    j.EndArray();
    j.EndObject();
    return j.Text();
}

std::string ReportPlainText(const ExportReport& r) {
    std::string t;
    const auto line = [&](const std::string& s) { t += s + "\n"; };
    line("Clip export report");
    line("==================");
    line("");
    line("Made by " + r.viewerName + " " + r.viewerVersion + " at " + r.createdUtc + ".");
    line(
        "The originals and their SHA256SUMS are the evidence; the composed clip is a viewing "
        "copy.");
    line("");
    line("Clip:      " + r.clipPath);
    line("  size     " + std::to_string(r.clipSize) + " bytes");
    line("  SHA-256  " + r.clipSha256);
    line("  picture  " + Size(r.width, r.height) + " at " + r.frameRate + " frames a second, " +
         std::to_string(r.frames) + " frames");
    char seconds[32];
    // Three decimals, matching duration_s in the JSON.
    std::snprintf(seconds, sizeof seconds, "%.3f", r.durationSeconds);
    line(std::string("  length   ") + seconds + " s" + (r.sound ? ", with sound" : ", no sound"));
    line("");
    line("In:  " + MomentLine(r.in));
    line("Out: " + MomentLine(r.out));
    line("");
    line("Settings: layout " + std::string(LayoutWord(r.settings.layout)) + ", corner " +
         std::string(CornerWord(r.settings.corner)) + (r.settings.swap ? ", swapped" : "") +
         ", overlay " + OverlayWords(r.settings.overlay) + ", speed in " +
         std::string(SpeedUnitWord(r.settings.speedUnit)) + ", CRF " +
         std::to_string(r.settings.crf) + ", preset " + r.settings.preset + ", sound " +
         (r.settings.sound ? "on" : "off"));
    if (!CleanCaption(r.settings.caption).empty())
        line("Caption: " + CleanCaption(r.settings.caption));
    line("");
    line("Chapters:");
    for (const ClipChapter& c : r.chapters) {
        char at[32];
        // Start times are right-aligned in ten columns so that the titles line up.
        std::snprintf(at, sizeof at, "%10.3f s  ", c.startMs / 1000.0);
        line(std::string("  ") + at + c.title);
    }
    line("");
    line("Source files:");
    for (const SourceFile& f : r.sources) {
        line("  " + f.name + " (" + f.role + ")");
        line("    path      " + f.path);
        line("    size      " + std::to_string(f.size) + " bytes");
        line("    modified  " + TimeOfModification(f.modifiedNs));
        line("    SHA-256   " + f.sha256);
    }
    line("");
    line(r.originalsPath.empty() ? "Originals: not copied."
                                 : "Originals: copied byte for byte to " + r.originalsPath +
                                       " (check with: sha256sum -c " + kSumsFileName + ")");
    if (r.cameraClockMinusGps) {
        char offset[48];
        // %+ always prints the sign, so a camera clock running behind reads, for example, "-1.50
        // s".
        std::snprintf(offset, sizeof offset, "%+.2f s", *r.cameraClockMinusGps);
        line(std::string("Camera clock minus GPS time: ") + offset +
             " (to half a drive-data record, where the GPS time steps to its next second)");
    } else {
        line("Camera clock minus GPS time: not known (no drive data with a fix and a time).");
    }
    line("");
    line("What the clip shows that the originals do not:");
    for (const std::string& d : r.differences)
        line("  - " + d);
    return t;
}

std::string ReportJsonPath(const std::string& clipPath) {
    // The suffix is appended to the whole file name, so "a.mp4" gives "a.mp4.report.json".
    return clipPath + ".report.json";
}

std::string ReportTextPath(const std::string& clipPath) {
    return clipPath + ".report.txt";
}

std::string DefaultOriginalsPath(const std::string& clipPath) {
    std::filesystem::path p(clipPath);
    // Only .mp4 and .MP4 are stripped: "/x/clip.mp4" gives "/x/clip_originals", but "/x/clip.mov"
    // gives "/x/clip.mov_originals".
    const std::string stem = p.extension() == ".mp4" || p.extension() == ".MP4"
                                 ? p.stem().string()
                                 : p.filename().string();
    return (p.parent_path() / (stem + "_originals")).string();
}

std::vector<std::pair<std::string, std::string>> ClipTags(const std::vector<SourceFile>& sources,
                                                          const std::string& viewerVersion) {
    std::vector<std::pair<std::string, std::string>> tags;
    for (size_t i = 0; i < sources.size(); ++i) {
        char key[32];
        // Keys count from 01, giving source_01 and source_02. A hundredth source widens the key to
        // three digits.
        std::snprintf(key, sizeof key, "source_%02zu", i + 1);
        // The two spaces between hash and name follow sha256sum's line form.
        tags.emplace_back(key, sources[i].sha256 + "  " + sources[i].name);
    }
    tags.emplace_back("comment", "Viewing copy made by Quorva " + viewerVersion +
                                     "; the originals with their SHA256SUMS are the evidence.");
    return tags;
}

}  // namespace quorva
