/*
 * Runs NotesAPI against a FakeServer and checks the request core: how addresses, tokens and bodies
 * become a request, and how answers become values or an APIError. The address is checked first,
 * then the token is asked for, then the request is sent, and a 401 may lead to one renewal and one
 * resend. ScriptedProvider stands in for the token source and records what it was asked, so tests
 * can check the calls that were made and those that must not be made. init() builds a new server
 * and provider for each test row, and api() reads the address from base at the time of the call.
 */
#include "records/DocumentRecords.h"
#include "server/NotesAPI.h"
#include "server/ServerAddress.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonArray>
#include <QTest>

#include <deque>
#include <mutex>
#include <thread>

using Reply = FakeServer::Reply;

namespace {

// A token provider whose answers the test scripts, counting what it is asked.
class ScriptedProvider : public AccessTokenProvider
{
public:
    // Counts and records the request before looking at tokenError, so a refused request for a
    // token shows in tokenCalls as well.
    Result<QString, APIError> accessToken(const QString &server, const CancelToken &) override
    {
        std::lock_guard lock(mutex);
        ++tokenCalls;
        askedFor.append(server);
        if (tokenError)
            return *tokenError;
        return token;
    }

    // Hands out the scripted renewals in order, one for each call. An empty queue and a queued
    // nullopt mean the same to the caller: nothing was renewed. The token field is left alone, so
    // a resend carries the new token only if the caller uses the value returned here.
    std::optional<QString> renew(const QString &rejected, const QString &, const CancelToken &) override
    {
        std::lock_guard lock(mutex);
        renewedAfter.append(rejected);
        if (renewals.empty())
            return std::nullopt;
        const std::optional<QString> next = renewals.front();
        renewals.pop_front();
        return next;
    }

    void rejectedTwice(const QString &rejected) override
    {
        std::lock_guard lock(mutex);
        rejectedAgain.append(rejected);
    }

    // Taken in the three overrides because a call may run on another thread, as in
    // cancelledCall(). The tests set and read the fields directly, with no call in flight.
    std::mutex mutex;
    QString token = u"t1"_qs;
    std::optional<APIError> tokenError;
    std::deque<std::optional<QString>> renewals;
    QStringList renewedAfter;
    int tokenCalls = 0;
    QStringList rejectedAgain;
    QStringList askedFor; // the servers tokens were asked for
};

// Has can_upload besides the id, so a test can check that an optional field was read too.
QJsonObject meBody()
{
    return QJsonObject{{u"id"_qs, u"u1"_qs}, {u"can_upload"_qs, true}};
}

} // namespace

class NotesAPITest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    std::shared_ptr<ScriptedProvider> provider;
    QString base;

    // Makes a new NotesAPI for each call, so nothing kept inside one carries over to the next. The
    // lambda holds this and not a copy of the address, which lets a test change base between
    // calls.
    NotesAPI api() const
    {
        return NotesAPI([this] { return base; }, provider);
    }

private Q_SLOTS:
    void init()
    {
        // Messages are compared as English text. The setting is static, so cleanup() puts Korean
        // back for whatever runs next, also after a test that switched the language itself.
        Lang::setCurrent(UILang::en);
        server = std::make_unique<FakeServer>();
        provider = std::make_shared<ScriptedProvider>();
        base = server->baseURL();
    }

    void cleanup()
    {
        server.reset();
        Lang::setCurrent(UILang::ko);
    }

    // Rows pin the border between success and failure (299 passes, 300 doesn't) and where the
    // error text comes from. A body without an error object gets code "error" and a message with
    // the status, as in "(502)". An error object with a code but no message gets the sentence
    // without the number.
    void mapsAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code"); // empty: success
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<qint64>>("missing");

        const QByteArray me = R"({"id":"u1"})";
        QTest::newRow("200") << 200 << me << QString() << QString() << QList<qint64>{};
        QTest::newRow("299 is success") << 299 << me << QString() << QString() << QList<qint64>{};
        QTest::newRow("300 is a failure") << 300 << me << u"error"_qs << u"Couldn't process the request (300)."_qs
                                          << QList<qint64>{};
        QTest::newRow("502 html page") << 502 << QByteArray("<html><body>Bad gateway</body></html>") << u"error"_qs
                                       << u"Couldn't process the request (502)."_qs << QList<qint64>{};
        QTest::newRow("missing chunks without message")
            << 409 << QByteArray(R"({"error":{"code":"missing_chunks","missing":[3,4]}})") << u"missing_chunks"_qs
            << u"Couldn't process the request."_qs << QList<qint64>{3, 4};
        // A message that is present but empty is kept as it is; the default sentence fills in only
        // for one that is absent.
        QTest::newRow("empty server message stays empty")
            << 403 << QByteArray(R"({"error":{"code":"consent_required","message":""}})") << u"consent_required"_qs
            << QString(u""_qs) << QList<qint64>{};
        QTest::newRow("server message") << 400 << QByteArray(R"({"error":{"message":"Nope."}})") << u"error"_qs
                                        << u"Nope."_qs << QList<qint64>{};
        // Here "error" is a string and not an object, so "boom" is ignored and the result is the
        // same as for a body without any error.
        QTest::newRow("error as text") << 500 << QByteArray(R"({"error":"boom"})") << u"error"_qs
                                       << u"Couldn't process the request (500)."_qs << QList<qint64>{};
        QTest::newRow("empty failure body") << 503 << QByteArray() << u"error"_qs
                                            << u"Couldn't process the request (503)."_qs << QList<qint64>{};
        QTest::newRow("2xx not json") << 200 << QByteArray("hello") << u"bad_response"_qs
                                      << u"Couldn't read the server response."_qs << QList<qint64>{};
        // Valid JSON isn't enough: the record lacks the required id, so a 201 still ends as
        // "bad_response".
        QTest::newRow("2xx wrong record") << 201 << QByteArray(R"({"name":"x"})") << u"bad_response"_qs
                                          << u"Couldn't read the server response."_qs << QList<qint64>{};
    }

    void mapsAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QList<qint64>, missing);
        server->reply("GET", u"/v1/me"_qs, Reply::raw(status, body));
        const Result<Me, APIError> result = api().me();
        if (code.isEmpty()) {
            QVERIFY(result);
            QCOMPARE(result->id, u"u1"_qs);
            return;
        }
        QVERIFY(!result);
        // The status in the error is the server's own even for "bad_response", so a 2xx status
        // doesn't by itself mean that the call succeeded.
        QCOMPARE(result.error(), APIError(status, code, message, missing));
    }

    void emptySuccessBodies()
    {
        // A record whose fields are all optional reads an empty body as "{}".
        server->reply("PATCH", u"/v1/recordings/{id}/items/{item}"_qs, Reply::raw(200, ""));
        const auto edit = api().call<EditResult>("PATCH", u"/v1/recordings/r1/items/i1"_qs, QJsonObject{});
        QVERIFY(edit);
        QCOMPARE(edit.value(), EditResult{});

        // One with required fields fails with the reader's error, not "bad_response".
        server->reply("GET", u"/v1/me"_qs, Reply::raw(200, ""));
        const auto me = api().me();
        QVERIFY(!me);
        QCOMPARE(me.error().code(), u"decode_error"_qs);
        // The answer did arrive, so the error keeps its status 200 instead of the 0 used where no
        // answer came.
        QCOMPARE(me.error().status(), 200);
        QVERIFY(!me.error().message().isEmpty());
    }

    // An answer that carries nothing still has to come from the server: only an empty
    // body or one JSON value confirms; a captive portal's page does not.
    void emptyAnswerMustBeEmptyOrJson_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("204, no body") << 204 << QByteArray() << true;
        // White space around the body doesn't count, so a lone line break is as good as no body.
        QTest::newRow("200, line break only") << 200 << QByteArray("\r\n") << true;
        QTest::newRow("200, object") << 200 << QByteArray(R"({"ok": true})") << true;
        QTest::newRow("200, null") << 200 << QByteArray("null") << true;
        QTest::newRow("200, text value") << 200 << QByteArray(R"( "done" )") << true;
        QTest::newRow("200, html page") << 200 << QByteArray("<html><body>Sign in to the Wi-Fi</body></html>") << false;
        QTest::newRow("200, plain text") << 200 << QByteArray("OK") << false;
        QTest::newRow("200, two values") << 200 << QByteArray("1 2") << false;
        // The body starts with a complete object, so a reader that stops after the first value
        // would wrongly accept it.
        QTest::newRow("200, object and more") << 200 << QByteArray(R"({"ok": true}<html>)") << false;
        // Put between brackets this body would read "[1],[2]", where the brackets balance although
        // the body itself isn't one value.
        QTest::newRow("200, unbalanced list") << 200 << QByteArray("1],[2") << false;
    }

    void emptyAnswerMustBeEmptyOrJson()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        // Both routes answer as text/html in every row, including the accepted ones, so the
        // decision has to come from the body and not from the content type.
        server->reply("POST", u"/v1/recordings/{id}/chunks/{seq}/done"_qs, Reply::raw(status, body, "text/html"));
        server->reply("DELETE", u"/v1/recordings/{id}"_qs, Reply::raw(status, body, "text/html"));
        // An endpoint method and a plain call with Empty are checked side by side because both
        // must follow the same rule.
        const auto done = api().chunkDone(u"r1"_qs, 0, 10, 1000);
        const auto deleted = api().call<NotesAPI::Empty>("DELETE", u"/v1/recordings/r1"_qs);
        QCOMPARE(done.ok(), accepted);
        QCOMPARE(deleted.ok(), accepted);
        if (!accepted) {
            QCOMPARE(done.error(), APIError(status, u"bad_response"_qs, u"Couldn't read the server response."_qs));
            // Only the text depends on the language. The earlier error was compared in English; a
            // new call after the switch gives the Korean sentence.
            Lang::setCurrent(UILang::ko);
            QCOMPARE(api().chunkDone(u"r1"_qs, 0, 10, 1000).error().message(), u"서버의 답을 읽지 못했습니다."_qs);
        }
    }

    // Each decoration holds %1 where the server's address goes, so " %1// " becomes the address
    // with one space before it and two slashes and a space after it.
    void baseIsTrimmed_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::newRow("trailing slash") << u"%1/"_qs;
        QTest::newRow("spaces") << u"  %1  "_qs;
        QTest::newRow("double slash and space") << u" %1// "_qs;
    }

    void baseIsTrimmed()
    {
        QFETCH(QString, decoration);
        base = decoration.arg(server->baseURL());
        server->reply("GET", u"/v1/me"_qs, Reply::json(meBody()));
        QVERIFY(api().me());
        // A slash left on the base would show here as "//v1/me".
        QCOMPARE(server->requests().value(0).target, u"/v1/me"_qs);
        // The token is asked for the server the request goes to.
        QCOMPARE(provider->askedFor, QStringList{server->baseURL()});
    }

    // The first row would also count as plain HTTP to another host, yet expects "bad_url": whether
    // the address can be read at all is decided before whether it is secure. The last row shows
    // that the exception for loopback hosts covers http but not other schemes.
    void refusesBadAndInsecureAddressesBeforeTheToken_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("code");
        QTest::newRow("space in host") << u"http://exa mple.com"_qs << u"bad_url"_qs;
        QTest::newRow("no address") << QString() << u"bad_url"_qs;
        QTest::newRow("plain http elsewhere") << u"http://notes.example.com"_qs << u"insecure_url"_qs;
        QTest::newRow("plain http to a private net") << u"http://192.168.0.10:8080"_qs << u"insecure_url"_qs;
        QTest::newRow("ftp") << u"ftp://127.0.0.1"_qs << u"insecure_url"_qs;
    }

    void refusesBadAndInsecureAddressesBeforeTheToken()
    {
        QFETCH(QString, address);
        QFETCH(QString, code);
        base = address;
        const auto result = api().me();
        QVERIFY(!result);
        QCOMPARE(result.error().code(), code);
        // Status 0 marks a failure without any HTTP answer. The provider must not have been asked
        // either, since no token is needed for an address that won't be used.
        QCOMPARE(result.error().status(), 0);
        QCOMPARE(provider->tokenCalls, 0);
        if (code == u"insecure_url"_qs)
            QVERIFY(result.error().message().contains(u"https"_qs));
    }

    void loopbackNamesMayUsePlainHttp()
    {
        base = u"http://localhost:%1"_qs.arg(server->port());
        server->reply("GET", u"/v1/me"_qs, Reply::json(meBody()));
        QVERIFY(api().me());
        QVERIFY(ServerAddress::carriesSecrets(QUrl(u"http://127.8.9.10/"_qs)));
        QVERIFY(ServerAddress::carriesSecrets(QUrl(u"ws://[::1]:80/"_qs)));
        QVERIFY(ServerAddress::carriesSecrets(QUrl(u"wss://example.com/"_qs)));
        QVERIFY(!ServerAddress::carriesSecrets(QUrl(u"ws://example.com/"_qs)));
        QVERIFY(!ServerAddress::carriesSecrets(QUrl(u"http://localhost.example.com/"_qs)));
        QVERIFY(!ServerAddress::carriesSecrets(QUrl(u"http://[::2]/"_qs)));
    }

    void sendsBearerTokenAndBodies()
    {
        server->reply("POST", u"/v1/live/paragraphs/transcribe"_qs, Reply::json(QJsonObject{{u"text"_qs, u"x"_qs}}));
        // Raw bytes replace a JSON body and its content type.
        QVERIFY(api().call<NotesAPI::Empty>("POST", u"/v1/live/paragraphs/transcribe?language=ko&sample_rate=16000"_qs,
                                            QJsonObject{{u"a"_qs, 1}}, QByteArray("\x01\x02\x00\x03", 4)));
        // The raw body holds a zero byte, which is why its length is given: read as a C string it
        // would end after two bytes. The JSON object passed along with it must leave no trace in
        // the body.
        FakeServer::Request seen = server->requests().value(0);
        QCOMPARE(seen.header("Authorization"), QByteArray("Bearer t1"));
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/octet-stream"));
        QCOMPARE(seen.body, QByteArray("\x01\x02\x00\x03", 4));

        provider->token = u"t2"_qs; // asked afresh for every request
        QVERIFY(api().call<NotesAPI::Empty>("POST", u"/v1/live/paragraphs/transcribe"_qs, QJsonObject{{u"a"_qs, 1}}));
        seen = server->requests().value(1);
        QCOMPARE(seen.header("Authorization"), QByteArray("Bearer t2"));
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(seen.json(), QJsonObject({{u"a"_qs, 1}}));
    }

    // The provider's error carries a 401, but it isn't a server's answer: it must not start a
    // renewal or be rewritten, and no request may go out.
    void providerErrorPassesUnchanged()
    {
        const APIError own(401, u"signed_out"_qs, u"Sign in."_qs);
        provider->tokenError = own;
        const auto result = api().me();
        QVERIFY(!result);
        QCOMPARE(result.error(), own);
        QCOMPARE(server->requests().size(), 0);
    }

    // With a plain function as the token source there is nothing to renew, so a 401 is final and
    // keeps the server's code. The function numbers its tokens: the first call sends "fixed-1",
    // and finding "fixed-2" in the second request shows that each call asked exactly once.
    void staticTokenNeverRetries()
    {
        server->reply("GET", u"/v1/me"_qs, Reply::error(401, u"unauthorized"_qs));
        int asked = 0;
        const NotesAPI fixed([this] { return base; }, [&asked] { return u"fixed-%1"_qs.arg(++asked); });
        const auto result = fixed.me();
        QVERIFY(!result);
        QCOMPARE(result.error().status(), 401);
        QCOMPARE(result.error().code(), u"unauthorized"_qs);
        QCOMPARE(server->requests().size(), 1);
        QVERIFY(fixed.me().error().code() == u"unauthorized"_qs);
        QCOMPARE(server->requests().value(1).header("Authorization"), QByteArray("Bearer fixed-2"));
    }

    // The rows vary what happens after a first 401. Without a renewal the server's error passes
    // through after one request. With one, the request is sent again a single time, even when the
    // renewed token equals the refused one. A second 401 becomes "signed_out" and is reported to
    // the provider, while a 403 on the resend passes through like any other failure.
    void retriesOnceAfter401_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QVariant>("renewed"); // invalid: the provider renews nothing
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("rejections");
        QTest::addColumn<int>("status"); // 0: success
        QTest::addColumn<QString>("code");

        QTest::newRow("renewed then ok") << QList<int>{401, 200} << QVariant(u"t2"_qs) << 2 << 0 << 0 << QString();
        QTest::newRow("same token is still retried") << QList<int>{401, 200} << QVariant(u"t1"_qs) << 2 << 0 << 0
                                                     << QString();
        QTest::newRow("not renewed") << QList<int>{401} << QVariant() << 1 << 0 << 401 << u"unauthorized"_qs;
        QTest::newRow("rejected twice") << QList<int>{401, 401} << QVariant(u"t2"_qs) << 2 << 1 << 401
                                        << u"signed_out"_qs;
        QTest::newRow("then forbidden") << QList<int>{401, 403} << QVariant(u"t2"_qs) << 2 << 0 << 403
                                        << u"forbidden"_qs;
    }

    void retriesOnceAfter401()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(QVariant, renewed);
        QFETCH(int, requests);
        QFETCH(int, rejections);
        QFETCH(int, status);
        QFETCH(QString, code);
        // Queued answers are given out in order, so the list {401, 200} means that the first
        // request is refused and the second succeeds.
        for (int answer : statuses) {
            if (answer == 200)
                server->enqueue("GET", u"/v1/me"_qs, Reply::json(meBody()));
            else
                server->enqueue("GET", u"/v1/me"_qs,
                                Reply::error(answer, answer == 401 ? u"unauthorized"_qs : u"forbidden"_qs));
        }
        provider->renewals.push_back(renewed.isValid() ? std::optional(renewed.toString()) : std::nullopt);

        const auto result = api().me();
        QCOMPARE(server->requests().size(), requests);
        // One entry, also when the resend got a 401 again: a second refusal must not ask for
        // another renewal.
        QCOMPARE(provider->renewedAfter, QStringList{u"t1"_qs});
        // The provider learns which token was refused again.
        QCOMPARE(provider->rejectedAgain, rejections ? QStringList{renewed.toString()} : QStringList{});
        // The provider's token is still "t1" at this point, so "Bearer t2" proves that the resend
        // used what renew() returned and didn't ask for the token anew.
        if (requests == 2)
            QCOMPARE(server->requests().value(1).header("Authorization"), "Bearer " + renewed.toString().toUtf8());
        if (status == 0) {
            QVERIFY(result);
            QCOMPARE(result->canUpload, std::optional(true));
            return;
        }
        QVERIFY(!result);
        QCOMPARE(result.error().status(), status);
        QCOMPARE(result.error().code(), code);
        if (code == u"signed_out"_qs)
            QCOMPARE(result.error().message(), u"Sign in required. Uploads after you sign in."_qs);
    }

    void failedResendIsOffline()
    {
        server->enqueue("GET", u"/v1/me"_qs, Reply::error(401, u"unauthorized"_qs));
        // The dropped answer would have been a good one, so only the broken connection can make
        // the call fail. The result tells of the resend; the 401 before it must not reach the
        // caller.
        Reply dropped = Reply::json(meBody());
        dropped.drop = true;
        server->enqueue("GET", u"/v1/me"_qs, dropped);
        provider->renewals.push_back(u"t2"_qs);
        const auto result = api().me();
        QVERIFY(!result);
        QCOMPARE(result.error(), APIErrors::offline());
        QCOMPARE(result.error().message(), u"Couldn't reach the server. Check the server address and your connection."_qs);
    }

    void callersTimeoutReplacesTheDefault()
    {
        Reply slow = Reply::json(meBody());
        slow.delayMs = 3000;
        server->reply("GET", u"/v1/me"_qs, slow);
        // The two nullopt arguments stand for no JSON body and no raw body. The limit of 1.0 runs
        // out well before the answer, which is held back for 3000 ms, and an expired limit is
        // reported as "offline".
        const auto result = api().call<Me>("GET", u"/v1/me"_qs, std::nullopt, std::nullopt, 1.0);
        QVERIFY(!result);
        QCOMPARE(result.error().code(), u"offline"_qs);
    }

    // The call blocks until it has a result, so it runs on a thread of its own while this one
    // cancels it.
    void cancelledCall()
    {
        Reply slow = Reply::json(meBody());
        slow.delayMs = 10'000;
        server->reply("GET", u"/v1/me"_qs, slow);
        const CancelToken cancel = CancelToken::create();
        std::optional<Result<Me, APIError>> result;
        std::thread caller([&] { result.emplace(api().me(cancel)); });
        // Waits until the request has reached the server; otherwise the token might be cancelled
        // before the call began, and a call in flight would go unchecked.
        while (server->requests().isEmpty())
            QThread::msleep(5);
        cancel.cancel();
        // The join has to come before result is read, since the other thread writes it. The answer
        // is delayed by 10 s, so the call ends through the cancellation, which has a code of its
        // own and isn't "offline".
        caller.join();
        QVERIFY(!*result);
        QCOMPARE(result->error().code(), u"cancelled"_qs);
    }

    // An empty previous text is left out of the body just like an absent one. QJsonObject lists
    // its keys in sorted order, so the expected names stand in alphabetical order and not in the
    // order they are sent.
    void translateParagraphBody_data()
    {
        QTest::addColumn<QVariant>("previous");
        QTest::addColumn<QStringList>("keys");
        const QStringList three{u"kind"_qs, u"target"_qs, u"text"_qs};
        QTest::newRow("absent") << QVariant() << three;
        QTest::newRow("empty") << QVariant(u""_qs) << three;
        QTest::newRow("given") << QVariant(u"earlier"_qs) << QStringList{u"kind"_qs, u"previous"_qs, u"target"_qs, u"text"_qs};
    }

    void translateParagraphBody()
    {
        QFETCH(QVariant, previous);
        QFETCH(QStringList, keys);
        server->reply("POST", u"/v1/live/paragraphs/translate"_qs,
                      Reply::json(QJsonObject{{u"text"_qs, u"Hello"_qs}, {u"target"_qs, u"en"_qs}}));
        const auto result = api().translateParagraph(u"안녕"_qs, u"en"_qs, u"meeting"_qs,
                                                     previous.isValid() ? std::optional(previous.toString()) : std::nullopt);
        QVERIFY(result);
        QCOMPARE(result->text, u"Hello"_qs);
        const QJsonObject body = server->requests().value(0).json();
        QCOMPARE(body.keys(), keys);
        QCOMPARE(body.value(u"text"_qs).toString(), u"안녕"_qs);
    }

    void percentEncodedPathsAndQueries()
    {
        // The handler sends back the values as the server decoded them, so the test covers both
        // the exact bytes of the path and their meaning on the other side.
        server->on("GET", u"/v1/recordings/{id}/documents/preview"_qs, [](const FakeServer::Request &request) {
            return Reply::json(QJsonObject{{u"id"_qs, request.params.value(u"id"_qs)},
                                           {u"q"_qs, request.query(u"template_id"_qs).value_or(u"<none>"_qs)}});
        });
        // Holds characters that would change the URL if sent as they are: "/" would split the
        // segment, "?" would begin the query, and a bare "%" would begin an escape. In the query
        // value, "&w=1" would become a parameter of its own.
        const QString id = u"a/b c+d%?"_qs;
        const QString templateId = u"x+y z&w=1"_qs;
        struct Echo
        {
            QString id;
            QString q;
            // A record for call() only needs to read its own fields. Both are required here, so a
            // lost value fails the call and can't pass as an empty string.
            bool readFields(Json::Fields &f) { return f.required(QLatin1StringView("id"), id) && f.required(QLatin1StringView("q"), q); }
        };
        const auto result = api().call<Echo>("GET", u"/v1/recordings/"_qs + ServerAddress::segment(id)
                                                        + u"/documents/preview?template_id="_qs
                                                        + ServerAddress::queryValue(templateId));
        // error() is asked for only when the call failed, as a success holds no error.
        QVERIFY2(result, qPrintable(result ? QString() : result.error().message()));
        QCOMPARE(result->id, id);
        QCOMPARE(result->q, templateId);
        QCOMPARE(server->requests().value(0).path, u"/v1/recordings/a%2Fb%20c%2Bd%25%3F/documents/preview"_qs);
    }

    void liveURLs_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https with slash") << u"https://notes.example.com/"_qs << u"ko"_qs << qint64(0)
                                          << u"wss://notes.example.com/v1/live?language=ko&offset_ms=0"_qs;
        QTest::newRow("http") << u" http://127.0.0.1:8000 "_qs << u"en"_qs << qint64(90'061'000)
                              << u"ws://127.0.0.1:8000/v1/live?language=en&offset_ms=90061000"_qs;
        QTest::newRow("scheme case-sensitive") << u"HTTPS://x.example"_qs << u"ko"_qs << qint64(5)
                                               << u"HTTPS://x.example/v1/live?language=ko&offset_ms=5"_qs;
        // The language can't add a parameter of its own: "&offset_ms=9" turns into
        // "%26offset_ms%3D9" and stays part of the value, so the offset that counts is the last
        // one.
        QTest::newRow("language encoded") << u"https://x.example"_qs << u"ko KR&offset_ms=9"_qs << qint64(-1)
                                          << u"wss://x.example/v1/live?language=ko%20KR%26offset_ms%3D9&offset_ms=-1"_qs;
    }

    void liveURLs()
    {
        QFETCH(QString, base);
        QFETCH(QString, language);
        QFETCH(qint64, offset);
        QFETCH(QString, expected);
        QCOMPARE(ServerAddress::liveURL(base, language, offset), expected);
    }

    // Builds the request without opening a connection, so the fake server must have seen nothing.
    // The token travels in the header and doesn't appear in the URL.
    void liveRequestCarriesToken()
    {
        base = u"https://notes.example.com/"_qs;
        provider->token = u"live-token"_qs;
        const auto request = api().liveRequest(u"ko"_qs, 1500);
        QVERIFY(request);
        QCOMPARE(request->url().toString(), u"wss://notes.example.com/v1/live?language=ko&offset_ms=1500"_qs);
        QCOMPARE(request->rawHeader("Authorization"), QByteArray("Bearer live-token"));
        QCOMPARE(request->transferTimeout(), 60'000);
        QCOMPARE(server->requests().size(), 0);
    }

    // Follows the same order as ordinary calls: both bad addresses fail before the provider is
    // asked, and with a good address the provider's own error comes back unchanged.
    void liveRequestFailures()
    {
        base = u"https://exa mple.com"_qs;
        QCOMPARE(api().liveRequest(u"ko"_qs, 0).error().code(), u"bad_url"_qs);
        base = u"http://notes.example.com"_qs;
        QCOMPARE(api().liveRequest(u"ko"_qs, 0).error().code(), u"insecure_url"_qs);
        QCOMPARE(provider->tokenCalls, 0);
        base = server->baseURL();
        provider->tokenError = APIError(0, u"offline"_qs, u"x"_qs);
        QCOMPARE(api().liveRequest(u"ko"_qs, 0).error(), *provider->tokenError);
    }

    // Takes the refused token from the request's own Authorization header. Without the header, or
    // with a scheme not spelled "Bearer", there is no token to renew and the provider isn't asked.
    // The result only tells whether a renewal was given.
    void renewAfterRejected()
    {
        QNetworkRequest request(QUrl(u"wss://x.example/v1/live"_qs));
        QVERIFY(!api().renewAfterRejected(request));
        request.setRawHeader("authorization", "bearer old");
        QVERIFY(!api().renewAfterRejected(request));
        QVERIFY(provider->renewedAfter.isEmpty());

        request.setRawHeader("authorization", "Bearer old");
        // The first call gets the same token again and still reports true; the second gets nullopt
        // and reports false. Both times the provider must be told that "old" was refused.
        provider->renewals = {u"old"_qs, std::nullopt};
        QVERIFY(api().renewAfterRejected(request)); // the same token still counts
        QVERIFY(!api().renewAfterRejected(request));
        QCOMPARE(provider->renewedAfter, (QStringList{u"old"_qs, u"old"_qs}));
    }
};

OSTREL_TEST(NotesAPITest)
#include "NotesAPITest.moc"
