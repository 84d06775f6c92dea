// Small readers of the fields in a camera's file name: digit runs, calendar times and the
// movie extensions.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "recordings/system_time.h"

namespace quorva::family_names {

// The n characters at the offset as a decimal number; nullopt unless all are digits.
std::optional<int> Digits(std::string_view text, size_t at, size_t n);

// A calendar time whose fields are all in range (the day within its month); nullopt when
// one is not. The day of the week is filled in.
std::optional<SystemTime> CalendarTime(int year, int month, int day, int hour, int minute,
                                       int second);

// The name without its extension (up to its last '.') and the extension without the dot.
std::string_view StemOf(std::string_view name);
std::string_view ExtensionOf(std::string_view name);

// The name's extension is one of the given ones, in any case.
bool HasExtension(std::string_view name, std::initializer_list<std::string_view> extensions);

}  // namespace quorva::family_names
