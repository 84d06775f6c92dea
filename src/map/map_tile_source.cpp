#include "map/map_tile_source.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <string_view>

#include "map/core/attribution_text.h"
#include "map/core/tile_image_type.h"
#include "map/mbtiles_worker.h"
#include "online/core/fetch_rules.h"
#include "online/inet_connection_async.h"

namespace quorva {

namespace {
constexpr int kTileTimeoutMs = 15000;
constexpr qint64 kTileCacheBytes = 100LL * 1024 * 1024;

std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

CMapTileSource::CMapTileSource(MapTileSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
    if (UsesMbTiles()) {
        // Opened on its own thread at once; a file that cannot be opened now is tried again
        // at the next request.
        mbtiles_ = std::make_unique<CMbTilesWorker>(settings_.mbtilesPath);
        return;
    }
    network_ = new QNetworkAccessManager(this);
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!settings_.cacheDir.empty()) {
        auto* cache = new QNetworkDiskCache(network_);
        cache->setCacheDirectory(QString::fromStdString(settings_.cacheDir));
        cache->setMaximumCacheSize(kTileCacheBytes);
        network_->setCache(cache);
    }
}

CMapTileSource::~CMapTileSource() = default;

void CMapTileSource::Fetch(int z, int x, int y, QObject* requester, TileDone done) {
    ++requests_;
    QPointer<QObject> alive(requester);
    if (mbtiles_) {
        // The worker is joined before this object goes, so it may post to it.
        mbtiles_->Post(
            [this, alive, done, z, x, y](CMbTilesReader& reader, const std::string& path) {
                if (!reader.IsOpen()) reader.Open(path);
                QByteArray data = reader.Tile(z, x, y).value_or(QByteArray());
                QMetaObject::invokeMethod(
                    this,
                    [alive, done, data = std::move(data)] {
                        if (!alive) return;
                        const char* type = TileImageType(View(data));
                        if (!type) {
                            done({}, {});
                            return;
                        }
                        done(data, type);
                    },
                    Qt::QueuedConnection);
            });
        return;
    }
    if (z < 0 || z > 30 || x < 0 || y < 0) {
        QMetaObject::invokeMethod(
            this,
            [alive, done] {
                if (alive) done({}, {});
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(QUrl(QString::fromStdString(TileUrl(settings_.tileUrl, z, x, y))));
    request.setHeader(QNetworkRequest::UserAgentHeader, NetworkUserAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);
    request.setTransferTimeout(kTileTimeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply* reply = network_->get(request);
    // No more than a tile's bytes are taken off the connection before the size is checked
    // (the check below runs only as often as the events do).
    reply->setReadBufferSize(kMaxTileBytes + 1);
    // The page may give up on the tile (it scrolled away): the reply goes with the requester.
    if (requester) {
        connect(requester, &QObject::destroyed, reply, [reply] { reply->abort(); });
    }
    // A tile that grows past 2 MiB, or that has not arrived whole by the deadline, is given
    // up (the transfer time-out alone fires only when nothing arrives).
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxTileBytes || total > kMaxTileBytes) reply->abort();
    });
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply] { reply->abort(); });
    deadline->start(settings_.tileDeadlineMs);
    connect(reply, &QNetworkReply::finished, this, [reply, alive, done] {
        reply->deleteLater();
        if (!alive) return;
        if (reply->error() != QNetworkReply::NoError) {
            done({}, {});
            return;
        }
        const QByteArray data = reply->read(kMaxTileBytes + 1);
        const char* type = data.size() <= kMaxTileBytes ? TileImageType(View(data)) : nullptr;
        if (!type) {
            done({}, {});
            return;
        }
        done(data, type);
    });
}

void CMapTileSource::DescribeLayer(QObject* requester, std::function<void(const Layer&)> done) {
    QPointer<QObject> alive(requester);
    if (!mbtiles_) {
        Layer layer;
        layer.attributionHtml = kOsmAttribution;
        if (alive) done(layer);
        return;
    }
    mbtiles_->Post([this, alive, done](CMbTilesReader& reader, const std::string& path) {
        if (!reader.IsOpen()) reader.Open(path);
        Layer layer;
        if (reader.IsOpen()) {
            layer.attributionHtml = EscapeHtml(reader.Attribution());
            layer.minZoom = reader.MinZoom();
            layer.maxZoom = reader.MaxZoom();
        }
        QMetaObject::invokeMethod(
            this,
            [alive, done, layer] {
                if (alive) done(layer);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace quorva
