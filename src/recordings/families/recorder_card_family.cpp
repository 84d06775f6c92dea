/*
 * Maps the recorder's own card names, once IsRecordingName accepts them, onto the shared
 * FamilyName description, and gives the partner path of the other camera and the folders of its
 * cards.
 */
#include "recordings/families/recorder_card_family.h"

#include "recordings/recording_name.h"

namespace quorva {

std::optional<FamilyName> RecorderCardFamily::ParseName(std::string_view path) const {
    if (!IsRecordingName(path)) return std::nullopt;
    const std::string_view name = FileNameOf(path);
    // These fixed positions, and position 25 below, are read without length checks, so they depend
    // on IsRecordingName having accepted the name.
    const char c0 = name[0], c1 = name[1], c2 = name[2];
    FamilyName out;
    out.family = Family::kRecorder;
    out.channel = name[25] == 'S' ? Channel::kRear : Channel::kFront;
    // Parking: class P, or a parking time-lapse (T at position 2 outside a continuous
    // time-lapse).
    out.parking = c0 == 'P' || (c2 == 'T' && c0 != 'T');
    // Trigger letters take precedence: G gives event and M gives manual before the time-lapse and
    // parking classes are looked at.
    if (c1 == 'G')
        out.kind = RecordingKind::kEvent;
    else if (c1 == 'M')
        out.kind = RecordingKind::kManual;
    else if (c0 == 'T' || c2 == 'T')
        out.kind = RecordingKind::kTimeLapse;
    else if (c0 == 'P')
        out.kind = RecordingKind::kParking;
    else
        out.kind = RecordingKind::kNormal;
    out.sequence = FileNumberOf(name);
    out.start = RecordingTimeFromName(name);
    // The first 25 characters stop just before the camera letter, so the main (M) and sub (S)
    // files of one recording share a key.
    out.pairKey = std::string(name.substr(0, 25));
    return out;
}

std::string RecorderCardFamily::ChannelPath(std::string_view path, Channel channel) const {
    const std::optional<FamilyName> name = ParseName(path);
    if (!name) return "";
    if (channel == name->channel) return std::string(path);
    // This family has only front and rear files; any other channel gives "".
    if (channel == Channel::kFront || channel == Channel::kRear) return SubCameraPath(path);
    return "";
}

std::span<const FamilyFolder> RecorderCardFamily::Folders() const {
    static constexpr FamilyFolder kFolders[] = {
        {"Normal", false, false}, {"Video", false, false}, {"Parking", false, true}};
    return kFolders;
}

}  // namespace quorva
