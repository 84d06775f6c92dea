/*
 * Keeps the user's own files. CheckOwnFolder and ReadOwnFile judge a folder or file by its type,
 * owner, permissions and size, and name the first problem found. ReplaceOwnFile writes through
 * OutputFile's hidden temporary and rename. MakeOwnFolder creates the missing folders of a path,
 * and OwnFileProblemText turns a problem into a message. ReadOwnFile checks the file by name
 * before opening it and again through the opened descriptor, and it returns text only when the
 * problem is kNone.
 */
#include "platform/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/output_file.h"

namespace quorva::platform {

namespace {

bool OwnedByUser(const struct stat& st) {
    // Accepts the effective user's files and root's (uid 0).
    return st.st_uid == ::geteuid() || st.st_uid == 0;
}

// The text of a regular file, read to at most limit + 1 bytes.
bool ReadAll(int fd, size_t limit, std::string& out) {
    out.clear();
    char buffer[16384];
    // Stops once more than limit bytes are held. A longer file is then read only up to one buffer
    // past the limit, which is enough for the caller to see that it grew too large.
    while (out.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

OwnFileProblem CheckOwnFolder(const std::string& folder) {
    struct stat st {};
    // An empty folder means the working directory. stat follows links, so a link to the user's
    // folder passes.
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return OwnFileProblem::kFolderMissing;
    if (!OwnedByUser(st)) return OwnFileProblem::kFolderOtherOwner;
    // Only the write bit for others is checked; group write is not.
    if ((st.st_mode & S_IWOTH) != 0) return OwnFileProblem::kFolderOpenToOthers;
    return OwnFileProblem::kNone;
}

OwnFileRead ReadOwnFile(const std::string& path, size_t maxBytes) {
    OwnFileRead result;
    struct stat st {};
    // Looked at before it is opened: opening a FIFO or a device could wait or act.
    if (::stat(path.c_str(), &st) != 0) {
        result.problem = errno == ENOENT ? OwnFileProblem::kMissing : OwnFileProblem::kUnreadable;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.problem = OwnFileProblem::kNotRegular;
        return result;
    }
    // O_NONBLOCK keeps the open from waiting if a FIFO took the name after the stat. O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.problem = errno == ENOENT ? OwnFileProblem::kMissing : OwnFileProblem::kUnreadable;
        return result;
    }
    // What was opened decides (the name may have changed meanwhile).
    result.problem = OwnFileProblem::kNone;
    // The checks run in this order, and the first that fails decides the problem.
    if (::fstat(fd, &st) != 0) {
        result.problem = OwnFileProblem::kUnreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result.problem = OwnFileProblem::kNotRegular;
    } else if (!OwnedByUser(st)) {
        result.problem = OwnFileProblem::kOtherOwner;
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        result.problem = OwnFileProblem::kTooLarge;
    } else if (!ReadAll(fd, maxBytes, result.text)) {
        result.problem = OwnFileProblem::kUnreadable;
    } else if (result.text.size() > maxBytes) {
        result.problem = OwnFileProblem::kTooLarge;  // it grew while read
    }
    ::close(fd);
    // On any problem, text read so far is dropped, so only a whole file is returned.
    if (result.problem != OwnFileProblem::kNone) result.text.clear();
    return result;
}

bool ReplaceOwnFile(const std::string& path, const std::string& text) {
    OutputFile out;
    // Each step runs only if the one before succeeded. On an early failure, OutputFile's
    // destructor removes the temporary.
    return out.CreateBeside(path, OutputAccess::kOwnerOnly) &&
           out.Write(text.data(), text.size()) && out.Publish();
}

bool MakeOwnFolder(const std::string& folder) {
    if (folder.empty()) return false;
    // Each component in turn, from the root down.
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        // EEXIST is accepted, and an existing folder keeps its mode. The final stat rejects a
        // non-folder at the full name.
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char* OwnFileProblemText(OwnFileProblem problem) {
    switch (problem) {
        case OwnFileProblem::kNone:
            return "";
        case OwnFileProblem::kMissing:
            return "the file does not exist";
        case OwnFileProblem::kNotRegular:
            return "it is not a regular file";
        case OwnFileProblem::kTooLarge:
            return "the file is larger than it may be";
        case OwnFileProblem::kOtherOwner:
            return "the file belongs to another user";
        case OwnFileProblem::kFolderMissing:
            return "the folder does not exist";
        case OwnFileProblem::kFolderOtherOwner:
            return "the folder belongs to another user";
        case OwnFileProblem::kFolderOpenToOthers:
            return "other users may change files in the folder";
        case OwnFileProblem::kUnreadable:
            return "the file cannot be read";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

}  // namespace quorva::platform
