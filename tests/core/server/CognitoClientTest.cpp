/*
 * Runs a Cognito client against a fake server and checks both directions: the JSON sent for each
 * account action, and how the answers become tokens or an AuthError. Qt Test calls init() before
 * and cleanup() after each test row, so each row starts with a new server and a new HTTP client.
 * Most tests set up an answer, make the call and then read what the server logged. A test with a
 * _data() partner runs once per row of that table, and the columns are fetched by name.
 */
#include "server/CognitoClient.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <thread>

using Reply = FakeServer::Reply;

namespace {

// A refusal body naming its error type (built here: moc cannot read that key in a raw string).
QByteArray typed(const QJsonValue &type)
{
    // The type is a QJsonValue and not a string so that a row can pass a wrong kind of value:
    // typed(5) gives {"__type":5,"message":"refused"}.
    return QJsonDocument(QJsonObject{{QStringLiteral("__type"), type}, {u"message"_qs, u"refused"_qs}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// Members are destroyed in reverse order of declaration, so http must stay declared after server:
// that way the client also goes first when the object itself is destroyed.
class CognitoClientTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    // Made per test and dropped before its server: a client keeps its connections open,
    // and a server stopping waits for the connections still open to it.
    std::shared_ptr<const HttpClient> http;

    // Builds a client that talks to the fake server, because the fourth argument replaces the
    // regional endpoint. The defaults are a valid pair, so a test passes only the value it is
    // about. It reads server, which must not be null here.
    CognitoClient client(const QString &region = u"ap-northeast-2"_qs, const QString &clientId = u"abc123"_qs) const
    {
        return CognitoClient(region, clientId, http, server->url(u"/"_qs));
    }

private Q_SLOTS:
    void init()
    {
        // Error messages follow the current language, and the expected texts below are in English.
        Lang::setCurrent(UILang::en);
        server = std::make_unique<FakeServer>();
        // The 30 s timeout is longer than the 10 s delay in cancelledIsNotOffline(), so there the
        // cancel ends the call and not the timeout.
        http = std::make_shared<const HttpClient>(30.0);
    }

    void cleanup()
    {
        http.reset();
        server.reset();
        // The language is set through a static call and outlives this object, so it is put to
        // Korean for whatever runs next in the same process. Qt Test runs cleanup() after a failed
        // test too.
        Lang::setCurrent(UILang::ko);
    }

    void regionalEndpoint()
    {
        QCOMPARE(CognitoClient::regionalEndpoint(u"ap-northeast-2"_qs),
                 QUrl(u"https://cognito-idp.ap-northeast-2.amazonaws.com/"_qs));
        // With no fourth argument the client works out its endpoint from the region. Only
        // endpoint() is read, so nothing goes out to the real host.
        const CognitoClient real(u"us-gov-west-1"_qs, u"abc"_qs, http);
        QCOMPARE(real.endpoint(), QUrl(u"https://cognito-idp.us-gov-west-1.amazonaws.com/"_qs));
    }

    // A configuration from the server names the host the password goes to.
    void refusesConfigurationsThatNameOtherHosts_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("clientId");
        // Each row spoils one value and keeps the other valid, so a refusal can only come from the
        // spoiled one. The slash in this region would end the host name early, and the host would
        // no longer be under amazonaws.com.
        QTest::newRow("host in region") << u"evil.example.com/x"_qs << u"abc"_qs;
        QTest::newRow("region with dot") << u"ap-northeast-2.evil"_qs << u"abc"_qs;
        QTest::newRow("region with space") << u"ap northeast-2"_qs << u"abc"_qs;
        QTest::newRow("upper-case region") << u"AP-NORTHEAST-2"_qs << u"abc"_qs;
        QTest::newRow("empty region") << QString() << u"abc"_qs;
        QTest::newRow("client id with slash") << u"ap-northeast-2"_qs << u"abc/def"_qs;
        QTest::newRow("empty client id") << u"ap-northeast-2"_qs << QString();
        // In many regular expression dialects "$" also matches just before a final line feed, so a
        // check anchored that way would let these two rows through.
        QTest::newRow("region with trailing line feed") << u"ap-northeast-2\n"_qs << u"abc"_qs;
        QTest::newRow("client id with trailing line feed") << u"ap-northeast-2"_qs << u"abc\n"_qs;
    }

    void refusesConfigurationsThatNameOtherHosts()
    {
        QFETCH(QString, region);
        QFETCH(QString, clientId);
        const CognitoClient refused = client(region, clientId);
        // client() did pass a usable URL, yet the endpoint is empty: a bad region or client id
        // rules out an explicit endpoint as well.
        QVERIFY(refused.endpoint().isEmpty());
        const auto result = refused.signIn(u"a@b.co"_qs, u"password1"_qs);
        QVERIFY(!result);
        QCOMPARE(result.error(), AuthError::badConfig());
        // The refusal has to come before any traffic, so that the password never leaves the
        // client.
        QCOMPARE(server->requests().size(), 0);
    }

    void plainHttpEndpointOnlyOnThisComputer()
    {
        // Region and client id are valid here, so the empty endpoint is due to the URL alone.
        const CognitoClient remote(u"ap-northeast-2"_qs, u"abc"_qs, http, QUrl(u"http://cognito.example.com/"_qs));
        QVERIFY(remote.endpoint().isEmpty());
    }

    void signInRequest()
    {
        // The helper takes the refresh token before the id token, while Tokens holds the id token
        // first. The distinct values acc, ref and id would expose a mix-up.
        server->enqueueCognito(u"InitiateAuth"_qs, Reply::cognitoTokens(u"acc"_qs, u"ref"_qs, u"id"_qs, std::nullopt));
        // The space and the quote in the password must survive JSON escaping; the body comparison
        // below checks that they arrive unchanged.
        const auto tokens = client().signIn(u"kim@example.com"_qs, u"pa ss\"word"_qs);
        QVERIFY(tokens);
        QCOMPARE(tokens.value(), (CognitoClient::Tokens{u"acc"_qs, u"id"_qs, u"ref"_qs, 3600}));

        // value(0) yields a default Request when nothing was logged, so a missing request shows up
        // as a failed comparison and not as an out-of-range read.
        const FakeServer::Request seen = server->requests().value(0);
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.path, u"/"_qs);
        QCOMPARE(seen.header("X-Amz-Target"), QByteArray("AWSCognitoIdentityProviderService.InitiateAuth"));
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/x-amz-json-1.1"));
        QVERIFY(!seen.hasHeader("Authorization"));
        // Whole objects are compared, so an extra member fails the test just as a missing one
        // does, while member order does not matter.
        QCOMPARE(seen.json(), QJsonObject({
                                  {u"AuthFlow"_qs, u"USER_PASSWORD_AUTH"_qs},
                                  {u"ClientId"_qs, u"abc123"_qs},
                                  {u"AuthParameters"_qs,
                                   QJsonObject{{u"USERNAME"_qs, u"kim@example.com"_qs}, {u"PASSWORD"_qs, u"pa ss\"word"_qs}}},
                              }));
    }

    void requestBodies()
    {
        // An empty body with status 200 is the answer to all six actions, so the checks below also
        // prove that these calls need no JSON to succeed.
        for (const QString &action : {u"SignUp"_qs, u"ConfirmSignUp"_qs, u"ResendConfirmationCode"_qs,
                                      u"ForgotPassword"_qs, u"ConfirmForgotPassword"_qs, u"RevokeToken"_qs})
            server->onCognito(action, [](const FakeServer::Request &) { return Reply::raw(200, ""); });
        const CognitoClient c = client();
        QVERIFY(c.signUp(u"a@b.co"_qs, u"pw123456"_qs));
        QVERIFY(c.confirmSignUp(u"a@b.co"_qs, u"123456"_qs));
        QVERIFY(c.resendCode(u"a@b.co"_qs));
        QVERIFY(c.forgotPassword(u"a@b.co"_qs));
        QVERIFY(c.confirmForgotPassword(u"a@b.co"_qs, u"654321"_qs, u"newpass99"_qs));
        QVERIFY(c.revoke(u"ref"_qs));

        const QJsonObject id{{u"ClientId"_qs, u"abc123"_qs}};
        // Adds the members of one action to a copy of the client id object, since each of these
        // bodies must carry ClientId.
        auto with = [&id](std::initializer_list<std::pair<QString, QJsonValue>> members) {
            QJsonObject object = id;
            for (const auto &[key, value] : members)
                object.insert(key, value);
            return object;
        };
        // Requests are looked up by action, so the order of the calls above does not matter.
        // Sign-up sends the address twice, as the user name and as the email attribute.
        QCOMPARE(server->cognitoRequests(u"SignUp"_qs).value(0).json(),
                 with({{u"Username"_qs, u"a@b.co"_qs},
                       {u"Password"_qs, u"pw123456"_qs},
                       {u"UserAttributes"_qs,
                        QJsonArray{QJsonObject{{u"Name"_qs, u"email"_qs}, {u"Value"_qs, u"a@b.co"_qs}}}}}));
        QCOMPARE(server->cognitoRequests(u"ConfirmSignUp"_qs).value(0).json(),
                 with({{u"Username"_qs, u"a@b.co"_qs}, {u"ConfirmationCode"_qs, u"123456"_qs}}));
        QCOMPARE(server->cognitoRequests(u"ResendConfirmationCode"_qs).value(0).json(), with({{u"Username"_qs, u"a@b.co"_qs}}));
        QCOMPARE(server->cognitoRequests(u"ForgotPassword"_qs).value(0).json(), with({{u"Username"_qs, u"a@b.co"_qs}}));
        QCOMPARE(server->cognitoRequests(u"ConfirmForgotPassword"_qs).value(0).json(),
                 with({{u"Username"_qs, u"a@b.co"_qs},
                       {u"ConfirmationCode"_qs, u"654321"_qs},
                       {u"Password"_qs, u"newpass99"_qs}}));
        QCOMPARE(server->cognitoRequests(u"RevokeToken"_qs).value(0).json(), with({{u"Token"_qs, u"ref"_qs}}));
    }

    void readsTokens_data()
    {
        QTest::addColumn<QByteArray>("result"); // the AuthenticationResult object
        QTest::addColumn<QString>("idToken");      // "<none>" for absent
        QTest::addColumn<QString>("refreshToken"); // "<none>" for absent
        QTest::addColumn<qint64>("expiresIn");
        QTest::newRow("expires 300") << QByteArray(R"({"AccessToken":"a","ExpiresIn":300})") << u"<none>"_qs
                                     << u"<none>"_qs << qint64(300);
        // A lifetime given as text is not converted: "300" counts as absent and the default of
        // 3600 applies.
        QTest::newRow("expires as text") << QByteArray(R"({"AccessToken":"a","ExpiresIn":"300","IdToken":"i"})")
                                         << u"i"_qs << u"<none>"_qs << qint64(3600);
        // A fraction is not cut to a whole number either: 1.5 gives 3600, not 1.
        QTest::newRow("expires with fraction") << QByteArray(R"({"AccessToken":"a","ExpiresIn":1.5,"RefreshToken":"r"})")
                                               << u"<none>"_qs << u"r"_qs << qint64(3600);
        // An optional token of the wrong type is dropped without failing the whole answer.
        // ExpiresIn is missing here, which also gives 3600.
        QTest::newRow("numeric id token ignored") << QByteArray(R"({"AccessToken":"a","IdToken":7})") << u"<none>"_qs
                                                  << u"<none>"_qs << qint64(3600);
    }

    void readsTokens()
    {
        QFETCH(QByteArray, result);
        QFETCH(QString, idToken);
        QFETCH(QString, refreshToken);
        QFETCH(qint64, expiresIn);
        // Wraps the row's object into a full answer, for example
        // {"AuthenticationResult":{"AccessToken":"a","ExpiresIn":300}}.
        server->enqueueCognito(u"GetTokensFromRefreshToken"_qs,
                               Reply::raw(200, R"({"AuthenticationResult":)" + result + "}"));
        const auto tokens = client().refresh(u"r0"_qs);
        QVERIFY(tokens);
        QCOMPARE(tokens->accessToken, u"a"_qs);
        QCOMPARE(tokens->idToken.value_or(u"<none>"_qs), idToken);
        // When the answer has no refresh token the field stays empty; the client does not fill in
        // the r0 it sent.
        QCOMPARE(tokens->refreshToken.value_or(u"<none>"_qs), refreshToken);
        QCOMPARE(tokens->expiresIn, expiresIn);
        QCOMPARE(server->cognitoRequests(u"GetTokensFromRefreshToken"_qs).value(0).json(),
                 QJsonObject({{u"ClientId"_qs, u"abc123"_qs}, {u"RefreshToken"_qs, u"r0"_qs}}));
    }

    void successWithoutTokens()
    {
        server->onCognito(u"InitiateAuth"_qs, [](const auto &) { return Reply::raw(200, ""); });
        // A challenge is a 200 without an AuthenticationResult, so it counts as a failed renewal.
        server->onCognito(u"GetTokensFromRefreshToken"_qs,
                          [](const auto &) { return Reply::raw(200, R"({"ChallengeName":"NEW_PASSWORD_REQUIRED"})"); });
        server->onCognito(u"SignUp"_qs, [](const auto &) { return Reply::raw(200, ""); });
        QCOMPARE(client().signIn(u"a@b.co"_qs, u"x"_qs).error(), AuthError::other());
        // Both failures have the code other, but a failed renewal has its own message, so the code
        // alone does not decide the text.
        const AuthError renewal = client().refresh(u"r"_qs).error();
        QCOMPARE(renewal.code, AuthError::Code::other);
        QCOMPARE(renewal.message(), u"Your session expired. Please sign in again."_qs);
        // The same empty 200 that fails signIn() is a success here, because sign-up has no tokens
        // to read.
        QVERIFY(client().signUp(u"a@b.co"_qs, u"x"_qs));
    }

    void mapsRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("header"); // x-amzn-ErrorType
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << 400 << typed(u"NotAuthorizedException"_qs)
                                        << QByteArray() << false << u"notAuthorized"_qs
                                        << u"Incorrect email or password."_qs;
        // Same refusal as the row above; only the call differs. In a renewal no password was
        // typed, so the text speaks of the session.
        QTest::newRow("refresh token refused") << 400 << typed(u"NotAuthorizedException"_qs)
                                               << QByteArray() << true << u"notAuthorized"_qs
                                               << u"Your session expired. Please sign in again."_qs;
        // Everything from the first colon on is dropped, which leaves UserNotFoundException. Its
        // text equals the one for a wrong password, so the message does not tell whether an
        // account exists.
        QTest::newRow("type from header, cut at colon")
            << 400 << QByteArray() << QByteArray("UserNotFoundException:http://internal.amazon.com/") << false
            << u"userNotFound"_qs << u"Incorrect email or password."_qs;
        // A __type that is not a string is treated as missing, and the header decides.
        QTest::newRow("numeric __type falls back to header")
            << 400 << typed(5) << QByteArray("LimitExceededException") << false << u"tooMany"_qs
            << u"Too many attempts. Please try again later."_qs;
        QTest::newRow("body beats header") << 400 << typed(u"ExpiredCodeException"_qs)
                                           << QByteArray("CodeMismatchException") << false << u"expiredCode"_qs
                                           << u"This code has expired. Please request a new one."_qs;
        // Only the part after "#" names the error, here CodeMismatchException.
        QTest::newRow("namespaced") << 400 << typed(u"com.amazon#CodeMismatchException"_qs)
                                    << QByteArray() << false << u"codeMismatch"_qs
                                    << u"That code is incorrect. Check the 6-digit code in your email."_qs;
        // With neither a JSON body nor a header there is no type to read, so the general code
        // other is used.
        QTest::newRow("html 500") << 500 << QByteArray("<html>oops</html>") << QByteArray() << false << u"other"_qs
                                  << u"Please try again in a moment."_qs;
        QTest::newRow("not confirmed") << 400 << typed(u"UserNotConfirmedException"_qs)
                                       << QByteArray() << false << u"notConfirmed"_qs
                                       << u"Your email isn't verified yet. Enter the 6-digit code we emailed you."_qs;
    }

    void mapsRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, header);
        QFETCH(bool, refreshing);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Reply reply = Reply::raw(status, body, "application/x-amz-json-1.1");
        // Added only when the row has a value, so the other rows test a header that is absent and
        // not one that is empty.
        if (!header.isEmpty())
            reply.headers.append({"x-amzn-ErrorType", header});
        const QString action = refreshing ? u"GetTokensFromRefreshToken"_qs : u"InitiateAuth"_qs;
        server->enqueueCognito(action, reply);
        const AuthError error = refreshing ? client().refresh(u"r"_qs).error()
                                           : client().signIn(u"a@b.co"_qs, u"x"_qs).error();
        QCOMPARE(AuthError::toString(error.code), code);
        QCOMPARE(error.message(), message);
    }

    void unreachableIsOffline()
    {
        // The URL has to be read while the server still exists; afterwards nothing listens on its
        // port.
        const QUrl gone = server->url(u"/"_qs);
        server.reset();
        // Built directly, since client() would dereference the server that was just released.
        const CognitoClient c(u"ap-northeast-2"_qs, u"abc"_qs, http, gone);
        QCOMPARE(c.signIn(u"a@b.co"_qs, u"x"_qs).error(), AuthError::offline());
        QCOMPARE(c.revoke(u"r"_qs).error(), AuthError::offline());
        server = std::make_unique<FakeServer>();
    }

    void cancelledIsNotOffline()
    {
        Reply slow = Reply::cognitoTokens(u"a"_qs, u"r"_qs);
        slow.delayMs = 10'000;
        server->enqueueCognito(u"InitiateAuth"_qs, slow);
        const CancelToken cancel = CancelToken::create();
        std::optional<AuthError> error;
        // signIn() blocks until it has a result, so it runs on a second thread. That thread writes
        // error, and it is read only after join().
        std::thread caller([&] { error = client().signIn(u"a@b.co"_qs, u"x"_qs, cancel).error(); });
        // Waiting for the logged request makes sure the cancel hits a call under way and not one
        // that has yet to start.
        while (server->requests().isEmpty())
            QThread::msleep(5);
        cancel.cancel();
        caller.join();
        QCOMPARE(error->code, AuthError::Code::cancelled);
    }
};

OSTREL_TEST(CognitoClientTest)
#include "CognitoClientTest.moc"
