/*
 * Picks the source the viewer opens at start and checks a source chosen in the source dialog.
 * Every look at the disk, the removable volumes and the settings goes through the
 * StartupEnvironment's functions, which DefaultStartupEnvironment fills for the real system.
 * ChooseStartupSource tries the command-line path, then the removable volumes from last to first,
 * then the stored SOURCE/FOLDER and SOURCE/FILE settings. ChosenSource applies the same rule to a
 * dialog choice. Both normalise a path with NormalisedSourcePath before SourceKindOfPath
 * classifies it, and report a path they cannot open as a rejected path with a reason instead of a
 * kind.
 */
#include "app/startup_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "appcore/settings_store.h"
#include "platform/qt/volumes.h"
#include "recordings/families/recorder_family.h"
#include "recordings/recording_name.h"
#include "recordings/source_catalogue.h"

namespace quorva {

namespace fs = std::filesystem;

StartupEnvironment DefaultStartupEnvironment() {
    StartupEnvironment env;
    // The lambda asks again on each call, so every use sees the volumes mounted at that moment.
    env.removableVolumes = [] { return platform::RemovableVolumeRoots(); };
    env.exists = [](const std::string& p) {
        // The error_code overloads make a path that cannot be examined read as absent or as not a
        // directory instead of throwing.
        std::error_code ec;
        return fs::exists(fs::u8path(p), ec);
    };
    env.isDirectory = [](const std::string& p) {
        std::error_code ec;
        return fs::is_directory(fs::u8path(p), ec);
    };
    env.readSetting = [](const std::string& section, const std::string& key) {
        return ReadSetting(section, key);
    };
    std::error_code ec;
    // When the working directory cannot be read this is "", and NormalisedSourcePath then leaves
    // relative paths relative.
    env.workingDirectory = fs::current_path(ec).string();
    return env;
}

std::string NormalisedSourcePath(const std::string& path, const std::string& workingDirectory) {
    // An empty path stays empty, and SourceKindOfPath turns it into kSourceNone.
    if (path.empty()) return path;
    fs::path p = fs::u8path(path);
    if (p.is_relative() && !workingDirectory.empty()) p = fs::u8path(workingDirectory) / p;
    // The normal form is worked out from the text alone: working directory "/home/u" and path
    // "cards/../DCIM/" give "/home/u/DCIM/", and the loop below makes it "/home/u/DCIM".
    std::string text = p.lexically_normal().string();
    // The size check keeps the root "/" whole.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

SourceKind SourceKindOfPath(const std::string& path, const StartupEnvironment& env) {
    if (path.empty() || !env.exists(path)) return kSourceNone;
    if (env.isDirectory(path)) {
        const std::vector<std::string> drives = env.removableVolumes();
        // This is an exact string comparison, so the path must have the same form as the volume
        // list's entries.
        if (std::find(drives.begin(), drives.end(), path) != drives.end()) return kSourceDrive;
        // A folder is a card when either of the two layouts' normal or parking movie folder exists
        // inside it.
        for (int layout = 0; layout < 2; ++layout) {
            const Layout& l = LayoutAt(layout);
            if (env.exists(JoinPath(path, l.normal.movie.folder)) ||
                env.exists(JoinPath(path, l.parking.movie.folder)))
                return kSourceDrive;
        }
        return kSourceFolder;
    }
    // A path that is not a directory is a file only when its name passes one of the two name
    // checks.
    return IsRecordingName(path) || ParseFamilyName(path) ? kSourceFile : kSourceNone;
}

StartupSource ChooseStartupSource(const std::string& commandLinePath,
                                  const StartupEnvironment& env) {
    StartupSource source;
    if (!commandLinePath.empty()) {
        const std::string path = NormalisedSourcePath(commandLinePath, env.workingDirectory);
        const SourceKind kind = SourceKindOfPath(path, env);
        if (kind != kSourceNone) {
            source.path = path;
            source.kind = kind;
            return source;
        }
        // A command-line path that was refused is kept for the user's message, and the automatic
        // choices below still run.
        source.rejectedPath = path;
        source.rejectedReason =
            env.exists(path) ? "not a recording, folder or card" : "no such file or folder";
    }
    const std::vector<std::string> drives = env.removableVolumes();
    // Walking backwards tries the last removable volume first; empty entries and volumes that are
    // gone are skipped.
    for (auto it = drives.rbegin(); it != drives.rend(); ++it) {
        if (!it->empty() && env.exists(*it)) {
            source.path = *it;
            source.kind = kSourceDrive;
            return source;
        }
    }
    // The stored folder is checked only for existence, not classified.
    const std::string folder = env.readSetting("SOURCE", "FOLDER");
    if (!folder.empty() && env.exists(folder)) {
        source.path = folder;
        source.kind = kSourceFolder;
        return source;
    }
    const std::string file = env.readSetting("SOURCE", "FILE");
    // The stored file must also still carry a recording or family name.
    if (!file.empty() && env.exists(file) && (IsRecordingName(file) || ParseFamilyName(file))) {
        source.path = file;
        source.kind = kSourceFile;
    }
    // When nothing matched, the kind stays kSourceNone, keeping any rejection of the command-line
    // path.
    return source;
}

StartupSource ChosenSource(SourceKind chosenKind, const std::string& path,
                           const StartupEnvironment& env) {
    StartupSource source;
    // A kind outside the drive-to-file range, or an empty path, gives an empty source with no
    // reason.
    if (chosenKind < kSourceDrive || chosenKind > kSourceFile || path.empty()) return source;
    const std::string normal = NormalisedSourcePath(path, env.workingDirectory);
    SourceKind kind = SourceKindOfPath(normal, env);
    // A drive the user picked as the card is one, whatever it holds.
    if (chosenKind == kSourceDrive && kind == kSourceFolder) kind = kSourceDrive;
    if (kind == kSourceNone) {
        source.rejectedPath = normal;
        // The wording differs from the command line's, because the dialog's choice is a recording
        // file.
        source.rejectedReason = env.exists(normal) ? "not a recording" : "no such file or folder";
        return source;
    }
    source.path = normal;
    source.kind = kind;
    return source;
}

}  // namespace quorva
