/*
 * Checks the steps that turn captured blocks into one 16 kHz mono stream: folding channels, mixing
 * two sources, measuring the level, removing non-finite samples and resampling. The tests build
 * their own objects and share none. AudioMixer keeps a queue per source and MonoResampler keeps
 * filter state between calls, so several tests look at what remains after a call as well as at its
 * result.
 */
#include "audio/dsp/AudioMixer.h"
#include "audio/dsp/MonoResampler.h"
#include "audio/dsp/Samples.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"

#include <QTest>

#include <cmath>
#include <limits>

using Source = AudioMixer::Source;

namespace {

std::vector<float> filled(qsizetype n, float value) { return std::vector<float>(size_t(n), value); }

// Sums in double so that tens of thousands of small squares keep their precision; an empty span
// gives 0 instead of a division by zero.
double rms(std::span<const float> x)
{
    double sum = 0;
    for (float v : x)
        sum += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

// Resamples `input` in blocks of `block` samples and returns all output.
std::vector<float> resampleInBlocks(MonoResampler &r, const std::vector<float> &input, int rate, size_t block)
{
    std::vector<float> out;
    for (size_t at = 0; at < input.size(); at += block) {
        // The last block may be shorter than the others. They all go through the same converter,
        // so its filter state carries over each boundary.
        const auto part = r.convert(std::span(input).subspan(at, std::min(block, input.size() - at)), rate);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

} // namespace

class MixerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void monoFolding()
    {
        const float left[] = {1.0f, 1.0f};
        const float right[] = {0.0f, 0.0f};
        const float *planar[] = {left, right};
        // The arguments are frames, then channels; false means one array per channel. Both layouts
        // hold 1 on the left and 0 on the right, so either folds to (1 + 0) / 2 = 0.5.
        QCOMPARE(monoSamples(planar, 2, 2, false), (std::vector<float>{0.5f, 0.5f}));
        const float interleaved[] = {1.0f, 0.0f, 1.0f, 0.0f};
        QCOMPARE(monoSamples(interleaved, 2, 2), (std::vector<float>{0.5f, 0.5f}));
        const float *one[] = {left};
        QCOMPARE(monoSamples(one, 2, 1, false), (std::vector<float>{1.0f, 1.0f}));
        QVERIFY(monoSamples(interleaved, 0, 2).empty());
    }

    // Columns: sources enabled, queued samples per source, expected mix length
    // and what stays queued.
    void drainRules_data()
    {
        QTest::addColumn<bool>("micOn");
        QTest::addColumn<bool>("systemOn");
        QTest::addColumn<int>("micFed");
        QTest::addColumn<int>("systemFed");
        QTest::addColumn<int>("mixed");
        QTest::addColumn<int>("micLeft");
        QTest::addColumn<int>("systemLeft");

        // Samples fed to a source that is not enabled are dropped, not queued, so nothing is left
        // over.
        QTest::newRow("no source") << false << false << 100 << 100 << 0 << 0 << 0;
        QTest::newRow("mic only empties its queue") << true << false << 1600 << 900 << 1600 << 0 << 0;
        QTest::newRow("system only") << false << true << 0 << 2400 << 2400 << 0 << 0;
        // While the sources are close together only what both have is mixed; the mic's extra 100
        // samples wait for their counterpart.
        QTest::newRow("both: the common stretch") << true << true << 1600 << 1500 << 1500 << 100 << 0;
        QTest::newRow("both level") << true << true << 1600 << 1600 << 1600 << 0 << 0;
        // The queues are 10000 apart, more than 8000 (0.5 s at 16 kHz). The longer one is then let
        // through until 4000 remain, so 6000 are mixed, with silence in place of the late source.
        QTest::newRow("system more than 0.5 s behind") << true << true << 10000 << 0 << 6000 << 4000 << 0;
        QTest::newRow("mic more than 0.5 s behind") << true << true << 1000 << 9500 << 5500 << 0 << 4000;
        // A distance of exactly 8000 still waits. One sample more, in the next row, releases 8001
        // - 4000 = 4001.
        QTest::newRow("exactly 0.5 s apart waits") << true << true << 8000 << 0 << 0 << 8000 << 0;
        QTest::newRow("8001 apart lets through") << true << true << 8001 << 0 << 4001 << 4000 << 0;
        // The distance is 9000, so 12000 - 4000 = 8000 are mixed, of which the first 3000 contain
        // both sources.
        QTest::newRow("both behind 0.5 s with some of each") << true << true << 12000 << 3000 << 8000 << 4000 << 0;
    }

    void drainRules()
    {
        QFETCH(bool, micOn);
        QFETCH(bool, systemOn);
        QFETCH(int, micFed);
        QFETCH(int, systemFed);
        QFETCH(int, mixed);
        QFETCH(int, micLeft);
        QFETCH(int, systemLeft);

        QSet<Source> sources;
        if (micOn)
            sources.insert(Source::mic);
        if (systemOn)
            sources.insert(Source::system);
        AudioMixer mixer(sources);
        mixer.feed(Source::mic, filled(micFed, 0.25f));
        mixer.feed(Source::system, filled(systemFed, 0.5f));
        const std::vector<float> mix = mixer.drain();
        QCOMPARE(qsizetype(mix.size()), qsizetype(mixed));
        QCOMPARE(mixer.queued(Source::mic), qsizetype(micLeft));
        QCOMPARE(mixer.queued(Source::system), qsizetype(systemLeft));

        // Each position holds exactly the sources that had a sample there.
        const int micTaken = micOn ? std::min(micFed, mixed) : 0;
        // With 12000 and 3000 fed and 8000 mixed, positions below 3000 must hold 0.75 and the rest
        // 0.25.
        const int systemTaken = systemOn ? std::min(systemFed, mixed) : 0;
        for (int i = 0; i < mixed; ++i) {
            const float expected = (i < micTaken ? 0.25f : 0.0f) + (i < systemTaken ? 0.5f : 0.0f);
            QCOMPARE(mix[size_t(i)], expected);
        }
    }

    void clippingOnlyWhenSummed()
    {
        // A single source passes through unchanged, even outside -1 to 1.
        AudioMixer one({Source::mic});
        one.feed(Source::mic, std::vector<float>{1.5f, -2.0f});
        QCOMPARE(one.drain(), (std::vector<float>{1.5f, -2.0f}));

        // Sums are limited to that range: 0.75 + 0.75 gives 1 and -0.8 - 0.5 gives -1, while 0.1 +
        // 0.2 stays as it is apart from float rounding.
        AudioMixer both({Source::mic, Source::system});
        both.feed(Source::mic, std::vector<float>{0.75f, -0.8f, 0.1f});
        both.feed(Source::system, std::vector<float>{0.75f, -0.5f, 0.2f});
        const std::vector<float> mix = both.drain();
        QCOMPARE(mix[0], 1.0f);
        QCOMPARE(mix[1], -1.0f);
        QVERIFY(std::abs(mix[2] - 0.3f) < 1e-6f);
    }

    void clearKeepsEnabled()
    {
        AudioMixer mixer({Source::system});
        mixer.feed(Source::system, filled(100, 0.1f));
        mixer.feed(Source::mic, filled(100, 0.1f));
        mixer.clear();
        QCOMPARE(mixer.queued(Source::system), 0);
        QVERIFY(!mixer.enabled(Source::mic));
        QVERIFY(mixer.enabled(Source::system));
        QVERIFY(mixer.drain().empty());
    }

    void levels_data()
    {
        QTest::addColumn<std::vector<float>>("block");
        QTest::addColumn<float>("expected");
        // Swings between -1 and 1, so its plain mean is 0; a level taken from the mean would
        // wrongly show silence.
        std::vector<float> alternating(1600);
        for (size_t i = 0; i < alternating.size(); ++i)
            alternating[i] = i % 2 ? -1.0f : 1.0f;
        QTest::newRow("empty") << std::vector<float>{} << 0.0f;
        QTest::newRow("silence") << filled(1600, 0.0f) << 0.0f;
        QTest::newRow("full scale") << alternating << 1.0f;
        QTest::newRow("above full scale") << filled(10, 2.0f) << 1.0f;
        // The scale is linear in decibels, from 0 at -60 dB to 1 at 0 dB: 0.1 is -20 dB, and (60 -
        // 20) / 60 = 0.6667. Anything outside is held at the ends.
        QTest::newRow("0.1 is -20 dB") << filled(1600, 0.1f) << 0.6667f;
        QTest::newRow("0.01 is -40 dB") << filled(1600, 0.01f) << 0.3333f;
        QTest::newRow("0.001 is the floor") << filled(1600, 0.001f) << 0.0f;
        QTest::newRow("below 3e-5") << filled(1600, 2e-5f) << 0.0f;
    }

    void levels()
    {
        QFETCH(std::vector<float>, block);
        QFETCH(float, expected);
        // The expected values are rounded to four digits, hence the tolerance.
        QVERIFY2(std::abs(audioLevel(block) - expected) < 1e-3f, qPrintable(QString::number(audioLevel(block))));
    }

    void scrubbing()
    {
        std::vector<float> block{0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), -0.25f};
        // Works in place and returns how many samples it set to 0: here the NaN and the two
        // infinities. The finite ones keep their value and position.
        QCOMPARE(scrubNonFinite(block), qsizetype(3));
        QCOMPARE(block, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, -0.25f}));
    }

    void resamplerEdges()
    {
        MonoResampler r;
        const std::vector<float> in{0.1f, 0.2f, 0.3f};
        QCOMPARE(r.convert(in, 16000.0), in);
        QCOMPARE(r.inputRate(), 0); // pass-through leaves the converter alone
        QVERIFY(r.convert(in, 0.0).empty());
        QVERIFY(r.convert(in, -1.0).empty());
        // NaN needs its own row because comparisons with it are false, so a test like rate <= 0
        // alone would let it through.
        QVERIFY(r.convert(in, std::nan("")).empty());
        QVERIFY(r.convert({}, 48000.0).empty());

        // The first block is shorter by the filter's lookahead; then the rate holds.
        const std::vector<float> first = r.convert(filled(4800, 0.0f), 48000.0);
        // 4800 samples at 48 kHz are 0.1 s, which is 1600 at 16 kHz; up to 100 of them may be held
        // back.
        QVERIFY(first.size() > 1500 && first.size() <= 1600);
        const std::vector<float> second = r.convert(filled(4800, 0.0f), 48000.0);
        QCOMPARE(second.size(), size_t(1600));
    }

    // Block boundaries do not matter, the output count follows the rate exactly
    // over time, a tone in the pass band keeps its level and one above 8 kHz is removed.
    void resamplerStreams_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("block");
        QTest::newRow("48 kHz, 4096 blocks") << 48000 << 4096;
        QTest::newRow("44.1 kHz, 441 blocks") << 44100 << 441;
        QTest::newRow("44.1 kHz, odd blocks") << 44100 << 1003;
        QTest::newRow("96 kHz") << 96000 << 960;
        QTest::newRow("8 kHz up") << 8000 << 800;
    }

    void resamplerStreams()
    {
        QFETCH(int, rate);
        QFETCH(int, block);
        const double seconds = 2.0;
        const std::vector<float> tone = AudioFiles::sine(seconds, rate, 1000.0, 0.5f);

        // The converter keeps state between calls, so the single call and the blocks each need a
        // fresh one to be comparable.
        MonoResampler whole;
        const std::vector<float> once = whole.convert(tone, rate);
        MonoResampler blocks;
        const std::vector<float> pieces = resampleInBlocks(blocks, tone, rate, size_t(block));
        QCOMPARE(pieces.size(), once.size());
        for (size_t i = 0; i < once.size(); ++i)
            QVERIFY(std::abs(pieces[i] - once[i]) < 1e-6f);
        // Two seconds should give 32000 samples. The 64 leave room for what the filter still
        // holds, as nothing flushes it at the end.
        QVERIFY(std::abs(qint64(once.size()) - qint64(seconds * 16000)) <= 64);

        // Leaves out 800 samples, 50 ms, at either end, where the tone's start and stop disturb
        // the level.
        const auto steady = std::span(once).subspan(800, once.size() - 1600);
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
        QVERIFY2(std::abs(rms(steady) - 0.5 / std::sqrt(2.0)) < 0.01, qPrintable(QString::number(rms(steady))));

        // A 10 kHz tone needs an input rate above 20 kHz, so the 8 kHz row skips this. At 16 kHz
        // output an unfiltered one would fold back to 6 kHz and show up as level.
        if (rate > 20000) {
            MonoResampler high;
            const std::vector<float> alias = high.convert(AudioFiles::sine(seconds, rate, 10000.0, 0.5f), rate);
            const double ratio = rms(std::span(alias).subspan(800, alias.size() - 1600)) / (0.5 / std::sqrt(2.0));
            QVERIFY2(ratio < 0.01, qPrintable(QString::number(ratio))); // at least 40 dB down
        }
    }

    void rateChangeStartsNewStream()
    {
        MonoResampler r;
        r.convert(filled(4800, 0.5f), 48000.0);
        QCOMPARE(r.inputRate(), 48000);
        // 4410 samples at 44.1 kHz are again 0.1 s, so an output of 1600 would mean that no new
        // lookahead was taken.
        const std::vector<float> out = r.convert(filled(4410, 0.5f), 44100.0);
        QCOMPARE(r.inputRate(), 44100);
        // A fresh stream: fewer than 1600 samples (lookahead) and the ramp up from silence.
        QVERIFY(out.size() < 1600);
        // Had the old stream gone on, its filter would be full of 0.5 and the output would start
        // at that level.
        QVERIFY(out.front() < 0.5f);
        QVERIFY(std::abs(out.back() - 0.5f) < 1e-3f);
    }
};

OSTREL_TEST(MixerTest)
#include "MixerTest.moc"
