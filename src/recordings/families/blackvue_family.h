// BlackVue-style cameras: YYYYMMDD_HHMMSS_<kind><camera>[L|S].mp4 in the card's Record
// folder. Kinds: N normal, E event, M manual, P parking (motion while parked), I impact while
// parked, and the driving events O (overspeed), A (hard acceleration), T (hard cornering),
// B (sudden braking). Cameras: F front, R rear, I interior, O optional. A trailing L marks a
// locked file, S the camera's second, smaller stream.
#pragma once

#include "recordings/families/recorder_family.h"

namespace quorva {

class BlackVueFamily final : public RecorderFamily {
  public:
    Family Id() const override { return Family::kBlackVue; }
    std::optional<FamilyName> ParseName(std::string_view path) const override;
    // The other camera's file with the same mark (or none); ChannelPaths adds the other marks.
    std::string ChannelPath(std::string_view path, Channel channel) const override;
    std::vector<std::string> ChannelPaths(std::string_view path, Channel channel) const override;
    std::span<const FamilyFolder> Folders() const override;
};

}  // namespace quorva
