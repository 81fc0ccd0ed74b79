/*
 * Checks an HTTP client against fake servers: what it sends, how redirects treat the token and a
 * file body, and what counts as an answer or a failure. perform() blocks and returns either a
 * response, even for an error status, or a failure that tells whether the call was cancelled.
 * Tests start their own server, usually register a reply, perform a request, and then compare the
 * result and the server's log. The timing tests set a 1 s limit against longer waits, and the
 * cancel test makes its call on a second thread.
 */
#include "server/HttpClient.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"

#include <QTemporaryFile>
#include <QTest>

#include <thread>

namespace {

// Leaves the method at the request's default, GET; tests that need another one set it afterwards.
// With no timeout given, the client's own applies.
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
    // Gives up after 500 pauses of 10 ms, about 5 s, so a request that never comes fails the test
    // and does not hang it.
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
        // The escapes must reach the server as written. %2F keeps a/b within one path segment, so
        // the route matches and id decodes to a/b; %2B decodes to a plus sign, which gives 1+1.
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
        // An Expect header would ask the server for a go-ahead before the body is sent, which can
        // cost a wait.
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
        // The request carries only the file's name, so the client reads the file on its own. Bytes
        // still in this object's write buffer would be missing from the upload.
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
        // Two servers running at once listen on different ports, which is enough to make the
        // second one another destination.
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
        // Shows that the token did go out at first, so its absence on the second server is due to
        // the redirect.
        QCOMPARE(first.requests().value(0).header("Authorization"), QByteArray("Bearer secret"));
        QCOMPARE(second.requests().size(), 1);
        QVERIFY(!second.requests().value(0).hasHeader("Authorization"));
    }

    // A redirect that keeps the method sends the streamed file again from its start.
    void redirectResendsTheFileBody()
    {
        FakeServer server;
        // Unlike 302, status 307 obliges the client to repeat the same method and body at the new
        // place.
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
        // The first attempt may already have read the file, so without going back to its start the
        // second body would be short or empty.
        QCOMPARE(server.requests(u"PUT"_qs.toUtf8(), u"/landed"_qs).value(0).body, bytes);

        request.followRedirects = false;
        QCOMPARE(HttpClient().perform(request)->status, 307);
        // The first call made two requests, /start and /landed. The second stopped at the 307 and
        // made one, which gives 3.
        QCOMPARE(server.requests().size(), 3);
    }

    void headersThatWouldSplitAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        // Written out as it is, this value would end its line and start a second header,
        // X-Injected.
        QTest::newRow("CRLF in value") << QByteArray("X-A") << QByteArray("1\r\nX-Injected: 1");
        QTest::newRow("LF in value") << QByteArray("X-A") << QByteArray("1\nX-Injected: 1");
        // The length 3 is given because the constructor would otherwise stop at the NUL. The
        // literal is split so that the 2 is not read as part of the octal escape.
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
        // Appended to the list directly and not through setHeader(), so the refusal is checked for
        // perform() itself.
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
        // An error status is still a successful call, so callers have to look at status
        // themselves.
        QVERIFY(result);
        QCOMPARE(result->status, 502);
    }

    void idleTimeoutFiresOnStalledAnswer_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("intervalMs");
        // The two rows stall at different points: this one for 4 s before anything is sent, the
        // next one for 4 s after its first chunk. Both must run into the 1 s limit.
        QTest::newRow("no answer at all") << 4000 << QList<QByteArray>{} << 0;
        QTest::newRow("stalls mid-body") << 0 << QList<QByteArray>{"part one", "part two"} << 4000;
    }

    void idleTimeoutFiresOnStalledAnswer()
    {
        QFETCH(int, delayMs);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, intervalMs);
        FakeServer server;
        FakeServer::Reply reply = FakeServer::Reply::raw(200, "{}", "application/octet-stream");
        reply.delayMs = delayMs;
        reply.chunks = chunks;
        reply.chunkIntervalMs = intervalMs;
        server.reply("GET", u"/slow"_qs, reply);
        const auto result = HttpClient().perform(get(server.url(u"/slow"_qs), 1.0));
        QVERIFY(!result);
        QVERIFY(!result.error().cancelled());
    }

    void slowButFlowingAnswerIsNotCut()
    {
        FakeServer server;
        FakeServer::Reply reply;
        reply.contentType = "application/octet-stream"; // not compressed, so not buffered
        // Eight chunks of eight bytes, from "aaaaaaaa" to "hhhhhhhh", make the 64 bytes checked
        // below. The last chunk proves that the end of the body arrived.
        for (int i = 0; i < 8; ++i)
            reply.chunks.append(QByteArray(8, char('a' + i)));
        reply.chunkIntervalMs = 350; // 2.8 s in all, well past the 1 s idle timeout
        server.reply("GET", u"/trickle"_qs, reply);
        // The timeout measures silence and not total time: each gap of 0.35 s stays below 1 s, so
        // the call runs to its end.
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
        // The request has no timeout of its own, so the 1 s given to the client has to end the 4 s
        // wait.
        QVERIFY(!HttpClient(1.0).perform(get(server.url(u"/slow"_qs))));
    }

    void cancelStopsARunningCall()
    {
        FakeServer server;
        FakeServer::Reply reply = FakeServer::Reply::raw(200, "{}");
        reply.delayMs = 10'000;
        server.reply("GET", u"/slow"_qs, reply);
        const CancelToken cancel = CancelToken::create();
        // Empty until the thread stores the result; it is read only after join(), so it needs no
        // lock.
        std::optional<Result<HttpResponse, HttpFailure>> outcome;
        std::thread caller([&] { outcome.emplace(HttpClient().perform(get(server.url(u"/slow"_qs)), cancel)); });
        // The request must have reached the server before the cancel, or this would test the same
        // case as cancelledBeforehandSendsNothing().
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
        // No reply is registered for /x, since a token that is already cancelled must stop the
        // call before it reaches the server.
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
        // Held in an optional so that the "closed" row can stop the server in the middle of the
        // test.
        std::optional<FakeServer> server;
        server.emplace();
        if (kind == u"drop"_qs) {
            FakeServer::Reply reply = FakeServer::Reply::raw(200, "{\"whole\":true}");
            reply.drop = true;
            server->reply("GET", u"/drop"_qs, reply);
            url = server->url(u"/drop"_qs);
        } else if (kind == u"closed"_qs) {
            // The URL is taken before the server stops, so it points to a port where nothing
            // listens any more.
            url = server->url(u"/gone"_qs);
            server.reset();
        } else {
            // A file URL must fail like the network errors do and not return the file's contents
            // as a body.
            url = QUrl::fromLocalFile(QStringLiteral(__FILE__));
        }
        const auto result = HttpClient().perform(get(url, 2.0));
        QVERIFY(!result);
        // Failures of the transport must stay distinct from a cancel, which callers can tell apart
        // only through cancelled().
        QVERIFY(!result.error().cancelled());
    }
};

OSTREL_TEST(HttpClientTest)
#include "HttpClientTest.moc"
