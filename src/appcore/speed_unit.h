// The unit the viewer shows speeds in: km/h or mph. The drive data and every file the viewer
// writes (the CSV list, the joined drive data) keep km/h; only what is shown is converted.
#pragma once

#include <string>
#include <string_view>

namespace quorva {

enum class SpeedUnit { kKmh, kMph };

// The DISPLAY/SPEED_UNIT setting decides: "kmh" or "mph" (letter case and surrounding spaces
// ignored). Without either, the locale does: mph for the English of the United States and of
// the United Kingdom ("en_US", "en_GB.UTF-8", "en-US"), km/h for every other locale (the C
// locale and an unset one included).
SpeedUnit SpeedUnitFor(std::string_view localeName, std::string_view setting);
// The locale that names the user's units, as the C library picks it: LC_ALL, else
// LC_MEASUREMENT, else LANG ("" when none is set).
std::string UserMeasurementLocaleName();

// The setting's value of a unit ("kmh", "mph").
std::string_view SpeedUnitSettingValue(SpeedUnit unit);
// The unit's name shown beside a figure ("km/h", "mph"): the same in every language.
std::string_view SpeedUnitLabel(SpeedUnit unit);

// A speed given in km/h, in the unit (a mile is 1.609344 km).
double SpeedInUnit(double kmh, SpeedUnit unit);
// A speed given in km/h as a whole number in the unit with the unit's name ("42 km/h",
// "26 mph"); "" for a speed that is negative or not a finite number.
std::string SpeedText(double kmh, SpeedUnit unit);

}  // namespace quorva
