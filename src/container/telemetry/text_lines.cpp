/*
 * Splits text into lines, taken either from a window of an open file or from a string in memory.
 * Next draws on text_ and calls Fill whenever text_ runs dry; Fill reads up to kPiece bytes into
 * buffer_. For text in memory file_ stays null, so Fill returns false and the lines end once that
 * text is used up.
 */
#include "container/telemetry/text_lines.h"

#include <algorithm>

namespace quorva::telemetry {

namespace {
constexpr size_t kPiece = 64 << 10;
}

TextLines::TextLines(const FileReader& file, uint64_t start, uint64_t maxBytes)
    : file_(&file), pos_(start) {
    const uint64_t size = file.Size();
    // The end is clamped to the file's size; a start at or past the end gives an empty window.
    end_ = start >= size ? start : start + std::min(maxBytes, size - start);
}

TextLines::TextLines(std::string_view text) : text_(text) {}

bool TextLines::Fill() {
    if (!file_ || pos_ >= end_) return false;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, end_ - pos_));
    buffer_.resize(n);
    if (!file_->ReadAt(pos_, buffer_.data(), n)) {
        // A failed read ends the window, so later calls return false instead of retrying the read.
        pos_ = end_;
        return false;
    }
    pos_ += n;
    text_ = std::string_view(buffer_.data(), n);
    return true;
}

bool TextLines::Next(std::string_view& line, bool& cut) {
    line_.clear();
    cut = false;
    bool any = false;
    for (;;) {
        if (text_.empty() && !Fill()) break;
        any = true;
        const size_t nl = text_.find('\n');
        const std::string_view part = text_.substr(0, nl);
        const size_t room = kMaxLine - line_.size();
        // With kMaxLine 4096, a 5000-byte line comes out first as 4096 characters with cut set.
        // The next call returns the remaining 904 characters without cut.
        if (part.size() > room) {
            // A line too long: handed over cut; the rest is read as the next line.
            line_.append(part.substr(0, room));
            consumed_ += room;
            text_.remove_prefix(room);
            cut = true;
            break;
        }
        line_.append(part);
        const size_t taken = nl == std::string_view::npos ? text_.size() : nl + 1;
        consumed_ += taken;
        text_.remove_prefix(taken);
        if (nl != std::string_view::npos) break;
    }
    // False only when no bytes at all were left. A last line without "\n" is still handed out.
    if (!any) return false;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    ++lineNumber_;
    // line points into line_ and stays valid only until the next call.
    line = line_;
    return true;
}

}  // namespace quorva::telemetry
