#include "server/TimedTokenStore.h"
#include "support/StallingTokenStore.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

AuthTokens tokens(const QString &access)
{
    return AuthTokens{u"kim@example.com"_qs, access, std::nullopt, u"refresh"_qs,
                      QDateTime::fromMSecsSinceEpoch(1'717'000'000'000, Qt::UTC), u"ap-northeast-2"_qs,
                      u"client1"_qs, u"https://notes.example.com"_qs};
}

} // namespace

class TimedTokenStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesCallsThrough()
    {
        auto inner = std::make_shared<StallingTokenStore>(tokens(u"a"_qs));
        TimedTokenStore store(inner, 5s);
        QCOMPARE(store.load().value(), std::optional(tokens(u"a"_qs)));
        QVERIFY(store.save(tokens(u"b"_qs)));
        QVERIFY(store.clear());
        QCOMPARE(inner->writes(), (QStringList{u"save b"_qs, u"clear"_qs}));
        QCOMPARE(store.load().value(), std::nullopt);
    }

    // A keyring that stops answering gives errors, not a hang; what was written
    // meanwhile reaches it in order once it answers again, and reads nobody waits
    // for any more are dropped.
    void stalledKeyringTimesOutAndCatchesUpInOrder()
    {
        auto inner = std::make_shared<StallingTokenStore>(tokens(u"a"_qs));
        TimedTokenStore store(inner, 100ms);
        inner->stall();
        const TokenStore::Loaded first = store.load();
        QVERIFY(!first);
        QCOMPARE(first.error(), TokenStoreError::timedOut);
        QVERIFY(!store.load()); // queued behind the first, given up
        const TokenStore::Written saved = store.save(tokens(u"b"_qs));
        QVERIFY(!saved);
        QCOMPARE(saved.error(), TokenStoreError::timedOut);
        QVERIFY(!store.clear());
        QCOMPARE(inner->loads(), 0);

        inner->release();
        QTRY_COMPARE(inner->writes(), (QStringList{u"save b"_qs, u"clear"_qs}));
        QCOMPARE(inner->loads(), 1); // the first read ran; the second was dropped
        QCOMPARE(inner->tokens(), std::nullopt);
    }

    void goneWhileTheKeyringIsStuck()
    {
        auto inner = std::make_shared<StallingTokenStore>();
        inner->stall();
        {
            TimedTokenStore store(inner, 50ms);
            QVERIFY(!store.save(tokens(u"late"_qs)));
        }
        inner->release();
        QTRY_COMPARE(inner->writes(), QStringList{u"save late"_qs});
    }
};

OSTREL_TEST(TimedTokenStoreTest)
#include "TimedTokenStoreTest.moc"
