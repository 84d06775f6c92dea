// The in and out marks of a clip export: each a recording of the group (by its path) and a
// frame of it. The stretch between them may run across consecutive recordings of the list,
// as continuous play does; the position slider shows the part of it in the recording on
// screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

struct ClipMark {
    std::string path;  // the recording's main movie
    int64_t frame = 0;
    friend bool operator==(const ClipMark&, const ClipMark&) = default;
};

// The marked part of one recording: frames [first, last], and which ends are marks.
struct MarkedSpan {
    int64_t first = 0;
    int64_t last = 0;
    bool inMark = false;   // first is the in mark
    bool outMark = false;  // last is the out mark
    friend bool operator==(const MarkedSpan&, const MarkedSpan&) = default;
};

// The stretch between the marks: the recordings from the in mark's to the out mark's, the
// in frame in the first and the out frame (included) in the last.
struct MarkedStretch {
    std::vector<std::string> movies;
    int64_t inFrame = 0;
    int64_t outFrame = 0;
};

class ExportMarks {
  public:
    // Marks a frame of a recording of the list (rows: the list's recordings in order). A mark
    // of a recording no longer in the list, or one that would end before the new in mark
    // (begin after the new out mark), is dropped.
    void SetIn(const std::vector<std::string>& rows, const std::string& path, int64_t frame);
    void SetOut(const std::vector<std::string>& rows, const std::string& path, int64_t frame);
    void Clear();

    const std::optional<ClipMark>& In() const { return in_; }
    const std::optional<ClipMark>& Out() const { return out_; }
    // Both marks lie in the list, the out mark not before the in mark.
    bool Ready(const std::vector<std::string>& rows) const { return Stretch(rows).has_value(); }
    std::optional<MarkedStretch> Stretch(const std::vector<std::string>& rows) const;
    // The marked part of the recording at path (frames frames long); empty when none of it
    // is marked. A single mark is a span of its one frame.
    std::optional<MarkedSpan> SpanIn(const std::vector<std::string>& rows, const std::string& path,
                                     int64_t frames) const;

  private:
    std::optional<ClipMark> in_;
    std::optional<ClipMark> out_;
};

}  // namespace quorva
