/*
 * Runs an AuthSession against a local FakeServer that plays both the notes server and the Cognito
 * identity service. Before each test the fixture builds a new server, token store, configuration
 * cache, hand-moved clock and session. A test scripts the server's answers, puts tokens in the
 * store if it needs them, calls the session, sometimes through NotesAPI or from several threads,
 * and then compares the results with the requests the server saw, the store's contents and the
 * reported states. Seeding replaces the session, so a test subscribes to state changes after it
 * seeds, not before.
 */
#include "server/AuthSession.h"
#include "server/NotesAPI.h"
#include "server/TimedTokenStore.h"
#include "support/FakeServer.h"
#include "support/StallingTokenStore.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonDocument>
#include <QTest>

#include <atomic>
#include <future>
#include <mutex>
#include <random>
#include <thread>

using Reply = FakeServer::Reply;
using namespace std::chrono_literals;

namespace {

const QString region = QStringLiteral("ap-northeast-2");
const QString clientId = QStringLiteral("client1");

// The default client equals the one tokens() writes, so tokens made by the fixture fit this pool.
// Passing another client gives a configuration of a pool they do not fit.
AuthConfig cognitoConfig(const QString &client = clientId)
{
    return AuthConfig{QStringLiteral("cognito"), region, QStringLiteral("pool"), client};
}

// Goes through the configuration's own toJson(), so the body the fake server sends has the same
// field names that the class writes.
QJsonObject configJson(const AuthConfig &config)
{
    return QJsonDocument::fromJson(config.toJson()).object();
}

// Counts saves from the session and from the test alike, so a test that fills the cache itself
// must take the count afterwards and compare the difference.
class CountingConfigCache : public MemoryConfigCache
{
public:
    void save(const AuthConfig &config, const QString &base) override
    {
        ++saves;
        MemoryConfigCache::save(config, base);
    }
    std::atomic<int> saves{0};
};

// A clock the test moves by hand; read from any thread.
class TestClock
{
public:
    QDateTime now()
    {
        std::lock_guard lock(mutex);
        return time;
    }
    void advance(qint64 seconds)
    {
        std::lock_guard lock(mutex);
        time = time.addSecs(seconds);
    }

private:
    std::mutex mutex;
    // The start is fixed and the clock stands still between advance() calls, so tests can compare
    // expiry times for exact equality, such as now plus 1200 s.
    QDateTime time = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
};

// Opens once; handlers of the fake server wait on it.
class Latch
{
public:
    // Returns at once when the latch is already open, so it does not matter whether the waiting or
    // the opening thread gets there first.
    void wait() { opened.wait(); }
    // May run once per latch: a second set_value() on the same promise throws std::future_error.
    void open() { promise.set_value(); }

private:
    std::promise<void> promise;
    // Must stay declared after `promise`: members are initialized in declaration order, and this
    // one takes its future from the promise.
    std::shared_future<void> opened = promise.get_future().share();
};

} // namespace

// The fixture shared by all tests. Qt Test calls init() and cleanup() around each test function
// and around each of its data rows, so no row sees the tokens, requests or clock of the one
// before.
class AuthSessionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<FakeServer> otherServer; // a second server, made by the tests that need one
    // Shared with the session, so a test can look at what was written, and a later session can be
    // started on the same contents.
    std::shared_ptr<StallingTokenStore> store;
    std::shared_ptr<CountingConfigCache> cache;
    std::shared_ptr<TestClock> clock;
    std::unique_ptr<AuthSession> session;
    // Guards `base`, which the session reads through its address function, possibly on a caller's
    // thread, while the test changes it.
    std::mutex baseMutex;
    QString base;
    // Guards `reports`, because the change callback runs on whichever thread caused the change.
    std::mutex reportMutex;
    QList<AuthState> reports;

    // Takes effect at the session's next look at the address. The session holds a function, not a
    // copy of the string, so no new session is needed to switch servers.
    void setBase(const QString &value)
    {
        std::lock_guard lock(baseMutex);
        base = value;
    }

    // The key under which the first server's configuration is expected in the cache. It does not
    // follow setBase(): after a switch to another address it still names the first server.
    QString trimmedBase() const { return server->baseURL(); }

    // Expiry is counted from the test clock: 3600 is an hour ahead, 0 is due now and -10 expired
    // ten seconds ago. The tokens are bound to the first server, whatever `base` says at the time.
    AuthTokens tokens(const QString &access, qint64 secondsLeft, const QString &refresh = u"refresh-1"_qs,
                      const QString &client = clientId)
    {
        return AuthTokens{u"kim@example.com"_qs, access, u"id-1"_qs, refresh, clock->now().addSecs(secondsLeft),
                          region, client, server->baseURL()};
    }

    // A session over `tokenStore` with the test's base address, clock and identity service.
    std::unique_ptr<AuthSession> makeSession(std::shared_ptr<TokenStore> tokenStore)
    {
        // The last argument sends identity requests to the first fake server even when `base`
        // points elsewhere, which is why refreshRequests() looks at that server alone. The address
        // function captures `this`, so the session must not outlive the fixture; the clock
        // function holds its own share of the clock.
        return std::make_unique<AuthSession>(
            u"device-1"_qs, std::move(tokenStore), cache,
            [this] {
                std::lock_guard lock(baseMutex);
                return base;
            },
            std::make_shared<const HttpClient>(AuthSession::sessionTimeout), [c = clock] { return c->now(); },
            server->url(u"/"_qs));
    }

    // Tokens as an earlier run left them in the store; a new session reads them (the
    // session reads the store once and keeps what it read).
    void seed(const std::optional<AuthTokens> &stored)
    {
        // The store is filled before the new session exists, so its first read finds these tokens.
        // The new session gets the same cache, so a configuration loaded earlier remains known,
        // but the old session's subscription is gone.
        store->put(stored);
        session = makeSession(store);
    }

    // Subscribes to the current session; forgets what an earlier one reported.
    void subscribe()
    {
        {
            std::lock_guard lock(reportMutex);
            reports.clear();
        }
        // Subscribing does not replay the current state: reportsOnlyChanges() expects an empty
        // list until something differs from the state recorded last.
        session->setOnChange([this](const AuthState &state) {
            std::lock_guard lock(reportMutex);
            reports.append(state);
        });
    }

    // Returns a copy made under the lock, so the caller can compare it while other threads may
    // still report.
    QList<AuthState> reported()
    {
        std::lock_guard lock(reportMutex);
        return reports;
    }

    // Serves a Cognito configuration and loads it.
    void useCognitoServer()
    {
        // The configuration is loaded through the current session and ends up in the shared cache.
        // Clearing the requests afterwards lets tests count from zero. Called before subscribe(),
        // its change to signed out stays out of the reports.
        server->reply("GET", u"/v1/auth/config"_qs, Reply::json(configJson(cognitoConfig())));
        session->loadConfig();
        server->clearRequests();
    }

    // Counts the renewals that reached the identity service, including refused ones and ones whose
    // connection was dropped.
    int refreshRequests() const { return int(server->cognitoRequests(u"GetTokensFromRefreshToken"_qs).size()); }

private Q_SLOTS:
    void init()
    {
        // Several tests compare error messages with their English text, so the language must be
        // set before any message is built.
        Lang::setCurrent(UILang::en);
        server = std::make_unique<FakeServer>();
        store = std::make_shared<StallingTokenStore>();
        cache = std::make_shared<CountingConfigCache>();
        clock = std::make_shared<TestClock>();
        // Set without the lock: no session exists yet that could read it from another thread.
        base = server->baseURL();
        reports.clear();
        session = makeSession(store);
    }

    void cleanup()
    {
        session.reset(); // first: its connections keep the servers waiting
        server.reset();
        otherServer.reset();
        // The language belongs to no object of the fixture and would outlast the test, so it is
        // put back by hand.
        Lang::setCurrent(UILang::ko);
    }

    void loadConfigUsesTrimmedBase()
    {
        // The address gets blanks on both sides and two extra slashes. The request target must
        // still be /v1/auth/config without doubled slashes, and the configuration must be cached
        // under the plain address.
        setBase(u"  "_qs + server->baseURL() + u"// "_qs);
        server->reply("GET", u"/v1/auth/config"_qs, Reply::json(configJson(cognitoConfig())));
        subscribe();
        QCOMPARE(session->loadConfig(), AuthState::signedOut());
        // value(0) gives a default-made request when the list is empty, so an absent request fails
        // the comparison instead of reading past the end.
        const FakeServer::Request seen = server->requests().value(0);
        QCOMPARE(seen.target, u"/v1/auth/config"_qs);
        QVERIFY(!seen.hasHeader("Authorization"));
        QCOMPARE(cache->load(trimmedBase()), std::optional(cognitoConfig()));
        QCOMPARE(reported(), QList<AuthState>{AuthState::signedOut()});
    }

    // A 404 for the configuration with nothing cached means a server without sign-in. The session
    // then hands out "dev:" plus the device id, has nothing to renew, and leaves the stored tokens
    // alone even when told that they were refused.
    void notFoundMeansDevMode()
    {
        seed(tokens(u"acc"_qs, 3600));
        QCOMPARE(session->loadConfig(), AuthState::dev()); // the fake answers 404 to unknown routes
        QCOMPARE(cache->load(trimmedBase()), std::optional(AuthConfig::dev()));
        QCOMPARE(session->accessToken().value(), u"dev:device-1"_qs);
        QCOMPARE(session->renew(u"dev:device-1"_qs), std::nullopt);
        session->rejectedTwice(u"acc"_qs);
        QVERIFY(store->tokens());
        QCOMPARE(refreshRequests(), 0);
    }

    // The same 404 must not turn a server known to use Cognito into a development server: the
    // cached configuration outweighs the answer and the stored sign-in remains in force.
    void notFoundKeepsCachedConfiguration()
    {
        cache->save(cognitoConfig(), trimmedBase());
        seed(tokens(u"acc"_qs, 3600));
        QCOMPARE(session->loadConfig(), AuthState::signedIn(u"kim@example.com"_qs));
        QCOMPARE(cache->load(trimmedBase()), std::optional(cognitoConfig()));
    }

    // Crosses three kinds of failure with four starting points, twelve rows in all. With a cached
    // configuration the session knows that nobody is signed in; without one, only tokens bound to
    // this very server give a definite state.
    void failedLoadKeepsCache_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("tokensOf"); // "this server", "another server" or "none"
        QTest::addColumn<int>("state");        // AuthState::Kind
        for (const QString &answer : {u"500"_qs, u"undecodable"_qs, u"unreachable"_qs}) {
            QTest::addRow("%s, cached", qPrintable(answer))
                << answer << true << u"none"_qs << int(AuthState::Kind::signedOut);
            QTest::addRow("%s, nothing cached, tokens of this server", qPrintable(answer))
                << answer << false << u"this server"_qs << int(AuthState::Kind::signedIn);
            QTest::addRow("%s, nothing cached, tokens of another server", qPrintable(answer))
                << answer << false << u"another server"_qs << int(AuthState::Kind::unknown);
            QTest::addRow("%s, nothing at all", qPrintable(answer))
                << answer << false << u"none"_qs << int(AuthState::Kind::unknown);
        }
    }

    void failedLoadKeepsCache()
    {
        QFETCH(QString, answer);
        QFETCH(bool, cached);
        QFETCH(QString, tokensOf);
        QFETCH(int, state);
        // The address that the cached configuration and the tokens must be filed under to count as
        // this server's. The unreachable case replaces it, because it also moves `base`.
        QString key = trimmedBase();
        if (answer == u"500"_qs) {
            server->reply("GET", u"/v1/auth/config"_qs, Reply::error(500, u"boom"_qs));
        } else if (answer == u"undecodable"_qs) {
            server->reply("GET", u"/v1/auth/config"_qs, Reply::json(QJsonObject{{u"provider"_qs, 5}}));
        } else {
            key = u"http://127.0.0.1:1"_qs; // nothing listens on port 1
            setBase(key);
        }
        if (cached)
            cache->save(cognitoConfig(u"otherclient"_qs), key);
        if (tokensOf != u"none"_qs) {
            AuthTokens stored = tokens(u"acc"_qs, 3600);
            // tokens() binds to the fake server, so the binding is rewritten here. For "this
            // server" it must equal the address in use, which in the unreachable case is the one
            // on port 1.
            stored.server = tokensOf == u"this server"_qs ? key : u"https://other.example.com"_qs;
            seed(stored);
        }
        // Taken after the test's own save above, so any difference comes from the session. A
        // failed load must write nothing, or it could replace a good configuration.
        const int savesBefore = cache->saves;
        QCOMPARE(int(session->loadConfig().kind), state);
        QCOMPARE(int(cache->saves), savesBefore);
    }

    void incompleteCognitoConfigurationIsDev()
    {
        AuthConfig config = cognitoConfig();
        config.region = u""_qs;
        server->reply("GET", u"/v1/auth/config"_qs, Reply::json(configJson(config)));
        QCOMPARE(session->loadConfig(), AuthState::dev());
        // In the development state there is no user pool to sign in to, and the session answers
        // with the same offline error as when no configuration is known.
        QCOMPARE(session->signIn(u"a@b.co"_qs, u"password1"_qs).error(), AuthError::offline());
    }

    // Checks both sides of the 20 s limit: a request at 0 s, none at 10 s, and the next at 21 s.
    // The call in between still gets the offline error at once instead of waiting.
    void accessTokenAsksForConfigurationAtMostEvery20Seconds()
    {
        server->reply("GET", u"/v1/auth/config"_qs, Reply::error(503, u"down"_qs));
        QCOMPARE(session->accessToken().error(), APIErrors::offline()); // at once after start
        QCOMPARE(server->count("GET", u"/v1/auth/config"_qs), 1);
        clock->advance(10);
        QCOMPARE(session->accessToken().error(), APIErrors::offline());
        QCOMPARE(server->count("GET", u"/v1/auth/config"_qs), 1);
        clock->advance(11);
        QCOMPARE(session->accessToken().error().message(),
                 u"Couldn't reach the server. Check the server address and your connection."_qs);
        QCOMPARE(server->count("GET", u"/v1/auth/config"_qs), 2);
    }

    // Token requests that arrive together while no configuration is known send one
    // configuration request between them. A slow base-address function widens the
    // gap between a caller's decision to ask and the start of its request.
    void concurrentCallersAskForConfigurationOnce()
    {
        server->reply("GET", u"/v1/auth/config"_qs, Reply::error(503, u"down"_qs));
        const QString address = server->baseURL();
        session = std::make_unique<AuthSession>(
            u"device-1"_qs, store, cache,
            [address] {
                // Each read of the address takes 20 ms, long enough for all four callers to decide
                // that a request is needed before the first one is sent. A check made apart from
                // the start of the request would let several through.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return address;
            },
            std::make_shared<const HttpClient>(AuthSession::sessionTimeout), [c = clock] { return c->now(); },
            server->url(u"/"_qs));
        std::atomic<int> offline{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < 4; ++i)
            callers.emplace_back([this, &offline] {
                // The threads only count; the checks follow after the joins. QCOMPARE returns from
                // the enclosing function on failure, which in here would be the lambda and not the
                // test.
                if (const auto token = session->accessToken(); !token && token.error().code() == u"offline"_qs)
                    ++offline;
            });
        for (std::thread &caller : callers)
            caller.join();
        QCOMPARE(server->count("GET", u"/v1/auth/config"_qs), 1);
        // The three callers that sent no request of their own must also get the offline error, not
        // an empty or different result.
        QCOMPARE(int(offline), 4);
    }

    // Pins the margin to the second: exactly 300 s left already counts as due, 301 s does not.
    void renewsWithinTheMargin_data()
    {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<int>("renewals");
        QTest::newRow("301 s left: used as is") << qint64(301) << 0;
        QTest::newRow("300 s left: renewed") << qint64(300) << 1;
        QTest::newRow("expired: renewed") << qint64(-10) << 1;
    }

    void renewsWithinTheMargin()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(int, renewals);
        useCognitoServer();
        seed(tokens(u"old"_qs, secondsLeft));
        // Stays unused in the 301 s row. In the others it carries neither a refresh token nor an
        // id token, and a lifetime of 1200 s that the session must turn into an absolute expiry
        // time.
        server->enqueueCognito(u"GetTokensFromRefreshToken"_qs, Reply::cognitoTokens(u"new"_qs, std::nullopt, std::nullopt, 1200));
        const auto token = session->accessToken();
        QCOMPARE(refreshRequests(), renewals);
        QCOMPARE(token.value(), renewals ? u"new"_qs : u"old"_qs);
        if (renewals) {
            const AuthTokens saved = *store->tokens();
            QCOMPARE(saved.accessToken, u"new"_qs);
            QCOMPARE(saved.refreshToken, u"refresh-1"_qs); // kept when the answer has none
            // Like the refresh token, the id token of the earlier sign-in survives an answer that
            // brings none.
            QCOMPARE(saved.idToken, std::optional(u"id-1"_qs));
            QCOMPARE(saved.expiresAt, clock->now().addSecs(1200));
            QCOMPARE(server->cognitoRequests(u"GetTokensFromRefreshToken"_qs).value(0).json().value(u"RefreshToken"_qs),
                     QJsonValue(u"refresh-1"_qs));
        }
    }

    // Two renewals in a row, the first started by accessToken() because the token is due, the
    // second by renew(). What the first one stored is the starting point of the second.
    void renewalTakesNewRefreshTokenUnlessEmpty()
    {
        useCognitoServer();
        seed(tokens(u"old"_qs, 0));
        server->enqueueCognito(u"GetTokensFromRefreshToken"_qs, Reply::cognitoTokens(u"a2"_qs, u""_qs, u"id-2"_qs));
        QVERIFY(session->accessToken());
        QCOMPARE(store->tokens()->refreshToken, u"refresh-1"_qs);
        QCOMPARE(store->tokens()->idToken, std::optional(u"id-2"_qs));
        server->enqueueCognito(u"GetTokensFromRefreshToken"_qs, Reply::cognitoTokens(u"a3"_qs, u"refresh-2"_qs, std::nullopt, 0));
        // renew() is given the token the first renewal stored. Had it been given "old", the
        // session would return "a2" without asking, and the second answer would stay in the queue.
        QVERIFY(session->renew(u"a2"_qs));
        QCOMPARE(store->tokens()->refreshToken, u"refresh-2"_qs);
    }

    // Threads with a fixed-seed start jitter all ask while one renewal is in flight.
    void concurrentCallersShareOneRenewal()
    {
        useCognitoServer();
        // 60 s left is inside the margin, so each of the eight callers finds the token due and
        // would renew if it were alone.
        seed(tokens(u"old"_qs, 60));
        const int savesBefore = store->saves();
        Reply answer = Reply::cognitoTokens(u"shared"_qs, u"refresh-2"_qs);
        // The answer takes 400 ms while the callers start within 50 ms, so they normally arrive
        // during the same renewal. One that is badly delayed finds the new token, so the counts
        // below still hold.
        answer.delayMs = 400;
        // A handler answers any number of requests, unlike a queued reply. A needless second
        // renewal would succeed and show up in the count.
        server->onCognito(u"GetTokensFromRefreshToken"_qs, [answer](const auto &) { return answer; });

        std::mt19937 random(20240305);
        std::uniform_int_distribution<int> jitter(0, 50);
        // Drawn up front on the test's thread, because the generator may not be used by several
        // threads at once.
        QList<int> delays;
        for (int i = 0; i < 8; ++i)
            delays.append(jitter(random));
        std::mutex resultsMutex;
        QStringList results;
        std::vector<std::thread> callers;
        for (int delay : delays) {
            callers.emplace_back([&, delay] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                const auto token = session->accessToken();
                // Locked only after the token has arrived. Holding this lock during accessToken()
                // would put the callers in a row, and they would no longer share a renewal.
                std::lock_guard lock(resultsMutex);
                results.append(token ? token.value() : token.error().code());
            });
        }
        for (std::thread &caller : callers)
            caller.join();

        QCOMPARE(refreshRequests(), 1);
        QCOMPARE(results, QStringList(8, u"shared"_qs));
        // One save for eight callers: the result is stored once by the renewal, not by each caller
        // that receives it.
        QCOMPARE(store->saves() - savesBefore, 1);
        QCOMPARE(store->tokens()->refreshToken, u"refresh-2"_qs);
        // The next caller after the renewal finds the fresh token.
        QCOMPARE(session->accessToken().value(), u"shared"_qs);
        QCOMPARE(refreshRequests(), 1);
    }

    // The pool rotates refresh tokens: each renewal gives a new one and refuses the
    // one it replaced. Every token handed out is within the margin, so every call
    // renews; a caller that read the tokens just before another renewal finished must
    // join or follow that renewal, never renew the replaced refresh token (which would
    // be refused and sign the user out). Fixed-seed jitter between calls.
    void rotatingRefreshTokensUnderLoad()
    {
        useCognitoServer();
        seed(tokens(u"a0"_qs, 0, u"r0"_qs));
        // The identity service's side of the rotation. `current` is the number of the one refresh
        // token it accepts, and `refused` counts attempts with any other.
        struct Pool
        {
            std::mutex mutex;
            int current = 0;
            int refused = 0;
        };
        // Shared with the handler, which lives in the fake server and may outlast this function's
        // local variables.
        auto pool = std::make_shared<Pool>();
        server->onCognito(u"GetTokensFromRefreshToken"_qs, [pool](const FakeServer::Request &request) {
            std::lock_guard lock(pool->mutex);
            // The seeded "r0" matches the starting number 0. The first renewal presents r0 and
            // gets a1 and r1; from then on r0 is refused and only r1 is accepted.
            if (request.json().value(u"RefreshToken"_qs).toString() != u"r"_qs + QString::number(pool->current)) {
                ++pool->refused;
                return Reply::cognitoError(u"NotAuthorizedException"_qs);
            }
            ++pool->current;
            const QString n = QString::number(pool->current);
            // A lifetime of exactly the margin makes each new token due the moment it is issued,
            // and the clock does not move here, so renewals go on for the whole run.
            return Reply::cognitoTokens(u"a"_qs + n, u"r"_qs + n, std::nullopt, AuthSession::refreshMargin);
        });

        std::mt19937 random(20240611);
        std::uniform_int_distribution<int> jitter(0, 100);
        // 16 threads with 1000 calls each, separated by pauses of 0 to 100 microseconds, drawn
        // beforehand because the generator may not be shared between threads.
        std::vector<QList<int>> pauses(16);
        for (QList<int> &list : pauses)
            for (int i = 0; i < 1000; ++i)
                list.append(jitter(random));
        std::atomic<int> failures{0};
        std::vector<std::thread> callers;
        for (const QList<int> &list : pauses) {
            callers.emplace_back([&, list] {
                for (int pause : list) {
                    std::this_thread::sleep_for(std::chrono::microseconds(pause));
                    if (!session->accessToken())
                        ++failures;
                }
            });
        }
        for (std::thread &caller : callers)
            caller.join();

        QCOMPARE(pool->refused, 0);
        QCOMPARE(int(failures), 0);
        // The stored token must be the last one issued. An older renewal saved after a newer one
        // would leave a refresh token that the pool has already replaced.
        QCOMPARE(store->tokens()->refreshToken, u"r"_qs + QString::number(pool->current));
    }

    void refusedRenewalSignsOut()
    {
        useCognitoServer();
        // 100 s left means the access token would still work. The refusal signs the user out all
        // the same, unlike the dropped connection in unreachableRenewalKeepsAValidToken().
        seed(tokens(u"old"_qs, 100));
        subscribe();
        session->loadConfig(); // records signedIn
        server->onCognito(u"GetTokensFromRefreshToken"_qs,
                          [](const auto &) { return Reply::cognitoError(u"NotAuthorizedException"_qs); });
        QCOMPARE(session->accessToken().error(), AuthSession::signedOutError());
        QVERIFY(!store->tokens());
        QCOMPARE(reported(), (QList<AuthState>{AuthState::signedIn(u"kim@example.com"_qs), AuthState::signedOut()}));
        // After the sign-out, further calls answer from the recorded state: no second renewal is
        // sent and the change is not reported twice.
        QCOMPARE(session->accessToken().error().code(), u"signed_out"_qs);
        QCOMPARE(session->renew(u"old"_qs), std::nullopt);
        QCOMPARE(refreshRequests(), 1);
        QCOMPARE(reported().size(), 2);

        // A second session checks the other way in: a refusal met by renew() clears the store just
        // as one met by accessToken() does.
        seed(tokens(u"again"_qs, 100));
        QCOMPARE(session->renew(u"again"_qs), std::nullopt);
        QVERIFY(!store->tokens());
    }

    // A dropped connection says nothing about the refresh token, so nothing is cleared. With 200 s
    // left the old token is inside the margin but still good, and it is handed out.
    void unreachableRenewalKeepsAValidToken()
    {
        useCognitoServer();
        seed(tokens(u"old"_qs, 200));
        Reply dropped = Reply::cognitoTokens(u"x"_qs, u"y"_qs);
        dropped.drop = true;
        server->onCognito(u"GetTokensFromRefreshToken"_qs, [dropped](const auto &) { return dropped; });
        QCOMPARE(session->accessToken().value(), u"old"_qs);
        // The caller of renew() has just had this token refused, so getting it back would be no
        // help. It gets nothing, and the store stays as it was.
        QCOMPARE(session->renew(u"old"_qs), std::nullopt);
        QCOMPARE(store->tokens()->accessToken, u"old"_qs);
        // One second past the 200 s that were left: now the old token can no longer stand in and
        // the caller sees the offline error.
        clock->advance(201);
        QCOMPARE(session->accessToken().error(), APIErrors::offline());
        // Two calls of accessToken() and one of renew() each tried. Unlike configuration requests,
        // failed renewals are not held back for a time.
        QCOMPARE(refreshRequests(), 3);
    }

    void renewAfterRefusal()
    {
        useCognitoServer();
        seed(tokens(u"current"_qs, 3000));
        // The refused token is no longer the stored one, so it has been replaced already. The
        // session returns the stored token without a request, which spares a second renewal.
        QCOMPARE(session->renew(u"stale"_qs), std::optional(u"current"_qs));
        QCOMPARE(refreshRequests(), 0);
        server->enqueueCognito(u"GetTokensFromRefreshToken"_qs, Reply::cognitoTokens(u"renewed"_qs, std::nullopt));
        QCOMPARE(session->renew(u"current"_qs), std::optional(u"renewed"_qs)); // even far from expiry
        QCOMPARE(refreshRequests(), 1);
    }

    void rejectedTwiceClearsTheRefusedTokens()
    {
        subscribe();
        // With no tokens stored there is nothing to refuse: no report and, as the list of writes
        // below shows, no write either.
        session->rejectedTwice(u"acc"_qs);
        QVERIFY(reported().isEmpty());
        seed(tokens(u"acc"_qs, 3000));
        subscribe();
        session->rejectedTwice(u"acc"_qs); // no configuration known
        QVERIFY(!store->tokens());
        // Covers both calls so far, since the store outlives the swap of sessions. Tokens placed
        // by seed() do not appear among the writes.
        QCOMPARE(store->writes(), QStringList{u"clear"_qs});
        // Without tokens and without a configuration the session cannot tell a signed-out user
        // from a development server, so the state becomes unknown. Once the configuration is
        // loaded, the same call below gives signed out.
        QCOMPARE(reported(), QList<AuthState>{AuthState::unknown()});

        useCognitoServer();
        seed(tokens(u"acc"_qs, 3000));
        subscribe();
        session->rejectedTwice(u"acc"_qs);
        QCOMPARE(reported(), QList<AuthState>{AuthState::signedOut()});
    }

    // A request refused twice must not sign out a user who signed in while it ran:
    // only the token that was refused is forgotten.
    void rejectedTwiceKeepsASignInMadeMeanwhile()
    {
        useCognitoServer();
        seed(tokens(u"acc-1"_qs, 3000));
        // The two latches fix the order across threads. acc-1 is refused and renewed to acc-2, the
        // second attempt is held at the server, lee signs in, and only then is acc-2 refused. The
        // refusal must not touch lee's tokens.
        Latch secondAttemptSeen;
        Latch answerSecondAttempt;
        server->on("GET", u"/v1/me"_qs, [&](const FakeServer::Request &request) {
            if (request.header("Authorization") == "Bearer acc-2") {
                secondAttemptSeen.open();
                answerSecondAttempt.wait();
            }
            return Reply::error(401, u"unauthorized"_qs);
        });
        server->enqueueCognito(u"GetTokensFromRefreshToken"_qs, Reply::cognitoTokens(u"acc-2"_qs, std::nullopt));
        server->enqueueCognito(u"InitiateAuth"_qs, Reply::cognitoTokens(u"lee-acc"_qs, u"lee-ref"_qs));
        // NotesAPI takes a shared pointer, but the fixture owns the session. The empty deleter
        // lends it without passing on ownership, so `shared` and the API object must be gone
        // before the session is replaced or reset.
        std::shared_ptr<AuthSession> shared(session.get(), [](AuthSession *) {});
        const NotesAPI api([this] { return server->baseURL(); }, shared);

        // Filled by the caller's thread and read after the join, so it needs no lock of its own.
        std::optional<Result<Me, APIError>> me;
        std::thread caller([&] { me.emplace(api.me()); });
        secondAttemptSeen.wait();
        QVERIFY(session->signIn(u"lee@example.com"_qs, u"password1"_qs));
        answerSecondAttempt.open();
        caller.join();

        // The request began under kim's sign-in, so it ends with the signed-out error even though
        // lee is signed in by now. It is not repeated with lee's token.
        QCOMPARE(me->error(), AuthSession::signedOutError());
        QVERIFY(store->tokens());
        QCOMPARE(store->tokens()->accessToken, u"lee-acc"_qs);
        QCOMPARE(session->state(), AuthState::signedIn(u"lee@example.com"_qs));
        QCOMPARE(session->accessToken().value(), u"lee-acc"_qs);
    }

    // Reports follow changes, not calls: loading the configuration again in an unchanged state
    // reports nothing, and signing in followed by two loads reports once.
    void reportsOnlyChanges()
    {
        useCognitoServer(); // records signedOut with nobody subscribed
        subscribe();
        session->loadConfig();
        session->loadConfig();
        QVERIFY(reported().isEmpty());
        server->enqueueCognito(u"InitiateAuth"_qs, Reply::cognitoTokens(u"acc"_qs, u"ref"_qs));
        QVERIFY(session->signIn(u"kim@example.com"_qs, u"password1"_qs));
        session->loadConfig();
        session->loadConfig();
        QCOMPARE(reported(), QList<AuthState>{AuthState::signedIn(u"kim@example.com"_qs)});
        QCOMPARE(session->currentEmail(), std::optional(u"kim@example.com"_qs));
    }

    void signInNormalizesAndStores()
    {
        useCognitoServer();
        subscribe();
        server->enqueueCognito(u"InitiateAuth"_qs, Reply::cognitoTokens(u"acc"_qs, u"ref"_qs, std::nullopt, 900));
        // The email is stripped of surrounding blanks, tabs and line breaks and put in lower case.
        // The password goes out exactly as typed, with its outer blanks, since they may be part of
        // it.
        QVERIFY(session->signIn(u" \tKim@Example.COM\n"_qs, u" Pass word "_qs));
        const QJsonObject parameters =
            server->cognitoRequests(u"InitiateAuth"_qs).value(0).json().value(u"AuthParameters"_qs).toObject();
        QCOMPARE(parameters.value(u"USERNAME"_qs).toString(), u"kim@example.com"_qs);
        QCOMPARE(parameters.value(u"PASSWORD"_qs).toString(), u" Pass word "_qs);
        // The stored tokens carry the region, client and trimmed server address they were issued
        // under. The session later uses these to decide whether they belong to the address in use.
        const AuthTokens expected{u"kim@example.com"_qs, u"acc"_qs, std::nullopt, u"ref"_qs,
                                  clock->now().addSecs(900), region, clientId, trimmedBase()};
        QCOMPARE(store->tokens(), std::optional(expected));
        QCOMPARE(reported(), QList<AuthState>{AuthState::signedIn(u"kim@example.com"_qs)});
    }

    // A sign-in that could not be renewed later counts as failed as a whole. Keeping its access
    // token would leave a user who is signed in until the first expiry and no longer.
    void signInWithoutRefreshTokenStoresNothing()
    {
        useCognitoServer();
        server->enqueueCognito(u"InitiateAuth"_qs, Reply::cognitoTokens(u"acc"_qs, std::nullopt));
        QCOMPARE(session->signIn(u"kim@example.com"_qs, u"password1"_qs).error(), AuthError::other());
        QVERIFY(!store->tokens());
    }

    void confirmationsCleanTheCodeThenSignIn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sent");
        // Blanks, tabs and the non-breaking space U+00A0 are removed around the code, as pasted
        // text often brings them. A line break is not among them: "123456\n" goes out unchanged.
        QTest::newRow("blanks and tab") << u" \t123456\u00a0"_qs << u"123456"_qs;
        QTest::newRow("line break stays") << u"123456\n"_qs << u"123456\n"_qs;
    }

    void confirmationsCleanTheCodeThenSignIn()
    {
        QFETCH(QString, code);
        QFETCH(QString, sent);
        useCognitoServer();
        server->onCognito(u"ConfirmSignUp"_qs, [](const auto &) { return Reply::raw(200, "{}"); });
        server->onCognito(u"ConfirmForgotPassword"_qs, [](const auto &) { return Reply::raw(200, "{}"); });
        server->onCognito(u"InitiateAuth"_qs, [](const auto &) { return Reply::cognitoTokens(u"acc"_qs, u"ref"_qs); });
        // Both confirmations run in two steps, first the code and then a sign-in with the password
        // just given, so the service sees two InitiateAuth requests in this order.
        QVERIFY(session->confirmSignUp(u"Kim@Example.com "_qs, code, u"password1"_qs));
        QVERIFY(session->confirmForgotPassword(u"kim@example.com"_qs, code, u"password2"_qs));
        const FakeServer::Request confirm = server->cognitoRequests(u"ConfirmSignUp"_qs).value(0);
        QCOMPARE(confirm.json().value(u"ConfirmationCode"_qs).toString(), sent);
        QCOMPARE(confirm.json().value(u"Username"_qs).toString(), u"kim@example.com"_qs);
        QCOMPARE(server->cognitoRequests(u"ConfirmForgotPassword"_qs).value(0).json().value(u"ConfirmationCode"_qs).toString(), sent);
        const auto signIns = server->cognitoRequests(u"InitiateAuth"_qs);
        QCOMPARE(signIns.size(), 2);
        // The second sign-in must use the new password from the reset, not the one from the
        // confirmation before it.
        QCOMPARE(signIns.value(1).json().value(u"AuthParameters"_qs).toObject().value(u"PASSWORD"_qs).toString(),
                 u"password2"_qs);
        QVERIFY(store->tokens());
    }

    // The error comes from the second step. The confirmation has already been accepted and is not
    // taken back, so the user needs a sign-in with the right password and no new code.
    void confirmationStandsWhenSignInFails()
    {
        useCognitoServer();
        server->enqueueCognito(u"ConfirmSignUp"_qs, Reply::raw(200, "{}"));
        server->enqueueCognito(u"InitiateAuth"_qs, Reply::cognitoError(u"NotAuthorizedException"_qs));
        const AuthError error = session->confirmSignUp(u"kim@example.com"_qs, u"123456"_qs, u"wrong"_qs).error();
        QCOMPARE(error.code, AuthError::Code::notAuthorized);
        QCOMPARE(error.message(), u"Incorrect email or password."_qs);
        QVERIFY(!store->tokens());
    }

    void signInOperationsNeedACognitoServer()
    {
        // No configuration known (the route is missing, but nothing loaded it yet).
        QCOMPARE(session->signIn(u"a@b.co"_qs, u"password1"_qs).error(), AuthError::offline());
        QCOMPARE(session->signUp(u"a@b.co"_qs, u"password1"_qs).error(), AuthError::offline());
        QCOMPARE(session->resendCode(u"a@b.co"_qs).error(), AuthError::offline());
        QCOMPARE(session->forgotPassword(u"a@b.co"_qs).error(), AuthError::offline());
        // Unlike accessToken(), these calls do not fetch the configuration themselves. Somebody
        // must have loaded it before, or they fail without sending anything.
        QCOMPARE(server->requests().size(), 0);
    }

    void otherOperationsPassNormalizedEmail()
    {
        useCognitoServer();
        for (const QString &action : {u"SignUp"_qs, u"ResendConfirmationCode"_qs, u"ForgotPassword"_qs})
            server->onCognito(action, [](const auto &) { return Reply::raw(200, ""); });
        QVERIFY(session->signUp(u" A@B.co"_qs, u"password1"_qs));
        QVERIFY(session->resendCode(u" A@B.co"_qs));
        QVERIFY(session->forgotPassword(u" A@B.co"_qs));
        for (const QString &action : {u"SignUp"_qs, u"ResendConfirmationCode"_qs, u"ForgotPassword"_qs})
            QCOMPARE(server->cognitoRequests(action).value(0).json().value(u"Username"_qs).toString(), u"a@b.co"_qs);
        // None of the three operations signs the user in, so no tokens may turn up.
        QVERIFY(!store->tokens());
    }

    void signOutRevokesAndClears()
    {
        useCognitoServer();
        seed(tokens(u"acc"_qs, 3000));
        // Without this the signed-in state would not be on record, and there would be no signed-in
        // state for the sign-out to change.
        session->loadConfig(); // records signedIn
        subscribe();
        server->enqueueCognito(u"RevokeToken"_qs, Reply::raw(200, "{}"));
        session->signOut();
        // The refresh token is the one revoked: as long as it is valid, new access tokens can be
        // had with it.
        QCOMPARE(server->cognitoRequests(u"RevokeToken"_qs).value(0).json().value(u"Token"_qs).toString(), u"refresh-1"_qs);
        QVERIFY(!store->tokens());
        QCOMPARE(reported(), QList<AuthState>{AuthState::signedOut()});
    }

    // Revoking is tried but not required. The user must be able to sign out while offline, so the
    // stored tokens go even when nobody can be told.
    void signOutWithoutNetworkStillClears()
    {
        useCognitoServer();
        seed(tokens(u"acc"_qs, 3000));
        // Copied before the server is destroyed, since the new session still needs its address
        // both for the cached configuration and for the requests that will fail.
        const QString gone = server->baseURL();
        session.reset();
        server.reset(); // neither the server nor Cognito answers now
        session = std::make_unique<AuthSession>(u"device-1"_qs, store, cache, [gone] { return gone; }, nullptr,
                                                [c = clock] { return c->now(); }, QUrl(gone + u"/"_qs));
        subscribe();
        session->signOut();
        QVERIFY(!store->tokens());
        QCOMPARE(reported(), QList<AuthState>{AuthState::signedOut()});
        server = std::make_unique<FakeServer>();
    }

    // A renewal that finishes after the user signed out, or signed in as someone
    // else, still answers its callers but is not saved; one that is refused then
    // leaves the new sign-in in place.
    void renewalFinishingAfterAccountChange_data()
    {
        QTest::addColumn<bool>("signInAgain");
        QTest::addColumn<bool>("refused");
        QTest::newRow("signed out meanwhile") << false << false;
        QTest::newRow("other user signed in meanwhile") << true << false;
        QTest::newRow("signed out meanwhile, renewal refused") << false << true;
        QTest::newRow("other user signed in meanwhile, renewal refused") << true << true;
    }

    void renewalFinishingAfterAccountChange()
    {
        QFETCH(bool, signInAgain);
        QFETCH(bool, refused);
        useCognitoServer();
        // 10 s left makes accessToken() start a renewal, which the handler below then holds until
        // the account has changed.
        seed(tokens(u"old"_qs, 10));
        Latch release;
        server->onCognito(u"GetTokensFromRefreshToken"_qs, [&release, refused](const auto &) {
            release.wait();
            return refused ? Reply::cognitoError(u"NotAuthorizedException"_qs)
                           : Reply::cognitoTokens(u"renewed"_qs, u"refresh-2"_qs);
        });
        // Signing out revokes, and signing in authenticates, while the renewal is still waiting.
        // Both need answers of their own, or the test could not get as far as opening the latch.
        server->onCognito(u"RevokeToken"_qs, [](const auto &) { return Reply::raw(200, ""); });
        server->onCognito(u"InitiateAuth"_qs, [](const auto &) { return Reply::cognitoTokens(u"lee-acc"_qs, u"lee-ref"_qs); });

        std::optional<Result<QString, APIError>> token;
        std::thread caller([&] { token.emplace(session->accessToken()); });
        // Waits until the renewal has reached the server. Only then has the session surely read
        // the old tokens, so the account change that follows falls in the middle of the renewal.
        while (refreshRequests() == 0)
            QThread::msleep(5);
        if (signInAgain)
            QVERIFY(session->signIn(u"lee@example.com"_qs, u"password1"_qs));
        else
            session->signOut();
        release.open();
        caller.join();

        if (refused)
            QCOMPARE(token->error(), AuthSession::signedOutError());
        else
            QCOMPARE(token->value(), u"renewed"_qs);
        if (signInAgain) {
            // Neither outcome of the old renewal may touch the new sign-in: a success must not
            // overwrite lee's tokens, and a refusal must not clear them.
            const std::optional<AuthTokens> kept = store->tokens();
            QVERIFY(kept);
            QCOMPARE(kept->accessToken, u"lee-acc"_qs);
            QCOMPARE(session->state(), AuthState::signedIn(u"lee@example.com"_qs));
        } else {
            QVERIFY(!store->tokens());
        }
    }

    void tokensOfAnotherPoolAfterServerChange()
    {
        useCognitoServer();
        seed(tokens(u"acc"_qs, 3000));
        QCOMPARE(session->state(), AuthState::signedIn(u"kim@example.com"_qs));
        const QString other = u"https://other.example.com"_qs;
        // The other server's configuration is placed in the cache, so the session can judge the
        // tokens without any request to that address.
        cache->save(cognitoConfig(u"client2"_qs), other);
        setBase(other + u"/"_qs);
        QCOMPARE(session->state(), AuthState::signedOut());
        QCOMPARE(session->accessToken().error(), AuthSession::signedOutError());
        // Not matching the address only makes the tokens unusable there. They stay stored, which
        // is why switching back below restores the sign-in without a password.
        QVERIFY(store->tokens());
        setBase(server->baseURL());
        QCOMPARE(session->state(), AuthState::signedIn(u"kim@example.com"_qs));
    }

    // Signed in on one server, the address switched to another whose configuration
    // cannot be had: the other server never sees the token, whatever asks for one.
    // Back on the first server the sign-in is there again.
    void tokensNeverReachAnotherServer_data()
    {
        QTest::addColumn<QString>("configAnswer");
        QTest::newRow("configuration fails") << u"500"_qs;
        QTest::newRow("a page instead of a configuration") << u"html"_qs;
        QTest::newRow("connection dropped") << u"dropped"_qs;
        // The hardest case: region, pool and client all agree, and only the server address the
        // tokens are bound to tells the two servers apart.
        QTest::newRow("the same user pool") << u"same pool"_qs;
    }

    void tokensNeverReachAnotherServer()
    {
        QFETCH(QString, configAnswer);
        useCognitoServer();
        server->enqueueCognito(u"InitiateAuth"_qs, Reply::cognitoTokens(u"a-token"_qs, u"a-refresh"_qs));
        QVERIFY(session->signIn(u"kim@example.com"_qs, u"password1"_qs));

        otherServer = std::make_unique<FakeServer>();
        FakeServer &other = *otherServer;
        // The starting value is the same configuration the first server gave, which serves the
        // same-pool row. The other rows replace it or drop its connection.
        Reply config = Reply::json(configJson(cognitoConfig()));
        if (configAnswer == u"500"_qs)
            config = Reply::error(500, u"boom"_qs);
        else if (configAnswer == u"html"_qs)
            config = Reply::raw(200, "<html>Sign in to the network</html>", "text/html");
        else if (configAnswer == u"dropped"_qs)
            config.drop = true;
        other.reply("GET", u"/v1/auth/config"_qs, config);
        other.reply("GET", u"/v1/me"_qs, Reply::error(401, u"unauthorized"_qs));
        setBase(other.baseURL() + u"/"_qs);
        std::shared_ptr<AuthSession> shared(session.get(), [](AuthSession *) {});
        const NotesAPI api(
            [this] {
                std::lock_guard lock(baseMutex);
                return base;
            },
            shared);

        const bool samePool = configAnswer == u"same pool"_qs;
        const auto me = api.me();
        // With the configuration known, the session can say that nobody is signed in at this
        // server. Without it, all it can say is that the server could not be asked.
        QCOMPARE(me.error().code(), samePool ? u"signed_out"_qs : u"offline"_qs);
        QVERIFY(!api.liveRequest(u"ko"_qs, 0));
        QCOMPARE(session->renew(u"a-token"_qs), std::nullopt);
        QCOMPARE(session->state(), samePool ? AuthState::signedOut() : AuthState::unknown());
        // One request although several calls asked for a token: after a failure the 20 s limit
        // holds back the next one, as the clock stands still, and after a success the
        // configuration is known.
        QCOMPARE(other.count("GET", u"/v1/auth/config"_qs), 1);
        QCOMPARE(other.count("GET", u"/v1/me"_qs), 0);
        for (const FakeServer::Request &request : other.requests())
            QVERIFY2(!request.hasHeader("Authorization"), qPrintable(request.target));
        // Nor may the tokens be renewed on behalf of the other server, not even when its pool is
        // the same.
        QCOMPARE(refreshRequests(), 0);

        setBase(server->baseURL());
        QCOMPARE(session->accessToken().value(), u"a-token"_qs);
        QCOMPARE(session->state(), AuthState::signedIn(u"kim@example.com"_qs));
    }

    // The address changes between a client building its request for the other server
    // and asking for the token: the token still goes only to its own server.
    void addressChangeWhileARequestIsBuilt()
    {
        useCognitoServer();
        seed(tokens(u"a-token"_qs, 3000));
        otherServer = std::make_unique<FakeServer>();
        otherServer->reply("GET", u"/v1/me"_qs, Reply::json(QJsonObject{{u"id"_qs, u"u1"_qs}}));
        std::shared_ptr<AuthSession> shared(session.get(), [](AuthSession *) {});
        // The client read the other address just before the session's address went back.
        const NotesAPI api([this] { return otherServer->baseURL(); }, shared);
        const auto me = api.me();
        QVERIFY(!me);
        // Offline and not signed out, because the user still has a valid sign-in at the session's
        // own address.
        QCOMPARE(me.error(), APIErrors::offline());
        QVERIFY(!api.liveRequest(u"ko"_qs, 0));
        QCOMPARE(otherServer->requests().size(), 0);
        // The second argument names the server the token is meant for. A foreign address yields
        // nothing; the session's own address matches despite the trailing slash, and since "stale"
        // is not the stored token the current one comes back without a renewal.
        QCOMPARE(session->renew(u"stale"_qs, otherServer->baseURL()), std::nullopt);
        QCOMPARE(session->renew(u"stale"_qs, server->baseURL() + u"/"_qs), std::optional(u"a-token"_qs));
    }

    // Tokens stored before they were bound to a server belong to none: they are
    // never sent, so the user signs in again; sign-out still revokes them.
    void tokensFromBeforeBindingAreSentNowhere()
    {
        AuthTokens legacy = tokens(u"old-acc"_qs, 3000);
        legacy.server.clear();
        cache->save(cognitoConfig(), trimmedBase()); // the server of their user pool is known
        seed(legacy);
        server->reply("GET", u"/v1/me"_qs, Reply::json(QJsonObject{{u"id"_qs, u"u1"_qs}}));
        std::shared_ptr<AuthSession> shared(session.get(), [](AuthSession *) {});
        const NotesAPI api([this] { return server->baseURL(); }, shared);
        QCOMPARE(api.me().error(), AuthSession::signedOutError());
        QCOMPARE(server->count("GET", u"/v1/me"_qs), 0);
        QCOMPARE(session->state(), AuthState::signedOut());
        QCOMPARE(session->renew(u"old-acc"_qs), std::nullopt);
        QCOMPARE(refreshRequests(), 0);

        // Revocation goes to the identity service and not to the notes server, so the tokens can
        // still be made useless there.
        server->enqueueCognito(u"RevokeToken"_qs, Reply::raw(200, "{}"));
        session->signOut();
        QCOMPARE(server->cognitoRequests(u"RevokeToken"_qs).value(0).json().value(u"Token"_qs).toString(),
                 u"refresh-1"_qs);
        QVERIFY(!store->tokens());
    }

    // One server's failed attempt does not hold back asking another.
    void configurationRequestsAreLimitedPerServer()
    {
        otherServer = std::make_unique<FakeServer>();
        FakeServer &other = *otherServer;
        server->reply("GET", u"/v1/auth/config"_qs, Reply::error(503, u"down"_qs));
        other.reply("GET", u"/v1/auth/config"_qs, Reply::error(503, u"down"_qs));
        QCOMPARE(session->accessToken().error(), APIErrors::offline());
        QCOMPARE(server->count("GET", u"/v1/auth/config"_qs), 1);
        clock->advance(5);
        setBase(other.baseURL());
        QCOMPARE(session->accessToken().error(), APIErrors::offline());
        QCOMPARE(other.count("GET", u"/v1/auth/config"_qs), 1);
        clock->advance(5);
        setBase(server->baseURL());
        QCOMPARE(session->accessToken().error(), APIErrors::offline());
        QCOMPARE(server->count("GET", u"/v1/auth/config"_qs), 1); // 10 s after its own attempt
        clock->advance(11);
        QCOMPARE(session->accessToken().error(), APIErrors::offline());
        QCOMPARE(server->count("GET", u"/v1/auth/config"_qs), 2);
    }

    void tokensAreReadOnceAndKeptInMemory()
    {
        useCognitoServer();
        seed(tokens(u"acc"_qs, 3000));
        // Taken before the first use of the new session. The session reads on demand and not when
        // it is built, so exactly one load must follow however many calls are made.
        const int loadsBefore = store->loads();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(session->accessToken().value(), u"acc"_qs);
        QCOMPARE(session->state(), AuthState::signedIn(u"kim@example.com"_qs));
        QCOMPARE(session->renew(u"stale"_qs), std::optional(u"acc"_qs));
        QCOMPARE(store->loads() - loadsBefore, 1);
    }

    // Callers that arrive while the first read is held by the keyring share it.
    // Fixed-seed start jitter.
    void concurrentFirstCallsShareOneRead()
    {
        useCognitoServer();
        seed(tokens(u"acc"_qs, 3000));
        const int loadsBefore = store->loads();
        // Stalled before any thread starts, so the first read is certain to be held while others
        // arrive.
        store->stall();
        std::mt19937 random(20240917);
        std::uniform_int_distribution<int> jitter(0, 30);
        std::mutex resultsMutex;
        QStringList results;
        std::vector<std::thread> callers;
        for (int i = 0; i < 8; ++i) {
            callers.emplace_back([&, delay = jitter(random), i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                QString got;
                // Half of the threads ask for the state and half for a token, since both ways in
                // need the stored tokens and must share the same read.
                if (i % 2) {
                    got = session->state().signedInEmail().value_or(QString());
                } else {
                    const auto token = session->accessToken();
                    got = token ? token.value() : token.error().code();
                }
                std::lock_guard lock(resultsMutex);
                results.append(got);
            });
        }
        const bool held = store->waitForHeld(1);
        // Must come before the joins: the callers wait for the held read and would not end without
        // it.
        store->release();
        for (std::thread &caller : callers)
            caller.join();
        // Checked only now, because a failing QVERIFY returns at once, and destroying threads that
        // have not been joined ends the whole program.
        QVERIFY(held);
        QCOMPARE(store->loads() - loadsBefore, 1);
        // The threads finish in any order. Sorted, the four "acc" results come before the four
        // email addresses.
        results.sort();
        QCOMPARE(results, QStringList(4, u"acc"_qs) + QStringList(4, u"kim@example.com"_qs));
    }

    // A keyring write that hangs holds up only the operation that wrote: token
    // requests and the state are answered from memory meanwhile.
    void stalledKeyringWriteHoldsUpNoOtherCall()
    {
        useCognitoServer();
        seed(tokens(u"acc"_qs, 3000));
        // Brings the tokens into memory before the keyring stalls. Otherwise the token request
        // below could hang on its own read, and the test would say nothing about writes.
        QCOMPARE(session->accessToken().value(), u"acc"_qs);
        store->stall();
        server->enqueueCognito(u"InitiateAuth"_qs, Reply::cognitoTokens(u"lee-acc"_qs, u"lee-ref"_qs));
        std::optional<Result<void, AuthError>> signedIn;
        std::thread signingIn([&] { signedIn.emplace(session->signIn(u"lee@example.com"_qs, u"password1"_qs)); });
        const bool writeHeld = store->waitForHeld(1);
        // Asked on a separate thread so that the test can give up waiting after 10 s instead of
        // hanging with it.
        auto token = std::async(std::launch::async, [&] { return session->accessToken(); });
        const bool answered = token.wait_for(10s) == std::future_status::ready;
        // Released before the first check. The sign-in thread must be able to end, and the
        // destructor of a future from std::async waits for its task.
        store->release();
        signingIn.join();
        QVERIFY(writeHeld);
        QVERIFY(answered);
        // The answer is already lee's token while its write is still held, so the session updates
        // its memory before it writes to the keyring.
        QCOMPARE(token.get().value(), u"lee-acc"_qs);
        QVERIFY(signedIn->ok());
        QCOMPARE(store->writes(), QStringList{u"save lee-acc"_qs});
        QCOMPARE(session->state(), AuthState::signedIn(u"lee@example.com"_qs));
    }

    // A keyring that does not answer gives an error within its time limit, not a
    // hang; once it answers again the sign-in is read and used.
    void stalledKeyringReadGivesAnError()
    {
        useCognitoServer();
        store->put(tokens(u"acc"_qs, 3000));
        store->stall();
        // The store is wrapped to give up after 500 ms, so the session is built here and not by
        // seed(), which would hand it the bare store.
        session = makeSession(std::make_shared<TimedTokenStore>(store, 500ms));
        const auto token = session->accessToken();
        QCOMPARE(token.error(), APIErrors::keyringUnavailable());
        QCOMPARE(token.error().message(), u"Couldn't read your sign-in from the keyring. Please try again in a moment."_qs);
        QCOMPARE(session->renew(u"acc"_qs), std::nullopt);
        // state() has no way to show a keyring error and falls back to signed out. That must not
        // be remembered: the checks after the release expect the sign-in to be back.
        QCOMPARE(session->state(), AuthState::signedOut());
        store->release();
        QTRY_VERIFY(store->loads() > 0); // the read that was held has ended
        // The failed read was not kept as "no tokens". The session reads again on the next request
        // and finds the sign-in.
        QCOMPARE(session->accessToken().value(), u"acc"_qs);
        QCOMPARE(session->state(), AuthState::signedIn(u"kim@example.com"_qs));
    }

    void requestCoreRenewsThroughTheSession_data()
    {
        QTest::addColumn<bool>("renewedAccepted");
        QTest::newRow("renewed token accepted") << true;
        QTest::newRow("renewed token refused too") << false;
    }

    // Follows one request through NotesAPI: acc-1 is refused, the session renews it to acc-2, and
    // the request is sent again. If that is refused too, the tokens are cleared and the user is
    // signed out.
    void requestCoreRenewsThroughTheSession()
    {
        QFETCH(bool, renewedAccepted);
        useCognitoServer();
        seed(tokens(u"acc-1"_qs, 3000));
        session->loadConfig(); // records signedIn
        subscribe();
        server->on("GET", u"/v1/me"_qs, [renewedAccepted](const FakeServer::Request &request) {
            if (renewedAccepted && request.header("Authorization") == "Bearer acc-2")
                return Reply::json(QJsonObject{{u"id"_qs, u"u1"_qs}});
            return Reply::error(401, u"unauthorized"_qs);
        });
        server->enqueueCognito(u"GetTokensFromRefreshToken"_qs, Reply::cognitoTokens(u"acc-2"_qs, std::nullopt));
        std::shared_ptr<AuthSession> shared(session.get(), [](AuthSession *) {});
        const NotesAPI api([this] { return server->baseURL(); }, shared);

        const auto me = api.me();
        // Two attempts in both rows: after a second refusal there is neither a third attempt nor
        // another renewal.
        QCOMPARE(server->count("GET", u"/v1/me"_qs), 2);
        QCOMPARE(refreshRequests(), 1);
        if (renewedAccepted) {
            QCOMPARE(me->id, u"u1"_qs);
            QCOMPARE(store->tokens()->accessToken, u"acc-2"_qs);
            // A renewal keeps the same user signed in, so the state does not change and
            // subscribers hear nothing.
            QVERIFY(reported().isEmpty());
        } else {
            QCOMPARE(me.error(), AuthSession::signedOutError());
            QVERIFY(!store->tokens());
            QCOMPARE(reported(), QList<AuthState>{AuthState::signedOut()});
        }
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the class is fully defined.
OSTREL_TEST(AuthSessionTest)
#include "AuthSessionTest.moc"
