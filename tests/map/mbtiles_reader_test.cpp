// MBTiles files that are not what they claim: views that never end, virtual tables, huge
// values and tiles, a FIFO. The reader refuses them or skips what is too large, and never
// waits without end.
#include <sys/stat.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "finishes_within.h"
#include "map/mbtiles_reader.h"
#include "mbtiles_fixture.h"

namespace quorva {
namespace {

using test::FinishesWithin;
using test::kEndlessRows;
using test::MakeMbTilesFile;
using test::PutTile;
using test::RunSql;
using test::RunSqlWithBlob;

// A short tile body that the readable cases store and must get back byte for byte.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "tile";

// Each case builds a file at a fresh path, then opens it and reads one tile under a 20 s limit,
// and separately asks Usable; both must match opens.
TEST(MbTilesReader, RefusesWhatIsNotARealTableAndNeverWaitsWithoutEnd) {
    QTemporaryDir dir;
    // make returns "" once the file is built, or the SQLite message.
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> make;
        bool opens;
    };
    // Real-table definitions shared by the cases that replace the other table with a view.
    const std::string tilesTable =
        "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER,"
        " tile_data BLOB);";
    const std::string metadataTable = "CREATE TABLE metadata (name TEXT, value TEXT);";
    const Case cases[] = {
        {"the usual file",
         [&](const std::string& path) {
             // TMS row 0 at zoom 1, which has two rows, is row 2 - 1 - 0 = 1 counted from the
             // north, so this is the tile Tile(1, 1, 1) reads.
             const std::string error = MakeMbTilesFile(path, "Test tiles");
             return error.empty() ? PutTile(path, 1, 1, 0, kPng) : error;
         },
         true},
        {"metadata is a view without end",
         [&](const std::string& path) {
             // kEndlessRows makes reading all of metadata run forever; the case expects Open to
             // refuse it rather than hang.
             return RunSql(path, tilesTable + "CREATE VIEW metadata AS " + kEndlessRows +
                                     "SELECT 'name' || i AS name, 'value' AS value FROM n;");
         },
         false},
        {"tiles is a view without end",
         [&](const std::string& path) {
             // ORDER BY i DESC makes SQLite produce every row before the first one, so even a
             // single tile lookup never ends.
             return RunSql(path, metadataTable + "CREATE VIEW tiles AS " + kEndlessRows +
                                     "SELECT 0 AS zoom_level, i AS tile_column, 0 AS tile_row,"
                                     " x'00' AS tile_data FROM n ORDER BY i DESC;");
         },
         false},
        {"tiles is a virtual table",
         [&](const std::string& path) {
             // An fts4 virtual table named tiles.
             return RunSql(path, metadataTable +
                                     "CREATE VIRTUAL TABLE tiles USING fts4(zoom_level,"
                                     " tile_column, tile_row, tile_data);");
         },
         false},
        {"tiles is the usual view over map and images",
         [&](const std::string& path) {
             // tiles is a view joining map to images on tile_id, and the case expects it to open
             // and return the image for zoom 1, column 1, row 0.
             std::string error =
                 RunSql(path, metadataTable +
                                  "CREATE TABLE map (zoom_level INTEGER, tile_column INTEGER,"
                                  " tile_row INTEGER, tile_id TEXT);"
                                  "CREATE TABLE images (tile_data BLOB, tile_id TEXT);"
                                  "CREATE VIEW tiles AS SELECT map.zoom_level AS zoom_level,"
                                  " map.tile_column AS tile_column, map.tile_row AS tile_row,"
                                  " images.tile_data AS tile_data FROM map JOIN images"
                                  " ON images.tile_id = map.tile_id;"
                                  "INSERT INTO map VALUES (1, 1, 0, 'a');");
             // The tile is bound as a blob so its non-text bytes go in unchanged.
             return error.empty()
                        ? RunSqlWithBlob(path, "INSERT INTO images VALUES (?1, 'a')", kPng)
                        : error;
         },
         true},
        {"tiles as a view over an endless map",
         [&](const std::string& path) {
             // tiles here is a finite view that never reads map, yet the case expects refusal
             // because map is an endless view.
             return RunSql(path,
                           metadataTable +
                               "CREATE TABLE images (tile_data BLOB, tile_id TEXT);"
                               "CREATE VIEW map AS " +
                               kEndlessRows +
                               "SELECT 1 AS zoom_level, i AS tile_column, 0 AS tile_row,"
                               " 'a' AS tile_id FROM n;"
                               "CREATE VIEW tiles AS SELECT 1 AS zoom_level, 1 AS tile_column,"
                               " 0 AS tile_row, x'00' AS tile_data;");
         },
         false},
        {"vector tiles", [&](const std::string& path) { return MakeMbTilesFile(path, "v", "pbf"); },
         false},
        {"not a database",
         [&](const std::string& path) {
             // A text file at the path, so SQLite finds no database in it.
             std::ofstream(path) << "no database here";
             return std::string();
         },
         false},
        {"a FIFO",
         [&](const std::string& path) {
             // Opening a FIFO for reading blocks until a writer comes, so FinishesWithin is what
             // fails a reader that waits on it.
             return ::mkfifo(path.c_str(), 0600) == 0 ? std::string() : "mkfifo failed";
         },
         false},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string path = dir.filePath(QString("f%1.mbtiles").arg(++number)).toStdString();
        ASSERT_EQ(c.make(path), "") << c.what;
        bool opened = false;
        std::optional<QByteArray> tile;
        // The reader lives inside the timed lambda, so its destruction also counts toward the
        // limit.
        FinishesWithin(std::chrono::seconds(20), c.what, [&] {
            CMbTilesReader reader;
            opened = reader.Open(path);
            if (opened) tile = reader.Tile(1, 1, 1);  // row 0 from the south at zoom 1
        });
        EXPECT_EQ(opened, c.opens) << c.what;
        if (c.opens) {
            ASSERT_TRUE(tile.has_value()) << c.what;
            EXPECT_EQ(tile->toStdString(), kPng) << c.what;
        }
        // Starts true, so a case that should be refused passes only once Usable has really
        // returned false.
        bool usable = true;
        FinishesWithin(std::chrono::seconds(20), c.what,
                       [&] { usable = CMbTilesReader::Usable(path); });
        EXPECT_EQ(usable, c.opens) << c.what;
    }
}

// Metadata holds 20000 extra rows and a 5,000,000-byte zeroblob, and the attribution carries a
// link, an img with an event handler and an entity.
TEST(MbTilesReader, BoundsMetadataAndTilesAndShowsTheAttributionAsText) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.mbtiles").toStdString();
    ASSERT_EQ(MakeMbTilesFile(path,
                              "&copy; <a href=\"https://x.example/\">X</a><img src=y "
                              "onerror=\"alert(1)\"> maps"),
              "");
    // Many other rows and a huge value are not read.
    ASSERT_EQ(RunSql(path, std::string("INSERT INTO metadata ") + kEndlessRows +
                               "SELECT 'extra' || i, 'v' FROM n LIMIT 20000;"
                               "INSERT INTO metadata VALUES ('json', zeroblob(5000000));"),
              "");
    // Zoom 3 has 8 rows, so TMS row 7 - 5 = 2 is row 5 from the north, the row that the Tile calls
    // ask for.
    ASSERT_EQ(PutTile(path, 3, 2, 7 - 5, kPng), "");
    // kPng is 12 bytes, so this tile is 12 bytes over kMaxTileBytes.
    ASSERT_EQ(PutTile(path, 3, 3, 7 - 5, kPng + std::string(kMaxTileBytes, 'x')), "");
    CMbTilesReader reader;
    ASSERT_TRUE(reader.Open(path));
    // The tags and their attributes are gone, the link text X stays, and the entity is turned into
    // its character.
    EXPECT_EQ(reader.Attribution(), "\xC2\xA9 X maps");
    EXPECT_EQ(reader.MimeType(), "image/png");
    EXPECT_EQ(reader.MaxZoom(), 16);
    EXPECT_TRUE(reader.Tile(3, 2, 5).has_value());
    EXPECT_FALSE(reader.Tile(3, 3, 5).has_value());  // over 2 MiB: skipped
    // Zoom 3 has columns 0 to 7, so column 9 is outside the grid.
    EXPECT_FALSE(reader.Tile(3, 9, 5).has_value());  // outside the zoom level's grid
}

}  // namespace
}  // namespace quorva
