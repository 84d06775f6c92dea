/*
 * Converts export choices to and from the words of the command line and the settings file, and
 * reads or writes a whole ExportSettings through caller-supplied key functions. Each enum's word
 * is found by its position in a word table. Reading parses each key on its own and keeps the
 * default for any value that does not parse.
 */
#include "export/export_settings.h"

#include <algorithm>
#include <array>

#include "appcore/text_bytes.h"

namespace quorva {

namespace {

// Words are listed in enum order, because FromWord casts a match's index to the enum and the *Word
// functions index the table by the enum's value.
constexpr std::array<std::string_view, 4> kLayoutWords = {"pip", "side", "main", "sub"};
constexpr std::array<std::string_view, 4> kCornerWords = {"tl", "tr", "bl", "br"};
constexpr std::array<std::string_view, 2> kUnitWords = {"kmh", "mph"};

template <class E, size_t N>
std::optional<E> FromWord(const std::array<std::string_view, N>& words, std::string_view word) {
    for (size_t i = 0; i < N; ++i)
        if (words[i] == word) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

std::string_view LayoutWord(ExportLayout layout) {
    return kLayoutWords[static_cast<size_t>(layout)];
}

std::optional<ExportLayout> LayoutFromWord(std::string_view word) {
    return FromWord<ExportLayout>(kLayoutWords, word);
}

std::string_view CornerWord(InsetCorner corner) {
    return kCornerWords[static_cast<size_t>(corner)];
}

std::optional<InsetCorner> CornerFromWord(std::string_view word) {
    return FromWord<InsetCorner>(kCornerWords, word);
}

std::string_view SpeedUnitWord(SpeedUnit unit) {
    return kUnitWords[static_cast<size_t>(unit)];
}

std::optional<SpeedUnit> SpeedUnitFromWord(std::string_view word) {
    return FromWord<SpeedUnit>(kUnitWords, word);
}

std::string OverlayWords(const OverlayItems& items) {
    std::string words;
    const auto add = [&](bool on, const char* word) {
        if (!on) return;
        if (!words.empty()) words += ',';
        words += word;
    };
    add(items.time, "time");
    add(items.speed, "speed");
    add(items.g, "g");
    add(items.position, "position");
    return words.empty() ? "none" : words;
}

// The empty string is rejected while "none" turns every item off, so any OverlayWords output reads
// back to the same items.
std::optional<OverlayItems> OverlayFromWords(std::string_view words) {
    OverlayItems items{false, false, false, false};
    if (words == "none") return items;
    if (words.empty()) return std::nullopt;
    size_t start = 0;
    // Looping while start is at most the size reads the word after the last comma: "speed,g" gives
    // "speed" (start 0, comma 5), then "g" (start 6, comma clamped to 7), then stops at start 8. A
    // trailing comma leaves an empty word, which fails the whole list.
    while (start <= words.size()) {
        const size_t comma = std::min(words.find(',', start), words.size());
        const std::string_view word = words.substr(start, comma - start);
        if (word == "time")
            items.time = true;
        else if (word == "speed")
            items.speed = true;
        else if (word == "g")
            items.g = true;
        else if (word == "position")
            items.position = true;
        else
            return std::nullopt;
        start = comma + 1;
    }
    return items;
}

bool IsPreset(std::string_view name) {
    return std::any_of(std::begin(kPresets), std::end(kPresets),
                       [&](const char* p) { return name == p; });
}

ExportSettings ReadExportSettings(const ExportSettingRead& read) {
    ExportSettings s;
    if (!read) return s;
    if (auto v = LayoutFromWord(read("LAYOUT"))) s.layout = *v;
    if (auto v = CornerFromWord(read("CORNER"))) s.corner = *v;
    if (auto v = OverlayFromWords(read("OVERLAY"))) s.overlay = *v;
    if (auto v = SpeedUnitFromWord(read("SPEED_UNIT"))) s.speedUnit = *v;
    const std::string swap = read("SWAP"), sound = read("SOUND");
    // Only exactly "0" or "1" counts; anything else keeps the default.
    if (swap == "0" || swap == "1") s.swap = swap == "1";
    if (sound == "0" || sound == "1") s.sound = sound == "1";
    s.caption = CleanCaption(read("CAPTION"));
    const std::string crf = read("CRF");
    // Allowing only one or two digits keeps std::stoi from throwing or overflowing and rules out
    // signs; "52" passes this test but fails the 0 to 51 range and leaves the default.
    if (!crf.empty() && crf.size() <= 2 &&
        std::all_of(crf.begin(), crf.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int v = std::stoi(crf);
        if (v >= kMinCrf && v <= kMaxCrf) s.crf = v;
    }
    if (const std::string preset = read("PRESET"); IsPreset(preset)) s.preset = preset;
    return s;
}

void WriteExportSettings(const ExportSettings& s, const ExportSettingWrite& write) {
    if (!write) return;
    write("LAYOUT", LayoutWord(s.layout));
    write("CORNER", CornerWord(s.corner));
    write("SWAP", s.swap ? "1" : "0");
    write("OVERLAY", OverlayWords(s.overlay));
    write("CAPTION", CleanCaption(s.caption));
    write("SPEED_UNIT", SpeedUnitWord(s.speedUnit));
    write("CRF", std::to_string(s.crf));
    write("PRESET", s.preset);
    write("SOUND", s.sound ? "1" : "0");
}

std::string CleanCaption(std::string_view text) {
    std::string out;
    size_t characters = 0;
    // The limit counts kept code points, including controls turned into spaces; bytes that start
    // no valid sequence are skipped one at a time and not counted.
    for (size_t p = 0; p < text.size() && characters < kMaxCaptionLength;) {
        const size_t n = Utf8SequenceLength(text, p);
        if (n == 0) {
            ++p;
            continue;
        }
        const auto b = static_cast<unsigned char>(text[p]);
        if (n == 1 && (b < 0x20 || b == 0x7F))
            out += ' ';
        else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[p + 1]) < 0xA0)
            out += ' ';  // C1 controls
        else
            out.append(text.substr(p, n));
        p += n;
        ++characters;
    }
    // Only spaces are trimmed, which also covers controls at the ends: "\tHi\n" becomes " Hi " and
    // then "Hi".
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace quorva
