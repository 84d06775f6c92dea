/*
 * Each output is first made under a temporary name that the platform layer creates in the same
 * folder as its final path, and only a rename makes it visible there. Until Commit succeeds, the
 * destructors delete that temporary file or folder, so an export that stops early leaves nothing
 * behind. The calls go in this order: Create, then Write, then Finish (optional), then Commit.
 * PendingCommit renames all folders before any file, and if any rename fails it withdraws the ones
 * already renamed by deleting them at their final paths.
 */
#include "export/pending_output.h"

#include <filesystem>

#include "platform/exclusive_file.h"

namespace quorva {

namespace {
namespace fs = std::filesystem;

std::string FolderOfPath(const std::string& path) {
    const fs::path p(path);
    // A bare name such as "clip.mp4" has no parent, so the temporary goes in the current folder.
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

std::string NameOfPath(const std::string& path) {
    return fs::path(path).filename().string();
}
}  // namespace

PendingFile::~PendingFile() {
    platform::CloseQuietly(fd_);
    std::error_code ec;
    // Withdraw clears temporary_, so after it nothing is removed here.
    if (!committed_ && !temporary_.empty()) fs::remove(temporary_, ec);
}

bool PendingFile::Create(const std::string& finalPath, std::string* why) {
    final_ = finalPath;
    fd_ = platform::CreateTemporaryFile(FolderOfPath(finalPath), NameOfPath(finalPath), temporary_,
                                        why);
    return fd_ >= 0;
}

bool PendingFile::Write(const void* data, size_t length) {
    if (fd_ < 0 || failed_) return false;
    if (!platform::WriteAll(fd_, data, length)) failed_ = true;
    return !failed_;
}

bool PendingFile::Finish() {
    // A second Finish, or the one inside Commit after an explicit Finish, finds the file already
    // closed and only reports whether the writes went well.
    if (fd_ < 0) return !failed_ && !temporary_.empty();
    if (!platform::SyncAndClose(fd_)) failed_ = true;
    fd_ = -1;
    return !failed_;
}

bool PendingFile::Commit(bool replace, std::string* why) {
    if (!Finish()) {
        if (why) *why = "cannot write " + final_;
        return false;
    }
    // If the rename fails, committed_ stays false and the destructor deletes the temporary.
    committed_ = platform::RenameInto(temporary_, final_, replace, why);
    return committed_;
}

void PendingFile::Withdraw() {
    std::error_code ec;
    if (committed_) fs::remove(final_, ec);
    committed_ = false;
    // After the rename the temporary path no longer exists, so it is cleared and the destructor
    // does nothing.
    temporary_.clear();
}

PendingFolder::~PendingFolder() {
    std::error_code ec;
    if (!committed_ && !temporary_.empty()) fs::remove_all(temporary_, ec);
}

bool PendingFolder::Create(const std::string& finalPath, std::string* why) {
    final_ = finalPath;
    // For "a/out/" the filesystem library gives the file name "" and the parent "a/out". Stripping
    // the slash gives the name "out" in folder "a".
    while (final_.size() > 1 && final_.back() == '/')
        final_.pop_back();
    return platform::CreateTemporaryFolder(FolderOfPath(final_), NameOfPath(final_), temporary_,
                                           why);
}

bool PendingFolder::Commit(std::string* why) {
    committed_ = platform::RenameInto(temporary_, final_, false, why);
    return committed_;
}

void PendingFolder::Withdraw() {
    std::error_code ec;
    if (committed_) fs::remove_all(final_, ec);
    committed_ = false;
    temporary_.clear();
}

bool PendingCommit::Run(std::string* why) {
    std::vector<PendingFolder*> doneFolders;
    std::vector<PendingFile*> doneFiles;
    // Files are withdrawn before folders. The lambda returns false so that `return undo()` gives
    // Run's result.
    const auto undo = [&] {
        for (PendingFile* f : doneFiles)
            f->Withdraw();
        for (PendingFolder* f : doneFolders)
            f->Withdraw();
        return false;
    };
    for (PendingFolder* f : folders) {
        if (!f->Commit(why)) return undo();
        doneFolders.push_back(f);
    }
    for (PendingFile* f : files) {
        if (!f->Commit(replaceFiles, why)) return undo();
        doneFiles.push_back(f);
    }
    return true;
}

}  // namespace quorva
