// Where the settings file Default_Folder.ini lives: ${XDG_CONFIG_HOME:-$HOME/.config}/quorva
// wherever the viewer starts; `--settings-dir DIR` names the folder outright (`--settings-dir
// .` for the working directory). A settings file in the working directory is never read
// unless it is named so: a card or a shared folder could otherwise set the map file, the
// tile server or the update server.
#pragma once

#include <string>

namespace quorva {

struct SettingsPlace {
    std::string namedDirectory;    // --settings-dir, "" when not given
    std::string workingDirectory;  // the working directory at start
    std::string home;              // $HOME, "" when unset
    std::string configHome;        // $XDG_CONFIG_HOME, "" when unset
};

// The settings directory for a start in that place (absolute when the inputs are).
std::string SettingsDirectoryFor(const SettingsPlace& place);

// The place of this process: its working directory and environment.
SettingsPlace CurrentSettingsPlace(const std::string& namedDirectory);

// Creates the directory (and its parents) when missing, each new one for the user alone
// (0700); false when it is not a directory afterwards.
bool MakeSettingsDirectory(const std::string& directory);

// The note for stderr when the working directory holds a settings file that this start does
// not read ("" when there is nothing to say).
std::string IgnoredSettingsNote(const SettingsPlace& place, const std::string& directory,
                                bool workingDirectoryHasSettingsFile);

}  // namespace quorva
