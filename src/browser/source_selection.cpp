/*
 * Holds the source dialog's state apart from its widgets: the chosen row, the drive list and its
 * index, and the drive, folder and file texts kept in the "SOURCE" settings section. The free
 * functions convert between row ids, source kinds and the stored "SELECT" value. Each Choose call
 * updates one value and switches to that value's row. OkEnabled and ChosenPath depend only on the
 * current row, and Commit writes the result.
 */
#include "browser/source_selection.h"

#include "appcore/settings_store.h"
#include "recordings/families/recorder_family.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace {
constexpr const char* kSection = "SOURCE";
}

// An empty or unknown value falls back to the card row, so a first run with no settings opens on
// the card.
int RowForStoredSelect(const std::string& select) {
    if (select == "FOLDER") return kSourceRowFolder;
    if (select == "FILE") return kSourceRowFile;
    return kSourceRowDrive;
}

SourceKind SourceKindOfRow(int row) {
    switch (row) {
        case kSourceRowDrive:
            return kSourceDrive;
        case kSourceRowFolder:
            return kSourceFolder;
        case kSourceRowFile:
            return kSourceFile;
        default:
            return kSourceNone;
    }
}

const char* SelectValueOfKind(SourceKind kind) {
    switch (kind) {
        case kSourceDrive:
            return "SD";
        case kSourceFolder:
            return "FOLDER";
        case kSourceFile:
            return "FILE";
        default:
            return "";
    }
}

// All three texts are read whatever the stored row is, so each row shows its last value.
void SourceSelection::Load() {
    folderPath_ = ReadSetting(kSection, "FOLDER");
    filePath_ = ReadSetting(kSection, "FILE");
    driveText_ = ReadSetting(kSection, "SD");
    SelectRow(RowForStoredSelect(ReadSetting(kSection, "SELECT")));
}

void SourceSelection::SetDrives(std::vector<std::string> drives) {
    drives_ = std::move(drives);
    // The last drive is the default; an empty list gives -1, which keeps OK disabled for the card
    // row.
    driveIndex_ = static_cast<int>(drives_.size()) - 1;
}

void SourceSelection::SelectRow(int row) {
    // Ids outside 39000 to 39002 are ignored, so row_ always holds a valid row id.
    if (SourceKindOfRow(row) == kSourceNone) return;
    row_ = row;
}

void SourceSelection::ChooseDrive(int index) {
    if (index < 0 || index >= static_cast<int>(drives_.size())) return;
    driveIndex_ = index;
    driveText_ = drives_[index];
    SelectRow(kSourceRowDrive);
}

void SourceSelection::ChooseFolder(const std::string& folder) {
    if (folder.empty()) return;
    folderPath_ = folder;
    SelectRow(kSourceRowFolder);
}

bool SourceSelection::ChooseFile(const std::string& file) {
    // An empty name, as from a cancelled dialog, counts as success and changes nothing, so the
    // dialog shows no error for it.
    if (file.empty()) return true;
    // A recording of the recorder or of another camera family.
    if (!IsRecordingName(file) && !ParseFamilyName(file)) return false;
    filePath_ = file;
    SelectRow(kSourceRowFile);
    return true;
}

bool SourceSelection::OkEnabled() const {
    switch (row_) {
        case kSourceRowDrive:
            return driveIndex_ >= 0;
        case kSourceRowFolder:
            return !folderPath_.empty();
        case kSourceRowFile:
            return !filePath_.empty();
        default:
            return false;
    }
}

std::string SourceSelection::ChosenPath() const {
    switch (row_) {
        case kSourceRowDrive:
            // driveIndex_ is either -1 or in range, because SetDrives and ChooseDrive store only
            // such values.
            return driveIndex_ >= 0 ? drives_[driveIndex_] : std::string();
        case kSourceRowFolder:
            return folderPath_;
        case kSourceRowFile:
            return filePath_;
        default:
            return {};
    }
}

bool SourceSelection::Commit() {
    if (!OkEnabled()) return false;
    // The drive text follows the selected drive only when the card row is committed; otherwise the
    // stored "SD" value stays as it was.
    if (row_ == kSourceRowDrive) driveText_ = drives_[driveIndex_];
    const SourceKind kind = Kind();
    // Every write is tried even after a failure, and ok records whether all of them succeeded. For
    // example, if "SELECT" fails and "FOLDER" succeeds, the folder is still stored but Commit
    // returns false.
    bool ok = WriteSetting(kSection, "SELECT", SelectValueOfKind(kind));
    switch (kind) {
        case kSourceDrive:
            ok = WriteSetting(kSection, "SD", driveText_) && ok;
            break;
        case kSourceFolder:
            ok = WriteSetting(kSection, "FOLDER", folderPath_) && ok;
            break;
        case kSourceFile:
            ok = WriteSetting(kSection, "FILE", filePath_) && ok;
            break;
        default:
            return false;
    }
    return ok;
}

}  // namespace quorva
