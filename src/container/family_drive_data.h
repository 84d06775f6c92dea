// The drive data of another family's movie (a camera other than the recorder): its
// telemetry turned into the 100 ms records of a DriveDataStore, so that the map, the graph,
// the info panel and the event jumps read it as they read a recorder's drive-data file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/drive_data_samples.h"
#include "container/telemetry/telemetry.h"
#include "recordings/families/recorder_family.h"
#include "recordings/recording_entry.h"

namespace quorva {

class DriveDataStore;

// Whether the movie's drive data comes from its telemetry: a movie of any family but the
// recorder (whose drive data is its ".ADA" file).
bool HasTelemetryDriveData(const std::string& moviePath);

// How far (in g) a G value must depart from the recording's usual value on its axis (the
// median) for the record to carry that axis's event mark, as a recorder marks the records
// of an impact: the mark the graph's detectors and the event jumps find.
constexpr double kFamilyEventG = 0.4;

// Marks the records whose G departs by kFamilyEventG or more with the axis that departs
// most (1 X, 2 Y, 3 Z); the others get no mark.
void MarkGEvents(std::vector<GSensorSample>& records);

// Loads the movie's telemetry into the store (path: the movie), its records stamped with the
// camera clock from the recording's start and their G events marked (MarkGEvents). False,
// with the reason, when the movie has none.
bool LoadFamilyDriveData(const std::string& moviePath, DriveDataStore& store, std::string* why);

// The file is the main camera of its recording (another family's rear or interior camera
// is not, while the recording has a front camera): only a main camera's telemetry is read.
bool IsMainCameraFile(const std::string& moviePath);

// The family whose movies carry telemetry of this source (nullopt for none).
std::optional<Family> FamilyOfTelemetry(TelemetrySource source);

// The content-decided family of a movie (camm, NMEA text track, sidecar), from the telemetry
// probe; nullopt for any other movie.
std::optional<Family> ContentFamilyOf(const std::string& moviePath);

// The camera clock's offset from GPS time in seconds (the camera's clock minus the true
// time: a clock 3 minutes fast gives +180), from the first record that has a GPS time; the
// camera clock is local time of the viewer's zone. nullopt without GPS time.
std::optional<double> ClockOffsetSeconds(std::span<const GpsSample> records, float samplePeriodMs,
                                         const SystemTime& cameraStart);

// "+3:00", "-0:05", "+1:02:03": the offset to the second, with its sign.
std::string ClockOffsetText(double seconds);

// The GPS samples of another family's recording appended to a track (as ReadGpsTrack does
// for a recorder's drive-data file). False when it has no telemetry.
bool AppendFamilyGpsTrack(const RecordingEntry& entry, std::vector<GpsSample>& track);

}  // namespace quorva
