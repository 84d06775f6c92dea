// The snapshot command: one JPEG per camera of the picture on screen, at the picture's own
// size, in a folder the user chooses.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "appcore/ui_text.h"
#include "player/core/snapshot_naming.h"
#include "road/playback_controller.h"

namespace quorva {

namespace {

// Kind values for view_.ShowMessage: 0 shows OK only, 1 shows OK and Cancel.
constexpr int kMessageOk = 0;
constexpr int kQuestion = 1;

// The error_code overload does not throw; when the check itself fails, it answers false, so the
// overwrite question is skipped.
bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

// "Done." and where the pictures went: the folder, then the name of each file written, one a
// line.
std::string DoneText(const std::string& folder, const std::vector<std::string>& written) {
    std::string text = UiText(UiTextId::kDone) + "\n\n" + folder;
    for (const std::string& path : written)
        text += "\n" + std::filesystem::path(path).filename().string();
    return text;
}

}  // namespace

// Puts the movie windows back after they were sized to the pictures: layout, then zoom, then show.
void PlaybackController::RestoreSnapshotLayout() {
    view_.LayOutMovieWindows();
    ApplyZoom(0);
    view_.ShowMovieWindows();
}

void PlaybackController::OnSnapshot() {
    // Does nothing before a recording is started, while the end guard blocks, or with no current
    // recording.
    if (!Started() || EndGuardBlocksNow() || !HasCurrent()) return;

    // A slot passes when an (empty, transparent) overlay can be laid over its picture.
    bool anyPicture = false;
    // The empty overlay is both the test and a state that lasts until the end, where ClearOverlay
    // removes it from every valid slot.
    for (int i = 0; i < 2; ++i)
        if (players_.Valid(i) && players_.ShowOverlayText(i, "") == 1) anyPicture = true;
    if (!anyPicture) return;

    // Pausing keeps the frame steady, so the position in the file name matches the picture that is
    // saved.
    if (MainState() == kSlotPlaying) PauseAll();
    players_.Repaint();
    view_.SetControlsEnabled(false);
    // The movie windows paint black while the folder dialog and the resizing happen.
    view_.SetPicturePainting(false);

    // An empty folder means the dialog was cancelled; control falls straight through to the
    // restore steps below.
    const std::string folder = view_.PickSnapshotFolder();
    if (!folder.empty()) {
        // The position goes into the file name; 0 is used when the main slot is invalid.
        const int64_t position = players_.Valid(0) ? players_.GetPosition() : 0;
        const std::string mainPath =
            SnapshotMainPath(folder, SnapshotBaseName(CurrentPath()), position);
        const std::string subPath = SnapshotSubPath(mainPath);
        bool proceed = true;
        // Only the main file is checked before asking; the sub file follows from mainPath and is
        // written over without a question.
        if (FileExists(mainPath))
            proceed = view_.ShowMessage(UiText(UiTextId::kFileExistsOverwrite),
                                        UiText(UiTextId::kConfirm), kQuestion) == 1;
        if (proceed) {
            view_.LockWindowUpdate(true);
            // A slot that is invalid, or that fails GetVideoSize, keeps the default PlayerSize.
            PlayerSize sizes[2];
            for (int i = 0; i < 2; ++i) {
                int w = 0, h = 0;
                if (players_.Valid(i) && players_.GetVideoSize(i, &w, &h)) sizes[i] = {w, h};
            }
            // Sizing each window to its picture's own size makes SaveSnapshot write the JPEG at
            // the picture's size and not at the on-screen size.
            view_.SizeMovieWindowsTo(sizes);
            ApplyZoom(0);
            std::vector<std::string> written;
            // The sub camera is saved only when the main slot is valid, even if slot 1 alone is
            // valid.
            if (players_.Valid(0)) {
                if (players_.SaveSnapshot(0, mainPath) == 1) written.push_back(mainPath);
                if (players_.Valid(1) && players_.SaveSnapshot(1, subPath) == 1)
                    written.push_back(subPath);
            }
            if (!written.empty()) {
                // The layout is restored before the message box so that the windows are not left
                // at picture size while the message waits.
                RestoreSnapshotLayout();
                view_.LockWindowUpdate(false);
                // The folder is remembered only when at least one file was written.
                WriteSetting("FOLDERPATH", "SNAPSHOT_FOLDER", folder);
                view_.ShowMessage(DoneText(folder, written), UiText(UiTextId::kFinished),
                                  kMessageOk);
            } else {
                view_.LockWindowUpdate(false);
                view_.ShowMessage(UiText(UiTextId::kPictureSaveFailed), "ERROR", kMessageOk);
            }
        }
    }

    // These steps run on every path: after cancel, after a refused overwrite, after failure and
    // after success.
    view_.SetPicturePainting(true);
    view_.LockWindowUpdate(true);
    RestoreSnapshotLayout();
    view_.LockWindowUpdate(false);
    view_.SetControlsEnabled(true);
    UpdateButtons();
    for (int i = 0; i < 2; ++i)
        if (players_.Valid(i)) players_.ClearOverlay(i);
}

}  // namespace quorva
