// The overlay says what the info panel says at each frame and stands where it is drawn: the
// speed changes in the clip at the very frame where the info panel's own painter changes it,
// and the clip's pixels there match the overlay of the new value, not of the old one.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>

#include "clip_frames.h"
#include "container/drive_data_store.h"
#include "export/encoder/clip_export.h"
#include "export/encoder/overlay_picture.h"
#include "export/overlay_data.h"
#include "export_fixture.h"
#include "panels/info_panel_painter.h"

namespace quorva {
namespace {

// The info panel's state at a frame, as playback fills it from the recording's drive data.
InfoPanelState PanelAt(const DriveDataStore& store, int frame, const ExportRecording& r) {
    InfoPanelState st;
    st.startTime = r.start;
    st.frameMs = r.frameMs;
    st.position = frame;
    if (const GSensorSample* s = store.SampleAtFrame(frame)) {
        st.g = {s->g1, s->g2, s->g3};
        if (const GpsSample* gps = s->linkedGps) {
            st.fixValid = gps->valid != 0;
            st.speed = gps->valid ? gps->speed : -1.0;
        }
    }
    return st;
}

// The info panel's speed number as its painter draws it.
QImage PanelSpeed(const InfoPanelState& st) {
    const QSize size(655, 105);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const PanelLook look;
    PaintInfoPanel(p, size, st, look);
    p.end();
    return image.copy(InfoPanelBoxes(look.s, st.stretch).speedNumber);
}

// Mean difference of the luma of two frames over a rectangle.
double LumaDifference(const AVFrame& a, const AVFrame& b, const QRect& r) {
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += std::abs(a.data[0][y * a.linesize[0] + x] - b.data[0][y * b.linesize[0] + x]);
    return sum / (r.width() * r.height());
}

// The clip without overlay with the overlay of these texts laid over it.
AvFramePtr Composite(const AVFrame& plain, const ClipGeometry& g, const OverlayItems& items,
                     const OverlayTexts& texts) {
    AvFramePtr frame(av_frame_clone(&plain));
    av_frame_make_writable(frame.get());
    OverlayPicture overlay(g, items, "");
    overlay.Draw(texts);
    OverlayBlend blend;
    blend.Prepare(overlay.Image(), overlay.Origin(), false, false);
    blend.Over(*frame);
    return frame;
}

TEST(ExportOverlay, SpeedChangesWhereAndWhenTheInfoPanelChangesIt) {
    testing::ExportFolder folder;
    const cardwriter::CardResult card = testing::WriteTestCard(folder / "card", 1, 1, 3.0);
    ASSERT_TRUE(card.ok) << card.error;
    ExportJob job;
    job.settings.layout = ExportLayout::kMainOnly;
    job.settings.overlay = OverlayItems{false, true, false, false};  // speed only
    job.settings.crf = 10;
    ExportProblem problem;
    ASSERT_TRUE(PlanExport(testing::MainMovies(card, 0, 1), {}, job.settings, job.plan, problem));
    const ExportRecording& rec = job.plan.recordings[0];
    std::atomic<bool> cancel{false};
    job.clipPath = folder / "speed.mp4";
    ASSERT_TRUE(RunExport(job, cancel, {}).ok());
    ExportJob plainJob = job;
    plainJob.settings.overlay = OverlayItems{false, false, false, false};
    plainJob.clipPath = folder / "plain.mp4";
    ASSERT_TRUE(RunExport(plainJob, cancel, {}).ok());
    const testing::ClipFrames withSpeed = testing::DecodeClip(job.clipPath);
    const testing::ClipFrames plain = testing::DecodeClip(plainJob.clipPath);
    ASSERT_EQ(withSpeed.frames.size(), 90u);
    ASSERT_EQ(plain.frames.size(), 90u);

    // When: the overlay's speed changes exactly where the info panel's painter changes it.
    DriveDataStore store;
    ASSERT_TRUE(store.Load(rec.dataPath));
    store.SetFrameDuration(rec.frameMs);
    ASSERT_TRUE(store.BuildFrameIndex(90));
    const OverlayTrack track(job.plan, job.settings);
    std::vector<int> changes;
    for (int j = 1; j < 90; ++j) {
        const bool overlayChanged = track.TextsAt(j).speed != track.TextsAt(j - 1).speed;
        const bool panelChanged =
            PanelSpeed(PanelAt(store, j, rec)) != PanelSpeed(PanelAt(store, j - 1, rec));
        EXPECT_EQ(overlayChanged, panelChanged) << "frame " << j;
        if (overlayChanged) changes.push_back(j);
    }
    ASSERT_GE(changes.size(), 2u) << "the card's car changes its speed";

    // Where: at each change the clip shows the new value in the speed box, the old one just
    // before it; outside the overlay the clip is the clip without it.
    const ClipGeometry g = *PlanClipGeometry(job.settings, 640, 360, 0, 0);
    const QRect box = OverlayPicture(g, job.settings.overlay, "").SpeedBox();
    ASSERT_FALSE(box.isEmpty());
    for (int j : changes) {
        const OverlayTexts before = track.TextsAt(j - 1), after = track.TextsAt(j);
        for (int k : {j - 1, j}) {
            const AvFramePtr shownOld =
                Composite(*plain.frames[k], g, job.settings.overlay, before);
            const AvFramePtr shownNew = Composite(*plain.frames[k], g, job.settings.overlay, after);
            const double toOld = LumaDifference(*withSpeed.frames[k], *shownOld, box);
            const double toNew = LumaDifference(*withSpeed.frames[k], *shownNew, box);
            if (k == j)
                EXPECT_LT(toNew, toOld) << "frame " << k << ": " << after.speed;
            else
                EXPECT_LT(toOld, toNew) << "frame " << k << ": " << before.speed;
        }
        EXPECT_LT(LumaDifference(*withSpeed.frames[j], *plain.frames[j], QRect(0, 0, 640, 200)),
                  1.5);
    }
}

}  // namespace
}  // namespace quorva
