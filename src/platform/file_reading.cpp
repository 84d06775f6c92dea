/*
 * Lists folders and reads file heads and sizes with open flags that never wait on pipes or
 * devices, and trusts a size only after the file is known to be regular. FolderHandle keeps a
 * folder open so that names in it are opened relative to it with openat. The functions that take a
 * path pass AT_FDCWD to the same helpers. RandomReadFile keeps a descriptor only once fstat shows
 * a regular file, then reads it with pread at any offset.
 */
#include "platform/file_reading.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace quorva::platform {

bool ReadFolder(const std::string& folder,
                const std::function<void(std::string_view, bool, bool)>& visit) {
    // O_DIRECTORY makes a non-folder fail here. The descriptor is kept for fstatat below, and
    // fdopendir takes ownership of it.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    // When fdopendir fails, the descriptor is still owned here and must be closed.
    if (!dir) {
        ::close(fd);
        return false;
    }
    // readdir's null ends the loop both at the end and on an error, and true is still returned.
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        bool isDirectory = e->d_type == DT_DIR;
        const bool isRegular = e->d_type == DT_REG;
        // Links and file systems that report no type need fstatat, which follows a link to learn
        // whether it leads to a folder; isRegular stays false for both cases.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            isDirectory = ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        visit(name, isDirectory, isRegular);
    }
    ::closedir(dir);  // closes fd
    return true;
}

bool ReadFolder(const std::string& folder, std::vector<FolderItem>& items) {
    // Cleared first, so entries from an earlier call never remain.
    items.clear();
    return ReadFolder(folder, [&](std::string_view name, bool isDirectory, bool isRegular) {
        items.push_back({std::string(name), isDirectory, isRegular});
    });
}

namespace {

// Reads until length bytes, the end of the file or an error; bytes read before an error still
// count.
size_t ReadUpTo(int fd, char* buffer, size_t length) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, buffer + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

std::optional<FileHead> ReadHeadAt(int dirfd, const char* path, char* buffer, size_t length,
                                   uint64_t minimumSize, bool knownRegular, bool wantSize) {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd = ::openat(dirfd, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    FileHead head;
    if (knownRegular) {
        // Read first; the size, when wanted, comes from the end offset, which is cheaper than
        // asking for the file's status. Anything that cannot seek is not a regular file.
        const size_t done = ReadUpTo(fd, buffer, length);
        // With minimumSize at most length, the read count alone shows whether the file is long
        // enough: with length 512 and minimumSize 8, a 5-byte file gives done 5, so bytesRead is 0
        // and sizeKnown stays false.
        if (!wantSize && minimumSize <= length) {
            head.regular = true;
            head.bytesRead = done >= minimumSize ? done : 0;
            ::close(fd);
            return head;
        }
        // When lseek fails, the fstat check below decides, and it reads the buffer again.
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end >= 0) {
            head.regular = true;
            head.sizeKnown = true;
            head.size = static_cast<uint64_t>(end);
            head.bytesRead = head.size >= minimumSize ? done : 0;
            ::close(fd);
            return head;
        }
    }
    struct stat st {};
    // For anything but a regular file, regular stays false and nothing is read, yet a head is
    // returned rather than nullopt.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.regular = true;
        head.sizeKnown = true;
        head.size = static_cast<uint64_t>(st.st_size);
        if (head.size >= minimumSize) {
            ::lseek(fd, 0, SEEK_SET);
            head.bytesRead = ReadUpTo(fd, buffer, length);
        }
    }
    ::close(fd);
    return head;
}

std::optional<uint64_t> SizeAt(int dirfd, const char* path) {
    struct stat st {};
    // Flags 0 follow a link, so a link to a regular file gives the target's size.
    if (::fstatat(dirfd, path, &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

}  // namespace

std::optional<FileHead> ReadFileHead(const std::string& path, char* buffer, size_t length,
                                     uint64_t minimumSize) {
    return ReadHeadAt(AT_FDCWD, path.c_str(), buffer, length, minimumSize, false, true);
}

std::optional<uint64_t> RegularFileSize(const std::string& path) {
    return SizeAt(AT_FDCWD, path.c_str());
}

FolderHandle::FolderHandle(const std::string& folder)
    : fd_(::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

// A file name as a C string without allocating; false for anything but one path component.
bool NameAsCString(std::string_view name, char (&out)[NAME_MAX + 1]) {
    // The NAME_MAX bound keeps the copy inside out. A '/' would reach another folder and a NUL
    // would cut the name short.
    if (name.empty() || name.size() > NAME_MAX || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    name.copy(out, name.size());
    out[name.size()] = '\0';
    return true;
}

}  // namespace

std::optional<FileHead> FolderHandle::ReadFileHead(std::string_view name, char* buffer,
                                                   size_t length, uint64_t minimumSize,
                                                   bool knownRegular, bool wantSize) const {
    char cname[NAME_MAX + 1];
    // A closed folder or a bad name gives nullopt, the same as a file that cannot be opened.
    if (fd_ < 0 || !NameAsCString(name, cname)) return std::nullopt;
    return ReadHeadAt(fd_, cname, buffer, length, minimumSize, knownRegular, wantSize);
}

std::optional<uint64_t> FolderHandle::RegularFileSize(std::string_view name) const {
    char cname[NAME_MAX + 1];
    if (fd_ < 0 || !NameAsCString(name, cname)) return std::nullopt;
    return SizeAt(fd_, cname);
}

RandomReadFile::~RandomReadFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Owns fd from here on. Any previous file is closed first, and a descriptor that is not a regular
// file is closed too; size_ is read only here.
bool RandomReadFile::Take(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

bool RandomReadFile::Open(const std::string& path) {
    return Take(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

bool RandomReadFile::OpenIn(const FolderHandle& folder, std::string_view name) {
    char cname[NAME_MAX + 1];
    // Take(-1) still closes any open file, so a failed OpenIn leaves the object closed.
    if (folder.fd_ < 0 || !NameAsCString(name, cname)) return Take(-1);
    return Take(::openat(folder.fd_, cname, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

size_t RandomReadFile::ReadAt(uint64_t offset, void* buffer, size_t length) const {
    // An offset at or past the size read at open gives 0; offsets above INT64_MAX cannot fit the
    // signed off_t.
    if (fd_ < 0 || offset >= size_ || offset > static_cast<uint64_t>(INT64_MAX)) return 0;
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < length) {
        // pread does not move the descriptor's position, which lets ReadAt be const; the loop
        // gathers short reads and stops at the end or on an error.
        const ssize_t n =
            ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace quorva::platform
