#include "audio/pulse/PulseRecorder.h"
#include "audio/capture/SourceInbox.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the allocations made on the thread that asks for it, so that a test
// can show a device-callback path allocates nothing.
namespace {

thread_local bool t_counting = false;
std::atomic<int> g_allocations{0};

struct CountAllocations
{
    CountAllocations() { t_counting = true; }
    ~CountAllocations() { t_counting = false; }
};

} // namespace

void *operator new(std::size_t size)
{
    if (t_counting)
        ++g_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

// What a device callback does with a block: the mono fold of PulseAudio's read
// callback and the push into the session's inbox.
class HandOverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stereo is averaged; a block longer than the scratch comes out in pieces,
    // in order; a hole becomes silence of its length.
    void foldHandsOnEveryFrame()
    {
        const qsizetype frames = PulseRecorder::foldFrames * 2 + 100;
        std::vector<float> stereo(size_t(frames) * 2);
        for (qsizetype i = 0; i < frames; ++i) {
            stereo[size_t(2 * i)] = float(i);
            stereo[size_t(2 * i + 1)] = float(i) + 1.0f;
        }
        std::vector<float> scratch(size_t(PulseRecorder::foldFrames));
        std::vector<float> out;
        std::vector<int> rates;
        const PulseRecorder::Handler collect = [&](const float *mono, qsizetype n, int rate) {
            QVERIFY(n <= PulseRecorder::foldFrames);
            out.insert(out.end(), mono, mono + n);
            rates.push_back(rate);
        };
        PulseRecorder::foldAndHandOn(stereo.data(), stereo.size() * sizeof(float), 2, 48000, scratch.data(), collect);
        QCOMPARE(qsizetype(out.size()), frames);
        for (qsizetype i = 0; i < frames; ++i)
            QCOMPARE(out[size_t(i)], float(i) + 0.5f);
        QCOMPARE(rates, (std::vector<int>{48000, 48000, 48000}));

        out.clear();
        PulseRecorder::foldAndHandOn(nullptr, 4800 * 2 * sizeof(float), 2, 48000, scratch.data(), collect);
        QCOMPARE(out, std::vector<float>(4800, 0.0f));
    }

    void callbackPathAllocatesNothing()
    {
        SourceInbox inbox(1 << 16, 64);
        std::vector<float> scratch(size_t(PulseRecorder::foldFrames));
        std::vector<float> stereo(48000 * 2, 0.25f); // a second: several pieces
        const PulseRecorder::Handler push = [&](const float *mono, qsizetype n, int rate) {
            inbox.push(mono, n, rate, 0);
        };
        g_allocations = 0;
        {
            CountAllocations counting;
            PulseRecorder::foldAndHandOn(stereo.data(), stereo.size() * sizeof(float), 2, 48000, scratch.data(), push);
            PulseRecorder::foldAndHandOn(nullptr, 9600 * sizeof(float), 2, 48000, scratch.data(), push);
            for (int i = 0; i < 100; ++i) // most of these do not fit
                inbox.push(stereo.data(), 4800, 48000, i);
        }
        QCOMPARE(g_allocations.load(), 0);
        QVERIFY(!inbox.take().empty());
    }
};

OSTREL_TEST(HandOverTest)
#include "HandOverTest.moc"
