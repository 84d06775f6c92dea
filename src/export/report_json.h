// A small JSON writer for the export report: indented two spaces per level, strings escaped
// (bytes that are not UTF-8 become U+FFFD, so the document stays valid).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorva {

class ReportJson {
  public:
    ReportJson& BeginObject();
    ReportJson& EndObject();
    ReportJson& BeginArray();
    ReportJson& EndArray();
    ReportJson& Key(std::string_view key);
    ReportJson& String(std::string_view value);
    ReportJson& Int(int64_t value);
    ReportJson& Number(double value, int decimals);
    ReportJson& Bool(bool value);
    ReportJson& Null();

    ReportJson& Field(std::string_view key, std::string_view value) {
        return Key(key).String(value);
    }
    ReportJson& Field(std::string_view key, const char* value) { return Key(key).String(value); }
    ReportJson& Field(std::string_view key, int64_t value) { return Key(key).Int(value); }
    ReportJson& Field(std::string_view key, int value) { return Key(key).Int(value); }
    ReportJson& Field(std::string_view key, uint64_t value) {
        return Key(key).Int(static_cast<int64_t>(value));
    }
    ReportJson& Field(std::string_view key, bool value) { return Key(key).Bool(value); }

    const std::string& Text() const { return out_; }

  private:
    void Element();
    void NewLine();
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

std::string JsonQuoted(std::string_view text);

}  // namespace quorva
