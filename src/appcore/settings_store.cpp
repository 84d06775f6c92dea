#include "appcore/settings_store.h"

#include <mutex>
#include <optional>

#include "appcore/ini_document.h"
#include "appcore/settings_directory.h"
#include "platform/file_attributes.h"
#include "platform/file_identity.h"
#include "platform/own_file.h"

namespace quorva {

namespace {

constexpr size_t kMaxValueCharacters = 259;  // a value is read into 260 characters

struct SettingsLocation {
    std::mutex mutex;
    std::optional<std::string> directory;
    std::string current;
};

SettingsLocation& Location() {
    static SettingsLocation location;
    return location;
}

// The whole file when the settings folder and the file are the user's own (a regular file
// of at most 1 MiB); nullopt otherwise, with the reason.
std::optional<std::string> ReadSettingsFile(const std::string& path,
                                            platform::OwnFileProblem* problem = nullptr) {
    platform::OwnFileProblem folder = platform::CheckOwnFolder(SettingsDirectory());
    if (folder != platform::OwnFileProblem::kNone) {
        if (problem) *problem = folder;
        return std::nullopt;
    }
    platform::OwnFileRead read = platform::ReadOwnFile(path, kMaxSettingsFileBytes);
    if (problem) *problem = read.problem;
    if (read.problem != platform::OwnFileProblem::kNone) return std::nullopt;
    return std::move(read.text);
}

// Cuts a UTF-8 value to its first 259 characters, never inside a character.
std::string CutValue(std::string value) {
    size_t characters = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        if (characters == kMaxValueCharacters) {
            value.resize(i);
            break;
        }
        ++characters;
    }
    return value;
}

}  // namespace

void SetSettingsDirectory(std::string directory) {
    SettingsLocation& location = Location();
    std::lock_guard lock(location.mutex);
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    location.directory = std::move(directory);
}

const std::string& SettingsDirectory() {
    SettingsLocation& location = Location();
    std::lock_guard lock(location.mutex);
    if (!location.directory) {
        // The user's own settings folder, as the viewer finds it when nothing names one.
        location.directory = SettingsDirectoryFor(CurrentSettingsPlace(""));
    }
    location.current = *location.directory;
    return location.current;
}

std::string SettingsFilePath() {
    const std::string& directory = SettingsDirectory();
    if (!directory.empty() && directory.back() == '/') return directory + "Default_Folder.ini";
    return directory + "/Default_Folder.ini";
}

std::string ReadSetting(std::string_view section, std::string_view key) {
    const std::optional<std::string> text = ReadSettingsFile(SettingsFilePath());
    if (!text) return "";
    std::optional<std::string> value = IniDocument::Parse(*text).Get(section, key);
    return value ? CutValue(std::move(*value)) : std::string();
}

bool WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
    // A line break or a bracket in a name would change other keys of the file.
    if (!IsStorableIniName(section) || !IsStorableIniName(key) || !IsStorableIniValue(value))
        return false;
    const std::string path = SettingsFilePath();
    platform::OwnFileProblem problem = platform::OwnFileProblem::kNone;
    std::optional<std::string> text = ReadSettingsFile(path, &problem);
    // Never replace a file that could not be read, nor write into a folder that is not the
    // user's own.
    if (!text && problem != platform::OwnFileProblem::kMissing) return false;
    IniDocument doc = IniDocument::Parse(text ? *text : std::string());
    doc.Set(section, key, value);
    // Beside the file under a random name (0600), then moved into place: a failed write never
    // leaves a half-written settings file, and a link at any name is never written through.
    if (!platform::ReplaceOwnFile(path, doc.Serialize())) return false;
    platform::SetHiddenAttribute(path);
    return true;
}

std::string SettingsFileProblem() {
    platform::OwnFileProblem problem = platform::OwnFileProblem::kNone;
    if (ReadSettingsFile(SettingsFilePath(), &problem) ||
        problem == platform::OwnFileProblem::kMissing)
        return "";
    return platform::OwnFileProblemText(problem);
}

bool WriteFirstRunDefaults() {
    // Anything at the name (a link, a FIFO) counts: the defaults go only into a new file.
    if (platform::FileIdentityOf(SettingsFilePath()).present) return false;
    WriteSetting("DISPLAY", "INFOCHECK", "31");
    WriteSetting("DISPLAY", "ASPECT", "on");
    WriteSetting("DISPLAY", "VOLUME", "65535");
    return true;
}

}  // namespace quorva
