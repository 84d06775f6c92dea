/*
 * Creates files and folders under random hidden names, using O_EXCL and mkdir so that no existing
 * entry or link is ever opened, then moves them into place with a rename that can refuse to
 * replace. A temporary name is tried up to kAttempts times, and only a name collision (EEXIST)
 * leads to another try. The remaining functions wrap POSIX calls for times, writing, syncing,
 * seeking and reading, retrying the calls a signal interrupts (EINTR).
 */
#include "platform/exclusive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#ifndef RENAME_NOREPLACE
// Defined here when the headers lack it, so that the raw renameat2 system call below still
// compiles.
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace quorva::platform {

namespace {

constexpr int kAttempts = 100;

// Six characters drawn from a per-thread engine seeded once, so threads never share engine state.
std::string RandomLetters() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::string s(6, 'x');
    // sizeof counts the terminating NUL, so subtracting one gives a modulus of 62 and the NUL is
    // never picked.
    for (char& c : s)
        c = kLetters[engine() % (sizeof kLetters - 1)];
    return s;
}

// For folder "out" and base "clip.mp4" this gives "out/.clip.mp4.XXXXXX.part" with X random; an
// empty folder means the current one, and a trailing slash is not doubled.
std::string TemporaryPath(const std::string& folder, const std::string& base) {
    std::string path = folder.empty() ? "." : folder;
    if (path.back() != '/') path += '/';
    return path + "." + base + "." + RandomLetters() + ".part";
}

// why may be null when the caller wants no text. The code is passed in so that a chosen error such
// as EEXIST can be reported.
void SetError(std::string* why, const std::string& what, int code) {
    if (why) *why = what + ": " + std::strerror(code);
}

}  // namespace

// The loop only retries an open that a signal interrupted. O_CREAT with O_EXCL fails when the name
// exists, and O_NOFOLLOW refuses a final symbolic link. Mode 0666 is narrowed by the umask.
int CreateNewFile(const std::string& path, std::string* why) {
    for (;;) {
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno == EINTR) continue;
        SetError(why, path, errno);
        return -1;
    }
}

int CreateTemporaryFile(const std::string& folder, const std::string& base, std::string& path,
                        std::string* why) {
    for (int i = 0; i < kAttempts; ++i) {
        const std::string candidate = TemporaryPath(folder, base);
        const int fd = CreateNewFile(candidate, why);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        // Any failure other than a name collision ends the tries at once.
        if (errno != EEXIST) return -1;
    }
    // All kAttempts names existed; why then describes the last collision.
    return -1;
}

bool CreateTemporaryFolder(const std::string& folder, const std::string& base, std::string& path,
                           std::string* why) {
    for (int i = 0; i < kAttempts; ++i) {
        const std::string candidate = TemporaryPath(folder, base);
        // mkdir fails on any existing entry at the name, including a link.
        if (::mkdir(candidate.c_str(), 0777) == 0) {
            path = candidate;
            return true;
        }
        if (errno != EEXIST) {
            SetError(why, candidate, errno);
            return false;
        }
    }
    return false;
}

bool RenameInto(const std::string& from, const std::string& to, bool replace, std::string* why) {
    // With replace, a plain rename is used, which swaps in the new entry atomically.
    if (replace) {
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
        SetError(why, to, errno);
        return false;
    }
#ifdef SYS_renameat2
    // RENAME_NOREPLACE makes the kernel fail with EEXIST when to exists, so the check and the move
    // are a single step.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) ==
        0)
        return true;
    // ENOSYS (a kernel without the call) and EINVAL (a file system without the flag) fall through
    // to the code below; any other error, such as EEXIST, is final.
    if (errno != ENOSYS && errno != EINVAL) {
        SetError(why, to, errno);
        return false;
    }
#endif
    // Without the kernel's no-replace rename: a file is linked (which never replaces) and
    // its temporary name removed; a folder is renamed only where nothing stands.
    struct stat st;
    // lstat means a link at from is not followed. link fails with EEXIST when to exists; the
    // result of removing the temporary name is not checked.
    if (::lstat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0) {
            SetError(why, to, errno);
            return false;
        }
        ::unlink(from.c_str());
        return true;
    }
    // lstat here makes even a dangling link at to count as existing.
    if (::lstat(to.c_str(), &st) == 0) {
        SetError(why, to, EEXIST);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    SetError(why, to, errno);
    return false;
}

bool SetModificationTime(const std::string& path, int64_t nanoseconds) {
    // times[0] is the access time, which UTIME_OMIT leaves unchanged; times[1] is the modification
    // time.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    times[1].tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder:
    // -1500000000 ns gives -1 s and -500000000 ns, which is adjusted to -2 s and 500000000 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += 1000000000;
        times[1].tv_sec -= 1;
    }
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ModificationTime(const std::string& path, int64_t& nanoseconds) {
    struct stat st;
    // This stat follows a link, unlike SetModificationTime, so it reads the target's time.
    if (::stat(path.c_str(), &st) != 0) return false;
    nanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// write may take fewer bytes than asked. The loop moves past each partial write, retries on EINTR,
// and treats 0 or an error as failure.
bool WriteAll(int fd, const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const ssize_t n = ::write(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncAndClose(int fd) {
    bool ok = ::fsync(fd) == 0;
    // close is called even when fsync failed, and either failure makes the result false.
    if (::close(fd) != 0) ok = false;
    return ok;
}

void CloseQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

int64_t SeekFile(int fd, int64_t offset, int whence) {
    return static_cast<int64_t>(::lseek(fd, static_cast<off_t>(offset), whence));
}

int64_t SizeOfOpenFile(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Only an interrupted pread is repeated; a short count is returned as it is.
int64_t ReadAt(int fd, void* data, size_t length, int64_t offset) {
    for (;;) {
        const ssize_t n = ::pread(fd, data, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return static_cast<int64_t>(n);
    }
}

}  // namespace quorva::platform
