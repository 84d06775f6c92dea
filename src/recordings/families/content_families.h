// The families that a movie's content decides, whatever its name: a Street View camm
// metadata track, NMEA sentences in a text track, and an NMEA log or GPX track of the same
// base name beside the movie. Each recording is one camera (front), of normal kind, with
// its start from the movie's creation time, which such files hold in UTC.
#pragma once

#include "recordings/families/recorder_family.h"

namespace quorva {

// The part the three share: any ".MP4" or ".MOV" name, paired with nothing.
class ContentFamily : public RecorderFamily {
  public:
    std::optional<FamilyName> ParseName(std::string_view path) const override;
    bool DecidedByContent() const override { return true; }
    bool StartFromMovie() const override { return true; }
    bool MovieTimeIsUtc() const override { return true; }
};

class CammFamily final : public ContentFamily {
  public:
    Family Id() const override { return Family::kCamm; }
};

class NmeaTrackFamily final : public ContentFamily {
  public:
    Family Id() const override { return Family::kNmea; }
};

class SidecarFamily final : public ContentFamily {
  public:
    Family Id() const override { return Family::kSidecar; }
};

}  // namespace quorva
