// A small HTTP server on the loopback address for the network tests: it answers every
// request with one fixed reply (status, type, body), or with the reply set for the
// request's path, and records the request lines. A path may also answer as a hostile server
// does: a redirect, an endless or huge body sent as fast as the client takes it, a byte now
// and then, or nothing at all. It runs on the thread that made it, so the test must let that
// thread's events run while waiting.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

#include <atomic>

namespace quorva::test {

class LoopbackHttpServer : public QObject {
    Q_OBJECT

  public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 (port 0: any free port). False when it cannot.
    bool Start(quint16 port = 0);
    // Closes the listening socket and every open connection.
    void Stop();
    quint16 Port() const { return port_; }
    QByteArray BaseUrl() const;

    void SetReply(int status, QByteArray type, QByteArray body);
    // The reply for one path (the request target up to any "?").
    void SetRoute(const QByteArray& path, int status, QByteArray body,
                  QByteArray type = "text/plain");
    // Requests are accepted but never answered.
    void SetSilent(bool silent) { silent_ = silent; }
    // Every answer (status 200, the type set) announces 1000 bytes and then sends one byte
    // every intervalMs; 0 ends the mode.
    void SetDrip(int intervalMs) { dripMs_ = intervalMs; }

    // The path answers with `status` and a Location header (a loop when it names a path that
    // leads back).
    void SetRedirectRoute(const QByteArray& path, QByteArray location, int status = 302);
    // The path answers 200 with `head` and then filler bytes up to `total` bytes in all
    // (announced in Content-Length), or without end when total is negative; the body is
    // written as fast as the client reads it.
    void SetStreamRoute(const QByteArray& path, QByteArray type, QByteArray head, qint64 total);
    // The path answers 200, announces 1000 bytes and sends one byte every intervalMs.
    void SetDripRoute(const QByteArray& path, QByteArray type, int intervalMs);
    // Requests of the path are accepted but never answered.
    void SetSilentRoute(const QByteArray& path);
    // Bytes the client took off the sockets (answers of every kind).
    qint64 BytesSent() const { return bytesSent_.load(); }

    int Requests() const { return requests_.load(); }
    QList<QByteArray> RequestLines() const { return lines_; }

    // A 256 x 256 PNG tile: a light grid.
    static QByteArray GridTilePng();
    // The most one connection can hold on the way when the client stops reading: the
    // system's largest send and receive buffers (they grow up to these on a fast loopback).
    static qint64 MostBytesInFlightPerConnection();

  private:
    enum class Kind { kFixed, kRedirect, kStream, kDrip, kSilent };
    struct Reply {
        int status = 200;
        QByteArray type;
        QByteArray body;  // the body; of a stream its head; of a redirect the location
        Kind kind = Kind::kFixed;
        qint64 total = 0;  // of a stream: its bytes in all, negative without end
        int dripMs = 0;
    };
    void OnConnection();
    void Answer(QTcpSocket* socket, const Reply& reply, bool isHead);
    void Stream(QTcpSocket* socket, const Reply& reply);

    QTcpServer server_;
    quint16 port_ = 0;
    int status_ = 200;
    QByteArray type_ = "text/plain";
    QByteArray body_;
    QMap<QByteArray, Reply> routes_;
    bool silent_ = false;
    int dripMs_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<qint64> bytesSent_{0};
    QList<QByteArray> lines_;
};

}  // namespace quorva::test
