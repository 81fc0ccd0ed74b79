#include "LiveHarness.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

using namespace livetest;

namespace {

// Pushes the next block every `everyMs`, as the capture does, while the test waits.
struct Capture
{
    Capture(LiveTranscriber &live, int everyMs)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, &live] { live.push(block(next++)); });
        timer.start(everyMs);
    }
    QTimer timer;
    int next = 0;
};

QString gaps(const QList<qint64> &times)
{
    QStringList out;
    for (qsizetype i = 1; i < times.size(); ++i)
        out.append(QString::number(times[i] - times[i - 1]));
    return out.join(u' ');
}

// The socket the server took last, while the client still holds it open.
int lastTaker(const FakeLiveServer &server)
{
    for (int i = server.count() - 1; i >= 0; --i) {
        if (!server.at(i).refused)
            return server.at(i).closeCode == -1 ? i : -1;
    }
    return -1;
}

} // namespace

// How the connection loop recovers from sockets that end early: which audio the
// server ends up with, and how long the loop waits between attempts.
class LiveReconnectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A server that accepts sockets and closes them at once, before "ready": each
    // is a failed first send. The waits grow as for a server that cannot be
    // reached, and the first block opens the socket that finally works.
    void socketsClosedBeforeReady()
    {
        LiveTimings t = fast();
        t.quickRetryMs = 20;
        t.retryMs = 150;
        t.slowRetryMs = 300;
        Harness h(t);
        h.server.closeAccepted(5);
        h.live->start(u"ko-KR"_qs);
        Capture capture(*h.live, 50);
        QTRY_COMPARE_WITH_TIMEOUT(h.status(), LiveStatus::on, 10'000);
        QCOMPARE(h.server.count(), 6);
        QCOMPARE(h.server.handshakeOffsets(), QList<qint64>(6, 0));
        QTRY_VERIFY(h.server.at(5).blocks >= 3);
        // Nothing lost and nothing out of order since the start of the recording.
        QCOMPARE(h.server.at(5).pcm, stamped(0, h.server.at(5).pcm.size()));

        const QList<qint64> at = h.server.handshakeTimes();
        const QList<int> waits{20, 150, 150, 150, 300};
        for (int i = 0; i < waits.size(); ++i)
            QVERIFY2(at[i + 1] - at[i] >= waits[i], qPrintable(u"gaps: "_qs + gaps(at)));
    }

    void refusedSocketKeepsTheBacklog_data()
    {
        QTest::addColumn<bool>("unauthorized"); // else closed before "ready"
        QTest::newRow("token refused, then renewed") << true;
        QTest::newRow("closed before ready") << false;
    }

    // After an outage the backlog waits for "ready": a socket that the server
    // refuses takes only its first block, which goes first again on the next one,
    // so the whole recording reaches the server, in order.
    void refusedSocketKeepsTheBacklog()
    {
        QFETCH(bool, unauthorized);
        Harness h;
        h.server.rejectHandshakes(2); // the outage
        if (unauthorized) {
            h.tokens->setToken(u"stale"_qs);
            h.tokens->setRenewal(u"tok-1"_qs);
        } else {
            h.server.closeAccepted(1);
        }
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 40); // 4 s piled up while no socket takes them
        h.live->stop();
        QTRY_COMPARE(h.status(), LiveStatus::off);

        QCOMPARE(h.server.handshakes(), 4);
        QCOMPARE(h.server.count(), 2);
        QVERIFY(h.server.at(0).blocks <= 1);
        const FakeLiveServer::Connection &c = h.server.at(1);
        QCOMPARE(c.offsetMs, 0);
        QCOMPARE(c.pcm, stamped(0, 40 * blockBytes));
        QVERIFY(c.gotEnd);
    }

    // A server that never says "ready" and sends no text holds the audio after the
    // first block; once the audio has ended it gets the end handshake's time, and
    // the run ends instead of waiting for ever.
    void silentServerAtStop()
    {
        Harness h;
        h.server.setAutoReady(false);
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 3);
        QTRY_COMPARE(h.server.count(), 1);
        QTRY_COMPARE(h.server.at(0).blocks, 1);
        h.live->stop();
        QTRY_COMPARE(h.status(), LiveStatus::off);
        QTRY_COMPARE(h.server.at(0).closeCode, 1000);
        QCOMPARE(h.server.handshakes(), 1);
        QCOMPARE(h.server.at(0).blocks, 1);
    }

    void attemptsStartAfreshOnAWorkingSocket_data()
    {
        QTest::addColumn<bool>("ready");         // else the server only sends text
        QTest::addColumn<bool>("closedMessage"); // else it drops the connection
        QTest::newRow("ready, then closed") << true << true;
        QTest::newRow("text only, then closed") << false << true;
        QTest::newRow("ready, then dropped") << true << false;
    }

    // Failures before a socket worked do not count against the next one: a server
    // that ends a healthy socket now and then is answered with the shortest wait.
    void attemptsStartAfreshOnAWorkingSocket()
    {
        QFETCH(bool, ready);
        QFETCH(bool, closedMessage);
        LiveTimings t = fast();
        t.quickRetryMs = 20;
        t.retryMs = 2000;
        t.slowRetryMs = 2000;
        Harness h(t);
        h.server.setAutoReady(ready);
        h.server.rejectHandshakes(2); // the attempt count reaches 2
        h.live->start(u"ko-KR"_qs);
        Capture capture(*h.live, 50);
        QTRY_COMPARE(h.server.count(), 1);
        if (!ready)
            h.server.transcript(0, u"a"_qs, u"text"_qs, 0, 100, true);
        QTRY_VERIFY(h.server.at(0).blocks >= 3); // taken: the audio after the first block follows

        const qint64 ended = h.server.now();
        if (closedMessage)
            h.server.closed(0);
        else
            h.server.drop(0);
        QTRY_COMPARE(h.server.count(), 2);
        const qint64 gap = h.server.handshakeTimes().last() - ended;
        // Far below the 2 s the attempt count would call for (whatever timer slack).
        QVERIFY2(gap < t.retryMs / 2, qPrintable(QString::number(gap)));
        QTRY_VERIFY(h.server.at(1).blocks >= 1);
        QCOMPARE(h.server.at(1).pcm, stamped(h.server.at(1).offsetMs * 32, h.server.at(1).pcm.size()));
    }

    // Sockets refused before "ready" (closed at once, handshakes failing) and
    // healthy sockets ended by "closed", at random while the audio flows: the
    // sockets the server took hold the whole recording, each block once, in order.
    void noAudioLostToRefusedSockets()
    {
        LiveTimings t = fast();
        t.quickRetryMs = 10;
        t.retryMs = 20;
        t.slowRetryMs = 30;
        Harness h(t);
        QRandomGenerator rng(20261217);
        constexpr int total = 150;
        h.live->start(u"ko-KR"_qs);
        for (int i = 0; i < total; ++i) {
            h.live->push(block(i));
            switch (rng.bounded(12)) {
            case 0:
                h.server.closeAccepted(1 + int(rng.bounded(3)));
                break;
            case 1:
                h.server.rejectHandshakes(1 + int(rng.bounded(2)));
                break;
            case 2:
            case 3:
                if (const int taker = lastTaker(h.server); taker >= 0)
                    h.server.closed(taker);
                break;
            default:
                break;
            }
            QTest::qWait(5); // the capture's pace, shortened
        }
        h.live->stop();
        QTRY_COMPARE_WITH_TIMEOUT(h.status(), LiveStatus::off, 20'000);

        QByteArray taken;
        int takers = 0;
        int refused = 0;
        for (const FakeLiveServer::Connection &c : h.server.connections()) {
            if (c.refused) {
                QVERIFY(c.blocks <= 1);
                ++refused;
                continue;
            }
            QCOMPARE(c.offsetMs * 32, taken.size());
            taken += c.pcm;
            ++takers;
        }
        QCOMPARE(taken.size(), total * blockBytes);
        QCOMPARE(taken, stamped(0, total * blockBytes));
        QVERIFY2(takers > 1 && refused > 1, qPrintable(u"%1 taken, %2 refused"_qs.arg(takers).arg(refused)));
    }

    // The idle close comes no earlier than its time after the last transcript. A
    // coarse timer snaps its expiry to a round boundary of the monotonic clock, up
    // to 5 % early (50 ms for 1 s, towards a multiple of 500 ms): the transcript is
    // sent just past such a boundary, where a coarse timer would fire early.
    void idleCloseNeverEarly()
    {
        using namespace std::chrono;
        LiveTimings t = fast();
        t.idleCloseMs = 1000;
        Harness h(t);
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);

        auto phase = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() % 500; };
        while (phase() < 120 || phase() >= 125) {
        }
        const steady_clock::time_point sent = steady_clock::now();
        h.server.transcript(0, u"a"_qs, QString(85, u'가'), 0, 1000, true);
        QTRY_COMPARE(h.live->state().paragraphs.size(), 1);

        std::lock_guard lock(h.observed.m);
        qsizetype closed = 0;
        while (h.observed.changes.at(closed).first.paragraphs.isEmpty())
            ++closed;
        const auto waited = duration_cast<milliseconds>(h.observed.times.at(closed) - sent);
        QVERIFY2(waited >= milliseconds(t.idleCloseMs), qPrintable(QString::number(waited.count())));
    }
};

OSTREL_TEST(LiveReconnectTest)
#include "LiveReconnectTest.moc"
