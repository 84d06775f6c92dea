// A file written from scratch, closed when it goes. Outputs that the user keeps are written
// under a random hidden name beside their final name, created exclusively and never
// through a link, and renamed onto the final name only when complete (Publish): a link
// planted at any name the viewer uses is replaced or ignored, never written through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorva {

// Who may read a new file: as the user's file-creation mask allows (0644 under the usual
// mask), or its owner alone (exactly 0600).
enum class OutputAccess { kUserMask, kOwnerOnly };

class OutputFile {
  public:
    OutputFile() = default;
    // Closes the file; a temporary that was not published is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file, or empties an existing one; refuses a link at the name (it is never
    // followed). For scratch files; outputs use CreateBeside.
    bool Create(const std::string& path);
    // Creates a new file in the folder of finalPath under a random hidden name
    // (".<name>.XXXXXXXXXXXX"), exclusively (O_EXCL, O_NOFOLLOW). Publish moves it there.
    bool CreateBeside(const std::string& finalPath, OutputAccess access = OutputAccess::kUserMask);
    bool Write(const void* data, size_t len);
    // Appends len bytes at offset of the source file (copied inside the system where it
    // can be).
    bool CopyFrom(int sourceFd, uint64_t offset, uint64_t len);
    // Reserves room for a file that will grow to bytes, where the system can.
    void Reserve(uint64_t bytes);
    // Flushes to the disk (before a rename makes the file visible under its final name).
    bool Sync();
    // False when a write or the close failed.
    bool Close();
    // Closes the temporary of CreateBeside and renames it onto its final name (whatever
    // stands there, a link included, is replaced, never followed). False when a write, the
    // close or the rename failed; the temporary is removed then.
    bool Publish();
    // Closes the file and removes the temporary of CreateBeside (nothing for Create).
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    uint64_t Written() const { return written_; }
    // The name being written (the temporary's for CreateBeside).
    const std::string& Path() const { return path_; }
    const std::string& FinalPath() const { return finalPath_; }

  private:
    int fd_ = -1;
    bool failed_ = false;
    uint64_t written_ = 0;
    std::string path_;
    std::string finalPath_;  // "" for Create, and once published
};

}  // namespace quorva
