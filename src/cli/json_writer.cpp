/*
 * Builds a JSON document as text, appending each piece to out_ as soon as it is called. A stack
 * first_ holds one flag per open object or array. Separate runs before every key and value and
 * writes a comma unless the innermost flag is still set, while Key sets after_key_ so the value
 * that follows gets no comma. Begin pushes a flag and End pops it, so calls must nest and balance.
 * Keys and strings pass through JsonEscape, and doubles through to_chars.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "appcore/text_bytes.h"

namespace quorva::cli {

namespace {}  // namespace

// Bytes that are not well-formed UTF-8 (file names on a card need not be) become U+FFFD, so
// that the document stays valid JSON.
std::string JsonEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // A byte of 0x80 or more is copied together with its whole sequence when Utf8SequenceLength
    // accepts it: for example, C3 A9 gives n = 2, both bytes are copied and i skips past A9. An
    // answer of 0 replaces only this one byte, and the next byte is examined afresh.
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t n = Utf8SequenceLength(s, i);
            if (n == 0) {
                out += "\\ufffd";
            } else {
                out.append(s.substr(i, n));
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::Separate() {
    // The value after a key follows its colon directly, so it takes no comma and does not touch
    // the container's flag.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // At top level the stack is empty, so no comma is written. Inside a container, every element
    // after the first is preceded by one.
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    out_ += '{';
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    Separate();
    out_ += '[';
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::Key(std::string_view key) {
    Separate();
    out_ += JsonEscape(key);
    out_ += ':';
    after_key_ = true;
    return *this;
}
JsonWriter& JsonWriter::String(std::string_view value) {
    Separate();
    out_ += JsonEscape(value);
    return *this;
}
JsonWriter& JsonWriter::Int(int64_t value) {
    Separate();
    out_ += std::to_string(value);
    return *this;
}
JsonWriter& JsonWriter::UInt(uint64_t value) {
    Separate();
    out_ += std::to_string(value);
    return *this;
}
// JSON has no NaN or infinity, so these are written as null. Finite values use the shortest text
// that reads back to the same double, for example "0.1".
JsonWriter& JsonWriter::Double(double value) {
    Separate();
    if (!std::isfinite(value)) {
        out_ += "null";
        return *this;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);  // shortest exact form
    out_.append(buf, res.ptr);
    return *this;
}
JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    out_ += value ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::Null() {
    Separate();
    out_ += "null";
    return *this;
}

// Only a value exactly representable as a float is changed. It becomes the double nearest to the
// float's shortest decimal: (double)0.1f, which is 0.10000000149..., prints as "0.1" for a float
// and reads back as 0.1. If from_chars fails, out keeps v.
double ShortestOfFloat(double v) {
    const float f = static_cast<float>(v);
    if (!std::isfinite(f) || static_cast<double>(f) != v) return v;
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    double out = v;
    std::from_chars(buf, res.ptr, out);
    return out;
}

}  // namespace quorva::cli
