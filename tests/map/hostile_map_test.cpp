// The map's tile source against what a hostile map file or tile server gives it: map files
// without a tile table, with a tile of 50 MB, tiles that are no pictures, zoom levels out of
// any range, rows of the wrong types, a file replaced while the map reads it; tile servers
// that answer one byte a second, with 500, with 200 MB, with a redirect loop, or never. The
// map shows what it can (a good tile comes while the hostile ones wait), every request is
// answered (with nothing when there is nothing to show), the user-interface thread goes on
// turning, memory stays bounded, and nothing crashes.
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loopback_http_server.h"
#include "map/core/tile_image_type.h"
#include "map/map_tile_source.h"
#include "map/mbtiles_reader.h"
#include "mbtiles_fixture.h"
#include "page_driver.h"

namespace quorva {
namespace {

using test::LoopbackHttpServer;
using test::WaitFor;

constexpr qint64 kMiB = 1024 * 1024;

// How long the user-interface thread went without turning while it lives: a timer that
// should fire every 20 ms. The hostile cases below would hold a thread for a query's
// deadline (2 s), a tile's deadline or without end; events that are late by a fraction of
// that come from a busy machine.
class TurnWatch {
  public:
    TurnWatch() {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { worst_ = std::max(worst_, clock_.restart()); });
        timer_.start(20);
    }
    qint64 WorstMs() const { return worst_; }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 worst_ = 0;
};
constexpr qint64 kTurnBoundMs = 1500;

// The peak resident size of this process from now on (the kernel's peak is reset).
class PeakMemory {
  public:
    PeakMemory() {
        if (QFile reset("/proc/self/clear_refs"); reset.open(QIODevice::WriteOnly))
            reset.write("5");
        start_ = Read("VmHWM:");
    }
    qint64 GrowthBytes() const { return Read("VmHWM:") - start_; }

  private:
    static qint64 Read(const char* key) {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(static_cast<int>(strlen(key)))
                           .trimmed()
                           .split(' ')
                           .first()
                           .toLongLong() *
                       1024;
        return 0;
    }
    qint64 start_ = 0;
};

struct Answer {
    QByteArray data, mime;
};

// Tiles asked of the source together; each answer as it comes.
class Asked {
  public:
    Asked(CMapTileSource& source, const std::vector<std::array<int, 3>>& tiles) {
        answers_.resize(tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i)
            source.Fetch(tiles[i][0], tiles[i][1], tiles[i][2], &requester_,
                         [this, i](const QByteArray& data, const QByteArray& mime) {
                             answers_[i] = Answer{data, mime};
                         });
    }
    bool AllAnswered() const {
        for (const auto& a : answers_)
            if (!a) return false;
        return true;
    }
    bool WaitAll(int ms = 20000) const {
        return WaitFor([this] { return AllAnswered(); }, ms);
    }
    const std::optional<Answer>& operator[](size_t i) const { return answers_[i]; }
    size_t size() const { return answers_.size(); }

  private:
    QObject requester_;
    std::vector<std::optional<Answer>> answers_;
};

// Every answer is nothing or a picture the page can take.
void ExpectNothingOrPictures(const Asked& asked, const std::string& what) {
    for (size_t i = 0; i < asked.size(); ++i) {
        ASSERT_TRUE(asked[i].has_value()) << what << ": tile " << i << " was never answered";
        const Answer& a = *asked[i];
        if (a.data.isEmpty()) continue;
        const char* type =
            TileImageType(std::string_view(a.data.constData(), static_cast<size_t>(a.data.size())));
        ASSERT_NE(type, nullptr) << what << ": tile " << i << " is no picture";
        EXPECT_EQ(a.mime.toStdString(), type) << what;
        EXPECT_LE(a.data.size(), kMaxTileBytes) << what;
    }
}

const std::string kPng = LoopbackHttpServer::GridTilePng().toStdString();
const std::string kTilesTable =
    "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER,"
    " tile_data BLOB);";

std::string Put(const std::string& path, const std::string& sql) {
    return test::RunSql(path, sql);
}

TEST(HostileMapFile, TheMapShowsWhatItCanAndNothingElse) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> make;
        bool goodTile;  // whether tile (2, 1, 1) holds the grid picture and is shown
    };
    const Case cases[] = {
        {"no tiles table",
         [](const std::string& p) {
             return Put(p, "CREATE TABLE metadata (name TEXT, value TEXT);");
         },
         false},
        {"a tile of 50 MB beside a good one",
         [](const std::string& p) {
             std::string e = test::MakeMbTilesFile(p, "big");
             if (e.empty()) e = test::PutTile(p, 2, 1, 2, kPng);
             if (e.empty())
                 e = Put(p,
                         "INSERT INTO tiles VALUES (2, 2, 2, x'89504E470D0A1A0A' ||"
                         " zeroblob(50000000));");
             return e;
         },
         true},
        {"tiles that are no pictures",
         [](const std::string& p) {
             std::string e = test::MakeMbTilesFile(p, "not pictures");
             if (e.empty()) e = test::PutTile(p, 2, 1, 2, kPng);
             if (e.empty())
                 e = Put(p,
                         "INSERT INTO tiles VALUES (2, 2, 2, 'hello'), (2, 3, 2, x''),"
                         " (2, 0, 2, NULL), (2, 0, 1, 42), (2, 1, 0, x'89504E47'),"
                         " (2, 2, 1, '<svg onload=\"alert(1)\"/>');");
             return e;
         },
         true},
        {"zoom levels out of every range",
         [](const std::string& p) {
             std::string e = Put(p, kTilesTable +
                                        "CREATE TABLE metadata (name TEXT, value TEXT);"
                                        "INSERT INTO metadata VALUES ('format', 'png'),"
                                        " ('minzoom', '-5'), ('maxzoom', '99999999999999999999');"
                                        "INSERT INTO tiles VALUES (-1, 0, 0, x'00'),"
                                        " (2147483648, 0, 0, x'00'), (40, 0, 0, x'00');");
             if (e.empty()) e = test::PutTile(p, 2, 1, 2, kPng);
             return e;
         },
         true},
        {"rows of the wrong types",
         [](const std::string& p) {
             std::string e =
                 Put(p,
                     "CREATE TABLE metadata (name, value);"
                     "CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data);"
                     "INSERT INTO metadata VALUES (x'666f726d6174', x'706e67'),"
                     " (7, 'x'), ('attribution', x'00ff00'), ('minzoom', 2.5),"
                     " ('maxzoom', x'ffff');"
                     "INSERT INTO tiles VALUES ('two', 1, 2, x'00'), (2, 1.5, 2, x'00'),"
                     " (2, 'one', x'01', 'text'), (NULL, NULL, NULL, NULL),"
                     " (2, 2, 1, 3.25), (2, 3, 1, 'x');");
             if (e.empty())
                 e = test::RunSqlWithBlob(p, "INSERT INTO tiles VALUES ('2', '2', '2', ?1)", kPng);
             if (e.empty())
                 e = test::RunSqlWithBlob(p, "INSERT INTO tiles VALUES (2, 1, 2, ?1)", kPng);
             return e;
         },
         true},
        {"format given as a number",
         [](const std::string& p) {
             std::string e = Put(p, kTilesTable +
                                        "CREATE TABLE metadata (name TEXT, value TEXT);"
                                        "INSERT INTO metadata VALUES ('format', 5);");
             if (e.empty()) e = test::PutTile(p, 2, 1, 2, kPng);
             return e;
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.filePath(QString("m%1.mbtiles").arg(++n)).toStdString();
        ASSERT_EQ(c.make(path), "") << c.what;
        TurnWatch turns;
        PeakMemory peak;
        {
            MapTileSettings settings;
            settings.mbtilesPath = path;
            CMapTileSource source(settings);
            Asked asked(source, {{2, 1, 1},
                                 {2, 2, 1},
                                 {2, 3, 1},
                                 {2, 0, 1},
                                 {2, 0, 2},
                                 {2, 1, 3},
                                 {2, 2, 2},
                                 {-1, 0, 0},
                                 {31, 0, 0},
                                 {64, 1, 1},
                                 {2147483647, 0, 0},
                                 {2, -1, 1},
                                 {2, 1, 1 << 30}});
            std::optional<CMapTileSource::Layer> layer;
            QObject requester;
            source.DescribeLayer(&requester, [&](const CMapTileSource::Layer& l) { layer = l; });
            ASSERT_TRUE(asked.WaitAll()) << c.what;
            ASSERT_TRUE(WaitFor([&] { return layer.has_value(); })) << c.what;
            ExpectNothingOrPictures(asked, c.what);
            EXPECT_EQ(asked[0]->data.toStdString() == kPng, c.goodTile) << c.what;
            for (size_t i = 7; i < asked.size(); ++i)
                EXPECT_TRUE(asked[i]->data.isEmpty()) << c.what << ": tile " << i;
            EXPECT_GE(layer->minZoom, 0) << c.what;
            EXPECT_LE(layer->maxZoom, 24) << c.what;
            EXPECT_LE(layer->minZoom, layer->maxZoom) << c.what;
        }
        // A 50 MB value is never read into memory (nor any tile over 2 MiB).
        EXPECT_LT(peak.GrowthBytes(), 24 * kMiB) << c.what;
        EXPECT_LT(turns.WorstMs(), kTurnBoundMs) << c.what;
    }
}

// A map file overwritten, cut or replaced while tiles are being read from it: every request
// is answered, with a tile of the old or the new file or with nothing.
TEST(HostileMapFile, ReplacedWhileTheMapReadsIt) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("live.mbtiles").toStdString();
    const std::string other = dir.filePath("other.mbtiles").toStdString();
    auto fill = [&](const std::string& p) {
        std::string e = test::MakeMbTilesFile(p, "tiles");
        for (int x = 0; x < 16 && e.empty(); ++x)
            for (int y = 0; y < 16 && e.empty(); ++y)
                e = test::PutTile(p, 4, x, y,
                                  kPng + std::string(static_cast<size_t>(x * 997 + y), 'p'));
        return e;
    };
    ASSERT_EQ(fill(path), "");
    ASSERT_EQ(fill(other), "");
    const qint64 size = QFileInfo(QString::fromStdString(path)).size();
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"overwritten in place with other bytes",
         [&] {
             QFile f(QString::fromStdString(path));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray junk(static_cast<int>(size), '\0');
             for (int i = 0; i < junk.size(); ++i)
                 junk[i] = static_cast<char>((i * 7919 + 13) >> 3);
             f.write(junk);
         }},
        {"cut to nothing", [&] { QFile::resize(QString::fromStdString(path), 0); }},
        {"cut in half", [&] { QFile::resize(QString::fromStdString(path), size / 2); }},
        {"replaced by another map file",
         [&] { ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0); }},
    };
    for (const Change& change : changes) {
        if (!QFile::exists(QString::fromStdString(path))) {
            ASSERT_EQ(fill(path), "");
        }
        if (!QFile::exists(QString::fromStdString(other))) {
            ASSERT_EQ(fill(other), "");
        }
        TurnWatch turns;
        MapTileSettings settings;
        settings.mbtilesPath = path;
        CMapTileSource source(settings);
        std::vector<std::array<int, 3>> tiles;
        for (int i = 0; i < 256; ++i)
            tiles.push_back({4, i % 16, 15 - i / 16});
        Asked before(source, tiles);
        change.apply();
        Asked after(source, tiles);
        ASSERT_TRUE(before.WaitAll()) << change.what;
        ASSERT_TRUE(after.WaitAll()) << change.what;
        ExpectNothingOrPictures(before, change.what);
        ExpectNothingOrPictures(after, change.what);
        EXPECT_LT(turns.WorstMs(), kTurnBoundMs) << change.what;
        QFile::remove(QString::fromStdString(path));
    }
}

qint64 FolderBytes(const QString& folder) {
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

// Tile servers that answer slowly, with an error, with 200 MB, with a redirect loop or
// never: each gives no tile by the deadline, a good tile asked meanwhile comes at once, the
// cache keeps nothing of them, and memory stays bounded.
TEST(HostileTileServer, GoodTilesComeWhileHostileOnesAreGivenUp) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    const QByteArray png = LoopbackHttpServer::GridTilePng();
    server.SetReply(404, "text/plain", "no tile");
    server.SetDripRoute("/3/0/0.png", "image/png", 1000);
    server.SetSilentRoute("/3/0/1.png");
    server.SetRoute("/3/1/0.png", 500, "<html>" + QByteArray(100000, 'e') + "</html>", "text/html");
    server.SetStreamRoute("/3/1/1.png", "image/png", png.left(64), 200 * kMiB);
    server.SetStreamRoute("/3/2/0.png", "image/png", png.left(64), -1);
    server.SetRedirectRoute("/3/2/1.png", "/3/2/1.png");
    server.SetRoute("/3/7/7.png", 200, png, "image/png");
    QTemporaryDir cache;
    MapTileSettings settings;
    settings.tileUrl = (server.BaseUrl() + "/{z}/{x}/{y}.png").toStdString();
    settings.cacheDir = cache.path().toStdString();
    settings.tileDeadlineMs = 4000;
    TurnWatch turns;
    PeakMemory peak;
    {
        CMapTileSource source(settings);
        Asked hostile(source, {{3, 0, 0}, {3, 0, 1}, {3, 1, 0}, {3, 1, 1}, {3, 2, 0}, {3, 2, 1}});
        WaitFor([&] { return server.Requests() >= 6; }, 5000);
        Asked good(source, {{3, 7, 7}});
        ASSERT_TRUE(good.WaitAll());
        EXPECT_EQ(good[0]->data, png);
        // The slow and the silent server are still waited for: the good tile did not queue
        // behind them.
        EXPECT_FALSE(hostile[0].has_value());
        EXPECT_FALSE(hostile[1].has_value());
        ASSERT_TRUE(hostile.WaitAll(20000));
        for (size_t i = 0; i < hostile.size(); ++i)
            EXPECT_TRUE(hostile[i]->data.isEmpty()) << "hostile tile " << i;
    }
    // Not 200 MB, nor without end: of each of the two long answers, a tile's worth and what
    // the sockets hold on the way (the system's buffers grow to that when the client is slow
    // to give the answer up). And the connections were closed: nothing more flows.
    WaitFor([] { return false; }, 200);
    const qint64 sent = server.BytesSent();
    EXPECT_LT(sent, 2 * (LoopbackHttpServer::MostBytesInFlightPerConnection() + 2 * kMiB + 1));
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(server.BytesSent(), sent) << "a given-up answer still flows";
    // A redirect loop is left after five (a request may go again on a fresh connection).
    EXPECT_LE(server.Requests(), 5 + 1 + 2 * 6);
    EXPECT_LT(peak.GrowthBytes(), 24 * kMiB);
    EXPECT_LT(FolderBytes(cache.path()), 2 * kMiB);  // the cache holds only the good tile
    EXPECT_LT(turns.WorstMs(), kTurnBoundMs);
}

}  // namespace
}  // namespace quorva
