/*
 * Chooses the speed unit from the setting, or else from the locale name, and turns speeds stored
 * in km/h into the shown figure and label.
 */
#include "appcore/speed_unit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "appcore/ascii_text.h"

namespace quorva {

namespace {

constexpr double kKmPerMile = 1.609344;

// Only spaces, tabs and line breaks are trimmed; text that is all blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

SpeedUnit SpeedUnitFor(std::string_view localeName, std::string_view setting) {
    const std::string_view wanted = Trimmed(setting);
    // A valid setting wins over the locale.
    if (EqualsIgnoringCase(wanted, "kmh")) return SpeedUnit::kKmh;
    if (EqualsIgnoringCase(wanted, "mph")) return SpeedUnit::kMph;
    // "en_US.UTF-8", "en-GB", "en_US@euro": the language, then the territory.
    const size_t languageEnd = localeName.find_first_of("_-.@");
    // A name without a separator, such as "C" or "en", gives km/h.
    if (languageEnd == std::string_view::npos ||
        !EqualsIgnoringCase(localeName.substr(0, languageEnd), "en"))
        return SpeedUnit::kKmh;
    // A name such as "en.UTF-8" has no territory and gives km/h.
    if (localeName[languageEnd] != '_' && localeName[languageEnd] != '-') return SpeedUnit::kKmh;
    const std::string_view rest = localeName.substr(languageEnd + 1);
    const std::string_view territory = rest.substr(0, rest.find_first_of(".@"));
    return EqualsIgnoringCase(territory, "US") || EqualsIgnoringCase(territory, "GB")
               ? SpeedUnit::kMph
               : SpeedUnit::kKmh;
}

std::string UserMeasurementLocaleName() {
    // The first variable that is set and not empty wins, even when a later one would name another
    // unit.
    for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "";
}

std::string_view SpeedUnitSettingValue(SpeedUnit unit) {
    return unit == SpeedUnit::kMph ? "mph" : "kmh";
}

std::string_view SpeedUnitLabel(SpeedUnit unit) {
    return unit == SpeedUnit::kMph ? "mph" : "km/h";
}

double SpeedInUnit(double kmh, SpeedUnit unit) {
    // For example, 100 km/h is about 62.14 mph.
    return unit == SpeedUnit::kMph ? kmh / kKmPerMile : kmh;
}

std::string SpeedText(double kmh, SpeedUnit unit) {
    if (!std::isfinite(kmh) || kmh < 0.0) return "";
    char text[48];
    // Adding 0.0 turns -0.0 into 0.0, so an input of -0.0 prints "0" and not "-0"; %.0f then
    // prints the rounded whole number, such as 62.14 giving "62".
    std::snprintf(text, sizeof text, "%.0f ", std::round(SpeedInUnit(kmh, unit)) + 0.0);
    return text + std::string(SpeedUnitLabel(unit));
}

}  // namespace quorva
