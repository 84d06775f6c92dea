/*
 * Gathers the versions an update check compares from files on a recording source.
 * ReadSourceVersions uses NewestRecording and NewestRecordingIn to pick the newest readable movie
 * under the root's top folders. It then turns that file's six-byte header field into text with
 * FirmwareVersionText and its six trailer bytes with GpsDataVersionText. The model marker is
 * looked up in the root on its own. Each helper gives empty or nothing when a listing or read
 * fails, so a partly readable card still yields whatever could be read.
 */
#include "online/core/source_versions.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "appcore/ascii_text.h"
#include "container/drive_data_store.h"
#include "online/core/update_rules.h"
#include "recordings/folder_listing.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace {

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

bool IsDirectory(const RecordingEntry& entry) {
    return (entry.attributes & kAttributeDirectory) != 0;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    // An empty part matches nothing, so a layout whose folder name is empty selects no folder.
    if (part.empty() || part.size() > text.size()) return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (EqualsIgnoringCase(text.substr(at, part.size()), part)) return true;
    }
    return false;
}

// The newest recording of a movie folder: the last name in catalogue order that is a main
// camera movie with a movie header.
std::string NewestRecordingIn(const std::string& folder) {
    const FolderListing listing = ListFolder(folder);
    if (!listing.ok) return {};
    std::vector<RecordingEntry> movies;
    for (const RecordingEntry& entry : listing.entries) {
        if (IsDirectory(entry)) continue;
        const std::string_view name = listing.NameOf(entry);
        if (IsMovPath(name) && IsMainRecordingFileName(name)) movies.push_back(entry);
    }
    SortCatalogueOrder(movies);
    // Walking from the back after sorting probes the newest name first; a file whose probe finds
    // no movie is skipped and the next older one is tried.
    for (auto it = movies.rbegin(); it != movies.rend(); ++it) {
        if (ProbeMovieFile(it->path).movie) return it->path;
    }
    return {};
}

std::string NewestRecording(const std::string& root) {
    FolderListing listing = ListFolder(root);
    if (!listing.ok) return {};
    std::vector<std::string> folders;
    for (const RecordingEntry& entry : listing.entries) {
        if (IsDirectory(entry)) folders.emplace_back(listing.NameOf(entry));
    }
    // std::sort compares bytes, so folders are visited in case-sensitive name order. The first
    // matching folder that yields a movie wins, even when a later folder holds newer recordings.
    std::sort(folders.begin(), folders.end());
    const Layout& names = LayoutAt(CurrentLayout());
    for (const std::string& name : folders) {
        if (!ContainsIgnoringCase(name, names.normal.movie.folder) &&
            !ContainsIgnoringCase(name, names.parking.movie.folder))
            continue;
        std::string newest = NewestRecordingIn(JoinPath(root, name));
        if (!newest.empty()) return newest;
    }
    return {};
}

bool HasModelMarker(const std::string& root) {
    const FolderListing listing = ListFolder(root);
    if (!listing.ok) return false;
    // Only a file, not a folder, named the marker plus ".url" counts, and the name is compared
    // without regard to case.
    const std::string markerName = std::string(kModelMarker) + ".url";
    for (const RecordingEntry& entry : listing.entries) {
        if (!IsDirectory(entry) && EqualsIgnoringCase(listing.NameOf(entry), markerName))
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> FirmwareVersionText(const char (&version)[6]) {
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const auto high = static_cast<uint8_t>(version[2 * i]);
        const auto low = static_cast<uint8_t>(version[2 * i + 1]);
        if (!IsDigit(high) || !IsDigit(low)) return std::nullopt;
        // Each pair is one decimal from 0 to 99 ('1','2' gives 12), so the formatted text always
        // fits the 16-byte buffer.
        parts[i] = (high - '0') * 10 + (low - '0');
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d", parts[0], parts[1], parts[2]);
    return std::string(text);
}

std::optional<std::string> GpsDataVersionText(const uint8_t* trailer, size_t size) {
    if (!trailer || size < 6) return std::nullopt;
    // As a decimal number is read: blanks before it, digits, blanks after it.
    size_t i = 0;
    while (i < 6 && trailer[i] == ' ')
        ++i;
    long value = 0;
    size_t digits = 0;
    // At most six digits are read, so value stays below 1000000 and "%06ld" gives exactly six
    // characters. "  42  " gives "000042", while "4 2" fails because a digit follows a blank.
    for (; i < 6 && IsDigit(trailer[i]); ++i, ++digits)
        value = value * 10 + (trailer[i] - '0');
    for (; i < 6; ++i) {
        if (trailer[i] != ' ') return std::nullopt;
    }
    // Six blanks hold no digits and so give no version.
    if (digits == 0) return std::nullopt;
    char text[24];
    std::snprintf(text, sizeof text, "%06ld", value);
    return std::string(text);
}

SourceVersions ReadSourceVersions(const std::string& root, bool readDriveData) {
    SourceVersions versions;
    // An empty root yields an object with every field empty.
    if (root.empty()) return versions;
    if (readDriveData) {
        versions.newestRecording = NewestRecording(root);
        if (!versions.newestRecording.empty()) {
            DriveDataHeader header;
            if (ReadHeader(versions.newestRecording, header))
                versions.firmware = FirmwareVersionText(header.version);
            // Only the first six of these eight zeroed bytes are parsed.
            uint8_t trailer[8] = {};
            if (ReadTrailer(versions.newestRecording, trailer))
                versions.gpsData = GpsDataVersionText(trailer, 6);
        }
    }
    // The marker is checked even when readDriveData is false, so a source without a main camera
    // still reports it.
    if (HasModelMarker(root)) versions.modelMarker = std::string(kModelMarker);
    return versions;
}

}  // namespace quorva
