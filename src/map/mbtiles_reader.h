// CMbTilesReader: the tiles of an MBTiles file (an SQLite database: table "tiles" with
// zoom_level, tile_column, tile_row counted from the south, tile_data; table "metadata" with
// name/value pairs), read-only through SQLite. Raster tiles only.
//
// The file is not trusted: only real tables are read (a view or a virtual table could run
// without end or call functions), never through its schema's own code (trusted_schema off),
// every query has a deadline, the metadata is read in a bounded amount, and tiles over
// 2 MiB are skipped. A file whose "tiles" is the usual view over "map" and "images" is read
// from those two tables directly.
#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace quorva {

inline constexpr int kMaxTileBytes = 2 * 1024 * 1024;

class CMbTilesReader {
  public:
    CMbTilesReader() = default;
    ~CMbTilesReader();
    CMbTilesReader(const CMbTilesReader&) = delete;
    CMbTilesReader& operator=(const CMbTilesReader&) = delete;

    // False when the file is missing or not a regular file, not an SQLite database, has no
    // tile table, has a "tiles" or "metadata" that is not a real table (and no tables behind
    // it that can be read), or holds tiles in a format other than PNG, JPEG or WebP.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // The tile at zoom z, column x and row y counted from the north (as the map asks); none
    // when it is missing, larger than 2 MiB or not read in time.
    std::optional<QByteArray> Tile(int z, int x, int y) const;
    QByteArray MimeType() const { return mime_; }
    // The file's attribution as plain text (tags removed): never markup.
    std::string Attribution() const { return attribution_; }
    int MinZoom() const { return minZoom_; }
    int MaxZoom() const { return maxZoom_; }

    // Ends the query under way (it fails) and every later one; safe from any thread.
    void Interrupt();

    // Whether the file can serve tiles now (opens and closes it).
    static bool Usable(const std::string& path);

  private:
    bool Schema();
    void ReadMetadata();
    void StartQuery() const;
    static int Progress(void* self);

    sqlite3* db_ = nullptr;
    mutable std::mutex dbLock_;  // Interrupt against Close
    std::atomic<bool> interrupted_{false};
    mutable std::chrono::steady_clock::time_point deadline_{};
    bool viaMapAndImages_ = false;
    QByteArray mime_ = "image/png";
    std::string attribution_;
    int minZoom_ = 0;
    int maxZoom_ = 19;
};

}  // namespace quorva
