/*
 * Entries are kept as key to value plus separator. Write emits each entry as "key":"value"
 * followed by its own separator, so the commas come from the stored separators and not from Write.
 * Read is a small state machine for a flat object of string values. It adds to the entries already
 * held and stores the separator each entry had in the text. WriteUpdate clears the holder and
 * writes the update message with the position in six decimals.
 */
#include "map/core/json_holder.h"

#include "map/core/fixed_text.h"

namespace quorva {

void CJsonHolder::Set(const std::string& key, const std::string& value,
                      const std::string& separator) {
    // The separator goes right after the value. The last entry needs "" so that no comma comes
    // before the closing brace.
    entries_[key] = {value, separator};
}

std::optional<std::string> CJsonHolder::Value(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.first;
}

std::string CJsonHolder::Write() const {
    std::string text = "{";
    for (const auto& [key, entry] : entries_) {
        text += '"';
        text += key;
        text += "\":\"";
        text += entry.first;
        text += '"';
        text += entry.second;
    }
    text += '}';
    return text;
}

void CJsonHolder::Read(const std::string& text) {
    // The states are: 0 outside, 1 waiting for a key's quote, 2 in the key, 3 after the key, 4
    // after the colon, 5 in the value, 6 after the value.
    int state = 0;
    std::string key;
    std::string value;
    auto store = [&](const char* separator) {
        entries_[key] = {value, separator};
        key.clear();
        value.clear();
    };
    for (char c : text) {
        switch (c) {
            case '{':
                state = 1;
                break;
            case '"':
                // Any quote in these states moves on, so a quote always ends a key or a value.
                if (state == 1 || state == 2 || state == 4 || state == 5) ++state;
                break;
            case ':':
                if (state == 3) state = 4;
                break;
            case ',':
                // The entry is stored only after a whole "key":"value" pair has been read.
                // Otherwise the comma is ignored.
                if (state == 6) {
                    store(",");
                    state = 1;
                }
                break;
            case '}':
                if (state == 1) {
                    state = 0;
                } else if (state == 6) {
                    store("");
                    state = 0;
                }
                break;
            default:
                if (state == 2) key += c;
                if (state == 5) value += c;
                break;
        }
    }
}

std::string CJsonHolder::WriteUpdate(double latitude, double longitude, const std::string& status) {
    Clear();
    Set("val_command", "update", ",");
    Set("map_lat", FixedSix(latitude), ",");
    Set("map_lng", FixedSix(longitude), ",");
    Set("map_status", status, ",");
    // With an empty separator, val_end closes the list. For example, latitude 35.5 is written as
    // "35.500000".
    Set("val_end", "", "");
    return Write();
}

}  // namespace quorva
