/*
 * Parses action-camera names into a recording number, a zero-based chapter and a pair key shared
 * by all chapters of one recording.
 */
#include "recordings/families/gpmf_family.h"

#include "recordings/families/name_fields.h"
#include "recordings/recording_name.h"

namespace quorva {

std::optional<FamilyName> GpmfFamily::ParseName(std::string_view path) const {
    using family_names::Digits;
    const std::string_view name = FileNameOf(path);
    if (!family_names::HasExtension(name, {"MP4"})) return std::nullopt;
    const std::string_view stem = family_names::StemOf(name);
    // The stem must be eight characters starting with G, and characters 4 to 7 must be the
    // recording number.
    if (stem.size() != 8 || stem[0] != 'G') return std::nullopt;
    const std::optional<int> number = Digits(stem, 4, 4);
    if (!number) return std::nullopt;
    FamilyName out;
    out.family = Family::kGpmf;
    out.sequence = *number;
    if (stem.substr(0, 4) == "GOPR") {
        out.chapter = 0;
        // GOPRnnnn is chapter 0, keyed "GP" plus the number so that its GPccnnnn continuations
        // share the key.
        out.pairKey = "GP" + std::string(stem.substr(4));
        return out;
    }
    const char encoding = stem[1];
    if (encoding != 'X' && encoding != 'H' && encoding != 'P') return std::nullopt;
    const std::optional<int> chapter = Digits(stem, 2, 2);
    // Chapter 00 is rejected.
    if (!chapter || *chapter < 1) return std::nullopt;
    // GXccnnnn and GHccnnnn count from 01; the older GPccnnnn continue GOPRnnnn from 01.
    out.chapter = encoding == 'P' ? *chapter : *chapter - 1;
    out.pairKey = std::string(stem.substr(0, 2)) + std::string(stem.substr(4));
    return out;
}

std::span<const FamilyFolder> GpmfFamily::Folders() const {
    static constexpr FamilyFolder kFolders[] = {{"DCIM/100GOPRO", false, false}};
    return kFolders;
}

}  // namespace quorva
