// The recordings of the families other than the recorder in one folder: their files
// gathered into recordings (one per camera set, the main and the sub camera chosen), and
// the recordings split into trips: a new trip where a recording starts more than 10 s after
// the previous one of its family ends, on a new date, or past 200 recordings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recordings/families/recorder_family.h"
#include "recordings/recording_entry.h"
#include "recordings/recording_name.h"

namespace quorva {

constexpr double kTripGapSeconds = 10.0;
constexpr size_t kMaxRecordingsPerTrip = 200;  // as the recorder's groups

struct FamilyRecording {
    std::string path;     // the main camera's file
    std::string subPath;  // the sub camera's file; "" when there is none
    FamilyName name;      // what the main file's name says
    SystemTime start;     // the camera clock at the start
    double seconds = 0;   // length (0 when the movie does not say)
    uint64_t movieSize = 0;
    uint64_t subSize = 0;
};

// The names in a folder's listing that can be other families' files: the listing's
// regular entries with their full paths.
struct FamilyFolderFile {
    std::string_view path;
    uint32_t attributes = 0;
};

// Gathers the folder's recordings of the other families, in the order they were made
// (start, then family, running number, piece and path). Files of one recording (same family and
// pair key) are its cameras; a second, smaller stream serves only where its camera has no
// other file. The main camera's file must be a movie (ReadMovieHead). Names that no family
// claims are asked of the content probe when it is set; the recorder's names are left out.
std::vector<FamilyRecording> GatherFamilyRecordings(const std::vector<FamilyFolderFile>& files,
                                                    const ContentFamilyProbe& contentProbe);

struct FamilyTrip {
    Family family = Family::kRecorder;
    std::string dateText;         // YYMMDD of its first recording
    std::vector<size_t> members;  // indices into the recordings, in order
    uint32_t badge = 0;           // the OR of its recordings' kind flags
};

// The trips of the gathered recordings (each family apart), ordered by their first
// recording's start, then family.
std::vector<FamilyTrip> SplitTrips(const std::vector<FamilyRecording>& recordings);

// The recorder's kind flags, filter and trigger label for another family's recording.
uint32_t FamilyKindFlags(const FamilyName& name);
bool FamilyMatchesKindFilter(const FamilyName& name, const KindFilter& filter);
std::string FamilyTriggerLabel(const FamilyName& name);

// The same for any catalogue entry: the recorder's rules from its name, other families'
// from what the entry's family reads in its name (a family decided by content: normal).
bool EntryMatchesKindFilter(const RecordingEntry& entry, const KindFilter& filter);
void EntryKindFlags(const RecordingEntry& entry, uint32_t& flags);
std::string EntryTriggerLabel(const RecordingEntry& entry);
// What the entry's family reads from its name; for a family decided by content, its
// generic answer.
std::optional<FamilyName> EntryFamilyName(const RecordingEntry& entry);

// Deletes another camera family's recording (never retired, whatever the volume): the files
// of all its cameras and the GPS and G files beside them go to the trash, when its movie is
// still the file ticked (ticked.movie; otherwise nothing is touched and the answer is
// false). True when every file that was there went.
bool DeleteFamilyRecording(const RecordingEntry& entry, const RecordingFileOps& ops,
                           const RecordingFiles& ticked);

// A RecordingEntry for a gathered recording (id and class char left to the caller).
RecordingEntry FamilyEntry(const FamilyRecording& recording);

}  // namespace quorva
