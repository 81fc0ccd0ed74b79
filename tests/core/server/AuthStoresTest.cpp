/*
 * Checks how sign-in configuration and tokens are turned into JSON and read back, and how the
 * caches and stores that hold them behave. The reading tests take a table row or a record from
 * sampleTokens(), often change one key, and compare the parsed result with what was expected. The
 * cache tests point their settings at an ini file in a temporary directory, so nothing outlives a
 * test. The last test drives the choice of token store from a hand-built environment and inspects
 * the concrete types that come back.
 */
#include "server/AuthConfig.h"
#include "server/AuthConfigCache.h"
#include "server/KeychainTokenStore.h"
#include "server/TimedTokenStore.h"
#include "server/TokenStore.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The values are filled by position, so their order must match the fields of AuthTokens. Tests
// edit the JSON made from this record, which means it has to stay readable as it is; otherwise the
// rejection tests would pass for the wrong reason.
AuthTokens sampleTokens()
{
    // The 123 milliseconds at the end of the expiry are deliberate: they show in tokensRoundTrip
    // that the fraction of a second survives.
    return AuthTokens{u"kim@example.com"_qs,
                      u"access-1"_qs,
                      u"id-1"_qs,
                      u"refresh-1"_qs,
                      QDateTime::fromMSecsSinceEpoch(1'717'000'000'123, Qt::UTC),
                      u"ap-northeast-2"_qs,
                      u"client1"_qs,
                      u"https://notes.example.com"_qs};
}

} // namespace

class AuthStoresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An unknown key such as "x" is ignored and a null region counts as absent, but a missing
    // provider or a value of the wrong type makes the whole text unreadable. Rows that can't be
    // read leave the region unused.
    void configReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("region"); // "<none>" for absent

        QTest::newRow("dev only") << QByteArray(R"({"provider":"dev"})") << true << u"<none>"_qs;
        QTest::newRow("full") << QByteArray(R"({"provider":"cognito","region":"ap-northeast-2","userPoolId":"p","clientId":"c","x":1})")
                              << true << u"ap-northeast-2"_qs;
        QTest::newRow("null region") << QByteArray(R"({"provider":"cognito","region":null})") << true << u"<none>"_qs;
        QTest::newRow("no provider") << QByteArray(R"({"region":"ap-northeast-2"})") << false << QString();
        QTest::newRow("numeric provider") << QByteArray(R"({"provider":1})") << false << QString();
        QTest::newRow("numeric region") << QByteArray(R"({"provider":"cognito","region":2})") << false << QString();
        QTest::newRow("snake case key is another key") << QByteArray(R"({"provider":"cognito","client_id":"c"})")
                                                       << true << u"<none>"_qs;
        QTest::newRow("list") << QByteArray(R"([{"provider":"dev"}])") << false << QString();
        QTest::newRow("not json") << QByteArray("<html>") << false << QString();
    }

    void configReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(QString, region);
        const auto config = AuthConfig::fromJson(json);
        QCOMPARE(config.has_value(), readable);
        // Reached with no config only when the row expects that, because the comparison above ends
        // the test on a mismatch.
        if (config)
            QCOMPARE(config->region.value_or(u"<none>"_qs), region);
    }

    void devConfigEqualsReadDev()
    {
        QCOMPARE(AuthConfig::fromJson(R"({"provider":"dev"})"), std::optional(AuthConfig::dev()));
        // The pool id is left absent, so the round trip also shows that an absent field comes back
        // absent, and the check below that its key isn't written as null.
        const AuthConfig full{u"cognito"_qs, u"ap-northeast-2"_qs, std::nullopt, u"c1"_qs};
        QCOMPARE(AuthConfig::fromJson(full.toJson()), std::optional(full));
        QVERIFY(!QJsonDocument::fromJson(full.toJson()).object().contains(u"userPoolId"_qs));
    }

    // Cognito needs the exact lower-case provider plus a region and a client id that are both
    // present and not empty. The pool id isn't required: it is absent in each row, including the
    // one that expects true.
    void isCognito_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("region");   // "<none>" for absent
        QTest::addColumn<QString>("clientId"); // "<none>" for absent
        QTest::addColumn<bool>("cognito");
        QTest::newRow("complete, no pool id") << u"cognito"_qs << u"ap-northeast-2"_qs << u"c"_qs << true;
        QTest::newRow("capital C") << u"Cognito"_qs << u"ap-northeast-2"_qs << u"c"_qs << false;
        QTest::newRow("empty region") << u"cognito"_qs << QString(u""_qs) << u"c"_qs << false;
        QTest::newRow("no client id") << u"cognito"_qs << u"ap-northeast-2"_qs << u"<none>"_qs << false;
        QTest::newRow("empty client id") << u"cognito"_qs << u"ap-northeast-2"_qs << QString(u""_qs) << false;
        QTest::newRow("dev") << u"dev"_qs << u"<none>"_qs << u"<none>"_qs << false;
    }

    void isCognito()
    {
        QFETCH(QString, provider);
        QFETCH(QString, region);
        QFETCH(QString, clientId);
        QFETCH(bool, cognito);
        auto opt = [](const QString &s) { return s == u"<none>"_qs ? std::nullopt : std::optional<QString>(s); };
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        QCOMPARE((AuthConfig{provider, opt(region), std::nullopt, opt(clientId)}.isCognito()), cognito);
    }

    void tokensRoundTrip()
    {
        const AuthTokens tokens = sampleTokens();
        QCOMPARE(AuthTokens::fromJson(tokens.toJson()), std::optional(tokens));
        // 1717000000.123 seconds since 1970 less the 978307200 seconds between 1970 and 2001 gives
        // 738692800.123. QCOMPARE allows doubles a relative difference of about one in 10^12, here
        // under a millisecond, so a lost fraction would still fail.
        const QJsonObject stored = QJsonDocument::fromJson(tokens.toJson()).object();
        // Seconds since 2001-01-01 UTC, with the fraction.
        QCOMPARE(stored.value(u"expiresAt"_qs).toDouble(), 738'692'800.123);

        QCOMPARE(stored.value(u"server"_qs).toString(), u"https://notes.example.com"_qs);

        // An absent id token must leave its key out of the JSON and read back as absent, not as an
        // empty string.
        AuthTokens noId = tokens;
        noId.idToken.reset();
        QVERIFY(!QJsonDocument::fromJson(noId.toJson()).object().contains(u"idToken"_qs));
        QCOMPARE(AuthTokens::fromJson(noId.toJson()), std::optional(noId));
    }

    // Records written before tokens were bound to a server stay readable (so that
    // sign-out can still revoke them) but belong to no server.
    void tokensWithoutServerBelongToNone_data()
    {
        QTest::addColumn<QJsonValue>("server"); // undefined: no key
        QTest::newRow("no key") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    }

    void tokensWithoutServerBelongToNone()
    {
        QFETCH(QJsonValue, server);
        QJsonObject object = QJsonDocument::fromJson(sampleTokens().toJson()).object();
        // Removed for both rows first, so the undefined row tests a missing key and the null row
        // puts an explicit null back.
        object.remove(u"server"_qs);
        if (!server.isUndefined())
            object.insert(u"server"_qs, server);
        const auto tokens = AuthTokens::fromJson(QJsonDocument(object).toJson());
        QVERIFY(tokens);
        QVERIFY(tokens->server.isEmpty());
        QCOMPARE(tokens->refreshToken, u"refresh-1"_qs);
        // Writing such a record again omits the key, so a null that was read doesn't return as
        // null.
        QVERIFY(!QJsonDocument::fromJson(tokens->toJson()).object().contains(u"server"_qs));
    }

    void unreadableTokens_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: remove the key
        QTest::newRow("no refresh token") << u"refreshToken"_qs << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("expiry as text") << u"expiresAt"_qs << QJsonValue(u"2024-01-01T00:00:00Z"_qs);
        QTest::newRow("null email") << u"email"_qs << QJsonValue(QJsonValue::Null);
        QTest::newRow("numeric id token") << u"idToken"_qs << QJsonValue(5);
        QTest::newRow("no region") << u"region"_qs << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("numeric server") << u"server"_qs << QJsonValue(1);
    }

    // Each row spoils one key of a record that otherwise reads, so the refusal can only come from
    // that key.
    void unreadableTokens()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject object = QJsonDocument::fromJson(sampleTokens().toJson()).object();
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        QVERIFY(!AuthTokens::fromJson(QJsonDocument(object).toJson()));
    }

    // The counterpart of the "null email" row above: null is accepted for the optional id token
    // but not for a required field.
    void nullIdTokenReadsAbsent()
    {
        QJsonObject object = QJsonDocument::fromJson(sampleTokens().toJson()).object();
        object.insert(u"idToken"_qs, QJsonValue::Null);
        const auto tokens = AuthTokens::fromJson(QJsonDocument(object).toJson());
        QVERIFY(tokens);
        QVERIFY(!tokens->idToken);
    }

    void defaultsCacheKeepsOneEntryPerAddress()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"settings.ini"_qs);
        DefaultsConfigCache cache(ini);
        const AuthConfig cognito{u"cognito"_qs, u"ap-northeast-2"_qs, u"pool"_qs, u"c1"_qs};
        QVERIFY(!cache.load(u"https://a.example"_qs));
        cache.save(cognito, u"https://a.example"_qs);
        // The address is the key exactly as given. With and without the trailing slash are two
        // entries, and a double slash finds neither of them.
        cache.save(AuthConfig::dev(), u"https://a.example/"_qs);
        QCOMPARE(cache.load(u"https://a.example"_qs), std::optional(cognito));
        QCOMPARE(cache.load(u"https://a.example/"_qs), std::optional(AuthConfig::dev()));
        QVERIFY(!cache.load(u"https://a.example//"_qs));

        // A second cache over the same settings sees what the first wrote.
        DefaultsConfigCache again(ini);
        // The second cache already exists when this replaces the cognito entry with dev, so its
        // load must reflect a write made after it was constructed.
        cache.save(AuthConfig::dev(), u"https://a.example"_qs);
        QCOMPARE(again.load(u"https://a.example"_qs), std::optional(AuthConfig::dev()));
    }

    void defaultsCacheIgnoresUnreadableValues()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"settings.ini"_qs);
        const QString base = u"https://b.example"_qs;
        {
            // The inner scope destroys this QSettings, which writes its pending changes, before
            // the cache opens the same ini.
            QSettings settings(ini, QSettings::IniFormat);
            // Two ways to be unreadable: bytes holding JSON without a provider, and a valid config
            // stored as a string instead of a byte array. Both load as absent, and a later save
            // replaces the bad value.
            settings.setValue(DefaultsConfigCache::settingKey(base), QByteArray(R"({"region":"x"})"));
            settings.setValue(DefaultsConfigCache::settingKey(base + u"/x"_qs), u"{\"provider\":\"dev\"}"_qs);
        }
        DefaultsConfigCache cache(ini);
        QVERIFY(!cache.load(base));
        QVERIFY(!cache.load(base + u"/x"_qs)); // a text, not data
        cache.save(AuthConfig::dev(), base);
        QCOMPARE(cache.load(base), std::optional(AuthConfig::dev()));
    }

    void memoryStores()
    {
        MemoryTokenStore empty;
        // An empty store is a successful load holding nullopt, not an error, and clearing it
        // succeeds too.
        QCOMPARE(empty.load().value(), std::nullopt);
        QVERIFY(empty.clear());
        QCOMPARE(empty.load().value(), std::nullopt);

        MemoryTokenStore store(sampleTokens());
        QCOMPARE(store.load().value(), std::optional(sampleTokens()));
        // The second load shows that reading doesn't use the tokens up; they stay until clear().
        QCOMPARE(store.load().value(), std::optional(sampleTokens()));
        QVERIFY(store.clear());
        QCOMPARE(store.load().value(), std::nullopt);

        MemoryConfigCache cache;
        cache.save(AuthConfig::dev(), u"a"_qs);
        QCOMPARE(cache.load(u"a"_qs), std::optional(AuthConfig::dev()));
        QVERIFY(!cache.load(u"a/"_qs));
    }

    void storeChoiceFollowsEnvironment()
    {
        // Starts empty instead of copying the process environment, so variables set on the machine
        // can't change the result.
        QProcessEnvironment env;
        QCOMPARE(TokenStores::keychainAccount(env), u"login"_qs);
        // The keyring item is only ever reached with a time limit.
        const auto keyringItem = [](const std::unique_ptr<TokenStore> &store) -> const KeychainTokenStore * {
            const auto *timed = dynamic_cast<const TimedTokenStore *>(store.get());
            return timed ? dynamic_cast<const KeychainTokenStore *>(&timed->inner()) : nullptr;
        };
        QVERIFY(keyringItem(TokenStores::forEnvironment(env)));
        env.insert(u"RADEZ_ARA_STORE"_qs, u"/tmp/rec"_qs);
        QCOMPARE(TokenStores::keychainAccount(env), u"login:/tmp/rec"_qs);
        // Kept in a variable because item points inside this store and would dangle once a
        // temporary was destroyed.
        const auto keychain = TokenStores::forEnvironment(env);
        const auto *item = keyringItem(keychain);
        QVERIFY(item);
        QCOMPARE(item->service(), u"io.ostrel.Ostrel.auth"_qs);
        QCOMPARE(item->account(), u"login:/tmp/rec"_qs);
        env.insert(u"RADEZ_ARA_KEYCHAIN"_qs, u"memory"_qs);
        QVERIFY(dynamic_cast<MemoryTokenStore *>(TokenStores::forEnvironment(env).get()));
        // The value is matched by case: "memory" selects the in-memory store, while "Memory" falls
        // back to the keyring.
        env.insert(u"RADEZ_ARA_KEYCHAIN"_qs, u"Memory"_qs);
        QVERIFY(keyringItem(TokenStores::forEnvironment(env)));
    }
};

OSTREL_TEST(AuthStoresTest)
#include "AuthStoresTest.moc"
