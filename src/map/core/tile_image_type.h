// What a map tile is, from its first bytes: PNG, JPEG or WebP, the only pictures the map page
// is given (a tile server's or a map file's word for the type is not taken).
#pragma once

#include <string_view>

namespace quorva {

// "image/png", "image/jpeg" or "image/webp"; nullptr for anything else (SVG, HTML, ...).
const char* TileImageType(std::string_view bytes);

}  // namespace quorva
