/*
 * Parses the fixed-position fields of camera file names: fixed-width decimal digit runs,
 * range-checked calendar times, and the split of a name into stem and extension at its last dot.
 */
#include "recordings/families/name_fields.h"

#include "appcore/ascii_text.h"
#include "recordings/families/recorder_family.h"

namespace quorva::family_names {

std::optional<int> Digits(std::string_view text, size_t at, size_t n) {
    // Rejects an offset past the end, a run that would overrun the text, an empty run and runs
    // longer than nine digits, so the value never exceeds 999,999,999 and fits an int; the
    // subtraction is reached only once at <= size holds, so it cannot wrap.
    if (at > text.size() || n > text.size() - at || n == 0 || n > 9) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<SystemTime> CalendarTime(int year, int month, int day, int hour, int minute,
                                       int second) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years before 1970 are refused, so the day count used for the day of the week below is never
    // negative.
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    // Gregorian rule: 2024 and 2000 are leap years and 2100 is not, so 2024-02-29 passes while
    // 2100-02-29 fails the day check.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > days || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return std::nullopt;
    SystemTime t;
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint16_t>(month);
    t.day = static_cast<uint16_t>(day);
    t.hour = static_cast<uint16_t>(hour);
    t.minute = static_cast<uint16_t>(minute);
    t.second = static_cast<uint16_t>(second);
    // The day of the week from the day count (1970-01-01 was a Thursday).
    t = CameraClockFromSeconds(CameraClockSeconds(t));
    return t;
}

std::string_view StemOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    // Without a dot the whole name is the stem; "a.b.MP4" gives the stem "a.b".
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string_view ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    // Without a dot the extension is empty; a trailing dot, as in "X.", also gives an empty
    // extension.
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool HasExtension(std::string_view name, std::initializer_list<std::string_view> extensions) {
    // A name with no dot has no extension to compare, so it is rejected before any wanted
    // extension is tried.
    if (name.rfind('.') == std::string_view::npos) return false;
    const std::string_view extension = ExtensionOf(name);
    for (const std::string_view wanted : extensions) {
        if (EqualsIgnoringCase(extension, wanted)) return true;
    }
    return false;
}

}  // namespace quorva::family_names
