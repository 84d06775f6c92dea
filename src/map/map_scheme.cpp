#include "map/map_scheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <mutex>

#include "appcore/ui_text.h"
#include "map/core/map_engine_rule.h"
#include "map/host_web_view_object.h"
#include "map/map_tile_source.h"
#include "platform/process.h"

// The resources live in a static library: register them once before the first lookup.
static void InitMapResourcesOnce() {
    static std::once_flag once;
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stands outside quorva;
    // call_once keeps repeated handler constructions from registering twice.
    std::call_once(once, [] { Q_INIT_RESOURCE(map); });
}

namespace quorva {

namespace {

void Reply(QWebEngineUrlRequestJob* job, const QByteArray& mime, const QByteArray& data) {
    // The buffer is parented to the job, so it is freed together with the job.
    auto* buffer = new QBuffer(job);
    buffer->setData(data);
    job->reply(mime, buffer);
}

// The loader: the tile layer's settings (the attribution is markup made from text: a map
// file's attribution is escaped before it gets here), then the map library's style and
// script, then the callback.
QByteArray LoaderScript(const CMapTileSource::Layer& tiles, const QString& callback) {
    QJsonObject layer;
    // This is a relative address, resolved against the page, so tiles come back through this
    // scheme's /tile/ path.
    layer["url"] = "tile/{z}/{x}/{y}";
    layer["attribution"] = QString::fromStdString(tiles.attributionHtml);
    layer["minZoom"] = tiles.minZoom;
    layer["maxNativeZoom"] = tiles.maxZoom;
    // The callback sits inside a quoted string, and ServeLoader lets through only identifier
    // characters, so it cannot end the quote. done runs at once when the library already exists,
    // otherwise after both stylesheet and script have loaded (waiting counts 2 down to 0).
    return "(function () {\n"
           "  window.g_tileLayer = " +
           QJsonDocument(layer).toJson(QJsonDocument::Compact) +
           ";\n"
           "  var callback = \"" +
           callback.toUtf8() +
           "\";\n"
           "  function done() { if (typeof window[callback] === \"function\") window[callback](); "
           "}\n"
           "  if (window.L && window.L.map) { done(); return; }\n"
           "  var waiting = 2;\n"
           "  function one() { if (--waiting === 0) done(); }\n"
           "  var css = document.createElement(\"link\");\n"
           "  css.rel = \"stylesheet\"; css.href = \"leaflet/leaflet.css\"; css.onload = one;\n"
           "  document.head.appendChild(css);\n"
           "  var lib = document.createElement(\"script\");\n"
           "  lib.src = \"leaflet/leaflet.js\"; lib.onload = one;\n"
           "  document.head.appendChild(lib);\n"
           "})();\n";
}

QByteArray MimeFor(const QString& path) {
    // The type is chosen by file suffix only; an unknown suffix is served as plain text.
    if (path.endsWith(".html")) return "text/html;charset=utf-8";
    if (path.endsWith(".js")) return "text/javascript;charset=utf-8";
    if (path.endsWith(".css")) return "text/css;charset=utf-8";
    if (path.endsWith(".png")) return "image/png";
    return "text/plain;charset=utf-8";
}

}  // namespace

void RegisterMapScheme() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Host syntax gives URLs a host part, which requestStarted requires to be "map".
        // SecureScheme makes the pages secure contexts, and CorsEnabled lets the scheme take part
        // in cross-origin requests.
        QWebEngineUrlScheme scheme(kMapScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    });
}

void PrepareMapEngine() {
    RegisterMapScheme();
    // The web engine needs shared OpenGL contexts set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool MapEngineAllowed() {
    // qgetenv gives an empty array when the variable is unset, matching the "" that
    // DecideMapEngine expects then.
    const QByteArray sandboxSwitch = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Both allowed verdicts count; only the root refusal answers false.
    return DecideMapEngine(platform::RunningAsAdministrator(),
                           std::string_view(sandboxSwitch.constData(),
                                            static_cast<size_t>(sandboxSwitch.size()))) !=
           MapEngineVerdict::kRefusedAsAdministrator;
}

void InitMapResources() {
    InitMapResourcesOnce();
}

QUrl MapPageUrl() {
    return QUrl(QString("%1://map/map.html").arg(kMapScheme));
}

QUrl MapOrigin() {
    return QUrl(QString("%1://map").arg(kMapScheme));
}

QString MapLoaderUrl() {
    return QString("%1://map/loader.js?callback=loadLibs").arg(kMapScheme);
}

QByteArray MapPageWithTexts(const QByteArray& page) {
    QJsonObject texts;
    // Only the Japanese slot gives "ja"; every other language slot is marked "en".
    texts["lang"] = LanguageSlot() == kJapaneseSlot ? "ja" : "en";
    texts["title"] = QString::fromStdString(UiText(UiTextId::kMap));
    texts["zoomIn"] = QString::fromStdString(UiText(UiTextId::kMapZoomIn));
    texts["zoomOut"] = QString::fromStdString(UiText(UiTextId::kMapZoomOut));
    QByteArray json = QJsonDocument(texts).toJson(QJsonDocument::Compact);
    json.replace("</", "<\\/");  // never an end tag, wherever the script stands
    QByteArray result = page;
    // Only the exact placeholder text is replaced; a page without it is served unchanged.
    result.replace("var g_texts = {};", "var g_texts = " + json + ";");
    return result;
}

CMapSchemeHandler::CMapSchemeHandler(HostWebViewObject* host, CMapTileSource* tiles,
                                     QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), host_(host), tiles_(tiles) {
    InitMapResources();
}

void CMapSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    // Only the host "map" is served; every path of the scheme lives under it.
    if (url.host() != "map") {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    const QString path = url.path();
    if (path.startsWith("/host/")) {
        // mid(6) strips "/host/": /host/JS2C_GetGPSData gives the method JS2C_GetGPSData.
        ServeHostCall(job, path.mid(6));
    } else if (path == "/loader.js") {
        ServeLoader(job);
    } else if (path.startsWith("/tile/")) {
        ServeTile(job, path.mid(6));
    } else {
        ServeResource(job, path);
    }
}

// Host calls are answered only to the map page itself, and always answered: the page waits
// for them without a time-out.
void CMapSchemeHandler::ServeHostCall(QWebEngineUrlRequestJob* job, const QString& method) {
    const QUrl initiator = job->initiator();
    if (initiator.scheme() != kMapScheme || initiator.host() != "map" || !host_) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Arguments travel in query item a, fully percent-decoded, and reach the host as UTF-8.
    const QString args = QUrlQuery(job->requestUrl()).queryItemValue("a", QUrl::FullyDecoded);
    const auto answer = host_->Invoke(method, args.toUtf8());
    // A call the host cannot answer still ends the job, as a failure, so the page never waits on
    // it.
    if (!answer) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    Reply(job, "application/json", *answer);
}

void CMapSchemeHandler::ServeLoader(QWebEngineUrlRequestJob* job) {
    QString callback = QUrlQuery(job->requestUrl()).queryItemValue("callback");
    // The callback must be an identifier of at most 64 characters; anything else, an empty value
    // included, falls back to loadLibs.
    static const QRegularExpression identifier("^[A-Za-z_$][A-Za-z0-9_$]{0,63}$");
    if (!identifier.match(callback).hasMatch()) callback = "loadLibs";
    if (!tiles_) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    // Answered once the map file was tried (on its own thread): the page does not wait on a
    // script it loads.
    QPointer<QWebEngineUrlRequestJob> alive(job);
    tiles_->DescribeLayer(job, [alive, callback](const CMapTileSource::Layer& layer) {
        if (alive) Reply(alive, "text/javascript;charset=utf-8", LoaderScript(layer, callback));
    });
}

void CMapSchemeHandler::ServeTile(QWebEngineUrlRequestJob* job, const QString& path) {
    const QStringList parts = path.split('/');
    bool okZ = false, okX = false, okY = false;
    // value() gives an empty string for a missing part, whose parse then fails. So tile/3/4/2
    // serves z 3, x 4, y 2, while tile/3/4/2.png fails because "2.png" does not parse.
    const int z = parts.value(0).toInt(&okZ);
    const int x = parts.value(1).toInt(&okX);
    const int y = parts.value(2).toInt(&okY);
    if (parts.size() != 3 || !okZ || !okX || !okY || !tiles_) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QPointer<QWebEngineUrlRequestJob> alive(job);
    tiles_->Fetch(z, x, y, job, [alive](const QByteArray& data, const QByteArray& mime) {
        if (!alive) return;
        // An empty answer means there is no tile, reported as not found.
        if (data.isEmpty()) {
            alive->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        Reply(alive, mime, data);
    });
}

void CMapSchemeHandler::ServeResource(QWebEngineUrlRequestJob* job, const QString& path) {
    // Any ".." is refused before the path reaches the resource system.
    if (path.contains("..")) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    // Resources sit under :/map; /map.html opens :/map/map.html.
    QFile file(":/map" + path);
    // The bare root names no file and is refused.
    if (path == "/" || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QByteArray data = file.readAll();
    // Only map.js gets the texts spliced in; every other file is served as stored.
    Reply(job, MimeFor(path), path == "/map.js" ? MapPageWithTexts(data) : data);
}

}  // namespace quorva
