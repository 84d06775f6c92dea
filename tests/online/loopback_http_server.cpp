#include "loopback_http_server.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>
#include <QTimer>

namespace quorva::test {

LoopbackHttpServer::LoopbackHttpServer() {
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::OnConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

bool LoopbackHttpServer::Start(quint16 port) {
    if (!server_.listen(QHostAddress::LocalHost, port)) return false;
    // With port 0 the system picks a free port; serverPort reports the one actually bound, so
    // BaseUrl always names the real port.
    port_ = server_.serverPort();
    return true;
}

qint64 LoopbackHttpServer::MostBytesInFlightPerConnection() {
    // Linux writes "min default max"; elsewhere a generous guess.
    auto largest = [](const char* path, qint64 otherwise) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) return otherwise;
        // Only the first line is read; simplified collapses tabs and runs of spaces so "4096 16384
        // 4194304" splits into three fields and yields 4194304.
        const QList<QByteArray> fields = file.readLine(256).simplified().split(' ');
        bool ok = false;
        const qint64 bytes = fields.size() == 3 ? fields[2].toLongLong(&ok) : 0;
        // A missing file, wrong field count, unparsable or non-positive value all fall back, so
        // with no /proc the result is 4 MiB + 8 MiB = 12582912.
        return ok && bytes > 0 ? bytes : otherwise;
    };
    return largest("/proc/sys/net/ipv4/tcp_wmem", 4 << 20) +
           largest("/proc/sys/net/ipv4/tcp_rmem", 8 << 20);
}

void LoopbackHttpServer::Stop() {
    server_.close();
    // findChildren finds the connections only because OnConnection reparents each socket to
    // server_; abort drops unsent output at once.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>())
        socket->abort();
}

QByteArray LoopbackHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + QByteArray::number(port_);
}

void LoopbackHttpServer::SetReply(int status, QByteArray type, QByteArray body) {
    status_ = status;
    type_ = std::move(type);
    body_ = std::move(body);
}

void LoopbackHttpServer::SetRoute(const QByteArray& path, int status, QByteArray body,
                                  QByteArray type) {
    routes_[path] = Reply{status, std::move(type), std::move(body)};
}

void LoopbackHttpServer::SetRedirectRoute(const QByteArray& path, QByteArray location, int status) {
    routes_[path] = Reply{status, "text/plain", std::move(location), Kind::kRedirect, 0, 0};
}

void LoopbackHttpServer::SetStreamRoute(const QByteArray& path, QByteArray type, QByteArray head,
                                        qint64 total) {
    routes_[path] = Reply{200, std::move(type), std::move(head), Kind::kStream, total, 0};
}

void LoopbackHttpServer::SetDripRoute(const QByteArray& path, QByteArray type, int intervalMs) {
    routes_[path] = Reply{200, std::move(type), {}, Kind::kDrip, 0, intervalMs};
}

void LoopbackHttpServer::SetSilentRoute(const QByteArray& path) {
    routes_[path] = Reply{0, {}, {}, Kind::kSilent, 0, 0};
}

void LoopbackHttpServer::Stream(QTcpSocket* socket, const Reply& reply) {
    QByteArray head = "HTTP/1.1 200 X\r\nContent-Type: " + reply.type + "\r\n";
    // A negative total omits Content-Length, leaving the client to read until the connection ends.
    if (reply.total >= 0) head += "Content-Length: " + QByteArray::number(reply.total) + "\r\n";
    // Cacheable, were it ever whole.
    head += "Cache-Control: max-age=86400\r\nConnection: close\r\n\r\n";
    socket->write(head + reply.body);
    // The rest in blocks, whenever the socket has room: as fast as the client reads.
    auto left = std::make_shared<qint64>(reply.total < 0 ? -1 : reply.total - reply.body.size());
    auto fill = [socket, left] {
        static const QByteArray block(64 * 1024, 'x');
        // Keeps at most about four 64 KiB blocks queued, so memory stays bounded and writing keeps
        // pace with the client's reading.
        while (*left != 0 && socket->bytesToWrite() < 4 * block.size()) {
            const qint64 n = *left < 0 ? block.size() : std::min<qint64>(*left, block.size());
            socket->write(block.constData(), n);
            if (*left > 0) *left -= n;
        }
    };
    // The socket is the context object, so the refill stops when the socket is destroyed.
    connect(socket, &QTcpSocket::bytesWritten, socket, fill);
    fill();
}

void LoopbackHttpServer::Answer(QTcpSocket* socket, const Reply& answer, bool isHead) {
    switch (answer.kind) {
        case Kind::kSilent:
            return;
        case Kind::kStream:
            Stream(socket, answer);
            return;
        case Kind::kDrip: {
            socket->write("HTTP/1.1 200 X\r\nContent-Type: " + answer.type +
                          "\r\nContent-Length: 1000\r\n\r\n");
            // Parented to the socket, so the timer dies with the connection; the announced 1000
            // bytes arrive one per tick.
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            drip->start(answer.dripMs);
            return;
        }
        case Kind::kRedirect:
            socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nLocation: " +
                          answer.body + "\r\nContent-Length: 0\r\nCache-Control: no-store\r\n\r\n");
            return;
        case Kind::kFixed:
            break;
    }
    // A HEAD request still announces the body's length but gets no body.
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n" +
                       "Content-Type: " + answer.type + "\r\n" +
                       "Content-Length: " + QByteArray::number(answer.body.size()) +
                       "\r\nCache-Control: no-store\r\n\r\n";
    if (!isHead) reply += answer.body;
    socket->write(reply);
}

void LoopbackHttpServer::OnConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Reparenting lets Stop find the socket; deleteLater on disconnect frees it.
        socket->setParent(&server_);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::bytesWritten, this,
                [this](qint64 bytes) { bytesSent_.fetch_add(bytes); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            // One request per read of a complete header block; keep-alive is honoured.
            for (int end = buffer->indexOf("\r\n\r\n"); end >= 0;
                 end = buffer->indexOf("\r\n\r\n")) {
                const QByteArray head = buffer->left(end);
                // Drops the header and its four-byte terminator; request bodies are not read
                // separately.
                buffer->remove(0, end + 4);
                lines_.append(head.left(head.indexOf("\r\n")));
                requests_.fetch_add(1);
                // A silent server still counts and logs the request.
                if (silent_) continue;
                // The global drip takes precedence over every route and the default reply.
                if (dripMs_ > 0) {
                    socket->write("HTTP/1.1 200 X\r\nContent-Type: " + type_ +
                                  "\r\nContent-Length: 1000\r\n\r\n");
                    auto* drip = new QTimer(socket);
                    connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                    drip->start(dripMs_);
                    continue;
                }
                const bool isHead = head.startsWith("HEAD ");
                const QList<QByteArray> parts = lines_.last().split(' ');
                // "GET /a/b?x=1 HTTP/1.1" gives "/a/b"; a line without a space gives an empty
                // path.
                const QByteArray path = parts.size() > 1 ? parts[1].split('?').first() : "";
                Reply answer{status_, type_, body_};
                // A route for the path replaces the default reply whole.
                if (const auto route = routes_.constFind(path); route != routes_.constEnd())
                    answer = *route;
                Answer(socket, answer, isHead);
            }
        });
    }
}

QByteArray LoopbackHttpServer::GridTilePng() {
    QImage tile(256, 256, QImage::Format_RGB32);
    // A flat background with grid lines every 32 pixels and a darker one-pixel border, encoded to
    // PNG in memory.
    tile.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter p(&tile);
    p.setPen(QColor(0xC8, 0xC4, 0xBC));
    for (int i = 0; i <= 256; i += 32) {
        p.drawLine(i, 0, i, 256);
        p.drawLine(0, i, 256, i);
    }
    p.setPen(QColor(0x9A, 0x96, 0x90));
    p.drawRect(0, 0, 255, 255);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

}  // namespace quorva::test
