/*
 * Matches the first bytes against the PNG, JPEG and WebP signatures. Shorter inputs simply compare
 * unequal, and WebP needs twelve bytes before the second substr is taken.
 */
#include "map/core/tile_image_type.h"

namespace quorva {

const char* TileImageType(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n"sv) return "image/png";
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF"sv) return "image/jpeg";
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF"sv && bytes.substr(8, 4) == "WEBP"sv)
        return "image/webp";
    return nullptr;
}

}  // namespace quorva
