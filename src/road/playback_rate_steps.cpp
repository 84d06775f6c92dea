/*
 * Turns the current rate code into the next faster or slower code using two fixed step tables. The
 * extra flag picks one of two columns in the row. Unknown codes, and a slot that is not playing,
 * fall back to 1. The file also maps a recording name to its normal code and a code to the rate
 * label's text.
 */
#include "road/playback_rate_steps.h"

#include "recordings/recording_name.h"

namespace quorva {

namespace {

// One step row: for the current code, the code chosen in each of the two cases named on the
// fields.
struct RateRow {
    int current;
    int first;   // faster: can play backwards; slower: media-session player
    int second;  // faster: otherwise; slower: legacy player
};

constexpr RateRow kFaster[] = {
    {-4, -2, -2}, {-2, -1, 1}, {-1, 1, 1}, {1, 2, 2}, {2, 4, 2}, {4, 4, 4},
};
constexpr RateRow kSlower[] = {
    {-4, 1, -4}, {-2, -2, -4}, {-1, -2, -2}, {1, -1, -1}, {2, 1, 1}, {4, 2, 2},
};

// Linear search for the row of the current code. A code with no row, for example 0, gives 1
// (normal speed).
template <size_t N>
int Look(const RateRow (&table)[N], int current, bool first) {
    for (const RateRow& row : table)
        if (row.current == current) return first ? row.first : row.second;
    return 1;
}

}  // namespace

int FasterRateCode(int current, bool playing, bool canPlayBackwards) {
    // A slot that does not play always returns to normal speed, whatever the current code.
    if (!playing) return 1;
    return Look(kFaster, current, canPlayBackwards);
}

int SlowerRateCode(int current, bool playing, bool legacyPlayer) {
    if (!playing) return 1;
    // The first column is for the non-legacy engine. For example, current -2 gives -2 with that
    // engine and -4 with the legacy player.
    return Look(kSlower, current, !legacyPlayer);
}

int NormalRateCode(std::string_view path) {
    // The time-lapse test is made on the name alone; the file is not read.
    return IsTimeLapseName(path) ? -2 : 1;
}

std::optional<UiTextId> RateText(int rateCode) {
    switch (rateCode) {
        case 1:
            return UiTextId::kSpeedX1;
        case 2:
            return UiTextId::kSpeedX2;
        case 4:
            return UiTextId::kSpeedX4;
        case -2:
            return UiTextId::kSpeedHalf;
        case -4:
            return UiTextId::kSpeedQuarter;
        default:
            return std::nullopt;
    }
}

}  // namespace quorva
