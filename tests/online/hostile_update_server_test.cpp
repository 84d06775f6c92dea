// The update check against an update server that does not behave: version files of 100 MB,
// binary or with NUL bytes, 10,000 lines, an answer that never ends, a Location loop. The
// fetch reads no more than its rules take, the notice shows the server's text as text, and
// closing the viewer during any of them ends the check at once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "appcore/app_messages.h"
#include "appcore/viewer_version.h"
#include "loopback_http_server.h"
#include "message_recorder.h"
#include "online/core/fetch_rules.h"
#include "online/core/update_rules.h"
#include "online/core/version_text.h"
#include "online/inet_connection_async.h"
#include "online/update_check.h"
#include "online/update_dialog.h"

namespace quorva {
namespace {

using test::LoopbackHttpServer;

constexpr qint64 kMiB = 1024 * 1024;
const QByteArray kPath = "/0_recorder/viewer/RaveVorira02/RaveVorira02_version.txt";

// Lets the server (on this thread) answer until the condition holds; false after ms.
bool Serve(const std::function<bool()>& condition, int ms = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(2);
    }
    return true;
}

// The ways a hostile server answers the viewer's version file.
struct Hostile {
    const char* what;
    std::function<void(LoopbackHttpServer&)> serve;
};

QByteArray Lines(int count) {
    QByteArray text = "VER:2.0\r\n";
    for (int i = 0; i < count; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    return text;
}

const Hostile kHostile[] = {
    {"a version file of 100 MB",
     [](LoopbackHttpServer& s) {
         s.SetStreamRoute(kPath, "text/plain", "VER:2.0\r\n", 100 * kMiB);
     }},
    {"an answer that never ends",
     [](LoopbackHttpServer& s) { s.SetStreamRoute(kPath, "text/plain", "VER:2.0\r\n", -1); }},
    {"a byte a second", [](LoopbackHttpServer& s) { s.SetDripRoute(kPath, "text/plain", 1000); }},
    {"no answer at all", [](LoopbackHttpServer& s) { s.SetSilentRoute(kPath); }},
    {"10,000 lines", [](LoopbackHttpServer& s) { s.SetRoute(kPath, 200, Lines(10000)); }},
    {"binary",
     [](LoopbackHttpServer& s) {
         QByteArray bytes = "VER:";
         for (int i = 0; i < 4096; ++i)
             bytes += static_cast<char>((i * 167 + 13) & 0xFF);
         s.SetRoute(kPath, 200, bytes, "application/octet-stream");
     }},
    {"NUL bytes",
     [](LoopbackHttpServer& s) {
         s.SetRoute(kPath, 200, QByteArray("VER:2.0\0<b>bold</b>\r\n", 21));
     }},
    {"a Location loop", [](LoopbackHttpServer& s) { s.SetRedirectRoute(kPath, kPath); }},
    {"a Location loop over two addresses",
     [](LoopbackHttpServer& s) {
         s.SetRedirectRoute(kPath, "/elsewhere.txt");
         s.SetRedirectRoute("/elsewhere.txt", kPath, 307);
     }},
};

// The fetch of one version file on a thread of its own, the server answering meanwhile.
struct Fetched {
    bool ok = false;
    bool ended = false;
    std::string text;
};
Fetched FetchOnce(LoopbackHttpServer& server, int timeoutMs) {
    Fetched result;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result.ok = CInetConnectionAsync::FetchText(
            result.text, (server.BaseUrl() + kPath).toStdString(), "VER:", timeoutMs);
        done = true;
    });
    result.ended = Serve([&] { return done.load(); }, timeoutMs + 10000);
    if (!result.ended) server.Stop();  // lets the fetch end after all
    worker.join();
    return result;
}

TEST(HostileUpdateServer, TheFetchTakesNoMoreThanItsRules) {
    for (const Hostile& h : kHostile) {
        LoopbackHttpServer server;
        ASSERT_TRUE(server.Start());
        h.serve(server);
        const Fetched f = FetchOnce(server, 3000);
        EXPECT_TRUE(f.ended) << h.what << ": the fetch outlived its deadline";
        // Of a long answer the first 64 KiB are read, and the rest is not fetched: what the
        // server gets rid of is what the sockets hold on the way (up to the system's buffers,
        // which on a fast loopback grow to several MiB).
        EXPECT_LT(server.BytesSent(), LoopbackHttpServer::MostBytesInFlightPerConnection() + kMiB)
            << h.what;
        // A redirect is followed five times, not without end (the client may send a request
        // again on a fresh connection).
        EXPECT_LE(server.Requests(), 12) << h.what;
        if (f.ok) {
            EXPECT_LE(f.text.size(), kFetchTextLimit) << h.what;
            const std::string version = FetchedVersion(f.text);
            EXPECT_EQ(version, ReadableText(version)) << h.what;
        }
    }
}

// The notice the check leaves: the server's version as readable text, never markup, its own
// link only.
TEST(HostileUpdateServer, TheNoticeShowsTheServersTextAsText) {
    struct Case {
        QByteArray body;
        std::string shown;  // the offered version as the notice shows it
    } cases[] = {
        {QByteArray("VER:2.0\0<b>bold</b>\r\n", 21), "2.0\xEF\xBF\xBD<b>bold</b>"},
        {"VER:\xFF\xFE\x1B[2J<img src=x>\r\nmore",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD[2J<img src=x>"},
        {Lines(10000), "2.0"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        ASSERT_TRUE(server.Start());
        server.SetRoute(kPath, 200, c.body);
        UpdateCheck check;
        test::MessageRecorder window;
        ASSERT_TRUE(check.Start(UpdateInputs{}, server.BaseUrl().toStdString(), &window));
        ASSERT_TRUE(Serve([&] { return check.Finished(); }));
        ASSERT_EQ(window.Count(WM_APP_UPDATE_AVAILABLE), 1) << c.shown;
        const std::string notice = check.NoticeText();
        EXPECT_EQ(notice,
                  BuildUpdateNotice({{UpdateItemKind::kViewer, ViewerForm(kViewerVersion), c.shown,
                                      server.BaseUrl().toStdString() +
                                          "/0_recorder/viewer/Ravevorira02/viewer.html"}}));
        CUpdateDialog dialog;
        dialog.SetNoticeText(notice);
        QTextDocument document;
        document.setHtml(dialog.LinkControl()->text());
        const QString plain = document.toPlainText();
        EXPECT_TRUE(plain.contains(QString::fromStdString(c.shown))) << plain.toStdString();
        for (const QChar ch : plain)
            EXPECT_TRUE(ch == QLatin1Char('\n') || ch.category() != QChar::Other_Control)
                << "a control character in the notice: " << int{ch.unicode()};
        // The page of the server's own address is the notice's only link.
        QStringList links;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    links.append(it.fragment().charFormat().anchorHref());
        links.removeDuplicates();
        EXPECT_EQ(links,
                  QStringList{QString::fromUtf8(server.BaseUrl()) +
                              QStringLiteral("/0_recorder/viewer/Ravevorira02/viewer.html")});
    }
}

// Closing the viewer while the check waits on any of them ends it at once, rather than at
// the fetch's deadline (10 s each).
TEST(HostileUpdateServer, ClosingDuringAnyOfThemEndsAtOnce) {
    for (const Hostile& h : kHostile) {
        LoopbackHttpServer server;
        ASSERT_TRUE(server.Start());
        h.serve(server);
        auto check = std::make_unique<UpdateCheck>();
        test::MessageRecorder window;
        ASSERT_TRUE(check->Start(UpdateInputs{}, server.BaseUrl().toStdString(), &window));
        ASSERT_TRUE(Serve([&] { return server.Requests() >= 1; })) << h.what;
        Serve([] { return false; }, 100);  // the answer under way
        auto stopped = std::async(std::launch::async, [&] { check->Stop(); });
        const bool ended = Serve(
            [&] {
                return stopped.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
            },
            3000);
        if (!ended) server.Stop();
        stopped.wait();
        EXPECT_TRUE(ended) << h.what << ": closing waited for the server";
        EXPECT_TRUE(check->Finished()) << h.what;
    }
}

}  // namespace
}  // namespace quorva
