/*
 * Builds the CSV list of recordings and writes it to a file. ExportCsv names the file from the
 * first entry's start time and refuses an existing file unless replacing is allowed. It then
 * writes the header line and one line per entry into a file created beside the target, and
 * publishes that file at the end. Lines for the recorder's own recordings come from CsvRow, which
 * needs the drive-data header and the movie's video track; lines for other families come from
 * CsvFamilyRow. Text cells pass through CsvTextCell, and a line whose movie cannot be measured
 * becomes the fallback row.
 */
#include "container/csv_export.h"

#include <cstdio>
#include <filesystem>

#include "appcore/ui_text.h"
#include "container/drive_data_store.h"
#include "container/mp4_movie.h"
#include "container/player_slot_data.h"
#include "container/video_track.h"
#include "platform/output_file.h"
#include "recordings/recording_name.h"

namespace quorva {

namespace fs = std::filesystem;

namespace {

// Drops trailing slashes but keeps a lone "/", then adds exactly one: "/data//" with "a.csv" gives
// "/data/a.csv", "/" gives "/a.csv", and an empty folder gives the bare name.
std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string out = folder;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    if (!out.empty() && out.back() != '/') out += '/';
    return out + name;
}

// The row used when a recording cannot be measured; its dashes are written raw, so they skip the
// apostrophe that CsvTextCell would put before a leading "-".
std::string Fallback(std::string_view name) {
    return CsvTextCell(name) + ",-,-,-,-,-,fps,0MB\r\n";
}

}  // namespace

std::string CsvTextCell(std::string_view text) {
    std::string cell;
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' ||
                          text[0] == '\t' || text[0] == '\r'))
        cell += '\'';
    cell += text;
    // Cells without a comma, quote, CR or LF return as they are; otherwise each quote is doubled
    // and the whole cell is wrapped, so a"b,c becomes "a""b,c".
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string CsvFileName(const std::vector<RecordingEntry>& list) {
    // An empty list gives an empty name, so CsvPath then returns just the folder with a trailing
    // slash.
    if (list.empty()) return "";
    // Another family's start as the scan read it from its name or movie.
    const SystemTime t = list.front().family != 0 ? list.front().startTime
                                                  : RecordingTimeFromName(list.front().path);
    // Every field is zero-padded, so the names sort by time; snprintf truncates anything that
    // would not fit the 64 bytes.
    char name[64];
    std::snprintf(name, sizeof name, "Dv_%04u%02u%02u_%02u%02u%02u.csv", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return name;
}

std::string CsvPath(const std::vector<RecordingEntry>& list, const std::string& folder) {
    return JoinPath(folder, CsvFileName(list));
}

std::string CsvHeaderLine() {
    std::string line;
    // The eight texts are appended one after another; no separator is inserted between them here.
    for (UiTextId cell : {UiTextId::kCsvFileName, UiTextId::kCsvDate, UiTextId::kCsvStartTime,
                          UiTextId::kCsvLength, UiTextId::kCsvTrigger, UiTextId::kCsvPictureSize,
                          UiTextId::kCsvFrameRate, UiTextId::kCsvDataSize})
        line += UiText(cell);
    return line + "\r\n";
}

const char* SizeClass(int height) {
    switch (height) {
        case 360:
            return "SD";
        case 720:
            return "HD";
        case 1080:
            return "FHD";
        case 1296:
            return "3M";
        case 1440:
            return "WQHD";
        default:
            return "";
    }
}

std::string CsvRow(const std::string& path, const CsvRowOptions& options) {
    const std::string_view name = FileNameOf(path);
    // The checks below all run before any cell is built, so a recording falls back whole: player
    // not ready, no header, no movie, no stsd box, no video track, or a rate not above zero.
    if (options.playerReady && !options.playerReady()) return Fallback(name);
    DriveDataHeader header;
    const bool haveHeader =
        options.slot0 ? options.slot0->ReadHeader(path, header) : ReadHeader(path, header);
    if (!haveHeader) return Fallback(name);
    auto movie = OpenMovie(path, true, false);
    if (!movie || !movie->First(kBoxStsd)) return Fallback(name);
    VideoTrack track;
    const bool haveTrack = ReadVideoTrack(*movie, track);
    int64_t frames = haveTrack ? track.FrameCount() : -1;
    // A non-positive or NaN rate becomes -1 and sends the row to the fallback below.
    const float fps = haveTrack && track.FramesPerSecond() > 0.0
                          ? static_cast<float>(track.FramesPerSecond())
                          : -1.0f;
    const int height = VideoSize(*movie).height;
    CloseMovie(std::move(movie));
    // A movie whose length cannot be computed keeps the fallback row.
    if (frames < 0 || !(fps > 0.0f)) return Fallback(name);

    std::string rate;
    // Time-lapse names multiply the frame count by 15 before the length is computed, and their
    // rate cell is the time-lapse text; otherwise 29.97 fps prints as "30.0fps".
    if (IsTimeLapseName(path)) {
        frames = static_cast<int64_t>(static_cast<float>(frames) * 15.0f);
        rate = UiText(UiTextId::kTimeLapse);
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1ffps", fps);
        rate = buf;
    }
    const float lengthF = static_cast<float>(frames) / fps;
    // Lengths at or above about 9.2e18 s, infinity included, become 0 so the cast stays inside
    // int64_t; 1800 frames at 30 fps give 60 s, printed "00:01:00".
    const int64_t seconds = lengthF < 9.2e18f ? static_cast<int64_t>(lengthF) : 0;

    const SystemTime t = RecordingTimeFromName(path);
    char date[32], time[32], length[48];
    // A name whose time cannot be read yields year 0 and dashed date and time cells.
    if (t.year == 0) {
        std::snprintf(date, sizeof date, "--/--/--");
        std::snprintf(time, sizeof time, "--:--:--");
    } else {
        std::snprintf(date, sizeof date, "%04u/%02u/%02u", t.year, t.month, t.day);
        std::snprintf(time, sizeof time, "%02u:%02u:%02u", t.hour, t.minute, t.second);
    }
    std::snprintf(length, sizeof length, "%02lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    std::error_code ec;
    const auto bytes = fs::file_size(path, ec);
    // Whole mebibytes rounded down: 5,000,000 bytes give "4MB"; an unreadable size gives "0MB".
    const unsigned long long mib = ec ? 0 : static_cast<unsigned long long>(bytes / 1048576);

    std::string row = CsvTextCell(name);
    row += ',';
    row += CsvTextCell(date);  // "--/--/--" for a name without a date
    row += ',';
    row += CsvTextCell(time);
    row += ',';
    // Digits and colons only, so the length is written without CsvTextCell.
    row += length;
    row += ',';
    row += CsvTextCell(TriggerLabel(path));
    row += ',';
    row += CsvTextCell(SizeClass(height));
    row += ',';
    row += CsvTextCell(rate);
    row += ',';
    row += std::to_string(mib);
    row += "MB\r\n";
    return row;
}

std::optional<UiTextId> CsvStatusText(CsvStatus status) {
    switch (status) {
        case CsvStatus::kEmptyList:
            return UiTextId::kNoMovieFiles;
        case CsvStatus::kExists:
            return UiTextId::kFileExistsOverwrite;
        case CsvStatus::kCreateFailed:
        case CsvStatus::kWriteFailed:
            return UiTextId::kCsvCreateFailed;
        // kDone and kCancelled show no message.
        default:
            return std::nullopt;
    }
}

CsvExportResult ExportCsv(const std::vector<RecordingEntry>& list, const std::string& folder,
                          const CsvExportOptions& options) {
    CsvExportResult result;
    // An empty list returns the default kEmptyList with an empty path and nothing written.
    if (list.empty()) return result;
    result.path = CsvPath(list, folder);
    std::error_code ec;
    // symlink_status makes a dangling symbolic link count as an existing file.
    if (fs::exists(fs::symlink_status(result.path, ec)) && !options.replaceExisting) {
        result.status = CsvStatus::kExists;
        return result;
    }
    // Written beside under a random name and renamed into place at the end, so that the
    // old list stays whole until the new one is written.
    OutputFile out;
    if (!out.CreateBeside(result.path)) {
        result.status = CsvStatus::kCreateFailed;
        return result;
    }
    // Any entry from another family turns on the clock-offset column for the header and every row.
    const bool offsetColumn = CsvHasClockOffsetColumn(list);
    const std::string header = CsvHeaderLine(offsetColumn);
    if (!out.Write(header.data(), header.size())) {
        result.status = CsvStatus::kWriteFailed;
        return result;
    }
    const size_t n = list.size();
    result.status = CsvStatus::kDone;
    for (size_t i = 0; i < n; ++i) {
        // The flag is checked before each line, so rows counts only the lines actually written.
        if (options.running && !options.running->load()) {
            result.status = CsvStatus::kCancelled;
            break;
        }
        std::string row = list[i].family != 0 ? CsvFamilyRow(list[i], options.row, offsetColumn)
                                              : CsvRow(list[i].path, options.row);
        // CsvRow has no offset cell, so an empty one is inserted before the closing CR LF to keep
        // every line the same width.
        if (offsetColumn && list[i].family == 0) row.insert(row.size() - 2, ",");
        if (!out.Write(row.data(), row.size())) {
            result.status = CsvStatus::kWriteFailed;
            break;
        }
        ++result.rows;
        Report(options.progress, i, static_cast<int64_t>(n));
    }
    // A cancelled list keeps the lines written; a failed one leaves the old list alone.
    if (result.status == CsvStatus::kWriteFailed) return result;
    // A cancelled export is still published; a publish failure turns only kDone into kWriteFailed,
    // so a cancelled export stays kCancelled.
    if (!out.Publish() && result.status != CsvStatus::kCancelled)
        result.status = CsvStatus::kWriteFailed;
    // The final (n, n) report follows done and cancelled exports, not write failures.
    Report(options.progress, n, static_cast<int64_t>(n));
    return result;
}

}  // namespace quorva
