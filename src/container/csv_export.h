// The CSV list of recordings: one line per recording (file name, start date and time,
// length, trigger, picture size class, frame rate, size), UTF-8, lines ended by CR LF.
// Text cells are quoted only where they hold a comma, a quote or a line break (RFC 4180),
// and never begin as a spreadsheet formula (the fallback row's lone "-" is no formula);
// ordinary names' lines are written as they always were.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appcore/ui_text.h"
#include "container/progress.h"
#include "recordings/recording_entry.h"

namespace quorva {

class PlayerSlotData;

// "Dv_%Y%m%d_%H%M%S.csv" from the start time in the first recording's name.
std::string CsvFileName(const std::vector<RecordingEntry>& list);
// The folder and that name.
std::string CsvPath(const std::vector<RecordingEntry>& list, const std::string& folder);
// The first line: the header cells of file name, date, start time, length, trigger, picture
// size, frame rate and data size (UiTextId::kCsvFileName ...) and CR LF.
std::string CsvHeaderLine();
// "SD", "HD", "FHD", "3M", "WQHD" for 360, 720, 1080, 1296, 1440 lines, else "".
const char* SizeClass(int height);

struct CsvRowOptions {
    // Whether the player is ready; an empty function counts as ready. While it is not,
    // every recording gets the fallback row.
    std::function<bool()> playerReady;
    // When given, each header read holds this slot's slot lock.
    PlayerSlotData* slot0 = nullptr;
};

// A text cell: a leading apostrophe when it starts with "=", "+", "-", "@", a tab or a
// carriage return (a spreadsheet would take it for a formula); then in quotes, its quotes
// doubled, when it holds a comma, a quote, a carriage return or a line feed.
std::string CsvTextCell(std::string_view text);

// The line of one recording (CR LF included); the fallback row "name,-,-,-,-,-,fps,0MB"
// when its drive-data header or its movie cannot be read.
std::string CsvRow(const std::string& path, const CsvRowOptions& options = {});

// A list that holds another camera family's recordings has one more column: the camera
// clock's offset from GPS time in whole seconds ("180": 3 minutes fast), empty where it is
// not known (always for the
// recorder's own recordings, whose drive data holds no GPS time of its own).
bool CsvHasClockOffsetColumn(const std::vector<RecordingEntry>& list);
std::string CsvHeaderLine(bool clockOffsetColumn);
// The line of another family's recording: its start on the camera's clock, its kind as the
// trigger, its movie's length, picture size and frame rate (the fallback row when the movie
// cannot be read), and the clock-offset column when asked for.
std::string CsvFamilyRow(const RecordingEntry& entry, const CsvRowOptions& options,
                         bool clockOffsetColumn);

enum class CsvStatus {
    kDone,
    kCancelled,  // stopped after a line; the file keeps the lines written
    kEmptyList,  // UiTextId::kNoMovieFiles
    kExists,  // the file exists and replacing it was not allowed (UiTextId::kFileExistsOverwrite)
    kCreateFailed,  // UiTextId::kCsvCreateFailed
    kWriteFailed,   // UiTextId::kCsvCreateFailed; an existing list is left as it was
};

struct CsvExportOptions {
    // The task-running flag: clearing it stops the export after the current line.
    const std::atomic<bool>* running = nullptr;
    ProgressCallback progress;  // (i, n) after each line, (n, n) at the end
    bool replaceExisting = false;
    CsvRowOptions row;
};

struct CsvExportResult {
    CsvStatus status = CsvStatus::kEmptyList;
    std::string path;
    size_t rows = 0;
    bool ok() const { return status == CsvStatus::kDone; }
};

CsvExportResult ExportCsv(const std::vector<RecordingEntry>& list, const std::string& folder,
                          const CsvExportOptions& options);

// The UI text of the message for a status (none for a status without a message).
std::optional<UiTextId> CsvStatusText(CsvStatus status);

}  // namespace quorva
