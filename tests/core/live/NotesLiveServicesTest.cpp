/*
 * Sends live paragraph requests through the client to a scripted server and checks both
 * directions: what the server recorded and what the caller got back. Each test registers a canned
 * reply for a path, builds a service on the server's base URL, makes one call, then compares the
 * answer or the error. The reply has to be registered before the call.
 */
#include "live/NotesLiveServices.h"
#include "live/TranslateRules.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QTest>

// The live paragraph requests as they reach the server, through the real client.
class NotesLiveServicesTest : public QObject
{
    Q_OBJECT

    static std::shared_ptr<NotesParagraphService> service(const FakeServer &server)
    {
        // The base URL is copied into the lambda, so the client holds no reference to the server
        // object.
        auto api = std::make_shared<const NotesAPI>([url = server.baseURL()] { return url; },
                                                    [] { return QStringLiteral("tok"); });
        return std::make_shared<NotesParagraphService>(api);
    }

private Q_SLOTS:
    void summary()
    {
        FakeServer server;
        server.reply("POST", u"/v1/live/paragraphs/summary"_qs,
                     FakeServer::Reply::json({{u"title"_qs, u"T"_qs}, {u"bullets"_qs, QJsonArray{u"a"_qs}}}));
        const auto answer = service(server)->paragraphSummary(QString(), u"lecture"_qs, {});
        QVERIFY(answer);
        QCOMPARE(answer->title, std::optional(u"T"_qs));
        const auto requests = server.requests("POST", u"/v1/live/paragraphs/summary"_qs);
        QCOMPARE(requests.size(), 1);
        // An empty text is still sent as an empty string under its key, not left out.
        QCOMPARE(requests.first().json(), (QJsonObject{{u"text"_qs, QString()}, {u"kind"_qs, u"lecture"_qs}}));
        QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer tok"));
    }

    void refineSendsRawPcm()
    {
        FakeServer server;
        server.reply("POST", u"/v1/live/paragraphs/transcribe"_qs, FakeServer::Reply::json({{u"text"_qs, u"다시"_qs}}));
        const QByteArray pcm(32'000, '\x7f');
        const auto answer = service(server)->refineParagraph(pcm, u"ko-KR"_qs, {});
        QVERIFY(answer);
        QCOMPARE(answer->text, u"다시"_qs);
        const auto request = server.requests().last();
        // The reply was registered by path alone; the recorded target also keeps the query, where
        // language and sample rate travel because the body is nothing but audio bytes.
        QCOMPARE(request.target, u"/v1/live/paragraphs/transcribe?language=ko-KR&sample_rate=16000"_qs);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/octet-stream"));
        QCOMPARE(request.body, pcm);
    }

    void failuresAreErrors()
    {
        FakeServer server;
        server.reply("POST", u"/v1/live/paragraphs/translate"_qs, FakeServer::Reply::error(403, u"consent_required"_qs));
        const auto answer = service(server)->translateParagraph(u"x"_qs, u"en"_qs, u"lecture"_qs, std::nullopt, {});
        QVERIFY(!answer);
        // The code in the 403 body has to survive as the error's code, since the stop rule is then
        // asked about that same error.
        QCOMPARE(answer.error().code(), u"consent_required"_qs);
        QVERIFY(TranslateRules::stops(answer.error()));
    }
};

OSTREL_TEST(NotesLiveServicesTest)
#include "NotesLiveServicesTest.moc"
