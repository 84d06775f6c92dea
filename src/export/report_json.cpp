/*
 * The JSON text grows in out_. first_ holds one flag per open object or array, and each flag stays
 * true until that container gets its first element. Element() writes the comma and newline before
 * each value. Key sets afterKey_ so the value that follows stays on the key's line. Callers must
 * pair every Begin with its End and give each Key exactly one value. When the outermost container
 * closes, a final newline ends the text.
 */
#include "export/report_json.h"

#include <cmath>
#include <cstdio>

#include "appcore/text_bytes.h"

namespace quorva {

namespace {}  // namespace

std::string JsonQuoted(std::string_view s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Non-ASCII bytes are copied as whole UTF-8 sequences of n bytes, and i skips the rest of
        // the sequence.
        if (c >= 0x80) {
            const size_t n = Utf8SequenceLength(s, i);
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
    // The value that follows a key takes neither a comma nor a newline.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A value at the top level has no container, so it gets no separator.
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
    // An empty container closes right after its bracket, as "{}" or "[]".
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
    // NaN and infinities have no JSON form, so they are written as null.
    if (!std::isfinite(value)) {
        out_ += "null";
        return *this;
    }
    char buf[64];
    // A fixed count of decimals is used, so Number(3.14159, 2) gives "3.14".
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
