/*
 * Recognises Novatek-style dash camera names and derives the recording facts they carry. SplitName
 * is the only parser: ParseName turns its parts into a FamilyName and adds the event and parking
 * marks of the RO and Parking folders, while ChannelPath uses the recorded position of the camera
 * letter to replace that letter, or insert one, for another camera.
 */
#include "recordings/families/novatek_family.h"

#include "appcore/ascii_text.h"
#include "recordings/families/name_fields.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace {

using family_names::Digits;

// The parts of a name: the time, the running number, the kind letter and the camera letter.
struct NovatekParts {
    // Valid, because SplitName fills it from CalendarTime before returning.
    SystemTime start;
    // Stays -1 when the name has no running number after the time.
    int sequence = -1;
    char kindLetter = 0;     // 'P', 'E' or 0
    char channelLetter = 0;  // 'F', 'R', 'I', 'T' or 0 (one camera: front)
    // An offset into the stem, which equals the offset into the file name because the stem is a
    // prefix of it.
    size_t channelAt = 0;    // where the camera letter is (or would go) in the name
};

std::optional<NovatekParts> SplitName(std::string_view name) {
    if (!family_names::HasExtension(name, {"MP4", "MOV"})) return std::nullopt;
    const std::string_view stem = family_names::StemOf(name);
    // The stem must hold YYYY_MMDD_HHMMSS at fixed offsets, with underscores at 4 and 9 and the
    // time digits at 10 to 15, so it needs at least 16 characters.
    if (stem.size() < 16 || stem[4] != '_' || stem[9] != '_') return std::nullopt;
    // For "2024_0131_083015", monthDay 131 splits into month 1 and day 31, and time 83015 splits
    // into 8, 30 and 15.
    const auto year = Digits(stem, 0, 4), monthDay = Digits(stem, 5, 4), time = Digits(stem, 10, 6);
    if (!year || !monthDay || !time) return std::nullopt;
    const std::optional<SystemTime> start = family_names::CalendarTime(
        *year, *monthDay / 100, *monthDay % 100, *time / 10000, *time / 100 % 100, *time % 100);
    if (!start) return std::nullopt;
    NovatekParts parts;
    parts.start = *start;
    size_t at = 16;
    if (at < stem.size() && stem[at] == '_') {
        ++at;
        size_t digits = 0;
        // Counts the digit run after the separator; a run of zero digits means the letters follow
        // the underscore directly.
        while (at + digits < stem.size() && stem[at + digits] >= '0' && stem[at + digits] <= '9')
            ++digits;
        if (digits > 0) {
            // Runs of one, two or more than six digits reject the name. Three to six digits are
            // within Digits' nine-digit limit and are all digits, so the dereference below always
            // has a value.
            if (digits < 3 || digits > 6) return std::nullopt;
            parts.sequence = *Digits(stem, at, digits);
            at += digits;
        }
    }
    // The kind letter must come before the camera letter: "…_0001EF" takes E and then F, while
    // "…_0001FE" leaves the E unread and is rejected below.
    if (at < stem.size() && (stem[at] == 'P' || stem[at] == 'E')) parts.kindLetter = stem[at++];
    // Recorded even when no camera letter follows, because this is where ChannelPath inserts one.
    parts.channelAt = at;
    if (at < stem.size() &&
        (stem[at] == 'F' || stem[at] == 'R' || stem[at] == 'I' || stem[at] == 'T'))
        parts.channelLetter = stem[at++];
    // Any character left over, such as a lowercase letter or a second camera letter, means the
    // name is not this family's.
    if (at != stem.size()) return std::nullopt;
    // "2024_0131_083015_.MP4" says nothing after its separator.
    if (stem.size() == 17 && stem[16] == '_') return std::nullopt;
    return parts;
}

Channel ChannelOfLetter(char letter) {
    switch (letter) {
        case 'R':
            return Channel::kRear;
        case 'I':
            return Channel::kInterior;
        case 'T':
            return Channel::kOther;
        default:
            // Includes a missing letter (0): a name without a camera letter is the single front
            // camera.
            return Channel::kFront;
    }
}

char LetterOfChannel(Channel channel) {
    switch (channel) {
        case Channel::kRear:
            return 'R';
        case Channel::kInterior:
            return 'I';
        case Channel::kOther:
            return 'T';
        case Channel::kFront:
            break;
    }
    // Front and any value outside the enum both map to 'F'.
    return 'F';
}

}  // namespace

std::optional<FamilyName> NovatekFamily::ParseName(std::string_view path) const {
    const std::string_view name = FileNameOf(path);
    const std::optional<NovatekParts> parts = SplitName(name);
    if (!parts) return std::nullopt;
    FamilyName out;
    out.family = Family::kNovatek;
    out.channel = ChannelOfLetter(parts->channelLetter);
    out.sequence = parts->sequence;
    out.start = parts->start;
    const std::string_view folder = FileNameOf(FolderOf(path));
    // The comparison ignores case, so "ro" and "Ro" folders also mark events.
    const bool eventFolder = EqualsIgnoringCase(folder, "RO");
    out.parking = parts->kindLetter == 'P' || EqualsIgnoringCase(folder, "Parking");
    // The locked check comes first, so an impact while parked gets kind event with parking still
    // set, as FamilyName describes.
    out.locked = eventFolder || parts->kindLetter == 'E';
    if (out.locked)
        out.kind = RecordingKind::kEvent;
    else if (out.parking)
        out.kind = RecordingKind::kParking;
    // The name without its camera letter and extension names the recording.
    const std::string_view stem = family_names::StemOf(name);
    // For "2024_0131_083015_0001EF.MP4" the key is "2024_0131_083015_0001E", which the rear file
    // "…_0001ER.MP4" shares; the kind letter stays in the key.
    out.pairKey = std::string(stem.substr(0, parts->channelAt));
    return out;
}

std::string NovatekFamily::ChannelPath(std::string_view path, Channel channel) const {
    const std::string_view name = FileNameOf(path);
    const std::optional<NovatekParts> parts = SplitName(name);
    if (!parts) return "";
    std::string other(path);
    // The file name begins where the path minus the name's length ends, so adding channelAt gives
    // the letter's offset in the whole path, for example 11 for "DCIM/Movie/" plus channelAt.
    const size_t at = path.size() - name.size() + parts->channelAt;
    // A name with a letter gets it replaced; a name without one gets the letter inserted, so
    // "2024_0131_083015_0001.MP4" asked for rear becomes "2024_0131_083015_0001R.MP4".
    if (parts->channelLetter != 0)
        other[at] = LetterOfChannel(channel);
    else
        other.insert(at, 1, LetterOfChannel(channel));
    return other;
}

std::span<const FamilyFolder> NovatekFamily::Folders() const {
    // Each entry gives the path below the card root, then the event flag and the parking flag.
    static constexpr FamilyFolder kFolders[] = {{"DCIM/Movie", false, false},
                                                {"DCIM/Movie/RO", true, false},
                                                {"DCIM/Movie/Parking", false, true}};
    return kFolders;
}

}  // namespace quorva
