/*
 * SourceFilesOf lists the main file, the sub file and the drive-data file of each segment's
 * recording, in segment order, with the sizes read when listing. HashAndCopySources reads each
 * file once in 1 MiB chunks. Each chunk goes to its SHA-256 and, when a copy folder is given, to a
 * new file there, and progress is reported against the sum of the listed sizes. The copy folder is
 * flat, so names are checked for clashes before anything is written. SHA256SUMS is written last,
 * from the hashes just computed.
 */
#include "export/source_files.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "export/sha256.h"
#include "platform/exclusive_file.h"

namespace quorva {

namespace {

namespace fs = std::filesystem;

constexpr size_t kChunk = 1 << 20;

SourceFile FileOf(const std::string& path, const std::string& role, size_t recording) {
    SourceFile f;
    f.path = path;
    f.name = fs::path(path).filename().string();
    f.role = role;
    f.recording = recording;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // An unreadable size counts as 0 here. The size actually read replaces it after hashing.
    f.size = ec ? 0 : static_cast<uint64_t>(size);
    return f;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct FdCloser {
    int fd = -1;
    ~FdCloser() { platform::CloseQuietly(fd); }
};

}  // namespace

std::vector<SourceFile> SourceFilesOf(const ExportPlan& plan) {
    std::vector<SourceFile> files;
    for (const ExportSegment& s : plan.segments) {
        const ExportRecording& r = plan.recordings[s.recording];
        files.push_back(FileOf(r.main.path, "main", s.recording));
        if (r.sub) files.push_back(FileOf(r.sub->path, "sub", s.recording));
        if (!r.dataPath.empty()) files.push_back(FileOf(r.dataPath, "drive data", s.recording));
    }
    return files;
}

bool HashAndCopySources(std::vector<SourceFile>& files, const std::string& copyFolder,
                        const std::atomic<bool>& cancel, const ByteProgress& progress,
                        ExportProblem& problem) {
    const auto fail = [&](ExportRefusal kind, std::string reason) {
        problem = ExportProblem{kind, std::move(reason)};
        return false;
    };
    const bool copying = !copyFolder.empty();
    if (copying) {
        // Every copy goes into one folder under its bare name, and SHA256SUMS is written there
        // too. A repeated name, or a file named like the sums file, is refused before any byte is
        // written.
        std::set<std::string> names;
        for (const SourceFile& f : files)
            if (!names.insert(f.name).second || f.name == kSumsFileName)
                return fail(ExportRefusal::kCannotWrite,
                            "two source files share the name " + f.name);
    }
    uint64_t total = 0;
    for (const SourceFile& f : files)
        total += f.size;
    uint64_t done = 0;
    std::vector<uint8_t> buffer(kChunk);
    for (SourceFile& f : files) {
        std::unique_ptr<std::FILE, FileCloser> in(std::fopen(f.path.c_str(), "rb"));
        // The modification time is read before copying so that it can be put back on the copy.
        if (!in || !platform::ModificationTime(f.path, f.modifiedNs))
            return fail(ExportRefusal::kUnreadable, "cannot read " + f.path);
        FdCloser out;
        std::string copy;
        if (copying) {
            copy = (fs::path(copyFolder) / f.name).string();
            std::string error;
            out.fd = platform::CreateNewFile(copy, &error);
            if (out.fd < 0) return fail(ExportRefusal::kCannotWrite, "cannot write " + error);
        }
        Sha256 hash;
        uint64_t size = 0;
        for (;;) {
            // Cancel is checked before each chunk, so a stop takes effect within 1 MiB of reading.
            if (cancel.load()) return fail(ExportRefusal::kCancelled, "cancelled");
            const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
            if (n > 0) {
                hash.Update(buffer.data(), n);
                if (copying && !platform::WriteAll(out.fd, buffer.data(), n))
                    return fail(ExportRefusal::kCannotWrite, "cannot write " + copy);
                size += n;
                done += n;
                if (progress) progress(done, total);
            }
            // A short read means end of file or an error, and ferror tells the two apart. A file
            // of 2.5 MiB is read as 1, 1 and 0.5 MiB. A file of exactly 1 MiB needs a further read
            // that returns 0.
            if (n < buffer.size()) {
                if (std::ferror(in.get()))
                    return fail(ExportRefusal::kUnreadable, "cannot read " + f.path);
                break;
            }
        }
        f.size = size;
        f.sha256 = hash.FinishHex();
        if (copying) {
            // The descriptor is taken out of FdCloser first, so that after SyncAndClose it is not
            // closed again.
            const int fd = out.fd;
            out.fd = -1;
            if (!platform::SyncAndClose(fd))
                return fail(ExportRefusal::kCannotWrite, "cannot write " + copy);
            // The time is set only after closing, so no later write changes it. Its result is not
            // checked.
            platform::SetModificationTime(copy, f.modifiedNs);
        }
    }
    if (copying) {
        const std::string sums = (fs::path(copyFolder) / kSumsFileName).string();
        std::string error;
        FdCloser out;
        out.fd = platform::CreateNewFile(sums, &error);
        const std::string text = Sha256SumsText(files);
        if (out.fd < 0 || !platform::WriteAll(out.fd, text.data(), text.size()))
            return fail(ExportRefusal::kCannotWrite, "cannot write " + sums);
        const int fd = out.fd;
        out.fd = -1;
        if (!platform::SyncAndClose(fd))
            return fail(ExportRefusal::kCannotWrite, "cannot write " + sums);
    }
    return true;
}

std::string Sha256SumsText(const std::vector<SourceFile>& files) {
    std::string text;
    for (const SourceFile& f : files) {
        // A name with a backslash, newline or carriage return makes the line start with a
        // backslash and has those characters escaped, as sha256sum does. So a name with a newline
        // between "a" and "b" gives "\<hash>  a\nb".
        const bool escape = f.name.find_first_of("\\\n\r") != std::string::npos;
        if (escape) text += '\\';
        text += f.sha256 + "  ";
        for (char c : f.name) {
            if (!escape)
                text += c;
            else if (c == '\\')
                text += "\\\\";
            else if (c == '\n')
                text += "\\n";
            else if (c == '\r')
                text += "\\r";
            else
                text += c;
        }
        text += '\n';
    }
    return text;
}

}  // namespace quorva
