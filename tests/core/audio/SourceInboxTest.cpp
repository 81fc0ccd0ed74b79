#include "audio/capture/SourceInbox.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <atomic>
#include <random>
#include <thread>

namespace {

// Blocks whose samples count on from one block to the next, so that a sample
// taken out of place, or a torn block, shows.
struct Producer
{
    float next = 0.0f;
    std::vector<float> scratch;

    const float *block(qsizetype frames)
    {
        scratch.resize(size_t(frames));
        for (float &x : scratch)
            x = next++;
        return scratch.data();
    }
};

struct Taken
{
    int sampleRate;
    qint64 atMs;
    std::vector<float> samples;
    qint64 lostBefore;
};

void takeInto(SourceInbox &inbox, std::vector<Taken> &out)
{
    for (const SourceInbox::Block &b : inbox.take())
        out.push_back({b.sampleRate, b.atMs, std::vector<float>(b.samples.begin(), b.samples.end()), b.lostBefore});
}

} // namespace

class SourceInboxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Blocks that cross the end of the sample ring come out whole, in order,
    // with their own headers.
    void blocksCrossTheRingEnd()
    {
        SourceInbox inbox(10, 4);
        Producer p;
        std::vector<Taken> taken;
        QVERIFY(inbox.push(p.block(7), 7, 48000, 1));
        takeInto(inbox, taken);
        QVERIFY(inbox.push(p.block(6), 6, 44100, 2)); // 3 at the end, 3 at the start
        QVERIFY(inbox.push(p.block(4), 4, 16000, 3));
        takeInto(inbox, taken);

        QCOMPARE(taken.size(), size_t(3));
        const std::vector<qsizetype> sizes{7, 6, 4};
        const std::vector<int> rates{48000, 44100, 16000};
        float expected = 0.0f;
        for (size_t i = 0; i < taken.size(); ++i) {
            QCOMPARE(taken[i].sampleRate, rates[i]);
            QCOMPARE(taken[i].atMs, qint64(i + 1));
            QCOMPARE(qsizetype(taken[i].samples.size()), sizes[i]);
            for (float x : taken[i].samples)
                QCOMPARE(x, expected++);
        }
    }

    // A block that does not fit (samples or headers) is dropped whole; the
    // blocks before it stay, room comes back with the next take, and the next
    // block that fits carries the dropped length (at its own rate) so that the
    // capture thread can stand silence in for it.
    void fullInboxDropsWholeBlocks()
    {
        SourceInbox inbox(10, 2);
        Producer p;
        QVERIFY(inbox.push(p.block(6), 6, 16000, 0));
        QVERIFY(!inbox.push(p.block(5), 5, 16000, 0));
        QVERIFY(inbox.push(p.block(4), 4, 16000, 0));
        QVERIFY(!inbox.push(p.block(1), 1, 16000, 0)); // no header left
        QVERIFY(!inbox.push(p.block(3), 3, 16000, 0));
        QCOMPARE(inbox.dropped(), qint64(3));

        std::vector<Taken> taken;
        takeInto(inbox, taken);
        QCOMPARE(taken.size(), size_t(2));
        QCOMPARE(taken[0].samples.front(), 0.0f);
        QCOMPARE(taken[0].lostBefore, qint64(0));
        QCOMPARE(taken[1].samples.front(), 11.0f);
        QCOMPARE(taken[1].lostBefore, qint64(5));
        QVERIFY(inbox.push(p.block(10), 10, 32000, 0));
        takeInto(inbox, taken);
        QCOMPARE(taken.back().lostBefore, qint64(8)); // 4 frames at 16 kHz

        // Dropped after the last block that fitted: once the source has
        // stopped, no block will carry it, so it is handed out on its own.
        QCOMPARE(inbox.takeLost().frames, qint64(0));
        QVERIFY(inbox.push(p.block(10), 10, 16000, 0));
        QVERIFY(!inbox.push(p.block(2), 2, 16000, 0));
        QVERIFY(!inbox.push(p.block(4), 4, 32000, 0));
        takeInto(inbox, taken);
        const SourceInbox::Lost lost = inbox.takeLost();
        QCOMPARE(lost.frames, qint64(8)); // 2 frames at 16 kHz, 4 at 32 kHz
        QCOMPARE(lost.sampleRate, 32000);
        QCOMPARE(inbox.takeLost().frames, qint64(0));
        QVERIFY(inbox.push(p.block(1), 1, 32000, 0));
        QCOMPARE(inbox.take().front().lostBefore, qint64(0));

        QVERIFY(inbox.push(p.block(10), 10, 16000, 0));
        QVERIFY(!inbox.push(p.block(2), 2, 16000, 0));
        inbox.clear();
        QVERIFY(inbox.take().empty());
        QVERIFY(inbox.push(p.block(1), 1, 16000, 0));
        QCOMPARE(inbox.take().front().lostBefore, qint64(0)); // cleared with the rest
    }

    // A source thread pushing blocks of random sizes while the capture thread
    // takes: every accepted block arrives exactly once, whole and in order.
    void concurrentPushAndTake()
    {
        SourceInbox inbox(4096, 64);
        constexpr int blocks = 20000;
        std::vector<char> accepted(blocks, 0);
        std::vector<qsizetype> sizes(blocks);
        std::mt19937 random(20240305);
        std::uniform_int_distribution<int> size(1, 700);
        for (qsizetype &s : sizes)
            s = size(random);

        std::atomic<bool> done{false};
        std::thread producer([&] {
            Producer p;
            for (int i = 0; i < blocks; ++i) {
                accepted[size_t(i)] = inbox.push(p.block(sizes[size_t(i)]), sizes[size_t(i)], 8000 + i % 7, i);
                if (i % 97 == 0)
                    std::this_thread::yield();
            }
            done = true;
        });
        std::vector<Taken> taken;
        while (!done.load())
            takeInto(inbox, taken);
        producer.join();
        takeInto(inbox, taken);

        // The producer's counter ran over every block, accepted or not.
        std::vector<float> firstSample(blocks);
        float at = 0.0f;
        for (int i = 0; i < blocks; ++i) {
            firstSample[size_t(i)] = at;
            at += float(sizes[size_t(i)]);
        }
        size_t next = 0;
        qint64 droppedBlocks = 0;
        qint64 lost = 0;
        int lostRate = 0;
        for (int i = 0; i < blocks; ++i) {
            const int rate = 8000 + i % 7;
            if (lostRate > 0 && lostRate != rate)
                lost = lost * rate / lostRate;
            lostRate = rate;
            if (!accepted[size_t(i)]) {
                ++droppedBlocks;
                lost += sizes[size_t(i)];
                continue;
            }
            QVERIFY(next < taken.size());
            const Taken &t = taken[next++];
            QCOMPARE(t.lostBefore, lost);
            lost = 0;
            QCOMPARE(t.atMs, qint64(i));
            QCOMPARE(t.sampleRate, 8000 + i % 7);
            QCOMPARE(qsizetype(t.samples.size()), sizes[size_t(i)]);
            for (size_t k = 0; k < t.samples.size(); ++k) {
                if (t.samples[k] != firstSample[size_t(i)] + float(k))
                    QFAIL(qPrintable(u"block %1 sample %2"_qs.arg(i).arg(k)));
            }
        }
        QCOMPARE(next, taken.size());
        QCOMPARE(inbox.dropped(), droppedBlocks);
    }
};

OSTREL_TEST(SourceInboxTest)
#include "SourceInboxTest.moc"
