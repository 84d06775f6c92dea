// The worker task's view on the main window (the progress bar over the main movie view, the
// controls, the completion message), what the viewer's tasks ask of the window, the
// recording list's menu of the GPS track export, and the enabled state of the buttons.
#include "app/cquorva_dlg.h"
#include "app/movie_dialog.h"
#include "app/movie_menu.h"
#include "app/viewer_tasks.h"
#include "appcore/task_texts.h"
#include "appcore/ui_text.h"
#include "browser/file_list_ctrl.h"
#include "browser/file_select_dlg.h"
#include "browser/filer_container_dlg.h"
#include "panels/gsensor_dlg.h"
#include "panels/info_dlg.h"
#include "recordings/qt/recording_platform.h"
#include "road/playback_buttons.h"
#include "skin/pick_folder.h"
#include "skin/skin_button.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_slider.h"

namespace quorva {

// The rectangle comes from the same layout computation as the rest of the window at the current
// size and scale. Raising it keeps the bar above the movie widgets that share that area.
void CquorvaDlg::PlaceProgressBar() {
    progress_->setGeometry(ComputeMainLayout(size(), scale_).progressBar);
    progress_->raise();
}

// The bar is reset to a 0–100 scale at zero before it is shown, so a previous task's position
// never appears. Progress is then reported as a percentage through SetTaskProgress.
void CquorvaDlg::ShowTaskProgress() {
    progress_->SetRange(0, 100);
    progress_->SetPos(0);
    PlaceProgressBar();
    progress_->show();
    progress_->update();
}

void CquorvaDlg::SetTaskProgress(int percent) {
    progress_->SetPos(percent);
    // The bar is raised on every update so that other widgets placed over the movie area cannot
    // cover it while the task runs.
    progress_->raise();
    progress_->update();
}

void CquorvaDlg::HideTaskProgress() {
    progress_->hide();
    // Clearing the detail text means the next task's bar starts without the old text.
    progress_->SetDetail(QString());
}

void CquorvaDlg::ShowTaskCompleted() {
    ShowUserMessage(UiText(UiTextId::kDone), UiText(UiTextId::kFinished));
}

bool CquorvaDlg::StartTask(TaskFunction task, uint32_t endMessage) {
    return tasks_.Start(std::move(task), endMessage);
}

// Controls are re-enabled only when a task turned them off, and that path also runs UpdateButtons.
// The task's result is returned unchanged.
bool CquorvaDlg::FinishTask() {
    const bool succeeded = tasks_.Finish();
    if (!controlsEnabled_) EnableAllControls(true);
    return succeeded;
}

void CquorvaDlg::EnableAllControls(bool enable) {
    // This flag is stored first because UpdateButtons returns early while it is false.
    controlsEnabled_ = enable;
    // While a task runs, the stop button stays usable as its cancel button and the close
    // button as the way out (closing waits for the task).
    for (CSkinButton* b : caption_)
        if (b) b->setEnabled(enable || b->ControlId() == ID_WND_CLOSE);
    for (CSkinButton* b : bottom_)
        if (b) b->setEnabled(enable || b->ControlId() == ID_PLAY_STOP);
    if (browser_) browser_->SetControlsEnabled(enable);
    for (QWidget* w : {static_cast<QWidget*>(browser_), static_cast<QWidget*>(info_),
                       static_cast<QWidget*>(graph_), static_cast<QWidget*>(movie_[0]),
                       static_cast<QWidget*>(movie_[1])})
        if (w) w->setEnabled(enable);
    if (seek_) seek_->Enable(enable);
    if (volumeSlider_) volumeSlider_->Enable(enable);
    if (detached_) detached_->setEnabled(enable);
    // The loops above turn every button on when enabling. UpdateButtons then sets the real state
    // for each one, so a button with no current use ends disabled again.
    if (enable) UpdateButtons();
}

// Unlike EnableAllControls, this also disables the close and stop buttons. It leaves
// controlsEnabled_, the movie views and the sliders untouched.
void CquorvaDlg::DisableAllButtonsAndPanels() {
    for (CSkinButton* b : bottom_)
        if (b) b->setEnabled(false);
    for (CSkinButton* b : caption_)
        if (b) b->setEnabled(false);
    if (info_) info_->setEnabled(false);
    if (browser_) browser_->SetControlsEnabled(false);
}

void CquorvaDlg::UpdateButtons() {
    // Nothing is computed before the main movie view exists or while a task holds the controls
    // off. A road view computes its own buttons instead.
    if (!movie_[0] || !controlsEnabled_) return;
    if (road_) {
        road_->UpdateButtons();
        return;
    }
    const PlayerSlot& main = players_->slot[0];
    PlaybackButtonInputs in;
    in.listShown = browser_ != nullptr;
    in.listCount = ListCount();
    in.currentIndex = browser_ ? browser_->CurrentIndex() : -1;
    // A slot that is not valid counts as closed, with rate code 0 and no data loaded.
    in.mainState = main.valid ? main.state : SLOT_CLOSED;
    in.rateCode = main.valid ? main.rateCode : 0;
    in.mainDataLoaded = main.valid && main.dataLoaded;
    in.csvAllowed = csvAllowed_;
    in.sourceKind = sourceKind_;
    // When ComputeButtonStates returns no states, every button keeps the state it already had.
    if (const std::optional<PlaybackButtonStates> states = ComputeButtonStates(in))
        ApplyButtonStates(*states);
}

// Bottom buttons are set per command id, while caption buttons and the panels each follow a single
// flag.
void CquorvaDlg::ApplyButtonStates(const PlaybackButtonStates& states) {
    // A command without its task keeps its button disabled.
    const auto enabled = [&](int id) {
        if (id == ID_EXPORT_CSV || id == ID_SAVE_JOINED || id == ID_DELETE_FILES)
            return states.Enabled(id) && tasks_.HasTaskFor(id);
        // The export goes with the source button, once both marks make a stretch.
        if (id == ID_EXPORT_CLIP) return states.Enabled(ID_OPEN_SOURCE) && ExportClipAllowed();
        return states.Enabled(id);
    };
    for (CSkinButton* b : bottom_)
        if (b) b->setEnabled(enabled(b->ControlId()));
    for (CSkinButton* b : caption_)
        if (b) b->setEnabled(states.captions);
    if (info_) info_->setEnabled(states.panels);
    if (browser_) browser_->SetControlsEnabled(states.panels);
}

int CquorvaDlg::ListCount() const {
    return browser_ ? browser_->RowCount() : 0;
}

// --- What the viewer's tasks ask of the window ----------------------------------------------

void CquorvaDlg::InstallViewerTasks() {
    viewerTasks_ = std::make_unique<ViewerTasks>(*this);
    // viewerTasks_ is created before the factory because the factory lambda reads it through this.
    // The factory makes each task by command id from ViewerTasks.
    tasks_.SetFactory([this](int id) { return viewerTasks_->Make(id); }, ViewerTasks::Commands());
    tasks_.SetProgressObserver(options_.taskProgressObserver);
}

std::string CquorvaDlg::PickTaskFolder(const std::string& key, UiTextId titleText) {
    // A folder picker from the options takes the place of the usual one and gets the same title,
    // but not the key. Otherwise PickFolder gets group "FOLDERPATH" and the key, the same pair the
    // CSV export writes on success.
    if (options_.pickTaskFolder) return options_.pickTaskFolder(this, UiText(titleText));
    return PickFolder(this, "FOLDERPATH", key, UiText(titleText));
}

int CquorvaDlg::RunFileSelect(CFileSelectDlg& dialog) {
    // A file-select runner from the options takes the place of the modal exec, and its result is
    // returned as the dialog code.
    if (options_.runFileSelect) return options_.runFileSelect(dialog);
    return dialog.exec();
}

RecordingFileOps CquorvaDlg::DeleteOps() const {
    // The ops are a copy, so the volumeRoot change below affects only the ops handed to this task.
    RecordingFileOps ops =
        options_.recordingFileOps ? *options_.recordingFileOps : DefaultRecordingFileOps();
    // A card source is the card's root, also where it is not a mount point of its own.
    if (sourceKind_ == kSourceDrive) {
        // The source path is captured by value, so every file path maps to that one root.
        ops.volumeRoot = [root = sourcePath_](const std::string&) { return root; };
    }
    return ops;
}

void CquorvaDlg::CloseOpenRecording() {
    if (road_) {
        // A road view resets itself. Otherwise the players release their loaded data first and
        // then close.
        road_->ResetView();
    } else {
        GroupReleaseData(*players_);
        GroupClose(*players_);
    }
}

std::unique_lock<std::recursive_mutex> CquorvaDlg::LockCatalogue() {
    // With no road view, or a road view without a cache mutex, this returns an empty lock that
    // holds nothing, so callers handle both cases the same way. Because the mutex is recursive, a
    // thread that already holds it can lock it again.
    std::recursive_mutex* cache = road_ ? road_->CacheMutex() : nullptr;
    return cache ? std::unique_lock(*cache) : std::unique_lock<std::recursive_mutex>();
}

bool CquorvaDlg::SourceAllowsCsv() {
    // The catalogue is only queried for sources that hold many recordings, and the lock is held
    // while it is listed.
    if (!browser_ || !HoldsManyRecordings(sourceKind_)) return false;
    const auto lock = LockCatalogue();
    return !browser_->Catalogue().ListAllRecordings().empty();
}

void CquorvaDlg::OnRecordingContextMenu(int row, int x, int y) {
    // No menu appears while the controls are off, or while a task is busy or still has its thread.
    if (!controlsEnabled_ || !browser_ || tasks_.Busy() || tasks_.HasThread()) return;
    // A click outside the rows gives a row that is negative or too large. In that case only the
    // group export can be enabled.
    const bool haveRow = row >= 0 && row < browser_->RowCount();
    std::vector<PlaybackMenuItem> items;
    items.push_back({ID_EXPORT_GPX, TaskTextOf(TaskText::kGpxRecordingItem),
                     haveRow && tasks_.HasTaskFor(ID_EXPORT_GPX), false});
    items.push_back({ID_EXPORT_GPX_GROUP, TaskTextOf(TaskText::kGpxGroupItem),
                     browser_->RowCount() > 0 && tasks_.HasTaskFor(ID_EXPORT_GPX_GROUP), false});
    CMovieMenu menu(this);
    menu.SetItems(items, false, scale_);
    // Track returns 0 when nothing is chosen. A chosen id goes through the normal command path.
    if (const int command = menu.Track(QPoint(x, y))) OnCommand(command);
}

}  // namespace quorva
