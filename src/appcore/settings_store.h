// The settings store: Default_Folder.ini in the settings directory. Every read and write goes
// to the file; nothing is cached. The file is read only when it is the user's own regular
// file of at most 1 MiB in a folder of the user's that no other user may change; otherwise
// every value reads as absent and nothing is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorva {

inline constexpr size_t kMaxSettingsFileBytes = 1024 * 1024;

// Sets the settings directory (the one main chose; when never set, the user's own folder of
// SettingsDirectoryFor).
void SetSettingsDirectory(std::string directory);
const std::string& SettingsDirectory();
std::string SettingsFilePath();

// The stored value (at most 259 characters), or "" when the key, section or file is absent.
std::string ReadSetting(std::string_view section, std::string_view key);
// Writes the value and marks the file hidden; false when the write failed.
bool WriteSetting(std::string_view section, std::string_view key, std::string_view value);

// Why the settings file is not used ("" when it is, or when there is none yet), for a
// message on stderr.
std::string SettingsFileProblem();

// Writes the first-run defaults when the settings file does not exist. Returns true when it
// wrote them.
bool WriteFirstRunDefaults();

}  // namespace quorva
