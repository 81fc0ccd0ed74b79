#include "live/AudioHistory.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// Audio whose every byte tells its stream offset (mod 251), so a cut can be checked
// for where it came from.
QByteArray stamped(qint64 offset, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char((offset + i) % 251);
    return out;
}

bool comesFrom(const QByteArray &audio, qint64 offset)
{
    return audio == stamped(offset, audio.size());
}

void fill(AudioHistory &h, qint64 bytes, qsizetype block = 3200)
{
    while (h.end() < bytes) {
        const qsizetype n = qsizetype(std::min<qint64>(block, bytes - h.end()));
        h.append(stamped(h.end(), n));
    }
}

} // namespace

class AudioHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cuts of a history that holds `held` bytes, padded by 300 ms.
    void cut_data()
    {
        QTest::addColumn<qint64>("held");
        QTest::addColumn<qint64>("fromMs");
        QTest::addColumn<qint64>("toMs");
        QTest::addColumn<qint64>("expectOffset"); // -1: nothing handed out
        QTest::addColumn<qint64>("expectBytes");

        QTest::newRow("1000-1500 gives 700-1800") << qint64(64'000) << qint64(1000) << qint64(1500) << qint64(22'400)
                                                  << qint64(35'200);
        QTest::newRow("1000-1300 is under a second") << qint64(64'000) << qint64(1000) << qint64(1300) << qint64(-1)
                                                     << qint64(0);
        QTest::newRow("start below 0 is raised to 0") << qint64(64'000) << qint64(100) << qint64(900) << qint64(0)
                                                      << qint64(38'400);
        QTest::newRow("end clipped to what was pushed") << qint64(80'000) << qint64(1000) << qint64(5000)
                                                        << qint64(22'400) << qint64(57'600);
        QTest::newRow("clipped end under a second") << qint64(50'000) << qint64(1000) << qint64(5000) << qint64(-1)
                                                    << qint64(0);
        // 2^59 ms is past the 64-bit byte range: such times are not held, and must not
        // wrap round into the first seconds of the recording.
        QTest::newRow("times beyond the byte range") << qint64(64'000) << (qint64(1) << 59) << (qint64(1) << 59) + 1700
                                                     << qint64(-1) << qint64(0);
    }

    void cut()
    {
        QFETCH(qint64, held);
        QFETCH(qint64, fromMs);
        QFETCH(qint64, toMs);
        QFETCH(qint64, expectOffset);
        QFETCH(qint64, expectBytes);
        AudioHistory h;
        fill(h, held);
        const auto audio = h.pcm(fromMs, toMs, 300);
        QCOMPARE(audio.has_value(), expectOffset >= 0);
        if (audio) {
            QCOMPARE(audio->size(), expectBytes);
            QVERIFY(comesFrom(*audio, expectOffset));
        }
    }

    void keepsFourMinutes()
    {
        AudioHistory h;
        fill(h, AudioHistory::capacity + 32 * 10'000); // 250 s
        QCOMPARE(h.size(), AudioHistory::capacity);
        QCOMPARE(h.start(), 32 * 10'000);
        // Padded start exactly at the oldest byte is held; one ms earlier is not.
        QVERIFY(h.pcm(10'300, 12'000, 300));
        QVERIFY(comesFrom(*h.pcm(10'300, 12'000, 300), 320'000));
        QVERIFY(!h.pcm(10'299, 249'000, 300));
        // The newest audio, wrapping round the ring's end.
        const auto tail = h.pcm(248'000, 250'000, 0);
        QVERIFY(tail);
        QCOMPARE(tail->size(), 64'000);
        QVERIFY(comesFrom(*tail, 248'000 * 32));
    }

    void oddBlocksKeepSampleBoundary()
    {
        AudioHistory h;
        fill(h, AudioHistory::capacity);
        h.append(stamped(h.end(), 3201));
        QCOMPARE(h.start() % 2, 0);
        QCOMPARE(h.start(), 3202);
        QCOMPARE(h.end(), AudioHistory::capacity + 3201);
        QCOMPARE(h.size(), AudioHistory::capacity - 1);
        const auto audio = h.pcm(101, 2000, 0); // from byte 3232, even
        QVERIFY(audio && comesFrom(*audio, 3232));
    }

    void blockLargerThanRing()
    {
        AudioHistory h;
        h.append(stamped(0, 100));
        h.append(stamped(100, AudioHistory::capacity + 1001));
        QCOMPARE(h.end(), AudioHistory::capacity + 1101);
        QCOMPARE(h.start(), 1102);
        const auto audio = h.pcm(239'000, 241'000, 0);
        QVERIFY(audio && comesFrom(*audio, 239'000 * 32));
        h.clear();
        QCOMPARE(h.end(), 0);
        QVERIFY(!h.pcm(0, 2000, 0));
    }
};

OSTREL_TEST(AudioHistoryTest)
#include "AudioHistoryTest.moc"
