// The CSV list's lines of other camera families' recordings, and the column of the camera
// clock's offset from GPS time that lists holding them get.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "appcore/ui_text.h"
#include "container/csv_export.h"
#include "container/drive_data_store.h"
#include "container/family_drive_data.h"
#include "container/mp4_movie.h"
#include "container/video_track.h"
#include "recordings/family_recordings.h"
#include "recordings/recording_name.h"

namespace quorva {

// True as soon as one entry has a nonzero family; an empty list or one of only own recordings gets
// no extra column.
bool CsvHasClockOffsetColumn(const std::vector<RecordingEntry>& list) {
    for (const RecordingEntry& e : list) {
        if (e.family != 0) return true;
    }
    return false;
}

std::string CsvHeaderLine(bool clockOffsetColumn) {
    std::string line = CsvHeaderLine();
    // The extra header cell goes before the closing CR LF, so it stays the last column.
    if (clockOffsetColumn) line.insert(line.size() - 2, "," + UiText(UiTextId::kCsvClockOffset));
    return line;
}

std::string CsvFamilyRow(const RecordingEntry& entry, const CsvRowOptions& options,
                         bool clockOffsetColumn) {
    const std::string name = CsvTextCell(FileNameOf(entry.path));
    // With the column on, even the fallback row ends in an empty cell, keeping the same cell count
    // on every line.
    const std::string end = clockOffsetColumn ? ",\r\n" : "\r\n";
    const std::string fallback = name + ",-,-,-,-,-,fps,0MB" + end;
    // Unlike CsvRow, no drive-data header is required here; only the movie and its video track
    // decide the fallback.
    if (options.playerReady && !options.playerReady()) return fallback;
    auto movie = OpenMovie(entry.path, true, false);
    if (!movie || !movie->First(kBoxStsd)) return fallback;
    VideoTrack track;
    const bool haveTrack = ReadVideoTrack(*movie, track);
    const int64_t frames = haveTrack ? track.FrameCount() : -1;
    const double fps = haveTrack ? track.FramesPerSecond() : -1.0;
    const int height = VideoSize(*movie).height;
    CloseMovie(std::move(movie));
    if (frames < 0 || !(fps > 0.0)) return fallback;

    char rate[32], date[32], time[32], length[48];
    // The rate stays double and there is no time-lapse case: 900 frames at 29.97 fps give 30.03 s,
    // cut to "00:00:30", and "30.0fps".
    std::snprintf(rate, sizeof rate, "%.1ffps", fps);
    const double lengthSeconds = static_cast<double>(frames) / fps;
    const int64_t seconds = lengthSeconds < 9.2e18 ? static_cast<int64_t>(lengthSeconds) : 0;
    std::snprintf(length, sizeof length, "%02lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    // Date and time come from the entry's start time on the camera's clock, not from the file
    // name.
    const SystemTime& t = entry.startTime;
    if (t.year == 0) {
        std::snprintf(date, sizeof date, "--/--/--");
        std::snprintf(time, sizeof time, "--:--:--");
    } else {
        std::snprintf(date, sizeof date, "%04u/%02u/%02u", t.year, t.month, t.day);
        std::snprintf(time, sizeof time, "%02u:%02u:%02u", t.hour, t.minute, t.second);
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(entry.path, ec);
    const unsigned long long mib = ec ? 0 : static_cast<unsigned long long>(bytes / 1048576);

    std::string row = name;
    for (const std::string& cell :
         {CsvTextCell(date), CsvTextCell(time), std::string(length),
          CsvTextCell(EntryTriggerLabel(entry)), CsvTextCell(SizeClass(height)), CsvTextCell(rate),
          std::to_string(mib) + "MB"}) {
        row += ',';
        row += cell;
    }
    if (clockOffsetColumn) {
        // The comma is written first, so when the drive data cannot be loaded or no offset is
        // found the cell stays empty; an offset of 179.6 s prints as "180".
        row += ',';
        DriveDataStore store;
        if (LoadFamilyDriveData(entry.path, store, nullptr)) {
            if (const std::optional<double> offset =
                    ClockOffsetSeconds(store.Gps(), store.SamplePeriod(), entry.startTime))
                row += std::to_string(std::llround(*offset));  // seconds, a number
        }
    }
    return row + "\r\n";
}

}  // namespace quorva
