/*
 * Builds the playback controller from the window's parts and sits between the window and it. The
 * constructor hands the slot adapter, timers, clock, message target, list rows, view, panels and
 * browser to the controller. It routes timer ticks back through OnTimer so the playback tick can
 * be timed, and gives the graph locked access to the shown drive data. Commands, messages,
 * selections and keys arrive through the RoadSeam methods. Once StopTick sets stopped_, the entry
 * points for commands, messages, selections, tasks, timers and keys return without reaching the
 * controller. The destructor removes the hooks before the controller goes.
 */
#include "app/cquorva_road.h"

#include <cstdio>

#include "app/cquorva_dlg.h"
#include "browser/filer_container_dlg.h"
#include "container/player_slot_data.h"
#include "panels/gsensor_dlg.h"
#include "panels/info_dlg.h"

namespace quorva {

CquorvaRoad::CquorvaRoad(CquorvaDlg& window)
    : window_(window),
      players_(window.Players()),
      messages_(&window),
      view_(window),
      panels_(*window.Graph(), *window.Info()),
      browser_(*window.Browser(), window.Players(), rows_),
      stats_(PlaybackTickStats::EnabledByEnvironment()) {
    // The controller is handed the road's own members. controller_ is declared after them, so it
    // is destroyed before they are, and the destructor resets it earlier still.
    PlaybackControllerParts parts{players_,         view_,          panels_,
                                  browser_,         timers_,        clock_,
                                  messages_,        rows_,          window.Graph()->Detectors(),
                                  window.RoadMap(), SettingWriter()};
    controller_ = std::make_unique<PlaybackController>(std::move(parts));
    // The browser guards its list with the controller's recursive cache mutex, the same one
    // CacheMutex hands out.
    browser_.SetCacheMutex(&controller_->hMutexCache);
    // The timers reach the controller through here, so that the tick can be timed.
    timers_.SetHandler([this](int id) { OnTimer(id); });

    // The graph reads slot 0's shown drive data with both slots locked.
    PlayerGroup& group = window.Players();
    // The lambda keeps a reference to the window's player group, so the destructor clears this
    // access before the road goes.
    window.Graph()->SetDriveDataAccess(
        [&group](const std::function<void(const GSensorView&)>& read) {
            // The callback runs while both slots' data stay locked, so what it reads from slot 0
            // cannot change under it.
            AllSlotsLock lock(group.slot[0].data, group.slot[1].data);
            const DriveDataStore& store = group.slot[0].data.Shown();
            GSensorView view;
            view.samples = store.GSensor();
            view.frameIndex = store.FrameIndex();
            read(view);
        });
}

// This pointer, like the one from CpSetMutex, points into the controller and is valid only while
// controller_ lives.
std::recursive_mutex* CquorvaRoad::CacheMutex() {
    return &controller_->hMutexCache;
}

std::mutex* CquorvaRoad::CpSetMutex() {
    return &controller_->hMutexCpSet;
}

CquorvaRoad::~CquorvaRoad() {
    // The graph's access and the timer handler are cleared first, so neither a graph read nor a
    // late tick can reach the controller while it is torn down.
    if (CGSensorDlg* graph = window_.Graph()) graph->SetDriveDataAccess({});
    timers_.SetHandler({});
    controller_.reset();  // kills the timers, joins the preload threads
    // The tick figures go to stderr only when the environment enabled them.
    if (stats_.Enabled()) std::fputs(stats_.Report().c_str(), stderr);
}

// ---- Timers ---------------------------------------------------------------------------------

void CquorvaRoad::OnTimer(int id) {
    // After StopTick, every timer is dropped here.
    if (stopped_) return;
    // Only the playback tick is timed, and only while the stats are enabled; every other timer
    // goes straight to the controller.
    if (id != TIMER_PLAYBACK || !stats_.Enabled()) {
        controller_->OnTimer(id);
        return;
    }
    MeasureTick();
}

void CquorvaRoad::MeasureTick() {
    const auto begin = PlaybackTickStats::Clock::now();
    // The measured duration covers the controller's whole handling of the tick.
    controller_->OnTimer(TIMER_PLAYBACK);
    stats_.AddTick(PlaybackTickStats::Clock::now() - begin);
    // How far the panels are from the picture on screen.
    const PlayerSlot& main = window_.Players().slot[0];
    // The lag is sampled only while slot 0 is valid and playing.
    if (!main.valid || main.state != SLOT_PLAYING) return;
    const CMovieStatic* movie = window_.Movie(0);
    const FramePtr picture = movie ? movie->LastPicture() : nullptr;
    // The controller's cursor is paired with the position of the last picture, or with -1 when the
    // main view has none.
    stats_.AddLag(controller_->Cursor(), picture ? picture->position : -1);
}

// ---- The seam -------------------------------------------------------------------------------

bool CquorvaRoad::OnCommand(int id) {
    // Once stopped, every command is answered true without reaching the controller.
    if (stopped_) return true;
    if (id == ID_MAP_TOGGLE) {
        // The detached window changed its content: the map's data and its place again.
        controller_->CheckMapData();
        controller_->UpdateMapVisibility();
        return true;
    }
    return controller_->HandleCommand(id);
}

bool CquorvaRoad::OnMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (stopped_) return true;
    switch (id) {
        case WM_APP_MOVIE_CLICK: {
            // A movie click packs the point into lParam and the view index into wParam; a menu
            // request packs its point into wParam.
            const QPoint point = UnpackPoint(static_cast<uintptr_t>(lParam));
            controller_->OnMovieClick(static_cast<int>(wParam), point.x(), point.y());
            return true;
        }
        case WM_APP_MOVIE_MENU: {
            const QPoint point = UnpackPoint(wParam);
            controller_->OnMovieMenu(point.x(), point.y());
            return true;
        }
        case WM_APP_GRAPH_EVENT:
            // The completion event of a player that reports through media events.
            controller_->EndOfRecording(false);
            return true;
        case WM_APP_FOLDER_SELECTED:
            // lParam carries the plain-folder flag that OnFolderSelected posted as 1 or 0.
            controller_->OnFolderSelected(static_cast<FolderTreeItem>(wParam), lParam != 0);
            return true;
        case WM_APP_PLAYER_READY:
            // This case breaks rather than returns, so the ready notice still reaches
            // HandleAppMessage after it is counted.
            stats_.FirstPicture();  // the ready notice follows the first picture of both slots
            break;
        default:
            break;
    }
    return controller_->HandleAppMessage(id, wParam, lParam);
}

void CquorvaRoad::OnRecordingSelected(int row) {
    if (stopped_) return;
    // The list may have been refilled or sorted since the controller last saw it.
    browser_.SyncRows();
    controller_->OnRecordingSelected(row);
    // The choice is counted for the stats only when it actually started an open.
    if (controller_->Opening()) stats_.RecordingChosen();
}

bool CquorvaRoad::PrepareTask(int commandId) {
    // False once stopped, so no task is prepared during shut-down.
    return !stopped_ && controller_->PrepareTask(commandId);
}

void CquorvaRoad::AfterTask(intptr_t result) {
    if (!stopped_) controller_->AfterTask(result);
}

bool CquorvaRoad::EndGuardBlocks() {
    return controller_->EndGuardBlocksNow();
}

int CquorvaRoad::CurrentIndex() const {
    return controller_->CurrentIndex();
}

int CquorvaRoad::ShownPosition() const {
    return controller_->Cursor();
}

bool CquorvaRoad::Started() const {
    return controller_->Started();
}

bool CquorvaRoad::Opening() const {
    return controller_->Opening();
}

void CquorvaRoad::UpdateButtons() {
    controller_->UpdateButtons();
}

std::vector<PlaybackMenuItem> CquorvaRoad::MovieMenuItems(bool fullScreen) {
    return controller_->MovieMenuItems(fullScreen);
}

void CquorvaRoad::ResetView() {
    controller_->ResetView();
}

void CquorvaRoad::StopAll() {
    controller_->PauseAndStopAll();
}

void CquorvaRoad::StopTick() {
    // The shut-down: the tick stops and nothing that was scheduled opens any more.
    stopped_ = true;
    controller_->StopTick();
    // The open-delay and open-timeout timers are killed as well, so a recording that was scheduled
    // to open never opens.
    timers_.Kill(TIMER_OPEN_DELAY);
    timers_.Kill(TIMER_OPEN_TIMEOUT);
    // The wait cursor is dropped so that no override cursor is left over the shut-down.
    view_.SetWaitCursor(false);
}

const ZoomSettings* CquorvaRoad::ZoomRecords() const {
    return controller_->ZoomRecords();
}

void CquorvaRoad::ResetZoomRecords() {
    controller_->ResetZoomRecords();
}

void CquorvaRoad::SetStoredVolume(int volume) {
    controller_->SetStoredVolume(volume);
}

void CquorvaRoad::SetStoredKeepAspect(int keep) {
    controller_->SetStoredKeepAspect(keep);
}

void CquorvaRoad::SetTraceFilePresent(bool present) {
    controller_->SetTraceFilePresent(present);
}

void CquorvaRoad::ListChanged() {
    browser_.SyncRows();
}

bool CquorvaRoad::OnKey(Key key) {
    // While stopped, and for any key outside the four below, false tells the caller the key was
    // not taken.
    if (stopped_) return false;
    switch (key) {
        case Key::kPlayPause:
            controller_->OnKeyPlayPause();
            return true;
        case Key::kStepBack:
            // The step is signed: -1 goes back, 1 goes forward.
            controller_->OnKeyStep(-1);
            return true;
        case Key::kStepForward:
            controller_->OnKeyStep(1);
            return true;
        case Key::kHome:
            controller_->OnKeyHome();
            return true;
    }
    return false;
}

}  // namespace quorva
