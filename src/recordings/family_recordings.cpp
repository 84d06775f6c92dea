/*
 * Turns a list of folder files from the non-recorder families into playable recordings, groups
 * them into trips, and answers kind, label and delete questions for list entries of any family.
 * GatherFamilyRecordings groups files by family, pair key and chapter, keeps one file per camera,
 * pairs a main and a sub camera, reads the main movie's header for its size, length and start, and
 * returns the recordings sorted by their start on the camera clock. SplitTrips relies on that
 * order and refers to recordings by index, so its trips make sense only with that same vector. The
 * Entry functions send family 0 to the recorder's own path rules and parse other families' paths
 * again.
 */
#include "recordings/family_recordings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

#include "appcore/ui_text.h"
#include "platform/file_identity.h"
#include "recordings/families/movie_head.h"
#include "recordings/folder_listing.h"

namespace quorva {

namespace {

// A view into the caller's file list, valid only while GatherFamilyRecordings runs.
struct CameraFile {
    std::string_view path;
    FamilyName name;
};

std::string DateText(const SystemTime& t) {
    // The camera-clock date as YYMMDD, for example 2024-01-31 gives "240131"; a trip only joins
    // recordings whose text is equal.
    char text[16];
    std::snprintf(text, sizeof text, "%02u%02u%02u", static_cast<unsigned>(t.year % 100),
                  static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return text;
}

SystemTime StartFrom(const FamilyName& name, const MovieHead& head, const std::string& path) {
    // Follows the same order as RecordingStartOf, but uses the header already read; only when the
    // header has no creation time is the movie read again, ending at the file's time.
    if (!name.start.IsZero()) return name.start;
    if (head.creationSeconds) return CameraClockOfMovieTime(name.family, *head.creationSeconds);
    return RecordingStartOf(name, path);  // the file's time
}

}  // namespace

std::vector<FamilyRecording> GatherFamilyRecordings(const std::vector<FamilyFolderFile>& files,
                                                    const ContentFamilyProbe& contentProbe) {
    // The cameras of one recording: same family, pair key and piece.
    std::map<std::tuple<Family, std::string, int>, std::vector<CameraFile>> sets;
    for (const FamilyFolderFile& file : files) {
        // The recorder's names are never another family's.
        if ((file.attributes & kAttributeDirectory) != 0 || IsRecordingName(file.path)) continue;
        // Names are tried first, and the content probe only runs for movies that no name-decided
        // family claims.
        std::optional<FamilyName> name = ParseFamilyName(file.path);
        if (!name && contentProbe && IsFamilyMovieName(file.path))
            name = FamilyNameOf(std::string(file.path), contentProbe);
        // Files that the recorder family claims are not gathered here.
        if (!name || name->family == Family::kRecorder) continue;
        // The map is ordered, so the sets are visited in a fixed order whatever the order of the
        // input.
        auto& cameras = sets[{name->family, name->pairKey, name->chapter}];
        cameras.push_back({file.path, std::move(*name)});
    }
    std::vector<FamilyRecording> out;
    out.reserve(sets.size());
    std::vector<Channel> present;
    std::vector<const CameraFile*> chosen;
    for (auto& [key, cameras] : sets) {
        // One file per camera: the full stream before the smaller one, then by name.
        std::sort(cameras.begin(), cameras.end(), [](const CameraFile& a, const CameraFile& b) {
            // False sorts before true, so within a channel the full stream comes before the
            // low-resolution one, with the path breaking ties.
            return std::tie(a.name.channel, a.name.lowResolution, a.path) <
                   std::tie(b.name.channel, b.name.lowResolution, b.path);
        });
        present.clear();
        chosen.clear();
        for (const CameraFile& c : cameras) {
            // Sorting makes each channel's files adjacent, so keeping the first of each run keeps
            // one file per channel; present and chosen stay parallel, so PairCameras' indices
            // select from chosen.
            if (!present.empty() && present.back() == c.name.channel) continue;
            present.push_back(c.name.channel);
            chosen.push_back(&c);
        }
        const CameraPair pair = PairCameras(present);
        if (pair.main < 0) continue;
        const CameraFile& main = *chosen[static_cast<size_t>(pair.main)];
        FamilyRecording r;
        r.path = std::string(main.path);
        const std::optional<MovieHead> head = ReadMovieHead(r.path);
        if (!head) continue;  // not a movie
        r.name = main.name;
        r.movieSize = head->size;
        r.seconds = head->durationSeconds;
        r.start = StartFrom(r.name, *head, r.path);
        if (pair.sub >= 0) {
            r.subPath = std::string(chosen[static_cast<size_t>(pair.sub)]->path);
            // The size is 0 when the sub file is no longer a regular file.
            r.subSize = RegularFileSize(r.subPath).value_or(0);
        }
        out.push_back(std::move(r));
    }
    // Start seconds are computed once so the sort does not convert times on every comparison.
    std::vector<int64_t> starts(out.size());
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        starts[i] = CameraClockSeconds(out[i].start);
        order[i] = i;
    }
    // Family, sequence, chapter and path break ties between equal starts, so the order does not
    // depend on the map.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(starts[a], out[a].name.family, out[a].name.sequence, out[a].name.chapter,
                        out[a].path) < std::tie(starts[b], out[b].name.family, out[b].name.sequence,
                                                out[b].name.chapter, out[b].path);
    });
    std::vector<FamilyRecording> sorted;
    sorted.reserve(out.size());
    // The entries of out are moved from and are not used after this.
    for (const size_t i : order)
        sorted.push_back(std::move(out[i]));
    // A piece that carries its recording's creation time starts where the piece before
    // it ends.
    for (size_t i = 1; i < sorted.size(); ++i) {
        FamilyRecording& piece = sorted[i];
        const FamilyRecording& before = sorted[i - 1];
        // Example: chapter 0 starts at 08:30:00 and lasts 180.4 s; chapter 1, with the same
        // creation time, gets 08:33:00 (180.4 + 0.5 truncated to 180). The loop runs in order, so
        // an adjusted piece becomes the base for the next chapter.
        if (piece.name.chapter > 0 && FamilyById(piece.name.family).ChaptersContinue() &&
            before.name.family == piece.name.family && before.name.pairKey == piece.name.pairKey &&
            before.name.chapter + 1 == piece.name.chapter &&
            CameraClockSeconds(piece.start) <= CameraClockSeconds(before.start))
            piece.start = CameraClockFromSeconds(CameraClockSeconds(before.start) +
                                                 static_cast<int64_t>(before.seconds + 0.5));
    }
    return sorted;
}

std::vector<FamilyTrip> SplitTrips(const std::vector<FamilyRecording>& recordings) {
    std::vector<FamilyTrip> trips;
    // Trips are built one family at a time, so recordings of different families never share a
    // trip.
    for (int f = 0; f < kFamilyCount; ++f) {
        const Family family = static_cast<Family>(f);
        const bool chapters = FamilyById(family).ChaptersContinue();
        FamilyTrip* trip = nullptr;
        const FamilyRecording* previous = nullptr;
        for (size_t i = 0; i < recordings.size(); ++i) {
            const FamilyRecording& r = recordings[i];
            if (r.name.family != family) continue;
            const std::string date = DateText(r.start);
            // Joining needs an open trip, the same date text, and room below kMaxRecordingsPerTrip
            // members.
            bool same =
                trip && trip->dateText == date && trip->members.size() < kMaxRecordingsPerTrip;
            if (same) {
                // Example: a recording that starts at 08:30:00 and lasts 180 s ends at 08:33:00,
                // so the next one joins if it starts no later than 08:33:00 plus kTripGapSeconds.
                const double previousEnd =
                    static_cast<double>(CameraClockSeconds(previous->start)) + previous->seconds;
                same = static_cast<double>(CameraClockSeconds(r.start)) <=
                       previousEnd + kTripGapSeconds;
            }
            // The next piece of one recording always continues its trip.
            if (trip && chapters && r.name.chapter > 0 &&
                r.name.pairKey == previous->name.pairKey &&
                r.name.chapter == previous->name.chapter + 1)
                same = true;
            if (!same) {
                // A new trip starts with no members and a badge of 0, and the member is added just
                // below, so every trip has a first member.
                trips.push_back({family, date, {}, 0});
                trip = &trips.back();
            }
            trip->members.push_back(i);
            // The badge collects the kind flags of every member.
            trip->badge |= FamilyKindFlags(r.name);
            previous = &r;
        }
    }
    // Trips are ordered by their first member's start, then by family; the stable sort keeps the
    // build order for equal keys.
    std::stable_sort(trips.begin(), trips.end(), [&](const FamilyTrip& a, const FamilyTrip& b) {
        const int64_t sa = CameraClockSeconds(recordings[a.members.front()].start);
        const int64_t sb = CameraClockSeconds(recordings[b.members.front()].start);
        return std::tie(sa, a.family) < std::tie(sb, b.family);
    });
    return trips;
}

uint32_t FamilyKindFlags(const FamilyName& name) {
    switch (name.kind) {
        case RecordingKind::kNormal:
            return kKindContinuous;
        case RecordingKind::kTimeLapse:
            // A parked time-lapse sets both the continuous and the parking flag.
            return name.parking ? (kKindContinuous | kKindParking) : kKindContinuous;
        case RecordingKind::kEvent:
            return name.parking ? kKindParkingImpact : kKindImpact;
        case RecordingKind::kManual:
            return kKindManual;
        case RecordingKind::kParking:
            return kKindParking;
    }
    return 0;
}

bool FamilyMatchesKindFilter(const FamilyName& name, const KindFilter& filter) {
    switch (name.kind) {
        case RecordingKind::kNormal:
            return filter[kFilterContinuous];
        case RecordingKind::kTimeLapse:
            // Unlike the flags, a parked time-lapse matches only the parking filter, not the
            // continuous one.
            return name.parking ? filter[kFilterParking] : filter[kFilterContinuous];
        case RecordingKind::kEvent:
            return name.parking ? filter[kFilterParkingImpact] : filter[kFilterImpact];
        case RecordingKind::kManual:
            return filter[kFilterManual];
        case RecordingKind::kParking:
            return filter[kFilterParking];
    }
    return false;
}

std::string FamilyTriggerLabel(const FamilyName& name) {
    switch (name.kind) {
        case RecordingKind::kNormal:
            return UiText(UiTextId::kTriggerContinuous);
        case RecordingKind::kTimeLapse:
            return UiText(name.parking ? UiTextId::kTriggerParkingTimeLapse
                                       : UiTextId::kTriggerContinuousTimeLapse);
        case RecordingKind::kEvent:
            return UiText(name.parking ? UiTextId::kTriggerParkingImpact
                                       : UiTextId::kTriggerImpact);
        case RecordingKind::kManual:
            return UiText(UiTextId::kTriggerManual);
        case RecordingKind::kParking:
            return UiText(UiTextId::kTriggerParking);
    }
    return "";
}

std::optional<FamilyName> EntryFamilyName(const RecordingEntry& entry) {
    const auto family = static_cast<Family>(entry.family);
    // Family 0 and numbers at or above kFamilyCount give nullopt; the name is parsed again from
    // the entry's path, so folder marks follow where the file lies now.
    if (family == Family::kRecorder || entry.family >= kFamilyCount) return std::nullopt;
    return FamilyById(family).ParseName(entry.path);
}

bool EntryMatchesKindFilter(const RecordingEntry& entry, const KindFilter& filter) {
    // Family 0 entries use the recorder's own path-based rules.
    if (entry.family == 0) return MatchesKindFilter(entry.path, filter);
    const std::optional<FamilyName> name = EntryFamilyName(entry);
    return name && FamilyMatchesKindFilter(*name, filter);
}

void EntryKindFlags(const RecordingEntry& entry, uint32_t& flags) {
    if (entry.family == 0) return KindFlags(entry.path, flags);
    if (const std::optional<FamilyName> name = EntryFamilyName(entry))
        flags |= FamilyKindFlags(*name);
}

std::string EntryTriggerLabel(const RecordingEntry& entry) {
    if (entry.family == 0) return TriggerLabel(entry.path);
    const std::optional<FamilyName> name = EntryFamilyName(entry);
    return name ? FamilyTriggerLabel(*name) : std::string();
}

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link counts as present even when its target is
    // gone; an error counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The GPS and G files that cameras write beside a movie, by the movie's base name.
void AddSidecars(const std::string& movie, std::vector<std::string>& files) {
    const size_t dot = movie.rfind('.');
    const size_t slash = movie.rfind('/');
    // A dot inside a folder name, as in "DCIM.1/FILE", is not an extension, so no sidecars are
    // looked for.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return;
    // The stem keeps its dot, so "A.MP4" gives "A.gps", "A.GPS" and so on.
    const std::string stem = movie.substr(0, dot + 1);
    for (const char* extension :
         {"gps", "GPS", "3gf", "3GF", "nmea", "NMEA", "log", "LOG", "gpx", "GPX"}) {
        std::string path = stem + extension;
        if (Exists(path)) files.push_back(std::move(path));
    }
}

}  // namespace

bool DeleteFamilyRecording(const RecordingEntry& entry, const RecordingFileOps& ops,
                           const RecordingFiles& ticked) {
    // Nothing is deleted unless a trash operation is given and the file still has the identity it
    // had when it was ticked.
    if (!ops.moveToTrash || platform::FileIdentityOf(entry.path) != ticked.movie) return false;
    std::vector<std::string> files = {entry.path};
    if (!entry.subPath.empty()) files.push_back(entry.subPath);
    if (const std::optional<FamilyName> name = ParseFamilyName(entry.path);
        name && name->family != Family::kRecorder) {
        const RecorderFamily& family = FamilyById(name->family);
        for (const Channel c :
             {Channel::kFront, Channel::kRear, Channel::kInterior, Channel::kOther}) {
            // Every candidate of every channel is tried, including the entry's own; the sort and
            // unique below remove the duplicates.
            for (std::string& path : family.ChannelPaths(entry.path, c)) {
                if (Exists(path)) files.push_back(std::move(path));
            }
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    // The count is fixed before sidecars are added, so sidecars are never searched for their own
    // sidecars; the loop uses indices because AddSidecars appends to the same vector.
    const size_t movies = files.size();
    for (size_t i = 0; i < movies; ++i)
        AddSidecars(files[i], files);
    bool ok = true;
    for (const std::string& path : files) {
        // The move comes first, so it runs for every file even after a failure; the result is
        // false if any move failed.
        if (Exists(path)) ok = ops.moveToTrash(path) && ok;
    }
    return ok;
}

RecordingEntry FamilyEntry(const FamilyRecording& recording) {
    RecordingEntry e;
    e.path = recording.path;
    // The family number is what the Entry functions use to choose the recorder's rules or to parse
    // the path again.
    e.family = static_cast<uint8_t>(recording.name.family);
    e.movieSize = recording.movieSize;
    e.subSize = recording.subSize;
    e.subPath = recording.subPath;
    e.startTime = recording.start;
    return e;
}

}  // namespace quorva
