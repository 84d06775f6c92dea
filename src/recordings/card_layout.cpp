// Card layout detection and the retiring of recordings on a card.
#include <filesystem>

#include "appcore/ascii_text.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The card's own movie folder names match in any case (the card is a FAT volume).
bool IsLayoutMovieFolder(const Layout& layout, std::string_view folder) {
    return EqualsIgnoringCase(folder, layout.normal.movie.folder) ||
           EqualsIgnoringCase(folder, layout.parking.movie.folder);
}

bool StillTicked(const std::string& path, const platform::FileIdentity& ticked) {
    return platform::FileIdentityOf(path) == ticked;
}

// Hides the live file and renames it to the retired extension, in its own folder, when it
// is still the file ticked.
bool RetireFile(const std::string& live, const char* retiredExtension,
                const platform::FileIdentity& ticked, const RecordingFileOps& ops) {
    const size_t dot = live.rfind('.');
    if (dot == std::string::npos || live.find('/', dot) != std::string::npos) return false;
    const std::string retired = live.substr(0, dot + 1) + retiredExtension;
    if (!Exists(live) || Exists(retired) || !StillTicked(live, ticked)) return false;
    if (!ops.setHidden(live)) return false;
    std::error_code ec;
    std::filesystem::rename(live, retired, ec);
    return !ec;
}

bool TrashIfPresent(const std::string& path, const platform::FileIdentity& ticked,
                    const RecordingFileOps& ops) {
    if (!Exists(path)) return true;
    return StillTicked(path, ticked) && ops.moveToTrash(path);
}

}  // namespace

LayoutDetection DetectLayout(std::string_view root) {
    LayoutDetection result;
    for (int index = 0; index < 2; ++index) {
        const Layout& layout = LayoutAt(index);
        if (Exists(JoinPath(root, layout.parking.movie.folder))) result.recorderFolders = true;
        if (Exists(JoinPath(root, layout.normal.movie.folder))) {
            result.recorderFolders = true;
            result.layout = index;
            SetCurrentLayout(index);
            return result;
        }
    }
    result.layout = 0;
    SetCurrentLayout(0);
    return result;
}

RecordingFiles IdentifyRecording(std::string_view path) {
    RecordingFiles files;
    files.movie = platform::FileIdentityOf(std::string(path));
    files.sub = platform::FileIdentityOf(SubCameraPath(path));
    files.data = platform::FileIdentityOf(DriveDataPath(path));
    return files;
}

bool DeleteRecording(std::string_view pathView, const RecordingFileOps& ops,
                     const RecordingFiles& ticked) {
    const std::string path(pathView);
    const std::string_view name = FileNameOf(path);
    const std::string volumeRoot = ops.volumeRoot ? ops.volumeRoot(path) : std::string();
    const LayoutDetection detection =
        volumeRoot.empty() ? LayoutDetection{} : DetectLayout(volumeRoot);
    if (detection.recorderFolders && IsRecordingName(name)) {
        // On the card: hide the recording and rename it to the retired extensions, in its own
        // folder (a movie folder of the layout) and in that folder's drive-data folder.
        const Layout& layout = LayoutAt(CurrentLayout());
        if (!IsLayoutMovieFolder(layout, FileNameOf(FolderOf(path)))) return false;
        const std::string data = DriveDataPath(path);
        if (!StillTicked(path, ticked.movie) || !StillTicked(data, ticked.data)) return false;
        const LayoutHalf& half = layout.normal;  // both halves share the extensions
        return RetireFile(path, half.movie.retiredExtension, ticked.movie, ops) &&
               RetireFile(data, half.data.retiredExtension, ticked.data, ops);
    }
    const bool withPartners = IsMainRecordingName(name);
    const std::string sub = withPartners ? SubCameraPath(path) : std::string();
    const std::string data = withPartners ? DriveDataPath(path) : std::string();
    if (!StillTicked(path, ticked.movie) ||
        (withPartners && (!StillTicked(sub, ticked.sub) || !StillTicked(data, ticked.data))))
        return false;
    bool ok = TrashIfPresent(path, ticked.movie, ops);
    if (withPartners) {
        ok = TrashIfPresent(sub, ticked.sub, ops) && ok;
        ok = TrashIfPresent(data, ticked.data, ops) && ok;
    }
    return ok;
}

}  // namespace quorva
