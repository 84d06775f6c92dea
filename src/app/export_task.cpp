// The clip export task of ID_EXPORT_CLIP: the marked stretch of the group's recordings, the
// export dialog with the choices kept in the settings file's EXPORT section, then the export
// on the task's thread (its frames per second beside the progress). A cancel (the stop
// button) or a failure leaves nothing behind; the failure is told with its reason.
#include <QDir>
#include <QString>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/cquorva_dlg.h"
#include "app/export_dlg.h"
#include "app/viewer_tasks.h"
#include "appcore/settings_store.h"
#include "appcore/speed_unit.h"
#include "appcore/ui_text.h"
#include "appcore/viewer_version.h"
#include "export/encoder/clip_export.h"
#include "export/export_plan.h"
#include "export/export_report.h"
#include "export/overlay_data.h"

namespace quorva {

namespace {

namespace fs = std::filesystem;

// The settings file section holding every export choice, the last clip folder and whether
// originals are copied.
constexpr const char* kSection = "EXPORT";

// The user's message for a problem: the viewer's own text, then the reason in detail.
std::string ProblemText(const ExportProblem& p) {
    // Refusals not listed below, and plain failures, fall back to the general export-failed text;
    // the detailed reason is still appended after a blank line.
    UiTextId text = UiTextId::kExportFailed;
    switch (p.kind) {
        case ExportRefusal::kAcrossGroups:
            text = UiTextId::kExportAcrossGroups;
            break;
        case ExportRefusal::kNotConsecutive:
            text = UiTextId::kExportNotConsecutive;
            break;
        case ExportRefusal::kNoSpace:
            text = UiTextId::kExportNoSpace;
            break;
        case ExportRefusal::kOutputExists:
            text = UiTextId::kExportExists;
            break;
        case ExportRefusal::kNoSubCamera:
            text = UiTextId::kExportNoSub;
            break;
        default:
            break;
    }
    return UiText(text) + "\n\n" + p.reason;
}

// "2024/05/18 09:12:32 - 09:13:32  60.0 s (2 recordings)".
QString StretchText(const ExportPlan& plan) {
    const ReportMoment in = FirstMoment(plan), out = LastMoment(plan);
    // A moment without clock time shows its recording's name instead; the in point carries the
    // date, the out point only the time, so the stretch reads as one span.
    const auto clock = [](const ReportMoment& m, bool date) {
        if (!m.clock) return QString::fromStdString(m.recording);
        char text[48];
        const SystemTime& t = m.clock->local;
        if (date)
            std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month,
                          t.day, t.hour, t.minute, t.second);
        else
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        return QString::fromLatin1(text);
    };
    // The length text takes the duration in seconds with one decimal (60000 ms gives "60.0") and
    // the number of segments.
    const QString length = QString::fromStdString(UiText(UiTextId::kExportLength))
                               .arg(QString::number(plan.durationMs / 1000.0, 'f', 1))
                               .arg(plan.segments.size());
    return clock(in, true) + QStringLiteral(" \u2013 ") + clock(out, false) +
           QStringLiteral("   ") + length;
}

// A clip name from the in point: "clip-240518-091232.mp4".
std::string DefaultClipName(const ExportPlan& plan) {
    const ReportMoment in = FirstMoment(plan);
    // When the first frame has no clock time, the name is the fixed "clip.mp4".
    if (!in.clock) return "clip.mp4";
    const SystemTime& t = in.clock->local;
    char name[48];
    // The year is cut to two digits: 2024 % 100 gives 24, so the name starts "clip-24".
    std::snprintf(name, sizeof name, "clip-%02d%02d%02d-%02d%02d%02d.mp4", t.year % 100, t.month,
                  t.day, t.hour, t.minute, t.second);
    return name;
}

class ExportRun : public ViewerTaskRun {
  public:
    explicit ExportRun(ExportJob job) : job_(std::move(job)) {}

    intptr_t Work(TaskControl& control) override {
        // The export counts as cancelled once the control stops being busy, which happens when the
        // stop button is pressed.
        const auto cancelled = [&control] { return !control.Busy(); };
        outcome_ = RunExport(job_, cancelled, [&](const ExportProgress& p) {
            // fps_ is atomic because it is written here on the task's thread and read by
            // ProgressDetail.
            fps_.store(p.framesPerSecond);
            // The frames, and the sources read for their hashes and copies alongside.
            const double frames =
                p.totalFrames > 0 ? static_cast<double>(p.frames) / p.totalFrames : 1.0;
            // A zero total counts as fully done (1.0), so a missing count does not hold the bar
            // back.
            const double bytes =
                p.totalBytes > 0 ? static_cast<double>(p.bytesRead) / p.totalBytes : 1.0;
            // Progress blends frames and bytes read, with bytes weighing 0.2 when originals are
            // copied and 0.05 otherwise. For example, with half the frames done, all bytes read
            // and no originals: 1000 × (0.95 × 0.5 + 0.05 × 1.0) = 525 of 1000.
            const double weight = job_.originalsPath.empty() ? 0.05 : 0.2;
            control.Progress(
                static_cast<uint64_t>(1000.0 * ((1 - weight) * frames + weight * bytes)), 1000);
        });
        if (outcome_.ok()) control.SetSucceeded();
        // Returns 1 whatever the outcome; success is told through SetSucceeded, and Finish reads
        // outcome_.
        return 1;
    }

    void Finish(CquorvaDlg& window) override {
        // A cancel is silent; only real failures and refusals are reported.
        if (outcome_.ok() || outcome_.problem.kind == ExportRefusal::kCancelled) return;
        window.ShowUserMessage(ProblemText(outcome_.problem), "ERROR");
    }

    std::string ProgressDetail() const override {
        const double fps = fps_.load();
        // Nothing is shown until a positive rate is known, and the negated test also rejects NaN.
        // Rates under 10 keep one decimal (7.5), while higher ones show none (24).
        if (!(fps > 0.0)) return "";
        return QString::fromStdString(UiText(UiTextId::kExportFps))
            .arg(QString::number(fps, 'f', fps < 10 ? 1 : 0))
            .toStdString();
    }

  private:
    ExportJob job_;
    ExportOutcome outcome_;
    std::atomic<double> fps_{0.0};
};

}  // namespace

std::shared_ptr<ViewerTaskRun> PrepareExportClip(CquorvaDlg& window) {
    const std::vector<std::string> rows = window.RowPaths();
    const std::optional<MarkedStretch> stretch = window.Marks().Stretch(rows);
    // When the listed rows hold no marked stretch, nothing happens and no message is shown.
    if (!stretch) return nullptr;
    std::vector<ExportRecording> recordings;
    ExportProblem problem;
    if (!ReadExportRecordings(stretch->movies, recordings, problem)) {
        window.ShowUserMessage(ProblemText(problem), "ERROR");
        return nullptr;
    }
    StretchRequest marks;
    marks.in = FrameMark{0, stretch->inFrame};
    // The in mark lies in the first recording and the out mark in the last one read, both
    // addressed by index.
    marks.out = FrameMark{recordings.size() - 1, stretch->outFrame};
    const bool haveSub = std::any_of(recordings.begin(), recordings.end(),
                                     [](const ExportRecording& r) { return r.sub.has_value(); });
    // The stretch as the dialog shows it (the main camera's frames).
    ExportSettings mainOnly;
    mainOnly.layout = ExportLayout::kMainOnly;
    ExportPlan summary;
    // This plan only feeds the summary text shown in the dialog; the real plan is made again after
    // the dialog with the chosen settings.
    if (!PlanStretch(recordings, marks, mainOnly, summary, problem)) {
        window.ShowUserMessage(ProblemText(problem), "ERROR");
        return nullptr;
    }

    const auto read = [](std::string_view key) { return ReadSetting(kSection, key); };
    ExportSettings settings = ReadExportSettings(read);
    // Until the dialog has stored a unit of its own, the overlay speaks the viewer's unit.
    if (ReadSetting(kSection, "SPEED_UNIT").empty())
        settings.speedUnit =
            SpeedUnitFor(UserMeasurementLocaleName(), ReadSetting("DISPLAY", "SPEED_UNIT"));
    std::string folder = ReadSetting(kSection, "FOLDER");
    std::error_code ec;
    // An unset or vanished folder falls back to the home folder; ec keeps a filesystem error from
    // throwing.
    if (folder.empty() || !fs::is_directory(folder, ec)) folder = QDir::homePath().toStdString();
    // Copying originals is on by default: any stored value other than "0", including none at all,
    // turns it on.
    const bool originals = ReadSetting(kSection, "ORIGINALS") != "0";
    CExportDlg dialog(&window);
    dialog.Prepare(settings, StretchText(summary),
                   (fs::path(folder) / DefaultClipName(summary)).string(), originals, haveSub);
    // Anything other than Export (1) ends here, before any choice is stored.
    if (window.RunExportDialog(dialog) != 1) return nullptr;

    settings = dialog.Settings();
    const std::string clip = dialog.ClipPath();
    // Choices are written only after Export, so cancelling the dialog keeps the previous ones.
    WriteExportSettings(settings, [](std::string_view key, std::string_view value) {
        WriteSetting(kSection, key, value);
    });
    WriteSetting(kSection, "ORIGINALS", dialog.Originals() ? "1" : "0");
    const std::string clipFolder = fs::path(clip).parent_path().string();
    // A bare file name has no parent folder, so the stored folder is then left unchanged.
    if (!clipFolder.empty()) WriteSetting(kSection, "FOLDER", clipFolder);

    ExportJob job;
    job.settings = settings;
    job.clipPath = clip;
    // An empty originals path means no copies are made, which also lowers the bytes' weight in the
    // progress.
    job.originalsPath = dialog.Originals() ? DefaultOriginalsPath(clip) : "";
    job.viewerVersion = kViewerVersion;
    // The plan is rebuilt with the user's layout; recordings is moved in, so it must not be used
    // afterwards.
    if (!PlanStretch(std::move(recordings), marks, settings, job.plan, problem)) {
        window.ShowUserMessage(ProblemText(problem), "ERROR");
        return nullptr;
    }
    // An existing clip is replaced only when the user agreed.
    if (fs::exists(clip, ec)) {
        // Agreement already given in the save dialog skips this second question; otherwise any
        // answer but 1 ends the task.
        if (!dialog.ReplaceAgreed() &&
            window.ShowUserMessage(UiText(UiTextId::kFileExistsOverwrite),
                                   UiText(UiTextId::kConfirm), 1) != 1)
            return nullptr;
        // Replace is set whenever the clip exists at this point, whichever way the user agreed.
        job.replace = true;
    }
    return std::make_shared<ExportRun>(std::move(job));
}

}  // namespace quorva
