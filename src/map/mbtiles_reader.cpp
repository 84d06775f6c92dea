/*
 * Reads raster tiles out of an MBTiles file through SQLite. Open checks that the path is a regular
 * file, opens it read-only and restricts the connection, then runs Schema and ReadMetadata; the
 * connection stays open only when both pass and the format is one that can be drawn. Each query
 * first calls StartQuery to set deadline_, and the Progress callback checks that deadline together
 * with interrupted_, so a slow query or an Interrupt from another thread ends the statement. Tile
 * then turns the map's north-counted row into the file's south-counted row.
 */
#include "map/mbtiles_reader.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "map/core/attribution_text.h"

namespace quorva {

namespace {

// Each query ends after this long; the file is read on a thread of its own, and the probe of
// the map service waits for it.
constexpr auto kQueryDeadline = std::chrono::seconds(2);
// SQLite calls Progress once every this many virtual-machine instructions, so a stuck statement is
// checked at that interval.
constexpr int kProgressSteps = 1000;
// Caps the metadata rows read, so a huge metadata table cannot stall Open.
constexpr int kMetadataRows = 64;
// Each metadata value is cut to this many characters by substr inside the query, before it is
// copied out.
constexpr int kMetadataValueBytes = 4096;

// Lets Statement finalize itself on every return path; sqlite3_finalize on null does nothing, so
// an empty Statement is harmless.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Returns an empty Statement when preparation fails, for example when a named table does not
// exist; callers treat that as "not usable".
Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// Uses the byte count rather than a terminating zero, so embedded NULs are kept; a NULL column
// gives an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

// std::stoi takes the leading integer, so "12abc" gives 12; text with no leading number, or a
// number out of int range, throws and yields the fallback.
int LeadingInt(const std::string& text, int fallback) {
    try {
        return std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

}  // namespace

CMbTilesReader::~CMbTilesReader() {
    Close();
}

// Must run before each query; otherwise Progress compares against an old deadline and would stop
// the new query at once.
void CMbTilesReader::StartQuery() const {
    deadline_ = std::chrono::steady_clock::now() + kQueryDeadline;
}

// A nonzero return makes SQLite abort the running statement. interrupted_ is never reset, so after
// Interrupt every later query also fails.
int CMbTilesReader::Progress(void* self) {
    const auto* reader = static_cast<const CMbTilesReader*>(self);
    return reader->interrupted_.load() || std::chrono::steady_clock::now() > reader->deadline_ ? 1
                                                                                               : 0;
}

// Close first, so a reopen starts from the default MIME type, attribution and zoom range.
bool CMbTilesReader::Open(const std::string& path) {
    Close();
    // Only a regular file: opening a FIFO or a device could wait without end.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    sqlite3* db = nullptr;
    // sqlite3_open_v2 may hand back a handle even when it fails, so that handle is closed here as
    // well.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    {
        // db_ is set under dbLock_ so that Interrupt on another thread never sees a half-set or
        // closing handle.
        std::lock_guard<std::mutex> guard(dbLock_);
        db_ = db;
    }
    sqlite3_progress_handler(db_, kProgressSteps, &CMbTilesReader::Progress, this);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Any string or blob longer than one tile plus a byte makes SQLite fail instead of allocating
    // it.
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxTileBytes + 1);
    StartQuery();
    bool ok =
        sqlite3_exec(db_, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr) == SQLITE_OK &&
        Schema();
    // ReadMetadata runs only on a valid schema; a "format" it does not know clears mime_, and the
    // next line then rejects the file.
    if (ok) ReadMetadata();
    ok = ok && !mime_.isEmpty();
    if (!ok) {
        Close();
        return false;
    }
    // Out-of-range zooms fall back: minzoom 30 becomes 0; minzoom 5 with maxzoom 3 gives maxzoom
    // 19, because 3 is below 5.
    if (minZoom_ < 0 || minZoom_ > 24) minZoom_ = 0;
    if (maxZoom_ < minZoom_ || maxZoom_ > 24) maxZoom_ = 19;
    return true;
}

// "tiles" and "metadata" must be real tables; a "tiles" view is read through the real tables
// "map" and "images" it usually stands for.
bool CMbTilesReader::Schema() {
    // Classifies one name as "table", "view", "virtual", "none" or "error"; LIMIT 2 lets a second
    // row with the same name show up, and that counts as "error".
    auto kindOf = [this](const char* name) -> std::string {
        StartQuery();
        Statement query =
            Prepare(db_, "SELECT type, sql FROM sqlite_master WHERE name = ?1 LIMIT 2");
        if (!query) return "error";
        sqlite3_bind_text(query.get(), 1, name, -1, SQLITE_STATIC);
        std::string kind;
        int rows = 0;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
            const std::string type = ColumnText(query.get(), 0);
            const std::string sql = ColumnText(query.get(), 1);
            // A virtual table is a table in the schema, but its module's code answers for it.
            const bool isVirtual = sql.compare(0, 14, "CREATE VIRTUAL") == 0;
            kind = type == "table" && isVirtual ? "virtual" : type;
            ++rows;
        }
        // A step that ends in anything other than SQLITE_DONE (deadline, interrupt, corrupt file)
        // also gives "error".
        if (step != SQLITE_DONE || rows > 1) return "error";
        return rows == 0 ? "none" : kind;
    };
    const std::string metadata = kindOf("metadata");
    // A missing metadata table is allowed; anything but a plain table under that name is not.
    if (metadata != "table" && metadata != "none") return false;
    const std::string tiles = kindOf("tiles");
    viaMapAndImages_ = false;
    if (tiles != "table") {
        // The view itself is never queried, only the two tables behind it, so the view's own SQL
        // never runs.
        if (tiles != "view" || kindOf("map") != "table" || kindOf("images") != "table")
            return false;
        viaMapAndImages_ = true;
    }
    StartQuery();
    // Stepping one row checks that the expected columns exist and are readable; an empty table
    // still passes with SQLITE_DONE.
    Statement probe =
        Prepare(db_, viaMapAndImages_ ? "SELECT zoom_level, tile_column, tile_row, tile_id FROM "
                                        "map LIMIT 1"
                                      : "SELECT zoom_level, tile_column, tile_row, tile_data "
                                        "FROM tiles LIMIT 1");
    if (!probe) return false;
    const int step = sqlite3_step(probe.get());
    if (step != SQLITE_ROW && step != SQLITE_DONE) return false;
    if (viaMapAndImages_) {
        // LIMIT 0 only prepares the statement, which is enough to fail when the images columns are
        // missing.
        Statement images = Prepare(db_, "SELECT tile_id, tile_data FROM images LIMIT 0");
        if (!images) return false;
    }
    return true;
}

void CMbTilesReader::ReadMetadata() {
    StartQuery();
    Statement meta = Prepare(db_,
                             "SELECT name, substr(value, 1, ?1) FROM metadata WHERE name IN "
                             "('format', 'attribution', 'minzoom', 'maxzoom') LIMIT ?2");
    if (!meta) return;  // no metadata table: a PNG file with the default zoom range
    sqlite3_bind_int(meta.get(), 1, kMetadataValueBytes);
    sqlite3_bind_int(meta.get(), 2, kMetadataRows);
    // A key that appears more than once keeps its last value.
    while (sqlite3_step(meta.get()) == SQLITE_ROW) {
        const std::string key = ColumnText(meta.get(), 0);
        const std::string value = ColumnText(meta.get(), 1);
        if (key == "format") {
            if (value == "png")
                mime_ = "image/png";
            else if (value == "jpg" || value == "jpeg")
                mime_ = "image/jpeg";
            else if (value == "webp")
                mime_ = "image/webp";
            else
                mime_.clear();  // vector tiles and the like cannot be drawn
        } else if (key == "attribution") {
            attribution_ = AttributionPlainText(value);
        } else if (key == "minzoom") {
            minZoom_ = LeadingInt(value, 0);
        } else if (key == "maxzoom") {
            maxZoom_ = LeadingInt(value, 19);
        }
    }
}

// The handle is taken under the lock and closed outside it, so Interrupt never waits on the close
// itself.
void CMbTilesReader::Close() {
    sqlite3* db = nullptr;
    {
        std::lock_guard<std::mutex> guard(dbLock_);
        db = db_;
        db_ = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    mime_ = "image/png";
    attribution_.clear();
    minZoom_ = 0;
    maxZoom_ = 19;
}

// The flag is set before sqlite3_interrupt, so a query that starts after this call still stops at
// its first progress check.
void CMbTilesReader::Interrupt() {
    interrupted_.store(true);
    std::lock_guard<std::mutex> guard(dbLock_);
    if (db_) sqlite3_interrupt(db_);
}

std::optional<QByteArray> CMbTilesReader::Tile(int z, int x, int y) const {
    if (!db_ || z < 0 || z > 30) return std::nullopt;
    // A zoom z has 2^z tiles per side; z is capped at 30 above, so the shift fits in qint64.
    const qint64 count = qint64(1) << z;
    if (x < 0 || y < 0 || x >= count || y >= count) return std::nullopt;
    StartQuery();
    Statement query = Prepare(
        db_, viaMapAndImages_
                 ? "SELECT images.tile_data FROM map JOIN images ON images.tile_id = map.tile_id "
                   "WHERE map.zoom_level = ?1 AND map.tile_column = ?2 AND map.tile_row = ?3 "
                   "AND length(images.tile_data) <= ?4 LIMIT 1"
                 : "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND "
                   "tile_row = ?3 AND length(tile_data) <= ?4 LIMIT 1");
    if (!query) return std::nullopt;
    sqlite3_bind_int(query.get(), 1, z);
    sqlite3_bind_int64(query.get(), 2, x);
    // MBTiles counts rows from the south: at z = 2 (count 4), map row y = 0 becomes file row 3.
    sqlite3_bind_int64(query.get(), 3, count - 1 - y);
    sqlite3_bind_int(query.get(), 4, kMaxTileBytes);
    if (sqlite3_step(query.get()) != SQLITE_ROW) return std::nullopt;
    const void* data = sqlite3_column_blob(query.get(), 0);
    const int bytes = sqlite3_column_bytes(query.get(), 0);
    // A NULL or empty blob counts as no tile, so the page gets nothing rather than zero bytes.
    if (!data || bytes <= 0 || bytes > kMaxTileBytes) return std::nullopt;
    return QByteArray(static_cast<const char*>(data), bytes);
}

// The temporary reader is destroyed on return, and its destructor closes the file again.
bool CMbTilesReader::Usable(const std::string& path) {
    CMbTilesReader reader;
    return reader.Open(path);
}

}  // namespace quorva
