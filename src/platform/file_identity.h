// Which file a name stands for at one moment: its device, inode and modification time (of
// the name itself: a link is not followed). Two identities are equal only when the name
// still leads to the same, unchanged file, or is missing both times.
#pragma once

#include <cstdint>
#include <string>

namespace quorva::platform {

struct FileIdentity {
    bool present = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedNs = 0;  // nanoseconds since 1970
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity FileIdentityOf(const std::string& path);

}  // namespace quorva::platform
