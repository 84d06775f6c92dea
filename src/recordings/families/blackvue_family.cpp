/*
 * Reads and rewrites BlackVue-style names. SplitName checks the whole shape before anything else:
 * an MP4 extension, an 18 or 19 character stem, underscores at 8 and 15, a valid calendar time, a
 * known kind and camera letter, and an optional L or S. Every public method runs SplitName first,
 * so later indexing into the stem can rely on those positions. ParseName maps the letters to kind,
 * channel and marks. ChannelPath swaps the camera letter in place, and ChannelPaths adds the
 * variants with each mark.
 */
#include "recordings/families/blackvue_family.h"

#include <algorithm>

#include "recordings/families/name_fields.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace {

using family_names::Digits;

// Stem layout: date 0 to 7, '_' at 8, time 9 to 14, '_' at 15, kind at 16, camera at 17 and the
// optional mark at 18.
constexpr size_t kKindAt = 16;
constexpr size_t kChannelAt = 17;

bool SplitName(std::string_view name, SystemTime& start) {
    if (!family_names::HasExtension(name, {"MP4"})) return false;
    const std::string_view stem = family_names::StemOf(name);
    if (stem.size() != 18 && stem.size() != 19) return false;
    if (stem[8] != '_' || stem[15] != '_') return false;
    const auto date = Digits(stem, 0, 8), time = Digits(stem, 9, 6);
    if (!date || !time) return false;
    const std::optional<SystemTime> t =
        family_names::CalendarTime(*date / 10000, *date / 100 % 100, *date % 100, *time / 10000,
                                   *time / 100 % 100, *time % 100);
    if (!t) return false;
    if (std::string_view("NEMPIOATB").find(stem[kKindAt]) == std::string_view::npos) return false;
    if (std::string_view("FRIO").find(stem[kChannelAt]) == std::string_view::npos) return false;
    if (stem.size() == 19 && stem[18] != 'L' && stem[18] != 'S') return false;
    start = *t;
    return true;
}

}  // namespace

std::optional<FamilyName> BlackVueFamily::ParseName(std::string_view path) const {
    const std::string_view name = FileNameOf(path);
    SystemTime start;
    if (!SplitName(name, start)) return std::nullopt;
    const std::string_view stem = family_names::StemOf(name);
    FamilyName out;
    out.family = Family::kBlackVue;
    out.start = start;
    switch (stem[kChannelAt]) {
        case 'R':
            out.channel = Channel::kRear;
            break;
        case 'I':
            out.channel = Channel::kInterior;
            break;
        case 'O':
            out.channel = Channel::kOther;
            break;
        default:
            out.channel = Channel::kFront;
    }
    switch (stem[kKindAt]) {
        case 'N':
            out.kind = RecordingKind::kNormal;
            break;
        case 'M':
            out.kind = RecordingKind::kManual;
            break;
        case 'P':
            out.kind = RecordingKind::kParking;
            out.parking = true;
            break;
        case 'I':
            out.kind = RecordingKind::kEvent;
            out.parking = true;
            break;
        // Covers E, O, A, T and B.
        default:  // E and the driving events
            out.kind = RecordingKind::kEvent;
    }
    out.locked = stem.size() == 19 && stem[18] == 'L';
    out.lowResolution = stem.size() == 19 && stem[18] == 'S';
    // The time and the kind name the recording; the camera letter and the marks do not.
    out.pairKey = std::string(stem.substr(0, kChannelAt));
    return out;
}

std::string BlackVueFamily::ChannelPath(std::string_view path, Channel channel) const {
    const std::string_view name = FileNameOf(path);
    SystemTime start;
    if (!SplitName(name, start)) return "";
    static constexpr char kLetters[] = {'F', 'R', 'I', 'O'};
    std::string other(path);
    other[path.size() - name.size() + kChannelAt] = kLetters[static_cast<size_t>(channel)];
    return other;
}

std::vector<std::string> BlackVueFamily::ChannelPaths(std::string_view path,
                                                      Channel channel) const {
    std::string same = ChannelPath(path, channel);
    if (same.empty()) return {};
    // The mark sits between the camera letter and the extension.
    const size_t markAt = path.size() - FileNameOf(path).size() + kChannelAt + 1;
    const std::string_view extension = std::string_view(same).substr(same.rfind('.'));
    const std::string base = same.substr(0, markAt);
    std::vector<std::string> out = {same};
    for (const char* mark : {"", "L", "S"}) {
        std::string candidate = base + mark + std::string(extension);
        if (std::find(out.begin(), out.end(), candidate) == out.end())
            out.push_back(std::move(candidate));
    }
    return out;
}

std::span<const FamilyFolder> BlackVueFamily::Folders() const {
    static constexpr FamilyFolder kFolders[] = {{"Record", false, false}};
    return kFolders;
}

}  // namespace quorva
