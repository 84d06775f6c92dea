// MBTiles files made at test time with SQLite: a file of the usual shape, and whatever a
// hostile file holds instead (views, huge values, ...), through plain SQL.
#pragma once

#include <sqlite3.h>

#include <string>

namespace quorva::test {

// Runs the statements on the database at path (made when missing); "" or SQLite's message.
inline std::string RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            error = message ? message : "failed";
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

// Runs one statement with the bytes bound to ?1 as a blob; "" or SQLite's message.
inline std::string RunSqlWithBlob(const std::string& path, const std::string& sql,
                                  const std::string& bytes) {
    sqlite3* db = nullptr;
    std::string error;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
    } else {
        sqlite3_bind_blob(statement, 1, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(statement) != SQLITE_DONE) error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return error;
}

// Stores one tile in the tiles table (its row counted from the south, as the file keeps it);
// "" or the message.
inline std::string PutTile(const std::string& path, int z, int x, int tmsRow,
                           const std::string& bytes) {
    return RunSqlWithBlob(path,
                          "INSERT INTO tiles VALUES (" + std::to_string(z) + ", " +
                              std::to_string(x) + ", " + std::to_string(tmsRow) + ", ?1)",
                          bytes);
}

// The usual shape: a metadata table (format, zoom range, the attribution given) and a tiles
// table; "" or the message.
inline std::string MakeMbTilesFile(const std::string& path, const std::string& attribution,
                                   const std::string& format = "png") {
    auto quoted = [](std::string text) {
        for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
            text.insert(at, 1, '\'');
        return "'" + text + "'";
    };
    return RunSql(path,
                  "CREATE TABLE metadata (name TEXT, value TEXT);"
                  "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER,"
                  " tile_data BLOB);"
                  "INSERT INTO metadata VALUES ('format', " +
                      quoted(format) + "), ('minzoom', '0'), ('maxzoom', '16'), ('attribution', " +
                      quoted(attribution) + ");");
}

// A view that never ends: every row asks for the next.
inline const char* kEndlessRows =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";

}  // namespace quorva::test
