// Action cameras that write GPMF telemetry (used as dash cameras): GXccnnnn.MP4 and
// GHccnnnn.MP4, where cc counts the pieces (chapters) of recording nnnn from 01, and the older
// GOPRnnnn.MP4 with its continuations GPccnnnn.MP4. The names carry no time: the start is
// the movie's creation time, which these cameras write on their own clock. Card folders
// DCIM/100GOPRO and on.
#pragma once

#include "recordings/families/recorder_family.h"

namespace quorva {

class GpmfFamily final : public RecorderFamily {
  public:
    Family Id() const override { return Family::kGpmf; }
    std::optional<FamilyName> ParseName(std::string_view path) const override;
    bool StartFromMovie() const override { return true; }
    std::span<const FamilyFolder> Folders() const override;
    bool ChaptersContinue() const override { return true; }
};

}  // namespace quorva
