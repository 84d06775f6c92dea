// Dash cameras built on Novatek chips (many makers): YYYY_MMDD_HHMMSS_NNNN[P|E][F|R|I|T].MP4
// and the same without the running number (YYYY_MMDD_HHMMSS_[P|E][F|R|I|T].MP4, or with the
// letters straight after the time); P parking, E event; F front, R rear, I interior,
// T a fourth camera. Card folders DCIM/Movie, DCIM/Movie/RO (locked: events) and
// DCIM/Movie/Parking.
#pragma once

#include "recordings/families/recorder_family.h"

namespace quorva {

class NovatekFamily final : public RecorderFamily {
  public:
    Family Id() const override { return Family::kNovatek; }
    std::optional<FamilyName> ParseName(std::string_view path) const override;
    std::string ChannelPath(std::string_view path, Channel channel) const override;
    std::span<const FamilyFolder> Folders() const override;
};

}  // namespace quorva
