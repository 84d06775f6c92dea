// The independent readings the telemetry tests compare with: ExifTool's (`exiftool -ee -n -j
// -a -b -G3:4`) per embedded document, and GPSBabel's (unicsv) per point.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quorva::telemetry::test {

// One ExifTool document ("Doc1", "Doc2", ...): each tag's values in the order the file holds
// them (copies first, as ExifTool numbers them, the tag without a copy number last).
struct ExifDoc {
    int number = 0;
    std::map<std::string, std::vector<std::string>> tags;
    bool Has(const std::string& tag) const { return tags.count(tag) > 0; }
    const std::string& First(const std::string& tag) const { return tags.at(tag).front(); }
    // Every value of a tag as numbers (lists of space-separated numbers flattened).
    std::vector<double> Numbers(const std::string& tag) const;
};

// The documents in order; false when ExifTool cannot be run or its answer cannot be read.
bool ReadWithExifTool(const std::string& path, std::vector<ExifDoc>& docs, std::string* why);

// "2026:03:01 12:34:56.25Z" (or without fraction or zone) as seconds since 1970, UTC.
double ExifTime(const std::string& text);

struct BabelPoint {
    double lat = 0, lon = 0;
    double speedMps = -1;  // -1 when GPSBabel gives none
    double course = -1;
    double utc = -1;  // -1 when GPSBabel gives no time
};
// GPSBabel's reading of a track file ("nmea", "gpx"); false when it cannot be run.
bool ReadWithGpsBabel(const std::string& path, const std::string& format,
                      std::vector<BabelPoint>& points, std::string* why);

}  // namespace quorva::telemetry::test
