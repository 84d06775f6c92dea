/*
 * Gives content families nothing from the name but a pair key: the whole file name, so each movie
 * pairs only with itself.
 */
#include "recordings/families/content_families.h"

#include "recordings/recording_name.h"

namespace quorva {

std::optional<FamilyName> ContentFamily::ParseName(std::string_view path) const {
    if (!IsFamilyMovieName(path)) return std::nullopt;
    FamilyName out;
    out.family = Id();
    out.pairKey = std::string(FileNameOf(path));
    return out;
}

}  // namespace quorva
