// The outputs of an export while it runs: each made under a random temporary name beside
// where it belongs, removed when the export stops before its end (cancel or failure), and
// renamed into place only when everything is complete.
#pragma once

#include <string>
#include <vector>

namespace quorva {

class PendingFile {
  public:
    PendingFile() = default;
    ~PendingFile();  // closes and removes it unless it was committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary file in the folder of finalPath.
    bool Create(const std::string& finalPath, std::string* why);
    int Fd() const { return fd_; }
    const std::string& TemporaryPath() const { return temporary_; }
    const std::string& FinalPath() const { return final_; }
    bool Write(const void* data, size_t length);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Flushes it to the disk and closes it; false when a write failed.
    bool Finish();
    // Renames it into place (an existing file only when replace).
    bool Commit(bool replace, std::string* why);
    bool Committed() const { return committed_; }
    // Removes a committed file again (a later output failed).
    void Withdraw();

  private:
    int fd_ = -1;
    bool failed_ = false;
    bool committed_ = false;
    std::string temporary_;
    std::string final_;
};

// A folder made under a temporary name, removed with its contents unless committed.
class PendingFolder {
  public:
    PendingFolder() = default;
    ~PendingFolder();
    PendingFolder(const PendingFolder&) = delete;
    PendingFolder& operator=(const PendingFolder&) = delete;

    bool Create(const std::string& finalPath, std::string* why);
    const std::string& TemporaryPath() const { return temporary_; }
    const std::string& FinalPath() const { return final_; }
    bool Commit(std::string* why);  // never replaces an existing folder
    bool Committed() const { return committed_; }
    void Withdraw();

  private:
    bool committed_ = false;
    std::string temporary_;
    std::string final_;
};

// Commits files and folders in order; on a failure the ones already in place are withdrawn.
struct PendingCommit {
    std::vector<PendingFile*> files;
    std::vector<PendingFolder*> folders;  // committed first
    bool replaceFiles = false;
    bool Run(std::string* why);
};

}  // namespace quorva
