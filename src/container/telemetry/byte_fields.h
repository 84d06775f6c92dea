// Reads of the binary fields of telemetry records: little-endian integers and IEEE floats of
// either byte order.
#pragma once

#include <bit>
#include <cstdint>

#include "container/big_endian.h"

namespace quorva::telemetry {

inline uint16_t ReadLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline uint64_t ReadLe64(const uint8_t* p) {
    return uint64_t{ReadLe32(p)} | (uint64_t{ReadLe32(p + 4)} << 32);
}
inline float ReadLeFloat(const uint8_t* p) {
    return std::bit_cast<float>(ReadLe32(p));
}
inline double ReadLeDouble(const uint8_t* p) {
    return std::bit_cast<double>(ReadLe64(p));
}
inline float ReadBeFloat(const uint8_t* p) {
    return std::bit_cast<float>(ReadBe32(p));
}
inline double ReadBeDouble(const uint8_t* p) {
    return std::bit_cast<double>(ReadBe64(p));
}

}  // namespace quorva::telemetry
