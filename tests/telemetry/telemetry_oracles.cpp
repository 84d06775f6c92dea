/*
 * Runs ExifTool and GPSBabel as external commands and turns their output into ExifDoc and
 * BabelPoint lists for the format tests. ExifTool's JSON goes through a minimal parser that keeps
 * every value as text. Keys of the form DocN:CopyM:Tag are then grouped by document number and
 * ordered by copy number, and Numbers extracts doubles on demand. GPSBabel's CSV is read by header
 * name. Times from both tools become seconds since 1970-01-01 through the same day count.
 */
#include "telemetry_oracles.h"

#include <cstdlib>
#include <sstream>

#include "peer_movies.h"

namespace quorva::telemetry::test {

namespace {

// A small reader of ExifTool's JSON: one array of flat objects whose values are strings,
// numbers or arrays of them (kept as text; arrays joined with spaces).
class Json {
  public:
    // Holds a reference, not a copy, so the text must outlive the parser.
    explicit Json(const std::string& text) : s_(text) {}

    // Expects a top-level array of objects; commas are consumed where present but never required.
    // Missing brackets or input that ends too early make it return false.
    bool Objects(std::vector<std::vector<std::pair<std::string, std::string>>>& out) {
        Space();
        if (!Eat('[')) return false;
        for (;;) {
            Space();
            if (Eat(']')) return true;
            std::vector<std::pair<std::string, std::string>> object;
            if (!Object(object)) return false;
            out.push_back(std::move(object));
            Space();
            Eat(',');
        }
    }

  private:
    // Pairs are kept in input order; a repeated key appears twice.
    bool Object(std::vector<std::pair<std::string, std::string>>& out) {
        if (!Eat('{')) return false;
        for (;;) {
            Space();
            if (Eat('}')) return true;
            std::string key, value;
            if (!String(key)) return false;
            Space();
            if (!Eat(':')) return false;
            Space();
            if (!Value(value)) return false;
            out.emplace_back(key, value);
            Space();
            Eat(',');
        }
    }
    // Nested arrays flatten into one space-separated string: [[1,2],[3]] becomes "1 2 3". A nested
    // object is parsed and then discarded.
    bool Value(std::string& out) {
        if (Peek() == '"') return String(out);
        if (Eat('[')) {
            for (;;) {
                Space();
                if (Eat(']')) return true;
                std::string v;
                if (!Value(v)) return false;
                if (!out.empty()) out += ' ';
                out += v;
                Space();
                Eat(',');
            }
        }
        if (Peek() == '{') {
            std::vector<std::pair<std::string, std::string>> ignored;
            return Object(ignored);
        }
        // A bare token such as 35.68 or null is read as text up to a delimiter or newline, with
        // trailing spaces trimmed. An empty token is a failure.
        while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}' && s_[i_] != ']' && s_[i_] != '\n')
            out += s_[i_++];
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return !out.empty();
    }
    bool String(std::string& out) {
        if (!Eat('"')) return false;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c == '\\' && i_ < s_.size()) {
                const char e = s_[i_++];
                c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                if (e == 'u') {
                    i_ += 4;  // not needed for the values compared
                    c = '?';
                }
            }
            out += c;
        }
        return Eat('"');
    }
    void Space() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
            ++i_;
    }
    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    const std::string& s_;
    size_t i_ = 0;
};

// The civil-to-day count with March as the year's first month, so a leap day falls at the end of
// the computed year. Days(1970,1,1) gives 584388+134685+92-3+306-719468 = 0.
int64_t Days(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

}  // namespace

// Each stored text is split at whitespace, and reading stops at its first non-number: "1 2 x 3"
// gives 1 and 2. A missing tag gives an empty vector.
std::vector<double> ExifDoc::Numbers(const std::string& tag) const {
    std::vector<double> v;
    const auto it = tags.find(tag);
    if (it == tags.end()) return v;
    for (const std::string& s : it->second) {
        std::istringstream in(s);
        double x;
        while (in >> x)
            v.push_back(x);
    }
    return v;
}

bool ReadWithExifTool(const std::string& path, std::vector<ExifDoc>& docs, std::string* why) {
    std::string out;
    // -ee reads embedded samples and -n gives numbers instead of printed values. -j asks for JSON
    // and -a keeps repeated tags. -G3:4 prefixes each key with its document and copy.
    if (!peers::RunCommand("exiftool -ee -n -j -a -b -G3:4 " + peers::Quote(path), &out)) {
        if (why) *why = "exiftool failed on " + path;
        return false;
    }
    Json json(out);
    std::vector<std::vector<std::pair<std::string, std::string>>> objects;
    // A single file yields exactly one object.
    if (!json.Objects(objects) || objects.size() != 1) {
        if (why) *why = "cannot read exiftool's answer";
        return false;
    }
    // "Doc3:Copy2:GPSLatitude": the second copy in document 3.
    std::map<int, std::map<std::string, std::map<int, std::string>>> byDoc;
    for (const auto& [key, value] : objects.front()) {
        // Only tags inside embedded documents count; tags of the main file are skipped.
        if (key.rfind("Doc", 0) != 0) continue;
        const size_t colon = key.find(':');
        const int doc = std::atoi(key.substr(3, colon).c_str());
        std::string tag = key.substr(colon + 1);
        // 1<<20 sorts after any real copy number, so the copies map lists the unnumbered tag last.
        int copy = 1 << 20;  // the tag without a copy number is the last
        if (tag.rfind("Copy", 0) == 0) {
            const size_t c2 = tag.find(':');
            copy = std::atoi(tag.substr(4, c2 - 4).c_str());
            tag = tag.substr(c2 + 1);
        }
        byDoc[doc][tag][copy] = value;
    }
    docs.clear();
    // Documents come out in numeric order, so Doc10 follows Doc9. Each tag's values follow copy
    // order.
    for (const auto& [number, tags] : byDoc) {
        ExifDoc d;
        d.number = number;
        for (const auto& [tag, copies] : tags)
            for (const auto& [copy, value] : copies)
                d.tags[tag].push_back(value);
        docs.push_back(std::move(d));
    }
    return true;
}

// "YYYY:MM:DD hh:mm:ss[.fff]" as seconds since 1970, for example "1970:01:02 00:00:01.5" gives
// 86401.5. Text after the seconds is ignored, and a mismatch returns -1.
double ExifTime(const std::string& text) {
    int y, mo, d, h, mi;
    double s;
    if (std::sscanf(text.c_str(), "%d:%d:%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s) != 6) return -1;
    return static_cast<double>(Days(y, mo, d)) * 86400.0 + h * 3600.0 + mi * 60.0 + s;
}

bool ReadWithGpsBabel(const std::string& path, const std::string& format,
                      std::vector<BabelPoint>& points, std::string* why) {
    std::string out;
    // -t reads tracks, and unicsv with utc=0 writes UTC times; stderr is discarded.
    if (!peers::RunCommand("gpsbabel -t -i " + format + " -f " + peers::Quote(path) +
                               " -o unicsv,utc=0 -F - 2>/dev/null",
                           &out)) {
        if (why) *why = "gpsbabel failed on " + path;
        return false;
    }
    std::istringstream in(out);
    std::string line;
    std::vector<std::string> header;
    points.clear();
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream row(line);
        while (std::getline(row, cell, ','))
            cells.push_back(cell);
        // The first row names the columns, so cells are matched by name whatever their order.
        if (header.empty()) {
            header = cells;
            continue;
        }
        BabelPoint p;
        std::string date, time;
        for (size_t i = 0; i < cells.size() && i < header.size(); ++i) {
            const std::string& h = header[i];
            const double v = std::atof(cells[i].c_str());
            if (h == "Latitude") p.lat = v;
            if (h == "Longitude") p.lon = v;
            // Speed and course are set only from non-empty cells, so absent values keep
            // BabelPoint's defaults. An empty latitude or longitude cell reads as 0.
            if (h == "Speed" && !cells[i].empty()) p.speedMps = v;
            if (h == "Course" && !cells[i].empty()) p.course = v;
            if (h == "Date") date = cells[i];
            if (h == "Time") time = cells[i];
        }
        if (!date.empty() && !time.empty()) {
            int y, mo, d, hh, mi;
            double s;
            // Date is parsed year first: "2026/03/01" and "12:34:56.5" give seconds since 1970
            // like ExifTime; a row without both cells keeps the default utc.
            if (std::sscanf((date + " " + time).c_str(), "%d/%d/%d %d:%d:%lf", &y, &mo, &d, &hh,
                            &mi, &s) == 6)
                p.utc = static_cast<double>(Days(y, mo, d)) * 86400.0 + hh * 3600.0 + mi * 60.0 + s;
        }
        points.push_back(p);
    }
    return true;
}

}  // namespace quorva::telemetry::test
