// What an export is asked to make: the layout of the two cameras, what is burned in, the
// quality, the sound and the outputs; and the words the command line and the settings file
// use for them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "appcore/speed_unit.h"

namespace quorva {

enum class ExportLayout {
    kPictureInPicture,  // one camera full, the other an inset of a quarter of the width
    kSideBySide,
    kMainOnly,
    kSubOnly,
};

enum class InsetCorner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// The burned-in items.
struct OverlayItems {
    bool time = true;      // date and time in the recording's local time with its UTC offset
    bool speed = true;     // in km/h or mph
    bool g = true;         // the three G values
    bool position = true;  // latitude and longitude
    bool Any() const { return time || speed || g || position; }
    friend bool operator==(const OverlayItems&, const OverlayItems&) = default;
};

constexpr int kDefaultCrf = 20;
constexpr int kMinCrf = 0;
constexpr int kMaxCrf = 51;
constexpr const char* kDefaultPreset = "veryfast";
constexpr size_t kMaxCaptionLength = 200;  // characters (UTF-8 code points) kept

struct ExportSettings {
    ExportLayout layout = ExportLayout::kPictureInPicture;
    InsetCorner corner = InsetCorner::kTopRight;
    bool swap = false;  // the sub camera full and the main camera as the inset (or on the left)
    OverlayItems overlay;
    std::string caption;  // a free line drawn under the items (empty: none)
    SpeedUnit speedUnit = SpeedUnit::kKmh;
    int crf = kDefaultCrf;
    std::string preset = kDefaultPreset;
    bool sound = true;  // the main camera's sound
    friend bool operator==(const ExportSettings&, const ExportSettings&) = default;
};

// The words of the command line and the settings file: pip, side, main, sub; tl, tr, bl, br;
// kmh, mph; overlay lists such as "time,speed" or "none".
std::string_view LayoutWord(ExportLayout layout);
std::optional<ExportLayout> LayoutFromWord(std::string_view word);
std::string_view CornerWord(InsetCorner corner);
std::optional<InsetCorner> CornerFromWord(std::string_view word);
std::string_view SpeedUnitWord(SpeedUnit unit);
std::optional<SpeedUnit> SpeedUnitFromWord(std::string_view word);
std::string OverlayWords(const OverlayItems& items);  // "time,speed,g,position" or "none"
std::optional<OverlayItems> OverlayFromWords(std::string_view words);

// x264's presets, fastest first.
constexpr const char* kPresets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                    "medium",    "slow",      "slower",   "veryslow"};
bool IsPreset(std::string_view name);

// The choices as the settings file's EXPORT section keeps them: LAYOUT, CORNER, SWAP,
// OVERLAY, CAPTION, SPEED_UNIT, CRF, PRESET, SOUND. A value that is missing or not understood
// leaves the default.
using ExportSettingRead = std::function<std::string(std::string_view key)>;
using ExportSettingWrite = std::function<void(std::string_view key, std::string_view value)>;
ExportSettings ReadExportSettings(const ExportSettingRead& read);
void WriteExportSettings(const ExportSettings& settings, const ExportSettingWrite& write);

// The caption as it is drawn: control characters become spaces, the text is cut to
// kMaxCaptionLength characters, invalid UTF-8 is dropped, and the ends are trimmed.
std::string CleanCaption(std::string_view text);

}  // namespace quorva
