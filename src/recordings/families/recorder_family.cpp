/*
 * Holds the registry of families and the helpers they share: enum texts, name parsing across
 * families with a content-probe fallback, the start-time fallbacks, pairing of cameras into main
 * and sub slots, and conversion between camera-clock readings and seconds since 1970 without any
 * time zone. AllFamilies builds the registry once as function-local statics, and FamilyById
 * indexes it by the Family value, so the order of the list, like that of kTexts, must follow the
 * enum.
 */
#include "recordings/families/recorder_family.h"

#include <array>
#include <filesystem>

#include "recordings/families/blackvue_family.h"
#include "recordings/families/content_families.h"
#include "recordings/families/gpmf_family.h"
#include "recordings/families/movie_head.h"
#include "recordings/families/name_fields.h"
#include "recordings/families/novatek_family.h"
#include "recordings/families/recorder_card_family.h"
#include "recordings/folder_listing.h"
#include "recordings/recording_name.h"

namespace quorva {

std::string_view FamilyText(Family family) {
    // Indexed by the enum's value, so the order of the texts must match the order of the enum.
    static constexpr std::array<std::string_view, kFamilyCount> kTexts = {
        "recorder", "novatek", "blackvue", "gpmf", "camm", "nmea", "sidecar"};
    const auto i = static_cast<size_t>(family);
    // A value cast from an out-of-range number gives an empty text instead of reading past the
    // array.
    return i < kTexts.size() ? kTexts[i] : std::string_view();
}

std::string_view ChannelText(Channel channel) {
    switch (channel) {
        case Channel::kFront:
            return "front";
        case Channel::kRear:
            return "rear";
        case Channel::kInterior:
            return "interior";
        case Channel::kOther:
            return "other";
    }
    // Reached only for a value outside the enum.
    return "";
}

std::string_view KindText(RecordingKind kind) {
    switch (kind) {
        case RecordingKind::kNormal:
            return "normal";
        case RecordingKind::kEvent:
            return "event";
        case RecordingKind::kParking:
            return "parking";
        case RecordingKind::kManual:
            return "manual";
        case RecordingKind::kTimeLapse:
            return "time-lapse";
    }
    return "";
}

std::string RecorderFamily::ChannelPath(std::string_view, Channel) const {
    return "";
}

std::vector<std::string> RecorderFamily::ChannelPaths(std::string_view path,
                                                      Channel channel) const {
    // An empty path means the family names no such file, so the list is empty instead of holding
    // "".
    std::string one = ChannelPath(path, channel);
    if (one.empty()) return {};
    return {std::move(one)};
}

const std::vector<const RecorderFamily*>& AllFamilies() {
    // Built on the first call and kept until the program ends, so the pointers handed out stay
    // valid.
    static const RecorderCardFamily recorder;
    static const NovatekFamily novatek;
    static const BlackVueFamily blackvue;
    static const GpmfFamily gpmf;
    static const CammFamily camm;
    static const NmeaTrackFamily nmea;
    static const SidecarFamily sidecar;
    static const std::vector<const RecorderFamily*> all = {&recorder, &novatek, &blackvue, &gpmf,
                                                           &camm,     &nmea,    &sidecar};
    return all;
}

const RecorderFamily& FamilyById(Family family) {
    const auto i = static_cast<size_t>(family);
    // An out-of-range value falls back to index 0, the recorder family, instead of reading past
    // the list.
    return *AllFamilies()[i < static_cast<size_t>(kFamilyCount) ? i : 0];
}

std::optional<FamilyName> ParseFamilyName(std::string_view path) {
    for (const RecorderFamily* family : AllFamilies()) {
        // Content-decided families accept every movie name, so trying them here would claim any
        // .MP4; they are reached only through the probe in FamilyNameOf.
        if (family->DecidedByContent()) continue;
        if (std::optional<FamilyName> name = family->ParseName(path)) return name;
    }
    return std::nullopt;
}

bool IsFamilyMovieName(std::string_view path) {
    return family_names::HasExtension(FileNameOf(path), {"MP4", "MOV"});
}

std::optional<FamilyName> FamilyNameOf(const std::string& path, const ContentFamilyProbe& probe) {
    if (std::optional<FamilyName> name = ParseFamilyName(path)) return name;
    // The probe runs only for .MP4 and .MOV names, and only when a probe was given.
    if (!probe || !IsFamilyMovieName(path)) return std::nullopt;
    const std::optional<Family> family = probe(path);
    if (!family) return std::nullopt;
    const RecorderFamily& decided = FamilyById(*family);
    // A probe answer that names a family decided by its name is not used.
    if (!decided.DecidedByContent()) return std::nullopt;
    return decided.ParseName(path);
}

SystemTime RecordingStartOf(const FamilyName& name, const std::string& path) {
    // The fallbacks run in order: the name's time, then the movie's creation time, then the file's
    // modification time.
    if (!name.start.IsZero()) return name.start;
    if (std::optional<MovieHead> head = ReadMovieHead(path); head && head->creationSeconds)
        return CameraClockOfMovieTime(name.family, *head->creationSeconds);
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    // When the file's time cannot be read, a default SystemTime is returned.
    if (ec) return {};
    // Converts the file clock to the system clock, and LocalTimeFromUnix then applies the viewer's
    // zone, unlike the camera-clock readings above.
    const auto since = std::chrono::file_clock::to_sys(written);
    return LocalTimeFromUnix(
        std::chrono::duration_cast<std::chrono::seconds>(since.time_since_epoch()).count());
}

SystemTime CameraClockOfMovieTime(Family family, int64_t creationSeconds) {
    return FamilyById(family).MovieTimeIsUtc() ? LocalTimeFromUnix(creationSeconds)
                                               : CameraClockFromSeconds(creationSeconds);
}

CameraPair PairCameras(std::span<const Channel> present) {
    CameraPair pair;
    auto find = [&](Channel wanted) {
        for (size_t i = 0; i < present.size(); ++i) {
            if (present[i] == wanted) return static_cast<int>(i);
        }
        return -1;
    };
    // The main slot gets the first channel found in the order front, rear, interior, other.
    for (const Channel c : {Channel::kFront, Channel::kRear, Channel::kInterior, Channel::kOther}) {
        pair.main = find(c);
        if (pair.main >= 0) break;
    }
    if (pair.main < 0) return pair;
    // Example: for present {rear, interior}, main is 0 (rear) and sub is 1 (interior); front with
    // interior pairs interior as sub; a lone front leaves sub at -1.
    for (const Channel c : {Channel::kRear, Channel::kInterior, Channel::kOther}) {
        const int i = find(c);
        if (i >= 0 && i != pair.main) {
            pair.sub = i;
            break;
        }
    }
    return pair;
}

std::string SubCameraPathOf(const std::string& mainPath) {
    const std::optional<FamilyName> name = ParseFamilyName(mainPath);
    if (!name) return "";
    // The recorder's partner path is returned whether or not the file exists.
    if (name->family == Family::kRecorder) return SubCameraPath(mainPath);
    const RecorderFamily& family = FamilyById(name->family);
    std::vector<Channel> present = {name->channel};
    std::vector<std::string> paths = {mainPath};
    // Each other channel contributes only its first candidate path that is a regular file.
    for (const Channel c : {Channel::kFront, Channel::kRear, Channel::kInterior, Channel::kOther}) {
        if (c == name->channel) continue;
        for (std::string& path : family.ChannelPaths(mainPath, c)) {
            if (!RegularFileSize(path)) continue;
            present.push_back(c);
            paths.push_back(std::move(path));
            break;
        }
    }
    const CameraPair pair = PairCameras(present);
    // Only the main camera of a recording has a sub camera.
    if (pair.main != 0 || pair.sub < 0) return "";
    return paths[static_cast<size_t>(pair.sub)];
}

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so February 29 falls at the end of the counting year;
    // 2000-03-01 gives 11017 and 1970-01-01 gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

int64_t CameraClockSeconds(const SystemTime& t) {
    // The day count is an int64_t, so the product cannot overflow for any SystemTime year.
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

SystemTime CameraClockFromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Floors a negative count: -1 second gives days -1 and rest 86399, which is 1969-12-31
    // 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from the day count.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    SystemTime t;
    // A year outside the uint16_t range gives a default SystemTime.
    if (y < 0 || y > 65535) return t;
    t.year = static_cast<uint16_t>(y);
    t.month = static_cast<uint16_t>(m);
    t.day = static_cast<uint16_t>(d);
    // The % of a negative day count is negative in C++, and adding 11 keeps the result positive:
    // days -1 gives 3 (Wednesday) and days 0 gives 4.
    t.dayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7);  // 1970-01-01: Thursday (4)
    t.hour = static_cast<uint16_t>(rest / 3600);
    t.minute = static_cast<uint16_t>(rest / 60 % 60);
    t.second = static_cast<uint16_t>(rest % 60);
    return t;
}

}  // namespace quorva
