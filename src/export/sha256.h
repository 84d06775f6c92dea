// SHA-256 of bytes and of files, as FIPS 180-4 defines it: fed in pieces of any size, the
// digest given as 32 bytes or as 64 lower-case hex digits (the form sha256sum prints).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorva {

class Sha256 {
  public:
    using Digest = std::array<uint8_t, 32>;

    Sha256() { Reset(); }
    void Reset();
    void Update(const void* data, size_t length);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    // The digest of everything fed since the last reset; the hash is reset afterwards.
    Digest Finish();
    std::string FinishHex();

  private:
    void Block(const uint8_t* block);
    uint32_t state_[8];
    uint8_t buffer_[64];
    size_t buffered_ = 0;
    uint64_t total_ = 0;  // bytes fed
};

std::string HexOf(const Sha256::Digest& digest);

// The SHA-256 of a file's bytes in hex; "" when it cannot be read (or a set cancel flag
// stopped it, checked between blocks).
std::string Sha256OfFile(const std::string& path, const std::atomic<bool>* cancel = nullptr);
// The same of an open file, read from its start without moving its position.
std::string Sha256OfOpenFile(int fd, const std::atomic<bool>* cancel = nullptr);

}  // namespace quorva
