#include "system/LogindSignals.h"
#include "support/TestRegistry.h"
#include "support/audio/FakeLogind.h"

#include <QTest>

class LogindSignalsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;

private Q_SLOTS:
    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(m_bus->isRunning(), "dbus-daemon could not be started (scripts/setup installs it)");
    }

    void cleanup() { m_bus.reset(); }

    // Read at most once a second: a change shows after the second has passed.
    void lidFollowsLogind()
    {
        FakeLogind logind(m_bus->connect(u"logind"_qs));
        QVERIFY(logind.registered());
        LogindSignals signals(m_bus->connect(u"client"_qs));

        QVERIFY(!signals.lidClosed());
        logind.setLidClosed(true);
        for (int i = 0; i < 20; ++i)
            QVERIFY(!signals.lidClosed());
        QCOMPARE(logind.lidReads(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(signals.lidClosed(), 3000);
        QVERIFY(logind.lidReads() <= 4);
    }

    void sleepReachesTheHandler()
    {
        FakeLogind logind(m_bus->connect(u"logind"_qs));
        const QDBusConnection client = m_bus->connect(u"client"_qs);
        LogindSignals signals(client);
        QList<bool> seen;
        signals.setSleepHandler([&](bool sleeping) { seen.append(sleeping); });
        logind.announceSleep(true);
        logind.announceSleep(false);
        QTRY_COMPARE(seen, (QList<bool>{true, false}));

        // A second listener on the same connection gets each signal in the same
        // dispatch: once it has seen the next one, so would the cleared handler.
        LogindSignals marker(client);
        QList<bool> markerSeen;
        marker.setSleepHandler([&](bool sleeping) { markerSeen.append(sleeping); });
        signals.setSleepHandler({});
        logind.announceSleep(true);
        QTRY_COMPARE(markerSeen, QList<bool>{true});
        QCOMPARE(seen.size(), 2);
    }

    void noLogindMeansLidOpen()
    {
        LogindSignals onBus(m_bus->connect(u"client"_qs));
        QVERIFY(!onBus.lidClosed());
        LogindSignals noBus(QDBusConnection(u"never-connected"_qs));
        QVERIFY(!noBus.lidClosed());
    }
};

OSTREL_TEST(LogindSignalsTest)
#include "LogindSignalsTest.moc"
