// The recorder's own family: the 30-character names of its cards and backups
// (AG__-240131-083015-000123M.MOV), as recording_name.h reads them.
#pragma once

#include "recordings/families/recorder_family.h"

namespace quorva {

class RecorderCardFamily final : public RecorderFamily {
  public:
    Family Id() const override { return Family::kRecorder; }
    // Channel front for the main camera (M), rear for the sub camera (S); the kind from the
    // class and trigger letters; the file number; the pair key is the name up to its
    // camera letter.
    std::optional<FamilyName> ParseName(std::string_view path) const override;
    // The partner of the other camera (SubCameraPath) for front and rear.
    std::string ChannelPath(std::string_view path, Channel channel) const override;
    std::span<const FamilyFolder> Folders() const override;
};

}  // namespace quorva
