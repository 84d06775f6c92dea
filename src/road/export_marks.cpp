/*
 * Keeps a clip export's in and out marks, each a path and a frame, and orders them by the path's
 * row in the caller's list, then by frame. Setting one mark drops the other when it has left the
 * list or would fall on the wrong side of it. Stretch gives the rows from the in mark to the out
 * mark, inclusive. SpanIn narrows that stretch to the frames of one recording, for the position
 * slider.
 */
#include "road/export_marks.h"

#include <algorithm>

namespace quorva {

namespace {

// The row of a path; -1 when it is not in the list.
int64_t RowOf(const std::vector<std::string>& rows, const std::string& path) {
    // A linear search that returns the first matching row, so a path listed twice counts only at
    // its first row.
    const auto it = std::find(rows.begin(), rows.end(), path);
    return it == rows.end() ? -1 : static_cast<int64_t>(it - rows.begin());
}

// Whether a lies before b in the list (row, then frame).
bool Before(const std::vector<std::string>& rows, const ClipMark& a, const ClipMark& b) {
    const int64_t ra = RowOf(rows, a.path), rb = RowOf(rows, b.path);
    // A path missing from rows gets -1 and so sorts before every listed path. Callers check
    // membership first where that matters.
    return ra < rb || (ra == rb && a.frame < b.frame);
}

}  // namespace

void ExportMarks::SetIn(const std::vector<std::string>& rows, const std::string& path,
                        int64_t frame) {
    // Negative frames are clamped to 0. The new in mark's own path is not checked against rows
    // here; Stretch does that.
    in_ = ClipMark{path, std::max<int64_t>(frame, 0)};
    // Example: out at row 2, frame 5, then SetIn on row 2, frame 10. Before(out, in) holds, so the
    // out mark is dropped.
    if (out_ && (RowOf(rows, out_->path) < 0 || Before(rows, *out_, *in_))) out_.reset();
}

void ExportMarks::SetOut(const std::vector<std::string>& rows, const std::string& path,
                         int64_t frame) {
    out_ = ClipMark{path, std::max<int64_t>(frame, 0)};
    if (in_ && (RowOf(rows, in_->path) < 0 || Before(rows, *out_, *in_))) in_.reset();
}

void ExportMarks::Clear() {
    in_.reset();
    out_.reset();
}

std::optional<MarkedStretch> ExportMarks::Stretch(const std::vector<std::string>& rows) const {
    if (!in_ || !out_) return std::nullopt;
    const int64_t first = RowOf(rows, in_->path), last = RowOf(rows, out_->path);
    if (first < 0 || last < 0 || Before(rows, *out_, *in_)) return std::nullopt;
    MarkedStretch s;
    // Both ends are included: with in at row 1 and out at row 3, three movies are copied.
    s.movies.assign(rows.begin() + first, rows.begin() + last + 1);
    s.inFrame = in_->frame;
    s.outFrame = out_->frame;
    return s;
}

std::optional<MarkedSpan> ExportMarks::SpanIn(const std::vector<std::string>& rows,
                                              const std::string& path, int64_t frames) const {
    if (frames <= 0) return std::nullopt;
    // A frames value of 0 or less would leave no valid last frame, so the check above returns
    // nothing first.
    const int64_t lastFrame = frames - 1;
    const int64_t row = RowOf(rows, path);
    if (row < 0) return std::nullopt;
    if (const std::optional<MarkedStretch> s = Stretch(rows)) {
        const int64_t first = RowOf(rows, in_->path), last = RowOf(rows, out_->path);
        if (row < first || row > last) return std::nullopt;
        MarkedSpan span;
        span.inMark = row == first;
        span.outMark = row == last;
        // A mark frame past the recording's end is clamped to its last frame. Example: in at row
        // 1, frame 30; out at row 3, frame 50. A 100-frame recording at row 2 gets [0, 99] with no
        // marks, and the one at row 3 gets [0, 50] with outMark set.
        span.first = span.inMark ? std::min(in_->frame, lastFrame) : 0;
        span.last = span.outMark ? std::min(out_->frame, lastFrame) : lastFrame;
        return span;
    }
    // One mark alone: its frame.
    for (const std::optional<ClipMark>* m : {&in_, &out_}) {
        if (*m && (*m)->path == path) {
            const int64_t f = std::min((*m)->frame, lastFrame);
            return MarkedSpan{f, f, m == &in_, m == &out_};
        }
    }
    return std::nullopt;
}

}  // namespace quorva
