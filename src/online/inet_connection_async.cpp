/*
 * Checks on a dedicated thread whether the map service can be reached, and downloads small text
 * files for the rest of the viewer. The constructor starts Run, which probes through
 * ProbeMapService and stores the result in online_. It then waits up to a second, or until
 * SetMapSwitch or Stop wakes it. lock_ shares the probe settings and the reply under way between
 * the caller's thread and the probe thread, which lets those two calls abort a request the probe
 * thread is waiting on. FetchText does not use that thread: it runs a whole request on the calling
 * thread with its own network manager and event loop.
 */
#include "online/inet_connection_async.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <chrono>

#include "online/core/fetch_rules.h"

namespace quorva {

namespace {

constexpr int kProbeTimeoutMs = 3000;
constexpr int kCancelPollMs = 50;
constexpr qint64 kFetchByteLimit = 64 * 1024;

void UseEnvironmentProxies() {
    // call_once applies the proxy setting once per process, whether the constructor or FetchText
    // comes first.
    static std::once_flag once;
    std::call_once(once, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
}

QNetworkRequest Request(const std::string& url, int timeoutMs) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setRawHeader("Accept", "*/*");
    request.setHeader(QNetworkRequest::UserAgentHeader, NetworkUserAgent());
    // Caching is off both ways, so every probe and fetch reaches the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    return request;
}

// A server that answered: any success or redirect, or a refusal of HEAD itself.
bool Answered(QNetworkReply* reply) {
    // A reply without an HTTP status, such as a failed connection, reads as 0 and counts as no
    // answer.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return (status >= 200 && status < 400) || status == 405;
}

}  // namespace

const char* NetworkUserAgent() {
    return "Quorva/1.0 (dash camera recording viewer)";
}

CInetConnectionAsync::CInetConnectionAsync(MapServiceProbe probe) : probe_(std::move(probe)) {
    UseEnvironmentProxies();
    // The thread starts at once; its first probe sees the switch off and counts as an offline
    // probe made without the network.
    thread_.reset(QThread::create([this] { Run(); }));
    thread_->setObjectName("map service probe");
    thread_->start();
}

CInetConnectionAsync::~CInetConnectionAsync() {
    Stop();
}

void CInetConnectionAsync::SetProbe(MapServiceProbe probe) {
    std::lock_guard<std::mutex> guard(lock_);
    probe_ = std::move(probe);
}

void CInetConnectionAsync::SetMapSwitch(bool on) {
    // Stored before taking the lock, so a probe starting meanwhile already sees the new state.
    mapSwitch_.store(on);
    std::lock_guard<std::mutex> guard(lock_);
    if (on) {
        probeNow_ = true;
        wake_.notify_all();
    } else {
        online_.store(false);
        // The reply lives on the probe thread, so the abort is queued there and runs inside that
        // thread's waiting event loop.
        if (reply_) QMetaObject::invokeMethod(reply_, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

void CInetConnectionAsync::Stop() {
    // A second Stop, such as the destructor's after an explicit call, does nothing.
    if (!thread_) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
        if (reply_) QMetaObject::invokeMethod(reply_, &QNetworkReply::abort, Qt::QueuedConnection);
        wake_.notify_all();
    }
    thread_->wait();
    thread_.reset();
}

void CInetConnectionAsync::Run() {
    QNetworkAccessManager network;
    // Created here so its replies belong to the probe thread, where the queued aborts run.
    network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_lock<std::mutex> guard(lock_);
    while (!stop_) {
        // Cleared before probing, so a request that arrives during the probe causes one more probe
        // right after it instead of being lost.
        probeNow_ = false;
        guard.unlock();
        const bool online = ProbeMapService(network);
        // Reading the switch again keeps a probe that finishes after switching off from reporting
        // online.
        online_.store(online && mapSwitch_.load());
        probes_.fetch_add(1);
        guard.lock();
        // Thanks to the predicate, a wake-up that came while the lock was released still ends the
        // wait at once.
        wake_.wait_for(guard, std::chrono::seconds(1), [this] { return stop_ || probeNow_; });
    }
}

bool CInetConnectionAsync::ProbeMapService(QNetworkAccessManager& network) {
    if (!mapSwitch_.load()) return false;
    MapServiceProbe probe;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Copied under the lock so SetProbe may replace it while this probe runs. A set local
        // check is used instead of the network.
        probe = probe_;
    }
    if (probe.local) return probe.local();
    if (probe.url.empty()) return false;

    QEventLoop loop;
    QNetworkReply* reply = network.head(Request(probe.url, kProbeTimeoutMs));
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Stop or switch-off may have come after the earlier check, while reply_ was not yet
        // visible to them and they could not abort it. Checking again under the same lock catches
        // that case.
        if (stop_ || !mapSwitch_.load()) reply->abort();
        reply_ = reply;
    }
    // An abort finishes the reply at once, before the loop would run, so starting the loop then
    // would wait forever.
    if (!reply->isFinished()) loop.exec();
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Cleared under the lock before the reply is deleted, so later calls queue no abort for
        // it.
        reply_ = nullptr;
    }
    const bool answered = Answered(reply);
    delete reply;
    return answered;
}

bool CInetConnectionAsync::FetchText(std::string& out, const std::string& url,
                                     const std::string& marker, int timeoutMs,
                                     const std::atomic<bool>* cancel) {
    UseEnvironmentProxies();
    // A cancel already set fails without any request.
    if (cancel && cancel->load()) return false;
    QNetworkAccessManager network;
    network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QEventLoop loop;
    std::unique_ptr<QNetworkReply> reply(network.get(Request(url, timeoutMs)));
    reply->setReadBufferSize(kFetchByteLimit);  // taken off the connection as it is read
    QByteArray body;
    bool enough = false;  // the limit was reached: the rest is not needed
    // Only the server's own answer (200 OK) is the file; an error page of any size is not.
    auto answered = [&] {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    };
    auto take = [&] {
        if (!answered()) {
            reply->abort();
            return;
        }
        // Reads at most the bytes still missing up to the 64 KiB limit.
        body += reply->read(kFetchByteLimit - body.size());
        if (body.size() >= kFetchByteLimit && !enough) {
            enough = true;
            // At the limit the download is aborted, but the body gathered so far is kept and used.
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The whole fetch has a deadline (the transfer time-out fires only when nothing arrives),
    // and the caller may end the wait (the viewer closing while the update check asks).
    QTimer deadline;
    deadline.setSingleShot(true);
    bool late = false;
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
        late = true;
        reply->abort();
    });
    deadline.start(timeoutMs);
    QTimer watch;
    if (cancel) {
        QObject::connect(&watch, &QTimer::timeout, reply.get(), [&] {
            if (cancel->load()) reply->abort();
        });
        watch.start(kCancelPollMs);
    }
    if (!reply->isFinished()) loop.exec();
    watch.stop();
    deadline.stop();
    // A cancel, the deadline or any status but 200 fails, even when some bytes arrived.
    if ((cancel && cancel->load()) || late || !answered()) return false;
    if (!enough) {
        // Only a download cut at the limit may end with an error; any other error fails.
        if (reply->error() != QNetworkReply::NoError) return false;
        // Collects what arrived after the last readyRead.
        take();
    }
    const auto text = FetchedText(std::string_view(body.constData(), body.size()), marker);
    if (!text) return false;
    // out is written only here, so every failure leaves it unchanged.
    out = *text;
    return true;
}

}  // namespace quorva
