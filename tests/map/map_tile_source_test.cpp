// The tile source against a tile server on the loopback address and against map files: only
// PNG, JPEG and WebP tiles of at most 2 MiB reach the page, a tile that is not whole by the
// deadline is given up, and a map file is read off the user-interface thread.
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "loopback_http_server.h"
#include "map/map_tile_source.h"
#include "mbtiles_fixture.h"
#include "page_driver.h"

namespace quorva {
namespace {

using test::LoopbackHttpServer;
using test::WaitFor;

struct Answer {
    QByteArray data, mime;
};

// One tile asked of the source and its answer (nullopt while none came).
std::optional<Answer> Ask(CMapTileSource& source, int z, int x, int y, int waitMs = 15000) {
    QObject requester;
    std::optional<Answer> answer;
    source.Fetch(z, x, y, &requester, [&](const QByteArray& data, const QByteArray& mime) {
        answer = {data, mime};
    });
    WaitFor([&] { return answer.has_value(); }, waitMs);
    return answer;
}

TEST(MapTileSource, ServerTilesArePicturesOfBoundedSizeAndTime) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    MapTileSettings settings;
    settings.tileUrl = (server.BaseUrl() + "/{z}/{x}/{y}.png").toStdString();
    settings.tileDeadlineMs = 1500;
    CMapTileSource source(settings);
    const QByteArray png = LoopbackHttpServer::GridTilePng();
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, 'j');
    struct Case {
        const char* what;
        QByteArray type, body;
        const char* mime;  // nullptr: no tile
    } cases[] = {
        {"a PNG tile", "image/png", png, "image/png"},
        {"a JPEG tile called PNG", "image/png", jpeg, "image/jpeg"},
        {"an SVG picture", "image/svg+xml",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>", nullptr},
        {"an HTML page", "text/html", "<html><body>busy</body></html>", nullptr},
        {"a PNG of more than 2 MiB", "image/png", png + QByteArray(2 * 1024 * 1024, 'x'), nullptr},
    };
    for (const Case& c : cases) {
        server.SetReply(200, c.type, c.body);
        const auto answer = Ask(source, 1, 0, 0);
        ASSERT_TRUE(answer.has_value()) << c.what;
        if (c.mime) {
            EXPECT_EQ(answer->mime.toStdString(), c.mime) << c.what;
            EXPECT_EQ(answer->data, c.body) << c.what;
        } else {
            EXPECT_TRUE(answer->data.isEmpty()) << c.what;
        }
    }
    // A server that sends a byte now and then never lets the transfer time-out fire: the
    // deadline ends the tile.
    server.SetDrip(50);
    const auto dripped = Ask(source, 1, 0, 0, 10000);
    ASSERT_TRUE(dripped.has_value()) << "a dripping tile was never given up";
    EXPECT_TRUE(dripped->data.isEmpty());
}

TEST(MapTileSource, MapFileTilesComeFromItsOwnThread) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("tiles.mbtiles").toStdString();
    ASSERT_EQ(test::MakeMbTilesFile(path, "<b>Bold</b> &amp; <i>plain</i>"), "");
    const QByteArray png = LoopbackHttpServer::GridTilePng();
    ASSERT_EQ(test::PutTile(path, 2, 1, 3 - 2, png.toStdString()), "");
    ASSERT_EQ(test::PutTile(path, 2, 2, 3 - 2, "<svg/>"), "");
    MapTileSettings settings;
    settings.mbtilesPath = path;
    CMapTileSource source(settings);
    const auto tile = Ask(source, 2, 1, 2);
    ASSERT_TRUE(tile.has_value());
    EXPECT_EQ(tile->data, png);
    EXPECT_EQ(tile->mime, "image/png");
    const auto svg = Ask(source, 2, 2, 2);
    ASSERT_TRUE(svg.has_value());
    EXPECT_TRUE(svg->data.isEmpty());
    // The layer: the attribution as escaped text, the file's zoom range.
    QObject requester;
    std::optional<CMapTileSource::Layer> layer;
    source.DescribeLayer(&requester, [&](const CMapTileSource::Layer& l) { layer = l; });
    ASSERT_TRUE(WaitFor([&] { return layer.has_value(); }));
    EXPECT_EQ(layer->attributionHtml, "Bold &amp; plain");
    EXPECT_EQ(layer->maxZoom, 16);
    // A requester that goes before its answer gets none.
    std::optional<Answer> late;
    {
        QObject gone;
        source.Fetch(2, 1, 2, &gone, [&](const QByteArray& data, const QByteArray& mime) {
            late = {data, mime};
        });
    }
    test::Spin(300);
    EXPECT_FALSE(late.has_value());
}

}  // namespace
}  // namespace quorva
