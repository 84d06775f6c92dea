/*
 * Writes a file through one POSIX descriptor. Create opens a path directly. CreateBeside opens a
 * hidden temporary next to the final name, Write and CopyFrom append to it and count the bytes,
 * and Publish closes it and renames it onto the final name. Discard closes it and removes an
 * unpublished temporary. failed_ stays set once a write, copy, sync or close fails: later Write,
 * CopyFrom and Sync return false, and Close and Publish report the failure, until the next Create
 * or CreateBeside clears it.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/file_copy.h"

namespace quorva {

namespace {

// Only a name collision (EEXIST) moves on to another random name, for at most 64 tries.
constexpr int kNameAttempts = 64;

// Twelve letters and digits from the system's random source.
std::string RandomPart() {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // sizeof counts the terminating zero, so the 62 letters and digits are indices 0 to 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::string part(12, '0');
    for (char& c : part)
        c = kAlphabet[pick(source)];
    return part;
}

}  // namespace

OutputFile::~OutputFile() {
    Discard();
}

bool OutputFile::Create(const std::string& path) {
    // Closes any earlier file and removes its unpublished temporary before the object is reused.
    Discard();
    failed_ = false;
    written_ = 0;
    // O_TRUNC empties an existing file; O_NOFOLLOW makes the open fail when the name is a symbolic
    // link.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0) path_ = path;
    return fd_ >= 0;
}

bool OutputFile::CreateBeside(const std::string& finalPath, OutputAccess access) {
    Discard();
    failed_ = false;
    written_ = 0;
    // For "/home/u/a.cfg" the folder is "/home/u/" and the name "a.cfg", giving
    // "/home/u/.a.cfg.<12 random>". With no slash the folder is the working directory, and a
    // trailing slash leaves the name empty.
    const size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    if (name.empty()) return false;
    const mode_t mode = access == OutputAccess::kOwnerOnly ? 0600 : 0644;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string candidate = folder + "." + name + "." + RandomPart();
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            path_ = candidate;
            finalPath_ = finalPath;
            // The mode given to open is reduced by the umask; fchmod sets exactly 0600.
            if (access == OutputAccess::kOwnerOnly && ::fchmod(fd_, 0600) != 0) {
                Discard();
                return false;
            }
            return true;
        }
        // Other errors, such as no permission or a missing folder, would not change with another
        // name.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool OutputFile::Write(const void* data, size_t len) {
    if (fd_ < 0 || failed_) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    while (len > 0) {
        const ssize_t n = ::write(fd_, p, len);
        // An interrupted call is retried, and short writes continue from where they stopped.
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin forever.
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        p += n;
        len -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    return true;
}

bool OutputFile::CopyFrom(int sourceFd, uint64_t offset, uint64_t len) {
    if (fd_ < 0 || failed_) return false;
    if (!platform::CopyFileRange(sourceFd, offset, fd_, len)) {
        failed_ = true;
        return false;
    }
    written_ += len;
    return true;
}

void OutputFile::Reserve(uint64_t bytes) {
    if (fd_ >= 0) platform::ReserveFileSpace(fd_, bytes);
}

bool OutputFile::Sync() {
    if (fd_ < 0 || failed_) return false;
    if (::fsync(fd_) != 0) failed_ = true;
    return !failed_;
}

bool OutputFile::Close() {
    if (fd_ < 0) return !failed_;
    if (::close(fd_) != 0) failed_ = true;
    // Reset even when close fails, so the descriptor is never closed twice.
    fd_ = -1;
    return !failed_;
}

bool OutputFile::Publish() {
    if (finalPath_.empty()) return false;
    const bool closed = Close();
    if (!closed || std::rename(path_.c_str(), finalPath_.c_str()) != 0) {
        Discard();
        return false;
    }
    // Cleared so that Discard, run by the destructor, does not unlink the temporary's name
    // afterwards.
    finalPath_.clear();
    return true;
}

void OutputFile::Discard() {
    Close();
    if (!finalPath_.empty()) ::unlink(path_.c_str());
    finalPath_.clear();
    path_.clear();
}

}  // namespace quorva
