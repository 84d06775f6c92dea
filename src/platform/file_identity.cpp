/*
 * Fills a FileIdentity from lstat, so a symbolic link describes itself. When lstat fails, every
 * field keeps its default, which equals the identity of any other missing name.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace quorva::platform {

FileIdentity FileIdentityOf(const std::string& path) {
    struct stat st {};
    FileIdentity identity;
    if (::lstat(path.c_str(), &st) != 0) return identity;
    identity.present = true;
    identity.device = static_cast<uint64_t>(st.st_dev);
    identity.inode = static_cast<uint64_t>(st.st_ino);
    identity.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return identity;
}

}  // namespace quorva::platform
