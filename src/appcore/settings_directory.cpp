/*
 * Decides where the settings folder is, creates it, and words the note about a settings file in
 * the working directory that is not read. CurrentSettingsPlace takes the process's working
 * directory and environment once, so SettingsDirectoryFor and IgnoredSettingsNote work only on the
 * strings they are given.
 */
#include "appcore/settings_directory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/own_file.h"

namespace quorva {

namespace fs = std::filesystem;

namespace {

// Both name the same folder: the same file when both exist, else the same normal form.
bool SameDirectory(const std::string& a, const std::string& b) {
    // An empty side never matches, so an unknown working directory never counts as the settings
    // folder.
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // equivalent needs both paths to exist; when it fails, the comparison falls back to the text.
    if (fs::equivalent(a, b, ec) && !ec) return true;
    const fs::path na = fs::path(a).lexically_normal();
    const fs::path nb = fs::path(b).lexically_normal();
    // Drops a trailing separator: "/a/b/" has an empty file name, and its parent "/a/b" is what
    // gets compared.
    auto trimmed = [](fs::path p) { return p.has_filename() ? p : p.parent_path(); };
    return trimmed(na) == trimmed(nb);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give "".
    return value ? value : "";
}

}  // namespace

std::string SettingsDirectoryFor(const SettingsPlace& place) {
    if (!place.namedDirectory.empty()) {
        const fs::path named(place.namedDirectory);
        // An absolute name is returned as given, and a relative one is returned as given when the
        // working directory is unknown.
        if (named.is_absolute() || place.workingDirectory.empty()) return named.string();
        std::string joined = (fs::path(place.workingDirectory) / named).lexically_normal().string();
        // For example, "--settings-dir ." started in "/home/u" gives "/home/u".
        if (joined.size() > 1 && joined.back() == '/') joined.pop_back();  // "dir/." gives "dir/"
        return joined;
    }
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    const fs::path config = !place.configHome.empty() && fs::path(place.configHome).is_absolute()
                                ? fs::path(place.configHome)
                                : fs::path(place.home) / ".config";
    // With HOME=/home/u and XDG_CONFIG_HOME unset this gives "/home/u/.config/quorva".
    return (config / "quorva").string();
}

SettingsPlace CurrentSettingsPlace(const std::string& namedDirectory) {
    SettingsPlace place;
    place.namedDirectory = namedDirectory;
    std::error_code ec;
    place.workingDirectory = fs::current_path(ec).string();
    place.home = Environment("HOME");
    place.configHome = Environment("XDG_CONFIG_HOME");
    return place;
}

bool MakeSettingsDirectory(const std::string& directory) {
    return platform::MakeOwnFolder(directory);
}

std::string IgnoredSettingsNote(const SettingsPlace& place, const std::string& directory,
                                bool workingDirectoryHasSettingsFile) {
    // The note is given only when the working directory holds a settings file, no folder was
    // named, and the chosen folder is not the working directory itself.
    if (!workingDirectoryHasSettingsFile || !place.namedDirectory.empty() ||
        SameDirectory(place.workingDirectory, directory))
        return "";
    return "quorva: Default_Folder.ini in " + place.workingDirectory +
           " is not read; the settings are kept in " + directory +
           ". To use that file, start the viewer there with --settings-dir .\n";
}

}  // namespace quorva
