// The main window's layout: every child placed for the window size and the UI scale, the
// re-scale after a resize, the detached window's place, and the full-screen switch.
#include <QGuiApplication>
#include <QScreen>

#include "app/companion_layout.h"
#include "app/cquorva_dlg.h"
#include "app/movie_dialog.h"
#include "app/resize_frame.h"
#include "appcore/settings_store.h"
#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "browser/filer_container_dlg.h"
#include "panels/gsensor_dlg.h"
#include "panels/info_dlg.h"
#include "panels/panel_style.h"
#include "player/preview_window.h"
#include "settings/settings_dlg.h"
#include "skin/keep_on_screen.h"
#include "skin/logo_dlg.h"
#include "skin/skin_button.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_resources.h"
#include "skin/skin_slider.h"

namespace quorva {

// The workArea option, when valid, overrides any screen. Otherwise the window's own screen, or
// else the primary one, gives its available area, which leaves out desktop bars; with no screen at
// all a fixed 1120 by 697 rectangle is used.
QRect CquorvaDlg::WorkArea() const {
    if (options_.workArea.isValid()) return options_.workArea;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1120, 697);
}

// Same choice of screen as WorkArea, but it returns the full screen geometry that full screen mode
// covers. With the workArea option set, both methods return the same rectangle.
QRect CquorvaDlg::ScreenRect() const {
    if (options_.workArea.isValid()) return options_.workArea;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1120, 697);
}

// Skipped in full screen, because ApplyFullScreen gives the movie the whole screen there. The
// computed layout is kept in layout_ for later use.
void CquorvaDlg::Layout() {
    if (!movie_[0] || frame_.FullScreen()) return;
    layout_ = ComputeMainLayout(size(), scale_);
    const MainLayout& l = layout_;
    // Painting stays off while the children move, so none is drawn at a half-applied layout.
    setUpdatesEnabled(false);
    movie_[0]->setGeometry(l.movie);
    seek_->setGeometry(l.seekSlider);
    info_->setGeometry(l.infoPanel);
    graph_->setGeometry(l.graph);
    browser_->setGeometry(l.browser);
    for (int i = 0; i < kBottomButtonCount; ++i)
        bottom_[i]->setGeometry(l.bottomButtons[i]);
    for (int i = 0; i < kCaptionButtonCount; ++i)
        caption_[i]->setGeometry(l.captionButtons[i]);
    volumeSlider_->setGeometry(l.volumeSlider);
    // The progress bar is placed only while it is shown.
    if (progress_->isVisible()) PlaceProgressBar();
    setUpdatesEnabled(true);
    // The zoom records start again for the new size.
    zoom_[0] = ZoomSettings{};
    zoom_[1] = ZoomSettings{};
    if (road_) road_->ResetZoomRecords();
    ApplyZoom(1);
    update();
}

// Images, the play face and the panel look are loaded for scale_ before Layout, so the layout
// works with the new sizes. An invalid rectangle, or full screen, keeps the current geometry.
void CquorvaDlg::Rescale(const QRect& windowRect) {
    if (!movie_[0]) return;
    if (windowRect.isValid() && !frame_.FullScreen()) setGeometry(windowRect);
    LoadButtonImages();
    SetPlayFace(playing_);
    const PanelLook look = PanelLook::At(scale_, FontScale());
    info_->SetLook(look);
    info_->SetStretch(infoTextFactor_);
    graph_->SetLook(look);
    // Images are reloaded only when their scale differs from scale_.
    if (images_.Scale() != scale_) images_.Load(scale_);
    // Never thinner than 2 pixels, whatever the scale.
    frame_.SetOutlineWidth(std::max(2, Scaled(2, scale_)));
    Layout();
    if (browser_) browser_->LayOut();
    if (preview_) preview_->ApplyScale(scale_);
    if (settings_) settings_->ApplyScale();
    // The detached window is re-scaled and placed again only when its scale has changed.
    if (detached_ && detached_->Scale() != scale_) {
        detached_->ApplyScale(scale_);
        PlaceDetachedWindow(true);
    }
}

bool CquorvaDlg::SubCameraShown() const {
    // isVisibleTo is relative to the detached window, so this can be true while that window itself
    // is hidden.
    return movie_[1] && movie_[1]->isVisibleTo(detached_.get());
}

void CquorvaDlg::ShowDetachedContent() {
    if (!detached_) return;
    // The second camera's picture at the top whenever the recording has one; below it the
    // map, or the logo panel in its place (the road decides which).
    const PlayerSlot& sub = players_->slot[1];
    // A slot that is valid but closed counts as having no second camera.
    const bool showSub = sub.valid && sub.state != SLOT_CLOSED;
    movie_[1]->setVisible(showSub);
    logo_->setVisible(logoWanted_);
    const QString title =
        QString::fromStdString(UiText(showSub ? UiTextId::kSubCamera : UiTextId::kMap));
    // The title is set, and the window updated, only when the text changes.
    if (detached_->windowTitle() != title) {
        detached_->setWindowTitle(title);
        detached_->update();
    }
}

MainWindowState CquorvaDlg::WindowState() const {
    // The checks run in priority order: full screen wins over minimised, and minimised wins over
    // maximised.
    if (frame_.FullScreen()) return MainWindowState::kFullScreen;
    if (frame_.Minimised()) return MainWindowState::kMinimised;
    return frame_.Maximised() ? MainWindowState::kMaximised : MainWindowState::kNormal;
}

// The companion window stays docked to the main window: it is placed again whenever the main
// window moves, changes size or state.
void CquorvaDlg::PlaceDetachedWindow(bool) {
    // placingDetached_ stops nested calls while PlaceAt and LayOutSecondMovie run. An empty place
    // leaves the window and detachedPlaced_ as they are.
    if (!detached_ || placingDetached_) return;
    const QRect place = PlaceCompanionWindow(geometry(), WindowState(), WorkArea(), scale_);
    if (place.isEmpty()) return;
    placingDetached_ = true;
    detached_->PlaceAt(place);
    LayOutSecondMovie();
    placingDetached_ = false;
    detachedPlaced_ = true;
}

void CquorvaDlg::LayOutSecondMovie() {
    if (movie_[1] && detached_) movie_[1]->setGeometry(detached_->ContentRect());
}

void CquorvaDlg::UpdateMaximiseFace() {
    // The face and tooltip follow the current state: restore while maximised, maximise otherwise.
    // The image is 26 by 18 before scaling.
    CSkinButton* button = Button(ID_WND_MAXIMIZE);
    if (!button) return;
    button->SetImage(frame_.Maximised() ? IDB_WND_RESTORE : IDB_WND_MAXIMIZE,
                     QSize(Scaled(26, scale_), Scaled(18, scale_)), scale_);
    button->setToolTip(QString::fromStdString(
        UiText(frame_.Maximised() ? UiTextId::kRestore : UiTextId::kMaximize)));
}

// --- Full-screen ------------------------------------------------------------------------------

void CquorvaDlg::ToggleFullScreen(bool toggle) {
    // Both values stay 0 without a valid main slot, so 0 + 10 >= 0 refuses entry. For example,
    // with duration 1000, position 995 is refused, since 1005 >= 1000. Leaving full screen passes
    // this check.
    int64_t position = 0, duration = 0;
    PlayerSlot& main = players_->slot[0];
    if (main.valid && main.ops) {
        position = main.ops->GetPosition(main);
        duration = main.ops->GetDuration(main);
    }
    // Not in the last 10 frames, and not without a recording.
    if (!frame_.FullScreen() && position + 10 >= duration) return;
    const bool started = road_ && road_->Started();
    bool leftWithoutToggle = false;
    // A toggle always flips the state. Without a toggle, full screen is left only when no
    // recording has started; with a started recording nothing changes.
    if (toggle) {
        frame_.SetFullScreen(!frame_.FullScreen());
    } else if (!started) {
        if (!frame_.FullScreen()) return;
        frame_.SetFullScreen(false);
        leftWithoutToggle = true;
    }
    // The play face is restored after leaving through a toggle. It is skipped when full screen was
    // left without one.
    if (!frame_.FullScreen() && !leftWithoutToggle)
        SetPlayFace(main.valid && main.state == SLOT_PLAYING);
}

void CquorvaDlg::ApplyFullScreen() {
    // switchingFullScreen_ is set for the whole switch and cleared before the repaint.
    switchingFullScreen_ = true;
    QWidget* others[] = {graph_, seek_, volumeSlider_, info_, browser_};
    if (frame_.FullScreen()) {
        for (QWidget* w : others)
            w->hide();
        for (CSkinButton* b : bottom_)
            b->hide();
        for (CSkinButton* b : caption_)
            b->hide();
        progress_->hide();
        // The detached window's visibility is remembered, so leaving full screen shows it again
        // only if it was shown before.
        detachedBeforeFullScreen_ = detached_ && detached_->isVisible();
        if (detached_) detached_->hide();
        raise();
        activateWindow();
        // The full screen geometry is used, not the work area; the movie fills it from the origin
        // and is raised above the hidden children.
        const QRect screen = ScreenRect();
        setGeometry(screen);
        movie_[0]->setGeometry(QRect(QPoint(0, 0), screen.size()));
        movie_[0]->raise();
        ApplyZoom(1);
    } else {
        // Leaving full screen turns keep-aspect back on in every valid player slot, in the stored
        // setting and in the road.
        keepAspect_ = 1;
        for (PlayerSlot& slot : players_->slot)
            if (slot.valid) slot.ops->SetAspect(slot, 1);
        WriteSetting("DISPLAY", "ASPECT", "on");
        if (road_) road_->SetStoredKeepAspect(1);
        // The logo stands in the map's place again until the road decides otherwise.
        logoWanted_ = true;
        ShowDetachedContent();
        zoom_[0] = ZoomSettings{};
        if (detached_ && detachedBeforeFullScreen_) detached_->show();
        for (QWidget* w : others)
            w->show();
        for (CSkinButton* b : bottom_)
            b->show();
        for (CSkinButton* b : caption_)
            b->show();
        // The progress bar comes back only while a task is still running.
        if (tasks_.Busy()) progress_->show();
    }
    switchingFullScreen_ = false;
    update();
}

}  // namespace quorva
