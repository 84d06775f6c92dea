/*
 * Carries the playback controller's requests to the main window's widgets and reports a few of
 * their states back. Nearly every method forwards to the window w_. Most first check that the
 * slider, button, movie view, logo panel or detached window they touch exists, so those calls do
 * nothing while the widget is missing. The view's only own state is waitCursor_, which keeps Qt's
 * override-cursor stack balanced. SizeMovieWindowsTo hides the movie views, and the main one stays
 * hidden until ShowMovieWindows shows it again.
 */
#include "app/cquorva_playback_view.h"

#include <QApplication>
#include <QCursor>

#include "app/cquorva_dlg.h"
#include "app/movie_dialog.h"
#include "app/movie_menu.h"
#include "app/movie_static.h"
#include "appcore/ui_text.h"
#include "browser/filer_container_dlg.h"
#include "skin/logo_dlg.h"
#include "skin/pick_folder.h"
#include "skin/skin_button.h"
#include "skin/skin_slider.h"

namespace quorva {

// Qt keeps override cursors on a stack. A wait cursor still pushed here is popped, or it would
// stay over the application after the view is gone.
CquorvaPlaybackView::~CquorvaPlaybackView() {
    if (waitCursor_) QApplication::restoreOverrideCursor();
}

// ---- Sliders ------------------------------------------------------------------------------

void CquorvaPlaybackView::SetSeekRange(int minimum, int maximum) {
    if (w_.seek_) w_.seek_->SetRange(minimum, maximum);
    // A new recording's slider shows its part of the marked stretch.
    w_.UpdateMarkedSpan();
}

void CquorvaPlaybackView::SetSeekPos(int position) {
    if (w_.seek_) w_.seek_->SetPos(position);
}

void CquorvaPlaybackView::ReleaseSeekSlider() {
    // A drag that is under way no longer counts: its further moves and its release are
    // dropped until the next press (the recording it belonged to may be gone).
    if (w_.seek_ && w_.seek_->Dragging()) w_.seekReleased_ = true;
}

// False when there is no seek slider, so a missing slider counts the same as a press off the
// thumb.
bool CquorvaPlaybackView::SeekPressOnThumb() const {
    return w_.seek_ && !w_.seek_->PressOutsideThumb();
}

// Gives the stream position of the picture the main movie view last received, or -1 when there is
// no view or no picture yet.
int64_t CquorvaPlaybackView::MainPicturePosition() const {
    const CMovieStatic* movie = w_.Movie(0);
    const FramePtr picture = movie ? movie->LastPicture() : nullptr;
    return picture ? picture->position : -1;
}

// Goes through ShowVolume, not SetVolume: the value is clamped to 0..65535 and drawn, but it is
// neither written to the settings nor sent to the players.
void CquorvaPlaybackView::SetVolumePos(int volume) {
    w_.ShowVolume(volume);
}

// ---- Buttons ------------------------------------------------------------------------------

ShellButtonContext CquorvaPlaybackView::ButtonContext() const {
    ShellButtonContext context;
    // The list counts as shown exactly when the window has a browser object.
    context.listShown = w_.browser_ != nullptr;
    context.csvAllowed = w_.csvAllowed_;
    context.sourceKind = w_.sourceKind_;
    return context;
}

void CquorvaPlaybackView::ApplyButtonStates(const PlaybackButtonStates& states) {
    // While a worker task runs (or a snapshot is taken) every control stays disabled.
    if (!w_.controlsEnabled_) return;
    w_.ApplyButtonStates(states);
}

void CquorvaPlaybackView::SetPlayFace(PlayFace face) {
    // The window's flag is true only for the pause face; every other PlayFace value draws the play
    // face.
    w_.SetPlayFace(face == PlayFace::kPause);
}

void CquorvaPlaybackView::SetZoomMode(bool on) {
    // Each existing movie view, the zoom button and the browser's hint are switched together, so
    // they agree on the zoom mode.
    for (CMovieStatic* movie : w_.movie_)
        if (movie) movie->SetZoomCursor(on);
    if (CSkinButton* zoom = w_.Button(ID_ZOOM_MODE)) zoom->SetCheck(on);
    if (w_.browser_) w_.browser_->SetZoomHint(on);
}

// ---- Cursor and messages ----------------------------------------------------------------

void CquorvaPlaybackView::SetWaitCursor(bool on) {
    // Repeating the current state returns here, so two calls with true push the wait cursor once,
    // and one call with false removes it.
    if (on == waitCursor_) return;
    waitCursor_ = on;
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

int CquorvaPlaybackView::ShowMessage(const std::string& text, const std::string& caption,
                                     int kind) {
    // The wait cursor does not stand over a question.
    const bool waiting = waitCursor_;
    if (waiting) SetWaitCursor(false);
    // The message box's answer is returned only after the wait cursor has been put back.
    const int answer = w_.ShowUserMessage(text, caption, kind);
    if (waiting) SetWaitCursor(true);
    return answer;
}

// ---- Movie windows and window -------------------------------------------------------------

void CquorvaPlaybackView::RepaintMovieWindows() {
    // Null movie slots are skipped; update() only schedules a repaint.
    for (CMovieStatic* movie : w_.movie_)
        if (movie) movie->update();
}

void CquorvaPlaybackView::RecordingOpened() {
    // The detached window shows the second camera of this recording, or the logo panel
    // when it has none.
    w_.ShowDetachedContent();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

bool CquorvaPlaybackView::IsFullScreen() const {
    return w_.frame_.FullScreen();
}

void CquorvaPlaybackView::LeaveFullScreen() {
    // Only leaves full screen: ToggleFullScreen is not called when the window is already windowed.
    if (w_.frame_.FullScreen()) w_.ToggleFullScreen(true);
}

void CquorvaPlaybackView::Relayout() {
    w_.Layout();
}

void CquorvaPlaybackView::RedrawWindow() {
    w_.update();
}

void CquorvaPlaybackView::ShowMovieMenu(const std::vector<PlaybackMenuItem>& items, int screenX,
                                        int screenY) {
    // The menu lives only for this call. Track returns 0 when nothing is chosen, and any other
    // result is run through the window's OnCommand.
    CMovieMenu menu(&w_);
    menu.SetItems(items, w_.frame_.FullScreen(), w_.scale_);
    if (const int command = menu.Track(QPoint(screenX, screenY))) w_.OnCommand(command);
}

// ---- Logo panel ---------------------------------------------------------------------------

void CquorvaPlaybackView::ShowLogo(bool shown) {
    // An unchanged wish returns early, so ShowDetachedContent runs only when the wanted state of
    // the logo flips.
    if (shown == w_.logoWanted_) return;
    w_.logoWanted_ = shown;
    w_.ShowDetachedContent();
}

bool CquorvaPlaybackView::LogoShown() const {
    // True only when the logo panel exists and is actually visible, not merely wanted.
    return w_.logo_ && w_.logo_->isVisible();
}

void CquorvaPlaybackView::SetLogoOffline(bool offline) {
    if (!w_.logo_) return;
    w_.logo_->SetLogoOnly(offline ? 0 : 1);
    w_.logo_->update();
}

// ---- Worker task --------------------------------------------------------------------------

bool CquorvaPlaybackView::TaskBusy() const {
    return w_.tasks_.Busy();
}

void CquorvaPlaybackView::FinishTask() {
    w_.FinishTask();
}

// ---- Snapshot -----------------------------------------------------------------------------

std::string CquorvaPlaybackView::PickSnapshotFolder() {
    const std::string title = UiText(UiTextId::kChooseBackupFolder);
    // A picker supplied in the window's options replaces the stock PickFolder dialog.
    if (w_.options_.pickSnapshotFolder) return w_.options_.pickSnapshotFolder(&w_, title);
    return PickFolder(&w_, "FOLDERPATH", "SNAPSHOT_FOLDER", title);
}

void CquorvaPlaybackView::SetControlsEnabled(bool enabled) {
    w_.EnableAllControls(enabled);
}

void CquorvaPlaybackView::SetPicturePainting(bool on) {
    for (CMovieStatic* movie : w_.movie_) {
        if (!movie) continue;
        movie->SetPicturePainting(on);
        movie->update();
    }
}

void CquorvaPlaybackView::LockWindowUpdate(bool locked) {
    // Painting is suspended on both the main window and the detached window, which is a window of
    // its own beside it. Passing false resumes both.
    w_.setUpdatesEnabled(!locked);
    if (w_.detached_) w_.detached_->setUpdatesEnabled(!locked);
}

void CquorvaPlaybackView::SizeMovieWindowsTo(const PlayerSize sizes[2]) {
    // Exactly two sizes are read, one per movie slot. Each view is hidden before it is resized,
    // and a missing view skips its entry.
    for (int i = 0; i < 2; ++i) {
        CMovieStatic* movie = w_.movie_[i];
        if (!movie) continue;
        movie->hide();
        movie->resize(sizes[i].width, sizes[i].height);
    }
}

void CquorvaPlaybackView::LayOutMovieWindows() {
    // In full screen the main view covers the whole window from its origin; otherwise it takes the
    // movie rectangle of the last layout.
    if (CMovieStatic* main = w_.movie_[0]) {
        if (w_.frame_.FullScreen())
            main->setGeometry(QRect(QPoint(0, 0), w_.size()));
        else
            main->setGeometry(w_.layout_.movie);
    }
    // The second view fills the detached window's content area, and only when both the view and
    // that window exist.
    if (w_.movie_[1] && w_.detached_) w_.movie_[1]->setGeometry(w_.detached_->ContentRect());
}

void CquorvaPlaybackView::ShowMovieWindows() {
    // Only the main view is shown directly; ShowDetachedContent decides between the second view
    // and the logo.
    if (w_.movie_[0]) w_.movie_[0]->show();
    w_.ShowDetachedContent();
}

}  // namespace quorva
