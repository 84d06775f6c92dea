// Outputs created exclusively: a new file or folder under a random temporary name in the
// folder it belongs to, never an existing one and never through a link, then renamed into
// place once it is complete.
#pragma once

#include <cstdint>
#include <string>

namespace quorva::platform {

// A new file at "<folder>/.<base>.XXXXXX.part" (X random), opened for reading and writing;
// its descriptor (-1 on failure, with errno's text in why) and path.
int CreateTemporaryFile(const std::string& folder, const std::string& base, std::string& path,
                        std::string* why = nullptr);
// A new folder at "<folder>/.<base>.XXXXXX.part"; false on failure.
bool CreateTemporaryFolder(const std::string& folder, const std::string& base, std::string& path,
                           std::string* why = nullptr);
// A new file created exclusively at path (O_EXCL, O_NOFOLLOW); -1 on failure.
int CreateNewFile(const std::string& path, std::string* why = nullptr);

// Renames from into to. Without replace an existing `to` (file, folder or link) is never
// replaced: the rename fails.
bool RenameInto(const std::string& from, const std::string& to, bool replace,
                std::string* why = nullptr);

// Gives a file the modification time (nanoseconds since 1970) without following a link.
bool SetModificationTime(const std::string& path, int64_t nanoseconds);
// The modification time of a file in nanoseconds since 1970; false when it cannot be read.
bool ModificationTime(const std::string& path, int64_t& nanoseconds);

// Writes all of the bytes at the descriptor's position; false on an error.
bool WriteAll(int fd, const void* data, size_t length);
// Flushes the file to the disk and closes it; false when either failed.
bool SyncAndClose(int fd);
void CloseQuietly(int fd);
// Moves the descriptor's position (whence: SEEK_SET, SEEK_CUR, SEEK_END); the new position,
// -1 on failure.
int64_t SeekFile(int fd, int64_t offset, int whence);
// The size of the open file; -1 when it cannot be read.
int64_t SizeOfOpenFile(int fd);
// Reads up to length bytes at offset (the position is not moved); the count, 0 at the end,
// -1 on an error.
int64_t ReadAt(int fd, void* data, size_t length, int64_t offset);

}  // namespace quorva::platform
