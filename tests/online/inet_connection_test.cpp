// The connection checker and the text fetch against a small HTTP server on the loopback
// address.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "loopback_http_server.h"
#include "online/inet_connection_async.h"

namespace quorva {
namespace {

using test::LoopbackHttpServer;

// Lets the server (on this thread) answer while waiting for a condition, up to 10 s.
template <typename F>
bool WaitFor(F condition, int ms = 10000) {
    // Polls the condition, and between checks hands control to the event loop for up to 20 ms, so
    // the loopback server can answer. The condition is checked before the clock, so one that
    // already holds returns true at once; false only once more than ms have passed.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
    return true;
}

// Lets events run for a while.
void Spin(int ms) {
    // Unlike WaitFor it has no condition to stop on. It just lets timers and probes run for ms, so
    // a test can then check that nothing happened.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A template with {z}/{x}/{y} placeholders on the server's own base URL. The probe fills in tile
// zero, so requests arrive as /tiles/0/0/0.png.
std::string TileTemplate(const LoopbackHttpServer& server) {
    return (server.BaseUrl() + "/tiles/{z}/{x}/{y}.png").toStdString();
}

TEST(InetConnection, NothingLeavesTheMachineWhileTheMapIsOff) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    CInetConnectionAsync checker({TileTemplate(server), {}});
    // Two probe rounds plus 300 ms give a request every chance to leave. The server must still see
    // none, because a switched-off map never goes on the network.
    ASSERT_TRUE(WaitFor([&] { return checker.ProbeCount() >= 2; }));
    Spin(300);
    EXPECT_FALSE(checker.MapSwitch());
    EXPECT_FALSE(checker.Online());
    EXPECT_EQ(server.Requests(), 0);
}

TEST(InetConnection, ProbeFollowsTheTileServer) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    server.SetReply(200, "image/png", "png");
    CInetConnectionAsync checker(
        {"http://127.0.0.1:" + std::to_string(server.Port()) + "/tiles/0/0/0.png", {}});
    checker.SetMapSwitch(true);
    ASSERT_TRUE(WaitFor([&] { return checker.Online(); }));
    ASSERT_FALSE(server.RequestLines().isEmpty());
    // The probe sends HEAD, not GET, so it only asks whether the tile is there.
    EXPECT_EQ(server.RequestLines().first(), "HEAD /tiles/0/0/0.png HTTP/1.1");

    // Restarting on the same port keeps the checker's fixed URL valid, so it can go back online.
    const quint16 port = server.Port();
    server.Stop();
    EXPECT_TRUE(WaitFor([&] { return !checker.Online(); }));
    ASSERT_TRUE(server.Start(port));
    EXPECT_TRUE(WaitFor([&] { return checker.Online(); }));

    // Switching off is offline at once, and the requests stop.
    checker.SetMapSwitch(false);
    EXPECT_FALSE(checker.Online());
    // The first 200 ms let a request already under way finish. Only after that is the count taken
    // and held steady for 1.5 s.
    Spin(200);
    const int seen = server.Requests();
    Spin(1500);
    EXPECT_EQ(server.Requests(), seen);
}

TEST(InetConnection, AServerRefusingTheTileIsNotTheMapService) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    server.SetReply(404, "text/plain", "no");
    CInetConnectionAsync checker({TileTemplate(server), {}});
    checker.SetMapSwitch(true);
    // Waiting for two requests makes sure at least one 404 answer has been handled before offline
    // is checked.
    ASSERT_TRUE(WaitFor([&] { return server.Requests() >= 2; }));
    EXPECT_FALSE(checker.Online());
}

TEST(InetConnection, LocalMapFileCountsAsReachable) {
    bool fileThere = true;
    std::atomic<int> asked{0};
    CInetConnectionAsync checker({"", [&] {
                                      ++asked;
                                      return fileThere;
                                  }});
    // Spinning for 1.2 s with the map off shows the file callback is never consulted. The asked
    // counter must stay at zero.
    Spin(1200);
    EXPECT_EQ(asked.load(), 0);  // not asked while the map is off
    checker.SetMapSwitch(true);
    EXPECT_TRUE(WaitFor([&] { return checker.Online(); }));
    // The callback is asked again on later probes, so taking the file away turns the checker
    // offline.
    fileThere = false;
    EXPECT_TRUE(WaitFor([&] { return !checker.Online(); }));
}

TEST(InetConnection, StopEndsAProbeThatGetsNoAnswer) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    // A silent server accepts the request and never answers. Only Stop can end this probe.
    server.SetSilent(true);
    auto checker =
        std::make_unique<CInetConnectionAsync>(MapServiceProbe{TileTemplate(server), {}});
    checker->SetMapSwitch(true);
    ASSERT_TRUE(WaitFor([&] { return server.Requests() >= 1; }));
    checker->Stop();  // cancels the request under way and joins the thread
    EXPECT_FALSE(checker->Online());
    checker.reset();  // a second stop does nothing
}

TEST(FetchText, VersionFileWithMarker) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    const std::string url = (server.BaseUrl() + "/version.txt").toStdString();
    std::string out = "unchanged";

    server.SetReply(200, "text/plain", "VER:1.2.3");
    EXPECT_TRUE(CInetConnectionAsync::FetchText(out, url, "VER:"));
    EXPECT_EQ(out, "1.2.3");
    EXPECT_EQ(server.RequestLines().last(), "GET /version.txt HTTP/1.1");

    server.SetReply(200, "text/plain", "VER:1.2.3\n");
    EXPECT_TRUE(CInetConnectionAsync::FetchText(out, url, "VER:"));
    EXPECT_EQ(out, "1.2.3\n");

    // A failed fetch leaves out as it was, both for a missing marker and for a non-200 status.
    out = "unchanged";
    server.SetReply(200, "text/plain", "1.2.3");
    EXPECT_FALSE(CInetConnectionAsync::FetchText(out, url, "VER:"));
    server.SetReply(404, "text/plain", "VER:1.2.3");
    EXPECT_FALSE(CInetConnectionAsync::FetchText(out, url, "VER:"));
    EXPECT_EQ(out, "unchanged");

    server.SetReply(200, "text/plain", QByteArray(200000, 'v'));  // read only as far as needed
    EXPECT_TRUE(CInetConnectionAsync::FetchText(out, url, ""));
    // With an empty marker the text is the first 259 bytes of the 200,000-byte body, the fetch's
    // text limit.
    EXPECT_EQ(out, std::string(259, 'v'));
}

// Only the server's own answer (200 OK) is the file, however much of an error page arrives;
// and the whole fetch has a deadline, also when bytes keep trickling in.
TEST(FetchText, OnlyAWholeOkAnswerInTimeCounts) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    const std::string url = (server.BaseUrl() + "/version.txt").toStdString();
    // The body is 9 marker-and-version bytes plus 200,000 spaces. That is far beyond what the
    // fetch reads.
    const QByteArray page = "VER:9.9.9" + QByteArray(200000, ' ');  // past the 64 KiB limit
    struct Case {
        int status;
        QByteArray body;
        bool ok;
    } cases[] = {
        {200, page, true},         {404, page, false}, {500, page, false},
        {403, "VER:9.9.9", false}, {204, "", false},
    };
    for (const Case& c : cases) {
        server.SetReply(c.status, "text/plain", c.body);
        std::string out = "unchanged";
        std::atomic<bool> done{false};
        bool ok = false;
        // The fetch runs on a worker thread, so WaitFor can bound how long the test waits for it.
        std::thread worker([&] {
            ok = CInetConnectionAsync::FetchText(out, url, "VER:");
            done = true;
        });
        EXPECT_TRUE(WaitFor([&] { return done.load(); }));
        worker.join();
        EXPECT_EQ(ok, c.ok) << c.status;
        // The text is "9.9.9" (5 characters) plus 254 spaces, which is 259, the same limit as
        // above.
        EXPECT_EQ(out, c.ok ? "9.9.9" + std::string(254, ' ') : "unchanged")
            << c.status;  // 259 characters
    }

    // Dripping all 1000 bytes takes 50 s, against a 1000 ms deadline for the fetch. The fetch has
    // to give up on its own long before the 10 s wait ends.
    server.SetDrip(50);  // 1000 bytes, one every 50 ms: the transfer time-out never fires
    std::atomic<bool> done{false};
    // ok starts as true, so the later EXPECT_FALSE shows the fetch really returned false rather
    // than never setting ok.
    bool ok = true;
    std::thread worker([&] {
        std::string out;
        ok = CInetConnectionAsync::FetchText(out, url, "VER:", 1000);
        done = true;
    });
    const bool ended = WaitFor([&] { return done.load(); }, 10000);
    // Without the stop, a fetch that ignores its deadline would keep join blocked for the whole
    // drip.
    if (!ended) server.Stop();  // lets the fetch end after all
    worker.join();
    EXPECT_TRUE(ended) << "the fetch outlived its deadline";
    EXPECT_FALSE(ok);
}

TEST(FetchText, FailsQuietlyWithoutAServer) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    const std::string url = (server.BaseUrl() + "/version.txt").toStdString();
    // Once the server is stopped nothing listens on the port, so the connection fails. A string
    // that is not a URL must fail the same way.
    server.Stop();
    std::string out;
    EXPECT_FALSE(CInetConnectionAsync::FetchText(out, url, "VER:"));
    EXPECT_FALSE(CInetConnectionAsync::FetchText(out, "not a url", ""));
}

// The update check runs the fetch on a thread of its own.
TEST(FetchText, WorksOnAThreadOfItsOwn) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    server.SetReply(200, "text/plain", "VER:4.5.6");
    const std::string url = (server.BaseUrl() + "/v.txt").toStdString();
    std::string out;
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread worker([&] {
        ok = CInetConnectionAsync::FetchText(out, url, "VER:");
        done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "4.5.6");
}

// Requests go through the proxy named in the environment.
TEST(FetchText, UsesTheProxyOfTheEnvironment) {
    LoopbackHttpServer proxy;
    ASSERT_TRUE(proxy.Start());
    proxy.SetReply(200, "text/plain", "VER:7.0");
    const QByteArray old = qgetenv("http_proxy");
    const QByteArray oldNo = qgetenv("no_proxy");
    // no_proxy is cleared so nothing exempts the .invalid host from the proxy. The old values are
    // put back before any expectation can end the test.
    qputenv("http_proxy", proxy.BaseUrl());
    qunsetenv("no_proxy");
    std::string out;
    const bool ok =
        CInetConnectionAsync::FetchText(out, "http://updates.example.invalid/v.txt", "VER:");
    if (old.isEmpty())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", old);
    // no_proxy is restored only if it was set before; otherwise it stays unset.
    if (!oldNo.isEmpty()) qputenv("no_proxy", oldNo);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "7.0");
    ASSERT_FALSE(proxy.RequestLines().isEmpty());
    // The proxy gets the request in absolute form, with the full URL in the request line.
    EXPECT_EQ(proxy.RequestLines().last(), "GET http://updates.example.invalid/v.txt HTTP/1.1");
}

}  // namespace
}  // namespace quorva
