// Files the viewer keeps for its user alone (the settings file): read only when the file is
// a regular file of bounded size that belongs to the user, in a folder that belongs to the
// user and that no other user may change; written under a random name with mode 0600 and
// renamed into place; folders made 0700. The administrator (root) counts as the user's own.
#pragma once

#include <cstddef>
#include <string>

namespace quorva::platform {

enum class OwnFileProblem {
    kNone,
    kMissing,
    kNotRegular,  // a folder, a FIFO, a device, ...
    kTooLarge,
    kOtherOwner,
    kFolderMissing,
    kFolderOtherOwner,
    kFolderOpenToOthers,  // other users may create or replace files in it
    kUnreadable,
};

// What is wrong with the folder as a home for the user's own files.
OwnFileProblem CheckOwnFolder(const std::string& folder);

struct OwnFileRead {
    OwnFileProblem problem = OwnFileProblem::kMissing;
    std::string text;  // the whole file when problem is kNone
};
// Reads the file when it is the user's own regular file of at most maxBytes. A FIFO or a
// device is never opened for reading; nothing waits on one.
OwnFileRead ReadOwnFile(const std::string& path, size_t maxBytes);

// Writes text under a random name beside path (created exclusively, 0600) and renames it
// onto path. False when anything failed; path is then unchanged.
bool ReplaceOwnFile(const std::string& path, const std::string& text);

// Makes the folder and its missing parents, each new one 0700; true when it is a folder
// afterwards.
bool MakeOwnFolder(const std::string& folder);

// A short English description of the problem, for messages on stderr.
const char* OwnFileProblemText(OwnFileProblem problem);

}  // namespace quorva::platform
