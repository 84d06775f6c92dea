// What the clip's overlay says at each output frame: the info panel's data at the frame's
// time, looked up in the recording's drive data the way playback looks it up (the frame
// index, the G sample of the frame, its linked GPS sample), and the texts drawn for it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "container/drive_data_store.h"
#include "export/export_plan.h"
#include "export/export_settings.h"

namespace quorva {

// The data of one frame, as the info panel receives it.
struct FrameData {
    bool haveSample = false;
    std::array<double, 3> g = {-5.0, -5.0, -5.0};
    bool fixValid = false;
    double speed = -1.0;  // km/h, -1 without a fix
    bool positionValid = false;
    double latitude = 0.0;
    double longitude = 0.0;
};

// The texts of the overlay; an item left out is "".
struct OverlayTexts {
    std::string time;              // "2024/05/18 09:12:35 +09:00"
    std::string speed;             // "42 km/h"; "--- km/h" without a fix
    std::array<std::string, 3> g;  // "0.12G"; "-.--G" without a sample
    std::string position;          // "35.68124°N 139.76713°E"; "GPS ---" without a fix
    std::string caption;
    friend bool operator==(const OverlayTexts&, const OverlayTexts&) = default;
};

// A moment on a recording's camera clock: its local time to the millisecond, the UTC offset
// of that local time and the instant (ms since 1970, UTC).
struct ClockMoment {
    SystemTime local;  // with milliseconds
    int offsetSeconds = 0;
    int64_t utcMs = 0;
};

// The camera clock at a frame: the recording's start (from its name) plus the frame's time
// (15 times it in a time-lapse recording), as the info panel counts it. Empty when the start
// is not known.
std::optional<ClockMoment> CameraClockAt(const SystemTime& start, int64_t frame, float frameMs,
                                         bool timeLapse);

// "+09:00", "-03:30".
std::string UtcOffsetText(int offsetSeconds);
// "2024-05-18T00:12:35.000Z" (with digits of ms; `micro` gives six digits as media
// creation times are written).
std::string IsoUtcText(int64_t utcMs, bool micro = false);
// "2024-05-18 09:12:35.000" of local fields.
std::string LocalClockText(const SystemTime& local);

// The speed text of the overlay: the info panel's number ("42 ") and the unit.
std::string SpeedOverlayText(bool fixValid, double kmh, SpeedUnit unit);
// "35.68124°N 139.76713°E".
std::string PositionText(double latitude, double longitude);

// The drive data of the recordings of a plan, loaded and indexed as playback does.
class OverlayTrack {
  public:
    OverlayTrack(const ExportPlan& plan, const ExportSettings& settings);

    FrameData DataAt(size_t recording, int64_t mainFrame) const;
    // The overlay's texts of output frame j.
    OverlayTexts TextsAt(size_t outputFrame) const;
    bool HasDriveData(size_t recording) const;
    // The camera clock's difference from the drive data's GPS time (seconds, camera minus
    // GPS) over the records with a fix and a time; empty when there are none.
    std::optional<double> CameraClockMinusGps() const;

  private:
    const ExportPlan& plan_;
    ExportSettings settings_;
    std::string caption_;
    std::vector<std::unique_ptr<DriveDataStore>> stores_;  // null: no drive data
};

}  // namespace quorva
