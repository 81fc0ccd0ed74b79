/*
 * Saves, loads, replaces and clears AuthTokens in a running Secret Service and checks what comes
 * back. init() empties the two accounts the tests write to, so a test starts without their items,
 * and skips the test where no service is announced. tokens() supplies values that differ only in
 * the access token, while itemLabels() asks the service itself, so a mistake shared by the store's
 * save and load would still show. One test goes through TimedTokenStore instead of calling the
 * store directly.
 */
#include "server/KeychainTokenStore.h"
#include "server/TimedTokenStore.h"
#include "support/TestRegistry.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

AuthTokens tokens(const QString &access)
{
    // The 987 ms at the end matter: a store that kept whole seconds would load a different time
    // and fail the comparison after the round trip. The third field is left empty, so an absent
    // value has to survive too.
    return AuthTokens{u"kim@example.com"_qs,
                      access,
                      std::nullopt,
                      u"refresh"_qs,
                      QDateTime::fromMSecsSinceEpoch(1'717'000'000'987, Qt::UTC),
                      u"ap-northeast-2"_qs,
                      u"client1"_qs,
                      u"https://notes.example.com"_qs};
}

// The labels of the Secret Service items with the service's attributes, read over
// D-Bus independently of the store.
QStringList itemLabels(const QString &service)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // QtDBus can't marshal a string map before its type is registered, so this has to come ahead
    // of the call that carries one.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QString secrets = u"org.freedesktop.secrets"_qs;
    QDBusMessage search = QDBusMessage::createMethodCall(secrets, u"/org/freedesktop/secrets"_qs,
                                                         u"org.freedesktop.Secret.Service"_qs, u"SearchItems"_qs);
    search << QVariant::fromValue(QMap<QString, QString>{{u"server"_qs, service}});
    const QDBusMessage found = bus.call(search);
    QStringList labels;
    // SearchItems answers with two lists, the unlocked items first. value(0) takes that one and
    // yields an empty list when the reply has no arguments.
    for (const QDBusObjectPath &item : qdbus_cast<QList<QDBusObjectPath>>(found.arguments().value(0))) {
        QDBusMessage get = QDBusMessage::createMethodCall(secrets, item.path(), u"org.freedesktop.DBus.Properties"_qs,
                                                          u"Get"_qs);
        get << u"org.freedesktop.Secret.Item"_qs << u"Label"_qs;
        // Properties.Get wraps its result in a D-Bus variant, so the text lies one level down and
        // must be unwrapped first.
        labels.append(qdbus_cast<QDBusVariant>(bus.call(get).arguments().value(0)).variant().toString());
    }
    return labels;
}

} // namespace

// Runs only against a real Secret Service: tests/keychain-test.sh starts one
// (gnome-keyring-daemon in a private D-Bus session) and sets OSTREL_SECRET_SERVICE.
class KeychainTokenStoreTest : public QObject
{
    Q_OBJECT

    const QString service = u"io.ostrel.Ostrel.test.auth"_qs;

private Q_SLOTS:
    void init()
    {
        if (qEnvironmentVariable("OSTREL_SECRET_SERVICE") != u"1"_qs)
            QSKIP("needs a Secret Service; run through tests/keychain-test.sh");
        // Clearing before a test rather than after it also removes what an aborted run left
        // behind. Both accounts matter, since itemLabels() searches by service and not by account.
        QVERIFY(KeychainTokenStore(service, u"login"_qs).clear());
        QVERIFY(KeychainTokenStore(service, u"login:/tmp/other"_qs).clear());
    }

    void roundTripAndReplace()
    {
        KeychainTokenStore store(service, u"login"_qs);
        QCOMPARE(store.load().value(), std::nullopt); // no item is no error
        QVERIFY(store.save(tokens(u"a1"_qs)));
        QCOMPARE(store.load().value(), std::optional(tokens(u"a1"_qs)));
        // This save has to overwrite the first item; a second item would add another label to the
        // list below.
        QVERIFY(store.save(tokens(u"a2"_qs)));
        QCOMPARE(itemLabels(service), QStringList{u"Ostrel 로그인"_qs}); // one item, labelled
        // A fresh store object finds the same item again.
        QCOMPARE(KeychainTokenStore(service, u"login"_qs).load().value(), std::optional(tokens(u"a2"_qs)));
        QVERIFY(store.clear());
        QCOMPARE(store.load().value(), std::nullopt);
        QVERIFY(store.clear()); // no item: nothing happens
        QVERIFY(!store.readData());
    }

    // The way the application reaches the keyring: calls from a thread of the time
    // limit's own, not a Qt one.
    void throughTheTimeLimit()
    {
        TimedTokenStore store(std::make_shared<KeychainTokenStore>(service, u"login"_qs));
        QVERIFY(store.save(tokens(u"timed"_qs)));
        QCOMPARE(store.load().value(), std::optional(tokens(u"timed"_qs)));
        QVERIFY(store.clear());
        QCOMPARE(store.load().value(), std::nullopt);
    }

    void accountsAreIndependent()
    {
        KeychainTokenStore login(service, u"login"_qs);
        KeychainTokenStore other(service, u"login:/tmp/other"_qs);
        QVERIFY(login.save(tokens(u"mine"_qs)));
        QCOMPARE(other.load().value(), std::nullopt);
        // With both accounts filled, clearing one shows that the deletion is limited to its own
        // item.
        QVERIFY(other.save(tokens(u"theirs"_qs)));
        QVERIFY(login.clear());
        QCOMPARE(other.load().value(), std::optional(tokens(u"theirs"_qs)));
    }

    void damagedItemReadsAsNoneAndStays()
    {
        KeychainTokenStore store(service, u"login"_qs);
        // Starts from valid tokens and takes one field out, so the bytes are still good JSON and
        // only reading them as AuthTokens fails.
        QJsonObject object = QJsonDocument::fromJson(tokens(u"a"_qs).toJson()).object();
        object.remove(u"refreshToken"_qs);
        const QByteArray damaged = QJsonDocument(object).toJson();
        store.writeData(damaged);
        QCOMPARE(store.load().value(), std::nullopt);
        // load() gave no tokens and no error, yet left the stored bytes in place; the next save()
        // replaces them.
        QCOMPARE(store.readData(), std::optional(damaged));
        QVERIFY(store.save(tokens(u"fixed"_qs)));
        QCOMPARE(store.load().value(), std::optional(tokens(u"fixed"_qs)));
    }
};

OSTREL_TEST(KeychainTokenStoreTest)
#include "KeychainTokenStoreTest.moc"
