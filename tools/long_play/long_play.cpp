// quorva-long-play: the viewer plays a card through, from its first recording to its last by
// continuous play, with the map on, and tells what the long play did (bench/run_hour_play.sh
// runs it on a card of 60 one-minute recordings):
//   memory     the process's resident size (and its web engine processes') every second: the
//              mean of the last ten minutes against the first ten's
//   sync       at every sub-camera picture, how far it is from the main camera's picture on
//              screen then, in frames of the slower camera
//   main       the main camera's pictures: shown, skipped (a gap in the frame numbers) and late
//   following  the position slider against the picture on screen every second, and the map
//              page's own position (its last position number) against it
// It ends once the last recording has played and nothing has played for two seconds, and
// exits with 0 when every figure is within its bound.
//   quorva-long-play [--tile-url URL] [--limit-minutes M] CARD
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../common/event_pump.h"
#include "../common/process_memory.h"
#include "app/cquorva_dlg.h"
#include "app/cquorva_road.h"
#include "app/movie_static.h"
#include "appcore/settings_store.h"
#include "browser/filer_container_dlg.h"
#include "map/map_dlg.h"
#include "map/map_dlg_wrap.h"
#include "map/map_scheme.h"
#include "player/ffmpeg_player.h"
#include "skin/skin_slider.h"

namespace {

using Clock = std::chrono::steady_clock;
using quorva::tools::MiB;
using quorva::tools::Pump;
using quorva::tools::PumpUntil;

// The pictures both cameras hand to their movie windows, taken apart per recording: a
// recording begins with the main camera's picture shown at once (its first frame).
class PresentWatch {
  public:
    struct Totals {
        int recordings = 0;
        long long mainShown = 0;    // pictures of the main camera
        long long mainSkipped = 0;  // frame numbers left out between two of them
        long long mainLate = 0;     // shown more than a quarter frame late
        long long subCompared = 0;  // sub-camera pictures compared with the main camera's
        long long subOverOne = 0;   // of those, more than one frame apart
        double maxOffsetFrames = 0.0;
    };

    void SetSlowerFrameMs(double ms) {
        std::lock_guard lock(mutex_);
        slowerMs_ = ms;
    }
    void OnPresent(int camera, const quorva::VideoFrame& frame, const quorva::PresentInfo& info) {
        std::lock_guard lock(mutex_);
        if (camera == 0 && info.immediate) CloseRecording();
        (camera == 0 ? main_ : sub_)
            .push_back({info.wallTime, frame.mediaMs, frame.position, info.immediate, info.late});
    }
    Totals Finish() {
        std::lock_guard lock(mutex_);
        CloseRecording();
        return totals_;
    }
    Totals Now() const {
        std::lock_guard lock(mutex_);
        return totals_;
    }

  private:
    struct Picture {
        Clock::time_point wall;
        double mediaMs;
        int64_t position;
        bool immediate;
        bool late;
    };
    void CloseRecording() {
        if (main_.size() > 1) {
            ++totals_.recordings;
            totals_.mainShown += static_cast<long long>(main_.size());
            for (size_t i = 1; i < main_.size(); ++i) {
                totals_.mainSkipped +=
                    std::max<int64_t>(main_[i].position - main_[i - 1].position - 1, 0);
                totals_.mainLate += main_[i].late ? 1 : 0;
            }
            // Each sub-camera picture against the main camera's on screen when it went up.
            size_t m = 0;
            const Picture* shown = nullptr;
            for (const Picture& s : sub_) {
                while (m < main_.size() && main_[m].wall <= s.wall)
                    shown = &main_[m++];
                if (!shown || shown->immediate || s.immediate || slowerMs_ <= 0.0) continue;
                const double offset = std::fabs(shown->mediaMs - s.mediaMs) / slowerMs_;
                ++totals_.subCompared;
                totals_.subOverOne += offset > 1.0 ? 1 : 0;
                totals_.maxOffsetFrames = std::max(totals_.maxOffsetFrames, offset);
            }
        }
        main_.clear();
        sub_.clear();
    }

    mutable std::mutex mutex_;
    double slowerMs_ = 0.0;
    std::vector<Picture> main_, sub_;
    Totals totals_;
};

// What one recording showed, seen from the user-interface thread once a second.
struct RecordingSeen {
    int64_t frames = 0;        // of the main camera's movie
    int64_t lastPicture = -1;  // the furthest picture on screen
    int sliderMax = -1;        // the furthest slider position
    int sliderRange = 0;
    int64_t pageMax = -1;        // the furthest position the map page followed to
    double worstPageLagS = 0.0;  // the picture ahead of the map page, in seconds
    int worstSliderLag = 0;      // the slider against the picture, in frames
};

struct MemorySample {
    double seconds;
    long long own;
    long long children;
};

double MeanOf(const std::vector<MemorySample>& samples, double from, double to, bool children) {
    double sum = 0.0;
    int n = 0;
    for (const MemorySample& s : samples) {
        if (s.seconds < from || s.seconds > to) continue;
        sum += static_cast<double>(children ? s.children : s.own);
        ++n;
    }
    return n > 0 ? sum / n : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    quorva::PrepareMapEngine();
    QApplication app(argc, argv);
    std::string card, tileUrl;
    int limitMinutes = 90;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--tile-url") && i + 1 < args.size())
            tileUrl = args[++i].toStdString();
        else if (args[i] == QLatin1String("--limit-minutes") && i + 1 < args.size())
            limitMinutes = args[++i].toInt();
        else
            card = args[i].toStdString();
    }
    if (card.empty()) {
        std::fprintf(stderr, "usage: quorva-long-play [--tile-url URL] [--limit-minutes M] CARD\n");
        return 2;
    }
    QApplication::setQuitOnLastWindowClosed(false);

    // A first run's settings in a folder of its own, the map's tiles from the given server.
    QTemporaryDir settings;
    quorva::SetSettingsDirectory(settings.path().toStdString());
    quorva::WriteFirstRunDefaults();
    if (!tileUrl.empty()) quorva::WriteSetting("MAP", "TILE_URL", tileUrl);
    quorva::MainWindowOptions options;
    options.commandLineSource = card;
    options.settingsDirectory = settings.path().toStdString();
    options.showMessage = [](QWidget*, const std::string& text, const std::string& caption) {
        std::fprintf(stderr, "message: %s: %s\n", caption.c_str(), text.c_str());
        return 1;
    };
    quorva::CquorvaDlg window(std::move(options));
    window.Initialize();
    window.show();
    Pump(1500);

    PresentWatch watch;
    for (int camera = 0; camera < 2; ++camera) {
        window.Movie(camera)->SetPresentObserver(
            [&watch, camera](const quorva::VideoFrame& frame, const quorva::PresentInfo& info) {
                watch.OnPresent(camera, frame, info);
            });
    }
    quorva::PlaybackController* road = window.OwnRoad() ? &window.OwnRoad()->Controller() : nullptr;
    const int rows = window.Browser()->RowCount();
    if (!road || rows == 0 ||
        !PumpUntil([&] { return road->CurrentIndex() == 0 && road->Started(); }, 30000)) {
        std::fprintf(stderr, "long-play: the card's first recording did not open\n");
        return 1;
    }

    // Maximised with the map on, as a user watches a drive. (The map shows once the
    // recording has given a position.)
    window.OnCommand(quorva::ID_WND_MAXIMIZE);
    window.OnCommand(quorva::ID_MAP_TOGGLE);
    Pump(1000);
    quorva::CMapDlgWrap* map = window.MapController();
    QWebEngineView* view = nullptr;  // the map page's, once it is there
    bool pageSeen = false;

    std::map<int, RecordingSeen> seen;
    std::vector<MemorySample> memory;
    QElapsedTimer played;
    played.start();
    QElapsedTimer still;
    still.start();
    bool lastStarted = false;
    int lastIndex = -1;
    double frameMs = 0.0;
    auto sample = [&] {
        const double t = played.elapsed() / 1000.0;
        memory.push_back(
            {t, quorva::tools::OwnResidentBytes(), quorva::tools::ChildrenResidentBytes()});
        quorva::PlayerSlot& main = window.Players().slot[0];
        const int index = road->CurrentIndex();
        if (index < 0) return;
        RecordingSeen& r = seen[index];
        if (index != lastIndex) {
            lastIndex = index;
            const quorva::PlayerSlot& sub = window.Players().slot[1];
            frameMs = main.frameMs;
            watch.SetSlowerFrameMs(std::max<double>(main.frameMs, sub.valid ? sub.frameMs : 0.0));
        }
        if (main.engine) r.frames = main.engine->FrameCount();
        if (main.state == quorva::SLOT_PLAYING) {
            still.restart();
            if (index == rows - 1) lastStarted = true;
        }
        const quorva::FramePtr picture = window.Movie(0)->LastPicture();
        const int slider = window.SeekSlider()->Pos();
        r.sliderRange = window.SeekSlider()->RangeMax();
        r.sliderMax = std::max(r.sliderMax, slider);
        if (!picture) return;
        r.lastPicture = std::max<int64_t>(r.lastPicture, picture->position);
        if (main.state == quorva::SLOT_PLAYING)
            r.worstSliderLag = std::max(r.worstSliderLag,
                                        static_cast<int>(std::llabs(picture->position - slider)));
        // The map page's own position: the last position number it followed to.
        if (!view && map && map->PageReady() && map->Window()) {
            view = map->Window()->findChild<QWebEngineView*>();
            pageSeen = view != nullptr;
            std::printf("  map page ready after %.0f s, %s\n", t,
                        map->Checker().Online() ? "tiles reachable" : "off line");
            std::fflush(stdout);
        }
        if (view && view->page()) {
            view->page()->runJavaScript(
                QStringLiteral("g_lastJpgNum"), [&, index](const QVariant& value) {
                    const quorva::FramePtr now = window.Movie(0)->LastPicture();
                    if (!value.isValid() || !now || road->CurrentIndex() != index) return;
                    const int64_t page = value.toLongLong();
                    RecordingSeen& rec = seen[index];
                    rec.pageMax = std::max(rec.pageMax, page);
                    // From three seconds into a recording (the page starts its track anew).
                    if (page >= 0 && now->position * frameMs > 3000.0 &&
                        window.Players().slot[0].state == quorva::SLOT_PLAYING)
                        rec.worstPageLagS =
                            std::max(rec.worstPageLagS, (now->position - page) * frameMs / 1000.0);
                });
        }
    };
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, sample);
    sampler.start(1000);
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        const PresentWatch::Totals t = watch.Now();
        std::printf(
            "  %5.1f min  recording %d/%d  resident %.0f MiB (+%.0f MiB web engine)  main "
            "%lld shown %lld skipped  sync worst %.2f frames\n",
            played.elapsed() / 60000.0, road->CurrentIndex() + 1, rows,
            MiB(memory.empty() ? 0 : memory.back().own),
            MiB(memory.empty() ? 0 : memory.back().children), t.mainShown, t.mainSkipped,
            t.maxOffsetFrames);
        std::fflush(stdout);
    });
    progress.start(5 * 60 * 1000);
    std::printf("== %d recordings\n", rows);
    std::fflush(stdout);
    window.OnCommand(quorva::ID_PLAY_PAUSE);

    const bool ended =
        PumpUntil([&] { return lastStarted && still.elapsed() > 2000; }, limitMinutes * 60 * 1000);
    sampler.stop();
    progress.stop();
    const double minutes = played.elapsed() / 60000.0;
    const PresentWatch::Totals t = watch.Finish();

    // Memory: the last ten minutes against the first ten (a third of the run each when it is
    // shorter than half an hour).
    const double total = memory.empty() ? 0.0 : memory.back().seconds;
    const double span = std::min(600.0, total / 3.0);
    const double firstOwn = MeanOf(memory, 0, span, false);
    const double lastOwn = MeanOf(memory, total - span, total, false);
    const double firstWeb = MeanOf(memory, 0, span, true);
    const double lastWeb = MeanOf(memory, total - span, total, true);
    const double growth = firstOwn > 0 ? 100.0 * (lastOwn - firstOwn) / firstOwn : 0.0;

    int64_t frames = 0;
    int sliderToEnd = 0, mapToEnd = 0, sliderLag = 0;
    double pageLag = 0.0;
    for (const auto& [index, r] : seen) {
        frames += r.frames;
        // To the end: the slider within a second of its end, the map within two seconds.
        const int64_t second = frameMs > 0 ? static_cast<int64_t>(1000.0 / frameMs) : 30;
        sliderToEnd += r.sliderMax >= r.sliderRange - second ? 1 : 0;
        mapToEnd += r.pageMax >= r.frames - 1 - 2 * second ? 1 : 0;
        sliderLag = std::max(sliderLag, r.worstSliderLag);
        pageLag = std::max(pageLag, r.worstPageLagS);
    }
    const int recordings = static_cast<int>(seen.size());
    const bool memoryFlat = std::fabs(growth) <= 5.0;
    const bool inStep = t.subOverOne == 0 && t.subCompared > 0;
    const bool noSkip = t.mainSkipped == 0 && t.mainShown >= frames;
    const bool follows = pageSeen && recordings == rows && sliderToEnd == rows && mapToEnd == rows;

    std::printf("== played %.1f minutes, %d of %d recordings%s\n", minutes, recordings, rows,
                ended ? "" : " (stopped at the time limit)");
    std::printf(
        "memory     resident, mean of the first %.0f min %.1f MiB, of the last %.0f min "
        "%.1f MiB: %+.2f %%  (web engine processes %.1f -> %.1f MiB)  %s\n",
        span / 60, MiB(static_cast<long long>(firstOwn)), span / 60,
        MiB(static_cast<long long>(lastOwn)), growth, MiB(static_cast<long long>(firstWeb)),
        MiB(static_cast<long long>(lastWeb)), memoryFlat ? "PASS" : "FAIL");
    std::printf(
        "sync       %lld sub-camera pictures, %lld more than one frame from the main "
        "camera's, worst %.2f frames  %s\n",
        t.subCompared, t.subOverOne, t.maxOffsetFrames, inStep ? "PASS" : "FAIL");
    std::printf("main       %lld pictures of %lld frames, %lld skipped, %lld late  %s\n",
                t.mainShown, static_cast<long long>(frames), t.mainSkipped, t.mainLate,
                noSkip ? "PASS" : "FAIL");
    std::printf(
        "following  slider to the end in %d of %d recordings (worst %d frames from the "
        "picture), map to the end in %d (worst %.1f s behind)  %s\n",
        sliderToEnd, rows, sliderLag, mapToEnd, pageLag, follows ? "PASS" : "FAIL");
    double load[3] = {0, 0, 0};
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(f);
    }
    std::printf("load       average over the last 15 minutes %.2f on %d processors\n", load[2],
                QThread::idealThreadCount());
    std::fflush(stdout);
    window.RunShutdown();
    return ended && memoryFlat && inStep && noSkip && follows ? 0 : 1;
}
