// The lines of a text file read in bounded pieces: at most a given number of bytes, each line
// at most kMaxLine characters (longer ones are handed over cut, flagged as such).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "container/telemetry/file_reader.h"

namespace quorva::telemetry {

class TextLines {
  public:
    static constexpr size_t kMaxLine = 4096;

    // Lines of [start, start + maxBytes) of the open file.
    TextLines(const FileReader& file, uint64_t start, uint64_t maxBytes);
    // Lines of a text in memory.
    explicit TextLines(std::string_view text);

    // The next line without its end ("\n", "\r\n"); false at the end. cut: the line was longer
    // than kMaxLine.
    bool Next(std::string_view& line, bool& cut);
    uint64_t LineNumber() const { return lineNumber_; }  // of the last line handed out, from 1
    uint64_t Offset() const { return consumed_; }        // bytes taken so far

  private:
    bool Fill();
    const FileReader* file_ = nullptr;
    uint64_t pos_ = 0, end_ = 0;
    std::vector<char> buffer_;
    std::string_view text_;  // the unread part of the buffer (or of the text in memory)
    std::string line_;
    uint64_t lineNumber_ = 0;
    uint64_t consumed_ = 0;
};

}  // namespace quorva::telemetry
