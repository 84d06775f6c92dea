/*
 * Builds the RecordingFileOps hooks for the desktop, each one passing its path straight to the
 * platform layer's volume lookup, trash move or hidden-attribute call.
 */
#include "recordings/qt/recording_platform.h"

#include "platform/file_attributes.h"
#include "platform/qt/trash.h"
#include "platform/qt/volumes.h"

namespace quorva {

RecordingFileOps DefaultRecordingFileOps() {
    RecordingFileOps ops;
    ops.volumeRoot = [](const std::string& path) { return platform::VolumeRootOf(path); };
    ops.moveToTrash = [](const std::string& path) { return platform::MoveToTrash(path); };
    ops.setHidden = [](const std::string& path) { return platform::SetHiddenAttribute(path); };
    return ops;
}

}  // namespace quorva
