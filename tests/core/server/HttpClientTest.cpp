#include "server/HttpClient.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

HttpRequest get(const QUrl &url, std::optional<double> timeout = std::nullopt)
{
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    return request;
}

// Polls until the fake server has seen `count` requests (they are logged before
// their handler runs).
bool waitForRequests(const FakeServer &server, int count)
{
    for (int i = 0; i < 500 && server.requests().size() < count; ++i)
        QThread::msleep(10);
    return server.requests().size() >= count;
}

} // namespace

class HttpClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsMethodHeadersAndBody()
    {
        FakeServer server;
        server.reply("PATCH", u"/v1/things/{id}"_qs, FakeServer::Reply::raw(201, "made", "text/plain"));
        HttpRequest request = get(server.url(u"/v1/things/a%2Fb?q=1%2B1"_qs));
        request.method = "PATCH";
        request.setHeader("X-One", "1");
        request.setHeader("x-one", "2"); // replaces, whatever the case
        request.body = R"({"a":1})";
        const auto result = HttpClient().perform(request);
        QVERIFY(result);
        QCOMPARE(result->status, 201);
        QCOMPARE(result->body, QByteArray("made"));
        QCOMPARE(result->header("content-type"), QByteArray("text/plain"));

        const FakeServer::Request seen = server.requests().value(0);
        QCOMPARE(seen.method, QByteArray("PATCH"));
        QCOMPARE(seen.path, u"/v1/things/a%2Fb"_qs);
        QCOMPARE(seen.params.value(u"id"_qs), u"a/b"_qs);
        QCOMPARE(seen.query(u"q"_qs), std::optional(u"1+1"_qs));
        QCOMPARE(seen.header("X-One"), QByteArray("2"));
        QCOMPARE(seen.body, QByteArray(R"({"a":1})"));
        QVERIFY(!seen.hasHeader("Expect"));
        QVERIFY(!seen.hasHeader("Authorization"));
    }

    void streamsFileBody()
    {
        FakeServer server;
        server.reply("PUT", u"/up"_qs, FakeServer::Reply::raw(200, ""));
        QTemporaryFile file;
        QVERIFY(file.open());
        const QByteArray bytes(200'000, 'x');
        file.write(bytes);
        file.flush();
        HttpRequest request = get(server.url(u"/up"_qs));
        request.method = "PUT";
        request.bodyFile = file.fileName();
        request.setHeader("Content-Type", "audio/aac");
        QVERIFY(HttpClient().perform(request));
        QCOMPARE(server.requests().value(0).body, bytes);
        QCOMPARE(server.requests().value(0).header("Content-Type"), QByteArray("audio/aac"));
    }

    // A redirect is followed, but the bearer token never goes to another host or port.
    void redirectDropsTokenForAnotherHost()
    {
        FakeServer first;
        FakeServer second;
        FakeServer::Reply moved = FakeServer::Reply::raw(302, "");
        moved.headers.append({"Location", second.url(u"/landed"_qs).toEncoded()});
        first.reply("GET", u"/start"_qs, moved);
        second.reply("GET", u"/landed"_qs, FakeServer::Reply::raw(200, "here"));
        HttpRequest request = get(first.url(u"/start"_qs));
        request.setHeader("Authorization", "Bearer secret");
        const auto result = HttpClient().perform(request);
        QVERIFY(result);
        QCOMPARE(result->body, QByteArray("here"));
        QCOMPARE(first.requests().value(0).header("Authorization"), QByteArray("Bearer secret"));
        QCOMPARE(second.requests().size(), 1);
        QVERIFY(!second.requests().value(0).hasHeader("Authorization"));
    }

    // A redirect that keeps the method sends the streamed file again from its start.
    void redirectResendsTheFileBody()
    {
        FakeServer server;
        FakeServer::Reply moved = FakeServer::Reply::raw(307, "");
        moved.headers.append({"Location", server.url(u"/landed"_qs).toEncoded()});
        server.reply("PUT", u"/start"_qs, moved);
        server.reply("PUT", u"/landed"_qs, FakeServer::Reply::raw(200, ""));
        QTemporaryFile file;
        QVERIFY(file.open());
        const QByteArray bytes(300'000, 'r');
        file.write(bytes);
        file.flush();
        HttpRequest request = get(server.url(u"/start"_qs));
        request.method = "PUT";
        request.bodyFile = file.fileName();
        const auto result = HttpClient().perform(request);
        QVERIFY2(result, qPrintable(result ? QString() : result.error().detail));
        QCOMPARE(result->status, 200);
        QCOMPARE(server.requests(u"PUT"_qs.toUtf8(), u"/landed"_qs).value(0).body, bytes);

        request.followRedirects = false;
        QCOMPARE(HttpClient().perform(request)->status, 307);
        QCOMPARE(server.requests().size(), 3);
    }

    // Calls on one client go out over the connection an earlier call left open, but
    // nothing of the earlier request goes with them: not its token (the storage may
    // share the API's host), headers, method, body or options.
    void reusedConnectionCarriesOnlyItsOwnRequest()
    {
        FakeServer server;
        FakeServer other;
        server.reply("POST", u"/v1/things"_qs, FakeServer::Reply::raw(201, "made"));
        server.reply("PUT", u"/storage/a"_qs, FakeServer::Reply::raw(200, ""));
        server.reply("HEAD", u"/page"_qs, FakeServer::Reply::raw(200, "page", "text/plain"));
        server.reply("GET", u"/page"_qs, FakeServer::Reply::raw(200, "page", "text/plain"));
        FakeServer::Reply moved = FakeServer::Reply::raw(302, "");
        moved.headers.append({"Location", other.url(u"/landed"_qs).toEncoded()});
        server.reply("GET", u"/away"_qs, moved);
        other.reply("GET", u"/landed"_qs, FakeServer::Reply::raw(200, "there"));
        other.reply("GET", u"/direct"_qs, FakeServer::Reply::raw(200, "direct"));
        QTemporaryFile file;
        QVERIFY(file.open());
        const QByteArray bytes(100'000, 'f');
        file.write(bytes);
        file.flush();
        HttpClient client;

        HttpRequest api = get(server.url(u"/v1/things"_qs));
        api.method = "POST";
        api.body = R"({"a":1})";
        api.setHeader("Authorization", "Bearer secret");
        api.setHeader("X-One", "1");
        QCOMPARE(client.perform(api)->status, 201);

        HttpRequest put = get(server.url(u"/storage/a"_qs));
        put.method = "PUT";
        put.bodyFile = file.fileName();
        put.followRedirects = false;
        QCOMPARE(client.perform(put)->status, 200);

        HttpRequest head = get(server.url(u"/page"_qs));
        head.method = "HEAD";
        QCOMPARE(client.perform(head)->body, QByteArray());
        QCOMPARE(client.perform(get(server.url(u"/page"_qs)))->body, QByteArray("page"));

        QList<FakeServer::Request> seen = server.requests();
        QCOMPARE(seen.size(), 4);
        for (const FakeServer::Request &request : seen)
            QCOMPARE(request.header("REMOTE_PORT"), seen[0].header("REMOTE_PORT")); // one connection
        QCOMPARE(seen[0].header("Authorization"), QByteArray("Bearer secret"));
        QCOMPARE(seen[1].method, QByteArray("PUT"));
        QCOMPARE(seen[1].body, bytes);
        QCOMPARE(seen[1].header("Content-Length"), QByteArray::number(bytes.size()));
        QCOMPARE(seen[3].method, QByteArray("GET"));
        for (const FakeServer::Request &request : seen.mid(1)) {
            QVERIFY(!request.hasHeader("Authorization"));
            QVERIFY(!request.hasHeader("X-One"));
            QVERIFY(!request.hasHeader("Transfer-Encoding"));
            QVERIFY(!request.hasHeader("Content-Type"));
        }
        QVERIFY(!seen[3].hasHeader("Content-Length"));
        QVERIFY(seen[3].body.isEmpty());

        // A token that a redirect kept from another host stays kept when that host's
        // connection is used again.
        HttpRequest away = get(server.url(u"/away"_qs));
        away.setHeader("Authorization", "Bearer secret");
        QCOMPARE(client.perform(away)->body, QByteArray("there"));
        QCOMPARE(client.perform(get(other.url(u"/direct"_qs)))->body, QByteArray("direct"));
        seen = other.requests();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].header("REMOTE_PORT"), seen[0].header("REMOTE_PORT"));
        QVERIFY(!seen[0].hasHeader("Authorization"));
        QVERIFY(!seen[1].hasHeader("Authorization"));

        // A failed call leaves the client working.
        FakeServer::Reply dropped = FakeServer::Reply::raw(200, "{\"whole\":true}");
        dropped.drop = true;
        other.reply("GET", u"/drop"_qs, dropped);
        QVERIFY(!client.perform(get(other.url(u"/drop"_qs), 2.0)));
        QCOMPARE(client.perform(get(other.url(u"/direct"_qs)))->body, QByteArray("direct"));
    }

    // Overlapping calls on one client each get their own answer.
    void overlappingCallsShareOneClient()
    {
        FakeServer server;
        server.on("POST", u"/echo/{n}"_qs, [](const FakeServer::Request &request) {
            return FakeServer::Reply::raw(200, request.params.value(u"n"_qs).toUtf8() + " " + request.body, "text/plain");
        });
        const HttpClient client;
        std::atomic<int> wrong{0};
        std::vector<std::thread> callers;
        for (int t = 0; t < 6; ++t) {
            callers.emplace_back([&, t] {
                for (int i = 0; i < 25; ++i) {
                    const QByteArray n = QByteArray::number(t * 100 + i);
                    HttpRequest request = get(server.url(u"/echo/"_qs + QString::fromLatin1(n)));
                    request.method = "POST";
                    request.body = "body " + n;
                    const auto result = client.perform(request);
                    if (!result || result->body != n + " body " + n)
                        ++wrong;
                }
            });
        }
        for (std::thread &caller : callers)
            caller.join();
        QCOMPARE(int(wrong), 0);
        QCOMPARE(server.requests().size(), 150);
    }

    void headersThatWouldSplitAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("CRLF in value") << QByteArray("X-A") << QByteArray("1\r\nX-Injected: 1");
        QTest::newRow("LF in value") << QByteArray("X-A") << QByteArray("1\nX-Injected: 1");
        QTest::newRow("NUL in value") << QByteArray("X-A") << QByteArray("1\0" "2", 3);
        QTest::newRow("space in name") << QByteArray("X A") << QByteArray("1");
        QTest::newRow("colon in name") << QByteArray("X-A:") << QByteArray("1");
        QTest::newRow("empty name") << QByteArray() << QByteArray("1");
    }

    void headersThatWouldSplitAreRefused()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        FakeServer server;
        server.reply("GET", u"/x"_qs, FakeServer::Reply::raw(200, ""));
        HttpRequest request = get(server.url(u"/x"_qs));
        request.headers.append({name, value});
        const auto result = HttpClient().perform(request);
        QVERIFY(!result);
        QVERIFY(!result.error().cancelled());
        QCOMPARE(server.requests().size(), 0);
    }

    void everyStatusIsAnAnswer()
    {
        FakeServer server;
        server.reply("GET", u"/bad"_qs, FakeServer::Reply::raw(502, "<html>Bad gateway</html>", "text/html"));
        const auto result = HttpClient().perform(get(server.url(u"/bad"_qs)));
        QVERIFY(result);
        QCOMPARE(result->status, 502);
    }

    void idleTimeoutFiresOnStalledAnswer_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<bool>("reused"); // over a connection an earlier call left open
        QTest::newRow("no answer at all") << 4000 << QList<QByteArray>{} << 0 << false;
        QTest::newRow("stalls mid-body") << 0 << QList<QByteArray>{"part one", "part two"} << 4000 << false;
        QTest::newRow("no answer, reused connection") << 4000 << QList<QByteArray>{} << 0 << true;
    }

    void idleTimeoutFiresOnStalledAnswer()
    {
        QFETCH(int, delayMs);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, intervalMs);
        QFETCH(bool, reused);
        FakeServer server;
        FakeServer::Reply reply = FakeServer::Reply::raw(200, "{}", "application/octet-stream");
        reply.delayMs = delayMs;
        reply.chunks = chunks;
        reply.chunkIntervalMs = intervalMs;
        server.reply("GET", u"/slow"_qs, reply);
        server.reply("GET", u"/fast"_qs, FakeServer::Reply::raw(200, "{}"));
        HttpClient client;
        if (reused)
            QVERIFY(client.perform(get(server.url(u"/fast"_qs), 30.0)));
        QElapsedTimer clock;
        clock.start();
        const auto result = client.perform(get(server.url(u"/slow"_qs), 1.0));
        QVERIFY(!result);
        QVERIFY(!result.error().cancelled());
        QVERIFY(clock.elapsed() < 3500);
        if (reused) {
            const QList<FakeServer::Request> seen = server.requests();
            QCOMPARE(seen.size(), 2);
            QCOMPARE(seen[1].header("REMOTE_PORT"), seen[0].header("REMOTE_PORT"));
        }
    }

    void slowButFlowingAnswerIsNotCut()
    {
        FakeServer server;
        FakeServer::Reply reply;
        reply.contentType = "application/octet-stream"; // not compressed, so not buffered
        for (int i = 0; i < 8; ++i)
            reply.chunks.append(QByteArray(8, char('a' + i)));
        reply.chunkIntervalMs = 350; // 2.8 s in all, well past the 1 s idle timeout
        server.reply("GET", u"/trickle"_qs, reply);
        const auto result = HttpClient().perform(get(server.url(u"/trickle"_qs), 1.0));
        QVERIFY2(result, qPrintable(result ? QString() : result.error().detail));
        QCOMPARE(result->body.size(), 64);
        QVERIFY(result->body.endsWith("hhhhhhhh"));
    }

    void clientTimeoutAppliesWithoutRequestTimeout()
    {
        FakeServer server;
        FakeServer::Reply reply = FakeServer::Reply::raw(200, "{}");
        reply.delayMs = 4000;
        server.reply("GET", u"/slow"_qs, reply);
        QVERIFY(!HttpClient(1.0).perform(get(server.url(u"/slow"_qs))));
    }

    void cancelStopsARunningCall()
    {
        FakeServer server;
        FakeServer::Reply reply = FakeServer::Reply::raw(200, "{}");
        reply.delayMs = 10'000;
        server.reply("GET", u"/slow"_qs, reply);
        const CancelToken cancel = CancelToken::create();
        std::optional<Result<HttpResponse, HttpFailure>> outcome;
        std::thread caller([&] { outcome.emplace(HttpClient().perform(get(server.url(u"/slow"_qs)), cancel)); });
        QVERIFY(waitForRequests(server, 1));
        cancel.cancel();
        caller.join();
        QVERIFY(!*outcome);
        QVERIFY(outcome->error().cancelled());
    }

    void cancelledBeforehandSendsNothing()
    {
        FakeServer server;
        const CancelToken cancel = CancelToken::create();
        cancel.cancel();
        const auto result = HttpClient().perform(get(server.url(u"/x"_qs)), cancel);
        QVERIFY(!result && result.error().cancelled());
        QCOMPARE(server.requests().size(), 0);
    }

    void transportFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dropped connection") << u"drop"_qs;
        QTest::newRow("closed port") << u"closed"_qs;
        QTest::newRow("file scheme refused") << u"file"_qs;
    }

    void transportFailures()
    {
        QFETCH(QString, kind);
        QUrl url;
        std::optional<FakeServer> server;
        server.emplace();
        if (kind == u"drop"_qs) {
            FakeServer::Reply reply = FakeServer::Reply::raw(200, "{\"whole\":true}");
            reply.drop = true;
            server->reply("GET", u"/drop"_qs, reply);
            url = server->url(u"/drop"_qs);
        } else if (kind == u"closed"_qs) {
            url = server->url(u"/gone"_qs);
            server.reset();
        } else {
            url = QUrl::fromLocalFile(QStringLiteral(__FILE__));
        }
        const auto result = HttpClient().perform(get(url, 2.0));
        QVERIFY(!result);
        QVERIFY(!result.error().cancelled());
    }
};

OSTREL_TEST(HttpClientTest)
#include "HttpClientTest.moc"
