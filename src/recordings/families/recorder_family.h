// One interface for a recorder family: what a file's name (and, where the name is not
// enough, the movie's content) says about the recording it belongs to. The recorder's own
// cards are the first family; the others are the dash cameras of other makers and action
// cameras, each a small class in this folder.
//
// A family answers, for a path: whether the file is its own; the recording's start time as
// the camera's clock wrote it; the camera (channel); the kind of recording; the camera's
// running number; which files are one recording's cameras (the pair key); and where its
// recordings lie on a card.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recordings/system_time.h"

namespace quorva {

// In the order of the command line's answers; kRecorder is the recorder of the cards.
enum class Family : uint8_t { kRecorder, kNovatek, kBlackVue, kGpmf, kCamm, kNmea, kSidecar };
constexpr int kFamilyCount = 7;
// "recorder", "novatek", "blackvue", "gpmf", "camm", "nmea", "sidecar".
std::string_view FamilyText(Family family);

enum class Channel : uint8_t { kFront, kRear, kInterior, kOther };
std::string_view ChannelText(Channel channel);  // "front", "rear", "interior", "other"

enum class RecordingKind : uint8_t { kNormal, kEvent, kParking, kManual, kTimeLapse };
// "normal", "event", "parking", "manual", "time-lapse".
std::string_view KindText(RecordingKind kind);

// What a family reads from one file's name and folder.
struct FamilyName {
    Family family = Family::kRecorder;
    Channel channel = Channel::kFront;
    RecordingKind kind = RecordingKind::kNormal;
    bool parking = false;        // recorded while parked (an impact while parked: kind event)
    bool locked = false;         // kept from being overwritten (an event folder, a lock mark)
    bool lowResolution = false;  // a second, smaller stream of the same camera
    int sequence = -1;           // the camera's running number; -1 when the name has none
    int chapter = 0;             // the piece of a recording cut into pieces, from 0
    SystemTime start;            // the camera clock at the start; zero when the name has none
    // Equal for the files of every camera of one recording in one folder (and for the
    // pieces of one recording); differs between recordings.
    std::string pairKey;
};

// A folder where a family keeps recordings, below the card's root.
struct FamilyFolder {
    const char* path;  // '/'-separated, e.g. "DCIM/Movie/RO"
    bool event;        // recordings in it are events (locked)
    bool parking;      // recordings in it were made while parked
};

class RecorderFamily {
  public:
    virtual ~RecorderFamily() = default;

    virtual Family Id() const = 0;
    std::string_view Text() const { return FamilyText(Id()); }

    // What the file's name (and its folder, for a family that names its folders) says;
    // nullopt when the file is not one of the family's. Families decided by content answer
    // for every movie name (only the content probe tells whether the file is theirs).
    virtual std::optional<FamilyName> ParseName(std::string_view path) const = 0;

    // The family is recognised by the movie's content (its tracks or a file beside it)
    // rather than by its name.
    virtual bool DecidedByContent() const { return false; }

    // The name carries no start time: it is read from the movie (its creation time).
    virtual bool StartFromMovie() const { return false; }
    // The movie's creation time is UTC, as the file format asks (the camera clock is then
    // local time of the viewer's zone); otherwise it is the camera's own clock reading, as
    // action cameras write it.
    virtual bool MovieTimeIsUtc() const { return false; }

    // The path of the same recording's file of another camera (it need not exist); "" when
    // the family names no such file.
    virtual std::string ChannelPath(std::string_view path, Channel channel) const;
    // The paths that file may have, most likely first (ChannelPath alone unless a family
    // marks its files in more than one way).
    virtual std::vector<std::string> ChannelPaths(std::string_view path, Channel channel) const;

    // The folders of the family's cards (empty: none of its own).
    virtual std::span<const FamilyFolder> Folders() const { return {}; }

    // Consecutive files of one recording (same pair key, chapters counted up) continue
    // each other: they play one after the other and always share a trip.
    virtual bool ChaptersContinue() const { return false; }
};

// Every family, in the order of Family.
const std::vector<const RecorderFamily*>& AllFamilies();
const RecorderFamily& FamilyById(Family family);

// The family whose names the file follows (the recorder's grammar first, then the other
// named families); nullopt for a name that no family claims.
std::optional<FamilyName> ParseFamilyName(std::string_view path);

// Decides which content-decided family a movie belongs to (the telemetry probe); nullopt
// when none.
using ContentFamilyProbe = std::function<std::optional<Family>(const std::string& path)>;

// ParseFamilyName, else, for a movie (".MP4"/".MOV"), the content probe's family.
std::optional<FamilyName> FamilyNameOf(const std::string& path, const ContentFamilyProbe& probe);

// A movie file name extension that other families' cameras write (".MP4", ".MOV", any case).
bool IsFamilyMovieName(std::string_view path);

// The recording's start on the camera's clock: from the name, or for a family whose names
// carry none, the movie's creation time (else the file's modification time, local).
SystemTime RecordingStartOf(const FamilyName& name, const std::string& path);
// The camera clock of a movie's creation time (seconds since 1970 as the movie holds them)
// for the family: local time of a UTC time, or the reading as it stands.
SystemTime CameraClockOfMovieTime(Family family, int64_t creationSeconds);

// The camera of one recording that plays in the main slot, and the one for the sub slot:
// front is the main camera, rear the sub camera, the interior camera when there is no rear.
// The channels given are the ones present; the answers are indices into them (-1: none).
struct CameraPair {
    int main = -1;
    int sub = -1;
};
CameraPair PairCameras(std::span<const Channel> present);

// The sub camera's file of a recording's main file: for the recorder its partner path (as
// SubCameraPath, whether it exists or not); for other families the file of the camera that
// pairs with it, looked for beside it; "" when there is none.
std::string SubCameraPathOf(const std::string& mainPath);

// Seconds since 1970 of a camera clock reading taken as UTC (no time zone applied): the
// camera clocks' differences (trips) and their order do not depend on the viewer's zone.
int64_t CameraClockSeconds(const SystemTime& t);
// The SystemTime of such seconds (the day of the week filled in).
SystemTime CameraClockFromSeconds(int64_t seconds);

}  // namespace quorva
