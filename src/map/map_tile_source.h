// CMapTileSource: answers the map page's tile requests, from the MBTiles file when one is
// set (read on a thread of its own), else from the tile server (through Qt Network, with the
// viewer's user agent, the environment's proxies and an optional disk cache). Only PNG, JPEG
// and WebP tiles of at most 2 MiB reach the page; a server's tile has an overall deadline.
// Lives on the user-interface thread.
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "map/map_tile_settings.h"

class QNetworkAccessManager;

namespace quorva {

class CMbTilesWorker;

class CMapTileSource : public QObject {
    Q_OBJECT

  public:
    explicit CMapTileSource(MapTileSettings settings, QObject* parent = nullptr);
    // Stops the map file's thread (a query under way is interrupted).
    ~CMapTileSource() override;

    const MapTileSettings& Settings() const { return settings_; }
    bool UsesMbTiles() const { return !settings_.mbtilesPath.empty(); }

    // Called once with the tile's bytes and type, or with empty bytes when there is none.
    using TileDone = std::function<void(const QByteArray& data, const QByteArray& mime)>;
    // `done` runs later, on this thread. Requests still under way when the source or the
    // requester goes are cancelled without calling `done`.
    void Fetch(int z, int x, int y, QObject* requester, TileDone done);

    // What the page's tile layer needs: the attribution as markup (a map file's attribution
    // is its plain text, escaped; the tile server's is ours), and the zoom range.
    struct Layer {
        std::string attributionHtml;
        int minZoom = 0;
        int maxZoom = 19;
    };
    // Calls done once with the layer, on this thread; for a map file after it was tried.
    // Nothing when the requester goes first.
    void DescribeLayer(QObject* requester, std::function<void(const Layer&)> done);
    int Requests() const { return requests_; }

  private:
    MapTileSettings settings_;
    std::unique_ptr<CMbTilesWorker> mbtiles_;
    QNetworkAccessManager* network_ = nullptr;
    int requests_ = 0;
};

}  // namespace quorva
