// The few facts of a movie that a family's scan needs from its first boxes: that it is a
// movie ("ftyp"), its length and its creation time (the movie header "mvhd" in "moov").
// Reads only box headers and the movie header, at most a few KiB however large the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorva {

namespace platform {
class FolderHandle;
}

struct MovieHead {
    uint64_t size = 0;             // the file's size
    double durationSeconds = 0.0;  // 0 when the movie header says none
    // Seconds since 1970 of the creation time as the camera's clock wrote it (no zone
    // applied); nullopt when the movie header holds none.
    std::optional<int64_t> creationSeconds;
};

// nullopt when the file cannot be read or does not start with an "ftyp" box; a movie
// without a readable movie header has a length of 0.
std::optional<MovieHead> ReadMovieHead(const std::string& path);
// The same for a name in an open folder.
std::optional<MovieHead> ReadMovieHeadIn(const platform::FolderHandle& folder,
                                         std::string_view name);

// The decoding of the bytes read, for the tests: the movie header's payload (after its
// box header).
bool DecodeMovieHeader(const uint8_t* data, size_t size, MovieHead& head);

}  // namespace quorva
