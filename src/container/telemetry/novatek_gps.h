// Novatek-based cameras: one "freeGPS " block a second in the media data, listed by the
// "gps " box in "moov" (version, count, then offset and size of each block, big-endian).
// Without that list the media data is searched for the blocks.
//
// Two record layouts are read (little-endian fields, coordinates as DDDmm.mmmm floats, speed
// in knots):
//   at 48: hour, minute, second, year, month, day (six 32-bit values; years before 2000
//   count from 2000), at 72 the fix status ('A' valid), latitude and longitude hemispheres,
//   at 76 latitude, 80 longitude, 84 speed, 88 track;
//   at 16 the same six time values, at 40 status and hemispheres, at 44 latitude, 48
//   longitude, 52 speed, 56 track, at 60 three 32-bit accelerometer values in 1/256 g.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "container/telemetry/box_walk.h"
#include "container/telemetry/reader_report.h"
#include "container/telemetry/telemetry.h"

namespace quorva::telemetry {

// Decodes one block (from its size field on). False when the layout is not one of the two or
// the time cannot be read.
bool DecodeFreeGpsBlock(const uint8_t* block, size_t size, TelemetryFix& fix,
                        std::optional<TelemetryG>& g);

// Reads the blocks through the "gps " list of moov (null: none), else by searching the media
// data boxes among top (the movie's top-level boxes). Blocks are a second apart. False when
// no block was read.
bool ReadNovatekTelemetry(const FileReader& file, const std::vector<BoxHeader>& top,
                          const BoxHeader* moov, Telemetry& out, ReaderReport& report);

}  // namespace quorva::telemetry
