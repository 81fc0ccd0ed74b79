/*
 * Exercises the upload of one recording chunk through NotesAPI::putChunk against a local fake
 * server. Before each test, init() starts a new server and writes a chunk file of known bytes; the
 * test then registers replies, builds an UploadTarget with target(), sends through api(), and
 * compares both the returned result and the requests the server recorded. Counting those requests
 * is how the tests prove that nothing was sent, or that a redirect wasn't followed. Expected
 * messages are in English, so init() selects that language and cleanup() puts Korean back.
 */
#include "server/NotesAPI.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

using Reply = FakeServer::Reply;
using Headers = QMap<QString, QString>;

// Lets a header map be a column in the test tables. The alias matters here: the comma in
// QMap<QString, QString> would be taken as a separator between macro arguments.
Q_DECLARE_METATYPE(Headers)

class ChunkPutTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    // Owns the chunk on disk; file is only a path inside it, and resetting the directory removes
    // both.
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    // What init() wrote to the file, kept to compare with the body the server received.
    QByteArray bytes;

    // Captures the address by value, so the returned object doesn't refer to a local that is gone.
    // The token it supplies is for the notes server; uploads must not carry it, which
    // sendsTheFileAsTheTargetSays checks.
    NotesAPI api() const
    {
        const QString base = server->baseURL();
        return NotesAPI([base] { return base; }, [] { return u"user-token"_qs; });
    }

    UploadTarget target(const QString &path, const std::optional<QString> &method = std::nullopt,
                        const std::optional<Headers> &headers = std::nullopt) const
    {
        UploadTarget t;
        t.url = path.startsWith(u'/') ? server->baseURL() + path : path;
        t.method = method;
        t.headers = headers;
        return t;
    }

private Q_SLOTS:
    void init()
    {
        Lang::setCurrent(UILang::en);
        // A new server for each test starts with no recorded requests, which the exact counts in
        // the tests depend on.
        server = std::make_unique<FakeServer>();
        dir = std::make_unique<QTemporaryDir>();
        file = dir->filePath(u"00003.aac"_qs);
        // Bytes of every value, NUL and CR/LF included, well past one read buffer.
        bytes.resize(300'000);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        // Fills whole 32-bit words: 300000 / 4 = 75000. A size that isn't a multiple of four would
        // leave the last bytes unset.
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        // Closed, and so flushed, when init() returns, before a test reads the chunk.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    void cleanup()
    {
        // The language setting outlives the test object's members, so it has to be put back by
        // hand for tests that run afterwards.
        server.reset();
        dir.reset();
        Lang::setCurrent(UILang::ko);
    }

    // An invalid QVariant stands for a target that names no method, which must be sent as PUT. The
    // statuses 200, 201 and 204 all count as success.
    void sendsTheFileAsTheTargetSays_data()
    {
        QTest::addColumn<QVariant>("method");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QByteArray>("sentMethod");
        QTest::addColumn<int>("status");

        QTest::newRow("no method is PUT, 200") << QVariant() << Headers{} << QByteArray("PUT") << 200;
        QTest::newRow("POST, 204") << QVariant(u"POST"_qs) << Headers{{u"Content-Type"_qs, u"audio/aac"_qs}}
                                   << QByteArray("POST") << 204;
        QTest::newRow("signed headers as given")
            << QVariant(u"PUT"_qs)
            << Headers{{u"Content-Type"_qs, u"audio/aac"_qs},
                       {u"x-amz-meta-seq"_qs, u"3 of 18; ok=1"_qs}}
            << QByteArray("PUT") << 201;
        // The transport owns the framing: a server's length or encoding never replaces it.
        QTest::newRow("framing headers are the transport's")
            << QVariant() << Headers{{u"Content-Length"_qs, u"5"_qs}, {u"Transfer-Encoding"_qs, u"chunked"_qs}}
            << QByteArray("PUT") << 200;
    }

    void sendsTheFileAsTheTargetSays()
    {
        QFETCH(QVariant, method);
        QFETCH(Headers, headers);
        QFETCH(QByteArray, sentMethod);
        QFETCH(int, status);
        server->reply(sentMethod, u"/bucket/{key}"_qs, Reply::raw(status, "<ok/>", "text/xml"));
        // The address holds escapes that change meaning if decoded: %2F would become a path
        // separator, and %2B a plus sign, which many query parsers read as a space.
        const auto result = api().putChunk(
            target(u"/bucket/rec%201%2Fa?X-Sig=a%2Bb%3D&X-Expires=60"_qs,
                   method.isValid() ? std::optional(method.toString()) : std::nullopt, headers),
            file);
        // The error is read only on failure, since a successful result has none.
        QVERIFY2(result, qPrintable(result ? QString() : result.error().message()));

        const QList<FakeServer::Request> seen = server->requests();
        QCOMPARE(seen.size(), 1);
        const FakeServer::Request &request = seen.first();
        QCOMPARE(request.method, sentMethod);
        // The address is used exactly as issued: a signature breaks on any re-encoding.
        QCOMPARE(request.target, u"/bucket/rec%201%2Fa?X-Sig=a%2Bb%3D&X-Expires=60"_qs);
        QCOMPARE(request.body, bytes);
        // For the framing row this is 300000, not the 5 the target asked for.
        QCOMPARE(request.header("Content-Length"), QByteArray::number(bytes.size()));
        QVERIFY(!request.hasHeader("Transfer-Encoding"));
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("Expect"));
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
            // These two were checked above and are replaced on purpose, so they can't be expected
            // to arrive as given.
            if (it.key() == u"Content-Length"_qs || it.key() == u"Transfer-Encoding"_qs)
                continue;
            QVERIFY2(request.hasHeader(it.key().toUtf8()), qPrintable(it.key()));
            QCOMPARE(request.header(it.key().toUtf8()), it.value().toUtf8());
        }
        // No type is guessed from the .aac name: a header the signature doesn't cover could make
        // storage refuse the upload.
        if (!headers.contains(u"Content-Type"_qs))
            QVERIFY(!request.hasHeader("Content-Type"));
    }

    // Three codes separate the causes: bad_upload_url for an address that isn't an absolute web
    // address, insecure_upload_url for plain http to another host, and bad_upload_target for a
    // method or header that could break up the request.
    void refusesTargetsBeforeSending_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QVariant>("method");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        const QString badUrl = u"The upload address is invalid."_qs;
        const QString badTarget = u"The server's upload instructions were invalid, so nothing was sent."_qs;
        QTest::newRow("not a url") << u"not a url"_qs << QVariant() << Headers{} << u"bad_upload_url"_qs << badUrl;
        QTest::newRow("relative") << u"bucket/key"_qs << QVariant() << Headers{} << u"bad_upload_url"_qs << badUrl;
        QTest::newRow("file scheme") << u"file:///etc/passwd"_qs << QVariant() << Headers{} << u"bad_upload_url"_qs
                                     << badUrl;
        QTest::newRow("file scheme with host") << u"file://localhost/etc/passwd"_qs << QVariant() << Headers{}
                                               << u"bad_upload_url"_qs << badUrl;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/x"_qs << QVariant() << Headers{} << u"bad_upload_url"_qs << badUrl;
        const QString insecure =
            u"The upload address doesn't use a secure connection (https), so the recording wasn't sent."_qs;
        QTest::newRow("plain http to another host") << u"http://storage.example.com/bucket/k"_qs << QVariant()
                                                    << Headers{} << u"insecure_upload_url"_qs << insecure;
        // The scheme is recognised whatever its case, since "HTTP" gives the insecure code and not
        // the invalid one. A private network address is no exception to the https rule.
        QTest::newRow("plain http to a private address") << u"HTTP://10.0.0.5/bucket/k"_qs << QVariant() << Headers{}
                                                         << u"insecure_upload_url"_qs << insecure;
        QTest::newRow("CRLF in a value") << u"/bucket/k"_qs << QVariant()
                                         << Headers{{u"X-A"_qs, u"1\r\nAuthorization: Bearer x"_qs}}
                                         << u"bad_upload_target"_qs << badTarget;
        QTest::newRow("LF in a value") << u"/bucket/k"_qs << QVariant() << Headers{{u"X-A"_qs, u"1\nX-B: 2"_qs}}
                                       << u"bad_upload_target"_qs << badTarget;
        // The _qs literal carries its length, so the NUL and the "b" after it are really part of
        // the value.
        QTest::newRow("NUL in a value") << u"/bucket/k"_qs << QVariant() << Headers{{u"X-A"_qs, u"a\0b"_qs}}
                                        << u"bad_upload_target"_qs << badTarget;
        QTest::newRow("CR in a name") << u"/bucket/k"_qs << QVariant() << Headers{{u"X-A\rX-B"_qs, u"1"_qs}}
                                      << u"bad_upload_target"_qs << badTarget;
        QTest::newRow("colon in a name") << u"/bucket/k"_qs << QVariant() << Headers{{u"X-A: 1\r\nX"_qs, u"1"_qs}}
                                         << u"bad_upload_target"_qs << badTarget;
        QTest::newRow("empty name") << u"/bucket/k"_qs << QVariant() << Headers{{u""_qs, u"1"_qs}}
                                    << u"bad_upload_target"_qs << badTarget;
        QTest::newRow("method with a request line") << u"/bucket/k"_qs << QVariant(u"PUT /other HTTP/1.1\r\n"_qs)
                                                    << Headers{} << u"bad_upload_target"_qs << badTarget;
    }

    void refusesTargetsBeforeSending()
    {
        QFETCH(QString, url);
        QFETCH(QVariant, method);
        QFETCH(Headers, headers);
        QFETCH(QString, code);
        QFETCH(QString, message);
        // Registered so that a request sent by mistake to the bucket would succeed and be noticed,
        // instead of failing for another reason.
        server->reply("PUT", u"/bucket/{key}"_qs, Reply::raw(200, ""));
        const auto result = api().putChunk(
            target(url, method.isValid() ? std::optional(method.toString()) : std::nullopt, headers), file);
        QVERIFY(!result);
        // Status 0 means no server answered, as the refusal happens before any request.
        QCOMPARE(result.error(), APIError(0, code, message));
        QCOMPARE(server->requests().size(), 0);
    }

    // 304 is included because it is neither a 4xx nor a 5xx answer, yet still means the chunk
    // wasn't stored.
    void storageAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("403") << 403 << u"Couldn't upload a chunk to storage (403)."_qs;
        QTest::newRow("500") << 500 << u"Couldn't upload a chunk to storage (500)."_qs;
        QTest::newRow("304") << 304 << u"Couldn't upload a chunk to storage (304)."_qs;
    }

    void storageAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        server->reply("PUT", u"/bucket/{key}"_qs, Reply::raw(status, "<Error/>", "text/xml"));
        const auto result = api().putChunk(target(u"/bucket/k"_qs), file);
        QVERIFY(!result);
        QCOMPARE(result.error(), APIError(status, u"upload_failed"_qs, message));

        // The text follows the language in force when the call fails, so the same status is sent
        // again to get the Korean message. The next init() returns to English.
        Lang::setCurrent(UILang::ko);
        QCOMPARE(api().putChunk(target(u"/bucket/k"_qs), file).error().message(),
                 u"조각을 저장소에 올리지 못했습니다(%1)."_qs.arg(status));
    }

    // A 307 asks the client to repeat the same method and body elsewhere. The second address would
    // answer 200, so following it would show up as a success and a second request.
    void redirectIsNotFollowed()
    {
        Reply moved = Reply::raw(307, "");
        moved.headers.append({"Location", server->url(u"/elsewhere/k"_qs).toEncoded()});
        server->reply("PUT", u"/bucket/{key}"_qs, moved);
        server->reply("PUT", u"/elsewhere/{key}"_qs, Reply::raw(200, ""));
        const auto result = api().putChunk(target(u"/bucket/k"_qs), file);
        QVERIFY(!result);
        QCOMPARE(result.error().code(), u"upload_failed"_qs);
        QCOMPARE(result.error().status(), 307);
        QCOMPARE(server->requests().size(), 1);
    }

    // The steps share one path and run in order: file missing, folder in its place, then the file
    // restored for the network failures. The first two must be reported as an unreadable chunk
    // before anything is sent.
    void transferFailures()
    {
        // A missing file is not a lost connection.
        QFile::remove(file);
        QCOMPARE(api().putChunk(target(u"/bucket/k"_qs), file).error().code(), u"chunk_file_unreadable"_qs);
        QCOMPARE(server->requests().size(), 0);
        QVERIFY(QDir().mkpath(file)); // a folder where the chunk should be
        QCOMPARE(api().putChunk(target(u"/bucket/k"_qs), file).error().code(), u"chunk_file_unreadable"_qs);
        // The folder has to go before a file can be created under the same name.
        QVERIFY(QDir().rmdir(file));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed explicitly because the uploads below read the file within this same function;
        // buffered bytes could otherwise be missing.
        out.close();

        Reply dropped = Reply::raw(200, "ok");
        dropped.drop = true;
        server->reply("PUT", u"/bucket/{key}"_qs, dropped);
        QCOMPARE(api().putChunk(target(u"/bucket/k"_qs), file).error(),
                 APIError(0, u"connection_lost"_qs,
                          u"Connection lost. Uploading will resume when you're back online."_qs));

        // The idle limit applies to the storage's answer as well.
        Reply slow = Reply::raw(200, "");
        // Far longer than the 0.5 second limit passed below, so the call must give up by itself
        // and report a lost connection.
        slow.delayMs = 4000;
        server->reply("PUT", u"/bucket/{key}"_qs, slow);
        QCOMPARE(api().putChunk(target(u"/bucket/k"_qs), file, 0.5).error().code(), u"connection_lost"_qs);

        // Earlier steps have already left requests on this server, so the wait below looks for
        // growth past this count, not for a first request.
        const qsizetype before = server->requests().size();
        const CancelToken cancel = CancelToken::create();
        // Filled on the other thread and read only after join(), which makes the access ordered.
        // It is optional because there is no result until the call returns.
        std::optional<Result<void, APIError>> result;
        std::thread caller([&] { result.emplace(api().putChunk(target(u"/bucket/k"_qs), file, 30.0, cancel)); });
        // Cancelling only once the server has seen the request makes this a cancel in
        // mid-transfer, not one before the start. The 30 second limit keeps the timeout from
        // ending the call first, and the code must be "cancelled", not "connection_lost".
        while (server->requests().size() <= before)
            QThread::msleep(5);
        cancel.cancel();
        caller.join();
        QCOMPARE(result->error().code(), u"cancelled"_qs);
    }
};

OSTREL_TEST(ChunkPutTest)
#include "ChunkPutTest.moc"
