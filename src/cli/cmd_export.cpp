// quorva-cli export OUT.mp4 MOVIE... [--from S] [--to S] [--layout pip|side|main|sub]
// [--corner tl|tr|bl|br] [--swap] [--overlay none|LIST] [--caption TEXT]
// [--speed-unit kmh|mph] [--crf N] [--preset NAME] [--no-sound] [--originals DIR]:
// exports a stretch of consecutive recordings of one group as one composed clip with its
// report (and, with --originals, the source files with their SHA256SUMS). Answers
// {"path","frames","duration_s","sha256","report","originals"}.
#include <QByteArray>
#include <QGuiApplication>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "appcore/viewer_version.h"
#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "export/encoder/clip_export.h"
#include "export/export_plan.h"

extern "C" {
#include <libavutil/log.h>
}

namespace quorva::cli {
namespace {

// Shared between the signal handler and RunExport. It is atomic so that a store made inside the
// handler is well defined.
std::atomic<bool> g_interrupted{false};

// The handler only raises the flag. While it is installed, SIGINT and SIGTERM no longer end the
// process by default.
void OnInterrupt(int) {
    g_interrupted.store(true);
}

// The whole text must be one decimal number. "5s" fails on the trailing character, "1e400" fails
// through errno, and "inf" is parsed but rejected by isfinite. Negative values are refused.
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out) && out >= 0.0;
}

// Parses base 10 with the whole text required. The range is checked against int32 because long may
// be wider than int. "+7" passes, while "7.0" fails.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Prints the message and returns 2, the usage-error exit code, so each check can simply return
// Usage(...).
int Usage(const std::string& message) {
    std::fprintf(stderr, "export: %s\n", message.c_str());
    return 2;
}

int Export(const std::vector<std::string>& args) {
    ExportSettings settings;
    StretchRequest stretch;
    std::string originals;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument by advancing the captured i, so the loop does not treat the
        // value as an option. It answers false when the option is last.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--swap") {
            settings.swap = true;
        } else if (a == "--no-sound") {
            settings.sound = false;
        } else if (a == "--from" || a == "--to") {
            double seconds = 0.0;
            if (!value(v) || !ParseSeconds(v, seconds))
                return Usage(a + " needs a number of seconds (0 or more)");
            (a == "--from" ? stretch.fromSeconds : stretch.toSeconds) = seconds;
        } else if (a == "--layout") {
            // When the value is missing, the short-circuit gives nullopt, so a missing word and an
            // unknown word get the same message.
            const auto layout = value(v) ? LayoutFromWord(v) : std::nullopt;
            if (!layout) return Usage("--layout is one of pip, side, main, sub");
            settings.layout = *layout;
        } else if (a == "--corner") {
            const auto corner = value(v) ? CornerFromWord(v) : std::nullopt;
            if (!corner) return Usage("--corner is one of tl, tr, bl, br");
            settings.corner = *corner;
        } else if (a == "--overlay") {
            const auto items = value(v) ? OverlayFromWords(v) : std::nullopt;
            if (!items)
                return Usage(
                    "--overlay is none or a comma-separated list of time, speed, g, position");
            settings.overlay = *items;
        } else if (a == "--caption") {
            if (!value(v)) return Usage("--caption needs a text");
            settings.caption = v;
        } else if (a == "--speed-unit") {
            const auto unit = value(v) ? SpeedUnitFromWord(v) : std::nullopt;
            if (!unit) return Usage("--speed-unit is kmh or mph");
            settings.speedUnit = *unit;
        } else if (a == "--crf") {
            int crf = 0;
            // The bounds come from kMinCrf and kMaxCrf, and the message states them as 0 to 51.
            if (!value(v) || !ParseInt(v, crf) || crf < kMinCrf || crf > kMaxCrf)
                return Usage("--crf is a whole number from 0 to 51");
            settings.crf = crf;
        } else if (a == "--preset") {
            if (!value(v) || !IsPreset(v))
                return Usage(
                    "--preset is one of ultrafast, superfast, veryfast, faster, fast, "
                    "medium, slow, slower, veryslow");
            settings.preset = v;
        } else if (a == "--originals") {
            // An empty value is refused here explicitly, because value() accepts an empty
            // argument.
            if (!value(v) || v.empty()) return Usage("--originals needs a folder");
            originals = v;
        } else if (a.rfind("--", 0) == 0) {
            return Usage("unexpected argument '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    // The first positional is the clip to write, and every later one is a movie, in the order
    // given.
    if (positional.size() < 2) return Usage("give OUT.mp4 and at least one MOVIE");
    // Checked only when both options are given. Equal values are also refused, for example --from
    // 10 --to 10.
    if (stretch.fromSeconds && stretch.toSeconds && *stretch.toSeconds <= *stretch.fromSeconds)
        return Usage("--to must lie after --from");

    ExportJob job;
    job.settings = settings;
    job.clipPath = positional[0];
    job.originalsPath = originals;
    job.viewerVersion = kViewerVersion;
    const std::vector<std::string> movies(positional.begin() + 1, positional.end());
    ExportProblem problem;
    // On success PlanExport fills job.plan. On failure its reason is printed as it stands.
    if (!PlanExport(movies, stretch, settings, job.plan, problem)) {
        std::fprintf(stderr, "export: %s\n", problem.reason.c_str());
        return 1;
    }

    // The overlay is drawn with Qt's painter, which needs the GUI module (no screen).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only critical and fatal Qt messages reach stderr, and all others are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "export: %s\n", text.toLocal8Bit().constData());
    });
    // argc and argv are locals of this function, so they stay valid for the whole life of app,
    // which ends first.
    int argc = 1;
    char name[] = "quorva-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);  // no encoder statistics on stderr

    // Cleared before the handlers go in, so a flag raised by an earlier run does not stop this
    // one.
    g_interrupted.store(false);
    // The previous handlers are kept and restored once RunExport returns, so signals after the
    // export behave as before.
    auto previous = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    const ExportOutcome outcome = RunExport(job, g_interrupted, {});
    std::signal(SIGINT, previous);
    std::signal(SIGTERM, previousTerm);
    if (!outcome.ok()) {
        std::fprintf(stderr, "export: %s\n", outcome.problem.reason.c_str());
        return 1;
    }
    JsonWriter json;
    json.BeginObject();
    json.Field("path", outcome.clipPath);
    json.Field("frames", static_cast<int64_t>(outcome.frames));
    // Rounded to milliseconds: 12.34567 s is written as 12.346.
    json.Field("duration_s", std::round(outcome.durationSeconds * 1000.0) / 1000.0);
    json.Field("sha256", outcome.clipSha256);
    json.Field("report", outcome.reportJson);
    json.Key("originals");
    // The ternary is used only for its side effect: null when no originals folder was written.
    outcome.originalsPath.empty() ? json.Null() : json.String(outcome.originalsPath);
    json.EndObject();
    std::printf("%s\n", json.str().c_str());
    return 0;
}

// Registers the command under "export" with its usage line.
const CliCommand kExport("export",
                         "OUT.mp4 MOVIE... [--from S] [--to S] [--layout pip|side|main|sub] "
                         "[--corner tl|tr|bl|br] [--swap] [--overlay none|LIST] [--caption TEXT] "
                         "[--speed-unit kmh|mph] [--crf N] [--preset NAME] [--no-sound] "
                         "[--originals DIR]",
                         Export);

}  // namespace
}  // namespace quorva::cli
