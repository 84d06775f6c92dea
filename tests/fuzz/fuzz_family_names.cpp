// Fuzzes what the recorder families read from untrusted files and names: the movie head
// (box headers and the movie header, wherever "moov" lies) and the file names of every
// family, with the paths of their other cameras.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "recordings/families/movie_head.h"
#include "recordings/families/recorder_family.h"

using namespace quorva;

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MovieHead decoded;
    if (DecodeMovieHeader(data, size, decoded))
        Check(std::isfinite(decoded.durationSeconds) && decoded.durationSeconds >= 0,
              "a decoded length is a length");
    const std::string path = fuzz::ScratchFolder() + "/family.mp4";
    fuzz::WriteScratch(path, data, size);
    if (const std::optional<MovieHead> head = ReadMovieHead(path)) {
        Check(head->size == size, "the head knows the file's size");
        Check(std::isfinite(head->durationSeconds) && head->durationSeconds >= 0,
              "the length is a length");
    }
    // The first bytes as a file name in a card folder.
    const std::string name(reinterpret_cast<const char*>(data), std::min<size_t>(size, 48));
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return 0;
    for (const char* folder : {"/card/DCIM/Movie/RO/", "/card/Record/", "/f/"}) {
        const std::string file = folder + name;
        const std::optional<FamilyName> family = ParseFamilyName(file);
        if (!family) continue;
        Check(!family->pairKey.empty(), "a claimed name names its recording");
        Check(family->start.IsZero() ||
                  (family->start.month >= 1 && family->start.month <= 12 &&
                   family->start.day >= 1 && family->start.day <= 31 && family->start.hour < 24),
              "a start read from a name is a calendar time");
        for (const Channel c :
             {Channel::kFront, Channel::kRear, Channel::kInterior, Channel::kOther}) {
            for (const std::string& other : FamilyById(family->family).ChannelPaths(file, c)) {
                const std::optional<FamilyName> again = ParseFamilyName(other);
                Check(again && again->family == family->family, "a camera's file is its family's");
            }
        }
    }
    return 0;
}
