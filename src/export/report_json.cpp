#include "export/report_json.h"

#include <cmath>
#include <cstdio>

namespace quorva {

namespace {

size_t Utf8Length(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

std::string JsonQuoted(std::string_view s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t n = Utf8Length(s, i);
            if (n == 0) {
                out += "\\ufffd";
            } else {
                out.append(s.substr(i, n));
                i += n - 1;
            }
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void ReportJson::NewLine() {
    out_ += '\n';
    out_.append(first_.size() * 2, ' ');
}

void ReportJson::Element() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (first_.empty()) return;
    if (!first_.back()) out_ += ',';
    first_.back() = false;
    NewLine();
}

ReportJson& ReportJson::BeginObject() {
    Element();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

ReportJson& ReportJson::EndObject() {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) NewLine();
    out_ += '}';
    if (first_.empty()) out_ += '\n';
    return *this;
}

ReportJson& ReportJson::BeginArray() {
    Element();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

ReportJson& ReportJson::EndArray() {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) NewLine();
    out_ += ']';
    return *this;
}

ReportJson& ReportJson::Key(std::string_view key) {
    Element();
    out_ += JsonQuoted(key);
    out_ += ": ";
    afterKey_ = true;
    return *this;
}

ReportJson& ReportJson::String(std::string_view value) {
    Element();
    out_ += JsonQuoted(value);
    return *this;
}

ReportJson& ReportJson::Int(int64_t value) {
    Element();
    out_ += std::to_string(value);
    return *this;
}

ReportJson& ReportJson::Number(double value, int decimals) {
    Element();
    if (!std::isfinite(value)) {
        out_ += "null";
        return *this;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    out_ += buf;
    return *this;
}

ReportJson& ReportJson::Bool(bool value) {
    Element();
    out_ += value ? "true" : "false";
    return *this;
}

ReportJson& ReportJson::Null() {
    Element();
    out_ += "null";
    return *this;
}

}  // namespace quorva
