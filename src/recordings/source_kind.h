// What the viewer's source is: a recorder card, a folder of recordings or one movie.
#pragma once

namespace quorva {

enum SourceKind : int {
    kSourceNone = 0,
    kSourceDrive = 1,   // the mount point of a removable drive (a recorder card)
    kSourceFolder = 2,  // a folder on a disk
    kSourceFile = 3,    // one movie file
};

// A card or a folder: a source of many recordings, which can be joined and listed as CSV.
constexpr bool HoldsManyRecordings(SourceKind kind) {
    return kind == kSourceDrive || kind == kSourceFolder;
}

}  // namespace quorva
